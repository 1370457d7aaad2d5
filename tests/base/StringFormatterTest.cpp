/*
 * Fixes the exact text the formatters produce, including the places where they differ from printf.
 * Most cases are rows of a table: Format builds a formatter, feeds it at most one argument, lets
 * AppendRest finish the text and returns the result. The later tests cover what a row cannot
 * express, such as chained arguments, the C locale, narrow strings, direct use of ValueFormatter
 * and huge widths.
 */
#include "Ostrane/Core/Base/StringFormatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace {

// As the first alternative it stands for a row without an argument: no branch in Format matches,
// and only AppendRest runs.
struct NoArg {};
using Arg = std::variant<NoArg, int, unsigned, float, const wchar_t*>;

struct Case {
  const wchar_t* format;
  Arg arg;
  const wchar_t* expected;
};

// The call is chosen by the type of the argument and not by the conversion letter, so a row can
// pair %d with 1.5f and expect "1.5".
std::wstring Format(const wchar_t* format, const Arg& arg) {
  StringFormatter f(format);
  if (auto* i = std::get_if<int>(&arg)) f.AddInt(*i);
  if (auto* u = std::get_if<unsigned>(&arg)) f.AddUInt(*u);
  if (auto* x = std::get_if<float>(&arg)) f.AddFloat(*x);
  if (auto* s = std::get_if<const wchar_t*>(&arg)) f.AddString(*s);
  // A spec still waiting for its argument is dropped and the text behind it is copied as it
  // stands. "a=%d b=%d" gives "a=5 b=" with one argument and "a= b=%d" with none.
  f.AppendRest();
  return f.GetString();
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Rows that differ from printf: the flag = centres, with the odd space on the right; exponents
// have three digits; %.0f falls back to six decimals; %.9f stops at seven for 1.5. The argument's
// type decides the sign, so %u prints the int -1 as "-1", and + does nothing for an unsigned value
// or a float zero. The flag 0 pads a float with spaces. A character that does not fit a spec ends
// it and is printed as text, as in "%5-d", which gives "-d".
const Case kCases[] = {
    {L"%02d", 7, L"07"},
    {L"%-4d|", 7, L"7   |"},
    {L"%=5d", 7, L"  7  "},
    {L"%+d", 5, L"+5"},
    {L"% 05d", 5, L" 0005"},
    {L"%05d", -42, L"-0042"},
    {L"%#x", 255, L"0xff"},
    {L"%#X", 255, L"0XFF"},
    {L"%#06X", 255, L"0X00FF"},
    {L"%#o", 0, L"00"},
    {L"%b", 5, L"101"},
    {L"%x", -1, L"ffffffff"},
    {L"%d", std::numeric_limits<int>::min(), L"-2147483648"},
    {L"%u", -1, L"-1"},
    {L"%.0f", 1.5f, L"1.500000"},
    {L"%.9f", 1.5f, L"1.5000000"},
    {L"%f", 0.0f, L"0.000000"},
    {L"%+f", 0.0f, L"0.000000"},
    {L"%+f", -0.0f, L"0.000000"},
    {L"%f", -1.25f, L"-1.250000"},
    {L"%e", 1234.5f, L"1.234500e+003"},
    {L"%E", 0.5f, L"5.000000E-001"},
    {L"%e", 0.0f, L"0.000000e+000"},
    {L"%g", 0.0001f, L"0.0001"},
    {L"%g", 0.00001f, L"1e-005"},
    {L"%g", 1234567.0f, L"1.23457e+006"},
    {L"%g", 100.0f, L"100"},
    {L"%g", 0.5f, L"0.5"},
    {L"%g", 9.9999995f, L"10"},
    {L"%g", 0.0f, L"0"},
    {L"%g", 0.1f, L"0.1"},
    {L"%G", 1e-10f, L"1E-010"},
    {L"%f", kNaN, L"NaN"},
    {L"%e", kNaN, L"NaN"},
    {L"%g", kNaN, L"NaN"},
    {L"%+8f", kInf, L"    +INF"},
    {L"%e", kInf, L"+INF"},
    {L"%g", -kInf, L"-INF"},
    {L"%s", 12, L"12"},
    {L"%d", L"ab", L"ab"},
    {L"%x", L"ab", L"ab"},
    {L"%d", 1.5f, L"1.5"},
    {L"%5s|", L"ab", L"   ab|"},
    {L"%-5s|", L"ab", L"ab   |"},
    {L"%=5s|", L"ab", L" ab  |"},
    {L"%1s", L"abc", L"abc"},
    {L"[%s]", static_cast<const wchar_t*>(nullptr), L"[]"},
    {L"100%%", NoArg{}, L"100%"},
    {L"%k", NoArg{}, L"k"},
    {L"abc%", NoArg{}, L"abc%"},
    {L"abc%5", NoArg{}, L"abc5"},
    {L"%5-d", 3, L"-d"},
    {L"%..2f", 1.0f, L".2f"},
    {L"%ld", 3, L"3"},
    {L"%lld", 3, L"3"},
    {L"%l5d", 3, L"5d"},
    {L"a=%d b=%d", 5, L"a=5 b="},
    {L"a=%d b=%d", NoArg{}, L"a= b=%d"},
    {L"%d", 1u << 31, L"2147483648"},
    {L"%+d", 7u, L"7"},
    {L"%x", 0xDEADBEEFu, L"deadbeef"},
    {L"%08.3f", 3.14159f, L"   3.142"},
    {L"%.3e", 9.9996f, L"1.000e+001"},
    {L"%.2g", 0.000123f, L"0.00012"},
    {L"%f", 1e20f, L"100000002004087734272.000000"},
    {L"%g", 123456.0f, L"123456"},
    {L"%g", 1e6f, L"1e+006"},
};

TEST(StringFormatter, ConvertsTableOfCases) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Format(c.format, c.arg), c.expected) << "format: " << testing::PrintToString(std::wstring(c.format));
  }
}

