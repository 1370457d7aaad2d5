// Channel image data: decompression, colour conversion, layer channels, the
// merged image and patterns.
#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Decompresses stored channel samples and turns them into 32-bit ARGB pixels for layers, the
// merged image and patterns. Each of the three readers at the end unpacks its channels into
// equal-sized slots of one buffer, describes the slots as planes and passes them to a shared
// conversion that picks the formula by colour mode and depth. Layers and patterns reuse the work
// and compressed buffers of the context, so their contents mean nothing once a call has returned.
// The merged image uses buffers of its own and has to be read after the layers and the alpha
// channel records, because it fills those records and builds a layer when the document has none.
const uint8_t kZeroSample = 0;
// Serves as opaque alpha and, since CMYK samples are stored inverted, also as "no black ink".
const uint8_t kFullSample = 255;

// One decoded channel as the conversions see it: sample i is p[i * step];
// step 0 stands for a missing channel with a constant value.
struct Plane {
  // The pointer is borrowed: a plane must not outlive the buffer it points into, nor a Grow of
  // that buffer.
  const uint8_t* p = &kZeroSample;
  ptrdiff_t step = 0;
};

// Stored CMYK is inverted, 255 meaning no ink, so both values are flipped first. The subtracted
// sum is at most 65280, which keeps the result from going negative. No ink gives 65535 >> 8 = 255,
// full black gives 255 >> 8 = 0, and one full ink without black gives 510 >> 8 = 1.
inline uint32_t CmykToArgb(uint32_t a, int sc, int sm, int sy, int sk) {
  const int k = 255 - sk;
  auto ink = [k](int stored) {
    const int c = 255 - stored;
    return static_cast<uint32_t>((65535 - (255 - k) * c - 256 * k) >> 8);
  };
  return a << 24 | ink(sc) << 16 | ink(sm) << 8 | ink(sy);
}

inline uint32_t LabChannel(double v) {
  // This is the sRGB transfer curve, linear near zero and a power above. Negative input takes the
  // linear branch, so pow never sees it.
  v = v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
  const double s = v * 256.0;
  // Colours beyond the sRGB range (white reaches 256) are clamped.
  if (s <= 0) return 0;
  if (s >= 255) return 255;
  return static_cast<uint32_t>(s);
}

// Goes from Lab to XYZ with the D65 white point, then through the sRGB matrix to linear RGB. L
// runs from 0 to 100 while a and b are signed around 0. With L = 100 and a = b = 0 all three f
// values are 1, so XYZ is the white point itself and each channel comes out close to 1.
inline uint32_t LabToArgb(uint32_t alpha, double L, double a, double b) {
  const double fy = (L + 16.0) / 116.0;
  const double fx = fy + a / 500.0;
  const double fz = fy - b / 200.0;
  auto f = [](double t) {
    // Inverse of the Lab curve: the cube above the threshold, the straight segment below it.
    const double t3 = t * t * t;
    return t3 > 0.008856 ? t3 : (t - 16.0 / 116.0) / 7.787;
  };
  const double x = 95.047 * f(fx) / 100.0;
  const double y = 100.0 * f(fy) / 100.0;
  const double z = 108.883 * f(fz) / 100.0;
  const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
  const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
  const double bl = 0.0557 * x - 0.2040 * y + 1.0570 * z;
  return alpha << 24 | LabChannel(r) << 16 | LabChannel(g) << 8 | LabChannel(bl);
}

// Everything Convert needs, with defaults chosen so that absent planes still work: missing colours
// read as 0, missing alpha as opaque. The colour table is borrowed and must stay alive during the
// call.
struct ConvertInput {
  int mode = 0;
  int depth = 8;
  int64_t width = 0, height = 0;
  Plane colour[4];
  Plane alpha{&kFullSample, 0};
  // Multichannel black: from the alpha plane of layers or the fourth merged
  // channel; absent means no black ink.
  Plane black{&kFullSample, 0};
  const std::vector<uint32_t>* table = nullptr;
  int64_t indexedCount = 0;   // entries usable (and their test) for layers
  int32_t transparency = -1;  // -1: no transparency test
  bool indexedChecks = true;
};

