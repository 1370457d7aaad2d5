/*
 * Serialises test documents to PSD bytes, along with the blocks, resources and JPEG streams that
 * go into them. ByteWriter appends fields and patches lengths afterwards; DescWriter adds keyed
 * descriptor items on top of it. The block functions return finished byte strings, which callers
 * place in a layer's or document's fields before WritePsd joins the sections in file order. Sample
 * data passes through EncodeChannel for layers and patterns, whereas WritePsd encodes the merged
 * image itself because its planes share one table or stream. Item counts and some lengths are
 * given by hand and must match what is written.
 */
#include "psd/PsdWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <cstring>
#include <stdexcept>

namespace psdtest {

// The bits are copied, not converted, and the high half goes first.
ByteWriter& ByteWriter::F64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(static_cast<uint32_t>(bits >> 32));
  return U32(static_cast<uint32_t>(bits));
}

// Reads exactly four characters and does not look for a terminator, so shorter codes are padded
// with blanks, as in "mul ".
ByteWriter& ByteWriter::Tag(const char* four) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(four[i]));
  return *this;
}

// Patches the four bytes reserved at the given offset, big-endian. Padding is added first and
// counts as content: 3 bytes with pad 2 give a length of 4. Pad must not be zero, and 1 adds
// nothing. Inner lengths have to be closed before outer ones, because the length covers whatever
// has been written by now.
void ByteWriter::EndLength(size_t at, size_t pad) {
  while ((b.size() - at - 4) % pad) b.push_back(0);
  const uint32_t length = static_cast<uint32_t>(b.size() - at - 4);
  b[at] = static_cast<uint8_t>(length >> 24);
  b[at + 1] = static_cast<uint8_t>(length >> 16);
  b[at + 2] = static_cast<uint8_t>(length >> 8);
  b[at + 3] = static_cast<uint8_t>(length);
}

// Ten bytes in any colour space: RGB callers leave the fourth component to its default.
ByteWriter& ByteWriter::Color(int16_t space, uint16_t c0, uint16_t c1, uint16_t c2, uint16_t c3) {
  return U16(static_cast<uint16_t>(space)).U16(c0).U16(c1).U16(c2).U16(c3);
}

// The count is in UTF-16 units with no terminator, so "Dots" takes 4 + 8 bytes.
ByteWriter& ByteWriter::Unicode(const std::u16string& text) {
  U32(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) U16(c);
  return *this;
}

// Starts a descriptor with an empty name. Nothing checks the item count: the caller has to write
// that many items next, or a reader takes the following bytes for items.
DescWriter& DescWriter::Begin(const char* classId, uint32_t items) {
  w.U32(0);
  Key(classId);
  w.U32(items);
  return *this;
}

// Four-character keys are marked by a length of 0, others carry their real length:
// "masterFXSwitch" is written as 14 and then 14 bytes.
DescWriter& DescWriter::Key(const std::string& key) {
  if (key.size() == 4) {
    w.U32(0);
    w.Tag(key.c_str());
  } else {
    w.U32(static_cast<uint32_t>(key.size()));
    for (char c : key) w.U8(static_cast<uint8_t>(c));
  }
  return *this;
}

// The typed writers share one layout: key, four-letter type code, value. Each call makes up one
// item of the enclosing descriptor.
DescWriter& DescWriter::Bool(const std::string& key, bool v) {
  Key(key);
  w.Tag("bool").U8(v ? 1 : 0);
  return *this;
}

DescWriter& DescWriter::Long(const std::string& key, int32_t v) {
  Key(key);
  w.Tag("long").I32(v);
  return *this;
}

DescWriter& DescWriter::Double(const std::string& key, double v) {
  Key(key);
  w.Tag("doub").F64(v);
  return *this;
}

DescWriter& DescWriter::Unit(const std::string& key, const char* unit, double v) {
  Key(key);
  w.Tag("UntF").Tag(unit).F64(v);
  return *this;
}

// Type and value use the key encoding too, so a long value such as "linearDodge" gets its length
// in front.
DescWriter& DescWriter::Enum(const std::string& key, const char* type, const std::string& value) {
  Key(key);
  w.Tag("enum");
  Key(type);
  return Key(value);
}

DescWriter& DescWriter::Text(const std::string& key, const std::u16string& v) {
  Key(key);
  w.Tag("TEXT").Unicode(v);
  return *this;
}

