// Layer and mask information: layer records, simple extra layer data, the
// global layer mask and the global extra blocks.
#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Subtracts in 64 bits, because edges come straight from the file and a 32-bit difference could
// overflow: 2147483647 minus -1 is held at 2147483647. A negative result is kept, so right 10 and
// left 30 give a width of -20, which is not rejected here.
int32_t Difference(int32_t a, int32_t b) {
  const int64_t d = int64_t{a} - b;
  return static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

// Reads the body of one extra block into the layer. A case may stop short of the block's end,
// since ReadNameAndExtra then moves to that end; a nonzero status ends the reading of the whole
// layer section.
int ReadExtraBlock(PsdContext& ctx, PsdLayerRecord& layer, uint32_t key, int64_t length, int64_t blockEnd) {
  PsdReader& r = ctx.reader;
  switch (key) {
    case PsdKey("luni"): {
      const int32_t count = r.I32();
      // A count beyond the block leaves the name empty.
      if (count >= 0 && int64_t{count} * 2 <= blockEnd - r.Offset()) PsdReadUnits(r, count, layer.unicodeName);
      return PSD_OK;
    }
    case PsdKey("lsct"): {
      layer.sectionType = r.I32();
      if (layer.sectionType == 1 || layer.sectionType == 2) layer.kind = PSD_LAYER_GROUP;
      else if (layer.sectionType == 3) layer.kind = PSD_LAYER_GROUP_END;
      // Twelve bytes are the type, a signature and a blend key, four bytes each.
      if (length == 12) {
        if (r.U32() != PsdKey("8BIM")) return PSD_ERR_SECTION_SIGNATURE;
        layer.sectionBlendMode = r.BlendKey();
      }
      return PSD_OK;
    }
    case PsdKey("lyid"): layer.layerId = r.I32(); return PSD_OK;
    case PsdKey("lyvr"): layer.layerVersion = r.I32(); return PSD_OK;
    case PsdKey("lnsr"): layer.nameSource = r.I32(); return PSD_OK;
    case PsdKey("lspf"): {
      // One bit per lock: a value of 5 sets the transparency and position locks and leaves the
      // composite lock clear.
      const int32_t flags = r.I32();
      layer.transparencyLocked = flags & 1;
      layer.compositeLocked = flags & 2;
      layer.positionLocked = flags & 4;
      return PSD_OK;
    }
    case PsdKey("clbl"): layer.blendClippedElements = r.Bool(); return PSD_OK;
    case PsdKey("infx"): layer.blendInteriorElements = r.Bool(); return PSD_OK;
    case PsdKey("knko"): layer.knockout = r.Bool(); return PSD_OK;
    case PsdKey("tsly"): layer.transparencyShapesLayer = r.Bool(); return PSD_OK;
    case PsdKey("lmgm"): layer.layerMaskHidesEffects = r.Bool(); return PSD_OK;
    case PsdKey("vmgm"): layer.vectorMaskHidesEffects = r.Bool(); return PSD_OK;
    case PsdKey("iOpa"): layer.fillOpacity = r.U8(); return PSD_OK;
    case PsdKey("fxrp"):
      // The doubles are cut toward zero, so 12.9 becomes 12 and -12.9 becomes -12.
      layer.referenceX = PsdTruncate(r.F64());
      layer.referenceY = PsdTruncate(r.F64());
      return PSD_OK;
    case PsdKey("lclr"): {
      uint8_t b[4] = {};
      r.Read(b, 4);
      layer.sheetColor = 0xFF000000u | uint32_t{b[0]} << 16 | uint32_t{b[1]} << 8 | b[2];
      return PSD_OK;
    }
    case PsdKey("brst"):
      // The block is a plain list of four-byte channel ids; an id that matches no channel is
      // ignored. The AtEnd test stops a length larger than the data from spinning through zero
      // reads.
      for (int64_t i = 0; i < length / 4 && !r.AtEnd(); ++i) {
        const int32_t id = r.I32();
        for (PsdChannelInfo& ch : layer.channels)
          if (ch.id == id) {
            ch.blendingRestricted = 1;
            break;
          }
      }
      return PSD_OK;
    case PsdKey("lrFX"): return PsdReadOldEffects(ctx, layer);
    case PsdKey("lfx2"): return PsdReadObjectEffects(ctx, layer, blockEnd);
    default:
      return PsdReadAdjustment(ctx, layer, key, length, blockEnd);
  }
}

int ReadNameAndExtra(PsdContext& ctx, PsdLayerRecord& layer, int64_t extraStart, int64_t extraLength) {
  PsdReader& r = ctx.reader;
  const int n = r.U8();
  // The length byte and the name together fill a multiple of four bytes. For n = 3 this reads 3
  // bytes (4 in all), for n = 4 it reads 7 (8 in all), and n = 255 gives exactly 255. The padding
  // lands in layer.name as well.
  const size_t nameBytes = std::min<size_t>(((n + 4) & ~3) - 1, 255);
  r.Read(layer.name, nameBytes);

  while (r.Offset() - extraStart < extraLength) {
    if (r.U32() != PsdKey("8BIM")) return PSD_ERR_EXTRA_SIGNATURE;
    const uint32_t key = r.U32();
    // The cast to unsigned keeps a length of 2^31 or more positive in 64 bits. Odd lengths are
    // then rounded up, so 5 takes 6 bytes.
    int64_t length = static_cast<uint32_t>(r.I32());
    length += length & 1;
    const int64_t blockStart = r.Offset();
    PSD_TRY(ReadExtraBlock(ctx, layer, key, length, blockStart + length));
    // Skips whatever the block's reader left unread, so the next signature is looked for at the
    // right place.
    r.MoveTo(blockStart + length);
  }
  return PSD_OK;
}

// Reads one record in file order: bounds, channel list, blend settings, mask, blending ranges,
// then name and extra blocks. Pixel data is not part of the record; ReadLayerInfo fetches it
// later.
int ReadLayerRecord(PsdContext& ctx, PsdLayerRecord& layer) {
  PsdReader& r = ctx.reader;
  layer.top = r.I32();
  layer.left = r.I32();
  layer.bottom = r.I32();
  layer.right = r.I32();
  layer.width = Difference(layer.right, layer.left);
  layer.height = Difference(layer.bottom, layer.top);
  layer.channelCount = r.I16();
  // Layers carry at most the document's channel limit plus the masks.
  if (layer.channelCount < 0 || layer.channelCount > kPsdMaxChannels) return PSD_ERR_ALLOC;
  layer.channels.resize(static_cast<size_t>(layer.channelCount));
  for (PsdChannelInfo& ch : layer.channels) {
    ch.id = r.I16();
    ch.dataLength = r.I32();
  }
  if (r.U32() != PsdKey("8BIM")) return PSD_ERR_LAYER_SIGNATURE;
  layer.blendMode = r.BlendKey();
  layer.opacity = r.U8();
  layer.clipping = r.U8() != 0;
  const uint8_t flags = r.U8();
  layer.transparencyProtected = flags & 1;
  // This bit means hidden, hence the negation.
  layer.visible = !(flags & 2);
  layer.obsolete = flags & 4;
  // Bit 8 tells whether bit 16 carries a meaning. Flags of 24 set the field, while 16 alone leaves
  // it untouched.
  if (flags & 8) layer.pixelDataIrrelevant = flags & 16;
  r.Skip(1);
  const int64_t extraLength = static_cast<uint32_t>(r.I32());
  // The extra length counts from here, so it covers the mask, the ranges and the name as well as
  // the blocks. ReadNameAndExtra needs this start to know where its loop ends.
  const int64_t extraStart = r.Offset();

  const int32_t maskLength = r.I32();
  if (maskLength > 0) {
    layer.maskTop = r.I32();
    layer.maskLeft = r.I32();
    layer.maskBottom = r.I32();
    layer.maskRight = r.I32();
    layer.maskDefaultColor = r.U8();
    uint8_t maskFlags = r.U8();
    // A 20-byte mask is the rectangle (16), colour, flags and two bytes of padding. Any other
    // length is read as having a second set of flags, colour and rectangle, which replaces the
    // first.
    if (maskLength == 20) {
      r.Skip(2);
    } else {
      maskFlags = r.U8();
      layer.maskDefaultColor = r.U8();
      layer.maskTop = r.I32();
      layer.maskLeft = r.I32();
      layer.maskBottom = r.I32();
      layer.maskRight = r.I32();
    }
    layer.maskRelative = maskFlags & 1;
    layer.maskDisabled = maskFlags & 2;
    layer.maskInverted = maskFlags & 4;
    layer.maskWidth = Difference(layer.maskRight, layer.maskLeft);
    layer.maskHeight = Difference(layer.maskBottom, layer.maskTop);
  }

  const int32_t rangesLength = r.I32();
  // Other writers leave the block empty (length 0); it then holds no ranges
  // and the name follows at once.
  if (rangesLength == 0) return ReadNameAndExtra(ctx, layer, extraStart, extraLength);
  layer.compositeSourceBlack = r.U16();
  layer.compositeSourceWhite = r.U16();
  layer.compositeDestBlack = r.U16();
  layer.compositeDestWhite = r.U16();
  // The first 8 bytes are the composite range just read, and each channel takes 8 more: a length
  // of 40 gives (40 - 8) / 8 = 4 channels. A length of 8 gives none and is an error.
  const int64_t rangeCount = (int64_t{rangesLength} - 8) / 8;
  if (rangeCount <= 0) return PSD_ERR_BLEND_RANGES;
  layer.rangeChannelCount = static_cast<int32_t>(rangeCount);
  // Checked before the four arrays are sized, so a false length cannot cause a huge allocation.
  if (int64_t{layer.rangeChannelCount} * 8 > r.Remaining()) return PSD_ERR_SHORT;
  const size_t ranges = static_cast<size_t>(layer.rangeChannelCount);
  layer.sourceBlack.resize(ranges);
  layer.sourceWhite.resize(ranges);
  layer.destBlack.resize(ranges);
  layer.destWhite.resize(ranges);
  for (size_t i = 0; i < ranges; ++i) {
    layer.sourceBlack[i] = r.U16();
    layer.sourceWhite[i] = r.U16();
    layer.destBlack[i] = r.U16();
    layer.destWhite[i] = r.U16();
  }

  return ReadNameAndExtra(ctx, layer, extraStart, extraLength);
}

// Reads one layer info block into layers; count stays 0 when it holds none.
int ReadLayerInfo(PsdContext& ctx, std::vector<PsdLayerRecord>& layers, int16_t* count) {
  PsdReader& r = ctx.reader;
  *count = 0;
  int64_t length = r.I32();
  if (length <= 0) return PSD_OK;
  length += length & 1;
  const int64_t start = r.Offset();
  int32_t n = r.I16();
  // Its magnitude, 32768, would not fit the int16_t count. For other negative values only the
  // magnitude matters here.
  if (n == -32768) return PSD_ERR_ALLOC;
  n = std::abs(n);
  // The records are charged to the budget before they are allocated.
  if (!PsdBudget(ctx, int64_t{n} * static_cast<int64_t>(sizeof(PsdLayerRecord)))) return PSD_ERR_ALLOC;
  layers.clear();
  // Sized once and not grown afterwards, because parentGroup will point into this storage.
  layers.resize(static_cast<size_t>(n));
  for (PsdLayerRecord& layer : layers) PSD_TRY(ReadLayerRecord(ctx, layer));
  // The channel data of all layers follows the last record, so this needs a second pass, in the
  // same order.
  for (PsdLayerRecord& layer : layers) PSD_TRY(PsdReadLayerChannels(ctx, layer));
  r.MoveTo(start + length);

  PsdLayerRecord* group = nullptr;
  // A group's record has a higher index than its members, so the walk runs downward. With end
  // marker 1, layer 2 and group 3, the group is met first, layer 2 gets it as parent, and the
  // marker clears it before record 0.
  for (size_t i = layers.size(); i-- > 0;) {
    PsdLayerRecord& layer = layers[i];
    if (layer.kind == PSD_LAYER_GROUP) group = &layer;
    else if (layer.kind == PSD_LAYER_GROUP_END) group = nullptr;
    else if (layer.kind == PSD_LAYER_NORMAL) layer.parentGroup = group;
  }
  *count = static_cast<int16_t>(n);
  return PSD_OK;
}

}  // namespace