// Writes every pixel of out: combinations of mode and depth without a
// conversion give zeros.
void Convert(const ConvertInput& in, uint32_t* out) {
  const int64_t n = in.width * in.height;
  const auto unconverted = [&] { std::fill(out, out + n, 0u); };
  const Plane* c = in.colour;
  const Plane& A = in.alpha;
  switch (in.mode) {
    case PSD_MODE_BITMAP: {
      if (in.depth != 1) return unconverted();
      // Bitmap rows are packed eight pixels to a byte and each row starts on a new byte, so a
      // width of 10 takes 2 bytes.
      const int64_t stride = (in.width + 7) / 8;
      for (int64_t y = 0; y < in.height; ++y) {
        const uint8_t* row = c[0].step ? c[0].p + y * stride : c[0].p;
        uint32_t* o = out + y * in.width;
        for (int64_t x = 0; x < in.width; ++x) {
          const uint8_t byte = c[0].step ? row[x >> 3] : row[0];
          // The highest bit is the leftmost pixel, and a set bit is black. A missing plane reads
          // the constant 0 and therefore gives white.
          o[x] = (byte & (0x80 >> (x & 7))) ? 0xFF000000u : 0xFFFFFFFFu;
        }
      }
      return;
    }
    case PSD_MODE_GRAYSCALE:
    case PSD_MODE_DUOTONE:
      if (in.depth == 1) return unconverted();
      // Multiplying by 0x010101 copies the grey value into all three colour bytes: 0x80 becomes
      // 0x808080.
      for (int64_t i = 0; i < n; ++i)
        out[i] = uint32_t{A.p[i * A.step]} << 24 | uint32_t{c[0].p[i * c[0].step]} * 0x010101u;
      return;
    case PSD_MODE_INDEXED: {
      if (in.depth != 8 || in.table == nullptr) return unconverted();
      const std::vector<uint32_t>& t = *in.table;
      for (int64_t i = 0; i < n; ++i) {
        const int idx = c[0].p[i * c[0].step];
        // With the checks on, an index is rejected if it lies at or past the used entries or
        // equals the transparent one. The table size is tested in either case, so an index beyond
        // it yields transparent white instead of a read past the end.
        const bool usable = !in.indexedChecks || (idx < in.indexedCount && idx != in.transparency);
        out[i] = usable && idx < static_cast<int64_t>(t.size()) ? t[idx] : 0x00FFFFFFu;
      }
      return;
    }
    case PSD_MODE_RGB:
      if (in.depth == 1) return unconverted();
      // Fast path for 8-bit data with all three colours present. Planes of one image share a
      // depth, so alpha here has step 1 or is a constant with step 0, and reading A.p[0] once is
      // enough for the constant.
      if (c[0].step == 1 && c[1].step == 1 && c[2].step == 1) {
        const uint8_t* r = c[0].p;
        const uint8_t* g = c[1].p;
        const uint8_t* b = c[2].p;
        if (A.step == 1) {
          const uint8_t* a = A.p;
          for (int64_t i = 0; i < n; ++i)
            out[i] = uint32_t{a[i]} << 24 | uint32_t{r[i]} << 16 | uint32_t{g[i]} << 8 | b[i];
        } else {
          const uint32_t a = uint32_t{A.p[0]} << 24;
          for (int64_t i = 0; i < n; ++i) out[i] = a | uint32_t{r[i]} << 16 | uint32_t{g[i]} << 8 | b[i];
        }
        return;
      }
      for (int64_t i = 0; i < n; ++i)
        out[i] = uint32_t{A.p[i * A.step]} << 24 | uint32_t{c[0].p[i * c[0].step]} << 16 |
                 uint32_t{c[1].p[i * c[1].step]} << 8 | c[2].p[i * c[2].step];
      return;
    case PSD_MODE_CMYK:
      if (in.depth == 1) return unconverted();
      for (int64_t i = 0; i < n; ++i)
        out[i] = CmykToArgb(A.p[i * A.step], c[0].p[i * c[0].step], c[1].p[i * c[1].step], c[2].p[i * c[2].step],
                            c[3].p[i * c[3].step]);
      return;
    case PSD_MODE_MULTICHANNEL:
      if (in.depth != 8) return unconverted();
      // Multichannel pixels are always opaque: the first three channels act as cyan, magenta and
      // yellow ink, and the alpha plane is not looked at.
      for (int64_t i = 0; i < n; ++i)
        out[i] = CmykToArgb(255, c[0].p[i * c[0].step], c[1].p[i * c[1].step], c[2].p[i * c[2].step],
                            in.black.p[i * in.black.step]);
      return;
    case PSD_MODE_LAB:
      if (in.depth == 1) return unconverted();
      for (int64_t i = 0; i < n; ++i)
        out[i] = LabToArgb(A.p[i * A.step], (c[0].p[i * c[0].step] * 100) >> 8, c[1].p[i * c[1].step] - 128.0,
                           c[2].p[i * c[2].step] - 128.0);
      return;
    default:
      return unconverted();
  }
}

// 16-bit samples are big-endian, so step 2 from the first byte reads the high byte and drops the
// low one. For 1-bit data the step of 1 only tells Convert that the plane exists.
Plane PlaneAt(const uint8_t* slot, int depth) { return Plane{slot, depth == 16 ? 2 : 1}; }

