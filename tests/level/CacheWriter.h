/*
 * Builds the content of a path cache as a string and leaves saving it to the caller. Lists are
 * written as a count followed by their items, nested from entries down to samples. Every value
 * passes through putInt, so it takes four bytes, lowest first.
 */
#pragma once
// Path-cache files written from the format, byte by byte, independent of
// the reader: entries in the order given.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace leveltest {

struct CacheSample {
  float nx, ny, x, y;
  // Stands last so that a sample can be given as just {nx, ny, x, y}, although in the file it
  // comes first.
  uint32_t reserved = 0;
};

struct CacheTrack {
  int32_t offset;
  std::vector<CacheSample> samples;
};

struct CacheEntry {
  int32_t linkIndex;
  std::vector<std::pair<int32_t, uint32_t>> pairs;
  std::vector<CacheTrack> tracks;
};

inline void putInt(std::string& out, int32_t v) {
  // Shifting an unsigned copy keeps negative numbers well defined: -1 becomes four FF bytes.
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline void putFloat(std::string& out, float f) {
  int32_t v;
  static_assert(sizeof v == sizeof f, "4-byte floats");
  // Copies the bits, not the value: 1.0f goes out as 00 00 80 3F.
  __builtin_memcpy(&v, &f, 4);
  putInt(out, v);
}

// An empty list gives just the four zero bytes of its count. A sample takes 20 bytes.
inline std::string cacheBytes(const std::vector<CacheEntry>& entries) {
  std::string out;
  putInt(out, static_cast<int32_t>(entries.size()));
  for (const CacheEntry& e : entries) {
    putInt(out, e.linkIndex);
    putInt(out, static_cast<int32_t>(e.pairs.size()));
    for (const auto& [key, value] : e.pairs) {
      putInt(out, key);
      putInt(out, static_cast<int32_t>(value));
    }
    putInt(out, static_cast<int32_t>(e.tracks.size()));
    for (const CacheTrack& t : e.tracks) {
      putInt(out, t.offset);
      putInt(out, static_cast<int32_t>(t.samples.size()));
      for (const CacheSample& s : t.samples) {
        putInt(out, static_cast<int32_t>(s.reserved));
        putFloat(out, s.nx);
        putFloat(out, s.ny);
        putFloat(out, s.x);
        putFloat(out, s.y);
      }
    }
  }
  return out;
}

} // namespace leveltest
