// Header checks, colour mode data, image resources and the JPEG thumbnail.
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// Not in the compiler's installed headers; the runtime has it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                        void (*)(const volatile void*));
#endif

using namespace psdtest;

namespace {

// Baseline for the tests that follow: a 2 x 2 document with one opaque layer of colour 1, 2, 3, so
// a good load yields 0xFF010203. Tests then change one part, and a failure points at that part.
WriterDocument Plain() {
  WriterDocument doc = RgbDocument(2, 2);
  doc.layers = {SolidLayer("a", 0, 0, 2, 2, 1, 2, 3)};
  return doc;
}

TEST(PsdHeader, BrokenHeadersFailWithTheirCodes) {
  const Bytes good = WritePsd(Plain());
  EXPECT_EQ(LoadBytes({}).status, PSD_ERR_SHORT);
  // The header takes 26 bytes (4 + 2 + 6 + 2 + 4 + 4 + 2 + 2), so 25 is the longest input that is
  // still too short.
  EXPECT_EQ(LoadBytes(Bytes(good.begin(), good.begin() + 25)).status, PSD_ERR_SHORT);
  struct Patch { size_t at; uint8_t value; int status; };
  // Fields are big-endian, so offsets 5, 13, 23 and 25 are the low bytes of version, channel
  // count, depth and mode. Offset 16 is the third byte of the height: 0x80 there turns 2 into
  // 0x8002, which is 32770 rows.
  const Patch patches[] = {
      {0, 'X', PSD_ERR_SIGNATURE},   {5, 2, PSD_ERR_VERSION},      {23, 4, PSD_ERR_DEPTH},
      {25, 5, PSD_ERR_COLOR_MODE},   {25, 10, PSD_ERR_COLOR_MODE}, {13, 0, PSD_ERR_ALLOC},
      {16, 0x80, PSD_ERR_ALLOC},  // 30000 + pixels a side
  };
  for (const Patch& p : patches) {
    Bytes b = good;
    b[p.at] = p.value;
    EXPECT_EQ(LoadBytes(b).status, p.status) << "byte " << p.at;
  }
  // A non-null start value makes the later null check mean something: it passes only if the failed
  // load cleared the pointer itself.
  PsdDocument* doc = reinterpret_cast<PsdDocument*>(1);
  EXPECT_EQ(PsdLoad(nullptr, "x"), PSD_ERR_ARGUMENT);
  EXPECT_EQ(PsdLoad(&doc, nullptr), PSD_ERR_OPEN);
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(PsdLoad(&doc, "/nonexistent/file.psd"), PSD_ERR_OPEN);
  EXPECT_EQ(PsdFree(nullptr), PSD_ERR_ARGUMENT);
}

TEST(PsdHeader, LoadsFromAFileByPath) {
  const Bytes bytes = WritePsd(Plain());
  const std::string path = testing::TempDir() + "psd_by_path.psd";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  PsdDocument* doc = nullptr;
  ASSERT_EQ(PsdLoad(&doc, path.c_str()), 0);
  // The last of the four pixels, with alpha in the top byte, then red, green and blue.
  EXPECT_EQ(doc->layers[0].pixels[3], 0xFF010203u);
  EXPECT_EQ(PsdFree(doc), 0);
  std::remove(path.c_str());
}

TEST(PsdResources, ColourTableOf770BytesAndTheResourcesAfterIt) {
  WriterDocument doc = Plain();
  // 768 bytes of palette plus two more that stay zero. The angle resource behind them is found
  // only if the reader moves on by the declared length and not by 768.
  doc.colorModeData.resize(770);
  // The palette is stored as 256 reds, then 256 greens, then 256 blues. Entry 3 becomes red 3,
  // green 1 and blue 255 - 3 = 252, hence 0xFF0301FC below.
  for (int i = 0; i < 256; ++i) {
    doc.colorModeData[i] = static_cast<uint8_t>(i);
    doc.colorModeData[256 + i] = 1;
    doc.colorModeData[512 + i] = static_cast<uint8_t>(255 - i);
  }
  ByteWriter angle;
  angle.U32(77);
  doc.resources = Resource(1037, angle.b);
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->colorTable.size(), 256u);
  EXPECT_EQ(l.doc->colorTable[3], 0xFF0301FCu);
  EXPECT_EQ(l.doc->globalAngle, 77);
  // No altitude resource is written, so 30 is the value a document has without one.
  EXPECT_EQ(l.doc->globalAltitude, 30);
}

