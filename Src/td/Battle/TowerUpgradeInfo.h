#pragma once
// What an upgrade gains, as one line of localised pieces: range, damage,
// rate of fire and income, each in percent, each only when it changed.
#include <functional>
#include <string>

class TDProto;

// `text` gives the localised pattern of a key; its "%d" takes the number.
// A piece whose old value (the new cooldown for the rate) is 0 has no
// percentage and is left out.
std::wstring upgradeInfoText(const TDProto& oldTier, const TDProto& newTier,
                             const std::function<std::wstring(const wchar_t*)>& text);
// The pattern with its first "%d" replaced by the number and "%%" by "%";
// no other directive is read (the pattern is data).
std::wstring formatOneNumber(const std::wstring& pattern, int number);