// PackBits rows. counts holds one 2-byte row length per row; each row's
// output is clipped to rowBytes and a short row is padded with zeros, so
// rows never run into each other or past the buffer. False when the stored
// bytes end before the rows they announce.
bool DecodeRle(const uint8_t* counts, const uint8_t* data, size_t dataLength, size_t* dataPos, uint8_t* out,
               int64_t rows, int64_t rowBytes) {
  // The position carries over between calls, so consecutive channels can share one data area. It
  // is written back only on success.
  size_t pos = *dataPos;
  for (int64_t y = 0; y < rows; ++y) {
    const size_t count = static_cast<size_t>(counts[2 * y] << 8 | counts[2 * y + 1]);
    // Written as a subtraction so that nothing can overflow. It relies on pos not exceeding
    // dataLength, which the callers ensure by checking the size of the row length table first.
    if (count > dataLength - pos) return false;
    const uint8_t* in = data + pos;
    const uint8_t* inEnd = in + count;
    pos += count;
    uint8_t* o = out + y * rowBytes;
    uint8_t* oEnd = o + rowBytes;
    while (in < inEnd) {
      const uint8_t h = *in++;
      // Headers 0 to 127 announce h + 1 literal bytes. The input advances by all of them even
      // where the output is clipped, so the next header is found at the right place.
      if (h < 128) {
        size_t len = static_cast<size_t>(h) + 1;
        len = std::min<size_t>(len, static_cast<size_t>(inEnd - in));
        const size_t n = std::min(len, static_cast<size_t>(oEnd - o));
        if (n > 0) std::memcpy(o, in, n);
        o += n;
        in += len;
      } else if (h > 128) {
        if (in == inEnd) break;
        // Headers 129 to 255 repeat the next byte 257 - h times, so 254 gives three copies. Header
        // 128 matches neither branch and is skipped.
        const size_t len = std::min<size_t>(257 - h, static_cast<size_t>(oEnd - o));
        if (len > 0) std::memset(o, *in, len);
        ++in;
        o += len;
      }
    }
    if (o < oEnd) std::memset(o, 0, static_cast<size_t>(oEnd - o));
  }
  *dataPos = pos;
  return true;
}

// Inflates into out, at most limit bytes; the tail the stream did not reach
// is zeroed.
int Inflate(const uint8_t* in, size_t inLength, uint8_t* out, size_t limit) {
  z_stream zs;
  // Zeroed allocator fields make zlib use its default allocation functions.
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) return PSD_ERR_ZLIB;
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(inLength);
  int status = PSD_OK;
  size_t produced = 0;
  while (produced < limit) {
    // zlib counts output in a 32-bit field, so larger buffers are filled in pieces of at most 1
    // GiB.
    const size_t chunk = std::min<size_t>(limit - produced, 1u << 30);
    zs.next_out = out + produced;
    zs.avail_out = static_cast<uInt>(chunk);
    const int z = inflate(&zs, Z_PARTIAL_FLUSH);
    produced += chunk - zs.avail_out;
    if (z == Z_STREAM_END) break;
    // A stream that ends before the limit is accepted. Input that runs out without its end marker
    // leaves inflate unable to progress; it then returns something other than Z_OK and the call
    // fails.
    if (z != Z_OK) {
      status = PSD_ERR_ZLIB;
      break;
    }
  }
  inflateEnd(&zs);
  if (status == PSD_OK && produced < limit) std::memset(out + produced, 0, limit - produced);
  return status;
}

// Undoes horizontal prediction, in which each sample is stored as the difference from its left
// neighbour. Every row starts afresh with its first sample as is, and sums wrap: the bytes 10, 5,
// 255 become 10, 15, 14. An incomplete row at the end is left alone.
void Unpredict(uint8_t* data, size_t limit, int64_t width, int depth) {
  if (width <= 0) return;
  if (depth == 16) {
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (size_t row = 0; row + rowBytes <= limit; row += rowBytes) {
      uint8_t* p = data + row;
      unsigned prev = static_cast<unsigned>(p[0] << 8 | p[1]);
      for (int64_t x = 1; x < width; ++x) {
        // 16-bit differences apply to whole big-endian words, so the carry from the low byte has
        // to reach the high byte. Adding byte by byte would lose it.
        prev = (prev + static_cast<unsigned>(p[2 * x] << 8 | p[2 * x + 1])) & 0xFFFF;
        p[2 * x] = static_cast<uint8_t>(prev >> 8);
        p[2 * x + 1] = static_cast<uint8_t>(prev);
      }
    }
  } else {
    const size_t rowBytes = static_cast<size_t>(width);
    for (size_t row = 0; row + rowBytes <= limit; row += rowBytes) {
      uint8_t* p = data + row;
      for (int64_t x = 1; x < width; ++x) p[x] = static_cast<uint8_t>(p[x] + p[x - 1]);
    }
  }
}

