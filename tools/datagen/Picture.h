#pragma once
// An RGBA picture in memory, rows from the top, and its PNG encoding.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Picture {
 public:
  Picture(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height) {}

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  Rgba& At(int x, int y) { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
  const Rgba& At(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
  const std::vector<Rgba>& Pixels() const { return mPixels; }

  void Fill(Rgba colour);
  // Source-over blend of `colour` with `coverage` (0..1) at (x, y); outside
  // pixels are ignored.
  void Blend(int x, int y, Rgba colour, float coverage);

  std::vector<uint8_t> EncodePng() const;

 private:
  int mWidth;
  int mHeight;
  std::vector<Rgba> mPixels;
};

} // namespace datagen
