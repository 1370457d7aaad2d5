#pragma once
// Buffered forward-only reader over a byte source, and the decoder's shared
// internals. Numbers in the file are big-endian.
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "Ostrane/Core/File/Psd/PsdSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PsdReader {
 public:
  static constexpr size_t kBufferSize = 4096;

  void Attach(PsdByteSource* source, int64_t length);

  // Bytes delivered; fewer than asked only at the end of the data.
  size_t Read(void* destination, size_t count);
  // Never moves backwards; a skip past the end counts as done and leaves
  // the reader at the end.
  int64_t Skip(int64_t count);
  // Moves to an absolute offset when it lies ahead; otherwise stays.
  void MoveTo(int64_t offset) {
    if (offset > mOffset) Skip(offset - mOffset);
  }

  // Moves to an absolute offset in either direction. Only the end of the
  // layer section uses it: the merged image starts exactly there even when
  // a writer left the layer info's odd length unpadded.
  void SeekTo(int64_t offset);

  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32();
  uint32_t U32() { return static_cast<uint32_t>(I32()); }
  bool Bool() { return U8() != 0; }
  double F64();
  // Colour space and four components, converted to ARGB.
  uint32_t ColorRecord();
  int32_t BlendKey();

  int64_t Offset() const { return mOffset; }
  int64_t Length() const { return mLength; }
  int64_t Remaining() const { return mOffset < mLength ? mLength - mOffset : 0; }
  bool AtEnd() const { return mOffset >= mLength; }

  void Release() {
    std::vector<uint8_t>().swap(mBuffer);
    mCount = mPosition = 0;
  }

 private:
  size_t Fill();

  PsdByteSource* mSource = nullptr;
  std::vector<uint8_t> mBuffer;
  size_t mCount = 0;     // bytes in the buffer
  size_t mPosition = 0;  // next byte to deliver from the buffer
  int64_t mLength = 0;
  int64_t mOffset = 0;   // absolute offset of the next unread byte
};

// Load state shared by the section readers.
struct PsdContext {
  PsdDocument* doc = nullptr;
  PsdReader reader;
  // Scratch of the channel decoders; only grow while in use.
  std::vector<uint8_t> work;
  std::vector<uint8_t> compressed;
  // Bytes of decoded images this load may still allocate (see PsdBudget).
  int64_t budget = 0;
};

// Reserves bytes of decoded data against the document's budget; false when
// the stored data cannot account for that much output.
bool PsdBudget(PsdContext& ctx, int64_t bytes);

// Channel size in bytes of a w x h image at the given depth; -1 when the
// dimensions are negative or too large.
int64_t PsdChannelSize(int64_t w, int64_t h, int depth);

uint32_t PsdColorToArgb(int16_t space, const int16_t components[4]);
int32_t PsdBlendModeFromKey(uint32_t key);

int PsdReadLayerAndMask(PsdContext& ctx);
int PsdReadLayerChannels(PsdContext& ctx, PsdLayerRecord& layer);
int PsdReadMergedImage(PsdContext& ctx);
int PsdReadPattern(PsdContext& ctx, int64_t* consumed);
int PsdDecodeThumbnail(PsdContext& ctx, int64_t length, std::vector<uint32_t>& pixels,
                       int32_t* width, int32_t* height);

// Extra layer data readers. blockLength is the block's length rounded to even.
int PsdReadOldEffects(PsdContext& ctx, PsdLayerRecord& layer);
int PsdReadObjectEffects(PsdContext& ctx, PsdLayerRecord& layer, int64_t blockEnd);
// Adjustment, fill and type keys; any other key is left alone (status 0).
int PsdReadAdjustment(PsdContext& ctx, PsdLayerRecord& layer, uint32_t key, int64_t blockLength,
                      int64_t blockEnd);

// Appends an extra entry (record may be null, as for invert). A layer holds
// at most kPsdMaxExtraEntries; later entries are read and then dropped.
void PsdAttachExtra(PsdLayerRecord& layer, int32_t type, std::unique_ptr<PsdExtraData> record);

// Makes a record and attaches it; when the layer is full, holder keeps the
// record alive for the reader and it is dropped afterwards.
template <class T>
T* PsdNewExtra(PsdLayerRecord& layer, int32_t type, std::unique_ptr<T>& holder) {
  holder = std::make_unique<T>();
  T* record = holder.get();
  if (layer.extraCount < kPsdMaxExtraEntries) PsdAttachExtra(layer, type, std::move(holder));
  return record;
}

constexpr uint32_t PsdKey(const char (&k)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(k[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(k[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(k[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(k[3]));
}

// Reads count UTF-16 units kept raw; the count is checked against the data
// left so a bad count cannot force a large allocation. False on a bad count.
bool PsdReadUnits(PsdReader& reader, int64_t count, std::vector<uint16_t>& out);

// Truncation toward zero that stays defined for values outside int32 (and NaN).
inline int32_t PsdTruncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

#define PSD_TRY(expr)                  \
  do {                                 \
    const int psdStatus_ = (expr);     \
    if (psdStatus_ != 0) return psdStatus_; \
  } while (0)
