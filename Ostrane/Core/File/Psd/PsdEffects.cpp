// Layer effects: the fixed-layout "lrFX" block and the descriptor block
// "lfx2". Both fill one PsdLayerEffects record.
#include "Ostrane/Core/File/Psd/PsdDescriptor.h"

#include <cstring>

namespace {

// Fills a contour table so that each input maps to itself, entry 200 holding 200. The old-style
// readers never read a contour, so for them this table is the final value; the descriptor readers
// may replace it.
void Identity(uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

// Assigning an empty record clears every field before the non-zero defaults go in, so an effect
// that is read twice keeps nothing from the first pass. Opacity runs from 0 to 255: 191 is about
// 75 percent, the satin's 128 about 50. Fields not named here, such as spread and noise, stay
// zero.
void SetDefaults(PsdShadowEffect& e) {
  e = PsdShadowEffect{};
  e.blendMode = 3;
  e.color = e.nativeColor = 0xFF000000u;
  e.opacity = 191;
  e.angle = 120;
  e.useGlobalLight = true;
  e.distance = 5;
  e.size = 5;
  Identity(e.contour);
}

// The record owns a gradient with vectors, so it has to be reset by assignment, which also empties
// the stops; clearing its bytes would corrupt them. fillKind stays 0, the colour fill, until
// ReadGlow meets a gradient.
void SetDefaults(PsdGlowEffect& e) {
  e = PsdGlowEffect{};
  e.blendMode = 7;
  e.opacity = 191;
  e.color = e.nativeColor = 0xFFFFFFBEu;
  e.source = 1;
  e.size = 5;
  Identity(e.contour);
  e.range = 50;
}

// Both tables need their own Identity call, because the cleared record would otherwise map every
// input to 0. Style 1 is InrB in ReadBevel's numbering, and the direction left at 0 is In.
void SetDefaults(PsdBevelEffect& e) {
  e = PsdBevelEffect{};
  e.style = 1;
  e.technique = 2;
  e.depth = 100;
  e.size = 5;
  e.angle = 120;
  e.useGlobalLight = true;
  e.altitude = 30;
  Identity(e.glossContour);
  e.highlightBlendMode = 7;
  e.highlightColor = e.highlightNativeColor = 0xFFFFFFFFu;
  e.highlightOpacity = 191;
  e.shadowBlendMode = 7;
  e.shadowColor = e.shadowNativeColor = 0xFF000000u;
  e.shadowOpacity = 191;
  Identity(e.contour);
  e.range = 50;
  e.textureScale = 100;
  e.textureDepth = 100;
  e.linkTexture = true;
}

void SetDefaults(PsdSatinEffect& e) {
  e = PsdSatinEffect{};
  e.blendMode = 3;
  e.color = 0xFF000000u;
  e.opacity = 128;
  e.angle = 19;
  e.distance = 11;
  e.size = 14;
  Identity(e.contour);
  e.invert = true;
}

// As in the other defaults, enabled stays false, so an effect is on only when its own data says
// so.
void SetDefaults(PsdColorOverlayEffect& e) {
  e = PsdColorOverlayEffect{};
  e.color = 0xFFFF0000u;
  e.opacity = 255;
}

void SetDefaults(PsdGradientOverlayEffect& e) {
  e = PsdGradientOverlayEffect{};
  e.opacity = 255;
  e.alignWithLayer = true;
  e.angle = 90;
  e.scale = 100;
}

void SetDefaults(PsdPatternOverlayEffect& e) {
  e = PsdPatternOverlayEffect{};
  e.opacity = 255;
  e.scale = 100;
  e.linkWithLayer = true;
}

// position and fillKind stay 0, which ReadStroke uses for OutF and SClr. Both scales start at 100
// because one scale item in the data fills at most one of them.
void SetDefaults(PsdStrokeEffect& e) {
  e = PsdStrokeEffect{};
  e.size = 3;
  e.opacity = 255;
  e.color = 0xFFFF0000u;
  e.alignWithLayer = true;
  e.angle = 90;
  e.gradientScale = e.patternScale = 100;
  e.linkWithLayer = true;
}

// Raises the flag in both arrays so that they stay identical. The flag indexes them directly and
// must lie between 0 and PSD_FX_COUNT - 1.
void Mark(PsdLayerEffects& fx, int flag) {
  fx.present[flag] = 1;
  fx.presentCopy[flag] = 1;
}

// This setter and the four below share one rule: the field is written only when the reader returns
// a value, so the default from SetDefaults survives otherwise. Numbers pass through PsdTruncate
// before the cast to the field's type.
template <class T>
void SetInt(PsdDescriptorReader& d, uint32_t type, T& field) {
  if (auto v = d.Number(type)) field = static_cast<T>(PsdTruncate(*v));
}
void SetBool(PsdDescriptorReader& d, uint32_t type, bool& field) {
  if (auto v = d.Boolean(type)) field = *v;
}
void SetOpacity(PsdDescriptorReader& d, uint32_t type, uint8_t& field) {
  if (auto v = d.Percent(type)) field = *v;
}
void SetBlend(PsdDescriptorReader& d, uint32_t type, int32_t& field) {
  if (auto v = d.BlendMode(type)) field = *v;
}
// b is the native colour where the record has one. A descriptor carries a single colour, so both
// fields receive the same value.
void SetColor(PsdDescriptorReader& d, uint32_t type, uint32_t& a, uint32_t* b = nullptr) {
  if (auto v = d.Color(type)) {
    a = *v;
    if (b) *b = *v;
  }
}

// Walks the items of one effect's descriptor, handing each to item(key,
// type); item returns false for keys it does not keep, which are skipped.
template <class F>
void ReadEffectDescriptor(PsdDescriptorReader& d, int depth, F item) {
  // The class name and class key stand before the items and have to be consumed even though
  // neither is used, or the walk would start in the wrong place. An item callback must have read
  // the value whenever it returns true, since only false gets the value skipped.
  d.SkipClassName();
  d.Key();
  d.ForEachItem(item, depth + 1);
}

// The switch, blend mode and opacity of every effect but the bevel.
template <class E>
bool ReadCommonItem(PsdDescriptorReader& d, const PsdKeyValue& k, uint32_t t, E& e) {
  // True means that the key was recognised, even if the value could not be used and the field kept
  // its default. The caller then tests no further keys.
  if (k.Is(PsdKey("enab"))) SetBool(d, t, e.enabled);
  else if (k.Is(PsdKey("Md  "))) SetBlend(d, t, e.blendMode);
  else if (k.Is(PsdKey("Opct"))) SetOpacity(d, t, e.opacity);
  else return false;
  return true;
}

// The gradient fill of the gradient overlay and the stroke; the scale is
// theirs to read.
template <class E>
bool ReadGradientItem(PsdDescriptorReader& d, const PsdKeyValue& k, uint32_t t, E& e) {
  // Needs a record with gradient, reverse, gradientType, alignWithLayer, angle and both offsets.
  // The scale is left out because the overlay has one scale field and the stroke has two.
  if (k.Is(PsdKey("Grad"))) d.Gradient(t, e.gradient);
  else if (k.Is(PsdKey("Rvrs"))) SetBool(d, t, e.reverse);
  else if (k.Is(PsdKey("Type"))) {
    if (auto v = d.GradientType(t)) e.gradientType = *v;
  } else if (k.Is(PsdKey("Algn"))) SetBool(d, t, e.alignWithLayer);
  else if (k.Is(PsdKey("Angl"))) SetInt(d, t, e.angle);
  else if (k.Is(PsdKey("Ofst"))) d.Point(t, &e.offsetX, &e.offsetY);
  else return false;
  return true;
}

// The pattern phase is read past and not kept.
bool SkipPhaseItem(PsdDescriptorReader& d, const PsdKeyValue& k, uint32_t t) {
  // Keys of four characters are compared as packed codes, longer ones such as this as strings.
  if (!k.Is("phase")) return false;
  int32_t x = 0, y = 0;
  // Point has to run to move the stream past the value. Returning true afterwards keeps the walker
  // from skipping a second value.
  d.Point(t, &x, &y);
  return true;
}

// Serves both shadows. With drop false, layerConceals falls through to the final else and is
// skipped, so layerKnocksOut stays false for an inner shadow. The contour comes from TrnS here,
// but from MpgS in ReadSatin.
void ReadShadow(PsdDescriptorReader& d, PsdShadowEffect& e, bool drop) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e)) return true;
    if (k.Is(PsdKey("Clr "))) SetColor(d, t, e.color, &e.nativeColor);
    else if (k.Is(PsdKey("lagl"))) SetInt(d, t, e.angle);
    else if (k.Is(PsdKey("uglg"))) SetBool(d, t, e.useGlobalLight);
    else if (k.Is(PsdKey("Dstn"))) SetInt(d, t, e.distance);
    else if (k.Is(PsdKey("Ckmt"))) SetInt(d, t, e.spread);
    else if (k.Is(PsdKey("blur"))) SetInt(d, t, e.size);
    else if (k.Is(PsdKey("TrnS"))) d.Contour(t, e.contour);
    else if (k.Is(PsdKey("AntA"))) SetBool(d, t, e.antiAliased);
    else if (k.Is(PsdKey("Nose"))) SetInt(d, t, e.noise);
    else if (drop && k.Is("layerConceals")) SetBool(d, t, e.layerKnocksOut);
    else return false;
    return true;
  });
}

