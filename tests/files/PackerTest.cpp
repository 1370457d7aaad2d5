// Packing folders into archives and reading them back through the mount.
#include "FileTestSupport.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/ArchiveHeader.h"
#include "Ostrane/Core/File/Archiver.h"
#include "Ostrane/Core/File/Packer.h"

#include <map>
#include <random>

namespace {

using filetest::BuildArchive;
using filetest::DataFolderTest;
using filetest::ReadBytes;
using filetest::WriteBytes;
namespace fs = std::filesystem;

// The old archive's bytes, which every failed pack must leave in place.
const std::string kOldArchive = BuildArchive({{u"kept.txt", "kept"}});

// Fixture for the packing tests. The checks either compare an archive's bytes with BuildArchive or
// read files back by their mounted name through the file manager.
class PackerTest : public DataFolderTest {
 protected:
  file::FileManager* Files() { return file::FileManager::Instance(); }

  // Follows the path a caller would take: Open, OpenStream, then Read. Each failing step gives its
  // own marker text, so a failed comparison shows where it stopped, while an empty file that opens
  // properly gives an empty string.
  std::string ReadThroughManager(const std::wstring& path) {
    auto info = Files()->Open(path);
    if (!info) return "<missing>";
    auto stream = info->OpenStream();
    if (!stream) return "<unreadable>";
    std::string bytes(stream->Size(), '\0');
    // The string is cut to the count that Read returns, so a short read shows up as a mismatch
    // instead of trailing NULs. An empty string skips the call, as there is nothing to read.
    if (!bytes.empty()) bytes.resize(stream->Read(&bytes[0], static_cast<uint32_t>(bytes.size())));
    return bytes;
  }
};

TEST_F(PackerTest, PackedTreeReadsBackByteIdentical) {
  // The fixed seed gives the same big file in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::map<std::wstring, std::string> files = {
      {L"b.txt", "bee"},
      {L"A.txt", "ay"},
      {L"sub/c.txt", ""},
      {L"\u00e9t\u00e9/\u65e5\u672c.png", "kanji"},
      {L"emoji/\U0001F600.bin", "smile"},
      {L"deep/er/est/big.bin", ""},
  };
  // One file spans several copy chunks.
  std::string& big = files[L"deep/er/est/big.bin"];
  // That is 3145745 bytes, an odd number, so any even chunk size leaves a partial last chunk to
  // copy.
  big.resize(3 * 1024 * 1024 + 17);
  for (char& c : big) c = static_cast<char>(random());
  for (const auto& [name, bytes] : files) WriteBytes(L"td/" + name, bytes);

  const std::wstring archive = filetest::FreshArchiveName();
  // The key is the loose folder and the value its archive. PackAllMounts reads the first and
  // writes the second, and later lookups under "td/" fall back to that archive.
  Files()->mMounts[L"td/"] = archive;
  ASSERT_EQ(file::PackAllMounts(), OE_OK);
  // The archive is written beside its final name as ".tmp", and a successful pack must leave none
  // behind.
  EXPECT_FALSE(fs::exists(win32::WideToUtf8(archive) + ".tmp"));

  // Swap the loose tree away so only the archive can answer.
  fs::rename("td", "td_loose");
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(ReadThroughManager(L"td/" + name), bytes) << win32::WideToUtf8(name);
  }
  file::FileList list;
  // The listed names are relative to "td" and include the nested files. The whole list is
  // compared, so a missing, doubled or misplaced name fails the test.
  Files()->ListFiles(L"td", true, list, true);
  EXPECT_EQ(list, (file::FileList{L"A.txt", L"b.txt", L"deep/er/est/big.bin", L"emoji/\U0001F600.bin",
                                  L"sub/c.txt", L"\u00e9t\u00e9/\u65e5\u672c.png"}));
}

TEST_F(PackerTest, EntriesAreInNameOrderBehindTheHeader) {
  WriteBytes(std::wstring(L"td/b.txt"), "bb");
  WriteBytes(std::wstring(L"td/A.txt"), "a");
  WriteBytes(std::wstring(L"td/sub/c.txt"), "ccc");
  // The files were written as b, A, sub/c, but the archive must hold A, b, sub/c. Comparing all
  // bytes checks the header, the order and the contents at once.
  ASSERT_EQ(file::PackFolder(L"td/", L"out.dat"), OE_OK);
  EXPECT_EQ(ReadBytes("out.dat"), BuildArchive({{u"A.txt", "a"}, {u"b.txt", "bb"}, {u"sub/c.txt", "ccc"}}));
}

TEST_F(PackerTest, EmptyFolderGivesAnEmptyArchive) {
  fs::create_directories("empty");
  ASSERT_EQ(file::PackFolder(L"empty", L"e.dat"), OE_OK);
  EXPECT_EQ(ReadBytes("e.dat"), BuildArchive({}));
  // With no entries the file still has its 14 bytes of fixed structure, so an empty archive is not
  // an empty file.
  EXPECT_EQ(fs::file_size("e.dat"), 14u);
}

