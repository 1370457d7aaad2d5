#pragma once
// The profiles screen's slots are the text places "profile1" to "profile5":
// slot N shows and selects the N-th named profile, whatever other text
// places the art holds and however they sort.
#include <string>

constexpr int kProfileSlots = 5;

// N for "profileN" with N from 1 to kProfileSlots; 0 for any other name.
int profileSlotNumber(const std::wstring& placeName);