// Serves both glows; inner only admits the glwS item, so an outer glow keeps the default source of
// 1.
void ReadGlow(PsdDescriptorReader& d, PsdGlowEffect& e, bool inner) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e)) return true;
    if (k.Is(PsdKey("Nose"))) SetInt(d, t, e.noise);
    else if (k.Is(PsdKey("Clr "))) {
      // The colour and the gradient each set fillKind, so whichever comes last in the descriptor
      // decides: Clr followed by Grad ends at 1. Both values stay in the record.
      SetColor(d, t, e.color, &e.nativeColor);
      e.fillKind = 0;
    } else if (k.Is(PsdKey("Grad"))) {
      d.Gradient(t, e.gradient);
      e.fillKind = 1;
    } else if (k.Is(PsdKey("GlwT"))) {
      if (auto v = d.Technique(t)) e.technique = *v;
    } else if (inner && k.Is(PsdKey("glwS"))) {
      // A name other than these two leaves source as it was.
      if (auto v = d.Enum(t)) {
        if (v->Is(PsdKey("SrcC"))) e.source = 0;
        else if (v->Is(PsdKey("SrcE"))) e.source = 1;
      }
    } else if (k.Is(PsdKey("Ckmt"))) SetInt(d, t, e.spread);
    else if (k.Is(PsdKey("blur"))) SetInt(d, t, e.size);
    else if (k.Is(PsdKey("TrnS"))) d.Contour(t, e.contour);
    else if (k.Is(PsdKey("AntA"))) SetBool(d, t, e.antiAliased);
    else if (k.Is(PsdKey("Inpr"))) SetInt(d, t, e.range);
    else if (k.Is(PsdKey("ShdN"))) SetInt(d, t, e.jitter);
    else return false;
    return true;
  });
}

