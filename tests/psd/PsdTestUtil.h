#pragma once
// Loading fixtures from memory, for the decoder's tests.
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "Ostrane/Core/File/Psd/PsdSource.h"
#include "psd/PsdWriter.h"

#include <cstdint>
#include <random>

namespace psdtest {

struct Loaded {
  int status = 0;
  PsdDocument* doc = nullptr;
  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  Loaded(Loaded&& o) noexcept : status(o.status), doc(o.doc) { o.doc = nullptr; }
  ~Loaded() {
    if (doc) PsdFree(doc);
  }
};

inline Loaded LoadBytes(const Bytes& bytes) {
  Loaded l;
  PsdMemorySource source(bytes.data(), bytes.size());
  l.status = PsdLoadFromSource(&l.doc, &source);
  return l;
}

inline Bytes Noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

// A plane of w x h samples at the depth; 16-bit samples carry value in the
// high byte and noise in the low byte.
inline Bytes Plane(int64_t w, int64_t h, int depth, uint32_t seed) {
  const int64_t rb = RowBytes(w, depth);
  Bytes b = Noise(static_cast<size_t>(rb * h), seed);
  // Runs of equal bytes so RLE has something to pack.
  for (size_t i = 0; i + 8 < b.size(); i += 23)
    for (size_t k = 1; k < 6; ++k) b[i + k] = b[i];
  return b;
}

// An RGB document with the given layers and an empty merged image.
inline WriterDocument RgbDocument(int32_t w, int32_t h) {
  WriterDocument doc;
  doc.channels = 3;
  doc.width = w;
  doc.height = h;
  return doc;
}

inline WriterLayer SolidLayer(const std::string& name, int32_t top, int32_t left, int32_t h, int32_t w,
                              uint8_t r, uint8_t g, uint8_t b, int compression = 1) {
  WriterLayer layer;
  layer.name = name;
  layer.top = top;
  layer.left = left;
  layer.bottom = top + h;
  layer.right = left + w;
  layer.compression = compression;
  const size_t n = static_cast<size_t>(w) * h;
  layer.channels = {{-1, Bytes(n, 255)}, {0, Bytes(n, r)}, {1, Bytes(n, g)}, {2, Bytes(n, b)}};
  return layer;
}

}  // namespace psdtest
