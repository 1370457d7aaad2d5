/*
 * Decodes small pictures built in memory through the image loader and checks their sizes, pixels
 * and hit masks. The work has two steps: Decode picks a reader from the raw flag or the extension
 * and yields an image object, then Fill writes its rows at the caller's pitch and sets the mask
 * from alpha. Smaller DDS levels are copied separately with FillLevel. Decoded bundles a stream,
 * the image and padded target memory, so most tests only build bytes, call Decode, call Fill and
 * compare. The alpha needed for a hit differs between DevIL pictures, raw pixels and DDS. Other
 * tests feed cut, patched and randomly changed files.
 */
#include "PictureFixtures.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/HitMask.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ImageDataDDS.h"
#include "Ostrane/Core/Render/ImageLoader.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <memory>

namespace {

// DevIL's PNG and GIF readers lose a few small blocks on some damaged
// files; those leaks are the library's, bounded per file, and are kept out
// of the leak report only around decodes of damaged files.
struct DevilLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
  // Allocations made while this object lives are left out of the leak report, so its scope must
  // enclose the decode. Without AddressSanitizer the struct is empty and does nothing.
  __lsan::ScopedDisabler mDisabler;
#endif
};

using fixtures::Bytes;
using fixtures::Picture;

// Written to the whole target before a fill. The padding must still hold it afterwards.
constexpr uint32_t kSentinel = 0xDEADBEEFu;
constexpr uint32_t kPadPixels = 3;

// One decode with its stream, filled into rows padded past the picture so a
// decoder that ignores the pitch, or writes past a row, shows.
struct Decoded {
  explicit Decoded(const Bytes& bytes) : stream(bytes.data(), static_cast<uint32_t>(bytes.size())) {}

  // Returns false when the loader gives no image. Fill and the accessors dereference data, so they
  // may be used only after this returned true.
  bool Decode(const std::wstring& extension, const base::ImageInfo* info = nullptr) {
    data = render::ImageLoader::Instance()->Decode(&stream, &extension, info);
    return data != nullptr;
  }

  // Needs a successful Decode. The pitch is passed in bytes and includes the padding: a picture 5
  // wide gets rows of 8 pixels, so 32 bytes. Pixels and mask are both reset first, so nothing from
  // an earlier fill can make a check pass.
  OEResultEnum Fill() {
    rowPixels = static_cast<uint32_t>(data->Width()) + kPadPixels;
    pixels.assign(static_cast<size_t>(rowPixels) * data->Height(), kSentinel);
    mask.Resize(static_cast<uint32_t>(data->Width() * data->Height()), false);
    return data->Fill(rowPixels * 4, pixels.data(), mask);
  }

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * rowPixels + x]; }
  // The mask has no padding, so a row here is Width() bits long, whereas At steps by rowPixels.
  bool Hit(int x, int y) const { return mask.Test(static_cast<uint32_t>(x + y * data->Width())); }

  bool PaddingUntouched() const {
    for (int y = 0; y < data->Height(); ++y) {
      for (uint32_t x = static_cast<uint32_t>(data->Width()); x < rowPixels; ++x) {
        if (At(static_cast<int>(x), y) != kSentinel) return false;
      }
    }
    return true;
  }

  // Declared before data, so it is destroyed after it; an image that still refers to the stream
  // never outlives it.
  base::MemoryStream stream;
  std::unique_ptr<render::ImageData> data;
  std::vector<uint32_t> pixels;
  uint32_t rowPixels = 0;
  render::HitMask mask;
};

// Alpha values around the DevIL threshold of 50.
const std::vector<uint8_t> kAlphas = {0, 49, 50, 255, 128, 1};

// One format of the table. keepsAlpha is false where the written file carries no alpha, and the
// decoded alpha must then be 255. exactColour is false for JPEG, which is lossy.
struct DevilCase {
  const char* label;
  std::wstring extension;
  Bytes (*write)(const Picture&);
  bool keepsAlpha;
  bool exactColour;
};

// The table stores plain pointers to functions taking only a picture, so these wrappers fix the
// extra flag of the writers.
Bytes WriteTgaBottomUp(const Picture& picture) { return fixtures::WriteTga32(picture, false); }
Bytes WriteTgaTopDown(const Picture& picture) { return fixtures::WriteTga32(picture, true); }
Bytes WriteBmp8(const Picture& picture) { return fixtures::WriteBmp8(picture, false); }
Bytes WriteBmpRle8(const Picture& picture) { return fixtures::WriteBmp8(picture, true); }

class DevilPictures : public ::testing::TestWithParam<DevilCase> {};