// Does not go through ReadCommonItem, because a bevel has separate blend modes and opacities for
// its highlight and its shadow. Two contours are kept apart by key: TrnS fills the gloss contour
// and MpgS the shape contour. Unlike the pattern overlay and the stroke, the bevel keeps its
// phase.
void ReadBevel(PsdDescriptorReader& d, PsdBevelEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (k.Is(PsdKey("enab"))) SetBool(d, t, e.enabled);
    else if (k.Is(PsdKey("bvlS"))) {
      // Enum names become small numbers, Embs giving 2. An unlisted name leaves the default of 1.
      if (auto v = d.Enum(t)) {
        if (v->Is(PsdKey("OtrB"))) e.style = 0;
        else if (v->Is(PsdKey("InrB"))) e.style = 1;
        else if (v->Is(PsdKey("Embs"))) e.style = 2;
        else if (v->Is(PsdKey("PlEb"))) e.style = 3;
        else if (v->Is("strokeEmboss")) e.style = 4;
      }
    } else if (k.Is(PsdKey("bvlT"))) {
      if (auto v = d.Technique(t)) e.technique = *v;
    } else if (k.Is(PsdKey("srgR"))) SetInt(d, t, e.depth);
    else if (k.Is(PsdKey("bvlD"))) {
      if (auto v = d.Enum(t)) {
        if (v->Is(PsdKey("In  "))) e.direction = 0;
        else if (v->Is(PsdKey("Out "))) e.direction = 1;
      }
    } else if (k.Is(PsdKey("blur"))) SetInt(d, t, e.size);
    else if (k.Is(PsdKey("Sftn"))) SetInt(d, t, e.soften);
    else if (k.Is(PsdKey("lagl"))) SetInt(d, t, e.angle);
    else if (k.Is(PsdKey("uglg"))) SetBool(d, t, e.useGlobalLight);
    else if (k.Is(PsdKey("Lald"))) SetInt(d, t, e.altitude);
    else if (k.Is(PsdKey("TrnS"))) d.Contour(t, e.glossContour);
    else if (k.Is("antialiasGloss")) SetBool(d, t, e.antiAliasedGloss);
    else if (k.Is(PsdKey("hglM"))) SetBlend(d, t, e.highlightBlendMode);
    else if (k.Is(PsdKey("hglC"))) SetColor(d, t, e.highlightColor, &e.highlightNativeColor);
    else if (k.Is(PsdKey("hglO"))) SetOpacity(d, t, e.highlightOpacity);
    else if (k.Is(PsdKey("sdwM"))) SetBlend(d, t, e.shadowBlendMode);
    else if (k.Is(PsdKey("sdwC"))) SetColor(d, t, e.shadowColor, &e.shadowNativeColor);
    else if (k.Is(PsdKey("sdwO"))) SetOpacity(d, t, e.shadowOpacity);
    else if (k.Is("useShape")) SetBool(d, t, e.useContour);
    else if (k.Is(PsdKey("MpgS"))) d.Contour(t, e.contour);
    else if (k.Is(PsdKey("AntA"))) SetBool(d, t, e.antiAliased);
    else if (k.Is(PsdKey("Inpr"))) SetInt(d, t, e.range);
    else if (k.Is("useTexture")) SetBool(d, t, e.useTexture);
    else if (k.Is(PsdKey("Ptrn"))) d.PatternRef(t, e.texturePattern);
    else if (k.Is(PsdKey("Scl "))) SetInt(d, t, e.textureScale);
    else if (k.Is("textureDepth")) SetInt(d, t, e.textureDepth);
    else if (k.Is(PsdKey("InvT"))) SetBool(d, t, e.invertTexture);
    else if (k.Is(PsdKey("Algn"))) SetBool(d, t, e.linkTexture);
    else if (k.Is("phase")) d.Point(t, &e.texturePhaseX, &e.texturePhaseY);
    else return false;
    return true;
  });
}

