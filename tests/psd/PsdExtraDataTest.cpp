// Layer effects, descriptors, contours, adjustment, fill and type layers.
#include "psd/PsdTestUtil.h"

#include "Ostrane/Core/File/Psd/PsdDescriptor.h"

#include <gtest/gtest.h>

using namespace psdtest;

namespace {

// Puts the given blocks into the extra data of the only layer of a 2 x 2 document, so tests find
// the result in layers[0]. The layer's colour 4, 5, 6 reads back as 0xFF040506.
Loaded LoadWithExtra(const Bytes& extra) {
  WriterDocument doc = RgbDocument(2, 2);
  WriterLayer layer = SolidLayer("fx", 0, 0, 2, 2, 4, 5, 6);
  layer.extra = extra;
  doc.layers = {layer};
  return LoadBytes(WritePsd(doc));
}

// Returns the first entry of the given type. Null means that there is none, that it carries no
// record, or that the record is of another class. The document owns the record, so the Loaded has
// to outlive the pointer.
template <class T>
const T* Entry(const PsdLayerRecord& layer, int type) {
  for (int i = 0; i < layer.extraCount; ++i)
    if (layer.extraTypes[i] == type) return dynamic_cast<const T*>(layer.extras[i].get());
  return nullptr;
}

TEST(PsdEffects, ObjectEffectsDescriptor) {
  Loaded l = LoadWithExtra(ObjectEffectsBlock());
  ASSERT_EQ(l.status, 0);
  const auto* fx = Entry<PsdLayerEffects>(l.doc->layers[0], PSD_EXTRA_OBJECT_EFFECTS);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->masterSwitch, 1);
  // Drop shadow, outer glow, stroke, colour overlay and bevel; satin is left out so that an absent
  // effect can be checked too.
  EXPECT_EQ(fx->effectCount, 5);
  const PsdShadowEffect& s = fx->dropShadow;
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.blendMode, 3);
  EXPECT_EQ(s.color, 0xFF0A141Eu);
  EXPECT_EQ(s.nativeColor, 0xFF0A141Eu);
  // Percent is scaled to a byte: 75 * 2.55 + 0.5 = 191.75, cut to 191.
  EXPECT_EQ(s.opacity, 191);  // 75 %
  EXPECT_FALSE(s.useGlobalLight);  // read after the unknown item
  EXPECT_EQ(s.angle, 90);
  EXPECT_EQ(s.distance, 7);
  EXPECT_EQ(s.spread, 3);
  EXPECT_EQ(s.size, 9);
  EXPECT_TRUE(s.layerKnocksOut);
  // The contour falls from 255 to 0, so a table filled in the wrong direction would show. The loop
  // allows equal neighbours but no rise.
  EXPECT_EQ(s.contour[0], 255);
  EXPECT_EQ(s.contour[255], 0);
  for (int i = 1; i < 256; ++i) ASSERT_LE(s.contour[i], s.contour[i - 1]);
  EXPECT_EQ(fx->outerGlow.blendMode, 9);
  EXPECT_EQ(fx->outerGlow.technique, 1);
  EXPECT_EQ(fx->outerGlow.fillKind, 1);
  EXPECT_EQ(fx->outerGlow.size, 12);
  EXPECT_EQ(fx->outerGlow.opacity, 191);  // default kept
  const PsdGradient& g = fx->outerGlow.gradient;
  EXPECT_EQ(g.name.size(), 6u);
  EXPECT_EQ(g.interpolation, 4096);
  ASSERT_EQ(g.colorStops.size(), 2u);
  EXPECT_EQ(g.colorStops[0].color, 0xFF0080FFu);
  EXPECT_EQ(g.colorStops[0].kind, 2);
  EXPECT_EQ(g.colorStops[1].kind, 1);
  // Stop locations run up to 4096, so this stop sits at the very end of the gradient.
  EXPECT_EQ(g.colorStops[1].location, 4096);
  ASSERT_EQ(g.transparencyStops.size(), 1u);
  EXPECT_EQ(g.transparencyStops[0].opacity, 100);
  EXPECT_EQ(fx->stroke.position, 1);
  EXPECT_EQ(fx->stroke.size, 4);
  EXPECT_EQ(fx->stroke.color, 0xFF010203u);
  EXPECT_EQ(fx->colorOverlay.color, 0xFFC86432u);
  EXPECT_EQ(fx->colorOverlay.opacity, 127);  // 50 * 2.55 + 0.5 falls just short of 128
  EXPECT_EQ(fx->bevel.style, 4);
  // The table is flat outside the curve's end points: 10 below the first, 240 from the last one
  // on.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(fx->bevel.contour[i], 10);
  EXPECT_EQ(fx->bevel.contour[200], 240);
  EXPECT_EQ(fx->bevel.contour[255], 240);
  EXPECT_TRUE(fx->present[PSD_FX_DROP_SHADOW] && fx->present[PSD_FX_STROKE] && fx->present[PSD_FX_BEVEL]);
  EXPECT_FALSE(fx->present[PSD_FX_SATIN]);
  // An effect never read keeps zeros.
  EXPECT_EQ(fx->satin.opacity, 0);
}