TEST_P(DevilPictures, DecodeUprightWithMaskFromAlpha) {
  const DevilCase& c = GetParam();
  // Six alphas over rows of five shift by one from row to row: row 0 starts with 0, row 1 with 1,
  // row 2 with 128. A flipped or skewed picture therefore fails on alpha as well as on colour.
  const Picture picture = fixtures::MakePicture(5, 3, kAlphas);
  Decoded decoded(c.write(picture));
  ASSERT_TRUE(decoded.Decode(c.extension)) << c.label;
  EXPECT_EQ(decoded.data->Width(), 5);
  EXPECT_EQ(decoded.data->Height(), 3);
  EXPECT_EQ(decoded.data->BytesPerPixel(), 4);
  EXPECT_EQ(decoded.data->MipLevels(), 1);
  EXPECT_EQ(decoded.data->Kind(), render::ImageKindPixels);
  EXPECT_EQ(decoded.data->PixelBytes(), 5u * 3u * 4u);
  ASSERT_EQ(decoded.Fill(), OE_OK);
  EXPECT_TRUE(decoded.PaddingUntouched());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint32_t expected = picture.At(x, y);
      const uint32_t got = decoded.At(x, y);
      const uint32_t alpha = c.keepsAlpha ? expected >> 24 : 255u;
      EXPECT_EQ(got >> 24, alpha) << c.label << " at " << x << "," << y;
      // 50 is the lowest alpha that hits: 49 leaves the bit clear. A format without alpha sets the
      // bit for every pixel.
      EXPECT_EQ(decoded.Hit(x, y), alpha >= 50) << c.label << " at " << x << "," << y;
      // Shifts 0, 8 and 16 compare blue, green and red separately, so the JPEG tolerance applies
      // to each channel and not to the packed value.
      for (int shift = 0; shift < 24; shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        const int g = static_cast<int>((got >> shift) & 0xFF);
        if (c.exactColour) {
          EXPECT_EQ(g, e) << c.label << " at " << x << "," << y;
        } else {
          EXPECT_NEAR(g, e, 24) << c.label << " at " << x << "," << y;
        }
      }
    }
  }
  // The DevIL image went with the fill.
  EXPECT_EQ(decoded.data->Fill(decoded.rowPixels * 4, decoded.pixels.data(), decoded.mask), OE_FAIL);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DevilPictures,
    ::testing::Values(DevilCase{"png", L".png", fixtures::WritePng, true, true},
                      DevilCase{"bmp", L".bmp", fixtures::WriteBmp24, false, true},
                      DevilCase{"tga bottom-up", L".tga", WriteTgaBottomUp, true, true},
                      DevilCase{"tga top-down", L".tga", WriteTgaTopDown, true, true},
                      DevilCase{"tga rle", L".tga", fixtures::WriteTgaRle32, true, true},
                      DevilCase{"tga colour-mapped", L".tga", fixtures::WriteTgaMapped, false, true},
                      DevilCase{"bmp palette", L".bmp", WriteBmp8, false, true},
                      DevilCase{"bmp rle8", L".bmp", WriteBmpRle8, false, true},
                      DevilCase{"jpg", L".jpg", fixtures::WriteJpeg, false, false}),
    [](const ::testing::TestParamInfo<DevilCase>& info) {
      // Names of parameterised tests may hold only letters, digits and underscores, so "tga
      // bottom-up" becomes "tga_bottom_up".
      std::string name = info.param.label;
      for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
      }
      return name;
    });

// GIF stays out of the table because its writer takes at most four colours, while the 5 x 3
// picture used there has fifteen. This one has exactly four: red, green, blue and white.
TEST(DevilPictures, GifPaletteDecodesOpaque) {
  Picture picture;
  picture.width = 3;
  picture.height = 2;
  picture.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u};
  Decoded decoded(fixtures::WriteGif(picture));
  ASSERT_TRUE(decoded.Decode(L".gif"));
  ASSERT_EQ(decoded.data->Width(), 3);
  ASSERT_EQ(decoded.data->Height(), 2);
  ASSERT_EQ(decoded.Fill(), OE_OK);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(decoded.At(x, y), picture.At(x, y)) << x << "," << y;
      EXPECT_TRUE(decoded.Hit(x, y));
    }
  }
}

TEST(DevilPictures, DamagedFilesFailCleanly) {
  const Picture picture = fixtures::MakePicture(8, 8, kAlphas);
  const Bytes png = fixtures::WritePng(picture);
  const Bytes bmp = fixtures::WriteBmp24(picture);
  const Bytes tga = fixtures::WriteTga32(picture, false);
  const Bytes jpg = fixtures::WriteJpeg(picture);
  // A 2 x 2 picture has four distinct colours, just as many as the GIF writer accepts.
  const Bytes gif = fixtures::WriteGif(fixtures::MakePicture(2, 2, {}));
  Bytes garbage(300);
  // A fixed pattern starting 11, 48, 85, so every run sees the same bytes and none of the
  // signatures.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  // The cuts follow the formats. A PNG has 8 bytes of signature and 25 of IHDR chunk, so 33 bytes
  // end before any pixel data. 14 bytes are just the BMP file header, 10 stop inside the 18-byte
  // TGA header, and 9 stop inside the GIF screen descriptor.
  struct Case {
    const char* label;
    std::wstring extension;
    Bytes bytes;
  } cases[] = {
      {"empty png", L".png", {}},
      {"png signature only", L".png", Bytes(png.begin(), png.begin() + 8)},
      {"png header only", L".png", Bytes(png.begin(), png.begin() + 33)},
      {"png garbage", L".png", garbage},
      {"bmp header only", L".bmp", Bytes(bmp.begin(), bmp.begin() + 14)},
      {"bmp garbage", L".bmp", garbage},
      {"tga header cut", L".tga", Bytes(tga.begin(), tga.begin() + 10)},
      {"jpg cut in the header", L".jpg", Bytes(jpg.begin(), jpg.begin() + 20)},
      {"jpg garbage", L".jpg", garbage},
      {"gif header cut", L".gif", Bytes(gif.begin(), gif.begin() + 9)},
      {"png read as gif", L".gif", png},
  };
  for (const Case& c : cases) {
    // Created before the decode and destroyed at the end of each round, so the good decode after
    // the loop is still checked for leaks.
    DevilLeaksIgnored ignored;
    Decoded decoded(c.bytes);
    EXPECT_FALSE(decoded.Decode(c.extension)) << c.label;
  }
  // A failure leaves DevIL ready for the next picture.
  Decoded good(png);
  ASSERT_TRUE(good.Decode(L".png"));
  EXPECT_EQ(good.Fill(), OE_OK);
}