// Opens a nested descriptor. There is no closing call: it ends once the announced number of items
// has been written, and for the parent the whole object is one item.
DescWriter& DescWriter::Object(const std::string& key, const char* classId, uint32_t items) {
  Key(key);
  w.Tag("Objc");
  return Begin(classId, items);
}

DescWriter& DescWriter::RgbColor(const std::string& key, double r, double g, double b) {
  Object(key, "RGBC", 3);
  Double("Rd  ", r);
  Double("Grn ", g);
  return Double("Bl  ", b);
}

// Two items, a name and a list of points. A corner point carries a third item, so its count has to
// be 3 instead of 2.
DescWriter& DescWriter::Contour(const std::string& key, const std::vector<CurvePoint>& points) {
  Object(key, "ShpC", 2);
  Text("Nm  ", u"Custom");
  Key("Crv ");
  w.Tag("VlLs").U32(static_cast<uint32_t>(points.size()));
  for (const CurvePoint& p : points) {
    w.Tag("Objc");
    Begin("CrPt", p.corner ? 3 : 2);
    Double("Hrzn", p.x);
    Double("Vrtc", p.y);
    if (p.corner) Bool("Cnty", false);
  }
  return *this;
}

// A 1-bit row is rounded up to whole bytes: width 13 takes 2 bytes, against 13 at 8 bits and 26 at
// 16.
int64_t RowBytes(int64_t width, int depth) {
  if (depth == 1) return (width + 7) / 8;
  return depth == 16 ? width * 2 : width;
}

