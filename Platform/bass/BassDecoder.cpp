#include "Platform/bass/BassDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace bass {

namespace {

constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool ValidLayout(int channels, int rate) {
  return channels >= 1 && channels <= 2 && rate >= kMinSourceRate && rate <= kMaxSourceRate;
}

// RIFF WAVE with integer PCM. The data chunk is read in place, so a stream
// holds only one block of it at a time.
class WavDecoder : public Decoder {
 public:
  explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

  int Open() {
    uint8_t riff[12];
    if (mSource->Read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
      return BASS_ERROR_FILEFORM;
    const uint64_t length = mSource->Length();
    bool haveFormat = false;
    int bits = 0;
    // Every chunk costs at least its 8 header bytes, so the walk ends with the
    // file; the cap covers sources of unknown length.
    for (int chunk = 0; chunk < 4096; ++chunk) {
      uint8_t header[8];
      if (mSource->Read(header, 8) != 8) return BASS_ERROR_FILEFORM;
      const uint64_t start = mSource->Tell();
      const uint64_t size = Le32(header + 4);
      const uint64_t end = start + size + (size & 1);
      if (std::memcmp(header, "fmt ", 4) == 0) {
        if (size < 16) return BASS_ERROR_FILEFORM;
        uint8_t fmt[40] = {};
        const size_t want = size_t(std::min<uint64_t>(size, sizeof fmt));
        if (mSource->Read(fmt, want) != want) return BASS_ERROR_FILEFORM;
        uint16_t tag = Le16(fmt);
        if (tag == 0xFFFE) {
          // Extensible: the sub-format's first two bytes carry the real tag.
          if (want < 40 || Le16(fmt + 16) < 22) return BASS_ERROR_FILEFORM;
          tag = Le16(fmt + 24);
        }
        if (tag != 1) return BASS_ERROR_FORMAT;
        mChannels = Le16(fmt + 2);
        mRate = int(std::min<uint32_t>(Le32(fmt + 4), uint32_t(std::numeric_limits<int>::max())));
        mBlockAlign = Le16(fmt + 12);
        bits = Le16(fmt + 14);
        if (bits != 8 && bits != 16) return BASS_ERROR_FORMAT;
        if (!ValidLayout(mChannels, mRate)) return BASS_ERROR_FORMAT;
        if (mBlockAlign != mChannels * bits / 8) return BASS_ERROR_FILEFORM;
        mEightBit = bits == 8;
        haveFormat = true;
      } else if (std::memcmp(header, "data", 4) == 0) {
        if (!haveFormat) return BASS_ERROR_FILEFORM;
        // A data chunk running past the end of the file is a truncated file.
        if (length != 0 && start + size > length) return BASS_ERROR_FILEFORM;
        mDataStart = start;
        mTotalFrames = size / uint64_t(mBlockAlign);
        if (mTotalFrames == 0) return BASS_ERROR_FILEFORM;
        return BASS_OK;
      }
      if (length != 0 && end > length) return BASS_ERROR_FILEFORM;
      if (!mSource->Seek(end)) return BASS_ERROR_FILEOPEN;
    }
    return BASS_ERROR_FILEFORM;
  }

  int Channels() const override { return mChannels; }
  int Rate() const override { return mRate; }
  uint64_t TotalFrames() const override { return mTotalFrames; }

  size_t Read(int16_t* out, size_t frames) override {
    if (mEnded) return 0;
    const size_t want = size_t(std::min<uint64_t>(frames, mTotalFrames - mFramesRead));
    if (want == 0) return 0;
    size_t done = 0;
    if (mEightBit) {
      // 8-bit samples are unsigned; read them into the tail of the output so
      // the widening pass can walk forward without overwriting unread bytes.
      const size_t count = want * size_t(mChannels);
      uint8_t* bytes = reinterpret_cast<uint8_t*>(out) + count;
      const size_t got = mSource->Read(bytes, count);
      done = got / size_t(mChannels);
      for (size_t i = 0; i < done * size_t(mChannels); ++i) out[i] = int16_t((int(bytes[i]) - 128) * 256);
    } else {
      const size_t bytes = want * size_t(mBlockAlign);
      const size_t got = mSource->Read(out, bytes);
      done = got / size_t(mBlockAlign);
      if (kHostBigEndian)
        for (size_t i = 0; i < done * size_t(mChannels); ++i) out[i] = int16_t(__builtin_bswap16(uint16_t(out[i])));
    }
    mFramesRead += done;
    if (done < want) mEnded = true;  // the file delivered less than its header said
    return done;
  }

  bool Rewind() override {
    if (!mSource->Seek(mDataStart)) return false;
    mFramesRead = 0;
    mEnded = false;
    return true;
  }

 private:
  std::unique_ptr<ByteSource> mSource;
  int mChannels = 0;
  int mRate = 0;
  int mBlockAlign = 0;
  bool mEightBit = false;
  uint64_t mDataStart = 0;
  uint64_t mTotalFrames = 0;
  uint64_t mFramesRead = 0;
  bool mEnded = false;
};

size_t OggRead(void* ptr, size_t size, size_t count, void* datasource) {
  // vorbisfile reads errno after a short read to tell an error from the end.
  errno = 0;
  if (size == 0 || count > std::numeric_limits<size_t>::max() / size) return 0;
  return static_cast<ByteSource*>(datasource)->Read(ptr, size * count) / size;
}

int OggSeek(void* datasource, ogg_int64_t offset, int whence) {
  auto* source = static_cast<ByteSource*>(datasource);
  const uint64_t length = source->Length();
  // Without a length the stream cannot be sought; vorbisfile then plays it
  // front to back.
  if (length == 0) return -1;
  int64_t target = offset;
  if (whence == SEEK_CUR) target += int64_t(source->Tell());
  else if (whence == SEEK_END) target += int64_t(length);
  else if (whence != SEEK_SET) return -1;
  if (target < 0 || uint64_t(target) > length) return -1;
  return source->Seek(uint64_t(target)) ? 0 : -1;
}

long OggTell(void* datasource) { return long(static_cast<ByteSource*>(datasource)->Tell()); }

class OggDecoder : public Decoder {
 public:
  explicit OggDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