// Takes the bytes by value, so the caller's file stays intact for the next case. at() throws when
// an offset lies outside the file, which catches a wrong offset in a case; an empty list gives a
// plain copy.
Bytes Patched(Bytes bytes, std::initializer_list<std::pair<size_t, uint8_t>> patches) {
  for (const auto& [at, value] : patches) bytes.at(at) = value;
  return bytes;
}

// Layouts DevIL would trust: offsets out of the file, frames out of the
// screen, sides beyond any texture. Each of these once read or wrote
// outside DevIL's buffers or asked it for gigabytes.
TEST(DevilPictures, DeclaredLayoutsOutsideTheFileAreRefused) {
  // 13 x 9 gives 117 distinct colours, and 24-bit BMP rows of 39 bytes padded to 40. The plain BMP
  // is thus 54 + 360 = 414 bytes long, which the patched offsets and sizes below are meant to
  // exceed.
  const Picture picture = fixtures::MakePicture(13, 9, {255});
  Picture four;
  four.width = 4;
  four.height = 3;
  // i % 4 keeps the picture to the four colours the GIF writer allows.
  for (int i = 0; i < 12; ++i) four.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i % 4) * 0x405060u);
  const Bytes bmp = fixtures::WriteBmp24(picture);
  const Bytes bmpRle = fixtures::WriteBmp8(picture, true);
  // The GIF header takes 13 bytes and its four colours 12, so the frame starts at byte 25: left at
  // 26, top at 28, the LZW code size at 35 and the first sub-block length at 36. A 0x92 in byte 27
  // makes left 0x9200, far outside a screen 4 wide.
  const Bytes gif = fixtures::WriteGif(four);
  const Bytes png = fixtures::WritePng(picture);
  const Bytes tga = fixtures::WriteTga32(picture, false);
  const Bytes jpg = fixtures::WriteJpeg(picture);
  // Multi-byte fields are patched in the byte that matters. BMP and TGA are little-endian: 0x40 in
  // byte 11 turns the pixel offset 54 into 16438, and 1 in byte 47 raises the palette from 117 to
  // 373 entries, more than 8 bits can index. PNG is big-endian, so byte 16 is the top of the
  // width.
  struct Case {
    const char* label;
    std::wstring extension;
    Bytes bytes;
  } cases[] = {
      {"bmp pixel offset negative", L".bmp", Patched(bmp, {{13, 0xDC}})},
      {"bmp pixel offset past the end", L".bmp", Patched(bmp, {{11, 0x40}})},
      {"bmp rows past the end", L".bmp", Patched(bmp, {{22, 40}})},
      {"bmp rle bottom-up height negative", L".bmp", Patched(bmpRle, {{25, 0xFC}})},
      {"bmp palette larger than the bits allow", L".bmp", Patched(fixtures::WriteBmp8(picture, false), {{47, 1}})},
      {"bmp huge width", L".bmp", Patched(bmp, {{20, 0x10}})},
      {"gif frame left of the screen's right edge", L".gif", Patched(gif, {{27, 0x92}})},
      {"gif frame below the screen", L".gif", Patched(gif, {{29, 0x01}})},
      {"gif code size too large", L".gif", Patched(gif, {{35, 12}})},
      {"gif sub-block past the end", L".gif", Patched(gif, {{36, 0xF0}})},
      {"png huge width", L".png", Patched(png, {{16, 0x7F}})},
      {"png zero height", L".png", Patched(png, {{20, 0}, {21, 0}, {22, 0}, {23, 0}})},
      {"tga huge sides", L".tga", Patched(tga, {{12, 0xFF}, {13, 0xFF}, {14, 0xFF}, {15, 0xFF}})},
      {"tga pixels past the end", L".tga", Bytes(tga.begin(), tga.end() - 1)},
      {"tga colour map past the end", L".tga", Patched(fixtures::WriteTgaMapped(picture), {{6, 0x7F}})},
      {"jpg huge sides", L".jpg", Patched(jpg, {})},
  };
  // The JPEG frame header's sides sit behind the segments before it.
  Bytes& hugeJpeg = cases[sizeof(cases) / sizeof(cases[0]) - 1].bytes;
  // The search starts behind the two bytes that open the file and stops at the first FF C0, the
  // baseline frame header. After the marker come two length bytes and one for the precision, so
  // the height starts at + 5 and the width at + 7. Setting both high bytes makes each side at
  // least 65280.
  for (size_t at = 2; at + 9 < hugeJpeg.size(); ++at) {
    if (hugeJpeg[at] == 0xFF && hugeJpeg[at + 1] == 0xC0) {
      hugeJpeg[at + 5] = 0xFF;
      hugeJpeg[at + 7] = 0xFF;
      break;
    }
  }
  for (const Case& c : cases) {
    Decoded decoded(c.bytes);
    EXPECT_FALSE(decoded.Decode(c.extension)) << c.label;
  }
  Decoded good(gif);
  ASSERT_TRUE(good.Decode(L".gif"));
  EXPECT_EQ(good.Fill(), OE_OK);
}

