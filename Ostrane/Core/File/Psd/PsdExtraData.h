/*
 * Holds the plain records into which layer data is read, with no behaviour beyond construction and
 * destruction. Records that derive from PsdExtraData can be held through one base pointer, while
 * stops, gradients, pattern references and single effects are parts embedded in them.
 * PsdLayerEffects is the largest: it carries a slot for every effect whether or not the layer has
 * it, and arrays indexed by PsdEffectFlag tell which slots were filled. Outside the single
 * effects, fields have initialisers and start from known values.
 */
#pragma once
// Records of extra layer data: effects, adjustments, fills and type. They are
// stored as read and never applied.
#include <cstdint>
#include <vector>

// The virtual destructor lets a record be deleted through this base and still free its vectors.
// There is no type tag here, so code holding a base pointer must know the record's kind from
// elsewhere.
struct PsdExtraData {
  virtual ~PsdExtraData() = default;
};

struct PsdColorStop {
  int32_t location = 0;
  int32_t midpoint = 0;
  uint32_t color = 0;
  int32_t kind = 0;  // 0 foreground, 1 background, 2 user stop
};

struct PsdTransparencyStop {
  int32_t location = 0;
  int32_t midpoint = 0;
  int16_t opacity = 0;
};

struct PsdGradient {
  int32_t interpolation = 0;
  std::vector<uint16_t> name;
  std::vector<PsdColorStop> colorStops;
  std::vector<PsdTransparencyStop> transparencyStops;
};

struct PsdPatternRef {
  std::vector<uint16_t> name;
  // Starts zero-filled, so an identifier of up to 255 bytes stays terminated.
  char identifier[256] = {};
};

// A contour is a 256-entry lookup table; its default is the identity.
using PsdContour = uint8_t[256];

// Effect records hold zeros until their reader gives them their defaults
// (SetDefaults in the effects reader) just before reading them.
struct PsdShadowEffect {
  bool enabled;
  int32_t blendMode;
  uint32_t color;
  // Equals color after a descriptor read. Old blocks of version 2 store it separately, and version
  // 0 leaves the default.
  uint32_t nativeColor;
  uint8_t opacity;
  int32_t angle;
  bool useGlobalLight;
  int32_t distance;
  int32_t spread;
  int32_t size;
  PsdContour contour;
  bool antiAliased;
  int32_t noise;
  bool layerKnocksOut;  // drop shadow only
};

struct PsdGlowEffect {
  bool enabled;
  int32_t blendMode;
  uint8_t opacity;
  int32_t noise;
  // 0 for the colour, 1 for the gradient; the last one read decides.
  int32_t fillKind;
  uint32_t color;
  uint32_t nativeColor;
  PsdGradient gradient;
  int32_t technique;
  int32_t source;  // inner glow only
  int32_t spread;
  int32_t size;
  PsdContour contour;
  bool antiAliased;
  int32_t range;
  int32_t jitter;
};

struct PsdBevelEffect {
  bool enabled;
  // The descriptor reader stores 0 for OtrB, 1 for InrB, 2 for Embs, 3 for PlEb and 4 for
  // strokeEmboss.
  int32_t style;
  int32_t technique;
  int32_t depth;
  // The descriptor reader stores 0 for In and 1 for Out.
  int32_t direction;
  int32_t size;
  int32_t soften;
  int32_t angle;
  bool useGlobalLight;
  int32_t altitude;
  PsdContour glossContour;
  bool antiAliasedGloss;
  int32_t highlightBlendMode;
  uint32_t highlightColor;
  uint32_t highlightNativeColor;
  uint8_t highlightOpacity;
  int32_t shadowBlendMode;
  uint32_t shadowColor;
  uint32_t shadowNativeColor;
  uint8_t shadowOpacity;
  bool useContour;
  PsdContour contour;
  bool antiAliased;
  int32_t range;
  bool useTexture;
  PsdPatternRef texturePattern;
  int32_t textureScale;
  int32_t textureDepth;
  bool invertTexture;
  bool linkTexture;
  int32_t texturePhaseX, texturePhaseY;
};

