/*
 * Accepts the prefix followed by exactly one digit in range: "profile3" gives 3, while "profile",
 * "profile6" and "profile10" give 0.
 */
#include "Hud/ProfileSlots.h"

int profileSlotNumber(const std::wstring& placeName) {
  static const std::wstring kPrefix = L"profile";
  if (placeName.size() != kPrefix.size() + 1 || placeName.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  const wchar_t digit = placeName.back();
  return digit >= L'1' && digit < L'1' + kProfileSlots ? static_cast<int>(digit - L'0') : 0;
}
