#pragma once
// Decoders of the audio library: WAVE and Ogg Vorbis into interleaved 16-bit
// frames at the file's own rate, read from memory or from a stream's file
// callbacks.
#include "Platform/bass/Bass.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bass {

// Byte input of a decoder. Read returns the bytes it delivered (fewer only at
// the end or on a failure); Length is 0 when unknown.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t Read(void* buffer, size_t size) = 0;
  virtual bool Seek(uint64_t offset) = 0;
  virtual uint64_t Tell() const = 0;
  virtual uint64_t Length() const = 0;
};

// Reads a block of memory the caller keeps alive.
class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size);
  size_t Read(void* buffer, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return mPosition; }
  uint64_t Length() const override { return mSize; }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPosition = 0;
};

// Reads through a stream's file callbacks. The close callback is not called
// here; the stream calls it when it is freed.
class UserFileSource : public ByteSource {
 public:
  UserFileSource(const BASS_FILEPROCS& procs, void* user);
  size_t Read(void* buffer, size_t size) override;
  bool Seek(uint64_t offset) override;
  uint64_t Tell() const override { return mPosition; }
  uint64_t Length() const override { return mLength; }
  void Close();

 private:
  BASS_FILEPROCS mProcs;
  void* mUser;
  uint64_t mPosition = 0;
  uint64_t mLength = 0;
  bool mClosed = false;
};

// PCM frames from a file. Read fills up to frames interleaved frames of
// Channels() samples each and returns how many it wrote; 0 is the end (a
// damaged file ends early rather than failing the caller). Rewind returns to
// the first frame.
class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  virtual size_t Read(int16_t* out, size_t frames) = 0;
  virtual bool Rewind() = 0;
  // The frame count the header promises; 0 when unknown.
  virtual uint64_t TotalFrames() const = 0;
};

// Accepted ranges; files outside them are refused with BASS_ERROR_FORMAT.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

// Opens a decoder on a WAVE or Ogg Vorbis file starting at the source's
// offset 0. On failure returns null and sets *error to a BASS_ERROR_ code.
// The decoder owns the source.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, int* error);

// A whole decoded file.
struct SampleData {
  int channels = 0;
  int rate = 0;
  size_t frames = 0;
  std::vector<int16_t> pcm;  // frames * channels samples
};

// Upper bound of a decoded sample, so that a small file claiming or
// expanding to an enormous length is refused instead of exhausting memory.
constexpr size_t kMaxSampleFrames = size_t(1) << 24;

// Decodes everything the decoder delivers. A file that yields no frame is
// refused with BASS_ERROR_FILEFORM, one above kMaxSampleFrames with
// BASS_ERROR_MEM.
std::shared_ptr<const SampleData> DecodeWhole(Decoder& decoder, int* error);

} // namespace bass