struct PsdSatinEffect {
  bool enabled;
  int32_t blendMode;
  uint32_t color;
  uint8_t opacity;
  int32_t angle;
  int32_t distance;
  int32_t size;
  PsdContour contour;
  bool antiAliased;
  bool invert;
};

struct PsdColorOverlayEffect {
  bool enabled;
  int32_t blendMode;
  uint32_t color;
  uint8_t opacity;
  uint32_t nativeColor;
};

struct PsdGradientOverlayEffect {
  bool enabled;
  int32_t blendMode;
  uint8_t opacity;
  PsdGradient gradient;
  bool reverse;
  int32_t gradientType;
  bool alignWithLayer;
  int32_t angle;
  int32_t scale;
  int32_t offsetX, offsetY;
};

struct PsdPatternOverlayEffect {
  bool enabled;
  int32_t blendMode;
  uint8_t opacity;
  int32_t scale;
  bool linkWithLayer;
  PsdPatternRef pattern;
};

struct PsdStrokeEffect {
  bool enabled;
  int32_t size;
  // 0 for OutF, 1 for InsF, 2 for CtrF.
  int32_t position;
  int32_t blendMode;
  uint8_t opacity;
  // 0 for SClr, 1 for GrFl, 2 for Ptrn. It also decides which of the two scales a scale item sets,
  // so it has to be known first.
  int32_t fillKind;
  uint32_t color;
  PsdGradient gradient;
  bool reverse;
  int32_t gradientType;
  bool alignWithLayer;
  int32_t angle;
  int32_t gradientScale;
  int32_t patternScale;
  int32_t offsetX, offsetY;
  PsdPatternRef pattern;
  bool linkWithLayer;
};

// Flag order: drop shadow, inner shadow, outer glow, inner glow, satin,
// colour overlay, gradient overlay, pattern overlay, stroke, bevel.
enum PsdEffectFlag {
  PSD_FX_DROP_SHADOW,
  PSD_FX_INNER_SHADOW,
  PSD_FX_OUTER_GLOW,
  PSD_FX_INNER_GLOW,
  PSD_FX_SATIN,
  PSD_FX_COLOR_OVERLAY,
  PSD_FX_GRADIENT_OVERLAY,
  PSD_FX_PATTERN_OVERLAY,
  PSD_FX_STROKE,
  PSD_FX_BEVEL,
  // The flags are array indexes, not bit masks. This entry must stay last because it sizes the
  // present arrays: bevel is 9, so it is 10.
  PSD_FX_COUNT
};

// The effect members have no initialisers, so their zeros depend on creating the record with empty
// parentheses or braces. Plain default initialisation would leave their numbers and switches
// indeterminate until SetDefaults runs.
struct PsdLayerEffects : PsdExtraData {
  // Taken from the data for old blocks, where it includes the common state; counted up per effect
  // for descriptors.
  int16_t effectCount = 0;
  uint8_t masterSwitch = 0;
  PsdShadowEffect dropShadow, innerShadow;
  PsdGlowEffect outerGlow, innerGlow;
  PsdBevelEffect bevel;
  PsdSatinEffect satin;
  PsdColorOverlayEffect colorOverlay;
  PsdGradientOverlayEffect gradientOverlay;
  PsdPatternOverlayEffect patternOverlay;
  PsdStrokeEffect stroke;
  // Says that the effect occurred in the data, not that it is switched on; that is the effect's
  // own enabled field.
  uint8_t present[PSD_FX_COUNT] = {};
  uint8_t presentCopy[PSD_FX_COUNT] = {};
};

struct PsdLevelRecord {
  int16_t inputLow = 0, inputHigh = 0, outputLow = 0, outputHigh = 0;
  float gamma = 0;
};

struct PsdLevels : PsdExtraData {
  PsdLevelRecord records[29];
  uint16_t extraCount = 0;
  std::vector<PsdLevelRecord> extraRecords;
};

struct PsdCurve {
  int16_t channelIndex = 0;
  // The arrays below hold 19 points, but this type can express far more, so check it against 19
  // before using it as a loop bound.
  uint16_t pointCount = 0;
  int16_t output[19] = {};
  int16_t input[19] = {};
};

struct PsdCurves : PsdExtraData {
  int32_t curveCount = 0;
  std::vector<PsdCurve> curves;
};

