// The data archive's format, its header reader's checks and the archive
// reader's container operations.
#include "FileTestSupport.h"
#include "Ostrane/Core/Base/FileStream.h"
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/Archiver.h"
#include "Ostrane/Core/File/Win32/FileManagerWin32.h"

#include <cstring>
#include <random>

namespace {

using filetest::BuildArchive;
using filetest::DataFolderTest;
using filetest::PutU32;
using filetest::RawEntry;
using filetest::ReadBytes;
using filetest::WriteBytes;

// Checks the archive header's reader and writer, the Archiver that serves entries from such a
// file, and the name order and name rules they rely on. BuildArchive makes the expected bytes
// without the engine's writer, so a mistake shared by reader and writer still shows. The fixture
// passes headers through real files in the scratch folder in both directions. One list of damaged
// archives is used twice: against the header reader alone, then against Archiver and a file
// manager mount.
class ArchiveTest : public DataFolderTest {
 protected:
  // Reads a header from `bytes` written to a file; `error` gets the reason.
  OEResultEnum ReadHeader(const std::string& bytes, file::ArchiveHeader& header, std::wstring& error) {
    WriteBytes(std::wstring(L"probe.dat"), bytes);
    auto stream = file::OpenPlatformFileForReading(L"probe.dat");
    // A stream that does not open is recorded as a test failure here, so the OE_FAIL returned
    // below cannot pass for a refused header.
    EXPECT_TRUE(stream);
    return stream ? header.Read(*stream, &error) : OE_FAIL;
  }

  std::string WriteHeader(const file::ArchiveHeader& header) {
    base::FileStream out;
    EXPECT_EQ(out.File().Open(L"written.dat", 1, 0), OE_OK);
    EXPECT_EQ(header.Write(out), OE_OK);
    // Closed before the file is read back through a second handle, so that the finished file is
    // compared.
    out.File().Close();
    return ReadBytes("written.dat");
  }
};

TEST_F(ArchiveTest, HeaderSizesFollowTheFormat) {
  file::ArchiveHeader header;
  // An empty header is the tag length (4), the tag (6) and the count (4).
  EXPECT_EQ(header.Size(), 14u);
  EXPECT_EQ(WriteHeader(header), BuildArchive({}));
  header.mEntries[L"a.txt"] = file::ArchiveEntry{3, 41, 0, 0};
  // A record takes 17 bytes plus two per UTF-16 unit of its name: "a.txt" adds 17 + 10 to the 14,
  // giving 41. That is also where the data starts, hence the offset 41 in the entry above.
  EXPECT_EQ(header.Size(), 41u);
  EXPECT_EQ(WriteHeader(header) + "abc", BuildArchive({{u"a.txt", "abc"}}));
}

TEST_F(ArchiveTest, RecordsAreInUtf16CodeUnitOrderAndNamesAreBitExact) {
  // "B" < "a" and "." < "/"; U+1F600 is written as a surrogate pair, which
  // sorts below U+FFFD.
  const std::vector<RawEntry> raw = {{u"B.png", "1"},
                                     {u"a.png", "22"},
                                     {u"a/b.png", ""},
                                     {u"\u00e9t\u00e9/\U0001F600.txt", "smile"},
                                     {u"\uFFFD", "r"}};
  const std::string bytes = BuildArchive(raw);
  file::ArchiveHeader read;
  std::wstring error;
  ASSERT_EQ(ReadHeader(bytes, read, error), OE_OK) << win32::WideToUtf8(error);
  std::vector<std::wstring> names;
  for (const auto& [name, entry] : read.mEntries) names.push_back(name);
  // The map must iterate in the same order as the records in the file, because the writer's output
  // is compared byte for byte below.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"B.png", L"a.png", L"a/b.png", L"\u00e9t\u00e9/\U0001F600.txt",
                                              L"\uFFFD"}));
  // The subtracted numbers are the data lengths of the entries, with the empty one left out. The
  // names have 28 units in all, so the header is 14 + 5 * 17 + 56 = 155 bytes of 164.
  EXPECT_EQ(read.Size(), static_cast<uint32_t>(bytes.size() - 1 - 2 - 5 - 1));

  file::ArchiveHeader written;
  written.mEntries = read.mEntries;
  EXPECT_EQ(WriteHeader(written), bytes.substr(0, read.Size()));
}