// SetColor gets one target here because the satin record has no native colour.
void ReadSatin(PsdDescriptorReader& d, PsdSatinEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e)) return true;
    if (k.Is(PsdKey("Clr "))) SetColor(d, t, e.color);
    else if (k.Is(PsdKey("lagl"))) SetInt(d, t, e.angle);
    else if (k.Is(PsdKey("Dstn"))) SetInt(d, t, e.distance);
    else if (k.Is(PsdKey("blur"))) SetInt(d, t, e.size);
    else if (k.Is(PsdKey("MpgS"))) d.Contour(t, e.contour);
    else if (k.Is(PsdKey("AntA"))) SetBool(d, t, e.antiAliased);
    else if (k.Is(PsdKey("Invr"))) SetBool(d, t, e.invert);
    else return false;
    return true;
  });
}

void ReadColorOverlay(PsdDescriptorReader& d, PsdColorOverlayEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e)) return true;
    if (k.Is(PsdKey("Clr "))) SetColor(d, t, e.color, &e.nativeColor);
    else return false;
    return true;
  });
}

// The || stops at the first helper that takes the key, so each value is read once. Scl is tested
// afterwards because ReadGradientItem does not take it.
void ReadGradientOverlay(PsdDescriptorReader& d, PsdGradientOverlayEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e) || ReadGradientItem(d, k, t, e)) return true;
    if (k.Is(PsdKey("Scl "))) SetInt(d, t, e.scale);
    else return false;
    return true;
  });
}

