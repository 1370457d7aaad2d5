// Documents written by an independent program (ImageMagick's convert):
// our decode of every layer and of the merged image must match its own
// decode pixel for pixel.
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace psdtest;

namespace {

// The shell returns 0 when the program ran, so a missing convert gives a nonzero status and the
// test is skipped rather than failed.
bool HaveConvert() { return std::system("convert -version >/dev/null 2>&1") == 0; }

// convert's decode of one image of the file as 0xAARRGGBB, from 16-bit
// samples cut to their high byte (our decoder's rule for deep documents).
bool ConvertDecode(const std::string& file, int index, std::vector<uint32_t>& out) {
  // The bracketed index picks one image. Big-endian 16-bit RGBA takes 8 bytes per pixel with the
  // high bytes at offsets 0, 2, 4 and 6, which are the ones packed below.
  const std::string cmd = "convert '" + file + "[" + std::to_string(index) + "]' -depth 16 -endian MSB rgba:- 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return false;
  out.clear();
  uint8_t px[8];
  while (std::fread(px, 1, 8, pipe) == 8)
    out.push_back(uint32_t{px[6]} << 24 | uint32_t{px[0]} << 16 | uint32_t{px[2]} << 8 | px[4]);
  // An error in convert shows up here, after the reading loop; out may then hold part of an image
  // and must not be used.
  return pclose(pipe) == 0;
}

struct Source {
  const char* name;
  const char* args;  // convert arguments before the output file
};

class ImageMagickFiles : public testing::TestWithParam<Source> {};

TEST_P(ImageMagickFiles, LayersAndMergedImageMatchConvertsDecode) {
  if (!HaveConvert()) GTEST_SKIP() << "convert (ImageMagick) is not installed";
  const Source s = GetParam();
  const std::string dir = testing::TempDir();
  const std::string file = dir + "im_" + s.name + ".psd";
  const std::string make = std::string("convert ") + s.args + " '" + file + "' 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;

  PsdDocument* raw = nullptr;
  ASSERT_EQ(PsdLoad(&raw, file.c_str()), 0);
  Loaded l;
  l.doc = raw;
  ASSERT_GE(l.doc->layerCount, 1);
  // convert lists the merged image first, then the layers bottom up.
  std::vector<uint32_t> theirs;
  ASSERT_TRUE(ConvertDecode(file, 0, theirs));
  ASSERT_EQ(theirs.size(), l.doc->mergedPixels.size());
  // With 4 or 2 colour channels the merged image carries alpha and is compared in full. Otherwise
  // our alpha byte is forced to 0xFF, because convert reports such an image as opaque.
  const bool mergedAlpha = l.doc->colorChannelCount == 4 || l.doc->colorChannelCount == 2;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const uint32_t ours = l.doc->mergedPixels[i];
    ASSERT_EQ(mergedAlpha ? ours : ours | 0xFF000000u, theirs[i]) << s.name << " merged pixel " << i;
  }
  for (int i = 0; i < l.doc->layerCount; ++i) {
    const PsdLayerRecord& layer = l.doc->layers[i];
    // Index 0 is the merged image, so layer i is image i + 1; both sides count from the bottom
    // layer.
    ASSERT_TRUE(ConvertDecode(file, i + 1, theirs)) << i;
    ASSERT_EQ(theirs.size(), layer.pixels.size()) << s.name << " layer " << i;
    for (size_t p = 0; p < theirs.size(); ++p)
      ASSERT_EQ(layer.pixels[p], theirs[p]) << s.name << " layer " << i << " pixel " << p;
  }
  // A failed ASSERT returns earlier and leaves the generated file in place.
  std::filesystem::remove(file);
}

// The first image of each command becomes the merged image and the parenthesised ones the layers.
// Fixed seeds keep the plasma fills repeatable. Names go into both the file name and the test
// name, so they are limited to letters, digits and underscores.
const Source kSources[] = {
    {"rgb8_rle",
     "-size 40x30 xc:'#336699' \\( -size 20x10 gradient:red-blue -repage +5+3 \\) "
     "\\( -seed 3 -size 10x12 plasma:fractal -alpha set -channel A -evaluate set 60% +channel -repage +20+15 \\) "
     "-depth 8 -compress RLE"},
    {"rgb8_zip",
     "-size 33x17 xc:'#a0b0c0' \\( -seed 5 -size 31x9 plasma:red-yellow -repage +1+2 \\) "
     "\\( -size 7x5 xc:'#10203080' -repage +9+9 \\) -depth 8 -compress Zip"},
    {"rgb8_raw",
     "-size 16x16 xc:'#010203' \\( -seed 9 -size 16x16 plasma:fractal -repage +0+0 \\) -depth 8 -compress None"},
    {"rgb16_rle",
     "-size 24x20 xc:'#123456' \\( -seed 11 -size 12x10 plasma:fractal -alpha set -channel A -evaluate set 30% "
     "+channel -repage +3+4 \\) -depth 16 -compress RLE"},
    {"grey8_alpha",
     "-size 20x20 xc:gray40 \\( -size 10x10 gradient:white-black -alpha set -channel A -evaluate set 50% +channel "
     "-repage +5+5 \\) -colorspace Gray -depth 8 -compress RLE"},
};

INSTANTIATE_TEST_SUITE_P(Convert, ImageMagickFiles, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

}  // namespace