// Resource 1045 comes first and names two channels, while 1006 and 1053 carry three entries each.
// The third name and the third identifier must be dropped, not grow the list.
TEST(PsdResources, FirstAlphaResourceFixesTheCount) {
  WriterDocument doc = Plain();
  doc.channels = 5;
  ByteWriter uni;
  uni.Unicode(u"Alpha 1").Unicode(u"Alpha 2");
  ByteWriter names;
  for (const char* n : {"one", "two", "three"}) {
    names.U8(static_cast<uint32_t>(std::strlen(n)));
    for (const char* c = n; *c; ++c) names.U8(static_cast<uint8_t>(*c));
  }
  ByteWriter ids;
  ids.U32(11).U32(12).U32(13);
  doc.resources = Resource(1045, uni.b);
  for (const Bytes& r : {Resource(1006, names.b), Resource(1053, ids.b)})
    doc.resources.insert(doc.resources.end(), r.begin(), r.end());
  // Five planes of four samples: three colour planes, then the two alpha planes, which must come
  // back in that order as the samples of the two records.
  doc.merged = {Bytes(4, 1), Bytes(4, 2), Bytes(4, 3), Bytes(4, 40), Bytes(4, 50)};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->alphaChannelCount, 2);
  EXPECT_EQ(l.doc->colorChannelCount, 3);
  ASSERT_EQ(l.doc->alphaChannels.size(), 2u);
  EXPECT_STREQ(l.doc->alphaChannels[0].name, "one");
  EXPECT_STREQ(l.doc->alphaChannels[1].name, "two");
  EXPECT_EQ(l.doc->alphaChannels[1].unicodeNameLength, 7);
  EXPECT_EQ(l.doc->alphaChannels[1].identifier, 12);
  EXPECT_EQ(l.doc->alphaChannels[0].samples, Bytes(4, 40));
  EXPECT_EQ(l.doc->alphaChannels[1].samples, Bytes(4, 50));
  // Opaque although the fourth plane holds 40: with named alpha channels that plane goes to its
  // record and not into the pixel's alpha.
  EXPECT_EQ(l.doc->mergedPixels[0], 0xFF010203u);
}

TEST(PsdResources, MoreAlphaNamesThanChannelsStayInsideTheRecords) {
  WriterDocument doc = Plain();
  ByteWriter names;
  // Forty names of one letter each for a document of three channels and no alpha. The upper bound
  // of 3 below leaves the exact count open.
  for (int i = 0; i < 40; ++i) names.U8(1).U8('a' + i % 26);
  doc.resources = Resource(1006, names.b);
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  EXPECT_LE(l.doc->alphaChannels.size(), 3u);
}

TEST(PsdResources, ResourceWithoutSignatureFails) {
  WriterDocument doc = Plain();
  doc.resources = Resource(1037, {0, 0, 0, 1});
  doc.resources[0] = 'M';
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_RESOURCE_SIGNATURE);
}

TEST(PsdThumbnail, RawFormatIsSkippedAndNonJpegDataFails) {
  WriterDocument doc = Plain();
  // Thirty bytes are 5 x 2 pixels of three bytes. Format 0 is noted as present but leaves no
  // pixels, and the load still succeeds.
  doc.resources = ThumbnailResource(0, Bytes(30, 9), 5, 2);
  Loaded raw = LoadBytes(WritePsd(doc));
  ASSERT_EQ(raw.status, 0);
  EXPECT_TRUE(raw.doc->thumbnailPresent);
  EXPECT_TRUE(raw.doc->thumbnailPixels.empty());

  doc.resources = ThumbnailResource(1, Bytes(300, 0x41), 5, 2);
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_THUMBNAIL);
}

TEST(PsdThumbnail, JpegStreamsDecode) {
  struct Case { int w, h, components; bool progressive; };
  // The three cases cover baseline colour, grey with odd sides, and a progressive stream.
  for (const Case& c : {Case{160, 120, 3, false}, Case{33, 17, 1, false}, Case{400, 300, 3, true}}) {
    const Bytes jpeg = TestJpeg(c.w, c.h, c.components, c.progressive);
    WriterDocument doc = Plain();
    doc.resources = ThumbnailResource(1, jpeg, c.w, c.h);
    Loaded l = LoadBytes(WritePsd(doc));
    ASSERT_EQ(l.status, 0) << c.w;
    ASSERT_EQ(l.doc->thumbnailPixels.size(), static_cast<size_t>(c.w * c.h));
    EXPECT_EQ(l.doc->thumbnailPixelWidth, c.w);
    for (uint32_t p : l.doc->thumbnailPixels) ASSERT_EQ(p >> 24, 0xFFu);
    // A one-component stream has to be spread to red, green and blue alike.
    if (c.components == 1) {
      for (uint32_t p : l.doc->thumbnailPixels) {
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
      }
    }
    // Guards the fixture, not the decoder: if TestJpeg produced a shorter stream, this case would
    // no longer cover input beyond 32 KB.
    if (c.w == 400) {
      EXPECT_GT(jpeg.size(), 32768u);
    }
    // Close to the source pattern (quality 100).
    const uint32_t p = l.doc->thumbnailPixels[static_cast<size_t>(c.w) * 10 + 10];
    // Repeats TestJpeg's formula for row 10, column 10, with 8 for the middle of its 0 to 15
    // noise. Three components give 90 + 20 + 8 = 118, grey gives 30 + 20 + 8 = 58. The tolerance
    // of 12 covers that noise and the JPEG loss.
    const int expected = (10 * c.components * 3 + 10 * 2 + 8) & 0xFF;
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), expected, 12);
  }
}