struct PsdBrightnessContrast : PsdExtraData {
  int16_t brightness = 0, contrast = 0, meanValue = 0;
  uint8_t labOnly = 0;
};

struct PsdColorBalance : PsdExtraData {
  int16_t cyanRed[3] = {}, magentaGreen[3] = {}, yellowBlue[3] = {};
  uint8_t preserveLuminosity = 0;
};

struct PsdHueSaturation : PsdExtraData {
  uint8_t colorize = 0;
  int16_t colorizeHue = 0, colorizeSaturation = 0, colorizeLightness = 0;
  int16_t masterHue = 0, masterSaturation = 0, masterLightness = 0;
  // Six colour ranges of four bounds each; the same row of settings holds that range's three
  // adjustments.
  int16_t ranges[6][4] = {};
  int16_t settings[6][3] = {};
};

struct PsdSelectiveColor : PsdExtraData {
  int16_t correctionMethod = 0;
  // Entry i of the four arrays together forms one correction.
  int16_t cyan[10] = {}, magenta[10] = {}, yellow[10] = {}, black[10] = {};
};

struct PsdThreshold : PsdExtraData {
  int16_t level = 0;
};

struct PsdPosterize : PsdExtraData {
  int16_t levels = 0;
};

struct PsdChannelMixer : PsdExtraData {
  uint8_t monochrome = 0;
  // Five values for four channels make 20 entries: value 2 of channel 3 is at 11, and the last is
  // at 19.
  int16_t values[20] = {};  // value v of output channel c at 4 * v + c
};

struct PsdGradientMap : PsdExtraData {
  bool reverse = false, dither = false;
  // Name and stops are held directly, not in a PsdGradient, and interpolation is 16 bits wide
  // here.
  std::vector<uint16_t> name;
  std::vector<PsdColorStop> colorStops;
  std::vector<PsdTransparencyStop> transparencyStops;
  int16_t expansionCount = 0, interpolation = 0, length = 0, mode = 0;
  int32_t randomSeed = 0;
  int16_t showTransparency = 0, useVectorColor = 0;
  int32_t roughness = 0;
  uint32_t minimumColor = 0, maximumColor = 0;
};

struct PsdPhotoFilter : PsdExtraData {
  int32_t x = 0, y = 0, z = 0;
  int32_t density = 0;
  bool preserveLuminosity = false;
};

struct PsdSolidFill : PsdExtraData {
  int32_t classId = 0;
  uint32_t color = 0;
};

struct PsdGradientFill : PsdExtraData {
  int32_t classId = 0;
  // A double here, while the gradient overlay keeps a whole number.
  double angle = 0;
  int32_t gradientType = 0;
  int32_t scale = 100;
  bool reverse = false;
  bool dither = false;
  bool alignWithLayer = true;
  PsdGradient gradient;
};

struct PsdPatternFill : PsdExtraData {
  int32_t classId = 0;
  PsdPatternRef pattern;
  int32_t scale = 0;
};

struct PsdTypeFont {
  int16_t tag = 0;
  int32_t fontType = 0;
  char fontName[256] = {}, familyName[256] = {}, styleName[256] = {};
  int16_t script = 0;
  int32_t designAxisCount = 0;
  std::vector<int32_t> designVector;
};

struct PsdTypeStyle {
  int16_t tag = 0, faceTag = 0;
  int32_t size = 0, tracking = 0, kerning = 0, leading = 0, baseShift = 0;
  bool autoKern = false, rotate = false;
};

struct PsdTypeLine {
  int32_t characterCount = 0;
  int16_t orientation = 0, alignment = 0, actualCharacter = 0, style = 0;
};

struct PsdTypeTool : PsdExtraData {
  // The six coefficients of a two-dimensional affine transform.
  double transform[6] = {};
  std::vector<PsdTypeFont> fonts;
  std::vector<PsdTypeStyle> styles;
  int16_t textType = 0;
  int32_t scalingFactor = 0, characterCount = 0;
  int32_t horizontalPlacement = 0, verticalPlacement = 0;
  int32_t selectionStart = 0, selectionEnd = 0;
  std::vector<PsdTypeLine> lines;
  uint32_t color = 0;
  bool antiAlias = false;
};
