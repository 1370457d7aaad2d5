#pragma once
// Scratch lists of one text draw: the first entries live in place, so an
// ordinary text needs no heap allocation; longer ones continue in a vector.
#include "Ostrane/Core/Render/TextStyle.h"

#include <cstddef>
#include <vector>

namespace render {

template <class T, size_t N>
class ScratchList {
 public:
  void PushBack(const T& value) {
    if (mSize < N) {
      mFixed[mSize] = value;
    } else {
      mMore.push_back(value);
    }
    ++mSize;
  }
  size_t Size() const { return mSize; }
  bool Empty() const { return mSize == 0; }
  const T& operator[](size_t i) const { return i < N ? mFixed[i] : mMore[i - N]; }
  T& operator[](size_t i) { return i < N ? mFixed[i] : mMore[i - N]; }
  void Clear() {
    mSize = 0;
    mMore.clear();
  }

 private:
  T mFixed[N];
  std::vector<T> mMore;
  size_t mSize = 0;
};

using TextLineList = ScratchList<TextLine, 1024>;
using GlyphRunList = ScratchList<GlyphRun, 256>;

} // namespace render