// Packing beside no folder (a shipped install holds only the archive) has
// nothing to pack: it fails and writes no archive, keeping an existing one.
TEST_F(PackerTest, MissingFolderWritesNoArchive) {
  EXPECT_EQ(file::PackFolder(L"missing/", L"m.dat"), OE_FAIL);
  EXPECT_FALSE(fs::exists("m.dat"));
  WriteBytes(std::wstring(L"a file"), "not a folder");
  // A regular file given as the folder is refused just like a missing one.
  EXPECT_EQ(file::PackFolder(L"a file", L"m.dat"), OE_FAIL);
  EXPECT_FALSE(fs::exists("m.dat"));
  const std::wstring shipped = filetest::FreshArchiveName();
  WriteBytes(shipped, kOldArchive);
  // The mounted folder "td/" does not exist here, only its archive does. PackAllMounts must fail
  // before it touches that archive or leaves a temporary file.
  Files()->mMounts[L"td/"] = shipped;
  EXPECT_EQ(file::PackAllMounts(), OE_FAIL);
  EXPECT_EQ(ReadBytes(win32::WideToUtf8(shipped)), kOldArchive);
  EXPECT_FALSE(fs::exists(win32::WideToUtf8(shipped) + ".tmp"));
}

TEST_F(PackerTest, RepackReadsLooseFilesWhileTheOldArchiveIsMounted) {
  const std::wstring archive = filetest::FreshArchiveName();
  // The old archive holds a name that the loose folder lacks. If packing listed files through the
  // mount, old.txt would turn up in the new archive, but the expected bytes hold new.txt alone.
  WriteBytes(archive, BuildArchive({{u"old.txt", "old"}}));
  WriteBytes(std::wstring(L"td/new.txt"), "new");
  Files()->mMounts[L"td/"] = archive;
  ASSERT_EQ(file::PackAllMounts(), OE_OK);
  EXPECT_EQ(ReadBytes(win32::WideToUtf8(archive)), BuildArchive({{u"new.txt", "new"}}));
}

TEST_F(PackerTest, ArchiveInsideThePackedFolderIsNotPackedIntoItself) {
  WriteBytes(std::wstring(L"x.txt"), "x");
  WriteBytes(std::wstring(L"self.dat"), "previous archive");
  // The output lies among the files being packed and already exists, so the listing has to leave
  // it out. Otherwise the previous archive would become an entry of the new one.
  ASSERT_EQ(file::PackFolder(L"", L"self.dat"), OE_OK);
  EXPECT_EQ(ReadBytes("self.dat"), BuildArchive({{u"x.txt", "x"}}));
}

TEST_F(PackerTest, UnreadableFileFailsAndLaterMountsAreNotPacked) {
  WriteBytes(std::wstring(L"a/ok.txt"), "ok");
  // The link's target does not exist, so the name is in the folder but cannot be opened. One such
  // entry fails the whole pack, although ok.txt beside it is readable.
  fs::create_symlink("nowhere", "a/dangling.txt");
  WriteBytes(std::wstring(L"b/ok.txt"), "ok");
  WriteBytes(std::wstring(L"a.dat"), kOldArchive);
  Files()->mMounts[L"a/"] = L"a.dat";
  Files()->mMounts[L"b/"] = L"b.dat";
  // The failure in "a/" ends the run: a.dat keeps its old bytes, and b.dat is not created even
  // though "b/" could be packed.
  EXPECT_EQ(file::PackAllMounts(), OE_FAIL);
  EXPECT_EQ(ReadBytes("a.dat"), kOldArchive);
  EXPECT_FALSE(fs::exists("b.dat"));
  EXPECT_FALSE(fs::exists("a.dat.tmp"));
}

TEST_F(PackerTest, FileChangingSizeWhilePackedFailsTheWholePack) {
  WriteBytes(std::wstring(L"td/grows.txt"), "1234");
  WriteBytes(std::wstring(L"td/shrinks.txt"), "1234");
  WriteBytes(std::wstring(L"out.dat"), kOldArchive);
  // Measuring and writing are separate steps, so a file can change between them. The header is
  // measured with 4 bytes for each file, then one file becomes 6 or 2 bytes long before
  // WriteArchive copies it.
  for (const char* changed : {"td/grows.txt", "td/shrinks.txt"}) {
    file::ArchiveHeader header;
    ASSERT_EQ(file::MeasureFolder(L"td/", L"out.dat", header), OE_OK);
    WriteBytes(fs::path(changed), std::string(changed).find("grows") != std::string::npos ? "123456" : "12");
    // A size that differs from the measured one would make the header wrong, so the write must
    // fail in both directions and drop its temporary file.
    EXPECT_EQ(file::WriteArchive(L"td/", header, L"out.dat"), OE_FAIL) << changed;
    EXPECT_EQ(ReadBytes("out.dat"), kOldArchive);
    EXPECT_FALSE(fs::exists("out.dat.tmp"));
    // Restores the 4 bytes, so the next round has just one changed file.
    WriteBytes(fs::path(changed), "1234");
  }
}

TEST_F(PackerTest, FailingWritesLeaveTheOldArchive) {
  // Opening this device works but writing to it reports a full disk. Systems without it skip the
  // test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteBytes(std::wstring(L"td/x.txt"), std::string(4096, 'x'));
  WriteBytes(std::wstring(L"out.dat"), kOldArchive);
  // The temporary file lands on a device whose every write fails.
  fs::create_symlink("/dev/full", "out.dat.tmp");
  // The file manager's old archive may only be replaced after a complete write, so the error must
  // surface as OE_FAIL with out.dat untouched.
  EXPECT_EQ(file::PackFolder(L"td/", L"out.dat"), OE_FAIL);
  EXPECT_EQ(ReadBytes("out.dat"), kOldArchive);
}

} // namespace
