// Adjustment, fill and type layer data. Records are kept as read.
#include "Ostrane/Core/File/Psd/PsdDescriptor.h"

#include <algorithm>
#include <bitset>

namespace {

// Reads five 16-bit fields, 10 bytes in all; the length test in ReadLevels counts on that size.
// Gamma is stored in hundredths, so 120 becomes 1.2.
void ReadLevel(PsdReader& r, PsdLevelRecord& l) {
  l.inputLow = r.I16();
  l.inputHigh = r.I16();
  l.outputLow = r.I16();
  l.outputHigh = r.I16();
  l.gamma = r.I16() / 100.0f;
}

// Reads the fixed records and an optional tail with further ones. The extra record and the layer
// kind are set before anything is checked, so they remain after an error; the adjustment flag is
// set once the whole block has proved consistent.
int ReadLevels(PsdReader& r, PsdLayerRecord& layer, int64_t length) {
  std::unique_ptr<PsdLevels> holder;
  PsdLevels& rec = *PsdNewExtra(layer, PSD_EXTRA_LEVELS, holder);
  layer.kind = PSD_LAYER_LEVELS;
  const int64_t start = r.Offset();
  if (r.U16() != 2) return PSD_ERR_LEVELS_VERSION;
  for (PsdLevelRecord& l : rec.records) ReadLevel(r, l);
  if (r.Offset() - start < length - 4) {
    if (r.U32() != PsdKey("Lvls")) return PSD_ERR_LEVELS_EXTRA_SIGNATURE;
    if (r.U16() != 3) return PSD_ERR_LEVELS_EXTRA_VERSION;
    // The stored count is 29 higher than the number of records that follow: 31 means 2. A stored
    // 28 wraps to 65535, which would need 655350 bytes and is held against the rest of the block
    // before memory is reserved.
    rec.extraCount = static_cast<uint16_t>(r.U16() - 29);
    // Records that cannot fit the block would fail the length test anyway.
    if (int64_t{rec.extraCount} * 10 > length - (r.Offset() - start)) return PSD_ERR_LEVELS_LENGTH;
    rec.extraRecords.resize(rec.extraCount);
    for (PsdLevelRecord& l : rec.extraRecords) ReadLevel(r, l);
  }
  // Unlike the curves, this block must be used up exactly; a single byte left over is an error.
  if (r.Offset() - start != length) return PSD_ERR_LEVELS_LENGTH;
  layer.adjustment = true;
  return PSD_OK;
}

// Reads one curve per set bit of a channel mask, then an optional tail that repeats them. A wrong
// version or tail signature is an error, while a tail that merely disagrees with the curves
// returns PSD_OK with the adjustment flag not set here. The curves already read stay in the record
// in both cases.
int ReadCurves(PsdReader& r, PsdLayerRecord& layer, int64_t length) {
  std::unique_ptr<PsdCurves> holder;
  PsdCurves& rec = *PsdNewExtra(layer, PSD_EXTRA_CURVES, holder);
  layer.kind = PSD_LAYER_CURVES;
  const int64_t start = r.Offset();
  r.Skip(1);
  const uint16_t version = r.U16();
  if (version != 1 && version != 4) return PSD_ERR_CURVES_VERSION;
  const uint32_t bits = r.U32();
  // A mask with bits 0, 1 and 3 set gives three curves with the channel indices 0, 1 and 3. Sizing
  // the list by the number of set bits keeps the running index below within it.
  rec.curveCount = static_cast<int32_t>(std::bitset<32>(bits).count());
  rec.curves.resize(static_cast<size_t>(rec.curveCount));
  // Holds the counts as stored, because pointCount is capped and could not be compared with the
  // tail.
  std::vector<uint16_t> storedCounts;
  size_t index = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(bits & (1u << bit))) continue;
    PsdCurve& curve = rec.curves[index++];
    curve.channelIndex = static_cast<int16_t>(bit);
    const uint16_t points = r.U16();
    storedCounts.push_back(points);
    // The record keeps 19 points; more are read and dropped.
    curve.pointCount = std::min<uint16_t>(points, 19);
    // With 25 points the first 19 are kept and the other 6 are still consumed, so that the next
    // curve starts at the right byte. The end test stops a count that is larger than the data.
    for (int p = 0; p < points && !r.AtEnd(); ++p) {
      const int16_t out = r.I16(), in = r.I16();
      if (p < 19) {
        curve.output[p] = out;
        curve.input[p] = in;
      }
    }
  }
  if (r.Offset() - start < length - 4) {
    if (r.U32() != PsdKey("Crv ")) return PSD_ERR_CURVES_EXTRA_SIGNATURE;
    if (r.U16() != 4) return PSD_ERR_CURVES_EXTRA_VERSION;
    // From here on any difference ends the reading without an error.
    if (r.I32() != rec.curveCount) return PSD_OK;
    for (size_t c = 0; c < rec.curves.size(); ++c) {
      PsdCurve& curve = rec.curves[c];
      // The tail's channel index replaces the one derived from the bit, even if a later comparison
      // fails.
      curve.channelIndex = r.I16();
      const uint16_t points = r.U16();
      if (points != storedCounts[c]) return PSD_OK;
      for (int p = 0; p < points && !r.AtEnd(); ++p) {
        const int16_t out = r.I16(), in = r.I16();
        // Points from the 20th on were not kept, so they are read past without a comparison.
        if (p < 19 && (out != curve.output[p] || in != curve.input[p])) return PSD_OK;
      }
    }
  }
  // Also reached when the block has no tail.
  layer.adjustment = true;
  return PSD_OK;
}