namespace {

Bytes Deflate(const Bytes& data) {
  // Worst-case size for the buffer; compress2 replaces it with the real one, and the vector is
  // then cut to that.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6) != Z_OK)
    throw std::runtime_error("deflate failed");
  out.resize(size);
  return out;
}

// Replaces each sample by its difference from the left neighbour, row by row, keeping the first of
// a row. Differences are taken from the input and not from the output, so earlier results never
// feed into later ones.
Bytes Predict(const Bytes& samples, int64_t width, int depth) {
  Bytes out = samples;
  const int64_t rowBytes = RowBytes(width, depth);
  // Without this, a row size of 0 would keep the loop below from advancing.
  if (rowBytes <= 0) return out;
  for (size_t row = 0; row + rowBytes <= out.size(); row += rowBytes) {
    if (depth == 16) {
      for (int64_t x = width - 1; x >= 1; --x) {
        // Subtracts whole 16-bit samples, so the borrow crosses the byte border: 0x0100 after
        // 0x00FF gives 0x0001. The 8-bit branch wraps within a byte, so 3 after 250 gives 9.
        const unsigned cur = samples[row + 2 * x] << 8 | samples[row + 2 * x + 1];
        const unsigned prev = samples[row + 2 * x - 2] << 8 | samples[row + 2 * x - 1];
        const unsigned d = (cur - prev) & 0xFFFF;
        out[row + 2 * x] = static_cast<uint8_t>(d >> 8);
        out[row + 2 * x + 1] = static_cast<uint8_t>(d);
      }
    } else {
      for (int64_t x = rowBytes - 1; x >= 1; --x)
        out[row + x] = static_cast<uint8_t>(samples[row + x] - samples[row + x - 1]);
    }
  }
  return out;
}

// No padding here, unlike PaddedName. The count is one byte, so the text must stay below 256
// characters.
void Pascal(ByteWriter& w, const std::string& s) {
  w.U8(static_cast<uint32_t>(s.size()));
  for (char c : s) w.U8(static_cast<uint8_t>(c));
}

// The count byte is part of the padded total: "masked" takes 7 bytes plus one zero, and an empty
// name takes four bytes.
void PaddedName(ByteWriter& w, const std::string& s) {
  w.U8(static_cast<uint32_t>(s.size()));
  for (char c : s) w.U8(static_cast<uint8_t>(c));
  size_t total = 1 + s.size();
  while (total % 4) {
    w.U8(0);
    ++total;
  }
}

// Keeps a channel's data between the two places that need it: its length in the layer record, and
// its bytes after the last record.
struct Encoded {
  int compression;
  Bytes data;
};

// Channel -2 is measured by the mask rectangle, others by the layer's. A channel's own compression
// wins when it is not negative. Stored samples are passed on as they are under that number, so a
// caller can supply data already encoded.
Encoded EncodeLayerChannel(const WriterLayer& layer, const WriterChannel& ch, int depth) {
  const bool mask = ch.id == -2;
  const int64_t w = mask ? layer.maskRight - layer.maskLeft : layer.right - layer.left;
  const int64_t h = mask ? layer.maskBottom - layer.maskTop : layer.bottom - layer.top;
  const int compression = ch.compression >= 0 ? ch.compression : layer.compression;
  if (ch.stored) return {compression, ch.samples};
  return {compression, EncodeChannel(compression, ch.samples, w, h, depth)};
}

// Writes the layer count, then one record per layer, then the channel data of all layers in the
// same order. Data is encoded before its record is written, because the record holds the encoded
// length.
void WriteLayerInfo(ByteWriter& w, const WriterDocument& doc) {
  const size_t at = w.BeginLength();
  const int16_t count = static_cast<int16_t>(doc.layers.size());
  w.U16(static_cast<uint16_t>(doc.negativeLayerCount ? -count : count));
  std::vector<std::vector<Encoded>> encoded;
  for (const WriterLayer& layer : doc.layers) {
    std::vector<Encoded> channels;
    for (const WriterChannel& ch : layer.channels) channels.push_back(EncodeLayerChannel(layer, ch, doc.depth));
    w.I32(layer.top).I32(layer.left).I32(layer.bottom).I32(layer.right);
    w.U16(static_cast<uint16_t>(layer.channels.size()));
    // The extra 2 is the compression number that precedes each channel's data.
    for (size_t i = 0; i < layer.channels.size(); ++i)
      w.U16(static_cast<uint16_t>(layer.channels[i].id)).U32(static_cast<uint32_t>(2 + channels[i].data.size()));
    w.Tag("8BIM").Tag(layer.blendKey.c_str()).U8(layer.opacity).U8(layer.clipping).U8(layer.flags).U8(0);
    // This length spans the mask, the blending ranges, the name and the layer's extra blocks.
    const size_t extra = w.BeginLength();
    // Both forms start with the rectangle and two bytes, 18 in all. Two zero bytes bring the short
    // form to 20; flags, default and a second rectangle bring the long one to 36. Any other length
    // is written as no mask.
    if (layer.maskLength == 20 || layer.maskLength == 36) {
      w.U32(static_cast<uint32_t>(layer.maskLength));
      w.I32(layer.maskTop).I32(layer.maskLeft).I32(layer.maskBottom).I32(layer.maskRight);
      w.U8(layer.maskDefault).U8(layer.maskFlags);
      if (layer.maskLength == 20) {
        w.U16(0);
      } else {
        w.U8(layer.maskFlags).U8(layer.maskDefault);
        w.I32(layer.maskTop).I32(layer.maskLeft).I32(layer.maskBottom).I32(layer.maskRight);
      }
    } else {
      w.U32(0);
    }
    // A range count given by the layer replaces the channel count. Four ranges take 8 + 32 = 40
    // bytes, the first 8 being the composite range.
    const int ranges = layer.rangeChannels >= 0 ? layer.rangeChannels : static_cast<int>(layer.channels.size());
    if (layer.emptyRanges) {
      w.U32(0);
    } else {
      w.U32(static_cast<uint32_t>(8 + 8 * ranges));
      w.U16(0).U16(0xFFFF).U16(0).U16(0xFFFF);
      for (int i = 0; i < ranges; ++i) w.U16(0).U16(0xFFFF).U16(0).U16(0xFFFF);
    }
    PaddedName(w, layer.name);
    w.Raw(layer.extra);
    w.EndLength(extra);
    encoded.push_back(std::move(channels));
  }
  for (const auto& channels : encoded)
    for (const Encoded& e : channels) {
      w.U16(static_cast<uint16_t>(e.compression));
      w.Raw(e.data);
    }
  // Padding of 1 means none, which leaves an odd length odd when the document asks for it.
  w.EndLength(at, doc.unpaddedLayerInfo ? 1 : 2);
}

}  // namespace

// Compression 1 puts the packed sizes of all rows ahead of the rows, so it needs height times
// RowBytes bytes of samples. A number outside 0 to 3 returns the samples unchanged, while the
// caller still writes that number to the file.
Bytes EncodeChannel(int compression, const Bytes& samples, int64_t width, int64_t height, int depth) {
  switch (compression) {
    case 0: return samples;
    case 1: {
      const int64_t rowBytes = RowBytes(width, depth);
      ByteWriter counts;
      Bytes rows;
      for (int64_t y = 0; y < height; ++y) {
        const Bytes packed = PackBitsRow(samples.data() + y * rowBytes, static_cast<size_t>(rowBytes));
        counts.U16(static_cast<uint32_t>(packed.size()));
        rows.insert(rows.end(), packed.begin(), packed.end());
      }
      counts.Raw(rows);
      return counts.b;
    }
    case 2: return Deflate(samples);
    case 3: return Deflate(Predict(samples, width, depth));
    default: return samples;
  }
}