  ~OggDecoder() override {
    if (mOpen) ov_clear(&mFile);
  }

  int Open() {
    if (!OpenFile()) return BASS_ERROR_FILEFORM;
    const vorbis_info* info = ov_info(&mFile, -1);
    if (!info) return BASS_ERROR_FILEFORM;
    mChannels = info->channels;
    mRate = int(std::min<long>(info->rate, std::numeric_limits<int>::max()));
    if (!ValidLayout(mChannels, mRate)) return BASS_ERROR_FORMAT;
    if (ov_seekable(&mFile)) {
      const ogg_int64_t total = ov_pcm_total(&mFile, -1);
      if (total > 0) mTotalFrames = uint64_t(total);
    }
    return BASS_OK;
  }

  int Channels() const override { return mChannels; }
  int Rate() const override { return mRate; }
  uint64_t TotalFrames() const override { return mTotalFrames; }

  size_t Read(int16_t* out, size_t frames) override {
    const size_t frameBytes = size_t(mChannels) * 2;
    size_t done = 0;
    int holes = 0;
    while (!mEnded && done < frames) {
      const size_t room = std::min<size_t>((frames - done) * frameBytes, size_t(1) << 16);
      int link = -1;
      const long got = ov_read(&mFile, reinterpret_cast<char*>(out + done * size_t(mChannels)), int(room),
                               kHostBigEndian ? 1 : 0, 2, 1, &link);
      if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: decoding goes on after it
      if (got <= 0) {
        mEnded = true;
        break;
      }
      if (link != mLink) {
        // A chained file whose next part has another layout would be read
        // with the wrong frame size; it ends where the layout changes.
        const vorbis_info* info = ov_info(&mFile, link);
        if (!info || info->channels != mChannels || info->rate != mRate) {
          mEnded = true;
          break;
        }
        mLink = link;
      }
      done += size_t(got) / frameBytes;
    }
    return done;
  }

  // vorbisfile's own seek back to the start is not safe on a damaged file
  // (libogg's page buffer can then be moved by a negative length), so the
  // file is opened afresh: that reads it exactly like the first time.
  bool Rewind() override {
    mEnded = true;
    if (mOpen) ov_clear(&mFile);
    mOpen = false;
    if (!mSource->Seek(0) || !OpenFile()) return false;
    const vorbis_info* info = ov_info(&mFile, -1);
    if (!info || info->channels != mChannels || info->rate != mRate) return false;
    mLink = 0;
    mEnded = false;
    return true;
  }

