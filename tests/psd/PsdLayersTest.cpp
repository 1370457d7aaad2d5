// Layer records: groups, names, masks, opacity and flags, blending ranges,
// "Lr16", global blocks and the simple extra layer data.
#include "psd/PsdTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace psdtest;

namespace {

// Builds a group record with an empty rectangle. Type 3 is read back as the end marker, types 1
// and 2 as the group's own record.
WriterLayer Divider(const std::string& name, int type) {
  WriterLayer layer;
  layer.name = name;
  layer.extra = SectionDivider(type);
  // Dividers carry empty channels, as Photoshop writes them.
  for (int16_t id : {-1, 0, 1, 2}) layer.channels.push_back({id, {}});
  return layer;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(PsdLayers, NestedGroupsLinkOnlyTheInnermostLevel) {
  // File order is bottom first: the end marker of a group comes before its
  // layers, the group's own record after them.
  WriterDocument doc = RgbDocument(8, 8);
  doc.layers = {Divider("</outer>", 3),
                SolidLayer("outer late", 0, 0, 2, 2, 1, 2, 3),
                Divider("</inner>", 3),
                SolidLayer("inner child", 0, 0, 2, 2, 1, 2, 3),
                Divider("inner", 1),
                SolidLayer("outer first", 0, 0, 2, 2, 1, 2, 3),
                Divider("outer", 2),
                SolidLayer("top", 0, 0, 2, 2, 1, 2, 3)};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->layerCount, 8);
  // Groups are resolved from the top down, against file order: 6 opens the outer group, 5 belongs
  // to it, 4 opens the inner one, 3 belongs to that, and the marker at 2 closes it. parentGroup
  // points into this same array, so the array must not be reallocated once the links are set.
  const auto& L = l.doc->layers;
  EXPECT_EQ(L[0].kind, PSD_LAYER_GROUP_END);
  EXPECT_EQ(L[4].kind, PSD_LAYER_GROUP);
  EXPECT_EQ(L[6].kind, PSD_LAYER_GROUP);
  EXPECT_EQ(L[7].parentGroup, nullptr);
  EXPECT_EQ(L[5].parentGroup, &L[6]);
  EXPECT_EQ(L[3].parentGroup, &L[4]);
  // After the inner group's end the outer group is forgotten.
  EXPECT_EQ(L[1].parentGroup, nullptr);
  EXPECT_EQ(L[6].parentGroup, nullptr);
  EXPECT_STREQ(L[3].name, "inner child");
}

TEST(PsdLayers, NamesOpacityFlagsAndCounts) {
  WriterDocument doc = RgbDocument(4, 4);
  // 255 is the longest name a one-byte length can announce.
  WriterLayer a = SolidLayer(std::string(255, 'n'), 0, 0, 4, 4, 9, 8, 7);
  a.opacity = 77;
  a.flags = 2 | 1;  // hidden, transparency protected
  // A clipping value other than 0 or 1 still has to read as true.
  a.clipping = 3;
  a.blendKey = "mul ";
  WriterLayer b = SolidLayer("", 1, 1, 2, 2, 1, 1, 1);
  b.blendKey = "norm";
  b.extra = UnicodeNameBlock(u"Ünï");
  // The unknown block must be stepped over together with its odd length; the lyid block behind it
  // shows whether the walk landed in the right place.
  Append(b.extra, ExtraBlock("zzzz", Bytes(7, 0xEE)));  // unknown key, odd length
  ByteWriter id;
  id.U32(1234);
  Append(b.extra, ExtraBlock("lyid", id.b));
  doc.layers = {a, b};
  // The count is stored as -2, and its magnitude is the number of layers.
  doc.negativeLayerCount = true;
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->layerCount, 2);
  const PsdLayerRecord& la = l.doc->layers[0];
  EXPECT_EQ(std::strlen(la.name), 255u);
  EXPECT_EQ(la.opacity, 77);
  EXPECT_FALSE(la.visible);
  EXPECT_TRUE(la.transparencyProtected);
  EXPECT_TRUE(la.clipping);
  EXPECT_EQ(la.blendMode, 3);
  const PsdLayerRecord& lb = l.doc->layers[1];
  EXPECT_STREQ(lb.name, "");
  EXPECT_TRUE(lb.visible);
  EXPECT_EQ(lb.blendMode, 0);
  ASSERT_EQ(lb.unicodeName.size(), 3u);
  EXPECT_EQ(lb.layerId, 1234);
  EXPECT_EQ(lb.pixels[0], 0xFF010101u);
  // The last pixel of the 4 x 4 layer, so a channel that ends early would be seen.
  EXPECT_EQ(la.pixels[15], 0xFF090807u);
}