// Algn sets linkWithLayer here. In ReadStroke the same key belongs to the gradient, and Lnkd sets
// linkWithLayer instead.
void ReadPatternOverlay(PsdDescriptorReader& d, PsdPatternOverlayEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e) || SkipPhaseItem(d, k, t)) return true;
    if (k.Is(PsdKey("Scl "))) SetInt(d, t, e.scale);
    else if (k.Is(PsdKey("Algn"))) SetBool(d, t, e.linkWithLayer);
    else if (k.Is(PsdKey("Ptrn"))) d.PatternRef(t, e.pattern);
    else return false;
    return true;
  });
}

// The record holds colour, gradient and pattern side by side, and fillKind tells which one the
// stroke uses. Reading a gradient or a pattern does not change fillKind; only PntT does.
void ReadStroke(PsdDescriptorReader& d, PsdStrokeEffect& e) {
  SetDefaults(e);
  ReadEffectDescriptor(d, 1, [&](const PsdKeyValue& k, uint32_t t) {
    if (ReadCommonItem(d, k, t, e) || ReadGradientItem(d, k, t, e) || SkipPhaseItem(d, k, t)) return true;
    if (k.Is(PsdKey("Sz  "))) SetInt(d, t, e.size);
    else if (k.Is(PsdKey("Styl"))) {
      if (auto v = d.Enum(t)) {
        if (v->Is(PsdKey("OutF"))) e.position = 0;
        else if (v->Is(PsdKey("InsF"))) e.position = 1;
        else if (v->Is(PsdKey("CtrF"))) e.position = 2;
      }
    } else if (k.Is(PsdKey("PntT"))) {
      if (auto v = d.Enum(t)) {
        if (v->Is(PsdKey("SClr"))) e.fillKind = 0;
        else if (v->Is(PsdKey("GrFl"))) e.fillKind = 1;
        else if (v->Is(PsdKey("Ptrn"))) e.fillKind = 2;
      }
    } else if (k.Is(PsdKey("Clr "))) SetColor(d, t, e.color);
    else if (k.Is(PsdKey("Scl "))) {
      // One Scl key serves two fields, so the fill kind read so far picks the target and PntT has
      // to come first. After PntT with GrFl, a scale of 50 goes to gradientScale and patternScale
      // stays 100. While fillKind is 0, the value is read and dropped.
      int32_t scale = 0;
      SetInt(d, t, scale);
      if (e.fillKind == 1) e.gradientScale = scale;
      else if (e.fillKind == 2) e.patternScale = scale;
    } else if (k.Is(PsdKey("Ptrn"))) d.PatternRef(t, e.pattern);
    else if (k.Is(PsdKey("Lnkd"))) SetBool(d, t, e.linkWithLayer);
    else return false;
    return true;
  });
}

// Old-style blocks: each reader returns false where it stops early.

// Every block opens with its size, which the readers do not need, and its
// version.
int32_t OldVersion(PsdReader& r) {
  // The size is read only to move the stream on to the version.
  r.I32();
  return r.I32();
}

// Checks the signature that precedes each blend key in the old blocks. On a mismatch the signature
// has been consumed, and mode keeps its default because the key is not read.
bool BlendSignature(PsdReader& r, int32_t& mode) {
  if (r.U32() != PsdKey("8BIM")) return false;
  mode = r.BlendKey();
  return true;
}

// The fields are read in stream order, so no read can be moved or left out without shifting those
// after it. The contour, noise and anti-aliasing are not in this block and keep their defaults.
bool ReadOldShadow(PsdReader& r, PsdShadowEffect& e) {
  SetDefaults(e);
  const int32_t version = OldVersion(r);
  if (version != 0 && version != 2) return false;
  e.size = r.I16();
  e.spread = r.I32();
  e.angle = r.I32();
  e.distance = r.I32();
  r.Skip(2);
  e.color = r.ColorRecord();
  if (!BlendSignature(r, e.blendMode)) return false;
  e.enabled = r.Bool();
  e.useGlobalLight = r.Bool();
  e.opacity = r.U8();
  // Only version 2 carries the native colour. In version 0 it stays at the default 0xFF000000,
  // whatever color holds.
  if (version == 2) e.nativeColor = r.ColorRecord();
  return true;
}