TEST(StringFormatter, ExtraArgumentsAreIgnoredAndFeedersChain) {
  StringFormatter f(L"%d-%s");
  // Both specs are used up after "x", so 99 and 2.0 leave no trace.
  f.AddInt(1).AddString(L"x").AddInt(99).AddFloat(2.0f).AppendRest();
  EXPECT_EQ(f.GetString(), L"1-x");
  EXPECT_TRUE(f.IsFinished());
}

TEST(StringFormatter, IgnoresCLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the buffer behind the pointer.
  const std::string saved = previous ? previous : "C";
  // Both locales write a decimal comma. Where neither is installed the old locale stays, and the
  // checks still hold.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(Format(L"%f", 1.5f), L"1.500000");
  EXPECT_EQ(Format(L"%g", 0.25f), L"0.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StringFormatter, NarrowFormMatchesWide) {
  StringFormatterA f("td/levels_%s/level_%02d_%02d.cache");
  f.AddString("a").AddInt(1).AddInt(12).AppendRest();
  EXPECT_EQ(f.GetString(), "td/levels_a/level_01_12.cache");
  // These bytes are negative where char is signed; they must pass through as plain text.
  StringFormatterA high("\xE9%d\xFF");
  high.AddInt(-3).AppendRest();
  EXPECT_EQ(high.GetString(), "\xE9-3\xFF");
}

TEST(ValueFormatter, WidthZeroGivesPlainNumbersAndAppends) {
  ValueFormatter v(0, 0);
  v.FormatInteger(-12);
  v.FormatFloat(0.1f);
  v.FormatFloat(2.5f);
  // Each call appends without a gap: "-12", "0.1" and "2.5".
  EXPECT_EQ(v.GetString(), L"-120.12.5");
  // Game code converts single numbers on a formatter with an empty format.
  StringFormatter plain(L"");
  plain.FormatInteger(-5);
  plain.FormatFloat(1234567.0f);
  EXPECT_EQ(plain.GetString(), L"-51.23457e+006");
  ValueFormatter w(6, 0);
  w.AppendAligned(L"ab", 2);
  EXPECT_EQ(w.GetString(), L"    ab");
}

TEST(StringFormatter, NonAsciiInsideSpecEndsIt) {
  // The accented letter ends the spec and is printed, the d after it becomes plain text, and the 5
  // is never used.
  EXPECT_EQ(Format(L"%\u00e9d", 5), L"\u00e9d");
  EXPECT_EQ(Format(L"\u4e2d%d\u6587", 5), L"\u4e2d5\u6587");
}

TEST(StringFormatter, WidthAndPrecisionStopAtTheCap) {
  // A capped field is kFormatMaxWidth characters wide in total, the digit included.
  const std::wstring capped = std::wstring(kFormatMaxWidth - 1, L' ') + L"7";
  // Far past the cap, and just past 2^32 (where an unbounded reading wraps to 1).
  EXPECT_EQ(Format(L"%4000000000d", 7), capped);
  EXPECT_EQ(Format(L"%4294967297d", 7), capped);
  EXPECT_EQ(Format(L"%99999999999999999999s", L"7"), capped);
  // The precision is 2^32 + 1; wrapped to 1 it would give "1.5" and not seven decimals.
  EXPECT_EQ(Format(L"%.4294967297f", 1.5f), L"1.5000000");
  EXPECT_EQ(Format(L"%1024d", 7), capped);
  ValueFormatter v(0xFFFFFFFFu, 0xFFFFFFFFu);
  v.FormatInteger(7);
  EXPECT_EQ(v.GetString(), capped);
  StringFormatterA narrow("%04294967297d");
  narrow.AddInt(7).AppendRest();
  EXPECT_EQ(narrow.GetString(), std::string(kFormatMaxWidth - 1, '0') + "7");
}

} // namespace