// The even padding is included in the length, so a 61-byte payload is declared as 62.
Bytes ExtraBlock(const char* key, const Bytes& payload) {
  ByteWriter w;
  w.Tag("8BIM").Tag(key);
  const size_t at = w.BeginLength();
  w.Raw(payload);
  w.EndLength(at, 2);
  return w.b;
}

Bytes Resource(uint16_t id, const Bytes& payload) {
  ByteWriter w;
  w.Tag("8BIM").U16(id).U16(0);  // empty name, padded to even
  const size_t at = w.BeginLength();
  w.Raw(payload);
  w.EndLength(at, 2);
  return w.b;
}

// The payload is 4 bytes without a blend key and 12 with one.
Bytes SectionDivider(int type, const char* blendKey) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(type));
  if (blendKey) w.Tag("8BIM").Tag(blendKey);
  return ExtraBlock("lsct", w.b);
}

Bytes UnicodeNameBlock(const std::u16string& name) {
  ByteWriter w;
  w.Unicode(name);
  return ExtraBlock("luni", w.b);
}

Bytes WritePsd(const WriterDocument& doc) {
  ByteWriter w;
  // These 26 bytes have the height before the width; tests patch them by offset, so the order
  // matters to them as well.
  w.Tag("8BPS").U16(1).Zeros(6).U16(doc.channels).I32(doc.height).I32(doc.width).U16(doc.depth).U16(doc.mode);
  w.U32(static_cast<uint32_t>(doc.colorModeData.size())).Raw(doc.colorModeData);
  w.U32(static_cast<uint32_t>(doc.resources.size())).Raw(doc.resources);
  if (doc.writeLayerSection) {
    const size_t section = w.BeginLength();
    // The usual place for layers gets a zero length, and the Lr16 block after the global mask
    // carries them.
    if (doc.layersInLr16) {
      w.U32(0);
    } else {
      WriteLayerInfo(w, doc);
    }
    // A positive length pads the 13 bytes of mask data with zeros, so 16 adds three. A negative
    // one is written as given, in front of the same 13 bytes.
    if (doc.globalMaskLength == 0) {
      w.U32(0);
    } else if (doc.globalMaskLength < 0) {
      w.I32(doc.globalMaskLength).Color(0, 0xFF00, 0, 0).U16(50).U8(1);
    } else {
      const size_t at = w.BeginLength();
      w.Color(0, 0xFF00, 0, 0).U16(50).U8(1);
      while (w.Size() - at - 4 < static_cast<size_t>(doc.globalMaskLength)) w.U8(0);
      w.EndLength(at);
    }
    if (doc.layersInLr16) {
      // No length is written here, because WriteLayerInfo begins with its own and that serves as
      // the block's length.
      w.Tag("8BIM").Tag("Lr16");
      WriteLayerInfo(w, doc);
    }
    w.Raw(doc.globalBlocks);
    w.EndLength(section);
  } else {
    w.U32(0);
  }

  const int64_t rowBytes = RowBytes(doc.width, doc.depth);
  const int64_t plane = rowBytes * doc.height;
  // Missing planes and missing samples are filled with zeros and surplus planes are dropped, so a
  // document without merged data still gets a full image.
  std::vector<Bytes> planes = doc.merged;
  planes.resize(doc.channels);
  for (Bytes& p : planes) p.resize(static_cast<size_t>(plane), 0);
  w.U16(static_cast<uint16_t>(doc.mergedCompression));
  switch (doc.mergedCompression) {
    case 1: {
      // Row sizes of every plane come before the first packed row, so the rows wait here until the
      // table is complete.
      std::vector<Bytes> rows;
      for (const Bytes& p : planes)
        for (int64_t y = 0; y < doc.height; ++y) {
          rows.push_back(PackBitsRow(p.data() + y * rowBytes, static_cast<size_t>(rowBytes)));
          w.U16(static_cast<uint32_t>(rows.back().size()));
        }
      for (const Bytes& r : rows) w.Raw(r);
      break;
    }
    case 2:
    case 3: {
      // All planes share one deflate stream, but prediction runs on each plane separately.
      Bytes all;
      for (const Bytes& p : planes) {
        const Bytes q = doc.mergedCompression == 3 ? Predict(p, doc.width, doc.depth) : p;
        all.insert(all.end(), q.begin(), q.end());
      }
      w.Raw(Deflate(all));
      break;
    }
    default:
      for (const Bytes& p : planes) w.Raw(p);
      break;
  }
  return w.b;
}