 private:
  // A failed open leaves mFile cleared by vorbisfile itself (it calls
  // ov_clear before returning), so only a successful one is cleared here.
  bool OpenFile() {
    mFile = OggVorbis_File{};
    const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    mOpen = ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) == 0;
    return mOpen;
  }

  std::unique_ptr<ByteSource> mSource;
  OggVorbis_File mFile{};
  bool mOpen = false;
  int mChannels = 0;
  int mRate = 0;
  int mLink = 0;
  uint64_t mTotalFrames = 0;
  bool mEnded = false;
};

} // namespace

MemorySource::MemorySource(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

size_t MemorySource::Read(void* buffer, size_t size) {
  const size_t count = std::min(size, mSize - mPosition);
  if (count) std::memcpy(buffer, mData + mPosition, count);
  mPosition += count;
  return count;
}

bool MemorySource::Seek(uint64_t offset) {
  if (offset > mSize) return false;
  mPosition = size_t(offset);
  return true;
}

UserFileSource::UserFileSource(const BASS_FILEPROCS& procs, void* user) : mProcs(procs), mUser(user) {
  mLength = mProcs.length ? mProcs.length(mUser) : 0;
}

size_t UserFileSource::Read(void* buffer, size_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const DWORD ask = DWORD(std::min<size_t>(size - done, size_t(1) << 30));
    const DWORD got = mProcs.read(bytes + done, ask, mUser);
    // A callback claiming more than it was asked for is not believed.
    if (got == 0 || got > ask) break;
    done += got;
  }
  mPosition += done;
  return done;
}

bool UserFileSource::Seek(uint64_t offset) {
  if (!mProcs.seek || !mProcs.seek(offset, mUser)) return false;
  mPosition = offset;
  return true;
}

void UserFileSource::Close() {
  if (mClosed) return;
  mClosed = true;
  if (mProcs.close) mProcs.close(mUser);
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, int* error) {
  uint8_t magic[4] = {};
  // The file is read from its start wherever its position was left.
  if (!source || !source->Seek(0)) {
    *error = BASS_ERROR_FILEOPEN;
    return nullptr;
  }
  if (source->Read(magic, 4) != 4) {
    *error = BASS_ERROR_FILEFORM;
    return nullptr;
  }
  if (!source->Seek(0)) {
    *error = BASS_ERROR_FILEOPEN;
    return nullptr;
  }
  int result = BASS_ERROR_FILEFORM;
  if (std::memcmp(magic, "RIFF", 4) == 0) {
    auto wav = std::make_unique<WavDecoder>(std::move(source));
    result = wav->Open();
    if (result == BASS_OK) return wav;
  } else if (std::memcmp(magic, "OggS", 4) == 0) {
    auto ogg = std::make_unique<OggDecoder>(std::move(source));
    result = ogg->Open();
    if (result == BASS_OK) return ogg;
  }
  *error = result;
  return nullptr;
}

std::shared_ptr<const SampleData> DecodeWhole(Decoder& decoder, int* error) {
  auto data = std::make_shared<SampleData>();
  data->channels = decoder.Channels();
  data->rate = decoder.Rate();
  const size_t channels = size_t(data->channels);
  // The header's count is only a hint: a damaged file may claim far more.
  data->pcm.reserve(size_t(std::min<uint64_t>(decoder.TotalFrames(), uint64_t(1) << 20)) * channels);
  constexpr size_t kChunk = 4096;
  for (;;) {
    const size_t at = data->pcm.size();
    data->pcm.resize(at + kChunk * channels);
    const size_t got = decoder.Read(data->pcm.data() + at, kChunk);
    data->pcm.resize(at + got * channels);
    data->frames += got;
    if (data->frames > kMaxSampleFrames) {
      *error = BASS_ERROR_MEM;
      return nullptr;
    }
    if (got == 0) break;
  }
  if (data->frames == 0) {
    *error = BASS_ERROR_FILEFORM;
    return nullptr;
  }
  data->pcm.shrink_to_fit();
  return data;
}

} // namespace bass