// Decodes one stored channel into a slot of slotBytes. target is the
// channel's own size, rows x rowBytes; zipLimit the inflate limit before it
// is cut to the slot.
int DecodeChannel(int kind, const uint8_t* data, size_t length, uint8_t* slot, size_t slotBytes, int64_t target,
                  int64_t rows, int64_t width, int depth, int64_t zipLimit) {
  const size_t t = static_cast<size_t>(std::min<int64_t>(target, static_cast<int64_t>(slotBytes)));
  switch (kind) {
    case 0: {
      // Raw data shorter than the channel is padded with zeros, and longer data is cut, so the
      // slot never keeps stale bytes within the target size.
      const size_t n = std::min(t, length);
      if (n > 0) std::memcpy(slot, data, n);
      if (n < t) std::memset(slot + n, 0, t - n);
      return PSD_OK;
    }
    case 1: {
      if (rows <= 0) return PSD_OK;
      const int64_t rowBytes = target / rows;
      // The row length table stands at the head of the data, two bytes per row, and must be there
      // in full before DecodeRle reads it. This also guarantees that pos starts within the data.
      if (static_cast<size_t>(rows) * 2 > length) return PSD_ERR_SHORT;
      size_t pos = static_cast<size_t>(rows) * 2;
      // DecodeRle clips each row to rowBytes but does not know the slot size, so the total has to
      // be checked here.
      if (rows * rowBytes > static_cast<int64_t>(slotBytes)) return PSD_ERR_SHORT;
      return DecodeRle(data, data, length, &pos, slot, rows, rowBytes) ? PSD_OK : PSD_ERR_SHORT;
    }
    case 2:
    case 3: {
      const size_t limit = static_cast<size_t>(std::min<int64_t>(zipLimit, static_cast<int64_t>(slotBytes)));
      PSD_TRY(Inflate(data, length, slot, limit));
      if (kind == 3) Unpredict(slot, limit, width, depth);
      return PSD_OK;
    }
    default:
      return PSD_ERR_COMPRESSION;
  }
}

// Makes the buffer hold at least needed bytes and never shrinks it. Doubling limits how often it
// is reallocated: 5000 bytes asked of a 4096-byte buffer give 8192. The old memory is released
// before the new is allocated, so any pointer into it becomes invalid. When the buffer is already
// large enough, its old bytes stay in place.
bool Grow(PsdContext& ctx, std::vector<uint8_t>& buffer, int64_t needed, int64_t minimum) {
  if (needed <= static_cast<int64_t>(buffer.size())) return true;
  const int64_t capacity = std::max({needed, 2 * static_cast<int64_t>(buffer.size()), minimum});
  if (!PsdBudget(ctx, capacity)) return false;
  // The old contents are not kept.
  std::vector<uint8_t>().swap(buffer);
  buffer.resize(static_cast<size_t>(capacity));
  return true;
}

// Left uninitialised: the conversion that follows writes every pixel.
bool AllocPixels(PsdContext& ctx, PsdPixels& pixels, int64_t count) {
  if (count <= 0) return true;
  if (!PsdBudget(ctx, count * 4)) return false;
  pixels.resize(static_cast<size_t>(count));
  return true;
}

// Number of colour channels a mode's merged image carries before the
// transparency channel.
int ModeColourChannels(int mode) {
  switch (mode) {
    case PSD_MODE_RGB:
    case PSD_MODE_LAB:
    case PSD_MODE_MULTICHANNEL: return 3;
    case PSD_MODE_CMYK: return 4;
    default: return 1;
  }
}

// Transparency is present only when there is exactly one channel more than the mode's own colours,
// such as four for RGB or five for CMYK.
bool HasMergedTransparency(int mode, int colourCount) {
  switch (mode) {
    case PSD_MODE_GRAYSCALE:
    case PSD_MODE_DUOTONE: return colourCount == 2;
    case PSD_MODE_RGB:
    case PSD_MODE_LAB: return colourCount == 4;
    case PSD_MODE_CMYK: return colourCount == 5;
    default: return false;
  }
}

// Conversion of channels stored side by side (merged image and patterns).
void ConvertMerged(const PsdDocument& doc, int mode, int depth, int64_t w, int64_t h, const uint8_t* buffer,
                   int64_t channelSize, int available, int colourCount, const std::vector<uint32_t>* table,
                   bool indexedChecks, uint32_t* out) {
  ConvertInput in;
  in.mode = mode;
  in.depth = depth;
  in.width = w;
  in.height = h;
  const int need = ModeColourChannels(mode);
  for (int i = 0; i < need && i < 4; ++i)
    if (i < available) in.colour[i] = PlaneAt(buffer + i * channelSize, depth);
  // Transparency directly follows the colours, so for RGB it is the plane at 3 * channelSize.
  if (HasMergedTransparency(mode, colourCount) && need < available)
    in.alpha = PlaneAt(buffer + need * channelSize, depth);
  if (mode == PSD_MODE_MULTICHANNEL && colourCount == 4 && available > 3)
    in.black = PlaneAt(buffer + 3 * channelSize, depth);
  in.table = table;
  in.indexedCount = doc.indexedColorCount;
  in.transparency = doc.transparencyIndex;
  in.indexedChecks = indexedChecks;
  Convert(in, out);
}

}  // namespace

