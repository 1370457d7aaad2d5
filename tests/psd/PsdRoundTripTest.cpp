// Round trips through our own writer: every colour mode, depth and
// compression the decoder reads, for layers and for the merged image.
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace psdtest;

namespace {

// Mode is the number stored in the file header and compression the one stored before the samples,
// 0 to 3; both also index the name tables in CaseName.
struct Case {
  int mode;
  int depth;
  int compression;
};

// Test names must be unique and free of punctuation: mode 3, depth 16, compression 3 gives
// Rgb16ZipPredict. The two blanks keep later modes at their index, and AllCases never uses 5 or 6.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  static const char* modes[] = {"Bitmap", "Grey", "Indexed", "Rgb", "Cmyk", "", "", "Multi", "Duotone", "Lab"};
  static const char* kinds[] = {"Raw", "Rle", "Zip", "ZipPredict"};
  return std::string(modes[info.param.mode]) + std::to_string(info.param.depth) + kinds[info.param.compression];
}

// Planes without alpha. Multichannel is written with three, and Expected turns them into colour
// the way it does for CMYK.
int ColourChannels(int mode) {
  switch (mode) {
    case 3: case 9: case 7: return 3;
    case 4: return 4;
    default: return 1;
  }
}

// Decides whether the merged image gets one more plane. Bitmap, indexed and multichannel do not.
bool ModeHasAlpha(int mode) { return mode != 0 && mode != 2 && mode != 7; }

// Reference conversions, written from the format's definitions.
uint32_t RefCmyk(uint32_t a, int c, int m, int y, int k) {
  // Samples are stored inverted, 255 meaning no ink. With k = 255 a sample of 255 gives 65535 >> 8
  // = 255, and a sample of 0 gives 510 >> 8 = 1, not 0. With k = 0 the sample does not matter: 255
  // >> 8 = 0. The difference never goes negative, so the cast is sound.
  auto ch = [&](int s) {
    const int ink = 255 - s, black = 255 - k;
    return static_cast<uint32_t>((65535 - (255 - black) * ink - 256 * black) >> 8);
  };
  return a << 24 | ch(c) << 16 | ch(m) << 8 | ch(y);
}

uint32_t RefLab(uint32_t alpha, int sl, int sa, int sb) {
  // The lightness shift works on integers, so 255 becomes 99 and not 99.6. A decoder that keeps
  // the fraction would differ in some pixels.
  const double L = (sl * 100) >> 8, A = sa - 128, B = sb - 128;
  const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
  auto f = [](double t) { return t * t * t > 0.008856 ? t * t * t : (t - 16.0 / 116) / 7.787; };
  const double x = 0.95047 * f(fx), y = f(fy), z = 1.08883 * f(fz);
  const double rgb[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                         0.0557 * x - 0.2040 * y + 1.0570 * z};
  uint32_t out = alpha << 24;
  for (int i = 0; i < 3; ++i) {
    double v = rgb[i] > 0.0031308 ? 1.055 * std::pow(rgb[i], 1 / 2.4) - 0.055 : 12.92 * rgb[i];
    // Scaled by 256 and truncated, then capped: 0.5 gives 128 and 1.0 gives 255. The comparison is
    // exact, so scaling by 255 or rounding would break it.
    v *= 256;
    const uint32_t c = v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint32_t>(v);
    out |= c << (16 - 8 * i);
  }
  return out;
}

// Each component runs differently, so swapped palette planes show up: entry 3 is 0xFF03FC01.
uint32_t TableEntry(int i) { return 0xFF000000u | i << 16 | (255 - i) << 8 | (i / 2); }