// Makes a repeatable stream: the noise starts from a fixed seed. Quality 100 keeps decoded values
// near the formula that the thumbnail test recomputes.
Bytes TestJpeg(int w, int h, int components, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // Set before the compressor is created, since creation already reports errors through it. The
  // standard handler ends the process on an error.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 libjpeg allocates the memory itself, and it has to be released
  // with free after the copy below.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  // Needed before jpeg_set_defaults, which picks the stored colour space from it. Counts other
  // than 1 and 3 are stored without conversion.
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_UNKNOWN;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  // A scan holds at most four components: more get one scan each.
  std::vector<jpeg_scan_info> scans(static_cast<size_t>(components));
  if (components > 4 && !progressive) {
    // One component per scan, coefficients 0 to 63, no successive approximation. The compressor
    // keeps a pointer to this vector, which therefore has to live until compression ends.
    for (int i = 0; i < components; ++i) scans[static_cast<size_t>(i)] = {1, {i}, 0, 63, 0, 0};
    c.scan_info = scans.data();
    c.num_scans = components;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w * components));
  uint32_t seed = 7;
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w * components; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Smooth content plus noise, so the stream is long but decodes close.
      row[x] = static_cast<unsigned char>((x * 3 + c.next_scanline * 2 + (seed >> 28)) & 0xFF);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  // Flushes the last bytes and sets the final pointer and size, so both are read only after this.
  jpeg_finish_compress(&c);
  Bytes data(out, out + size);
  free(out);
  jpeg_destroy_compress(&c);
  return data;
}

// The 28 bytes before the data are built from the arguments alone. Width and height are never
// compared with the stream, so a caller can make them disagree. The last length is the real size
// of the data.
Bytes ThumbnailResource(int format, const Bytes& data, int w, int h) {
  ByteWriter p;
  p.U32(static_cast<uint32_t>(format)).U32(static_cast<uint32_t>(w)).U32(static_cast<uint32_t>(h));
  p.U32(static_cast<uint32_t>(w * 3)).U32(static_cast<uint32_t>(w * h * 3)).U32(static_cast<uint32_t>(data.size()));
  p.U16(24).U16(1).Raw(data);
  return Resource(1036, p.b);
}

