/*
 * Loads a document from a byte source in stages that follow the file's order: header, colour
 * table, image resources, layers and masks, merged image. The stages share one context with the
 * reader, the document being filled and an allocation budget, and each starts where the one before
 * left the reader. The first stage that fails ends the load; the unfinished document is then
 * deleted and only the status is returned. The functions outside the namespace are the public
 * entry points and helpers for budget, channel sizes, blend modes, text units and extra records.
 */
#include "Ostrane/Core/File/Psd/PsdDocument.h"

#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Decoded data may exceed the stored data only by what the strongest
// compression can expand (zlib tops out near 1:1032, then 4 output bytes per
// sample), plus a fixed allowance for small files with large empty layers.
constexpr int64_t kBudgetBase = int64_t{256} << 20;
constexpr int64_t kBudgetPerStoredByte = 2048;

// Takes the fixed 26 bytes in one read and decodes the big-endian fields by offset. Dimensions and
// channel count are checked here, before later stages size anything from them; a width or height
// of zero is accepted.
int ReadHeader(PsdContext& ctx) {
  PsdReader& r = ctx.reader;
  PsdDocument& doc = *ctx.doc;
  uint8_t h[26];
  if (r.Read(h, sizeof h) != sizeof h) return PSD_ERR_SHORT;
  if (std::memcmp(h, "8BPS", 4) != 0) return PSD_ERR_SIGNATURE;
  auto u16 = [&](int i) { return static_cast<uint16_t>(h[i] << 8 | h[i + 1]); };
  auto i32 = [&](int i) {
    // Each byte is widened to unsigned first, since shifting a byte of 0x80 or more into an int's
    // sign bit would be a problem. Bytes 00 00 04 B0 give 1200.
    return static_cast<int32_t>(static_cast<uint32_t>(h[i]) << 24 | static_cast<uint32_t>(h[i + 1]) << 16 |
                                static_cast<uint32_t>(h[i + 2]) << 8 | h[i + 3]);
  };
  if (u16(4) != 1) return PSD_ERR_VERSION;
  doc.channels = u16(12);
  doc.height = i32(14);
  doc.width = i32(18);
  doc.depth = u16(22);
  doc.colorMode = u16(24);
  if (doc.depth != 1 && doc.depth != 8 && doc.depth != 16) return PSD_ERR_DEPTH;
  switch (doc.colorMode) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 8: case 9: break;
    default: return PSD_ERR_COLOR_MODE;
  }
  // Version 1 documents are at most 30000 pixels a side and carry 1 to 56
  // channels; anything else cannot be sized safely.
  if (doc.width < 0 || doc.height < 0 || doc.width > kPsdMaxDimension || doc.height > kPsdMaxDimension)
    return PSD_ERR_ALLOC;
  if (doc.channels < 1 || doc.channels > kPsdMaxChannels) return PSD_ERR_ALLOC;
  // All channels count as colour until FixAlphaCount splits off the alpha channels.
  doc.colorChannelCount = static_cast<int16_t>(doc.channels);
  return PSD_OK;
}

// The table is stored in planes: all reds, then all greens, then all blues. With 768 bytes there
// are 256 entries, and entry 5 comes from bytes 5, 261 and 517.
int ReadColorModeData(PsdContext& ctx) {
  PsdReader& r = ctx.reader;
  const int32_t length = r.I32();
  if (length <= 0) return PSD_OK;
  if (length > r.Remaining()) return PSD_ERR_SHORT;
  const int32_t entries = length / 3;
  std::vector<uint8_t> raw(static_cast<size_t>(entries) * 3);
  if (r.Read(raw.data(), raw.size()) != raw.size()) return PSD_ERR_SHORT;
  ctx.doc->colorTable.resize(static_cast<size_t>(entries));
  for (int32_t i = 0; i < entries; ++i)
    ctx.doc->colorTable[i] = 0xFF000000u | uint32_t{raw[i]} << 16 | uint32_t{raw[entries + i]} << 8 |
                             raw[2 * entries + i];
  // Bytes that do not make up a full entry are passed over, so the next section starts at the
  // right place: a length of 770 leaves 2.
  r.Skip(length % 3);
  return PSD_OK;
}

// The first of resources 1006, 1045 and 1053 fixes the alpha channel count.
void FixAlphaCount(PsdDocument& doc, int64_t count) {
  // A count that is already set stays, so later resources only fill in the existing records. An
  // empty block leaves the choice to the next one.
  if (doc.alphaChannelCount != 0 || count <= 0) return;
  // No more alpha channels than the document has channels: the merged image
  // fills them from its extra channels, and a count from a damaged block
  // must not size the records.
  count = std::min<int64_t>(count, doc.channels);
  doc.alphaChannelCount = static_cast<int16_t>(count);
  // With 5 channels and 2 alpha channels, 3 remain for colour.
  doc.colorChannelCount = static_cast<int16_t>(doc.channels - count);
  doc.alphaChannels.assign(static_cast<size_t>(count), PsdAlphaChannel());
}

