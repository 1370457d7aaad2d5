/*
 * Checks the conversions between narrow and wide text for each supported encoding. They differ
 * mainly in what happens to text that does not fit: Bytes drops the high bits, Utf8 puts in a
 * replacement character, Ansi cuts the text and Oem writes a question mark. The tests expect wide
 * characters of 32 bits, as one element has to hold U+1F600.
 */
#include "Ostrane/Core/Base/Encoding.h"

#include <gtest/gtest.h>

namespace {

using base::ToNarrow;
using base::ToWide;

TEST(Encoding, EmptyAndUnknownEncodingGiveEmpty) {
  for (unsigned e = 0; e < 6; ++e) {
    EXPECT_TRUE(ToWide("", e).empty()) << e;
    EXPECT_TRUE(ToNarrow(L"", e).empty()) << e;
  }
  EXPECT_TRUE(ToWide("abc", 4).empty());
  EXPECT_TRUE(ToNarrow(L"abc", 99).empty());
}

// This is not Latin-1: 0xE9 widens to 0xFFE9, not 0x00E9. Narrowing keeps the low byte, so both
// forms return to 0xE9, while U+0141 loses its high part and becomes 0x41, the letter A. The
// explicit length keeps the embedded zero in the input.
TEST(Encoding, BytesSignExtendToSixteenBits) {
  const std::string bytes("a\0\xE9\x7F\x80\xFF", 6);
  const std::wstring wide = ToWide(bytes, base::Bytes);
  ASSERT_EQ(wide.size(), 6u);
  EXPECT_EQ(wide[1], L'\0');
  EXPECT_EQ(static_cast<unsigned>(wide[2]), 0xFFE9u);
  EXPECT_EQ(static_cast<unsigned>(wide[3]), 0x7Fu);
  EXPECT_EQ(static_cast<unsigned>(wide[4]), 0xFF80u);
  EXPECT_EQ(ToNarrow(wide, base::Bytes), bytes);
  EXPECT_EQ(ToNarrow(L"\u0141", base::Bytes), "A");
  EXPECT_EQ(ToNarrow(L"\u00e9", base::Bytes), "\xE9");
}

TEST(Encoding, Utf8RoundTrips) {
  EXPECT_EQ(ToWide("\xC3\xA9", base::Utf8), L"\u00e9");
  const std::wstring smile = ToWide("\xF0\x9F\x98\x80", base::Utf8);
  EXPECT_EQ(smile, std::wstring(1, static_cast<wchar_t>(0x1F600)));
  EXPECT_EQ(ToNarrow(smile, base::Utf8), "\xF0\x9F\x98\x80");
  // A UTF-16 surrogate pair held in wide text narrows to one sequence.
  const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  EXPECT_EQ(ToNarrow(pair, base::Utf8), "\xF0\x9F\x98\x80");
  // A leading byte order mark is kept as a character; removing it is left to the caller.
  EXPECT_EQ(ToWide("\xEF\xBB\xBFx", base::Utf8), L"\ufeffx");
  EXPECT_EQ(ToWide(std::string("a\0b", 3), base::Utf8), std::wstring(L"a\0b", 3));
}

TEST(Encoding, InvalidUtf8IsReplacedNotFatal) {
  // A damaged sequence gives one U+FFFD, not one per byte, and reading resumes at the next byte
  // that can start a character, so the euro sign after a cut sequence survives. Overlong forms,
  // encoded surrogates and values above 0x10FFFF count as damaged.
  struct {
    const char* bytes;
    std::wstring expected;
  } cases[] = {
      {"a\xFF" "b", L"a\ufffdb"},
      {"\xC3(", L"\ufffd("},
      {"x\xE2\x82", L"x\ufffd"},
      {"\xE2\x82\xE2\x82\xAC", L"\ufffd\u20ac"},
      {"\x80\x80z", L"\ufffdz"},
      {"\xC0\x80", L"\ufffd"},
      {"\xED\xA0\x80!", L"\ufffd!"},
      {"\xF4\x90\x80\x80", L"\ufffd"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToWide(c.bytes, base::Utf8), c.expected) << c.bytes;
}

TEST(Encoding, InvalidWideIsReplacedInUtf8) {
  // A low half with no high half before it and a high half at the end are each replaced on their
  // own.
  const std::wstring lone = {L'a', static_cast<wchar_t>(0xDC00), L'b', static_cast<wchar_t>(0xD800)};
  EXPECT_EQ(ToNarrow(lone, base::Utf8), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  const std::wstring big = {static_cast<wchar_t>(0x110000)};
  EXPECT_EQ(ToNarrow(big, base::Utf8), "\xEF\xBF\xBD");
}

TEST(Encoding, AnsiIsWindows1252) {
  EXPECT_EQ(ToWide("caf\xE9 \x80\x99", base::Ansi), L"caf\u00e9 \u20ac\u2122");
  EXPECT_EQ(ToNarrow(L"caf\u00e9 \u20ac", base::Ansi), "caf\xE9 \x80");
  // Cut before the first character the code page lacks.
  EXPECT_EQ(ToNarrow(L"ab\u4e2dcd", base::Ansi), "ab");
  // Ansi and Oem stop at an embedded zero, whereas Utf8 and Bytes carry it through.
  EXPECT_EQ(ToWide(std::string("ab\0cd", 5), base::Ansi), L"ab");
  EXPECT_EQ(ToNarrow(std::wstring(L"ab\0cd", 5), base::Ansi), "ab");
}

TEST(Encoding, OemIsCodePage437) {
  EXPECT_EQ(ToWide("\x82\xC9\xE1", base::Oem), L"\u00e9\u2554\u00df");
  EXPECT_EQ(ToNarrow(L"\u00e9\u2554\u00df", base::Oem), "\x82\xC9\xE1");
  EXPECT_EQ(ToNarrow(L"a\u4e2d", base::Oem), "a?");
  EXPECT_EQ(ToWide(std::string("ab\0cd", 5), base::Oem), L"ab");
}

} // namespace
