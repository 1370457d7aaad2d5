#pragma once
// Reader of descriptor structures (keyed, typed values) inside one extra
// layer data block. Every loop stops at the block's end and nesting is
// bounded, so damaged counts cannot run the reader away.
#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <cstring>
#include <optional>

struct PsdKeyValue {
  uint32_t id = 0;  // 4-letter id; 0 for text keys
  char text[256] = {};
  bool isText = false;
  bool Is(const char* t) const { return isText && std::strcmp(text, t) == 0; }
  bool Is(uint32_t k) const { return !isText && id == k; }
};

class PsdDescriptorReader {
 public:
  static constexpr int kMaxDepth = 16;

  PsdDescriptorReader(PsdReader& reader, int64_t end) : r(reader), mEnd(end) {}

  bool More() const { return r.Offset() < mEnd && !r.AtEnd(); }
  int64_t Left() const { return mEnd - r.Offset(); }

  PsdKeyValue Key();
  void SkipClassName();  // count (4), count UTF-16 units
  void SkipValue(uint32_t type, int depth = 0);
  void SkipDescriptorBody(int depth);  // class name, class id, items

  // Reads an item count, then hands each item to item(key, type) until the
  // count or the block ends; an item it returns false for is skipped at
  // `depth`.
  template <class F>
  void ForEachItem(F item, int depth = 0) {
    const int64_t count = r.I32();
    for (int64_t i = 0; i < count && More(); ++i) {
      const PsdKeyValue key = Key();
      const uint32_t type = r.U32();
      if (!item(key, type)) SkipValue(type, depth);
    }
  }

  // A number of type "UntF", "doub", "long" or "bool"; other types are
  // skipped and give nothing.
  std::optional<double> Number(uint32_t type);
  std::optional<bool> Boolean(uint32_t type);
  // "Opct" percentages as bytes.
  std::optional<uint8_t> Percent(uint32_t type);

  // The value id of an "enum" (the type id is skipped).
  std::optional<PsdKeyValue> Enum(uint32_t type);
  std::optional<int32_t> BlendMode(uint32_t type);
  std::optional<int32_t> Technique(uint32_t type);
  std::optional<int32_t> GradientType(uint32_t type);

  std::optional<uint32_t> Color(uint32_t type);
  void Gradient(uint32_t type, PsdGradient& out);
  void PatternRef(uint32_t type, PsdPatternRef& out);
  void Point(uint32_t type, int32_t* x, int32_t* y);
  void Contour(uint32_t type, uint8_t table[256]);

  PsdReader& r;

 private:
  uint32_t ColorBody();
  int64_t mEnd;
};

// Fills a contour table from curve points (x input, y output levels).
void PsdContourTable(const int* xs, const int* ys, const bool* corners, int count, uint8_t table[256]);
