#pragma once
// A cairo drawing surface with the few strokes the demo art is made of:
// shapes filled with a light-from-the-top-left gradient and a 2 px outline in
// their own darkest tone, soft ground shadows, glows and outlined captions.
#include "Palette.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datagen::art {

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas(Canvas&& other) noexcept;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // For anything the helpers below do not cover.
  cairo_t* Cr() const { return mCr; }

  // Paths: each starts a new path.
  void RoundedRect(double x, double y, double w, double h, double radius);
  void Ellipse(double cx, double cy, double rx, double ry);
  void Polygon(const std::vector<Point>& points);

  // Fills of the current path. `Shaded` is the sprite look: a gradient from
  // a lighter top-left to a darker bottom-right of the path's extent, then
  // the 2 px outline in the colour's darkest tone. The path is consumed.
  void Shaded(const Colour& base, double outline = 2.0);
  void Flat(const Colour& colour);
  void FlatOutlined(const Colour& fill, const Colour& outline, double width = 2.0);
  void Vertical(const Colour& top, const Colour& bottom, double y0, double y1, bool keepPath = false);
  void Radial(double cx, double cy, double radius, const Colour& inner, const Colour& outer, bool keepPath = false);
  void Stroke(const Colour& colour, double width);
  // A limb or pole: a round-capped line `width` wide with the 2 px outline.
  void Limb(double x0, double y0, double x1, double y1, double width, const Colour& colour);

  // The soft ground shadow: black, 35 % in the middle, height a third of its width.
  void Shadow(double cx, double cy, double width, double alpha = 0.35);
  // A round glow fading to nothing, drawn additively.
  void Glow(double cx, double cy, double radius, const Colour& colour);

  // Text with its baseline centred on (cx, baseline), white-ish fill and an
  // outline `outline` px wide outside the glyphs.
  enum class Face { kSerifBold, kSansBold };
  void Caption(const std::string& text, double cx, double baseline, double size, const Colour& fill,
               const Colour& outline, double outlineWidth = 2.0, Face face = Face::kSerifBold);

  // The whole canvas at opacity `alpha` onto this one, at (x, y).
  void Paint(const Canvas& other, double x, double y, double alpha = 1.0);

  std::vector<uint8_t> EncodePng() const;

 private:
  int mWidth;
  int mHeight;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

} // namespace datagen::art