TEST(PsdEffects, ObjectEffectsVersionMustMatch) {
  Bytes block = ObjectEffectsBlock();
  // The block starts with 12 bytes of signature, key and length, then come two 32-bit numbers.
  // Byte 7 is the low byte of the second, which has to be 16.
  block[12 + 7] = 15;  // descriptor version
  EXPECT_EQ(LoadWithExtra(block).status, PSD_ERR_EFFECTS_VERSION);
}

TEST(PsdEffects, OldEffectsBlock) {
  Loaded l = LoadWithExtra(OldEffectsBlock());
  ASSERT_EQ(l.status, 0);
  const auto* fx = Entry<PsdLayerEffects>(l.doc->layers[0], PSD_EXTRA_EFFECTS);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->effectCount, 4);
  EXPECT_EQ(fx->masterSwitch, 1);
  EXPECT_EQ(fx->dropShadow.size, 4);
  EXPECT_EQ(fx->dropShadow.angle, 45);
  EXPECT_EQ(fx->dropShadow.distance, 6);
  EXPECT_EQ(fx->dropShadow.color, 0xFF112233u);
  // The old block stores the two colours separately, so they may differ, while the descriptor
  // above gave the same value for both.
  EXPECT_EQ(fx->dropShadow.nativeColor, 0xFF445566u);
  EXPECT_EQ(fx->dropShadow.opacity, 128);
  EXPECT_EQ(fx->outerGlow.blendMode, 7);
  EXPECT_EQ(fx->outerGlow.opacity, 200);
  EXPECT_EQ(fx->colorOverlay.color, 0xFF010203u);
  EXPECT_EQ(fx->colorOverlay.opacity, 99);
  EXPECT_TRUE(fx->present[PSD_FX_COLOR_OVERLAY]);
}

TEST(PsdEffects, OldEffectsErrorsAndEarlyStops) {
  Bytes bad = OldEffectsBlock();
  // Key of the second effect ("dsdw") becomes unknown.
  const size_t dsdw = 12 + 4 + 19 + 4;
  // The offset skips the 12-byte block header, 4 bytes of version and count, the 19-byte first
  // effect (signature, key, length and 7 bytes of data) and the next signature. The check catches
  // a change in the writer's layout.
  ASSERT_EQ(bad[dsdw], 'd');
  bad[dsdw] = 'q';
  EXPECT_EQ(LoadWithExtra(bad).status, PSD_ERR_EFFECT_KEY);

  // A last effect of a version the reader does not accept keeps defaults.
  ByteWriter w;
  // Version 0, one effect, then a shadow of 4 bytes that hold only its version, 1.
  w.U16(0).U16(1).Tag("8BIM").Tag("dsdw").U32(4).U32(1);
  Loaded l = LoadWithExtra(ExtraBlock("lrFX", w.b));
  ASSERT_EQ(l.status, 0);
  const auto* fx = Entry<PsdLayerEffects>(l.doc->layers[0], PSD_EXTRA_EFFECTS);
  ASSERT_NE(fx, nullptr);
  // The defaults are an opacity of 75 percent, 191 as a byte, and blend mode 3. The effect still
  // counts as present although none of its values were read.
  EXPECT_EQ(fx->dropShadow.opacity, 191);
  EXPECT_EQ(fx->dropShadow.blendMode, 3);
  EXPECT_TRUE(fx->present[PSD_FX_DROP_SHADOW] && fx->presentCopy[PSD_FX_DROP_SHADOW]);

  ByteWriter common;
  // The common state is stricter than the shadow above: a wrong version there fails the whole
  // load.
  common.U16(0).U16(1).Tag("8BIM").Tag("cmnS").U32(7).U32(1).U8(1).U16(0);
  EXPECT_EQ(LoadWithExtra(ExtraBlock("lrFX", common.b)).status, PSD_ERR_COMMON_STATE_VERSION);
}

TEST(PsdContour, TablesFromCurvePoints) {
  uint8_t t[256];
  const int xs[] = {0, 255}, ys[] = {0, 255};
  const bool smooth[] = {false, false};
  // Two points at the opposite corners make a straight line, so each input maps to itself.
  PsdContourTable(xs, ys, smooth, 2, t);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);

  const int fx[] = {64, 128, 200}, fy[] = {30, 200, 90};
  const bool corners[] = {false, true, false};
  // Inputs before the first point take its value, 30, and those after the last take 90. The corner
  // in the middle is met exactly at 128.
  PsdContourTable(fx, fy, corners, 3, t);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(t[i], 30);
  EXPECT_EQ(t[128], 200);
  for (int i = 200; i < 256; ++i) ASSERT_EQ(t[i], 90);
}

