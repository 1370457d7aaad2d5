/*
 * Builds a small set of valid documents and derives broken ones from them. RichRgb packs many
 * kinds of resources, layer blocks and masks into one RGB file, while Simple makes one-layer files
 * that vary mode, depth and compression. Both fill a WriterDocument and let WritePsd turn it into
 * bytes. DamagedVariants then works on those bytes alone, cutting them short or overwriting four
 * bytes in place. Nothing here is random beyond fixed seeds, so names and contents repeat from run
 * to run.
 */
#include "psd/PsdSeeds.h"

#include "psd/PsdTestUtil.h"

namespace psdtest {

namespace {

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A layer without samples that still lists four channels, so the reader meets channels with no
// pixels.
WriterLayer Divider(const std::string& name, int type) {
  WriterLayer layer;
  layer.name = name;
  layer.extra = SectionDivider(type);
  for (int16_t id : {-1, 0, 1, 2}) layer.channels.push_back({id, {}});
  return layer;
}

Bytes RichRgb() {
  WriterDocument doc = RgbDocument(6, 5);
  doc.channels = 4;
  ByteWriter res;
  // Resolution is 16.16 fixed point, so 72 << 16 is 72 per unit in both directions.
  res.U32(72 << 16).U16(1).U16(1).U32(72 << 16).U16(1).U16(1);
  doc.resources = Resource(1005, res.b);
  ByteWriter names;
  // One counted string, Alpha, written in two pieces.
  names.U8(5).Tag("Alph").U8('a');
  Append(doc.resources, Resource(1006, names.b));
  ByteWriter ids;
  ids.U32(9);
  Append(doc.resources, Resource(1053, ids.b));
  Append(doc.resources, ThumbnailResource(1, TestJpeg(16, 12, 3, false), 16, 12));

  WriterLayer masked = SolidLayer("masked", 0, 0, 5, 6, 10, 20, 30, 1);
  // Selects the long mask record. The mask spans 2 rows of 3, and channel -2 must hold just those
  // 6 samples, since it is measured by the mask and not by the layer.
  masked.maskLength = 36;
  masked.maskBottom = 2;
  masked.maskRight = 3;
  masked.channels.push_back({-2, Bytes(6, 200)});
  masked.extra = ObjectEffectsBlock();
  Append(masked.extra, OldEffectsBlock());
  Append(masked.extra, UnicodeNameBlock(u"masked"));
  WriterLayer adjust = SolidLayer("adjust", 1, 1, 2, 2, 1, 2, 3, 2);
  adjust.extra = LevelsBlock(true);
  Append(adjust.extra, CurvesBlock(0b11, true));
  WriterLayer text = SolidLayer("text", 0, 2, 3, 3, 90, 90, 90, 3);
  text.extra = TypeToolBlock();
  Append(text.extra, SolidFillBlock(1, 2, 3));
  WriterLayer group;
  group.name = "group";
  group.extra = SectionDivider(1, "pass");
  for (int16_t id : {-1, 0, 1, 2}) group.channels.push_back({id, {}});
  // Layers are stored from bottom to top, so the divider that ends the group comes first and the
  // group's own layer last.
  doc.layers = {Divider("</group>", 3), masked, adjust, text, group};
  doc.globalMaskLength = 16;
  doc.globalBlocks = PatternBlock(3, 4, 4, {Bytes(16, 1), Bytes(16, 2), Bytes(16, 3)}, 8, 1);
  doc.merged = {Plane(6, 5, 8, 1), Plane(6, 5, 8, 2), Plane(6, 5, 8, 3), Plane(6, 5, 8, 4)};
  doc.mergedCompression = 1;
  return WritePsd(doc);
}

Bytes Simple(int mode, int depth, int compression, int channels) {
  WriterDocument doc;
  doc.mode = static_cast<uint16_t>(mode);
  doc.depth = static_cast<uint16_t>(depth);
  doc.width = 9;
  doc.height = 4;
  doc.channels = static_cast<uint16_t>(channels);
  if (mode == 2) doc.colorModeData = Bytes(768, 0x40);
  WriterLayer layer;
  layer.name = "only";
  layer.top = 1;
  layer.left = 1;
  layer.bottom = 4;
  layer.right = 9;
  layer.compression = compression;
  // With more than one channel the last becomes transparency: five channels get the ids 0, 1, 2,
  // 3, -1.
  for (int i = 0; i < channels; ++i)
    layer.channels.push_back({static_cast<int16_t>(i == channels - 1 && channels > 1 ? -1 : i),
                              Plane(8, 3, depth, static_cast<uint32_t>(i + 1))});
  doc.layers = {layer};
  for (int i = 0; i < channels; ++i) doc.merged.push_back(Plane(9, 4, depth, static_cast<uint32_t>(10 + i)));
  doc.mergedCompression = compression;
  // At 16 bits the layers move to the Lr16 block, which covers that second path.
  doc.layersInLr16 = depth == 16;
  return WritePsd(doc);
}

// Writes big-endian, or nothing at all if four bytes do not fit, so the size never changes.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  if (at + 4 > b.size()) return;
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> SeedDocuments() {
  return {
      {"rich-rgb", RichRgb()},
      {"grey16-zip-predict", Simple(1, 16, 3, 2)},
      {"cmyk-zip", Simple(4, 8, 2, 5)},
      {"lab16-rle", Simple(9, 16, 1, 4)},
      {"bitmap-rle", Simple(0, 1, 1, 1)},
      {"indexed-raw", Simple(2, 8, 0, 1)},
      {"multichannel-rle", Simple(7, 8, 1, 3)},
  };
}

// The seed must have at least 40 bytes, as the fixed cuts are taken without a check. Cut 25 ends
// one byte before the header does.
std::vector<std::pair<std::string, Bytes>> DamagedVariants(const std::string& name, const Bytes& seed) {
  std::vector<std::pair<std::string, Bytes>> out;
  for (size_t cut : {size_t{0}, size_t{12}, size_t{25}, size_t{40}, seed.size() / 3, seed.size() / 2,
                     seed.size() * 3 / 4, seed.size() - 24})
    out.push_back({name + "-cut" + std::to_string(cut), Bytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut))});
  // Width and height of the document, then every 4-byte field of the first
  // kilobyte in turn, set to values no real file holds.
  Bytes huge = seed;
  PutU32(huge, 14, 0x7FFFFFFF);
  PutU32(huge, 18, 0x7FFFFFFF);
  out.push_back({name + "-huge-header", huge});
  for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFF0u, 0x00FFFFFFu}) {
    // Offsets run 26, 123, 220 and on to 996, at most 11 per value. The value's top four bits (15,
    // 7 or 0) keep the names distinct.
    for (size_t at = 26; at + 4 < seed.size() && at < 1024; at += 97) {
      Bytes b = seed;
      PutU32(b, at, value);
      out.push_back({name + "-len" + std::to_string(at) + "-" + std::to_string(value >> 28), b});
    }
  }
  return out;
}

}  // namespace psdtest
