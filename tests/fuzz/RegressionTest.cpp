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

#include <cstdint>
#include <fstream>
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