int PsdReadLayerAndMask(PsdContext& ctx) {
  PsdReader& r = ctx.reader;
  PsdDocument& doc = *ctx.doc;
  const int64_t length = r.I32();
  if (length <= 0) return PSD_OK;
  const int64_t sectionEnd = r.Offset() + length;

  PSD_TRY(ReadLayerInfo(ctx, doc.layers, &doc.layerCount));
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint8_t>().swap(ctx.work);
  std::vector<uint8_t>().swap(ctx.compressed);

  const int64_t maskStart = r.Offset();
  const int32_t maskLength = r.I32();
  if (maskLength != 0) {
    doc.maskOverlayColor = r.ColorRecord();
    doc.maskOpacity = r.I16();
    doc.maskKind = r.U8();
    r.MoveTo(maskStart + 4 + maskLength);
  }

  int status = PSD_OK;
  // A block header takes 12 bytes (signature, key, length), so a shorter tail is left as padding.
  while (sectionEnd - r.Offset() > 12 && !r.AtEnd()) {
    if (r.U32() != PsdKey("8BIM")) break;
    const uint32_t key = r.U32();
    if (key == PsdKey("Lr16")) {
      // Read into a local list, so a failed or empty block leaves the layers already in the
      // document alone.
      std::vector<PsdLayerRecord> layers;
      int16_t count = 0;
      status = ReadLayerInfo(ctx, layers, &count);
      if (status == PSD_OK && count > 0) {
        // Moving the vector hands over its storage, so the parentGroup pointers stay valid.
        doc.layers = std::move(layers);
        doc.layerCount = count;
      }
      // ReadLayerInfo has already read this block's length and moved to its end.
      continue;
    }
    int64_t left = r.I32();
    if ((key == PsdKey("Patt") || key == PsdKey("Pat2")) && left > 3) {
      // Patterns follow one another until fewer than four bytes are left; that remainder is
      // skipped below as padding.
      while (left >= 4) {
        int64_t consumed = 0;
        status = PsdReadPattern(ctx, &consumed);
        left -= consumed;
        // After a failed pattern the position inside the block is unknown.
        if (status != PSD_OK || consumed <= 0) break;
      }
    }
    if (left > 0) r.Skip(left);
  }
  r.SeekTo(sectionEnd);
  return status;
}
