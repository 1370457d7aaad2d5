// Damaged input: sizes, counts and offsets from the file are checked before
// use, decoders stay inside their buffers, short data fails.
#include "psd/PsdTestUtil.h"

#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace psdtest;

namespace {

// A one-layer RGB document whose red channel carries the given stored bytes.
Bytes WithRedChannel(int32_t w, int32_t h, int compression, const Bytes& stored) {
  // Builds a full document around one hand-written channel. SolidLayer puts the transparency
  // channel, id -1, at index 0, so red with id 0 sits at index 1. Green stays 2 and blue stays 3,
  // which lets a test tell damage in red from damage elsewhere.
  WriterDocument doc = RgbDocument(w, h);
  WriterLayer layer = SolidLayer("a", 0, 0, h, w, 1, 2, 3, 0);
  layer.channels[1] = {0, stored, compression, true};
  doc.layers = {layer};
  return WritePsd(doc);
}

uint8_t Red(uint32_t argb) { return static_cast<uint8_t>(argb >> 16); }

TEST(PsdFaults, RleRunsAreClippedToTheirRow) {
  // Two rows of 4: the first row's runs announce 128 + 3 bytes.
  Bytes stored = {0, 6, 0, 2, 129, 9, 2, 1, 2, 3, 0xFD, 7};
  // Row lengths are 6 and 2. Header 129 repeats 9 for 257 - 129 = 128 bytes and header 2 adds
  // three literals, all for a row of 4. The second row must start at its own stored offset: 0xFD
  // gives 257 - 253 = 4 sevens, so leftovers of the first row would show up here.
  Loaded l = LoadBytes(WithRedChannel(4, 2, 1, stored));
  ASSERT_EQ(l.status, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Red(l.doc->layers[0].pixels[x]), 9);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Red(l.doc->layers[0].pixels[4 + x]), 7);
}

TEST(PsdFaults, RleHeader128IsSkipped) {
  // In PackBits 128 is a no-op. Taken as a run it would repeat the next byte 129 times; skipped,
  // header 3 copies the four literals 10 to 40.
  Bytes stored = {0, 6, 0, 2, 128, 3, 10, 20, 30, 40, 0xFD, 5};
  Loaded l = LoadBytes(WithRedChannel(4, 2, 1, stored));
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(Red(l.doc->layers[0].pixels[0]), 10);
  EXPECT_EQ(Red(l.doc->layers[0].pixels[3]), 40);
  EXPECT_EQ(Red(l.doc->layers[0].pixels[7]), 5);
}

TEST(PsdFaults, RleRowCountsBeyondTheStoredBytesFail) {
  // The first case claims 200 bytes for row one while 2 follow the table. The second holds half of
  // the table, since two rows need two 16-bit counts.
  EXPECT_EQ(LoadBytes(WithRedChannel(4, 2, 1, {0, 200, 0, 2, 0xFD, 1})).status, PSD_ERR_SHORT);
  EXPECT_EQ(LoadBytes(WithRedChannel(4, 2, 1, {0, 2})).status, PSD_ERR_SHORT);
}

TEST(PsdFaults, ShortRowsAndShortRawChannelsAreZeroNotStale) {
  // Each row decodes to 257 - 255 = 2 bytes out of 4, so the row is 9, 9, 0, 0. The missing tail
  // has to be zero and is not an error, unlike a row count that passes the end of the data.
  Loaded rle = LoadBytes(WithRedChannel(4, 2, 1, {0, 2, 0, 2, 0xFF, 9, 0xFF, 8}));
  ASSERT_EQ(rle.status, 0);
  EXPECT_EQ(Red(rle.doc->layers[0].pixels[1]), 9);
  EXPECT_EQ(Red(rle.doc->layers[0].pixels[2]), 0);
  // Three raw bytes for eight pixels: 5, 6, 7 are used and the other five pixels read as zero.
  Loaded raw = LoadBytes(WithRedChannel(4, 2, 0, {5, 6, 7}));
  ASSERT_EQ(raw.status, 0);
  EXPECT_EQ(Red(raw.doc->layers[0].pixels[2]), 7);
  EXPECT_EQ(Red(raw.doc->layers[0].pixels[3]), 0);
  EXPECT_EQ(Red(raw.doc->layers[0].pixels[7]), 0);
}