uint32_t PsdColorToArgb(int16_t space, const int16_t comp[4]) {
  switch (space) {
    case 0:
      return 0xFF000000u | (uint32_t{static_cast<uint8_t>(comp[0])} << 16) |
             (uint32_t{static_cast<uint8_t>(comp[1])} << 8) | static_cast<uint8_t>(comp[2]);
    case 1: {
      const double hue = static_cast<uint16_t>(comp[0]);
      const double s = static_cast<uint16_t>(comp[1]) / 100.0;
      const double l = static_cast<uint16_t>(comp[2]) / 100.0;
      uint32_t r, g, b;
      if (s == 0) {
        r = g = b = static_cast<uint32_t>(static_cast<int64_t>(l * 255)) & 0xFF;
      } else {
        const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        // The offsets of 120 degrees can push the hue outside 0..360, so it is folded back first.
        // For hue 0, saturation 100 and lightness 50, m2 is 1 and m1 is 0; red is taken at 120 and
        // gives 255, green at 0 gives 0, and blue at -120 becomes 240 and gives 0.
        auto H = [&](double x) {
          x = std::fmod(x, 360.0);
          if (x < 0) x += 360.0;
          double v;
          if (x < 60) v = m1 + (m2 - m1) * x / 60;
          else if (x < 180) v = m2;
          else if (x < 240) v = m1 + (m2 - m1) * (240 - x) / 60;
          else v = m1;
          return static_cast<uint32_t>(static_cast<int64_t>(v * 255)) & 0xFF;
        };
        r = H(hue + 120);
        g = H(hue);
        b = H(hue - 120);
      }
      return 0xFF000000u | r << 16 | g << 8 | b;
    }
    case 2: {
      const double k = static_cast<uint16_t>(comp[3]) / 100.0;
      auto ch = [k](int16_t v) {
        const double c = static_cast<uint16_t>(v) / 100.0;
        // Black is applied on top of the ink: 50 percent cyan with 50 percent black covers 0.5 *
        // 0.5 + 0.5 = 0.75, leaving 63 for red.
        const double x = (1 - (c * (1 - k) + k)) * 255;
        if (!(x > 0)) return 0u;
        return x >= 255 ? 255u : static_cast<uint32_t>(x);
      };
      return 0xFF000000u | ch(comp[0]) << 16 | ch(comp[1]) << 8 | ch(comp[2]);
    }
    case 7:
      return LabToArgb(255, static_cast<uint16_t>(comp[0]), static_cast<uint16_t>(comp[1]),
                       static_cast<uint16_t>(comp[2]));
    default:
      return 0x00FFFFFFu;
  }
}

