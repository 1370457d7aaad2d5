#pragma once
// A decoded Photoshop document. Pixels are 0xAARRGGBB native integers, rows
// from the top, no row padding. Everything a document holds lives until
// PsdFree; callers may keep pointers to its layer records until then.
#include "Ostrane/Core/File/Psd/PsdExtraData.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class PsdByteSource;

// Allocator whose value-less construction leaves elements uninitialised:
// pixel arrays are written whole by their conversion, so zeroing them first
// would be a second pass over every image.
template <class T>
struct PsdUninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = PsdUninitAllocator<U>;
  };
  PsdUninitAllocator() = default;
  template <class U>
  PsdUninitAllocator(const PsdUninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// 0xAARRGGBB pixels, rows from the top.
using PsdPixels = std::vector<uint32_t, PsdUninitAllocator<uint32_t>>;

enum PsdStatus : int {
  PSD_OK = 0,
  PSD_ERR_ARGUMENT = -1,
  PSD_ERR_OPEN = -2,
  PSD_ERR_ALLOC = -4,
  PSD_ERR_SHORT = -5,
  PSD_ERR_DEPTH = -18,
  PSD_ERR_COLOR_MODE = -19,
  PSD_ERR_COMPRESSION = -20,
  PSD_ERR_BLEND_RANGES = -56,
  PSD_ERR_ZLIB = -101,
  PSD_ERR_SIGNATURE = -200,
  PSD_ERR_VERSION = -201,
  PSD_ERR_RESOURCE_SIGNATURE = -400,
  PSD_ERR_THUMBNAIL = -401,
  PSD_ERR_LAYER_SIGNATURE = -500,
  PSD_ERR_LEVELS_VERSION = -503,
  PSD_ERR_LEVELS_EXTRA_SIGNATURE = -505,
  PSD_ERR_LEVELS_LENGTH = -506,
  PSD_ERR_LEVELS_EXTRA_VERSION = -507,
  PSD_ERR_CURVES_VERSION = -508,
  PSD_ERR_CURVES_EXTRA_SIGNATURE = -509,
  PSD_ERR_CURVES_EXTRA_VERSION = -510,
  PSD_ERR_HUE_SATURATION_VERSION = -511,
  PSD_ERR_SELECTIVE_COLOR_VERSION = -512,
  PSD_ERR_CHANNEL_MIXER_VERSION = -513,
  PSD_ERR_PHOTO_FILTER_VERSION = -514,
  PSD_ERR_GRADIENT_MAP_VERSION = -515,
  PSD_ERR_EFFECTS_VERSION = -516,
  PSD_ERR_EFFECT_SIGNATURE = -517,
  PSD_ERR_EFFECT_KEY = -518,
  PSD_ERR_COMMON_STATE_VERSION = -519,
  PSD_ERR_SOLID_FILL_VERSION = -525,
  PSD_ERR_GRADIENT_FILL_VERSION = -526,
  PSD_ERR_EXTRA_SIGNATURE = -528,
  PSD_ERR_SECTION_SIGNATURE = -529,
  PSD_ERR_PATTERN_FILL_VERSION = -530,
  PSD_ERR_PATTERN_VERSION = -531,
};

enum PsdColorMode : int32_t {
  PSD_MODE_BITMAP = 0,
  PSD_MODE_GRAYSCALE = 1,
  PSD_MODE_INDEXED = 2,
  PSD_MODE_RGB = 3,
  PSD_MODE_CMYK = 4,
  PSD_MODE_MULTICHANNEL = 7,
  PSD_MODE_DUOTONE = 8,
  PSD_MODE_LAB = 9,
};

enum PsdLayerKind : int32_t {
  PSD_LAYER_NORMAL = 0,
  PSD_LAYER_GROUP_END = 1,
  PSD_LAYER_GROUP = 2,
  PSD_LAYER_SOLID_FILL = 3,
  PSD_LAYER_GRADIENT_FILL = 4,
  PSD_LAYER_LEVELS = 6,
  PSD_LAYER_CURVES = 7,
  PSD_LAYER_BRIGHTNESS = 8,
  PSD_LAYER_COLOR_BALANCE = 9,
  PSD_LAYER_HUE_SATURATION = 10,
  PSD_LAYER_SELECTIVE_COLOR = 11,
  PSD_LAYER_THRESHOLD = 12,
  PSD_LAYER_INVERT = 13,
  PSD_LAYER_POSTERIZE = 14,
  PSD_LAYER_CHANNEL_MIXER = 15,
  PSD_LAYER_GRADIENT_MAP = 16,
  PSD_LAYER_PHOTO_FILTER = 17,
  PSD_LAYER_PATTERN_FILL = 19,
};

enum PsdExtraType : int32_t {
  PSD_EXTRA_LEVELS = 1,
  PSD_EXTRA_CURVES = 2,
  PSD_EXTRA_BRIGHTNESS = 3,
  PSD_EXTRA_COLOR_BALANCE = 4,
  PSD_EXTRA_HUE_SATURATION = 5,
  PSD_EXTRA_SELECTIVE_COLOR = 6,
  PSD_EXTRA_THRESHOLD = 7,
  PSD_EXTRA_INVERT = 8,
  PSD_EXTRA_POSTERIZE = 9,
  PSD_EXTRA_CHANNEL_MIXER = 10,
  PSD_EXTRA_GRADIENT_MAP = 11,
  PSD_EXTRA_PHOTO_FILTER = 12,
  PSD_EXTRA_TYPE_TOOL = 13,
  PSD_EXTRA_EFFECTS = 15,
  PSD_EXTRA_OBJECT_EFFECTS = 16,
  PSD_EXTRA_SOLID_FILL = 17,
  PSD_EXTRA_GRADIENT_FILL = 18,
  PSD_EXTRA_PATTERN_FILL = 19,
};

struct PsdChannelInfo {
  int16_t id = 0;  // 0..3 colour, -1 transparency, -2 user mask
  int32_t dataLength = 0;  // includes the 2-byte compression word
  uint8_t blendingRestricted = 0;
};

constexpr int kPsdMaxExtraEntries = 20;

struct PsdLayerRecord {
  int32_t kind = PSD_LAYER_NORMAL;
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t width = 0, height = 0;
  int16_t channelCount = 0;
  std::vector<PsdChannelInfo> channels;
  int32_t blendMode = 0;
  uint8_t opacity = 255;
  bool clipping = false;
  bool transparencyProtected = false;
  bool visible = true;
  bool obsolete = false;
  bool pixelDataIrrelevant = false;

  int32_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
  int32_t maskWidth = 0, maskHeight = 0;
  uint8_t maskDefaultColor = 255;
  bool maskRelative = false;
  bool maskDisabled = true;
  bool maskInverted = false;
  std::vector<uint8_t> maskSamples;

  uint16_t compositeSourceBlack = 0, compositeSourceWhite = 0;
  uint16_t compositeDestBlack = 0, compositeDestWhite = 0;
  int32_t rangeChannelCount = 0;
  std::vector<uint16_t> sourceBlack, sourceWhite, destBlack, destWhite;

  char name[256] = {};
  PsdPixels pixels;  // width * height, empty when the layer has no area

  int32_t extraCount = 0;
  int32_t extraTypes[kPsdMaxExtraEntries] = {};
  std::unique_ptr<PsdExtraData> extras[kPsdMaxExtraEntries];
  bool adjustment = false;

  uint8_t fillOpacity = 255;
  std::vector<uint16_t> unicodeName;  // raw big-endian units as stored
  int32_t nameSource = 0;
  int32_t layerId = 0;
  int32_t layerVersion = 0;
  bool blendClippedElements = true;
  bool blendInteriorElements = false;
  bool knockout = false;
  bool transparencyLocked = false, compositeLocked = false, positionLocked = false;
  uint32_t sheetColor = 0;
  int32_t referenceX = 0, referenceY = 0;
  bool transparencyShapesLayer = true;
  bool layerMaskHidesEffects = false;
  bool vectorMaskHidesEffects = false;
  int32_t sectionType = 0;
  int32_t sectionBlendMode = 23;

  PsdLayerRecord* parentGroup = nullptr;
};

struct PsdAlphaChannel {
  char name[256] = {};
  int32_t unicodeNameLength = 0;
  std::vector<uint16_t> unicodeName;
  int32_t identifier = 0;
  std::vector<uint8_t> samples;  // width * height of the document
};

struct PsdPattern {
  int32_t colorMode = 0;
  int16_t height = 0, width = 0;
  int32_t nameLength = 0;
  std::vector<uint16_t> name;
  char uniqueId[256] = {};
  int32_t arrayVersion = 0;
  int16_t rectTop = 0, rectLeft = 0, rectBottom = 0, rectRight = 0;
  int32_t channelCount = 0;  // channels decoded
  PsdPixels pixels;
};

struct PsdDocument {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t channels = 0;
  uint16_t depth = 0;
  int32_t colorMode = 0;
  std::vector<uint32_t> colorTable;

  char caption[256] = {};
  bool resolutionPresent = false;
  float horizontalResolution = 0;
  int16_t horizontalUnit = 0, widthUnit = 0;
  float verticalResolution = 0;
  int16_t verticalUnit = 0, heightUnit = 0;

  bool displayInfoPresent = false;
  uint32_t displayColor = 0;
  int16_t displayOpacity = 0;
  uint8_t displayKind = 0;

  bool alphaInfoPresent = false;
  int16_t alphaChannelCount = 0;
  int16_t colorChannelCount = 0;
  std::vector<PsdAlphaChannel> alphaChannels;

  int16_t targetLayer = 0;
  bool groupIdsPresent = false;
  std::vector<int16_t> groupIds;

  bool thumbnailPresent = false;
  int32_t thumbnailFormat = 0, thumbnailWidth = 0, thumbnailHeight = 0;
  int32_t thumbnailRowBytes = 0, thumbnailTotalSize = 0, thumbnailCompressedSize = 0;
  int16_t thumbnailBitsPerPixel = 0, thumbnailComponents = 0;
  int32_t thumbnailPixelWidth = 0, thumbnailPixelHeight = 0;  // of the decoded pixels
  std::vector<uint32_t> thumbnailPixels;

  bool versionInfoPresent = false;
  int32_t version = 0;
  bool hasRealMergedData = false;
  std::vector<uint16_t> writerName, readerName;  // raw big-endian units
  int32_t fileVersion = 0;

  uint8_t resource1034Flag = 0;
  int32_t globalAngle = 0;
  int32_t globalAltitude = 0;
  uint8_t effectsVisible = 0;
  int16_t indexedColorCount = 0;
  int16_t transparencyIndex = 0;

  int16_t layerCount = 0;
  std::vector<PsdLayerRecord> layers;  // file order: index 0 is the bottom of the stack

  uint32_t maskOverlayColor = 0;
  int16_t maskOpacity = 0;
  uint8_t maskKind = 0;

  std::vector<PsdPattern> patterns;
  PsdPixels mergedPixels;
};

// Loads a document from a file (narrow, UTF-8 path) or any byte source. On
// success *out owns a new document; on failure *out is null and the status
// (a PsdStatus code) says why. Nothing is logged.
int PsdLoad(PsdDocument** out, const char* path);
int PsdLoadFromSource(PsdDocument** out, PsdByteSource* source);
int PsdFree(PsdDocument* document);

// Limits on what a document may make the decoder allocate.
constexpr int32_t kPsdMaxDimension = 30000;
constexpr int kPsdMaxChannels = 56;
