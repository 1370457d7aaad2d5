/*
 * Converts between wide strings and the narrow encodings: ToWide and ToNarrow switch on the
 * encoding number and either do the work in place or hand it to a helper. UTF-8 is handled one
 * code point at a time, while the code-page paths have the platform fill a temporary buffer. That
 * buffer is read back as a C string, so an embedded zero ends the result there, whereas the byte
 * and UTF-8 paths keep it.
 */
#include "Ostrane/Core/Base/Encoding.h"

#include "Platform/win32/Win32CodePages.h"

#include <cstdint>
#include <utf8.h>
#include <vector>

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  auto it = text.begin();
  const auto end = text.end();
  while (it != end) {
    try {
      out += static_cast<wchar_t>(utf8::next(it, end));
    } catch (const utf8::exception&) {
      // next() may have consumed part of the bad sequence or nothing; skip
      // the lead byte and any continuation bytes that follow it.
      out += static_cast<wchar_t>(kReplacement);
      // Guarantees progress: if next() consumed nothing, the loop would otherwise meet the same
      // bad byte forever.
      if (it != end) ++it;
      while (it != end && (static_cast<unsigned char>(*it) & 0xC0) == 0x80) ++it;
    }
  }
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  auto append = [&out](uint32_t code) { utf8::unchecked::append(code, std::back_inserter(out)); };
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so a negative wchar_t becomes a huge value and fails the range check below instead
    // of reaching the unchecked append.
    const uint32_t unit = static_cast<uint32_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const uint32_t next = static_cast<uint32_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // extra ++i skips the low half, which would otherwise add a replacement character.
        append(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) {
      append(kReplacement);
    } else {
      append(unit);
    }
  }
  return out;
}

std::wstring CodePageToWide(const std::string& text) {
  const int length = static_cast<int>(text.size());
  // This call has no buffer and only measures; the second one converts.
  const int count = win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), length, nullptr, 0);
  if (count < 1) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(count) + 1);
  win32::MultiByteToWideChar(win32::CP_ACP, 0, text.data(), length, buffer.data(), count);
  buffer[static_cast<size_t>(count)] = 0;
  return std::wstring(buffer.data());
}

std::string WideToCodePage(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  // A character with no mapping becomes this zero, and the C-string copy at the end stops there:
  // "a", an unmappable character, "b" gives "a".
  const char defaultChar[1] = {0};
  const int count =
      win32::WideCharToMultiByte(win32::CP_ACP, 0, text.data(), length, nullptr, 0, defaultChar, nullptr);
  if (count < 1) return std::string();
  std::vector<char> buffer(static_cast<size_t>(count) + 1);
  win32::WideCharToMultiByte(win32::CP_ACP, 0, text.data(), length, buffer.data(), count, defaultChar, nullptr);
  buffer[static_cast<size_t>(count)] = 0;
  return std::string(buffer.data());
}

} // namespace

std::wstring ToWide(const std::string& text, unsigned encoding) {
  switch (encoding) {
    case Bytes: {
      std::wstring out(text.size(), L'\0');
      for (size_t i = 0; i < text.size(); ++i) {
        // Byte 0xE9 is -23 as a signed char and widens to 0xFFE9, not 0x00E9.
        const int16_t widened = static_cast<signed char>(text[i]);
        out[i] = static_cast<wchar_t>(static_cast<uint16_t>(widened));
      }
      return out;
    }
    case Utf8:
      return Utf8ToWide(text);
    case Ansi:
      return CodePageToWide(text);
    case Oem: {
      std::vector<wchar_t> buffer(text.size() + 1);
      if (win32::OemToCharBuffW(text.data(), buffer.data(), static_cast<win32::DWORD>(text.size())) != 1) {
        return std::wstring();
      }
      buffer[text.size()] = 0;
      return std::wstring(buffer.data());
    }
    default:
      return std::wstring();
  }
}

std::string ToNarrow(const std::wstring& text, unsigned encoding) {
  switch (encoding) {
    case Bytes: {
      std::string out(text.size(), '\0');
      // Keeping the low 8 bits undoes the sign extension of ToWide: 0xFFE9 gives 0xE9 again.
      for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF);
      return out;
    }
    case Utf8:
      return WideToUtf8(text);
    case Ansi:
      return WideToCodePage(text);
    case Oem: {
      std::vector<char> buffer(text.size() + 1);
      if (win32::CharToOemBuffW(text.data(), buffer.data(), static_cast<win32::DWORD>(text.size())) != 1) {
        return std::string();
      }
      buffer[text.size()] = 0;
      return std::string(buffer.data());
    }
    default:
      return std::string();
  }
}

} // namespace base