bool ReadOldGlow(PsdReader& r, PsdGlowEffect& e, bool inner) {
  SetDefaults(e);
  const int32_t version = OldVersion(r);
  if (version != 0 && version != 2) return false;
  e.size = r.I32();
  e.spread = r.I32();
  e.color = r.ColorRecord();
  if (!BlendSignature(r, e.blendMode)) return false;
  e.enabled = r.Bool();
  e.opacity = r.U8();
  if (version == 2) {
    // The && matters: the source byte exists only in the inner glow, so for an outer glow it must
    // not be read. A byte of 1 gives source 0, and other values leave the default of 1.
    if (inner && r.U8() == 1) e.source = 0;
    e.nativeColor = r.ColorRecord();
  }
  return true;
}

// Both blend modes stand before the colours, so a bad signature in either one stops the reader
// before a colour, the style or the switch is read.
bool ReadOldBevel(PsdReader& r, PsdBevelEffect& e) {
  SetDefaults(e);
  const int32_t version = OldVersion(r);
  if (version != 0 && version != 2) return false;
  e.angle = r.I32();
  e.size = r.I32();
  e.soften = r.I32();
  // If the first signature holds and the second does not, the highlight mode has already been
  // replaced while the shadow mode is still the default.
  if (!BlendSignature(r, e.highlightBlendMode)) return false;
  if (!BlendSignature(r, e.shadowBlendMode)) return false;
  e.highlightColor = r.ColorRecord();
  e.shadowColor = r.ColorRecord();
  e.style = r.U8();
  e.highlightOpacity = r.U8();
  e.shadowOpacity = r.U8();
  e.enabled = r.Bool();
  e.useGlobalLight = r.Bool();
  e.direction = r.U8();
  if (version == 2) {
    e.highlightNativeColor = r.ColorRecord();
    e.shadowNativeColor = r.ColorRecord();
  }
  return true;
}

// Unlike the other old blocks, this one is accepted in version 2 only, so its native colour is
// read without a test.
bool ReadOldSolidFill(PsdReader& r, PsdColorOverlayEffect& e) {
  SetDefaults(e);
  if (OldVersion(r) != 2) return false;
  if (!BlendSignature(r, e.blendMode)) return false;
  e.color = r.ColorRecord();
  e.opacity = r.U8();
  e.enabled = r.Bool();
  e.nativeColor = r.ColorRecord();
  return true;
}

}  // namespace

// Reads a version, a block count, then that many blocks, each made of a signature, a key and a
// body that starts with size and version. Satin, gradient overlay, pattern overlay and stroke have
// no case here and are filled only by PsdReadObjectEffects.
int PsdReadOldEffects(PsdContext& ctx, PsdLayerRecord& layer) {
  PsdReader& r = ctx.reader;
  std::unique_ptr<PsdLayerEffects> holder;
  PsdLayerEffects& e = *PsdNewExtra(layer, PSD_EXTRA_EFFECTS, holder);
  if (r.U16() != 0) return PSD_ERR_EFFECTS_VERSION;
  // The count is taken from the data and includes the cmnS block, which is not an effect. A
  // negative or zero count reads no blocks and returns PSD_OK.
  e.effectCount = r.I16();
  for (int i = 0; i < e.effectCount; ++i) {
    if (r.U32() != PsdKey("8BIM")) return PSD_ERR_EFFECT_SIGNATURE;
    switch (r.U32()) {
      case PsdKey("cmnS"):
        // The common state holds the switch for the whole set, so it marks no effect as present.
        if (OldVersion(r) != 0) return PSD_ERR_COMMON_STATE_VERSION;
        e.masterSwitch = r.Bool();
        r.Skip(2);
        break;
      case PsdKey("dsdw"): Mark(e, PSD_FX_DROP_SHADOW); ReadOldShadow(r, e.dropShadow); break;
      case PsdKey("isdw"): Mark(e, PSD_FX_INNER_SHADOW); ReadOldShadow(r, e.innerShadow); break;
      case PsdKey("oglw"): Mark(e, PSD_FX_OUTER_GLOW); ReadOldGlow(r, e.outerGlow, false); break;
      case PsdKey("iglw"): Mark(e, PSD_FX_INNER_GLOW); ReadOldGlow(r, e.innerGlow, true); break;
      case PsdKey("bevl"): Mark(e, PSD_FX_BEVEL); ReadOldBevel(r, e.bevel); break;
      case PsdKey("sofi"): Mark(e, PSD_FX_COLOR_OVERLAY); ReadOldSolidFill(r, e.colorOverlay); break;
      // An unknown key ends the read with an error, in contrast to the descriptor form, where
      // unknown items are skipped.
      default: return PSD_ERR_EFFECT_KEY;
    }
  }
  return PSD_OK;
}

