#pragma once
// A small Photoshop writer for fixtures: every colour mode, depth and
// compression the decoder reads, layers with groups and masks, extra layer
// data (effects, adjustments, fills, text) and global blocks. Test code only.
#include "tools/datagen/PackBits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace psdtest {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  Bytes b;
  size_t Size() const { return b.size(); }
  ByteWriter& U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  ByteWriter& U16(uint32_t v) { U8(v >> 8); return U8(v); }
  ByteWriter& U32(uint32_t v) { U16(v >> 16); return U16(v); }
  ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteWriter& F64(double v);
  ByteWriter& Tag(const char* four);  // 4 bytes as written
  ByteWriter& Raw(const Bytes& data) { b.insert(b.end(), data.begin(), data.end()); return *this; }
  ByteWriter& Zeros(size_t n) { b.insert(b.end(), n, 0); return *this; }
  // Length-prefixed block: writes a 4-byte placeholder, returns its position.
  size_t BeginLength() { size_t at = b.size(); U32(0); return at; }
  // Patches the placeholder with the bytes written after it (padded to pad).
  void EndLength(size_t at, size_t pad = 1);
  // Photoshop colour record: space and four 16-bit components.
  ByteWriter& Color(int16_t space, uint16_t c0, uint16_t c1, uint16_t c2, uint16_t c3 = 0);
  ByteWriter& Unicode(const std::u16string& text);  // count (4) + units
};

// Descriptor builder (the keyed, typed values of "lfx2", fills and so on).
class DescWriter {
 public:
  ByteWriter w;
  DescWriter& Begin(const char* classId, uint32_t items);  // class name "", class id, count
  DescWriter& Key(const std::string& key);  // 4 letters as an id, longer as text
  DescWriter& Bool(const std::string& key, bool v);
  DescWriter& Long(const std::string& key, int32_t v);
  DescWriter& Double(const std::string& key, double v);
  DescWriter& Unit(const std::string& key, const char* unit, double v);
  DescWriter& Enum(const std::string& key, const char* type, const std::string& value);
  DescWriter& Text(const std::string& key, const std::u16string& v);
  DescWriter& Object(const std::string& key, const char* classId, uint32_t items);  // then items follow
  DescWriter& RgbColor(const std::string& key, double r, double g, double b);
  // A contour ("TrnS"/"MpgS") through points (x, y, corner).
  struct CurvePoint { double x, y; bool corner; };
  DescWriter& Contour(const std::string& key, const std::vector<CurvePoint>& points);
  DescWriter& Raw(const Bytes& data) { w.Raw(data); return *this; }
};

struct WriterChannel {
  int16_t id = 0;
  Bytes samples;  // raw samples at the document depth, rows from the top
  int compression = -1;  // -1: the layer's compression
  bool stored = false;   // samples are already the stored (compressed) bytes
};

struct WriterLayer {
  std::string name;
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<WriterChannel> channels;
  int compression = 0;  // 0 raw, 1 RLE, 2 ZIP, 3 ZIP with prediction
  std::string blendKey = "norm";
  uint8_t opacity = 255;
  uint8_t clipping = 0;
  uint8_t flags = 0;
  // User mask: written when maskLength is 20 or 36.
  int maskLength = 0;
  int32_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
  uint8_t maskDefault = 0, maskFlags = 0;
  int rangeChannels = -1;  // -1: one per channel
  bool emptyRanges = false;  // a blending-range block of length 0, as some writers leave it
  Bytes extra;             // extra layer data blocks (see ExtraBlock)
};

struct WriterDocument {
  uint16_t channels = 3;
  int32_t width = 0, height = 0;
  uint16_t depth = 8;
  uint16_t mode = 3;
  Bytes colorModeData;
  Bytes resources;  // image resource blocks (see Resource)
  std::vector<WriterLayer> layers;
  bool negativeLayerCount = false;
  bool layersInLr16 = false;  // layer info empty, layers in a global "Lr16" block
  bool writeLayerSection = true;
  bool unpaddedLayerInfo = false;  // an odd layer info length without its pad byte
  int32_t globalMaskLength = 0;  // 0: empty global mask
  Bytes globalBlocks;            // global extra blocks after the layer info
  std::vector<Bytes> merged;     // one raw plane per document channel
  int mergedCompression = 0;
};

Bytes WritePsd(const WriterDocument& doc);

// Compressed channel data without the compression word.
Bytes EncodeChannel(int compression, const Bytes& samples, int64_t width, int64_t height, int depth);
using datagen::PackBitsRow;
int64_t RowBytes(int64_t width, int depth);

Bytes ExtraBlock(const char* key, const Bytes& payload);
Bytes Resource(uint16_t id, const Bytes& payload);
Bytes SectionDivider(int type, const char* blendKey = nullptr);
Bytes UnicodeNameBlock(const std::u16string& name);

// A JPEG of smooth content with some noise, and a thumbnail resource (1036).
Bytes TestJpeg(int width, int height, int components, bool progressive);
Bytes ThumbnailResource(int format, const Bytes& data, int width, int height);

// Extra layer data fixtures.
Bytes ObjectEffectsBlock();   // "lfx2": drop shadow, outer glow, stroke, colour overlay, "Scl " + switch
Bytes OldEffectsBlock();      // "lrFX": cmnS, dsdw, oglw, sofi
Bytes TypeToolBlock();        // "tySh"
Bytes LevelsBlock(bool extraPart, int32_t declaredLength = -1);
Bytes CurvesBlock(uint32_t channelBits, bool matchingSecondPart);
Bytes SolidFillBlock(double r, double g, double b);
Bytes PatternBlock(int mode, int16_t width, int16_t height, const std::vector<Bytes>& channels, int depth,
                   int compression);  // one "Patt" global block with one pattern

}  // namespace psdtest
