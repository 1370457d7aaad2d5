// The localisation table: its file rules, the escapes and missing keys.
#include "content/ContentTestSupport.h"

#include "Content/LocalStrings.h"

#include <cstdlib>

namespace {

using contenttest::ContentTest;
namespace fs = contenttest::fs;
using soundtest::LogCapture;

class LocalStringsTest : public ContentTest {
 protected:
  static LocalStrings* Strings() { return LocalStrings::Instance(); }
  static size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// Keys are unique to this test: the table is one per process.
TEST_F(LocalStringsTest, RowsFollowTheStringsSheetRules) {
  WriteText("td/rules.csv",
            "\xEF\xBB\xBF  r_trim \t;  two  words  \r\n"
            "r_three;second;third\n"
            "r_dup;first\r\n"
            "\r\n"
            "r_dup;second\n"
            "r_only\r\n"
            "#r_hash;kept\n"
            "r_cr;ends in a blank \r\n"
            "r_bs1;\\\n"
            "r_bs2;a\\nb\n"
            "r_bs3;ab\\\n"
            "r_bs4;a\\tb\\\\n\n"
            "r_utf8;\xC3\xA9t\xC3\xA9\n");
  Strings()->load(L"td/rules.csv");
  struct Case {
    const wchar_t* key;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {L"r_trim", L"two  words"},
      {L"r_three", L"second"},
      {L"r_dup", L"second"},
      {L"r_only", L""},  // no carriage return left in the key
      {L"#r_hash", L"kept"},
      {L"r_cr", L"ends in a blank"},
      {L"r_bs1", L"\\"},
      {L"r_bs2", L"a\nb"},
      {L"r_bs3", L"ab\\"},
      {L"r_bs4", L"a\\tb\\\n"},
      {L"r_utf8", L"\u00e9t\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Strings()->get(c.key), c.text) << c.key;
  EXPECT_EQ(LogCapture::Text(), L"");
}

// On a copy of the generated table: lookups, escapes, and a missing key
// that answers "???", is logged once and never reaches the file.
TEST_F(LocalStringsTest, GeneratedTableOnACopy) {
  const std::string command = std::string(DATAGEN_EXE) + " " + (mRoot / "gen").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::create_directories("td");
  fs::copy_file(mRoot / "gen" / "td" / "strings.csv", "td/strings.csv");
  const std::string before = filetest::ReadBytes("td/strings.csv");
  Strings()->load(L"td/strings.csv");

  EXPECT_EQ(Strings()->get(L"game_wave"), L"Wave");
  // A text a name follows keeps its closing space: a no-break one, which
  // trimming leaves.
  EXPECT_EQ(Strings()->get(L"greet_1"), L"Welcome,\u00a0");
  const std::wstring twoLines = Strings()->get(L"HardcoreDescMessage");
  EXPECT_NE(twoLines.find(L'\n'), std::wstring::npos);
  EXPECT_EQ(twoLines.find(L'\\'), std::wstring::npos);

  LogCapture::Clear();
  EXPECT_EQ(Strings()->get(L"no_such_key_here"), L"???");
  EXPECT_EQ(Strings()->get(L"no_such_key_here"), L"???");
  EXPECT_EQ(Count(LogCapture::Text(), L"no_such_key_here"), 1u);
  EXPECT_EQ(filetest::ReadBytes("td/strings.csv"), before);
  EXPECT_EQ(filetest::ReadBytes(mRoot / "gen" / "td" / "strings.csv"), before);
}

} // namespace
