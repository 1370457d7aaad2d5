// The rules the sheets share and the ones in which they differ, and the
// whole-file helpers.
#include "content/ContentTestSupport.h"

#include "Content/SheetRules.h"
#include "Content/TextFiles.h"

namespace {

using contenttest::ContentTest;

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each sheet's rules as one table. Every case is read twice, once as
// written (LF) and once with CRLF line ends, and must give the same lines.
TEST(SheetRules, EachSheetCutsItsLinesByItsOwnRules) {
  struct Case {
    const char* sheet;
    const SheetRules* rules;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"sounds", &sheets::kSounds, " boom tag ;a b.wav; 1 \n\n#x ; y\n", {"boomtag;ab.wav;1", "#x;y"}},
      {"strings", &sheets::kStrings, " key ; two words \n\n\t\nk2;t", {"key ; two words", "k2;t"}},
      {"definitions", &sheets::kDefinitions, "id;range,x\n1; 2,5\n\n3;0,25", {"id;range,x", "1; 2.5", "3;0.25"}},
      {"setup", &sheets::kSetup, "1; 2\n\n 3 ;4\n", {"1;2", "", "3;4", ""}},
      {"unlocks", &sheets::kUnlocks, "1;2, 3\n\n", {"1;2,3"}},
      {"spells", &sheets::kSpells, "a b;c\n\nd;1,5", {"a b;c", "d;1,5"}},
      {"logo", &sheets::kLogo, "x; a.png, b.png\n", {"x;a.png,b.png"}},
      // A blank before the line end is trimmed whichever the line end is.
      {"strings, blank before the end", &sheets::kStrings, "k;v \nk2;w\t\n", {"k;v", "k2;w"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheetLines(c.text, *c.rules), c.lines) << c.sheet << " (LF)";
    EXPECT_EQ(sheetLines(WithCrLf(c.text), *c.rules), c.lines) << c.sheet << " (CRLF)";
  }
}

TEST(SheetRules, OnlyOneTrailingCarriageReturnIsCut) {
  EXPECT_EQ(sheetLines("a\r\r\nb\rc\n", sheets::kSpells), (std::vector<std::string>{"a\r", "b\rc"}));
}

TEST(TextFiles, RemoveCharKeepsTheRestInOrder) {
  std::string out = "x";
  removeChar(" a b  c ", ' ', out);
  EXPECT_EQ(out, "xabc");
}

class TextFilesTest : public ContentTest {};

TEST_F(TextFilesTest, SheetsAndWholeFiles) {
  WriteText("td/sheet.csv", "\xEF\xBB\xBF" "a;1\r\nb;2\r\n");
  EXPECT_EQ(readSheetLines(L"td/sheet.csv", sheets::kSpells), (std::vector<std::string>{"a;1", "b;2"}));
  EXPECT_TRUE(readSheetLines(L"td/none.csv", sheets::kSetup).empty());
  // The whole-file reader keeps the signature and stops at a NUL byte.
  WriteText("td/level.xml", std::string("\xEF\xBB\xBF<a/>\0tail", 11));
  EXPECT_EQ(readWholeFile(L"td/level.xml"), "\xEF\xBB\xBF<a/>");
  EXPECT_EQ(readWholeFile(L"td/none.xml"), "");
}

} // namespace