Bytes ObjectEffectsBlock() {
  DescWriter d;
  d.w.U32(0).U32(16);
  // Seven items: scale, master switch, and the five effect objects DrSh, OrGl, FrFX, SoFi and
  // ebbl. Adding or removing a call means changing the count of its parent.
  d.Begin("null", 7);
  d.Unit("Scl ", "#Prc", 100.0);
  d.Bool("masterFXSwitch", true);
  d.Object("DrSh", "DrSh", 13);
  d.Bool("enab", true);
  d.Enum("Md  ", "BlnM", "Mltp");
  d.RgbColor("Clr ", 10, 20, 30);
  d.Unit("Opct", "#Prc", 75.0);
  // A key made up for the test: it counts among the 13 items, so a reader has to step over it by
  // its type.
  d.Bool("someUnknownFlag", true);
  d.Bool("uglg", false);
  d.Unit("lagl", "#Ang", 90.0);
  d.Unit("Dstn", "#Pxl", 7.0);
  d.Unit("Ckmt", "#Pxl", 3.0);
  d.Unit("blur", "#Pxl", 9.0);
  d.Unit("Nose", "#Prc", 0.0);
  d.Contour("TrnS", {{0, 255, false}, {255, 0, false}});
  d.Bool("layerConceals", true);
  d.Object("OrGl", "OrGl", 5);
  d.Bool("enab", true);
  d.Enum("Md  ", "BlnM", "linearDodge");
  d.Enum("GlwT", "BETE", "PrBL");
  d.Unit("blur", "#Pxl", 12.0);
  d.Object("Grad", "Grdn", 5);
  d.Text("Nm  ", u"Sunset");
  d.Enum("GrdF", "GrdF", "CstS");
  d.Double("Intr", 4096);
  // Lists are written by hand: key, type, count, then objects without keys of their own.
  d.Key("Clrs");
  d.w.Tag("VlLs").U32(2);
  for (int i = 0; i < 2; ++i) {
    d.w.Tag("Objc");
    d.Begin("Clrt", 4);
    d.RgbColor("Clr ", i ? 255 : 0, 128, i ? 0 : 255);
    d.Enum("Type", "Clry", i ? "BckC" : "UsrS");
    // Locations run from 0 to 4096, so the two colours sit at the ends of the gradient.
    d.Long("Lctn", i * 4096);
    d.Long("Mdpn", 50);
  }
  d.Key("Trns");
  d.w.Tag("VlLs").U32(1);
  d.w.Tag("Objc");
  d.Begin("TrnS", 3);
  d.Unit("Opct", "#Prc", 100.0);
  d.Long("Lctn", 0);
  d.Long("Mdpn", 50);
  d.Object("FrFX", "FrFX", 5);
  d.Bool("enab", true);
  d.Enum("Styl", "FStl", "InsF");
  d.Enum("PntT", "FrFl", "SClr");
  d.Unit("Sz  ", "#Pxl", 4.0);
  d.RgbColor("Clr ", 1, 2, 3);
  d.Object("SoFi", "SoFi", 3);
  d.Bool("enab", true);
  d.RgbColor("Clr ", 200, 100, 50);
  d.Unit("Opct", "#Prc", 50.0);
  d.Object("ebbl", "ebbl", 2);
  d.Enum("bvlS", "BESl", "strokeEmboss");
  d.Contour("MpgS", {{64, 10, false}, {200, 240, true}});
  return ExtraBlock("lfx2", d.w.b);
}

// Four records with lengths counted by hand after each tag. For dsdw: 4 + 16 + 10 + 8 + 3 + 10 =
// 51. A changed field needs a new length, or the next record is looked for in the wrong place.
Bytes OldEffectsBlock() {
  ByteWriter w;
  w.U16(0).U16(4);
  w.Tag("8BIM").Tag("cmnS").U32(7).U32(0).U8(1).U16(0);
  w.Tag("8BIM").Tag("dsdw").U32(51).U32(2);
  w.U16(4).U32(10).U32(45).U32(6).U16(0);
  w.Color(0, 0x1100, 0x2200, 0x3300);
  w.Tag("8BIM").Tag("mul ").U8(1).U8(1).U8(128);
  w.Color(0, 0x4400, 0x5500, 0x6600);
  w.Tag("8BIM").Tag("oglw").U32(32).U32(0).U32(8).U32(2);
  w.Color(0, 0xFF00, 0xFF00, 0x0000);
  w.Tag("8BIM").Tag("scrn").U8(1).U8(200);
  w.Tag("8BIM").Tag("sofi").U32(34).U32(2);
  w.Tag("8BIM").Tag("norm");
  w.Color(0, 0x0100, 0x0200, 0x0300);
  w.U8(99).U8(1);
  w.Color(0, 0x0100, 0x0200, 0x0300);
  return ExtraBlock("lrFX", w.b);
}

Bytes TypeToolBlock() {
  ByteWriter w;
  // An identity matrix followed by an offset of 10 and 20.
  for (double t : {1.0, 0.0, 0.0, 1.0, 10.0, 20.0}) w.F64(t);
  w.U16(1);
  w.U16(0).U32(1);
  for (const char* s : {"Sans", "Sans", "Regular"}) {
    const size_t n = std::strlen(s);
    w.U8(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) w.U8(static_cast<uint8_t>(s[i]));
  }
  w.U16(0).U32(2).U32(100).U32(200);
  w.U16(1);
  w.U16(1).U16(2).U32(12).U32(0).U32(0).U32(14).U32(0).U8(1).U8(0).U8(0);
  w.U16(0);
  for (int v : {100, 5, 0, 0, 0, 5}) w.U32(static_cast<uint32_t>(v));
  w.U16(1);
  w.U32(5).U16(0).U16(1).U16(0).U16(0);
  w.Color(0, 0xFF00, 0, 0);
  w.U8(1);
  return ExtraBlock("tySh", w.b);
}