TEST(PsdLayers, MaskBlocksOf20And36BytesBothReachTheBlendingRanges) {
  // The two lengths differ by 16 bytes. A reader that assumed one of them would take the blending
  // ranges from the wrong place in the other case, which the range count below would reveal.
  for (int length : {20, 36}) {
    WriterDocument doc = RgbDocument(6, 6);
    WriterLayer layer = SolidLayer("masked", 0, 0, 6, 6, 5, 5, 5, 1);
    layer.maskLength = length;
    layer.maskTop = 1;
    layer.maskLeft = 2;
    layer.maskBottom = 4;
    layer.maskRight = 6;
    layer.maskDefault = 0;
    layer.maskFlags = 4;  // inverted, enabled
    // The rectangle is 6 - 2 = 4 wide and 4 - 1 = 3 high, giving 12 samples. Values 0 to 220 in
    // steps of 20 all differ, so shifted or swapped rows cannot pass.
    Bytes mask(12);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 20);
    layer.channels.push_back({-2, mask});
    doc.layers = {layer};
    Loaded l = LoadBytes(WritePsd(doc));
    ASSERT_EQ(l.status, 0) << length;
    const PsdLayerRecord& r = l.doc->layers[0];
    EXPECT_EQ(r.maskWidth, 4);
    EXPECT_EQ(r.maskHeight, 3);
    EXPECT_FALSE(r.maskDisabled);
    EXPECT_TRUE(r.maskInverted);
    EXPECT_EQ(r.maskDefaultColor, 0);
    EXPECT_EQ(r.maskSamples, mask);
    EXPECT_EQ(r.rangeChannelCount, 5);
    EXPECT_EQ(r.pixels[0], 0xFF050505u);  // the mask is kept, not applied
  }
}

TEST(PsdLayers, CountAndRangeFailures) {
  WriterDocument doc = RgbDocument(4, 4);
  WriterLayer layer = SolidLayer("x", 0, 0, 1, 1, 0, 0, 0);
  // Zero range channels here are an error, while the emptyRanges form used further down loads with
  // a count of 0.
  layer.rangeChannels = 0;
  doc.layers = {layer};
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_BLEND_RANGES);

  // A count of -32768 has no positive counterpart.
  doc.layers = {SolidLayer("x", 0, 0, 1, 1, 0, 0, 0)};
  Bytes bytes = WritePsd(doc);
  const size_t countAt = 26 + 4 + 4 + 4 + 4;
  // 0x8000 is -32768, and its magnitude 32768 does not fit a signed 16-bit value, so plain
  // negation in that type cannot give a usable count.
  bytes[countAt] = 0x80;
  bytes[countAt + 1] = 0x00;
  EXPECT_EQ(LoadBytes(bytes).status, PSD_ERR_ALLOC);

  WriterLayer bad = SolidLayer("x", 0, 0, 1, 1, 0, 0, 0);
  bad.blendKey = "norm";
  doc.layers = {bad};
  bytes = WritePsd(doc);
  // Blend signature of the first record.
  const size_t sig = countAt + 2 + 16 + 2 + 4 * 6;
  // The offset skips the layer count, the rectangle, the channel count and four 6-byte channel
  // entries (id 2, length 4). The check guards this arithmetic against a change in the writer,
  // which would make the next step damage some other field.
  ASSERT_EQ(std::memcmp(&bytes[sig], "8BIM", 4), 0);
  bytes[sig] = 'X';
  EXPECT_EQ(LoadBytes(bytes).status, PSD_ERR_LAYER_SIGNATURE);
}

TEST(PsdLayers, SixteenBitLayersInGlobalLr16Block) {
  WriterDocument doc;
  doc.depth = 16;
  doc.width = doc.height = 3;
  WriterLayer layer;
  layer.name = "deep";
  layer.bottom = layer.right = 3;
  layer.compression = 3;
  for (int16_t id : {0, 1, 2}) {
    Bytes s(18);
    // Samples are big-endian: the high byte tells the channel and the low byte is 0xFF. The
    // expected 0xF0F1F2 shows that the low byte is cut off; rounding would raise each value by
    // one.
    for (size_t i = 0; i < s.size(); i += 2) {
      s[i] = static_cast<uint8_t>(0xF0 + id);
      s[i + 1] = 0xFF;
    }
    layer.channels.push_back({id, s});
  }
  doc.layers = {layer};
  // The layers go into the global block instead of the usual layer info, and must come out as
  // ordinary layers.
  doc.layersInLr16 = true;
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->layerCount, 1);
  EXPECT_STREQ(l.doc->layers[0].name, "deep");
  EXPECT_EQ(l.doc->layers[0].pixels[8], 0xFFF0F1F2u);
}