// Expects a size above zero that fits the remaining data, as ReadImageResources checks. A case may
// stop before the block's end, because the move after the switch sets the position for the next
// block.
int ReadResource(PsdContext& ctx, uint16_t id, int64_t size) {
  PsdReader& r = ctx.reader;
  PsdDocument& doc = *ctx.doc;
  const int64_t start = r.Offset();
  const int64_t end = start + size;
  switch (id) {
    case 1005:
      // 16.16 fixed point: a stored 4718592 is 72.
      doc.horizontalResolution = static_cast<float>(r.I32() / 65536.0);
      doc.horizontalUnit = r.I16();
      doc.widthUnit = r.I16();
      doc.verticalResolution = static_cast<float>(r.I32() / 65536.0);
      doc.verticalUnit = r.I16();
      doc.heightUnit = r.I16();
      doc.resolutionPresent = true;
      break;
    case 1006: {
      std::vector<uint8_t> data(static_cast<size_t>(size));
      if (r.Read(data.data(), data.size()) != data.size()) return PSD_ERR_SHORT;
      int64_t count = 0;
      // Each name is a length byte and its characters, so the names must be walked to count them.
      // Lengths 3 and 2 take 7 bytes and count as two. A single last byte, such as the padding of
      // an odd block, is not a name.
      for (int64_t pos = 0; pos + 1 < size; pos += 1 + data[pos]) ++count;
      FixAlphaCount(doc, count);
      int64_t pos = 0;
      for (size_t i = 0; i < doc.alphaChannels.size() && pos + 1 < size; ++i) {
        // A length that runs past the block is cut to the data present. It is at most 255, so the
        // record's 256-byte name keeps a final zero.
        const size_t n = std::min<int64_t>(data[pos], size - pos - 1);
        std::memcpy(doc.alphaChannels[i].name, &data[pos + 1], n);
        pos += 1 + data[pos];
      }
      doc.alphaInfoPresent = true;
      break;
    }
    case 1007:
      doc.displayColor = r.ColorRecord();
      doc.displayOpacity = r.I16();
      doc.displayKind = r.U8();
      r.Skip(1);
      doc.displayInfoPresent = true;
      break;
    case 1008: {
      const uint8_t n = r.U8();
      // The length is one byte, so the caption's last byte stays zero.
      r.Read(doc.caption, n);
      break;
    }
    case 1024:
      doc.targetLayer = r.I16();
      break;
    case 1026:
      // The block stores no count; it follows from the size, two bytes for each id.
      doc.groupIds.resize(static_cast<size_t>(size / 2));
      for (int16_t& g : doc.groupIds) g = r.I16();
      doc.groupIdsPresent = true;
      break;
    case 1033:
    case 1036: {
      doc.thumbnailFormat = r.I32();
      doc.thumbnailWidth = r.I32();
      doc.thumbnailHeight = r.I32();
      doc.thumbnailRowBytes = r.I32();
      doc.thumbnailTotalSize = r.I32();
      doc.thumbnailCompressedSize = r.I32();
      doc.thumbnailBitsPerPixel = r.I16();
      doc.thumbnailComponents = r.I16();
      doc.thumbnailPresent = true;
      // The JPEG data cannot extend past its resource block.
      const int64_t length = std::min<int64_t>(doc.thumbnailCompressedSize, end - r.Offset());
      // With format 0 only the header fields are kept and the image data is passed over undecoded.
      if (doc.thumbnailFormat == 0) {
        r.Skip(length);
      } else {
        doc.thumbnailPixels.clear();
        PSD_TRY(PsdDecodeThumbnail(ctx, length, doc.thumbnailPixels, &doc.thumbnailPixelWidth,
                                   &doc.thumbnailPixelHeight));
      }
      break;
    }
    case 1034:
      doc.resource1034Flag = static_cast<uint8_t>(r.U16());
      break;
    case 1037:
      doc.globalAngle = r.I32();
      break;
    case 1042:
      doc.effectsVisible = static_cast<uint8_t>(r.U16());
      break;
    case 1045: {
      // Entries are counted first without reading, then read into records.
      std::vector<std::vector<uint16_t>> names;
      // The names are collected before any record is filled, because their number may have to fix
      // the alpha count. A damaged length ends the list but keeps the names read so far.
      while (end - r.Offset() >= 4) {
        const int64_t count = r.I32();
        std::vector<uint16_t> units;
        if (count < 0 || count * 2 > end - r.Offset()) break;
        PsdReadUnits(r, count, units);
        names.push_back(std::move(units));
      }
      FixAlphaCount(doc, static_cast<int64_t>(names.size()));
      // The record count may come from an earlier resource and differ from the number of names;
      // surplus names are dropped.
      for (size_t i = 0; i < doc.alphaChannels.size() && i < names.size(); ++i) {
        doc.alphaChannels[i].unicodeNameLength = static_cast<int32_t>(names[i].size());
        doc.alphaChannels[i].unicodeName = std::move(names[i]);
      }
      doc.alphaInfoPresent = true;
      break;
    }
    case 1046:
      doc.indexedColorCount = r.I16();
      break;
    case 1047:
      doc.transparencyIndex = r.I16();
      break;
    case 1049:
      doc.globalAltitude = r.I32();
      break;
    case 1053:
      // Four bytes for each identifier, so a size of 12 means three channels.
      FixAlphaCount(doc, size / 4);
      for (size_t i = 0; i < doc.alphaChannels.size() && end - r.Offset() >= 4; ++i)
        doc.alphaChannels[i].identifier = r.I32();
      doc.alphaInfoPresent = true;
      break;
    case 1057:
      doc.version = r.I32();
      doc.hasRealMergedData = r.Bool();
      // A bad text length leaves versionInfoPresent false, but the load goes on with the next
      // resource.
      if (!PsdReadUnits(r, r.I32(), doc.writerName)) break;
      if (!PsdReadUnits(r, r.I32(), doc.readerName)) break;
      doc.fileVersion = r.I32();
      doc.versionInfoPresent = true;
      break;
    default:
      break;
  }
  r.MoveTo(end);
  return PSD_OK;
}