// Works with the offset where the block ends instead of its length. A count that cannot fit
// returns PSD_OK with the fields read so far, and the adjustment flag is then not set here.
int ReadGradientMap(PsdReader& r, PsdLayerRecord& layer, int64_t end) {
  std::unique_ptr<PsdGradientMap> holder;
  PsdGradientMap& rec = *PsdNewExtra(layer, PSD_EXTRA_GRADIENT_MAP, holder);
  layer.kind = PSD_LAYER_GRADIENT_MAP;
  if (r.U16() != 1) return PSD_ERR_GRADIENT_MAP_VERSION;
  rec.reverse = r.Bool();
  rec.dither = r.Bool();
  const int32_t nameCount = r.I32();
  // A name unit takes two bytes, so 10 units need 20. The product is formed in 64 bits, where a
  // large count cannot overflow and slip under the limit.
  if (nameCount < 0 || int64_t{nameCount} * 2 > end - r.Offset()) return PSD_OK;
  PsdReadUnits(r, nameCount, rec.name);
  // Stop counts are bounded by what the block can hold.
  const int colorStops = r.U16();
  // A colour stop is counted as 20 bytes: 100 stops need 2000 left in the block. The test precedes
  // the resize, so a false count reserves no memory.
  if (int64_t{colorStops} * 20 > end - r.Offset()) return PSD_OK;
  rec.colorStops.resize(static_cast<size_t>(colorStops));
  for (PsdColorStop& s : rec.colorStops) {
    s.location = r.I32();
    s.midpoint = r.I32();
    s.color = r.ColorRecord();
    r.Skip(2);
    s.kind = 2;
  }
  const int alphaStops = r.U16();
  // Ten bytes a stop: two 32-bit fields and one 16-bit field.
  if (int64_t{alphaStops} * 10 > end - r.Offset()) return PSD_OK;
  rec.transparencyStops.resize(static_cast<size_t>(alphaStops));
  for (PsdTransparencyStop& s : rec.transparencyStops) {
    s.location = r.I32();
    s.midpoint = r.I32();
    s.opacity = r.I16();
  }
  rec.expansionCount = r.I16();
  if (rec.expansionCount > 0) {
    rec.interpolation = r.I16();
    rec.length = r.I16();
    // The fields from mode to the maximum colour add up to 32 bytes. With a smaller length they
    // are not read and keep their initial values.
    if (rec.length >= 32) {
      rec.mode = r.I16();
      rec.randomSeed = r.I32();
      rec.showTransparency = r.I16();
      rec.useVectorColor = r.I16();
      rec.roughness = r.I32();
      const int16_t model = r.I16();
      int16_t minimum[4], maximum[4];
      // Keeps the high byte of each 16-bit component: 0x4000 becomes 64. Four components are read
      // whatever the colour model is.
      for (int16_t& c : minimum) c = static_cast<int8_t>(r.U16() >> 8);
      for (int16_t& c : maximum) c = static_cast<int8_t>(r.U16() >> 8);
      rec.minimumColor = PsdColorToArgb(model, minimum);
      rec.maximumColor = PsdColorToArgb(model, maximum);
      r.Skip(2);
    }
  }
  layer.adjustment = true;
  return PSD_OK;
}

void ReadName(PsdReader& r, char (&out)[256]) {
  // A one-byte length is at most 255, so the name fits the 256 characters and the last one is left
  // untouched.
  const uint8_t n = r.U8();
  r.Read(out, n);
}