// Walks the outer descriptor itself instead of using ReadEffectDescriptor, because the master
// switch is found by its position after the scale. Each known object goes to its own reader, which
// takes the nested descriptor. r and d work on the same stream, so their calls must stay in this
// order.
int PsdReadObjectEffects(PsdContext& ctx, PsdLayerRecord& layer, int64_t blockEnd) {
  PsdReader& r = ctx.reader;
  std::unique_ptr<PsdLayerEffects> holder;
  PsdLayerEffects& e = *PsdNewExtra(layer, PSD_EXTRA_OBJECT_EFFECTS, holder);
  const int32_t version = r.I32();
  const int32_t descriptorVersion = r.I32();
  if (version != 0 || descriptorVersion != 16) return PSD_ERR_EFFECTS_VERSION;
  PsdDescriptorReader d(r, blockEnd);
  d.SkipClassName();
  d.Key();
  // The loop also ends when d reports nothing more, so a count larger than the block can hold does
  // not keep it running. A negative count reads no items.
  const int64_t count = r.I32();
  for (int64_t i = 0; i < count && d.More(); ++i) {
    const PsdKeyValue key = d.Key();
    const uint32_t type = r.U32();
    // Stays -1 unless an object with a known key was read, and so also tells the code below
    // whether the value has been consumed.
    int flag = -1;
    if (type == PsdKey("Objc")) {
      if (key.Is(PsdKey("DrSh"))) { ReadShadow(d, e.dropShadow, true); flag = PSD_FX_DROP_SHADOW; }
      else if (key.Is(PsdKey("IrSh"))) { ReadShadow(d, e.innerShadow, false); flag = PSD_FX_INNER_SHADOW; }
      else if (key.Is(PsdKey("OrGl"))) { ReadGlow(d, e.outerGlow, false); flag = PSD_FX_OUTER_GLOW; }
      else if (key.Is(PsdKey("IrGl"))) { ReadGlow(d, e.innerGlow, true); flag = PSD_FX_INNER_GLOW; }
      else if (key.Is(PsdKey("ChFX"))) { ReadSatin(d, e.satin); flag = PSD_FX_SATIN; }
      else if (key.Is(PsdKey("SoFi"))) { ReadColorOverlay(d, e.colorOverlay); flag = PSD_FX_COLOR_OVERLAY; }
      else if (key.Is(PsdKey("GrFl"))) { ReadGradientOverlay(d, e.gradientOverlay); flag = PSD_FX_GRADIENT_OVERLAY; }
      else if (key.Is(PsdKey("FrFX"))) { ReadStroke(d, e.stroke); flag = PSD_FX_STROKE; }
      else if (key.Is(PsdKey("ebbl"))) { ReadBevel(d, e.bevel); flag = PSD_FX_BEVEL; }
      else if (key.Is("patternFill")) { ReadPatternOverlay(d, e.patternOverlay); flag = PSD_FX_PATTERN_OVERLAY; }
    }
    // The effect's reader has already taken the value, so this branch must not skip it again. Here
    // effectCount counts the effects read, whereas PsdReadOldEffects takes it from the data.
    if (flag >= 0) {
      ++e.effectCount;
      Mark(e, flag);
    } else if (key.Is(PsdKey("Scl ")) && type == PsdKey("UntF")) {
      // A unit float is a four-byte unit followed by an eight-byte double, 12 bytes in all. The
      // scale is not kept.
      r.Skip(12);
      // The item after the scale is the master switch, whatever its key.
      if (i + 1 < count) {
        // Key and type are read only to reach the switch byte.
        d.Key();
        r.U32();
        e.masterSwitch = r.U8();
        // The switch was an item of its own and must be counted. With a count of 3 and the scale
        // at i = 0, the switch is item 1 and the loop goes on with item 2.
        ++i;
      }
    } else {
      // Also takes objects with an unknown key and known keys whose type is not Objc.
      d.SkipValue(type);
    }
  }
  return PSD_OK;
}