TEST_F(ArchiveTest, DuplicateNameKeepsTheFirstRecord) {
  std::string bytes = BuildArchive({{u"x", "first"}, {u"x", "other"}});
  file::ArchiveHeader header;
  std::wstring error;
  ASSERT_EQ(ReadHeader(bytes, header, error), OE_OK);
  ASSERT_EQ(header.mEntries.size(), 1u);
  // Both records have size 5, so only the offset tells them apart: the header is 14 + 2 * 19 = 52
  // bytes, which puts "first" at 52 and "other" at 57.
  EXPECT_EQ(header.mEntries.begin()->second.mSize, 5u);
  EXPECT_EQ(header.mEntries.begin()->second.mOffset, 52u);
}

// A valid two-entry archive and ways to damage it. Offsets: tag length 0,
// tag 4, count 10, first record 14 (name length), its name 18 ("a.txt",
// 10 bytes), size 28, offset 32, flag 36, reserved 37, second record 41.
std::string Sample() { return BuildArchive({{u"a.txt", "abc"}, {u"b/c.txt", "defg"}}); }

// Overwrites four bytes with a little-endian value and keeps the length, provided that `at` leaves
// four bytes before the end. Works on its own copy, so calls can be nested to damage two fields.
std::string Patch(std::string bytes, size_t at, uint32_t value) {
  std::string word;
  PutU32(word, value);
  bytes.replace(at, 4, word);
  return bytes;
}

// The bad name sits in the second record, behind a valid one, so a reader that checks just the
// first name is caught.
std::string WithName(const std::u16string& name) { return BuildArchive({{u"a.txt", "abc"}, {name, "x"}}); }

struct Damage {
  const char* what;
  std::string bytes;
};

std::vector<Damage> Damages() {
  // Several values aim at 32-bit arithmetic. Offset 0xFFFFFFF0 plus size 0x20 wraps to 0x10, which
  // would look as if it lay inside the 79-byte file. A name length of 0xFFFFFFFF wraps when
  // doubled to bytes, while 0x7FFFFFFF doubles to 0xFFFFFFFE without wrapping, so both sides of
  // that limit are covered.
  std::vector<Damage> damages = {
      {"tag length 5", Patch(Sample(), 0, 5)},
      {"tag length 7", Patch(Sample(), 0, 7)},
      {"tag length huge", Patch(Sample(), 0, 0xFFFFFFFFu)},
      {"tag byte", [] { std::string s = Sample(); s[9] = 'X'; return s; }()},
      {"count one too many", Patch(Sample(), 10, 3)},
      {"count huge", Patch(Sample(), 10, 0xFFFFFFFFu)},
      {"name length huge", Patch(Sample(), 14, 0xFFFFFFFFu)},
      {"name length past the end", Patch(Sample(), 14, 0x7FFFFFFFu)},
      {"size past the end", Patch(Sample(), 28, 1000)},
      {"offset past the end", Patch(Sample(), 32, 1000)},
      {"offset plus size wraps", Patch(Patch(Sample(), 32, 0xFFFFFFF0u), 28, 0x20)},
      {"absolute name", WithName(u"/etc/x")},
      {"backslash-absolute name", WithName(u"\\x")},
      {"drive name", WithName(u"C:x")},
      {"climbing name", WithName(u"../x")},
      {"climbing inside", WithName(u"a/../../x")},
      {"climbing with backslashes", WithName(u"a\\..\\..\\x")},
      {"empty name", WithName(u"")},
  };
  const std::string sample = Sample();
  // Each proper prefix is damaged: lengths 0 to 71 cut the header, and 72 to 78 keep it whole but
  // leave the last entry, 4 bytes at offset 75, running past the end.
  for (size_t length = 0; length < sample.size(); ++length) {
    damages.push_back({"truncated", sample.substr(0, length)});
  }
  return damages;
}

TEST_F(ArchiveTest, EveryDamageIsRefusedWithAReason) {
  file::ArchiveHeader good;
  std::wstring error;
  // The undamaged sample must be accepted first, otherwise the refusals below would prove nothing
  // about the damage.
  ASSERT_EQ(ReadHeader(Sample(), good, error), OE_OK);
  for (const Damage& damage : Damages()) {
    file::ArchiveHeader header;
    // Declared anew for each case, so that a message from an earlier case cannot satisfy the check
    // for a reason.
    std::wstring reason;
    EXPECT_EQ(ReadHeader(damage.bytes, header, reason), OE_FAIL)
        << damage.what << " (" << damage.bytes.size() << " bytes)";
    EXPECT_FALSE(reason.empty()) << damage.what;
  }
}

