// Fuzz entry: one document from memory. Every byte string must either fail
// with a status or give a document whose arrays match its sizes.
#include "Ostrane/Core/File/Psd/PsdDocument.h"
#include "Ostrane/Core/File/Psd/PsdSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PsdMemorySource source(data, size);
  PsdDocument* doc = nullptr;
  if (PsdLoadFromSource(&doc, &source) != 0) return 0;
  // Read every pixel the callers would, so a size mismatch shows as a bad
  // access under the sanitizers.
  volatile uint32_t sink = 0;
  for (const PsdLayerRecord& layer : doc->layers) {
    if (layer.pixels.empty()) continue;
    const int64_t n = int64_t{layer.width} * layer.height;
    const uint32_t* p = layer.pixels.data();
    for (int64_t i = 0; i < n; i += 61) sink = sink + p[i];
    sink = sink + p[n - 1];
  }
  PsdFree(doc);
  return 0;
}
