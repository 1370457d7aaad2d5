/*
 * Checks the path helpers, which work on the text alone, so none of the paths has to exist. One
 * table pairs each helper with a path and its expected result, and a single loop runs it; a new
 * case needs only a new row. The test for the UTF-8 signature stands apart because it takes bytes,
 * not a path.
 */
#include "Ostrane/Core/Base/PathHelpers.h"

#include <gtest/gtest.h>

namespace {

using Helper = std::wstring (*)(const std::wstring&);

// The helper's name is kept beside its pointer because a failure message cannot print a name from
// the pointer.
struct Case {
  const char* helper;
  Helper function;
  const wchar_t* path;
  const wchar_t* expected;
};

// Both slashes separate, and results keep the style they came in, except from ToForwardSlashes and
// NormalizeFolder. An extension starts at the last dot of the file name, so x.tar.gz loses only
// .gz, a dot in a folder name is ignored, and the leading dot of .hidden starts none. A colon not
// directly followed by a separator leaves no folder: C:data/x.png gives an empty text.
// NormalizeFolder ends a folder in exactly one slash, but a lone slash becomes empty, the same as
// no folder.
const Case kCases[] = {
    {"GetFileName", file::GetFileName, L"a/b/c.png", L"c.png"},
    {"GetFileName", file::GetFileName, L"a\\b\\c.png", L"c.png"},
    {"GetFileName", file::GetFileName, L"a\\b/c.png", L"c.png"},
    {"GetFileName", file::GetFileName, L"c.png", L"c.png"},
    {"GetFileName", file::GetFileName, L"a/", L""},
    {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"dir/x.tar.gz", L"x.tar"},
    {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"dir/.hidden", L".hidden"},
    {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"dir.v2/file", L"file"},
    {"GetFileNameWithoutExtension", file::GetFileNameWithoutExtension, L"x.png", L"x"},
    {"GetExtension", file::GetExtension, L"dir.v2/file", L""},
    {"GetExtension", file::GetExtension, L"x.PNG", L".PNG"},
    {"GetExtension", file::GetExtension, L"a\\b.c\\d.fnt", L".fnt"},
    {"GetExtension", file::GetExtension, L"noext", L""},
    {"GetFolder", file::GetFolder, L"a/b/c.png", L"a/b/"},
    {"GetFolder", file::GetFolder, L"a\\b\\c.png", L"a\\b\\"},
    {"GetFolder", file::GetFolder, L"c.png", L""},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"C:/data/x.png", L"/data/"},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"C:\\data\\x.png", L"\\data\\"},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"C:data/x.png", L""},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"data/x.png", L"data/"},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"x.png", L""},
    {"GetFolderWithoutDrive", file::GetFolderWithoutDrive, L"a/b:c", L""},
    {"TrimTrailingSeparators", file::TrimTrailingSeparators, L"a/b//", L"a/b"},
    {"TrimTrailingSeparators", file::TrimTrailingSeparators, L"a\\b\\/", L"a\\b"},
    {"TrimTrailingSeparators", file::TrimTrailingSeparators, L"//", L""},
    {"TrimTrailingSeparators", file::TrimTrailingSeparators, L"a/b", L"a/b"},
    {"ToForwardSlashes", file::ToForwardSlashes, L"a\\b/c\\", L"a/b/c/"},
    {"NormalizeFolder", file::NormalizeFolder, L"", L""},
    {"NormalizeFolder", file::NormalizeFolder, L"/", L""},
    {"NormalizeFolder", file::NormalizeFolder, L"a/b//", L"a/b/"},
    {"NormalizeFolder", file::NormalizeFolder, L"a\\b\\\\", L"a/b/"},
    {"NormalizeFolder", file::NormalizeFolder, L"a", L"a/"},
    {"NormalizeFolder", file::NormalizeFolder, L"/home/u\\x", L"/home/u/x/"},
};

TEST(PathHelpers, SplitAndNormalise) {
  for (const Case& c : kCases) {
    // The path is printed through GoogleTest because a narrow stream does not print wide text as
    // characters.
    EXPECT_EQ(c.function(c.path), c.expected) << c.helper << " " << testing::PrintToString(std::wstring(c.path));
  }
}

TEST(PathHelpers, Utf8Signature) {
  EXPECT_TRUE(file::HasUtf8Bom(std::string("\xEF\xBB\xBFx")));
  // The three signature bytes alone are enough, with no text after them.
  EXPECT_TRUE(file::HasUtf8Bom(std::string("\xEF\xBB\xBF")));
  EXPECT_FALSE(file::HasUtf8Bom(std::string("\xEF\xBB")));
  EXPECT_FALSE(file::HasUtf8Bom(std::string("abc")));
  // A null pointer is answered with false even though the length claims three bytes.
  EXPECT_FALSE(file::HasUtf8Bom(nullptr, 3));
}

} // namespace