// The first part is 2 bytes plus 29 records of 10, so 292; the extra part adds 28, making 320. Its
// count of 31 includes the first 29, so two records follow. A declared length above the real size
// is filled up with zeros, and a smaller one is written as it is, leaving data beyond it.
Bytes LevelsBlock(bool extraPart, int32_t declaredLength) {
  ByteWriter p;
  p.U16(2);
  for (int i = 0; i < 29; ++i) p.U16(static_cast<uint32_t>(i)).U16(255).U16(0).U16(255).U16(100);
  if (extraPart) {
    p.Tag("Lvls").U16(3).U16(31);
    for (int i = 0; i < 2; ++i) p.U16(1).U16(2).U16(3).U16(4).U16(150);
  }
  ByteWriter w;
  w.Tag("8BIM").Tag("levl");
  w.U32(static_cast<uint32_t>(declaredLength >= 0 ? declaredLength : static_cast<int32_t>(p.Size())));
  w.Raw(p.b);
  if (declaredLength > static_cast<int32_t>(p.Size())) w.Zeros(static_cast<size_t>(declaredLength) - p.Size());
  return w.b;
}

// Each set bit yields a straight two-point curve in the first part, then again in the second with
// its bit number in front. Without a match, the first curve of the second part gets a third point,
// so the parts can be told apart. For 0b11 that is 7 + 20 + 10 + 24 = 61 bytes when they match,
// padded to 62.
Bytes CurvesBlock(uint32_t channelBits, bool matchingSecondPart) {
  ByteWriter p;
  p.U8(0).U16(1).U32(channelBits);
  int curves = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(channelBits & (1u << bit))) continue;
    ++curves;
    p.U16(2).U16(0).U16(0).U16(255).U16(255);
  }
  p.Tag("Crv ").U16(4).U32(static_cast<uint32_t>(curves));
  for (int bit = 0, first = 1; bit < 32; ++bit) {
    if (!(channelBits & (1u << bit))) continue;
    const bool differ = !matchingSecondPart && first;
    first = 0;
    p.U16(static_cast<uint32_t>(bit)).U16(differ ? 3 : 2).U16(0).U16(0).U16(255).U16(255);
    if (differ) p.U16(128).U16(128);
  }
  return ExtraBlock("curv", p.b);
}

Bytes SolidFillBlock(double r, double g, double b) {
  DescWriter d;
  // One version word here, where the effects block has two in front of its descriptor.
  d.w.U32(16);
  d.Begin("null", 1);
  d.RgbColor("Clr ", r, g, b);
  return ExtraBlock("SoCo", d.w.b);
}

Bytes PatternBlock(int mode, int16_t width, int16_t height, const std::vector<Bytes>& channels, int depth,
                   int compression) {
  ByteWriter pat;
  const size_t at = pat.BeginLength();
  pat.U32(1).U32(static_cast<uint32_t>(mode)).U16(static_cast<uint16_t>(height)).U16(static_cast<uint16_t>(width));
  pat.Unicode(u"Dots");
  Pascal(pat, "id-1");
  // Palette entries are interleaved as red, green, blue triples, unlike the document's palette,
  // which is stored plane by plane.
  if (mode == 2)
    for (int i = 0; i < 256; ++i) pat.U8(static_cast<uint32_t>(i)).U8(0).U8(255 - i);
  pat.U32(3);
  const size_t array = pat.BeginLength();
  pat.U32(0).U32(0).U32(static_cast<uint32_t>(height)).U32(static_cast<uint32_t>(width));
  pat.U32(static_cast<uint32_t>(channels.size()));
  for (const Bytes& ch : channels) {
    const Bytes data = EncodeChannel(compression, ch, width, height, depth);
    // The 23 bytes are what follows the length ahead of the samples: depth 4, rectangle 16, depth
    // again 2, compression 1.
    pat.U32(1).U32(static_cast<uint32_t>(23 + data.size())).U32(static_cast<uint32_t>(depth));
    pat.U32(0).U32(0).U32(static_cast<uint32_t>(height)).U32(static_cast<uint32_t>(width));
    pat.U16(static_cast<uint32_t>(depth)).U8(static_cast<uint32_t>(compression));
    pat.Raw(data);
  }
  // Closed first so that the padding to four bytes falls outside the channel array but inside the
  // pattern.
  pat.EndLength(array);
  pat.EndLength(at, 4);
  ByteWriter w;
  w.Tag("8BIM").Tag("Patt");
  const size_t len = w.BeginLength();
  w.Raw(pat.b);
  w.EndLength(len);
  return w.b;
}

}  // namespace psdtest