// Expected pixel i of an image whose planes are given in channel order
// (colour channels, then alpha when present).
uint32_t Expected(int mode, int depth, const std::vector<const Bytes*>& planes, const Bytes* alpha,
                  const Bytes* black, int64_t w, int64_t i) {
  // 16-bit samples are big-endian, and stepping by two reads the high byte, the part that reaches
  // the 8-bit pixel.
  const int step = depth == 16 ? 2 : 1;
  auto s = [&](const Bytes* p) { return static_cast<int>((*p)[i * step]); };
  const uint32_t a = alpha ? static_cast<uint32_t>(s(alpha)) : 255;
  switch (mode) {
    // Rows are padded to whole bytes and the leftmost pixel is the top bit; a set bit is black. At
    // width 13, pixel 9 of a row is bit 0x40 of its second byte.
    case 0: {
      const int64_t x = i % w, y = i / w;
      const uint8_t byte = (*planes[0])[y * ((w + 7) / 8) + x / 8];
      return (byte & (0x80 >> (x % 8))) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    case 1: case 8: return a << 24 | static_cast<uint32_t>(s(planes[0])) * 0x010101u;
    // Must agree with the resources written by the test: 200 valid entries, with entry 5
    // transparent. Other indices give transparent white, and a transparency channel is ignored.
    case 2: {
      const int idx = s(planes[0]);
      return idx < 200 && idx != 5 ? TableEntry(idx) : 0x00FFFFFFu;
    }
    case 3:
      return a << 24 | static_cast<uint32_t>(s(planes[0])) << 16 | static_cast<uint32_t>(s(planes[1])) << 8 |
             static_cast<uint32_t>(s(planes[2]));
    case 4: return RefCmyk(a, s(planes[0]), s(planes[1]), s(planes[2]), s(planes[3]));
    // Opaque in any case. Without a black plane 255 stands in, which means no black ink.
    case 7: return RefCmyk(255, s(planes[0]), s(planes[1]), s(planes[2]), black ? s(black) : 255);
    case 9: return RefLab(a, s(planes[0]), s(planes[1]), s(planes[2]));
  }
  return 0;
}

class RoundTrip : public testing::TestWithParam<Case> {};

// Writes random planes with WritePsd, loads them back and compares pixel by pixel with Expected,
// which shares no code with the decoder.
TEST_P(RoundTrip, LayersAndMergedImageDecodeToTheWrittenSamples) {
  const Case c = GetParam();
  const int colour = ColourChannels(c.mode);
  const bool alpha = ModeHasAlpha(c.mode);
  WriterDocument doc;
  doc.mode = static_cast<uint16_t>(c.mode);
  doc.depth = static_cast<uint16_t>(c.depth);
  // An odd width leaves three unused bits in each bitmap row, so a reader that forgets row padding
  // drifts from the second row on.
  doc.width = 13;
  doc.height = 7;
  doc.channels = static_cast<uint16_t>(colour + (alpha ? 1 : 0));
  if (c.mode == 2) {
    // Stored plane by plane; the shift of 16, 8, 0 picks red, green, then blue.
    for (int part = 0; part < 3; ++part)
      for (int i = 0; i < 256; ++i) doc.colorModeData.push_back(static_cast<uint8_t>(TableEntry(i) >> (16 - 8 * part)));
    ByteWriter count, transparent;
    count.U16(200);
    transparent.U16(5);
    doc.resources = Resource(1046, count.b);
    const Bytes t = Resource(1047, transparent.b);
    doc.resources.insert(doc.resources.end(), t.begin(), t.end());
  }
  // Layer 0: 9 x 5 at (1, 2) with a transparency channel; layer 1: the whole
  // document without one.
  struct Geometry { int32_t top, left, h, w; bool alpha; };
  const Geometry geometry[2] = {{1, 2, 5, 9, true}, {0, 0, 7, 13, false}};
  uint32_t seed = 1;
  for (const Geometry& g : geometry) {
    WriterLayer layer;
    layer.name = "layer";
    layer.top = g.top;
    layer.left = g.left;
    layer.bottom = g.top + g.h;
    layer.right = g.left + g.w;
    layer.compression = c.compression;
    // Pushed ahead of the colour planes. The seed moves on with every plane, so no two hold the
    // same noise and mixed-up planes cannot match.
    if (g.alpha && c.mode != 0) layer.channels.push_back({-1, Plane(g.w, g.h, c.depth, seed++)});
    for (int ch = 0; ch < colour; ++ch)
      layer.channels.push_back({static_cast<int16_t>(ch), Plane(g.w, g.h, c.depth, seed++)});
    doc.layers.push_back(layer);
  }
  for (int ch = 0; ch < doc.channels; ++ch) doc.merged.push_back(Plane(doc.width, doc.height, c.depth, seed++));
  doc.mergedCompression = c.compression;

  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->layerCount, 2);
  for (int li = 0; li < 2; ++li) {
    const WriterLayer& wl = doc.layers[li];
    const PsdLayerRecord& layer = l.doc->layers[li];
    const int64_t w = wl.right - wl.left, h = wl.bottom - wl.top;
    ASSERT_EQ(layer.width, w);
    ASSERT_EQ(layer.height, h);
    ASSERT_EQ(layer.pixels.size(), static_cast<size_t>(w * h));
    std::vector<const Bytes*> planes;
    const Bytes* a = nullptr;
    for (const WriterChannel& ch : wl.channels) {
      if (ch.id == -1) a = &ch.samples;
      else planes.push_back(&ch.samples);
    }
    // In multichannel layers channel -1 serves as the black plane, so it is taken away from alpha
    // here.
    const Bytes* black = c.mode == 7 ? a : nullptr;
    if (c.mode == 7) a = nullptr;
    for (int64_t i = 0; i < w * h; ++i)
      ASSERT_EQ(layer.pixels[i], Expected(c.mode, c.depth, planes, a, black, w, i)) << "layer " << li << " pixel " << i;
  }
  std::vector<const Bytes*> planes;
  for (int ch = 0; ch < colour; ++ch) planes.push_back(&doc.merged[ch]);
  // The extra merged plane comes right after the colour planes.
  const Bytes* a = alpha ? &doc.merged[colour] : nullptr;
  ASSERT_EQ(l.doc->mergedPixels.size(), static_cast<size_t>(13 * 7));
  for (int64_t i = 0; i < 13 * 7; ++i)
    ASSERT_EQ(l.doc->mergedPixels[i], Expected(c.mode, c.depth, planes, a, nullptr, 13, i)) << "merged pixel " << i;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int comp = 0; comp < 4; ++comp) {
    for (int mode : {1, 2, 3, 4, 7, 8, 9}) cases.push_back({mode, 8, comp});
    // Indexed and multichannel run at 8 bits only. Four compressions times twelve combinations,
    // plus three bitmap cases, make 51.
    for (int mode : {1, 3, 4, 8, 9}) cases.push_back({mode, 16, comp});
  }
  for (int comp = 0; comp < 3; ++comp) cases.push_back({0, 1, comp});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllModes, RoundTrip, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