// Seeded byte changes over every fixture, mostly in the headers. A decode
// may succeed or fail; it must not read or write out of bounds.
TEST(PictureDecoders, DamagedFilesReplayWithoutFaults) {
  // 13 and 9 are no multiples of 4, so row padding is in play while headers are being changed.
  const Picture picture = fixtures::MakePicture(13, 9, {0, 50, 255, 7});
  Picture four;
  four.width = 9;
  four.height = 7;
  for (int i = 0; i < 63; ++i) four.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 7 / 5 % 4) * 0x405060u);
  Bytes dxt5;
  // Seven DXT5 blocks are what an 8 x 8 picture with four levels needs: 4 + 1 + 1 + 1.
  for (int i = 0; i < 7 * 16; ++i) dxt5.push_back(static_cast<uint8_t>(i * 13));
  const std::pair<std::wstring, Bytes> corpus[] = {
      {L".png", fixtures::WritePng(picture)},
      {L".jpg", fixtures::WriteJpeg(picture)},
      {L".bmp", fixtures::WriteBmp24(picture)},
      {L".bmp", fixtures::WriteBmp8(picture, false)},
      {L".bmp", fixtures::WriteBmp8(picture, true)},
      {L".tga", fixtures::WriteTga32(picture, true)},
      {L".tga", fixtures::WriteTgaRle32(picture)},
      {L".tga", fixtures::WriteTgaMapped(picture)},
      {L".gif", fixtures::WriteGif(four)},
      {L".dds", fixtures::WriteDds(8, 8, 4, "DXT5", dxt5)},
      {L".dds", fixtures::WriteDds(5, 3, 1, "", Bytes(60, 0x80))},
  };
  // The fixed seed makes each run replay the same changes, so a fault found once can be found
  // again. Adding a file or another call to next() shifts all that follows.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    // Unsigned arithmetic wraps at 32 bits as intended. The low 8 bits are dropped because in such
    // a generator they repeat after few steps.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int decodedCount = 0;
  for (const auto& [extension, original] : corpus) {
    for (int round = 0; round < 150; ++round) {
      Bytes bytes = original;
      const uint32_t changes = 1 + next() % 3;
      for (uint32_t i = 0; i < changes; ++i) {
        // About three changes in four fall in the first 64 bytes, where the headers are, or
        // anywhere in a shorter file. The rest are spread over the whole file.
        const size_t span = next() % 4 == 0 ? bytes.size() : std::min<size_t>(bytes.size(), 64);
        bytes[next() % span] = static_cast<uint8_t>(next());
      }
      // Roughly one file in five is also cut, to any length from 0 up to one byte less than it
      // had.
      if (next() % 5 == 0) bytes.resize(next() % bytes.size());
      DevilLeaksIgnored ignored;
      Decoded decoded(bytes);
      // Refusing a damaged file is a valid outcome; only accepted ones go on to be filled.
      if (!decoded.Decode(extension)) continue;
      ++decodedCount;
      // The two kinds need different targets. Plain pixels take 4 bytes each, while compressed
      // pictures are written as rows of 4 x 4 blocks, so the padded pixel buffer of Decoded does
      // not suit them.
      if (decoded.data->Kind() == render::ImageKindPixels) {
        // The result is ignored, since damage may surface only while the pixels are read.
        decoded.Fill();
      } else {
        // Sides are rounded up to whole blocks and each block is given 16 bytes, which also holds
        // the 8-byte DXT1 blocks. A width of 9 gives 3 blocks and a pitch of 48. The patched
        // header decides these sizes, so they must come from the decoded image and not from the
        // original.
        std::vector<uint8_t> blocks(static_cast<size_t>(decoded.data->Width() + 3) / 4 * 16 *
                                    static_cast<size_t>((decoded.data->Height() + 3) / 4));
        render::HitMask mask(static_cast<uint32_t>(decoded.data->Width() * decoded.data->Height()));
        decoded.data->Fill(static_cast<uint32_t>(decoded.data->Width() + 3) / 4 * 16, blocks.data(), mask);
      }
    }
  }
  // Most single changes leave a picture that still decodes.
  EXPECT_GT(decodedCount, 300);
}


// All three images are decoded before any is filled, and b is filled before a although it came
// later. Each must keep its own DevIL image rather than rely on the last one loaded. The third is
// destroyed without a fill, which must not disturb the others.
TEST(DevilPictures, DecodersMayOverlapAndGoUnfilled) {
  const Picture first = fixtures::MakePicture(4, 4, {255});
  const Picture second = fixtures::MakePicture(2, 6, {0});
  Decoded a(fixtures::WritePng(first));
  Decoded b(fixtures::WritePng(second));
  Decoded unused(fixtures::WritePng(first));
  ASSERT_TRUE(a.Decode(L".png"));
  ASSERT_TRUE(b.Decode(L".png"));
  ASSERT_TRUE(unused.Decode(L".png"));
  ASSERT_EQ(b.Fill(), OE_OK);
  ASSERT_EQ(a.Fill(), OE_OK);
  EXPECT_EQ(a.At(3, 3), first.At(3, 3));
  EXPECT_EQ(b.At(1, 5), second.At(1, 5));
  EXPECT_TRUE(a.Hit(0, 0));
  EXPECT_FALSE(b.Hit(0, 0));
}