// Reads blocks until the section's stored length is used up, counting it down by the full size of
// each block.
int ReadImageResources(PsdContext& ctx) {
  PsdReader& r = ctx.reader;
  int64_t remaining = r.I32();
  if (remaining <= 0) return PSD_OK;
  // Defaults for a document whose section lacks resources 1037 and 1049, which overwrite them.
  ctx.doc->globalAngle = 30;
  ctx.doc->globalAltitude = 30;
  while (remaining > 0) {
    if (r.U32() != PsdKey("8BIM")) return PSD_ERR_RESOURCE_SIGNATURE;
    const uint16_t id = r.U16();
    const uint8_t n = r.U8();
    // The length byte and the name together are padded to an even size: 3 characters need 3 more
    // bytes, while 4 need 5 and an empty name needs 1.
    const int64_t nameBytes = (n & 1) ? n : n + 1;
    r.Skip(nameBytes);
    // Going through unsigned keeps a size of 2 GiB or more positive, so it meets the check against
    // the remaining data instead of passing for an empty block.
    int64_t size = static_cast<uint32_t>(r.I32());
    size += size & 1;
    // 11 is the signature (4), id (2), name length (1) and size (4). An empty name with 5 bytes of
    // data uses 11 + 1 + 6 = 18.
    remaining -= 11 + nameBytes + size;
    if (size > 0) {
      // A block cannot be larger than the data left; its handler may then
      // size buffers from it safely.
      if (size > r.Remaining()) return PSD_ERR_SHORT;
      PSD_TRY(ReadResource(ctx, id, size));
    }
  }
  return PSD_OK;
}

int RunStages(PsdContext& ctx) {
  if (ctx.reader.Length() <= 0) return PSD_ERR_SHORT;
  // The header has to come first: the resources limit the alpha count by its channel number.
  PSD_TRY(ReadHeader(ctx));
  PSD_TRY(ReadColorModeData(ctx));
  PSD_TRY(ReadImageResources(ctx));
  PSD_TRY(PsdReadLayerAndMask(ctx));
  return PsdReadMergedImage(ctx);
}

}  // namespace

// Takes bytes from the budget shared by the whole load, so many moderate requests are limited as
// well as one huge one. A refused request takes nothing: from 100, a first 60 leaves 40 and a
// second 60 fails with 40 still there.
bool PsdBudget(PsdContext& ctx, int64_t bytes) {
  if (bytes < 0 || bytes > ctx.budget) return false;
  ctx.budget -= bytes;
  return true;
}