// Reads the type layer's transform, fonts, styles and lines in the order they are stored; no field
// has an offset of its own, so skipping or reordering a read shifts all that follow. A count that
// does not fit ends the reading with PSD_OK and keeps what was read. Neither the layer kind nor
// the adjustment flag is set here.
int ReadTypeTool(PsdReader& r, PsdLayerRecord& layer, int64_t end) {
  std::unique_ptr<PsdTypeTool> holder;
  PsdTypeTool& rec = *PsdNewExtra(layer, PSD_EXTRA_TYPE_TOOL, holder);
  for (double& t : rec.transform) t = r.F64();
  // Every count is bounded by the bytes its entries need in the block.
  const int16_t fonts = r.I16();
  if (fonts < 0 || int64_t{fonts} * 17 > end - r.Offset()) return PSD_OK;
  rec.fonts.resize(static_cast<size_t>(fonts));
  for (PsdTypeFont& f : rec.fonts) {
    f.tag = r.I16();
    f.fontType = r.I32();
    ReadName(r, f.fontName);
    ReadName(r, f.familyName);
    ReadName(r, f.styleName);
    f.script = r.I16();
    f.designAxisCount = r.I32();
    // The axis count belongs to the single font and is tested again for each one, against the
    // bytes left at that point.
    if (f.designAxisCount < 0 || int64_t{f.designAxisCount} * 4 > end - r.Offset()) return PSD_OK;
    f.designVector.resize(static_cast<size_t>(f.designAxisCount));
    for (int32_t& v : f.designVector) v = r.I32();
  }
  const int16_t styles = r.I16();
  // A style takes 27 bytes: two 16-bit fields, five 32-bit fields, two flags and a skipped byte.
  if (styles < 0 || int64_t{styles} * 27 > end - r.Offset()) return PSD_OK;
  rec.styles.resize(static_cast<size_t>(styles));
  for (PsdTypeStyle& s : rec.styles) {
    s.tag = r.I16();
    s.faceTag = r.I16();
    s.size = r.I32();
    s.tracking = r.I32();
    s.kerning = r.I32();
    s.leading = r.I32();
    s.baseShift = r.I32();
    s.autoKern = r.Bool();
    r.Skip(1);
    s.rotate = r.Bool();
  }
  rec.textType = r.I16();
  rec.scalingFactor = r.I32();
  rec.characterCount = r.I32();
  rec.horizontalPlacement = r.I32();
  rec.verticalPlacement = r.I32();
  rec.selectionStart = r.I32();
  rec.selectionEnd = r.I32();
  const int16_t lines = r.I16();
  // A line takes 12 bytes: one 32-bit field and four 16-bit fields.
  if (lines < 0 || int64_t{lines} * 12 > end - r.Offset()) return PSD_OK;
  rec.lines.resize(static_cast<size_t>(lines));
  for (PsdTypeLine& l : rec.lines) {
    l.characterCount = r.I32();
    l.orientation = r.I16();
    l.alignment = r.I16();
    l.actualCharacter = r.I16();
    l.style = r.I16();
  }
  rec.color = r.ColorRecord();
  rec.antiAlias = r.Bool();
  return PSD_OK;
}

// Class id of a fill descriptor: a length, then 4 letters when it is 0.
int32_t FillClassId(PsdReader& r) {
  const int32_t length = r.I32();
  if (length == 0) return r.I32();
  // A class id spelled out in letters is passed over and reported as 0, as is a negative length.
  if (length > 0) r.Skip(length);
  return 0;
}

// Takes the colour from the fill's descriptor. Like the other two fill readers it sets the layer
// kind but not the adjustment flag, since a fill returns past the end of PsdReadAdjustment.
int ReadSolidFill(PsdReader& r, PsdLayerRecord& layer, int64_t end) {
  std::unique_ptr<PsdSolidFill> holder;
  PsdSolidFill& rec = *PsdNewExtra(layer, PSD_EXTRA_SOLID_FILL, holder);
  layer.kind = PSD_LAYER_SOLID_FILL;
  if (r.I32() != 16) return PSD_ERR_SOLID_FILL_VERSION;
  // The descriptor reader works on the same stream as r, so calls to the two must keep the stored
  // order.
  PsdDescriptorReader d(r, end);
  d.SkipClassName();
  r.I32();
  rec.classId = r.I32();
  r.Skip(16);
  // Without a usable colour the record keeps its initial one.
  if (auto c = d.Color(PsdKey("Objc"))) rec.color = *c;
  return PSD_OK;
}