TEST(PsdLayers, GlobalMaskOfLengthMinusOneIsReadAndTheWalkGoesOn) {
  WriterDocument doc = RgbDocument(2, 2);
  doc.layers = {SolidLayer("a", 0, 0, 2, 2, 1, 2, 3)};
  // As a plain length, -1 would move the reader backwards or far past the end. The mask fields are
  // expected all the same, and the pattern behind them shows that the position is still right.
  doc.globalMaskLength = -1;
  const std::vector<Bytes> one = {Bytes{7, 7, 7, 7}};
  doc.globalBlocks = PatternBlock(1, 2, 2, one, 8, 0);
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->maskOpacity, 50);
  EXPECT_EQ(l.doc->maskKind, 1);
  EXPECT_EQ(l.doc->maskOverlayColor, 0xFFFF0000u);
  ASSERT_EQ(l.doc->patterns.size(), 1u);
  EXPECT_EQ(l.doc->patterns[0].pixels[3], 0xFF070707u);
}

TEST(PsdLayers, TheLastGlobalBlockDecidesTheStatus) {
  const std::vector<Bytes> rgb = {Bytes(4, 10), Bytes(4, 20), Bytes(4, 30)};
  Bytes failing = PatternBlock(3, 2, 2, rgb, 8, 0);
  // Signature, key and length take 12 bytes, then come the pattern's own 4-byte length and its
  // 4-byte version, whose low byte is at 12 + 7.
  failing[12 + 7] = 2;  // pattern version
  WriterDocument doc = RgbDocument(2, 2);
  doc.layers = {SolidLayer("a", 0, 0, 2, 2, 1, 2, 3)};
  doc.globalBlocks = failing;
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_PATTERN_VERSION);

  doc.globalBlocks = failing;
  // A good block after the bad one clears the error, and the bad one leaves no pattern behind.
  // Code that relies on the status therefore learns about the last block, not about earlier ones.
  Append(doc.globalBlocks, PatternBlock(3, 2, 2, rgb, 8, 1));
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->patterns.size(), 1u);
  EXPECT_EQ(l.doc->patterns[0].pixels[0], 0xFF0A141Eu);
}

TEST(PsdLayers, SectionDividerWithBlendKeyAndBadSignature) {
  WriterDocument doc = RgbDocument(2, 2);
  WriterLayer group;
  group.name = "g";
  // This divider carries its own signature and blend key, which end up in sectionBlendMode, apart
  // from the record's blendMode.
  group.extra = SectionDivider(1, "diss");
  group.rangeChannels = 1;
  doc.layers = {Divider("</g>", 3), SolidLayer("a", 0, 0, 2, 2, 1, 2, 3), group};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->layers[2].sectionBlendMode, 1);
  EXPECT_EQ(l.doc->layers[1].parentGroup, &l.doc->layers[2]);

  Bytes bytes = WritePsd(doc);
  // Searching for signature and key together singles out the divider's signature, so the record's
  // own blend signature stays intact and the section error is the one reported.
  const char needle[] = "8BIMdiss";
  auto at = std::search(bytes.begin(), bytes.end(), needle, needle + 8);
  ASSERT_NE(at, bytes.end());
  *at = 'X';
  EXPECT_EQ(LoadBytes(bytes).status, PSD_ERR_SECTION_SIGNATURE);
}

TEST(PsdLayers, DocumentWithoutLayersGetsOneFromTheMergedImage) {
  WriterDocument doc = RgbDocument(3, 2);
  doc.channels = 4;
  doc.writeLayerSection = false;
  // Three flat colours and a fourth plane with rising values: the last pixel takes alpha 250 =
  // 0xFA.
  doc.merged = {Bytes(6, 1), Bytes(6, 2), Bytes(6, 3), Bytes{0, 50, 100, 150, 200, 250}};
  doc.mergedCompression = 1;
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.doc->layerCount, 1);
  const PsdLayerRecord& layer = l.doc->layers[0];
  EXPECT_EQ(layer.width, 3);
  EXPECT_EQ(layer.height, 2);
  ASSERT_EQ(layer.channels.size(), 4u);
  // The fourth plane becomes the transparency channel. It is last here, whereas SolidLayer's
  // layers have id -1 first, so code should look channels up by id, not by position.
  EXPECT_EQ(layer.channels[3].id, -1);
  EXPECT_EQ(layer.opacity, 255);
  EXPECT_EQ(layer.pixels[5], 0xFA010203u);
  EXPECT_EQ(layer.pixels, l.doc->mergedPixels);
}