// DevIL keeps one global state; decodes on several threads take turns and
// each gets its own picture back.
TEST(DevilPictures, DecodesOnSeveralThreadsStayApart) {
  std::vector<Bytes> files;
  std::vector<Picture> pictures;
  for (int i = 0; i < 4; ++i) {
    // The sizes run 3 x 5, 4 x 4, 5 x 3 and 6 x 2 with alphas 0, 40, 80 and 120. Width and alpha
    // thus both tell whose picture came back, and pixel (1, 1) exists in all four.
    pictures.push_back(fixtures::MakePicture(3 + i, 5 - i, {static_cast<uint8_t>(40 * i)}));
    files.push_back(i % 2 ? fixtures::WritePng(pictures.back()) : fixtures::WriteTga32(pictures.back(), false));
  }
  std::atomic<int> wrong{0};
  // Singletons are made on the application thread; only the decoding runs
  // on the others.
  render::ImageLoader::Instance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread builds its own Decoded and only reads the shared files and pictures, so the
    // counter is the one thing written by several threads. It is atomic, and it is compared after
    // all threads have been joined.
    threads.emplace_back([&, t]() {
      for (int round = 0; round < 40; ++round) {
        Decoded decoded(files[t]);
        // The order matters: || stops at the first failure, so Fill runs only after a successful
        // Decode, and the size and pixel are read only after a successful Fill.
        if (!decoded.Decode(t % 2 ? L".png" : L".tga") || decoded.Fill() != OE_OK ||
            decoded.data->Width() != pictures[t].width || decoded.At(1, 1) != pictures[t].At(1, 1)) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The bytes are a valid PNG throughout, so only the extension decides. It is matched by its
// beginning and with case: ".pngx" and ".png.bak" pass, while ".PNG", "png" without the dot and
// the shorter ".pn" do not.
TEST(ImageLoader, ExtensionChoosesTheDecoder) {
  const Bytes png = fixtures::WritePng(fixtures::MakePicture(2, 2, {}));
  struct Case {
    std::wstring extension;
    bool decodes;
  } cases[] = {
      {L".png", true}, {L".pngx", true}, {L".png.bak", true}, {L".PNG", false}, {L".Png", false},
      {L"png", false}, {L".pn", false},  {L".", false},       {L"", false},     {L".xyz", false},
      {L".jpeg", false},
  };
  for (const Case& c : cases) {
    Decoded decoded(png);
    EXPECT_EQ(decoded.Decode(c.extension), c.decodes) << std::string(c.extension.begin(), c.extension.end());
  }
  base::MemoryStream stream(png.data(), static_cast<uint32_t>(png.size()));
  // With neither an extension nor a record there is nothing to choose a decoder by, so no image
  // comes back.
  EXPECT_EQ(render::ImageLoader::Instance()->Decode(&stream, nullptr, nullptr), nullptr);
  EXPECT_EQ(render::GetPictureFormat(L".dds"), render::PictureDds);
  EXPECT_EQ(render::GetPictureFormat(L".bmp"), render::PictureBmp);
  EXPECT_EQ(render::GetPictureFormat(L".gif"), render::PictureGif);
  EXPECT_EQ(render::GetPictureFormat(L".jpg"), render::PictureJpg);
  EXPECT_EQ(render::GetPictureFormat(L".tga"), render::PictureTga);
}

// Raw layer pixels ----------------------------------------------------------

base::ImageInfo RawInfo(float width, float height) {
  // The constructor takes an integer rectangle, so the float one is set afterwards; the tests need
  // sides such as 3.9 or NaN. The position 4, 5 is not zero, so a reader that mixes it up with the
  // size shows.
  base::ImageInfo info(L"layer", math::RectI(0, 0, 0, 0), 255, 0, true, true, 1.0f);
  info.mRect = math::RectF(4.0f, 5.0f, width, height);
  return info;
}

// Little-endian storage puts 0x09112233 in the stream as 33 22 11 09, that is blue, green, red,
// alpha.
Bytes RawPixels(const std::vector<uint32_t>& values) {
  Bytes out;
  for (uint32_t v : values) fixtures::AppendLE32(out, v);
  return out;
}

// The sides 3.9 and 2.2 are cut to 3 and 2, not rounded, so exactly the six values are read.
TEST(RawPictures, PixelsStoredAsGivenWithMaskFromAlpha) {
  const std::vector<uint32_t> values = {0x09112233u, 0x0A445566u, 0xFF778899u, 0x00FFFFFFu, 0x80000000u, 0x0B010203u};
  const base::ImageInfo info = RawInfo(3.9f, 2.2f);
  Decoded decoded(RawPixels(values));
  // The raw flag decides, whatever the extension says.
  ASSERT_TRUE(decoded.Decode(L".xyz", &info));
  ASSERT_EQ(decoded.data->Width(), 3);
  ASSERT_EQ(decoded.data->Height(), 2);
  EXPECT_EQ(decoded.data->BytesPerPixel(), 4);
  ASSERT_EQ(decoded.Fill(), OE_OK);
  EXPECT_TRUE(decoded.PaddingUntouched());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(decoded.At(i % 3, i / 3), values[i]);
    // Here an alpha of 10 already hits: 0x0A sets the bit, 0x09 leaves it clear.
    EXPECT_EQ(decoded.Hit(i % 3, i / 3), (values[i] >> 24) >= 10) << i;
  }
}

TEST(RawPictures, ShortStreamAndBadRectanglesFail) {
  const base::ImageInfo info = RawInfo(2, 2);
  // Three of the four pixels are present. Decode still succeeds, and the missing one is reported
  // by Fill, so callers of raw pictures must check both results.
  Decoded shortStream(RawPixels({1, 2, 3}));
  ASSERT_TRUE(shortStream.Decode(L"", &info));
  EXPECT_EQ(shortStream.Fill(), OE_FAIL);

  // 0.5 leaves no whole pixel. NaN, infinity and 1e9 as a side must be refused while still floats
  // or as too large, because converting a float to an integer that cannot hold it is undefined.
  const float bad[][2] = {{0, 4}, {4, 0.5f}, {-3, 4}, {4, NAN}, {INFINITY, 1}, {1e9f, 1}, {8193, 1}};
  for (const auto& size : bad) {
    const base::ImageInfo badInfo = RawInfo(size[0], size[1]);
    Decoded decoded(RawPixels({1, 2, 3, 4}));
    EXPECT_FALSE(decoded.Decode(L"", &badInfo)) << size[0] << " x " << size[1];
  }
  // Without the raw flag the record does not choose the decoder.
  base::ImageInfo plain = RawInfo(2, 2);
  plain.mRawPixels = false;
  Decoded notRaw(RawPixels({1, 2, 3, 4}));
  EXPECT_FALSE(notRaw.Decode(L"", &plain));
}

// DDS ----------------------------------------------------------------------

Bytes Dxt1Block(uint16_t color0, uint16_t color1, uint32_t indices) {
  // A DXT1 block is 8 bytes: two 16-bit colours, then 2 bits of index a pixel with pixel 0 lowest.
  // Pixel 5 therefore sits at bit 10. The order of the colours picks the mode: four colours only
  // when color0 is greater than color1.
  Bytes out;
  fixtures::AppendLE16(out, color0);
  fixtures::AppendLE16(out, color1);
  fixtures::AppendLE32(out, indices);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Index 3 on the diagonal of the block, index 1 elsewhere.
constexpr uint32_t kDiagonalIndex3 = 0x55555555u | (3u << 0) | (3u << 10) | (3u << 20) | (3u << 30);

TEST(DdsPictures, UncompressedPixelsCopiedWithMaskAboveTen) {
  const std::vector<uint32_t> values = {0x0A102030u, 0x0B405060u, 0xFF000000u, 0x00FFFFFFu, 0x11223344u, 0xFE010101u};
  Decoded decoded(fixtures::WriteDds(3, 2, 1, "", RawPixels(values)));
  ASSERT_TRUE(decoded.Decode(L".dds"));
  EXPECT_EQ(decoded.data->Kind(), render::ImageKindPixels);
  EXPECT_EQ(decoded.data->BytesPerPixel(), 4);
  // 3 x 2 pixels of 4 bytes, without the header. The cast relies on the DDS reader having been
  // chosen.
  EXPECT_EQ(static_cast<render::ImageDataDDS&>(*decoded.data).DataSize(), 24u);
  ASSERT_EQ(decoded.Fill(), OE_OK);
  EXPECT_TRUE(decoded.PaddingUntouched());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(decoded.At(i % 3, i / 3), values[i]);
    // Unlike raw pixels, an alpha of exactly 10 does not hit here: 0x0A stays clear and 0x0B is
    // set.
    EXPECT_EQ(decoded.Hit(i % 3, i / 3), (values[i] >> 24) > 10) << i;
  }
}

// A single 4 x 4 block and what must come of it. Bit p of hits stands for pixel p, the same order
// as in the mask, so 0x8136 means pixels 1, 2, 4, 5, 8 and 15.
struct BlockCase {
  const char* label;
  const char* fourCC;
  render::ImageKind kind;
  Bytes block;
  // Expected hit of the 16 pixels, row by row, as a bit field.
  uint16_t hits;
};

class DdsBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DdsBlocks, AlphaDecodedForTheMask) {
  const BlockCase& c = GetParam();
  Decoded decoded(fixtures::WriteDds(4, 4, 1, c.fourCC, c.block));
  ASSERT_TRUE(decoded.Decode(L".dds"));
  EXPECT_EQ(decoded.data->Kind(), c.kind);
  // Blocks go to the texture as stored: one row of blocks a pitch.
  std::vector<uint8_t> texture(64, 0xCD);
  render::HitMask mask(16);
  // The pitch of 32 is wider than the one block, be it 8 or 16 bytes, so the byte right behind the
  // block must keep its 0xCD.
  ASSERT_EQ(decoded.data->Fill(32, texture.data(), mask), OE_OK);
  EXPECT_TRUE(std::equal(c.block.begin(), c.block.end(), texture.begin()));
  EXPECT_EQ(texture[c.block.size()], 0xCD);
  for (uint32_t p = 0; p < 16; ++p) EXPECT_EQ(mask.Test(p), ((c.hits >> p) & 1) != 0) << c.label << " pixel " << p;
}

Bytes Dxt3Block(const uint8_t (&nibbles)[16], const Bytes& colour) {
  Bytes out;
  // Two pixels share a byte, the even one in the low half. A 4-bit alpha widens to 8 bits by a
  // factor of 17, so 1 becomes 17 and 15 becomes 255.
  for (int p = 0; p < 16; p += 2) out.push_back(static_cast<uint8_t>(nibbles[p] | nibbles[p + 1] << 4));
  return Concat({out, colour});
}

// Two end values are followed by 16 indices of 3 bits, 48 bits in 6 bytes. Pixel 2 takes bits 6 to
// 8 and so crosses a byte border, which is why the indices are first gathered in one 64-bit
// number. a0 greater than a1 selects eight blended levels; otherwise there are six plus fixed 0
// and 255.
Bytes Dxt5Block(uint8_t a0, uint8_t a1, const uint8_t (&indices)[16], const Bytes& colour) {
  Bytes out = {a0, a1};
  uint64_t bits = 0;
  for (int p = 0; p < 16; ++p) bits |= uint64_t{indices[p]} << (3 * p);
  for (int b = 0; b < 6; ++b) out.push_back(static_cast<uint8_t>(bits >> (8 * b)));
  return Concat({out, colour});
}

// Opaque in itself, so any clear mask bit in the DXT3 and DXT5 cases must come from the alpha half
// of the block.
const Bytes kColour = Dxt1Block(0xF800, 0x001F, 0);

// 0x8421 has bits 0, 5, 10 and 15 set, the diagonal where index 3 stands, so its complement
// expects just those pixels to miss. Equal colours also select the three-colour mode, as the first
// is then not greater than the second.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DdsBlocks,
    ::testing::Values(
        // Three-colour mode: index 3 is transparent.
        BlockCase{"dxt1 three colours", "DXT1", render::ImageKindDxt1, Dxt1Block(0x001F, 0xF800, kDiagonalIndex3),
                  static_cast<uint16_t>(~0x8421u)},
        BlockCase{"dxt1 equal colours", "DXT1", render::ImageKindDxt1, Dxt1Block(0x1234, 0x1234, kDiagonalIndex3),
                  static_cast<uint16_t>(~0x8421u)},
        // Four-colour mode: index 3 is a colour, opaque.
        BlockCase{"dxt1 four colours", "DXT1", render::ImageKindDxt1, Dxt1Block(0xF800, 0x001F, kDiagonalIndex3),
                  0xFFFF},
        // Nibble 0 is alpha 0, nibble 1 is 17 (hit).
        BlockCase{"dxt3", "DXT3", render::ImageKindDxt3,
                  Dxt3Block({0, 1, 15, 0, 1, 1, 0, 0, 8, 0, 0, 0, 0, 0, 0, 2}, kColour), 0x8136},
        // Eight levels from 255 down to 0: index 1 is 0, index 7 is 36, the rest higher.
        BlockCase{"dxt5 eight levels", "DXT5", render::ImageKindDxt5,
                  Dxt5Block(255, 0, {1, 7, 0, 2, 3, 4, 5, 6, 1, 1, 1, 1, 7, 7, 7, 7}, kColour), 0xF0FE},
        // a0 = 0, a1 = 20: indices 2 to 5 are 4, 8, 12 and 16, index 6 is 0
        // and index 7 is 255.
        BlockCase{"dxt5 six levels", "DXT5", render::ImageKindDxt5,
                  Dxt5Block(0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}, kColour), 0x00B2}),
    [](const ::testing::TestParamInfo<BlockCase>& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(DdsPictures, PartialBlocksLeaveTheirMaskBitsClear) {
  // 6 x 8 DXT1: two stored block columns, one whole. The left column is
  // opaque in both rows of blocks; the cut right column is opaque too but
  // its pixels are never computed.
  const Bytes opaque = Dxt1Block(0xF800, 0x001F, 0);
  // The first colour is the smaller one and all indices are 3, so every pixel is transparent.
  const Bytes transparent = Dxt1Block(0x0000, 0x0001, 0xFFFFFFFFu);
  const Bytes data = Concat({opaque, opaque, transparent, opaque});
  Decoded decoded(fixtures::WriteDds(6, 8, 1, "DXT1", data));
  ASSERT_TRUE(decoded.Decode(L".dds"));
  // Two rows of two 8-byte blocks. The cut blocks are still copied whole; only the mask leaves
  // their pixels out.
  std::vector<uint8_t> texture(2 * 16, 0);
  render::HitMask mask(48);
  ASSERT_EQ(decoded.data->Fill(16, texture.data(), mask), OE_OK);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), texture.begin()));
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 6; ++x) {
      // The second row of blocks starts with the transparent one.
      const bool expected = x < 4 && y < 4;
      EXPECT_EQ(mask.Test(x + y * 6), expected) << x << "," << y;
    }
  }
}

