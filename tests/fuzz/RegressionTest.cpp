// Faults fuzzing found, kept as plain tests: DevIL itself is not built with
// the sanitizers, so its over-reads show in the replay only when they
// happen to leave mapped memory, and the sanitizer build does not check
// float-to-integer conversions.
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ImageLoader.h"
#include "pictures/PictureFixtures.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <iterator>
#include <string>

namespace {

using fixtures::Bytes;

Bytes ReadSeed(const std::string& relative) {
  std::ifstream in(std::string(OSTRANE_TEST_DATA) + "/corpus/" + relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Decodes(const Bytes& bytes, const std::wstring& extension) {
  base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return render::ImageLoader::Instance()->Decode(&stream, &extension, nullptr) != nullptr;
}

TEST(PaletteIndices, AnIndexPastThePaletteRefusesThePicture) {
  // Every pixel its own colour: indices 0 to 116.
  const fixtures::Picture picture = fixtures::MakePicture(13, 9, {255});
  Bytes bmp = fixtures::WriteBmp8(picture, false);
  ASSERT_TRUE(Decodes(bmp, L".bmp"));
  bmp[46] = 16;  // colours used: the palette is cut to 16 entries
  EXPECT_FALSE(Decodes(bmp, L".bmp"));

  fixtures::Picture four;
  four.width = 4;
  four.height = 2;
  four.pixels = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u,
                 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
  Bytes tga = fixtures::WriteTgaMapped(four);
  ASSERT_TRUE(Decodes(tga, L".tga"));
  tga[5] = 2;  // map length: two of the four colours remain
  EXPECT_FALSE(Decodes(tga, L".tga"));

  const struct {
    const char* seed;
    const wchar_t* extension;
  } seeds[] = {
      {"picture_bmp/regress-index-past-palette.bmp", L".bmp"},
      {"picture_gif/regress-index-past-colour-table.gif", L".gif"},
      {"picture_tga/regress-index-past-map.tga", L".tga"},
  };
  for (const auto& s : seeds) {
    const Bytes bytes = ReadSeed(s.seed);
    ASSERT_FALSE(bytes.empty()) << s.seed;
    EXPECT_FALSE(Decodes(bytes, s.extension)) << s.seed;
  }
}

// A 2 x 1 GIF with a two-colour table whose data holds the given 3-bit
// codes (4 clears the table, 5 ends the data).
Bytes TinyGif(std::initializer_list<uint32_t> codes) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
               ',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 2};
  Bytes packed;
  uint32_t bits = 0;
  int count = 0;
  for (uint32_t code : codes) {
    bits |= code << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8) packed.push_back(static_cast<uint8_t>(bits));
  }
  if (count > 0) packed.push_back(static_cast<uint8_t>(bits));
  gif.push_back(static_cast<uint8_t>(packed.size()));
  gif.insert(gif.end(), packed.begin(), packed.end());
  gif.insert(gif.end(), {0, ';'});
  return gif;
}

TEST(PaletteIndices, GifCodesAreCheckedAgainstTheColourTable) {
  const struct {
    const char* what;
    std::initializer_list<uint32_t> codes;
    bool decodes;
  } cases[] = {
      {"two literals", {4, 1, 0, 5}, true},
      {"every pixel there, no end code", {4, 1, 0}, true},
      {"a literal past the two colours", {4, 1, 3, 5}, false},
      {"a code no string has yet (the next is 6)", {4, 1, 7, 5}, false},
      {"data ending after one of the two pixels", {4, 1}, false},
      {"no clear code first", {1, 0, 5}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.decodes, Decodes(TinyGif(c.codes), L".gif")) << c.what;
}

TEST(PaletteIndices, TheDecisionDependsOnTheFileAlone) {
  // On this file DevIL's GIF reader follows table entries it never set;
  // in an optimised build fresh memory holds whatever the allocator had,
  // so the same file must give the same answer whatever that is.
  const Bytes gif = ReadSeed("picture_gif/regress-index-past-colour-table.gif");
  ASSERT_FALSE(gif.empty());
  for (int perturb : {0, 0x41, 0xBE}) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    mallopt(M_PERTURB, perturb);
#endif
    EXPECT_FALSE(Decodes(gif, L".gif")) << perturb;
  }
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  mallopt(M_PERTURB, 0);
#endif
}

TEST(FontPadding, FieldsOutsideTheIntegerRangeAreClamped) {
  // The description fails later (no "common" element); what was read stays.
  const std::string text =
      R"(<font><info face="f" size="20" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="1" aa="1")"
      R"( padding="99999999999, -99999999999,nan,7.9" spacing="1,1" outline="0"/></font>)";
  render::BMFont font;
  EXPECT_EQ(OE_FAIL, font.LoadDescription(text.data(), text.size(), L"", 1.0f));
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), font.Padding()[0]);
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), font.Padding()[1]);
  EXPECT_EQ(0, font.Padding()[2]);
  EXPECT_EQ(7, font.Padding()[3]);
}

TEST(JpegData, RunningOutInsideAScanEndsTheDecode) {
  // Without an end marker behind the data, DevIL's decoder waited for more
  // bytes forever.
  const Bytes jpeg = fixtures::WriteJpeg(fixtures::MakePicture(13, 9, {255}));
  for (size_t cut : {jpeg.size() - 2, jpeg.size() - 7, jpeg.size() - 20}) {
    const Bytes bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
    base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const std::wstring extension = L".jpg";
    std::unique_ptr<render::ImageData> picture = render::ImageLoader::Instance()->Decode(&stream, &extension, nullptr);
    ASSERT_NE(nullptr, picture) << cut;
    EXPECT_EQ(13, picture->Width());
    EXPECT_EQ(9, picture->Height());
  }
  Decodes(ReadSeed("picture_jpg/regress-data-runs-out.jpg"), L".jpg");
}

}  // namespace