TEST(PsdLayers, EmptyBlendingRangesAndUnpaddedOddLayerInfo) {
  WriterDocument doc = RgbDocument(1, 1);
  WriterLayer layer;
  layer.name = "odd";
  layer.bottom = layer.right = 1;
  layer.channels = {{0, Bytes{10}}, {1, Bytes{20}}, {2, Bytes{30}}};
  layer.emptyRanges = true;
  doc.layers = {layer};
  doc.unpaddedLayerInfo = true;
  doc.merged = {Bytes{1}, Bytes{2}, Bytes{3}};
  const Bytes bytes = WritePsd(doc);
  // The layer info length occupies bytes 38 to 41, so byte 41 is its low byte. The check makes
  // sure the writer really produced the odd case.
  ASSERT_EQ(bytes[41] & 1, 1) << "the layer info length must be odd";
  Loaded l = LoadBytes(bytes);
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->layers[0].rangeChannelCount, 0);
  EXPECT_STREQ(l.doc->layers[0].name, "odd");
  EXPECT_EQ(l.doc->layers[0].pixels[0], 0xFF0A141Eu);
  // A reader that rounded the odd length up would start one byte late; the distinct merged samples
  // 1, 2, 3 are there to expose that.
  EXPECT_EQ(l.doc->mergedPixels[0], 0xFF010203u);
}

TEST(PsdLayers, SimpleExtraKeys) {
  WriterDocument doc = RgbDocument(2, 2);
  WriterLayer layer = SolidLayer("a", 0, 0, 2, 2, 1, 2, 3);
  ByteWriter w;
  // 7 sets the three lowest bits, one for each lock tested below.
  w.U32(7);
  layer.extra = ExtraBlock("lspf", w.b);
  Append(layer.extra, ExtraBlock("iOpa", {128}));
  Append(layer.extra, ExtraBlock("clbl", {0}));
  Append(layer.extra, ExtraBlock("lclr", {1, 2, 3, 0}));
  ByteWriter ref;
  // Reference points are cut towards zero: -3.9 becomes -3, where rounding down would give -4.
  ref.F64(-3.9).F64(12.7);
  Append(layer.extra, ExtraBlock("fxrp", ref.b));
  ByteWriter brst;
  // The list holds channel ids, not positions. With channels stored as -1, 0, 1, 2, id 1 is index
  // 2 and id -1 is index 0; index 1, which is id 0, must stay unrestricted.
  brst.U32(1).U32(static_cast<uint32_t>(-1));
  Append(layer.extra, ExtraBlock("brst", brst.b));
  doc.layers = {layer};
  Loaded l = LoadBytes(WritePsd(doc));
  ASSERT_EQ(l.status, 0);
  const PsdLayerRecord& r = l.doc->layers[0];
  EXPECT_TRUE(r.transparencyLocked && r.compositeLocked && r.positionLocked);
  EXPECT_EQ(r.fillOpacity, 128);
  EXPECT_FALSE(r.blendClippedElements);
  // The fourth stored byte is 0, yet the colour comes out opaque, so that byte is not used as
  // alpha.
  EXPECT_EQ(r.sheetColor, 0xFF010203u);
  EXPECT_EQ(r.referenceX, -3);
  EXPECT_EQ(r.referenceY, 12);
  EXPECT_EQ(r.channels[0].blendingRestricted, 1);  // id -1
  EXPECT_EQ(r.channels[2].blendingRestricted, 1);  // id 1
  EXPECT_EQ(r.channels[1].blendingRestricted, 0);
}

TEST(PsdLayers, ExtraDataWithoutSignatureFails) {
  WriterDocument doc = RgbDocument(2, 2);
  WriterLayer layer = SolidLayer("a", 0, 0, 2, 2, 1, 2, 3);
  layer.extra = ExtraBlock("lyid", {0, 0, 0, 1});
  // Changes the first byte of the block's signature and leaves key, length and data intact, so the
  // signature check is what has to fail.
  layer.extra[0] = '9';
  doc.layers = {layer};
  EXPECT_EQ(LoadBytes(WritePsd(doc)).status, PSD_ERR_EXTRA_SIGNATURE);
}

}  // namespace