TEST(DdsPictures, MipLevelsCheckedAndCopiedOneByOne) {
  // 8 x 8 DXT5: 2 x 2 blocks, then 1, 1 and 1 block (4 x 4, 2 x 2, 1 x 1).
  Bytes data;
  // Each of the 112 bytes has its own value, so a block copied from the wrong place cannot match.
  for (int i = 0; i < 7 * 16; ++i) data.push_back(static_cast<uint8_t>(i));
  {
    Decoded decoded(fixtures::WriteDds(8, 8, 4, "DXT5", data));
    ASSERT_TRUE(decoded.Decode(L".dds"));
    EXPECT_EQ(decoded.data->MipLevels(), 4);
    std::vector<uint8_t> level0(2 * 40, 0xEE);
    render::HitMask mask(64);
    // A pitch wider than a row of blocks: rows land a pitch apart.
    ASSERT_EQ(decoded.data->Fill(40, level0.data(), mask), OE_OK);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 32, level0.begin()));
    EXPECT_TRUE(std::equal(data.begin() + 32, data.begin() + 64, level0.begin() + 40));
    // The 8 bytes between the 32 of a block row and the pitch of 40 must stay untouched.
    EXPECT_EQ(level0[32], 0xEE);
    for (uint32_t level = 1; level < 4; ++level) {
      std::vector<uint8_t> pixels(16, 0);
      ASSERT_EQ(decoded.data->FillLevel(level, 16, pixels.data()), OE_OK);
      // Level 0 takes the first 64 bytes. Each smaller level is one block of 16, so level 2 starts
      // at byte 80.
      EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), data.begin() + 64 + (level - 1) * 16)) << level;
    }
    std::vector<uint8_t> pixels(64, 0);
    // FillLevel serves only the levels after the first: 4 does not exist, and 0 belongs to Fill,
    // which builds the mask as well.
    EXPECT_EQ(decoded.data->FillLevel(4, 16, pixels.data()), OE_FAIL);
    EXPECT_EQ(decoded.data->FillLevel(0, 16, pixels.data()), OE_FAIL);
    // A pitch narrower than a row of blocks cannot hold the level.
    EXPECT_EQ(decoded.data->FillLevel(1, 8, pixels.data()), OE_FAIL);
  }
  {
    // One byte short of the chain the header announces.
    Decoded decoded(fixtures::WriteDds(8, 8, 4, "DXT5", Bytes(data.begin(), data.end() - 1)));
    EXPECT_FALSE(decoded.Decode(L".dds"));
  }
  {
    // An 8 x 8 chain has at most four levels.
    Bytes more = data;
    // The extra bytes make sure the file is refused for its level count and not for missing data.
    more.resize(more.size() + 64, 0);
    Decoded decoded(fixtures::WriteDds(8, 8, 5, "DXT5", more));
    EXPECT_FALSE(decoded.Decode(L".dds"));
  }
  {
    // A level count of 0 means one level.
    Decoded decoded(fixtures::WriteDds(8, 8, 0, "DXT5", data));
    // The stream holds 112 bytes while a single level needs 64, so bytes left over after the
    // levels are accepted.
    ASSERT_TRUE(decoded.Decode(L".dds"));
    EXPECT_EQ(decoded.data->MipLevels(), 1);
  }
}