int ReadGradientFill(PsdReader& r, PsdLayerRecord& layer, int64_t end) {
  std::unique_ptr<PsdGradientFill> holder;
  PsdGradientFill& rec = *PsdNewExtra(layer, PSD_EXTRA_GRADIENT_FILL, holder);
  layer.kind = PSD_LAYER_GRADIENT_FILL;
  // Set before the descriptor is read, for items that it leaves out or that carry an unexpected
  // type.
  rec.scale = 100;
  rec.alignWithLayer = true;
  if (r.I32() != 16) return PSD_ERR_GRADIENT_FILL_VERSION;
  PsdDescriptorReader d(r, end);
  d.SkipClassName();
  rec.classId = FillClassId(r);
  // The callback returns true for a key it deals with. It returns false for others before touching
  // their value, so ForEachItem knows that the value is still unread.
  d.ForEachItem([&](const PsdKeyValue& key, uint32_t type) {
    if (key.Is(PsdKey("Algn"))) {
      if (auto v = d.Boolean(type)) rec.alignWithLayer = *v;
    } else if (key.Is(PsdKey("Angl"))) {
      if (auto v = d.Number(type)) rec.angle = *v;
    } else if (key.Is(PsdKey("Dthr"))) {
      if (auto v = d.Boolean(type)) rec.dither = *v;
    } else if (key.Is(PsdKey("Grad"))) {
      d.Gradient(type, rec.gradient);
    } else if (key.Is(PsdKey("Rvrs"))) {
      if (auto v = d.Boolean(type)) rec.reverse = *v;
    } else if (key.Is(PsdKey("Scl "))) {
      if (auto v = d.Number(type)) rec.scale = PsdTruncate(*v);
    } else if (key.Is(PsdKey("Type"))) {
      if (auto v = d.GradientType(type)) rec.gradientType = *v;
    } else {
      return false;
    }
    return true;
  });
  return PSD_OK;
}

int ReadPatternFill(PsdReader& r, PsdLayerRecord& layer, int64_t end) {
  std::unique_ptr<PsdPatternFill> holder;
  PsdPatternFill& rec = *PsdNewExtra(layer, PSD_EXTRA_PATTERN_FILL, holder);
  layer.kind = PSD_LAYER_PATTERN_FILL;
  if (r.I32() != 16) return PSD_ERR_PATTERN_FILL_VERSION;
  PsdDescriptorReader d(r, end);
  d.SkipClassName();
  rec.classId = FillClassId(r);
  // Same contract as in the gradient fill: true for a key dealt with here, false for one whose
  // value is unread.
  d.ForEachItem([&](const PsdKeyValue& key, uint32_t type) {
    if (key.Is(PsdKey("Ptrn"))) {
      d.PatternRef(type, rec.pattern);
    } else if (key.Is(PsdKey("Scl "))) {
      if (auto v = d.Number(type)) rec.scale = PsdTruncate(*v);
    } else {
      return false;
    }
    return true;
  });
  return PSD_OK;
}

// Attaches a record of the given type and sets the layer kind. The holder comes from the caller
// because the returned reference is still used after this function ends.
template <class T>
T& Simple(PsdLayerRecord& layer, int32_t type, int32_t kind, std::unique_ptr<T>& holder) {
  T& rec = *PsdNewExtra(layer, type, holder);
  layer.kind = kind;
  return rec;
}

}  // namespace