TEST(PsdDescriptor, DeepNestingAndHugeCountsStayBounded) {
  // An "lfx2" whose single item nests objects far deeper than any writer
  // would, and a list announcing a billion entries.
  DescWriter d;
  d.w.U32(0).U32(16);
  // Announces two items: the chain of nested objects and the list appended after it.
  d.Begin("null", 2);
  // Each object holds a single item, the next object, and the innermost one holds the number.
  for (int i = 0; i < 200; ++i) d.Object("Nest", "Nest", 1);
  d.Long("leaf", 1);
  Bytes block = d.w.b;
  DescWriter list;
  list.Key("list");
  // The count is followed by no entries at all, so a reader that trusted it would reserve memory
  // for a billion or loop far past the data.
  list.w.Tag("VlLs").U32(1000000000u);
  block.insert(block.end(), list.w.b.begin(), list.w.b.end());
  Loaded l = LoadWithExtra(ExtraBlock("lfx2", block));
  // The load succeeds in spite of both, so neither the depth nor the count makes the file invalid.
  EXPECT_EQ(l.status, 0);
}

TEST(PsdAdjustments, LevelsLengthIsChecked) {
  Loaded ok = LoadWithExtra(LevelsBlock(false));
  ASSERT_EQ(ok.status, 0);
  const PsdLayerRecord& layer = ok.doc->layers[0];
  EXPECT_EQ(layer.kind, PSD_LAYER_LEVELS);
  EXPECT_TRUE(layer.adjustment);
  const auto* levels = Entry<PsdLevels>(layer, PSD_EXTRA_LEVELS);
  ASSERT_NE(levels, nullptr);
  // The record holds its own index, so a reader with a wrong record size would fail here after 28
  // steps.
  EXPECT_EQ(levels->records[28].inputLow, 28);
  EXPECT_FLOAT_EQ(levels->records[3].gamma, 1.0f);

  Loaded extra = LoadWithExtra(LevelsBlock(true));
  ASSERT_EQ(extra.status, 0);
  const auto* more = Entry<PsdLevels>(extra.doc->layers[0], PSD_EXTRA_LEVELS);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->extraCount, 2);
  EXPECT_FLOAT_EQ(more->extraRecords[1].gamma, 1.5f);

  // A length of 296 does not fit the layout and is refused, whereas the block with two extra
  // records is accepted.
  EXPECT_EQ(LoadWithExtra(LevelsBlock(false, 296)).status, PSD_ERR_LEVELS_LENGTH);
  Bytes version = LevelsBlock(false);
  // Byte 13 is the low byte of the 16-bit version that follows the 12-byte header.
  version[13] = 1;
  EXPECT_EQ(LoadWithExtra(version).status, PSD_ERR_LEVELS_VERSION);
}

TEST(PsdAdjustments, CurvesChannelBitsAndConfirmation) {
  // Bits 0 and 2 are set, so two curves follow, for channels 0 and 2. They are stored without
  // gaps, and only channelIndex tells which channel a curve belongs to.
  Loaded l = LoadWithExtra(CurvesBlock(0b101, true));
  ASSERT_EQ(l.status, 0);
  const auto* curves = Entry<PsdCurves>(l.doc->layers[0], PSD_EXTRA_CURVES);
  ASSERT_NE(curves, nullptr);
  ASSERT_EQ(curves->curveCount, 2);
  EXPECT_EQ(curves->curves[0].channelIndex, 0);
  EXPECT_EQ(curves->curves[1].channelIndex, 2);
  EXPECT_EQ(curves->curves[1].input[1], 255);
  EXPECT_TRUE(l.doc->layers[0].adjustment);

  // When the confirming part does not match, the load still succeeds and keeps the kind and the
  // curves, but the layer is not marked as an adjustment.
  Loaded differ = LoadWithExtra(CurvesBlock(0b101, false));
  ASSERT_EQ(differ.status, 0);
  EXPECT_EQ(differ.doc->layers[0].kind, PSD_LAYER_CURVES);
  EXPECT_FALSE(differ.doc->layers[0].adjustment);
  EXPECT_NE(Entry<PsdCurves>(differ.doc->layers[0], PSD_EXTRA_CURVES), nullptr);
}