int PsdReadLayerChannels(PsdContext& ctx, PsdLayerRecord& layer) {
  PsdDocument& doc = *ctx.doc;
  PsdReader& r = ctx.reader;
  const int depth = doc.depth;
  const int64_t c = std::max<int64_t>(PsdChannelSize(layer.width, layer.height, depth), 0);
  const int64_t maskW = std::max(layer.maskWidth, 0), maskH = std::max(layer.maskHeight, 0);
  int64_t e = 0;
  if (depth != 1 && PsdChannelSize(maskW, maskH, depth) > 0) e = PsdChannelSize(maskW, maskH, depth);
  // All channels get slots of the same size, large enough for both the layer and its mask, because
  // the mask may have other dimensions than the layer.
  const int64_t slot = std::max(c, e);
  const int channelCount = static_cast<int>(layer.channels.size());
  if (slot <= 0) {
    // Even with nothing to decode, the stored bytes must be passed over so that the reader stands
    // at the next layer's channels.
    for (const PsdChannelInfo& ch : layer.channels) r.Skip(ch.dataLength);
    return PSD_OK;
  }
  // The work buffer is sized once for all channels before the loop, since growing it later would
  // discard the slots already decoded.
  if (!Grow(ctx, ctx.work, slot * channelCount, 12288)) return PSD_ERR_ALLOC;
  for (int i = 0; i < channelCount; ++i) {
    const PsdChannelInfo& ch = layer.channels[i];
    uint8_t* out = ctx.work.data() + i * slot;
    const int kind = r.U16();
    if (ch.dataLength <= 2) {
      // No stored data: the slot must not show the previous layer's samples.
      std::memset(out, 0, static_cast<size_t>(slot));
      continue;
    }
    // The stored length includes the two bytes of the compression kind just read.
    const int64_t length = int64_t{ch.dataLength} - 2;
    // Testing the length against the remaining input before Grow keeps a bad length from causing a
    // huge allocation.
    if (length > r.Remaining()) return PSD_ERR_SHORT;
    if (!Grow(ctx, ctx.compressed, length, 4096)) return PSD_ERR_ALLOC;
    if (r.Read(ctx.compressed.data(), static_cast<size_t>(length)) != static_cast<size_t>(length))
      return PSD_ERR_SHORT;
    const bool mask = ch.id == -2;
    const int64_t w = mask ? maskW : layer.width;
    const int64_t h = mask ? maskH : layer.height;
    const int64_t target = mask ? e : c;
    const int64_t zipLimit = depth == 1 ? w * h : target;
    PSD_TRY(DecodeChannel(kind, ctx.compressed.data(), static_cast<size_t>(length), out,
                          static_cast<size_t>(slot), target, h, w, depth, zipLimit));
  }
  const int64_t area = int64_t{layer.width} * layer.height;
  if (layer.width > 0 && layer.height > 0) {
    if (!AllocPixels(ctx, layer.pixels, area)) return PSD_ERR_ALLOC;
    ConvertInput in;
    in.mode = doc.colorMode;
    in.depth = depth;
    in.width = layer.width;
    in.height = layer.height;
    bool hasAlpha = false;
    for (int i = 0; i < channelCount; ++i) {
      const int id = layer.channels[i].id;
      const Plane p = PlaneAt(ctx.work.data() + i * slot, depth);
      // Channels are placed by id and not by order: 0 to 3 are colours and -1 is transparency. The
      // mask, -2, takes no part in the conversion.
      if (id >= 0 && id < 4) in.colour[id] = p;
      if (id == -1) {
        in.alpha = p;
        hasAlpha = true;
      }
    }
    // In this mode the channel with id -1 carries black ink, so it is moved to the black plane and
    // the layer stays opaque.
    if (doc.colorMode == PSD_MODE_MULTICHANNEL) {
      in.black = hasAlpha ? in.alpha : Plane{&kFullSample, 0};
      in.alpha = Plane{&kFullSample, 0};
    }
    in.table = &doc.colorTable;
    in.indexedCount = doc.indexedColorCount;
    in.transparency = doc.transparencyIndex;
    Convert(in, layer.pixels.data());
  }
  const int64_t maskArea = maskW * maskH;
  if (e > 0) {
    for (int i = 0; i < channelCount; ++i) {
      // Only the first mask channel is used. Its samples are reduced to 8 bits by taking the high
      // byte of 16-bit data.
      if (layer.channels[i].id != -2) continue;
      if (!PsdBudget(ctx, maskArea)) return PSD_ERR_ALLOC;
      layer.maskSamples.resize(static_cast<size_t>(maskArea));
      const uint8_t* src = ctx.work.data() + i * slot;
      const int step = depth == 16 ? 2 : 1;
      for (int64_t k = 0; k < maskArea; ++k) layer.maskSamples[k] = src[k * step];
      break;
    }
  }
  return PSD_OK;
}