// The largest block malloc hands out while watched; only the sanitizer
// build sees libjpeg's own allocations (0 elsewhere).
class LargestBlock {
 public:
  LargestBlock() {
#if defined(__SANITIZE_ADDRESS__)
    // A local static, so the hooks go in once per process however many objects are made. They stay
    // installed, and the flag decides whether they record.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)installed;
#endif
    // Reset before watching starts, otherwise a block recorded in between would be wiped. The
    // state is shared by all instances, so two must not overlap in time.
    sLargest = 0;
    sWatching = true;
  }
  ~LargestBlock() { sWatching = false; }
  size_t Bytes() const { return sLargest; }

 private:
  // Runs inside malloc, so it must not allocate; it touches nothing but atomics. A failed exchange
  // reloads the value seen, and the loop then checks again whether this size is still larger.
  static void OnMalloc(const volatile void*, size_t size) {
    if (!sWatching) return;
    size_t seen = sLargest.load();
    while (size > seen && !sLargest.compare_exchange_weak(seen, size)) {
    }
  }
  static void OnFree(const volatile void*) {}
  static inline std::atomic<size_t> sLargest{0};
  static inline std::atomic<bool> sWatching{false};
};

TEST(PsdThumbnail, HugeDeclaredSizeIsRefusedBeforeLibjpegAllocates) {
  // 2.8 KB files whose thumbnails declare about 29000 x 26000 and
  // 30000 x 17000 pixels.
  for (const char* name : {"bad-thumbnail-huge-1.psd", "bad-thumbnail-huge-2.psd"}) {
    std::ifstream in(std::string(OSTRANE_TEST_DATA) + "/corpus/" + name, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty vector, so it is caught here by name.
    ASSERT_FALSE(file.empty()) << name;
    // Created after the file is read, so only blocks requested during the load and later count.
    LargestBlock largest;
    EXPECT_EQ(LoadBytes(file).status, PSD_ERR_THUMBNAIL) << name;
    EXPECT_LT(largest.Bytes(), size_t{16} << 20) << name;
  }

  // 9000 x 9000 pixels fit the budget of a small file, the coefficients
  // libjpeg would keep for them on top do not: libjpeg stops at its limit.
  Bytes jpeg = TestJpeg(16, 16, 3, true);
  // Finds the progressive frame header, FF C2. Two length bytes and one precision byte follow,
  // then height at +5 and width at +7, high byte first: 9000 is 35 * 256 + 40.
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
      jpeg[i + 5] = jpeg[i + 7] = 9000 >> 8;
      jpeg[i + 6] = jpeg[i + 8] = 9000 & 0xFF;
      break;
    }
  }
  WriterDocument doc = Plain();
  // The resource still declares 16 x 16; the 9000 x 9000 claim sits in the stream alone.
  doc.resources = ThumbnailResource(1, jpeg, 16, 16);
  LargestBlock largest;
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_THUMBNAIL);
  EXPECT_LT(largest.Bytes(), size_t{16} << 20);
}

TEST(PsdThumbnail, ComponentsWithoutARowConversionFail) {
  // Five components come out of libjpeg five bytes a pixel: wider than
  // the rows of the pixel buffer, so a one-row picture wrote past it.
  for (int components : {2, 5}) {
    WriterDocument doc = Plain();
    // TestJpeg marks both counts as an unknown colour space, so libjpeg converts nothing. At 40
    // pixels, five components need 200 bytes a row against 160 for 32-bit pixels.
    doc.resources = ThumbnailResource(1, TestJpeg(40, 1, components, false), 40, 1);
    EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_THUMBNAIL) << components;
  }
}

TEST(PsdThumbnail, TruncatedStreamKeepsTheRowsDecoded) {
  const Bytes jpeg = TestJpeg(160, 120, 3, false);
  // A baseline stream stores its rows from top to bottom, so half of it still yields the first
  // pixel. The picture keeps its full declared size.
  const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  WriterDocument doc = Plain();
  doc.resources = ThumbnailResource(1, cut, 160, 120);
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->thumbnailPixels.size(), 160u * 120u);
  EXPECT_NE(l.doc->thumbnailPixels[0] & 0xFFFFFF, 0u);

  // A stream cut inside its header never starts: an empty thumbnail.
  doc.resources = ThumbnailResource(1, Bytes(jpeg.begin(), jpeg.begin() + 20), 160, 120);
  // Twenty bytes hold just the start marker and the 18-byte JFIF segment. Unlike data that is no
  // JPEG at all, this does not fail the load.
  Loaded header = LoadBytes(WritePsd(doc));
  ASSERT_EQ(header.status, 0);
  EXPECT_TRUE(header.doc->thumbnailPixels.empty());
}

}  // namespace