TEST(PsdFaults, ZipOutputStopsAtTheChannel) {
  // The stream inflates to 4096 bytes while the channel holds 4 x 2 = 8. Inflating has to stop at
  // 8 and count as success, although the stream has not reached its end.
  Bytes big(4096, 0x33);
  uLongf size = compressBound(4096);
  Bytes z(size);
  ASSERT_EQ(compress2(z.data(), &size, big.data(), 4096, 9), Z_OK);
  z.resize(size);
  Loaded l = LoadBytes(WithRedChannel(4, 2, 2, z));
  ASSERT_EQ(l.status, 0);
  for (uint32_t p : l.doc->layers[0].pixels) EXPECT_EQ(p, 0xFF330203u);
  // Prediction adds up the bytes along a row, so 0x33 repeated no longer gives equal pixels; the
  // status alone is checked.
  Loaded predicted = LoadBytes(WithRedChannel(4, 2, 3, z));
  ASSERT_EQ(predicted.status, 0);

  Bytes broken = z;
  broken.resize(broken.size() / 2);
  // Byte 2 comes right after the two-byte zlib header, so the flip damages the start of the first
  // deflate block and no usable output precedes the error.
  broken[2] ^= 0xFF;
  EXPECT_EQ(LoadBytes(WithRedChannel(4, 2, 2, broken)).status, PSD_ERR_ZLIB);
  // 0x77 0x77 is not a valid zlib header, so this fails before any block is read.
  EXPECT_EQ(LoadBytes(WithRedChannel(4, 2, 2, Bytes(10, 0x77))).status, PSD_ERR_ZLIB);
}

TEST(PsdFaults, UnknownCompressionFails) {
  EXPECT_EQ(LoadBytes(WithRedChannel(4, 2, 9, Bytes(8, 1))).status, PSD_ERR_COMPRESSION);
}

TEST(PsdFaults, ChannelWithoutDataDoesNotShowThePreviousLayer) {
  WriterDocument doc = RgbDocument(4, 4);
  WriterLayer first = SolidLayer("first", 0, 0, 4, 4, 200, 100, 50, 0);
  WriterLayer second = SolidLayer("second", 0, 0, 4, 4, 1, 2, 3, 0);
  // A length of 2 leaves room for the compression code and nothing more. Red must then be 0; a
  // scratch buffer reused from the first layer would show 200 (0xC8) instead.
  second.channels[1].samples.clear();  // red: data length 2
  doc.layers = {first, second};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->layers[0].pixels[0], 0xFFC86432u);
  for (uint32_t p : l.doc->layers[1].pixels) ASSERT_EQ(p, 0xFF000203u);
}

TEST(PsdFaults, HugeSizesFailFastWithoutAllocating) {
  // A layer of 2^24 x 2^24 pixels whose channels hold nothing, and one
  // within the per-side limit whose pixels the stored data cannot account for.
  for (int32_t side : {1 << 24, 20000}) {
    WriterDocument doc = RgbDocument(4, 4);
    WriterLayer layer = SolidLayer("huge", 0, 0, 1, 1, 1, 2, 3, 0);
    // The layer is built as 1 x 1 and stretched afterwards, so the record claims a size that no
    // sample data backs up. At 20000 per side that is 400 million pixels, or 1.6 GB at four bytes
    // each.
    layer.bottom = layer.right = side;
    for (WriterChannel& c : layer.channels) c.samples.clear();
    doc.layers = {layer};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_ALLOC) << side;
    // The time limit catches a reader that returns the right error after first filling or walking
    // the claimed area.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // Mask rectangles wider than any buffer.
  WriterDocument doc = RgbDocument(4, 4);
  WriterLayer layer = SolidLayer("mask", 0, 0, 2, 2, 1, 2, 3, 0);
  layer.maskLength = 20;
  layer.maskRight = 1;
  // The mask is 1 wide and 2^30 high with 4 stored samples. Loading it or refusing it are both
  // accepted; the test is about getting through without leaving a buffer.
  layer.maskBottom = 1 << 30;
  layer.channels.push_back({-2, Bytes(4, 1)});
  doc.layers = {layer};
  const int status = LoadBytes(WritePsd(doc)).status;
  EXPECT_TRUE(status == 0 || status == PSD_ERR_ALLOC) << status;
}

TEST(PsdFaults, LengthsBeyondTheFileFail) {
  WriterDocument doc = RgbDocument(4, 4);
  doc.layers = {SolidLayer("a", 0, 0, 4, 4, 1, 2, 3, 0)};
  Bytes bytes = WritePsd(doc);
  // Data length of the first channel.
  const size_t first = 26 + 4 + 4 + 4 + 4 + 2 + 16 + 2 + 2;
  // The offset adds up the 26-byte header, four 4-byte lengths (colour mode data, resources, layer
  // section, layer info), the layer count, the rectangle, the channel count and the channel id:
  // 64. It holds while the colour mode data and resources are empty.
  Bytes b = bytes;
  b[first] = 0x7F;
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_SHORT);

  // Channel count far above what any layer carries.
  b = bytes;
  // The high byte of the 16-bit channel count: 4 channels become 0x1004 = 4100.
  b[first - 4] = 0x10;
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_ALLOC);

  // Colour mode data and resource block sizes past the end.
  b = bytes;
  b[26] = 0x40;
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_SHORT);
  WriterDocument res = doc;
  res.resources = Resource(1037, {0, 0, 0, 1});
  b = WritePsd(res);
  // The resource block starts at 34, after the header and two lengths. Signature 4, id 2 and an
  // empty padded name 2 put its size at 42.
  b[42] = 0x7F;
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_SHORT);

  // A raw merged image cut short.
  b = bytes;
  b.resize(b.size() - 1);
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_SHORT);
}