int PsdReadMergedImage(PsdContext& ctx) {
  PsdDocument& doc = *ctx.doc;
  PsdReader& r = ctx.reader;
  const int depth = doc.depth;
  const int64_t c = PsdChannelSize(doc.width, doc.height, depth);
  const int channels = doc.channels;
  // One compression kind covers the whole merged image, unlike layers, where each channel has its
  // own.
  const int kind = r.U16();
  const int64_t total = c * channels;
  if (!PsdBudget(ctx, total)) return PSD_ERR_ALLOC;
  std::vector<uint8_t> buffer(static_cast<size_t>(total));
  if (kind == 0) {
    if (r.Read(buffer.data(), buffer.size()) != buffer.size()) return PSD_ERR_SHORT;
  } else {
    std::vector<uint8_t> stored(static_cast<size_t>(r.Remaining()));
    if (r.Read(stored.data(), stored.size()) != stored.size()) return PSD_ERR_SHORT;
    if (kind == 1) {
      // The row lengths of all channels come first, followed by all the data. With 3 channels of
      // 100 rows the table takes 600 bytes and the second channel's lengths start at 200, while
      // pos runs on through the data from one channel to the next.
      const int64_t rows = int64_t{doc.height} * channels;
      if (rows * 2 > static_cast<int64_t>(stored.size())) return PSD_ERR_SHORT;
      size_t pos = static_cast<size_t>(rows) * 2;
      const int64_t rowBytes = doc.height > 0 ? c / doc.height : 0;
      for (int ch = 0; ch < channels && doc.height > 0; ++ch)
        if (!DecodeRle(stored.data() + ch * int64_t{doc.height} * 2, stored.data(), stored.size(), &pos,
                       buffer.data() + ch * c, doc.height, rowBytes))
          return PSD_ERR_SHORT;
    } else if (kind == 2 || kind == 3) {
      PSD_TRY(Inflate(stored.data(), stored.size(), buffer.data(), buffer.size()));
      // The channels form a single stream with rows of equal length, so one pass over the whole
      // buffer handles them all.
      if (kind == 3) Unpredict(buffer.data(), buffer.size(), doc.width, depth);
    } else {
      return PSD_ERR_COMPRESSION;
    }
  }
  const int64_t area = int64_t{doc.width} * doc.height;
  if (!AllocPixels(ctx, doc.mergedPixels, area)) return PSD_ERR_ALLOC;
  if (area > 0)
    ConvertMerged(doc, doc.colorMode, depth, doc.width, doc.height, buffer.data(), c, channels,
                  doc.colorChannelCount, &doc.colorTable, true, doc.mergedPixels.data());

  // Extra channels become the alpha channels' samples; a channel without a
  // record is dropped.
  for (int ch = std::max<int>(doc.colorChannelCount, 0); ch < channels && area > 0; ++ch) {
    const size_t index = static_cast<size_t>(ch - doc.colorChannelCount);
    if (index >= doc.alphaChannels.size()) break;
    if (!PsdBudget(ctx, area)) return PSD_ERR_ALLOC;
    std::vector<uint8_t>& samples = doc.alphaChannels[index].samples;
    samples.assign(static_cast<size_t>(area), 0);
    const uint8_t* src = buffer.data() + ch * c;
    if (depth == 1) {
      const int64_t stride = (doc.width + 7) / 8;
      for (int64_t y = 0; y < doc.height; ++y)
        for (int64_t x = 0; x < doc.width; ++x)
          samples[y * doc.width + x] = (src[y * stride + (x >> 3)] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      const int step = depth == 16 ? 2 : 1;
      for (int64_t k = 0; k < area; ++k) samples[k] = src[k * step];
    }
  }

  // A document without layers gets one that covers the whole canvas, with channel ids counted from
  // 0 and a copy of the merged pixels.
  if (doc.layerCount == 0) {
    doc.layers.clear();
    doc.layers.resize(1);
    PsdLayerRecord& layer = doc.layers[0];
    doc.layerCount = 1;
    layer.bottom = layer.height = doc.height;
    layer.right = layer.width = doc.width;
    const int count = std::max<int>(doc.colorChannelCount, 0);
    layer.channelCount = static_cast<int16_t>(count);
    layer.channels.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) layer.channels[i].id = static_cast<int16_t>(i);
    // The extra channel of RGB or CMYK is transparency, which layers mark with id -1.
    if ((doc.colorMode == PSD_MODE_RGB && count == 4) || (doc.colorMode == PSD_MODE_CMYK && count == 5))
      layer.channels[count - 1].id = -1;
    layer.compositeSourceWhite = layer.compositeDestWhite = 0xFFFF;
    layer.rangeChannelCount = count;
    layer.sourceBlack.assign(count, 0);
    layer.destBlack.assign(count, 0);
    layer.sourceWhite.assign(count, 0xFFFF);
    layer.destWhite.assign(count, 0xFFFF);
    if (!doc.mergedPixels.empty()) {
      if (!PsdBudget(ctx, area * 4)) return PSD_ERR_ALLOC;
      layer.pixels = doc.mergedPixels;
    }
  }
  return PSD_OK;
}

