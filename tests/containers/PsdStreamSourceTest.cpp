// The decoder's source over container streams must deliver exactly what the
// plain memory source delivers, for any mix of reads and seeks.
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/File/Psd/PsdSource.h"
#include "Ostrane/Core/File/PsdStreamSource.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(PsdStreamSource, MatchesAMemorySourceOverReadsAndSeeks) {
  const size_t size = file::PsdStreamSource::kBufferSize * 3 + 1234;
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(7);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(size));
  file::PsdStreamSource source(stream);
  PsdMemorySource reference(bytes.data(), size);
  EXPECT_EQ(source.Size(), static_cast<int64_t>(size));

  // Small reads, reads across a buffer's end, reads larger than a buffer,
  // seeks back inside the buffer and far away, and reads past the end.
  const size_t kBuffer = file::PsdStreamSource::kBufferSize;
  struct Step {
    int64_t seek;  // -1: no seek
    size_t read;
  };
  const std::vector<Step> steps = {{-1, 4},          {-1, 4096},     {2, 10},           {-1, kBuffer},
                                   {-1, 3 * kBuffer}, {0, 1},        {kBuffer - 3, 8},  {100, 2 * kBuffer + 5},
                                   {static_cast<int64_t>(size) - 5, 64}, {-1, 16}, {50, 0}, {7, 3}};
  std::vector<uint8_t> got, expected;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    if (steps[i].seek >= 0) {
      ASSERT_TRUE(source.Seek(steps[i].seek));
      ASSERT_TRUE(reference.Seek(steps[i].seek));
    }
    got.assign(steps[i].read, 0);
    expected.assign(steps[i].read, 0);
    ASSERT_EQ(source.Read(got.data(), got.size()), reference.Read(expected.data(), expected.size()));
    ASSERT_EQ(got, expected);
  }
  // Random walks.
  for (int i = 0; i < 200; ++i) {
    const int64_t at = static_cast<int64_t>(rng() % size);
    const size_t count = rng() % (kBuffer / 2);
    ASSERT_TRUE(source.Seek(at));
    reference.Seek(at);
    got.assign(count, 0);
    expected.assign(count, 0);
    ASSERT_EQ(source.Read(got.data(), count), reference.Read(expected.data(), count));
    ASSERT_EQ(got, expected);
  }
  EXPECT_FALSE(source.Seek(-1));
  EXPECT_FALSE(source.Seek(static_cast<int64_t>(size) + 1));
  EXPECT_TRUE(source.Seek(static_cast<int64_t>(size)));
  uint8_t byte = 0;
  EXPECT_EQ(source.Read(&byte, 1), 0u);
}

} // namespace