// Random damage anywhere in the header: the reader either accepts a header
// whose every entry lies inside the file, or refuses it; it never reads out
// of bounds (the sanitizers watch) or allocates beyond the file's size.
TEST_F(ArchiveTest, RandomlyDamagedHeadersAreReadSafely) {
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  std::mt19937 random(99);
  const std::string sample = BuildArchive({{u"a.txt", "abc"}, {u"b/c.txt", "defg"}, {u"\u00e9", ""}});
  for (int round = 0; round < 300; ++round) {
    std::string bytes = sample;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // The header is 14 + 27 + 31 + 19 = 91 bytes, so an index below 80 stays inside it. About a
      // third of the writes are forced to 0xFF, which makes very large lengths, sizes and offsets
      // more frequent.
      bytes[random() % 80] = static_cast<char>(random() % 3 == 0 ? 0xFF : random());
    }
    file::ArchiveHeader header;
    std::wstring error;
    if (ReadHeader(bytes, header, error) != OE_OK) continue;
    for (const auto& [name, entry] : header.mEntries) {
      // Added in 64 bits: a 32-bit sum could wrap and make an entry far outside the file look
      // valid.
      EXPECT_LE(static_cast<uint64_t>(entry.mOffset) + entry.mSize, bytes.size());
      EXPECT_TRUE(file::IsSafeEntryName(name));
    }
  }
}

TEST_F(ArchiveTest, DamagedArchiveServesNothingAndTheMountFallsBack) {
  WriteBytes(std::wstring(L"td/a.txt"), "loose");
  for (const Damage& damage : Damages()) {
    // A name used in an earlier round would meet the reader that the file manager already keeps
    // for it, not the new bytes.
    const std::wstring name = filetest::FreshArchiveName();
    WriteBytes(name, damage.bytes);
    file::Archiver archive(L"td/", name, file::FileManager::Instance());
    EXPECT_FALSE(archive.IsValid()) << damage.what;
    // Many of the damages leave the record of "a.txt" intact, so this shows that one bad field
    // makes the whole archive unusable.
    EXPECT_FALSE(archive.Exists(L"a.txt")) << damage.what;
    EXPECT_FALSE(archive.OpenStream(L"a.txt")) << damage.what;

    file::FileManager::Instance()->mMounts[L"td/"] = name;
    auto info = file::FileManager::Instance()->Open(L"td/a.txt");
    ASSERT_TRUE(info) << damage.what;
    EXPECT_FALSE(info->IsInArchive()) << damage.what;
  }
}