int64_t PsdChannelSize(int64_t w, int64_t h, int depth) {
  // Sides of at most 2^24 keep 2 * w * h within 2^49, far from overflow. The -1 for anything else
  // is refused by PsdBudget too.
  if (w < 0 || h < 0 || w > (int64_t{1} << 24) || h > (int64_t{1} << 24)) return -1;
  // One-bit rows are padded to whole bytes: 10 pixels take 2 bytes, so 3 rows take 6.
  if (depth == 1) return h * ((w + 7) / 8);
  if (depth == 16) return 2 * w * h;
  return w * h;
}

// The position in the table is the mode number, so entries must not be moved; "pass" is 23, the
// default of sectionBlendMode. An unknown key gives 0.
int32_t PsdBlendModeFromKey(uint32_t key) {
  static const uint32_t keys[] = {
      0,              PsdKey("diss"), PsdKey("dark"), PsdKey("mul "), PsdKey("idiv"), PsdKey("lbrn"),
      PsdKey("lite"), PsdKey("scrn"), PsdKey("div "), PsdKey("lddg"), PsdKey("over"), PsdKey("sLit"),
      PsdKey("hLit"), PsdKey("vLit"), PsdKey("lLit"), PsdKey("pLit"), PsdKey("hMix"), PsdKey("diff"),
      PsdKey("smud"), PsdKey("hue "), PsdKey("sat "), PsdKey("colr"), PsdKey("lum "), PsdKey("pass"),
  };
  for (int32_t i = 1; i < static_cast<int32_t>(sizeof keys / sizeof keys[0]); ++i)
    if (keys[i] == key) return i;
  return 0;
}

// On a bad count nothing is read and out is left empty.
bool PsdReadUnits(PsdReader& reader, int64_t count, std::vector<uint16_t>& out) {
  out.clear();
  if (count < 0 || count * 2 > reader.Remaining()) return false;
  out.resize(static_cast<size_t>(count));
  // On a little-endian machine a stored "A" (00 41) therefore reads as 0x4100, and users of these
  // units must swap the bytes before treating them as characters.
  for (uint16_t& u : out) {
    uint8_t b[2];
    reader.Read(b, 2);
    // Kept as the raw big-endian units, as stored.
    std::memcpy(&u, b, 2);
  }
  return true;
}

// Takes ownership of the record. Once the layer's fixed arrays are full, a further record is
// destroyed on return and the layer stays unchanged.
void PsdAttachExtra(PsdLayerRecord& layer, int32_t type, std::unique_ptr<PsdExtraData> record) {
  if (layer.extraCount >= kPsdMaxExtraEntries) return;
  layer.extraTypes[layer.extraCount] = type;
  layer.extras[layer.extraCount] = std::move(record);
  ++layer.extraCount;
}

int PsdLoadFromSource(PsdDocument** out, PsdByteSource* source) {
  if (out == nullptr) return PSD_ERR_ARGUMENT;
  *out = nullptr;
  if (source == nullptr) return PSD_ERR_OPEN;
  PsdDocument* doc = new (std::nothrow) PsdDocument();
  if (doc == nullptr) return PSD_ERR_ALLOC;
  int status;
  // Vectors throw when memory runs out or a size is impossible; both cases become PSD_ERR_ALLOC,
  // so they do not reach the caller as exceptions.
  try {
    PsdContext ctx;
    ctx.doc = doc;
    const int64_t length = source->Size();
    if (length < 0 || !source->Seek(0)) {
      delete doc;
      return PSD_ERR_OPEN;
    }
    ctx.reader.Attach(source, length);
    // A 1 MiB file may use 256 MiB + 2 GiB. Capping the length at 2^40 keeps the product at 2^51
    // or less.
    ctx.budget = kBudgetBase + std::min<int64_t>(length, int64_t{1} << 40) * kBudgetPerStoredByte;
    status = RunStages(ctx);
  } catch (const std::bad_alloc&) {
    status = PSD_ERR_ALLOC;
  } catch (const std::length_error&) {
    status = PSD_ERR_ALLOC;
  }
  // A partly filled document is never handed out; *out is still null at this point.
  if (status != PSD_OK) {
    delete doc;
    return status;
  }
  *out = doc;
  return PSD_OK;
}

int PsdLoad(PsdDocument** out, const char* path) {
  if (out == nullptr) return PSD_ERR_ARGUMENT;
  *out = nullptr;
  if (path == nullptr) return PSD_ERR_OPEN;
  PsdFileSource file;
  if (!file.Open(path)) return PSD_ERR_OPEN;
  return PsdLoadFromSource(out, &file);
}

// Also frees the layer records, so pointers into the document end here. Null is reported as an
// argument error.
int PsdFree(PsdDocument* document) {
  if (document == nullptr) return PSD_ERR_ARGUMENT;
  delete document;
  return PSD_OK;
}