TEST(DdsPictures, DamagedFilesFailCleanly) {
  // 128 bytes of header and one block of 8, so cuts at 127 and 128 bytes fall just inside and just
  // behind the header.
  const Bytes good = fixtures::WriteDds(4, 4, 1, "DXT1", Dxt1Block(1, 2, 3));
  Bytes badMagic = good;
  badMagic[3] = 'X';
  Bytes noFourCCFlag = good;
  // Each case is meant to fail for one reason. DXT2 comes with a full 16-byte block, so only its
  // code is at fault. The huge sides need 2^56 blocks of 8 bytes, a size that wraps to 0 in 32
  // bits and would then seem to fit. The uncompressed picture has 15 of its 16 bytes.
  struct Case {
    const char* label;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"magic only", Bytes(good.begin(), good.begin() + 4)},
      {"bad magic", badMagic},
      {"header cut", Bytes(good.begin(), good.begin() + 127)},
      {"header without data", Bytes(good.begin(), good.begin() + 128)},
      {"data short", Bytes(good.begin(), good.end() - 1)},
      {"unknown code", fixtures::WriteDds(4, 4, 1, "DXT2", Dxt3Block({}, kColour))},
      {"zero width", fixtures::WriteDds(0, 4, 1, "DXT1", Dxt1Block(1, 2, 3))},
      {"zero height", fixtures::WriteDds(4, 0, 1, "DXT1", Dxt1Block(1, 2, 3))},
      {"huge", fixtures::WriteDds(0x40000000u, 0x40000000u, 1, "DXT1", Dxt1Block(1, 2, 3))},
      {"uncompressed short", fixtures::WriteDds(2, 2, 1, "", Bytes(15, 0xFF))},
  };
  for (const Case& c : cases) {
    Decoded decoded(c.bytes);
    EXPECT_FALSE(decoded.Decode(L".dds")) << c.label;
  }
  // The undamaged file must decode, or the refusals above would prove nothing.
  Decoded decoded(good);
  ASSERT_TRUE(decoded.Decode(L".dds"));
}

} // namespace