TEST(PsdAdjustments, FixedLayoutsFillsAndType) {
  ByteWriter brit;
  // Stored as the 16-bit pattern 0xFFEC, which has to be read back as signed to give -20.
  brit.U16(10).U16(static_cast<uint16_t>(-20)).U16(127).U8(1);
  Bytes extra = ExtraBlock("brit", brit.b);
  // The blocks are stored in this order after "brit", so the invert entry has index 1.
  const Bytes more[] = {ExtraBlock("nvrt", {}), SolidFillBlock(255, 128, 1.9), TypeToolBlock()};
  for (const Bytes& b : more) extra.insert(extra.end(), b.begin(), b.end());
  Loaded l = LoadWithExtra(extra);
  ASSERT_EQ(l.status, 0);
  const PsdLayerRecord& layer = l.doc->layers[0];
  ASSERT_EQ(layer.extraCount, 4);
  const auto* b = Entry<PsdBrightnessContrast>(layer, PSD_EXTRA_BRIGHTNESS);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->contrast, -20);
  EXPECT_EQ(layer.extraTypes[1], PSD_EXTRA_INVERT);
  // Invert has no data, so its type is listed with a null record. Code that walks the entries has
  // to allow for that.
  EXPECT_EQ(layer.extras[1], nullptr);
  const auto* fill = Entry<PsdSolidFill>(layer, PSD_EXTRA_SOLID_FILL);
  ASSERT_NE(fill, nullptr);
  // The components are cut, not rounded: 1.9 gives 01, next to FF for 255 and 80 for 128.
  EXPECT_EQ(fill->color, 0xFFFF8001u);
  // The type layer comes last, so the kind is the fill's; the type record
  // does not change it.
  EXPECT_EQ(layer.kind, PSD_LAYER_SOLID_FILL);
  const auto* text = Entry<PsdTypeTool>(layer, PSD_EXTRA_TYPE_TOOL);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->fonts.size(), 1u);
  EXPECT_STREQ(text->fonts[0].fontName, "Sans");
  ASSERT_EQ(text->styles.size(), 1u);
  EXPECT_EQ(text->styles[0].size, 12);
  ASSERT_EQ(text->lines.size(), 1u);
  EXPECT_EQ(text->lines[0].characterCount, 5);
  EXPECT_EQ(text->color, 0xFFFF0000u);
  EXPECT_TRUE(text->antiAlias);

  Loaded typeOnly = LoadWithExtra(TypeToolBlock());
  ASSERT_EQ(typeOnly.status, 0);
  // Without another block the layer stays a normal one and keeps its own pixels, so text is
  // recognised by its record and not by the kind.
  EXPECT_EQ(typeOnly.doc->layers[0].kind, PSD_LAYER_NORMAL);
  EXPECT_EQ(typeOnly.doc->layers[0].pixels[0], 0xFF040506u);
}

TEST(PsdAdjustments, VersionChecks) {
  struct Case { const char* key; Bytes payload; int status; };
  // Versions are stored with the high byte first, in two bytes for the adjustments and four for
  // the fills; "curv" has one byte before its version. Each payload ends right after the version,
  // so the check has to come before anything else is read.
  const Case cases[] = {
      {"hue2", {0, 1}, PSD_ERR_HUE_SATURATION_VERSION},
      {"selc", {0, 2}, PSD_ERR_SELECTIVE_COLOR_VERSION},
      {"mixr", {0, 2}, PSD_ERR_CHANNEL_MIXER_VERSION},
      {"phfl", {0, 2}, PSD_ERR_PHOTO_FILTER_VERSION},
      {"grdm", {0, 2}, PSD_ERR_GRADIENT_MAP_VERSION},
      {"SoCo", {0, 0, 0, 15}, PSD_ERR_SOLID_FILL_VERSION},
      {"GdFl", {0, 0, 0, 15}, PSD_ERR_GRADIENT_FILL_VERSION},
      {"PtFl", {0, 0, 0, 15}, PSD_ERR_PATTERN_FILL_VERSION},
      {"curv", {0, 0, 2}, PSD_ERR_CURVES_VERSION},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadWithExtra(ExtraBlock(c.key, c.payload)).status, c.status) << c.key;
}

TEST(PsdAdjustments, MoreThanTwentyEntriesAreReadAndDropped) {
  Bytes extra;
  // Five more than a layer keeps.
  for (int i = 0; i < 25; ++i) {
    const Bytes b = ExtraBlock("nvrt", {});
    extra.insert(extra.end(), b.begin(), b.end());
  }
  const Bytes bad = ExtraBlock("hue2", {0, 1});
  // This faulty block is the 26th, well past the limit. Its error still comes back, which shows
  // that surplus entries are parsed and not skipped.
  extra.insert(extra.end(), bad.begin(), bad.end());
  EXPECT_EQ(LoadWithExtra(extra).status, PSD_ERR_HUE_SATURATION_VERSION);
  // Cuts exactly the faulty block off again, leaving the 25 valid ones.
  extra.resize(extra.size() - bad.size());
  Loaded l = LoadWithExtra(extra);
  ASSERT_EQ(l.status, 0);
  EXPECT_EQ(l.doc->layers[0].extraCount, kPsdMaxExtraEntries);
}

}  // namespace