TEST(PsdFaults, BlendingRangeCountBeyondTheFileFails) {
  WriterDocument doc = RgbDocument(2, 2);
  doc.layers = {SolidLayer("a", 0, 0, 2, 2, 1, 2, 3, 0)};
  Bytes b = WritePsd(doc);
  // Finds the ranges by content, since their offset depends on what precedes them: a length of 40,
  // five pairs of 8 bytes, then the start of the first range.
  const uint8_t ranges[] = {0, 0, 0, 40, 0, 0, 0xFF, 0xFF};
  auto at = std::search(b.begin(), b.end(), ranges, ranges + 8);
  ASSERT_NE(at, b.end());
  at[0] = 0x7F;
  EXPECT_EQ(LoadBytes(b).status, PSD_ERR_SHORT);
}

TEST(PsdFaults, PatternChannelsBeyondTheModesSlotsAreDropped) {
  WriterDocument doc = RgbDocument(2, 2);
  doc.layers = {SolidLayer("a", 0, 0, 2, 2, 1, 2, 3)};
  const std::vector<Bytes> many(7, Bytes(9, 0x44));
  doc.globalBlocks = PatternBlock(1, 3, 3, many, 8, 1);  // greyscale: two slots
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->patterns.size(), 1u);
  EXPECT_EQ(l.doc->patterns[0].channelCount, 2);
  // Pixel 8 is the last of the 3 x 3 pattern. Grey 0x44 fills all three colours and the second
  // channel supplies the alpha byte.
  EXPECT_EQ(l.doc->patterns[0].pixels[8], 0x44444444u);  // second channel as transparency
}

TEST(PsdConversions, AnchorValues) {
  struct Case { int mode; std::vector<uint8_t> samples; uint32_t pixel; };
  // CMYK samples are stored inverted, so 255 means no ink. In Lab, 128 is the neutral a and b;
  // full lightness comes out as 0xFD rather than 0xFF, and these exact values pin the integer
  // rounding. No case has a transparency channel, hence alpha 0xFF.
  const Case cases[] = {
      {4, {255, 255, 255, 255}, 0xFFFFFFFFu},
      {4, {255, 255, 255, 0}, 0xFF000000u},
      {4, {0, 255, 255, 255}, 0xFF01FFFFu},  // full cyan leaves red at 510 >> 8
      {9, {255, 128, 128}, 0xFFFDFDFDu},
      {9, {0, 128, 128}, 0xFF000000u},
  };
  for (const Case& c : cases) {
    WriterDocument doc;
    doc.mode = static_cast<uint16_t>(c.mode);
    doc.channels = static_cast<uint16_t>(c.samples.size());
    doc.width = doc.height = 1;
    WriterLayer layer;
    layer.bottom = layer.right = 1;
    for (size_t i = 0; i < c.samples.size(); ++i)
      layer.channels.push_back({static_cast<int16_t>(i), Bytes{c.samples[i]}});
    doc.layers = {layer};
    Loaded l = LoadBytes(WritePsd(doc));
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.doc->layers[0].pixels[0], c.pixel) << c.mode;
  }
  // Colour records.
  const int16_t hsb[4] = {30, 100, 50, 0};
  const uint32_t c = PsdColorToArgb(1, hsb);
  EXPECT_EQ(c & 0xFF, 0u);  // blue from H(270) = m1 = 0
  // The third value acts as lightness: at 50 with full saturation the highest component is 1. Read
  // as brightness it would leave red near 128.
  EXPECT_EQ(c >> 16 & 0xFF, 255u);
  const int16_t unknown[4] = {1, 2, 3, 4};
  // An unknown colour space yields transparent white, not an error.
  EXPECT_EQ(PsdColorToArgb(5, unknown), 0x00FFFFFFu);
}

TEST(PsdConversions, IndexedWithoutColourCountIsTransparent) {
  WriterDocument doc;
  doc.mode = 2;
  doc.channels = 1;
  doc.width = doc.height = 2;
  // The palette is filled with grey 0x80, yet no resource gives a colour count, so indices 0 to 3
  // all count as outside it and become transparent white.
  doc.colorModeData = Bytes(768, 0x80);
  WriterLayer layer;
  layer.bottom = layer.right = 2;
  layer.channels = {{0, Bytes{0, 1, 2, 3}}};
  doc.layers = {layer};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  for (uint32_t p : l.doc->layers[0].pixels) EXPECT_EQ(p, 0x00FFFFFFu);
}

}  // namespace
