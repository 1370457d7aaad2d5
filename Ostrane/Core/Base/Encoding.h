#pragma once
// Conversion between wide text (one code point per wchar_t) and narrow text.
#include <string>

namespace base {

enum StringEncoding : unsigned {
  Bytes = 0,  // one byte per unit, sign-extended to 16 bits when widened
  Utf8 = 1,
  Ansi = 2,   // Windows-1252
  Oem = 3,    // code page 437
};

// Neither ever fails loudly: invalid UTF-8 or UTF-16 is replaced by U+FFFD
// (or "?" on the narrow side of a code page), an unknown encoding gives an
// empty result, and a code-page conversion that cannot represent a
// character ends the result just before it.
std::wstring ToWide(const std::string& text, unsigned encoding);
std::string ToNarrow(const std::wstring& text, unsigned encoding);

} // namespace base
