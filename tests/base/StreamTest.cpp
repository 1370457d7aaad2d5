/*
 * Checks how memory, file and window streams move, stop and fail, and then how CopyStream and the
 * readers behave on top of them. Known byte patterns go in through a stream or a temporary file,
 * and the returned counts, positions and bytes are compared. Two small fake streams supply
 * failures that the real ones do not produce on demand. The seek origins used throughout are 0 for
 * the start, 1 for the current position and 2 for the end.
 */
#include "Ostrane/Core/Base/FileStream.h"
#include "Ostrane/Core/Base/FrameStream.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Platform/win32/Win32Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using base::FileStream;
using base::FrameStream;
using base::MemoryStream;

std::wstring TempPath(const char* name) { return win32::Utf8ToWide(std::string(testing::TempDir()) + name); }

void WriteBytes(const std::wstring& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(win32::WideToUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Byte i is i * 7 + 1 modulo 256, so byte 100 is 701 - 512 = 189. As 7 is odd, the values repeat
// only after 256 bytes, and a read from a slightly wrong offset shows up.
std::vector<unsigned char> Sequence(size_t n) {
  std::vector<unsigned char> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return bytes;
}

// Takes at most `limit` bytes in total, like a full disk.
class LimitedSink : public base::Stream {
 public:
  explicit LimitedSink(uint32_t limit) : mLimit(limit) {}
  uint32_t Size() const override { return mTaken; }
  uint32_t Read(void*, uint32_t) override { return 0; }
  uint32_t Write(const void*, uint32_t count) override {
    // mTaken never passes mLimit, so the subtraction cannot wrap. With a limit of 40, a write of
    // 100 takes 40 and the next one takes 0.
    const uint32_t n = std::min(count, mLimit - mTaken);
    mTaken += n;
    return n;
  }
  uint32_t Seek(int32_t, int) override { return mTaken; }

 private:
  uint32_t mLimit;
  uint32_t mTaken = 0;
};

// Claims a size it never delivers.
class LyingSource : public base::Stream {
 public:
  uint32_t Size() const override { return 100; }
  // A copy loop that waited for the promised 100 bytes would never end, so a read of 0 has to stop
  // it.
  uint32_t Read(void*, uint32_t) override { return 0; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  uint32_t Seek(int32_t, int) override { return 0; }
};

TEST(MemoryStream, GrowsExactlyOnWrite) {
  MemoryStream s;
  const auto bytes = Sequence(10);
  EXPECT_EQ(s.Write(bytes.data(), 10), 10u);
  EXPECT_EQ(s.Size(), 10u);
  EXPECT_EQ(s.Seek(8, 0), 8u);
  // Three bytes written at 8 overwrite bytes 8 and 9 and add one, so the size becomes 11 and not
  // 13.
  EXPECT_EQ(s.Write(bytes.data(), 3), 3u);
  EXPECT_EQ(s.Size(), 11u);
  EXPECT_TRUE(s.IsEnd());
  EXPECT_EQ(s.Data()[7], bytes[7]);
  EXPECT_EQ(s.Data()[8], bytes[0]);
  EXPECT_EQ(s.Data()[10], bytes[2]);
}

TEST(MemoryStream, SeekClampsAndReadStopsAtEnd) {
  const auto bytes = Sequence(20);
  MemoryStream s(bytes.data(), 20);
  EXPECT_EQ(s.Position(), 0u);
  EXPECT_EQ(s.Seek(-5, 0), 0u);
  EXPECT_EQ(s.Seek(30, 0), 20u);
  EXPECT_EQ(s.Seek(-4, 1), 16u);
  // An unknown origin leaves the position where it was, at 16.
  EXPECT_EQ(s.Seek(3, 7), 16u);
  EXPECT_EQ(s.Seek(-2, 2), 18u);
  unsigned char out[8] = {};
  EXPECT_EQ(s.Read(out, 8), 2u);
  EXPECT_EQ(out[0], bytes[18]);
  EXPECT_EQ(s.Read(out, 8), 0u);
}

TEST(MemoryStream, ResizeKeepsLeadingBytesAndPullsPositionBack) {
  const auto bytes = Sequence(10);
  MemoryStream s(bytes.data(), 10);
  s.Seek(9, 0);
  // The position 9 would lie outside the four bytes that remain, so it is pulled back to the new
  // end.
  s.Resize(4, true);
  EXPECT_EQ(s.Size(), 4u);
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(std::vector<unsigned char>(s.Data(), s.Data() + 4), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4));
  s.Resize(0, true);
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_TRUE(s.IsEnd());
}

TEST(MemoryStream, WritePastFourGigabytesTakesNothing) {
  MemoryStream s;
  unsigned char byte = 1;
  EXPECT_EQ(s.Write(&byte, 1), 1u);
  // 1 + 0xFFFFFFFF is 2^32, which wraps to 0 in 32 bits. The write must be refused before any
  // copying, since only one byte stands behind the pointer.
  EXPECT_EQ(s.Write(&byte, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(s.Size(), 1u);
}

TEST(FrameStream, WindowOverFileReadsOnlyItsBytes) {
  const std::wstring path = TempPath("frame.bin");
  const auto bytes = Sequence(300);
  WriteBytes(path, bytes);
  auto* file = new FileStream;
  ASSERT_EQ(file->File().Open(path, 0, 2), OE_OK);
  // The window covers bytes 100 to 149 of the file. The file is not deleted in this test: passing
  // true leaves that to the window, while the windows over a stack parent below pass false.
  FrameStream window(file, true, 100, 50);
  std::vector<unsigned char> out(80);
  EXPECT_EQ(window.Read(out.data(), 1), 1u);
  EXPECT_EQ(out[0], bytes[100]);
  EXPECT_FALSE(window.IsEnd());
  EXPECT_EQ(window.Read(out.data(), 48), 48u);
  EXPECT_FALSE(window.IsEnd());
  // 1 + 48 bytes are gone, so only byte 149 is left of the 50, although the file itself goes on to
  // 300.
  EXPECT_EQ(window.Read(out.data(), 80), 1u);
  EXPECT_EQ(out[0], bytes[149]);
  EXPECT_TRUE(window.IsEnd());
  EXPECT_EQ(window.Read(out.data(), 80), 0u);
  EXPECT_EQ(window.Write(out.data(), 5), 0u);
  EXPECT_EQ(window.Seek(-5, 0), 0u);
  EXPECT_EQ(window.Seek(60, 0), 50u);
}

TEST(FrameStream, WindowsShareOneParentAndPassShortReads) {
  const auto bytes = Sequence(64);
  MemoryStream parent(bytes.data(), 64);
  FrameStream a(&parent, false, 0, 8);
  FrameStream b(&parent, false, 60, 10);  // runs 6 bytes past the parent
  unsigned char x = 0, y = 0;
  EXPECT_EQ(a.Read(&x, 1), 1u);
  EXPECT_EQ(b.Read(&y, 1), 1u);
  EXPECT_EQ(x, bytes[0]);
  EXPECT_EQ(y, bytes[60]);
  // The read through b left the parent at 61. The window has to put the parent back at its own
  // position before reading, or this would return byte 61 instead of byte 1.
  EXPECT_EQ(a.Read(&x, 1), 1u);
  EXPECT_EQ(x, bytes[1]);
  unsigned char rest[16];
  // By its own length b has 9 bytes left, but the parent ends at 64, so only bytes 61 to 63
  // arrive.
  EXPECT_EQ(b.Read(rest, 16), 3u);
  EXPECT_EQ(b.Read(rest, 16), 0u);  // the parent has no more
  FrameStream beyond(&parent, false, 100, 10);
  EXPECT_EQ(beyond.Read(rest, 4), 0u);
}

TEST(FileStream, OpenModesAndNoEnd) {
  const std::wstring path = TempPath("modes.bin");
  // A file left by an earlier run would make the creating open below fail.
  std::remove(win32::WideToUtf8(path).c_str());
  FileStream missing;
  EXPECT_EQ(missing.File().Open(path, 0, 2), OE_FAIL);
  EXPECT_EQ(missing.Size(), 0u);
  EXPECT_EQ(missing.Read(nullptr, 0), 0u);
  {
    // The inner scope ends the writer's life before the file is opened again.
    FileStream out;
    ASSERT_EQ(out.File().Open(path, 1, 1), OE_OK);
    const auto bytes = Sequence(12);
    EXPECT_EQ(out.Write(bytes.data(), 12), 12u);
    EXPECT_EQ(out.Size(), 12u);
  }
  FileStream again;
  // Mode 1 only creates, so it refuses the file that now exists; mode 0 needs an existing file,
  // and mode 2 further down empties it.
  EXPECT_EQ(again.File().Open(path, 1, 1), OE_FAIL);
  EXPECT_EQ(again.File().Open(path, 0, 3), OE_FAIL);
  FileStream in;
  ASSERT_EQ(in.File().Open(path, 0, 2), OE_OK);
  EXPECT_EQ(in.File().Path(), path);
  unsigned char buffer[32];
  EXPECT_EQ(in.Read(buffer, 32), 12u);
  // All 12 bytes have been read, yet no end is reported: with a file stream the short count is the
  // only sign of it.
  EXPECT_FALSE(in.IsEnd());
  EXPECT_EQ(in.Write(buffer, 4), 0u);  // opened for reading only
  EXPECT_EQ(in.Seek(-3, 2), 9u);
  EXPECT_EQ(in.Seek(-100, 1), 9u);  // a failed move keeps the position
  // Unlike the memory stream, which clamps, a file accepts a position past its 12 bytes.
  EXPECT_EQ(in.Seek(20, 0), 20u);
  EXPECT_EQ(in.File().Close(), OE_OK);
  EXPECT_TRUE(in.File().Path().empty());
  EXPECT_EQ(in.File().Close(), OE_FAIL);
  FileStream truncating;
  ASSERT_EQ(truncating.File().Open(path, 2, 0), OE_OK);
  EXPECT_EQ(truncating.Size(), 0u);
}

TEST(CopyStream, CountsAndWholeSource) {
  const auto bytes = Sequence(3000);
  MemoryStream source(bytes.data(), 3000);
  MemoryStream none;
  EXPECT_EQ(base::CopyStream(none, source, 0), OE_OK);
  EXPECT_EQ(none.Size(), 0u);

  // The whole-stream copy must start at byte 0 wherever the source stands, so 3000 bytes are
  // expected and not 2000.
  source.Seek(1000, 0);
  MemoryStream whole;
  EXPECT_EQ(base::CopyStream(whole, source, base::kCopyWholeStream), OE_OK);
  ASSERT_EQ(whole.Size(), 3000u);
  EXPECT_EQ(std::vector<unsigned char>(whole.Data(), whole.Data() + 3000), bytes);

  source.Seek(2990, 0);
  MemoryStream tail;
  // Asking for more than is left is no failure: the 10 bytes from 2990 on are copied and the
  // result is still OE_OK.
  EXPECT_EQ(base::CopyStream(tail, source, 500), OE_OK);
  ASSERT_EQ(tail.Size(), 10u);
  EXPECT_EQ(tail.Data()[0], bytes[2990]);
}

TEST(CopyStream, LargerThanOneChunk) {
  // 2500000 is not a multiple of any power of two above 32, so a chunk of such a size leaves a
  // partial last round.
  const auto bytes = Sequence(2500000);
  MemoryStream source(bytes.data(), static_cast<uint32_t>(bytes.size()));
  MemoryStream copy;
  EXPECT_EQ(base::CopyStream(copy, source, base::kCopyWholeStream), OE_OK);
  ASSERT_EQ(copy.Size(), bytes.size());
  EXPECT_EQ(std::vector<unsigned char>(copy.Data(), copy.Data() + copy.Size()), bytes);
}

TEST(CopyStream, ReportsShortWriteAndStalledSource) {
  const auto bytes = Sequence(100);
  MemoryStream source(bytes.data(), 100);
  LimitedSink full(40);
  EXPECT_EQ(base::CopyStream(full, source, base::kCopyWholeStream), OE_FAIL);
  LyingSource lying;
  MemoryStream sink;
  // 50 bytes lie within the size the source claims, so getting none of them is an error and not an
  // early end.
  EXPECT_EQ(base::CopyStream(sink, lying, 50), OE_FAIL);
}

TEST(StreamReaders, UInt32AndString) {
  // Holds the number 0x12345678 with its lowest byte first, then three strings, each a four-byte
  // count and its characters: "abc", an empty one, and one that claims 2 characters but has 1.
  const unsigned char data[] = {0x78, 0x56, 0x34, 0x12, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0,
                                2,    0,    0,    0,    'x'};
  MemoryStream s(data, sizeof(data));
  uint32_t value = 0;
  ASSERT_EQ(base::ReadUInt32(s, value), OE_OK);
  EXPECT_EQ(value, 0x12345678u);
  std::string text;
  ASSERT_EQ(base::ReadString(s, text), OE_OK);
  EXPECT_EQ(text, "abc");
  ASSERT_EQ(base::ReadString(s, text), OE_OK);
  EXPECT_EQ(text, "");
  EXPECT_EQ(base::ReadString(s, text), OE_FAIL);  // count 2, one byte left
  EXPECT_EQ(base::ReadUInt32(s, value), OE_FAIL);
}

TEST(StreamReaders, HugeCountIsRefusedWithoutAllocating) {
  const unsigned char data[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  MemoryStream s(data, sizeof(data));
  std::string text = "old";
  // The count of 4294967295 has to be checked against the one byte left before the string is
  // sized. The old text must be gone even though the read fails.
  EXPECT_EQ(base::ReadString(s, text), OE_FAIL);
  EXPECT_TRUE(text.empty());
  const unsigned char shortCount[] = {1, 0};
  MemoryStream t(shortCount, sizeof(shortCount));
  EXPECT_EQ(base::ReadString(t, text), OE_FAIL);
}

} // namespace
