/*
 * Checks the bit mask that records which pixels of a picture count as hit. The tests cover how
 * bits pack into bytes, what happens at and past the bit count, what resizing keeps, and whether a
 * run written at once equals the same bits written singly. Many checks compare raw bytes, so a
 * stray bit past the count shows too.
 */
#include "Ostrane/Core/Render/HitMask.h"

#include <gtest/gtest.h>

namespace {

TEST(HitMask, BitsLieLeastSignificantFirst) {
  render::HitMask mask(20);
  // 20 bits round up to 3 bytes. Bit 19 is bit 3 of byte 2, hence 0x08 below.
  ASSERT_EQ(mask.Bytes().size(), 3u);
  mask.Set(true, 0);
  mask.Set(true, 9);
  mask.Set(true, 19);
  EXPECT_EQ(mask.Bytes()[0], 0x01);
  EXPECT_EQ(mask.Bytes()[1], 0x02);
  EXPECT_EQ(mask.Bytes()[2], 0x08);
  EXPECT_TRUE(mask.Test(9));
  EXPECT_FALSE(mask.Test(8));
  mask.Set(false, 9);
  EXPECT_FALSE(mask.Test(9));
  EXPECT_EQ(mask.Bytes()[1], 0x00);
}

TEST(HitMask, BitsBeyondTheCountAreNeitherReadNorWritten) {
  render::HitMask mask(10);
  mask.Set(true, 10);
  mask.Set(true, 15);
  mask.Set(true, 0xFFFFFFFFu);
  EXPECT_EQ(mask.Bytes()[1], 0x00);
  EXPECT_FALSE(mask.Test(10));
  EXPECT_FALSE(mask.Test(0xFFFFFFFFu));
}

TEST(HitMask, ResizeKeepsOrDropsTheLeadingBits) {
  render::HitMask mask(16);
  mask.Set(true, 3);
  mask.Set(true, 12);
  mask.Resize(32, true);
  EXPECT_TRUE(mask.Test(3));
  EXPECT_TRUE(mask.Test(12));
  EXPECT_FALSE(mask.Test(20));

  // Shrinking inside a byte, then growing, does not bring the cut bit back.
  mask.Resize(12, true);
  EXPECT_FALSE(mask.Test(12));
  mask.Resize(16, true);
  EXPECT_TRUE(mask.Test(3));
  EXPECT_FALSE(mask.Test(12));

  mask.Resize(16, false);
  EXPECT_FALSE(mask.Test(3));

  mask.Resize(0, true);
  EXPECT_TRUE(mask.IsEmpty());
  EXPECT_EQ(mask.Bytes().size(), 0u);
  EXPECT_FALSE(mask.Test(0));
}

} // namespace

namespace {

// Runs start and end inside bytes, as picture rows of odd widths do; they
// must match bit-by-bit setting and leave neighbours alone.
TEST(HitMask, RunsMatchSingleBits) {
  for (uint32_t first : {0u, 3u, 8u, 13u}) {
    for (uint32_t count : {0u, 1u, 5u, 8u, 11u, 30u}) {
      render::HitMask byRun(40);
      render::HitMask byBit(40);
      // The bit just behind the run is set in both masks, so a run that clears it shows. With 13 +
      // 30 it lies past the 40 bits and must be ignored.
      byRun.Set(first + count);
      byBit.Set(first + count);
      if (first > 0) {
        byRun.Set(first - 1);
        byBit.Set(first - 1);
      }
      // The callback gets the index within the run, not within the mask.
      auto hit = [](uint32_t i) { return (i * 7) % 3 != 0; };
      byRun.SetRun(first, count, hit);
      for (uint32_t i = 0; i < count; ++i) {
        if (hit(i)) byBit.Set(first + i);
      }
      EXPECT_EQ(byRun.Bytes(), byBit.Bytes()) << first << " + " << count;
    }
  }
  render::HitMask mask(10);
  // Of these 100 bits only 6 to 9 exist; 8 and 9 make 0x03 in byte 1.
  mask.SetRun(6, 100, [](uint32_t) { return true; });
  EXPECT_EQ(mask.Bytes()[1], 0x03);
  mask.SetRun(10, 5, [](uint32_t) { return true; });
  EXPECT_EQ(mask.Bytes()[1], 0x03);
}

} // namespace
