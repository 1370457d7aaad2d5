/*
 * Converts text between wchar_t strings and bytes in UTF-8 or two single-byte code pages. Each
 * single-byte page has one 128-entry table that serves both directions: a byte indexes it, and a
 * character is searched for in it. The two general converters build the whole result in a
 * temporary string and then measure, reject or copy it, so a failed call leaves the output buffer
 * untouched. The two OEM buffer calls write straight into the caller's buffer.
 */
#include "Platform/win32/Win32CodePages.h"

#include "Platform/win32/Win32Process.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace win32 {

namespace {

// Upper halves: code point of each byte 0x80..0xFF. Windows-1252 maps its
// five unassigned bytes to the C1 control of the same value, as Windows does.
const char16_t kAnsiHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Indexed like kAnsiHigh by byte minus 0x80: byte 0x82 reads entry 2, 0x00E9. An entry's position
// gives its byte, so none may be moved.
const char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Null means the page has no table, which callers report as an invalid parameter. CP_UTF8 gets
// null too, so it has to be handled before this call.
const char16_t* HighTable(unsigned codePage) {
  if (codePage == CP_ACP || codePage == 1252) return kAnsiHigh;
  if (codePage == CP_OEMCP || codePage == 437) return kOemHigh;
  return nullptr;
}

wchar_t ByteToWide(const char16_t* high, char byte) {
  // char may be signed; without this cast a byte such as 0x80 would turn negative, pass the ASCII
  // test and come out as a wrong character.
  const unsigned char b = static_cast<unsigned char>(byte);
  return b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(high[b - 0x80]);
}

// -1 when the code page has no byte for the character.
int WideToByte(const char16_t* high, wchar_t c) {
  const unsigned long code = static_cast<unsigned long>(c);
  if (code < 0x80) return static_cast<int>(code);
  // The reverse of ByteToWide: in the ANSI table 0x20AC is found at i = 0 and gives 0x80.
  for (int i = 0; i < 128; ++i) {
    if (high[i] == code) return 0x80 + i;
  }
  return -1;
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Local to this file. Win32Files.h declares the same name in win32, so including that header here
// would make the uses below ambiguous.
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

} // namespace

int MultiByteToWideChar(unsigned codePage, DWORD, const char* source, int length, wchar_t* output,
                        int outputSize) {
  if (!source || outputSize < 0 || (outputSize > 0 && !output)) return Fail(ERROR_INVALID_PARAMETER);
  // Any negative length counts the terminator too, so "ab" gives 3 units. With an explicit length
  // the result has no terminator unless the source range held one.
  const size_t count = length < 0 ? std::strlen(source) + 1 : static_cast<size_t>(length);
  if (count == 0) return Fail(ERROR_INVALID_PARAMETER);
  std::wstring wide;
  if (codePage == CP_UTF8) {
    wide = Utf8ToWide(std::string(source, count));
  } else if (const char16_t* high = HighTable(codePage)) {
    wide.resize(count);
    for (size_t i = 0; i < count; ++i) wide[i] = ByteToWide(high, source[i]);
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Measuring follows the full conversion, so the size is exact even for UTF-8, where bytes and
  // wide units can differ in number.
  if (outputSize == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<size_t>(outputSize)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::wmemcpy(output, wide.data(), wide.size());
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(unsigned codePage, DWORD, const wchar_t* source, int length, char* output,
                        int outputSize, const char* defaultChar, BOOL* usedDefault) {
  if (!source || outputSize < 0 || (outputSize > 0 && !output)) return Fail(ERROR_INVALID_PARAMETER);
  const size_t count = length < 0 ? std::wcslen(source) + 1 : static_cast<size_t>(length);
  if (count == 0) return Fail(ERROR_INVALID_PARAMETER);
  std::string narrow;
  if (codePage == CP_UTF8) {
    if (defaultChar || usedDefault) return Fail(ERROR_INVALID_PARAMETER);
    narrow = WideToUtf8(std::wstring(source, count));
  } else if (const char16_t* high = HighTable(codePage)) {
    const char fallback = defaultChar ? defaultChar[0] : '?';
    bool used = false;
    narrow.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const int byte = WideToByte(high, source[i]);
      if (byte < 0) used = true;
      narrow[i] = byte < 0 ? fallback : static_cast<char>(byte);
    }
    // Set before the size checks, so a measuring call or one with too small a buffer still learns
    // whether a character was replaced.
    if (usedDefault) *usedDefault = used ? 1 : 0;
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (outputSize == 0) return static_cast<int>(narrow.size());
  if (narrow.size() > static_cast<size_t>(outputSize)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(output, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}

// A zero byte is converted like any other and does not end the loop. Null pointers leave the
// last-error value alone, unlike in the general converters.
BOOL OemToCharBuffW(const char* source, wchar_t* output, DWORD length) {
  if (!source || !output) return 0;
  for (DWORD i = 0; i < length; ++i) output[i] = ByteToWide(kOemHigh, source[i]);
  return 1;
}

BOOL CharToOemBuffW(const wchar_t* source, char* output, DWORD length) {
  if (!source || !output) return 0;
  for (DWORD i = 0; i < length; ++i) {
    // 0x20AC has no entry in the OEM table, so it becomes '?' and the caller gets no sign of the
    // loss.
    const int byte = WideToByte(kOemHigh, source[i]);
    output[i] = byte < 0 ? '?' : static_cast<char>(byte);
  }
  return 1;
}

} // namespace win32