// Chooses the reader by the block's key. Larger blocks return from their own reader, which decides
// about the adjustment flag itself; the small ones are read in place and break to the shared end,
// which sets it. A version error returns before that, with the kind already set. Here length is
// the size of the block, while end is an offset in the stream.
int PsdReadAdjustment(PsdContext& ctx, PsdLayerRecord& layer, uint32_t key, int64_t length, int64_t end) {
  PsdReader& r = ctx.reader;
  switch (key) {
    case PsdKey("levl"): return ReadLevels(r, layer, length);
    case PsdKey("curv"): return ReadCurves(r, layer, length);
    case PsdKey("brit"): {
      std::unique_ptr<PsdBrightnessContrast> h;
      auto& rec = Simple(layer, PSD_EXTRA_BRIGHTNESS, PSD_LAYER_BRIGHTNESS, h);
      rec.brightness = r.I16();
      rec.contrast = r.I16();
      rec.meanValue = r.I16();
      rec.labOnly = r.U8();
      break;
    }
    case PsdKey("blnc"): {
      std::unique_ptr<PsdColorBalance> h;
      auto& rec = Simple(layer, PSD_EXTRA_COLOR_BALANCE, PSD_LAYER_COLOR_BALANCE, h);
      for (int range = 0; range < 3; ++range) {
        rec.cyanRed[range] = r.I16();
        rec.magentaGreen[range] = r.I16();
        rec.yellowBlue[range] = r.I16();
      }
      // The flag is stored in 16 bits, and the low byte is kept.
      rec.preserveLuminosity = static_cast<uint8_t>(r.U16());
      break;
    }
    case PsdKey("hue2"): {
      std::unique_ptr<PsdHueSaturation> h;
      auto& rec = Simple(layer, PSD_EXTRA_HUE_SATURATION, PSD_LAYER_HUE_SATURATION, h);
      if (r.U16() != 2) return PSD_ERR_HUE_SATURATION_VERSION;
      rec.colorize = r.U8();
      r.Skip(1);
      rec.colorizeHue = r.I16();
      rec.colorizeSaturation = r.I16();
      rec.colorizeLightness = r.I16();
      rec.masterHue = r.I16();
      rec.masterSaturation = r.I16();
      rec.masterLightness = r.I16();
      // The values of one range lie together, ranges before settings, so the two inner loops
      // cannot be split into separate passes.
      for (int i = 0; i < 6; ++i) {
        for (int16_t& v : rec.ranges[i]) v = r.I16();
        for (int16_t& v : rec.settings[i]) v = r.I16();
      }
      break;
    }
    case PsdKey("selc"): {
      std::unique_ptr<PsdSelectiveColor> h;
      auto& rec = Simple(layer, PSD_EXTRA_SELECTIVE_COLOR, PSD_LAYER_SELECTIVE_COLOR, h);
      if (r.U16() != 1) return PSD_ERR_SELECTIVE_COLOR_VERSION;
      rec.correctionMethod = r.I16();
      for (int i = 0; i < 10; ++i) {
        rec.cyan[i] = r.I16();
        rec.magenta[i] = r.I16();
        rec.yellow[i] = r.I16();
        rec.black[i] = r.I16();
      }
      break;
    }
    case PsdKey("thrs"): {
      std::unique_ptr<PsdThreshold> h;
      Simple(layer, PSD_EXTRA_THRESHOLD, PSD_LAYER_THRESHOLD, h).level = r.I16();
      // Two more bytes belong to the block after the 16-bit level.
      r.Skip(2);
      break;
    }
    case PsdKey("nvrt"):
      // Inverting has no parameters, so the extra is attached with a null record just to mark its
      // presence.
      PsdAttachExtra(layer, PSD_EXTRA_INVERT, nullptr);
      layer.kind = PSD_LAYER_INVERT;
      break;
    case PsdKey("post"): {
      std::unique_ptr<PsdPosterize> h;
      Simple(layer, PSD_EXTRA_POSTERIZE, PSD_LAYER_POSTERIZE, h).levels = r.I16();
      r.Skip(2);
      break;
    }
    case PsdKey("mixr"): {
      std::unique_ptr<PsdChannelMixer> h;
      auto& rec = Simple(layer, PSD_EXTRA_CHANNEL_MIXER, PSD_LAYER_CHANNEL_MIXER, h);
      if (r.U16() != 1) return PSD_ERR_CHANNEL_MIXER_VERSION;
      rec.monochrome = static_cast<uint8_t>(r.U16());
      // The file stores four groups of five values, and the record holds them transposed. Group 1,
      // value 2 is the eighth value read and goes to index 4 * 2 + 1 = 9; the last goes to 19.
      for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 5; ++v) rec.values[4 * v + c] = r.I16();
      break;
    }
    case PsdKey("grdm"): return ReadGradientMap(r, layer, end);
    case PsdKey("phfl"): {
      std::unique_ptr<PsdPhotoFilter> h;
      auto& rec = Simple(layer, PSD_EXTRA_PHOTO_FILTER, PSD_LAYER_PHOTO_FILTER, h);
      if (r.U16() != 3) return PSD_ERR_PHOTO_FILTER_VERSION;
      // The low 8 bits are dropped: 25600 becomes 100.
      rec.x = r.I32() >> 8;
      rec.y = r.I32() >> 8;
      rec.z = r.I32() >> 8;
      rec.density = r.I32();
      rec.preserveLuminosity = r.Bool();
      r.Skip(1);
      break;
    }
    case PsdKey("tySh"): return ReadTypeTool(r, layer, end);
    case PsdKey("SoCo"): return ReadSolidFill(r, layer, end);
    case PsdKey("GdFl"): return ReadGradientFill(r, layer, end);
    case PsdKey("PtFl"): return ReadPatternFill(r, layer, end);
    default:
      // An unknown key is no error and leaves both the layer and the reader as they were.
      return PSD_OK;
  }
  layer.adjustment = true;
  return PSD_OK;
}