int PsdReadPattern(PsdContext& ctx, int64_t* consumed) {
  PsdDocument& doc = *ctx.doc;
  PsdReader& r = ctx.reader;
  const int64_t start = r.Offset();
  int64_t length = static_cast<uint32_t>(r.I32());
  // The stored length is rounded up to a multiple of four, so 13 becomes 16.
  length = (length + 3) & ~int64_t{3};
  const int64_t end = r.Offset() + length;
  // The destructor reports the bytes read on every way out, including the error returns. On
  // success it runs after the final MoveTo and so counts the skipped rest as well.
  struct Done {
    PsdReader& r;
    int64_t start;
    int64_t* consumed;
    ~Done() { *consumed = r.Offset() - start; }
  } done{r, start, consumed};

  if (r.I32() != 1) return PSD_ERR_PATTERN_VERSION;
  PsdPattern pattern;
  pattern.colorMode = r.I32();
  switch (pattern.colorMode) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 8: case 9: break;
    default: return PSD_ERR_COLOR_MODE;
  }
  pattern.height = r.I16();
  pattern.width = r.I16();
  pattern.nameLength = r.I32();
  if (!PsdReadUnits(r, pattern.nameLength, pattern.name)) return PSD_ERR_SHORT;
  const uint8_t idLength = r.U8();
  r.Read(pattern.uniqueId, idLength);
  std::vector<uint32_t> table;
  if (pattern.colorMode == PSD_MODE_INDEXED) {
    // Entries that a short read does not reach stay zero and become opaque black.
    uint8_t rgb[768] = {};
    r.Read(rgb, sizeof rgb);
    table.resize(256);
    for (int i = 0; i < 256; ++i)
      table[i] = 0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  pattern.arrayVersion = r.I32();
  r.I32();
  pattern.rectTop = static_cast<int16_t>(r.I32());
  pattern.rectLeft = static_cast<int16_t>(r.I32());
  pattern.rectBottom = static_cast<int16_t>(r.I32());
  pattern.rectRight = static_cast<int16_t>(r.I32());
  const int32_t channelCount = r.I32();

  const int depth = doc.depth;
  const int64_t w = std::max<int16_t>(pattern.width, 0), h = std::max<int16_t>(pattern.height, 0);
  // Room for the mode's colours plus one more channel, which is transparency, or black for
  // multichannel. Bitmap and indexed patterns have just one.
  int slots;
  switch (pattern.colorMode) {
    case PSD_MODE_GRAYSCALE: case PSD_MODE_DUOTONE: slots = 2; break;
    case PSD_MODE_RGB: case PSD_MODE_MULTICHANNEL: case PSD_MODE_LAB: slots = 4; break;
    case PSD_MODE_CMYK: slots = 5; break;
    default: slots = 1; break;
  }
  int64_t c = 0;
  int keptDepth = -1;
  int decoded = 0;
  const int64_t limitEnd = std::min(end, r.Length());
  for (int32_t i = 0; i < channelCount; ++i) {
    const bool written = (r.I32() & 0xFF) == 1;
    // The stored length also counts the fields ahead of the samples: 4 bytes of depth, 18 skipped
    // and 1 for the compression kind make 23. A negative result means that none of these fields is
    // read.
    const int64_t dataLength = int64_t{r.I32()} - 23;
    if (dataLength >= 0) {
      const int fieldDepth = r.I32();
      r.Skip(18);
      const int kind = r.U8();
      // Channels beyond the slots of the pattern's mode have nowhere to go.
      if (written && decoded < slots) {
        if (keptDepth < 0) keptDepth = fieldDepth;
        // The work buffer is sized only before the first decoded channel, since Grow does not keep
        // the slots already filled.
        if (decoded == 0) {
          c = PsdChannelSize(w, h, depth);
          if (c < 0) return PSD_ERR_ALLOC;
          if (!Grow(ctx, ctx.work, c * slots, 0)) return PSD_ERR_ALLOC;
        }
        if (dataLength > r.Remaining()) return PSD_ERR_SHORT;
        if (!Grow(ctx, ctx.compressed, dataLength, 0)) return PSD_ERR_ALLOC;
        if (r.Read(ctx.compressed.data(), static_cast<size_t>(dataLength)) != static_cast<size_t>(dataLength))
          return PSD_ERR_SHORT;
        const int64_t zipLimit = depth == 16 ? w * h * 2 : w * h;
        PSD_TRY(DecodeChannel(kind, ctx.compressed.data(), static_cast<size_t>(dataLength),
                              ctx.work.data() + decoded * c, static_cast<size_t>(c), c, h, w, depth, zipLimit));
        // Slots are filled without gaps: a channel that is not written uses none, and the next
        // written one takes the following slot.
        ++decoded;
      } else {
        r.Skip(dataLength);
      }
    }
    // The channel count comes from the input, so the loop also stops when the pattern or the input
    // itself is nearly used up.
    if (limitEnd - r.Offset() <= 12 || r.AtEnd()) break;
  }
  pattern.channelCount = decoded;
  if (w * h > 0) {
    if (!AllocPixels(ctx, pattern.pixels, w * h)) return PSD_ERR_ALLOC;
    // A pattern without any decoded channel, or a bitmap whose first written channel does not
    // state a depth of 1, becomes fully transparent.
    if (decoded == 0 || (pattern.colorMode == PSD_MODE_BITMAP && keptDepth != 1)) {
      std::fill(pattern.pixels.begin(), pattern.pixels.end(), 0u);
    } else if (pattern.colorMode == PSD_MODE_BITMAP) {
      ConvertMerged(doc, PSD_MODE_BITMAP, 1, w, h, ctx.work.data(), c, decoded, decoded, nullptr, false,
                    pattern.pixels.data());
    } else {
      ConvertMerged(doc, pattern.colorMode, depth, w, h, ctx.work.data(), c, decoded, decoded, &table, false,
                    pattern.pixels.data());
    }
  }
  doc.patterns.push_back(std::move(pattern));
  // Moves past whatever the channel loop left unread, so the next pattern starts at its proper
  // offset.
  r.MoveTo(end);
  return PSD_OK;
}