TEST_F(ArchiveTest, ReaderListsAndTestsEntryNames) {
  WriteBytes(std::wstring(L"a.dat"),
             BuildArchive({{u"a/x", "1"}, {u"a/y", "2"}, {u"b/c/z", "3"}, {u"data/x", "4"}, {u"empty", ""}}));
  file::Archiver archive(L"td/", L"a.dat", file::FileManager::Instance());
  ASSERT_TRUE(archive.IsValid()) << win32::WideToUtf8(archive.Error());
  EXPECT_EQ(archive.RootPath(), L"td/");

  file::FileList list;
  archive.ListFolders(L"", list, true);
  // Folders are not stored; they follow from the entry names. "a" is listed once although two
  // entries lie in it, and "b" appears although it holds just another folder.
  EXPECT_EQ(list, (file::FileList{L"a", L"b", L"data"}));
  list.clear();
  archive.ListFolders(L"b", list, false);
  // With the last argument false, names are given from the archive's root, not from the listed
  // folder.
  EXPECT_EQ(list, (file::FileList{L"b/c"}));
  list.clear();
  archive.ListFiles(L"", false, list, true);
  EXPECT_EQ(list, (file::FileList{L"empty"}));
  EXPECT_TRUE(archive.FolderExists(L"data"));
  // A folder must match up to a separator; being the beginning of "data" is not enough.
  EXPECT_FALSE(archive.FolderExists(L"dat"));
  EXPECT_FALSE(archive.Exists(L"data"));
  EXPECT_FALSE(archive.Exists(L"A/x"));  // exact, case-sensitive

  // Extensions are appended as they stand, so an empty one tries the bare name and "/x" turns
  // "data" into the entry "data/x".
  const wchar_t* const extensions[] = {L".png", L"", L"/x"};
  int index = -1;
  EXPECT_TRUE(archive.Exists(L"empty", extensions, 3, &index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(archive.Exists(L"data", extensions, 3, &index));
  EXPECT_EQ(index, 2);
  // The count limits the search to ".png", so the empty extension that matched above is not
  // reached.
  EXPECT_FALSE(archive.Exists(L"empty", extensions, 1, &index));

  auto empty = archive.OpenStream(L"empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0u);
  EXPECT_TRUE(empty->IsEnd());

  // Several entries read at once, each through its own handle.
  auto first = archive.OpenStream(L"a/x");
  auto second = archive.OpenStream(L"b/c/z");
  char a = 0;
  char b = 0;
  // The later stream is read first: a file position shared between the two would give the wrong
  // bytes.
  EXPECT_EQ(second->Read(&b, 1), 1u);
  EXPECT_EQ(first->Read(&a, 1), 1u);
  EXPECT_EQ(std::string() + a + b, "13");
  // In the file the byte after this entry is the "2" of "a/y". Reading nothing shows that the
  // stream ends with its entry, not with the archive.
  EXPECT_EQ(first->Read(&a, 1), 0u);
  EXPECT_TRUE(first->IsEnd());
}

TEST_F(ArchiveTest, MissingArchiveFileIsInvalid) {
  file::Archiver archive(L"td/", L"none.dat", file::FileManager::Instance());
  EXPECT_FALSE(archive.IsValid());
  EXPECT_FALSE(archive.Error().empty());
}

TEST(ArchiveOrder, WideStringsSortByUtf16CodeUnits) {
  const file::Utf16Less less;
  struct Case {
    std::wstring a, b;
  } ordered[] = {
      {L"", L"a"},
      {L"B", L"a"},
      {L"a.png", L"a/b.png"},
      {L"x\uD7FF", L"x\U0001F600"},
      {L"x\U0001F600", L"x\uE000"},  // a surrogate pair sorts below U+E000
      {L"x\U0001F600", L"x\U0001F601"},
      {L"\U0001F600", L"\uFFFD"},
      {std::wstring(L"x") + static_cast<wchar_t>(0xD83D), L"x\U0001F600"},  // a lone lead surrogate first
  };
  for (const Case& c : ordered) {
    EXPECT_TRUE(less(c.a, c.b)) << win32::WideToUtf8(c.a) << " < " << win32::WideToUtf8(c.b);
    // A sorted map needs a strict order: no pair may be less both ways, and no string less than
    // itself.
    EXPECT_FALSE(less(c.b, c.a));
    EXPECT_FALSE(less(c.a, c.a));
  }
  // One unit for "a" and two for the surrogate pair.
  EXPECT_EQ(file::Utf16Length(L"a\U0001F600"), 3u);
  // 0x110000 is one past the last Unicode code point and has no UTF-16 form; the largest 32-bit
  // value reports that.
  EXPECT_EQ(file::Utf16Length(std::wstring(1, static_cast<wchar_t>(0x110000))), 0xFFFFFFFFu);
}

TEST(EntryNames, SafeNames) {
  // Two dots are harmful just as a whole path part. Inside a longer part they are ordinary
  // characters, and a single "." part is accepted.
  for (const wchar_t* name : {L"a", L"a/b.png", L"..a", L"a..", L"a/..b/c", L".hidden", L"a/./b"}) {
    EXPECT_TRUE(file::IsSafeEntryName(name)) << win32::WideToUtf8(name);
  }
  // Either slash counts as a separator, and a ".." part is refused wherever it stands, even in
  // "a/..", which would not leave the root.
  for (const wchar_t* name : {L"", L"/a", L"\\a", L"C:/a", L"c:a", L"..", L"../a", L"a/..", L"a\\..\\b"}) {
    EXPECT_FALSE(file::IsSafeEntryName(name)) << win32::WideToUtf8(name);
  }
}

} // namespace
