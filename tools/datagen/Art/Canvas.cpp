/*
 * Draws vector shapes with Cairo on an ARGB image and encodes the result as PNG. Drawing takes two
 * steps: a shape method replaces the current path, then a fill or stroke method paints it and uses
 * it up, unless it is told to keep it. Limbs, shadows, glows and captions build their own path and
 * so discard one that is still waiting. Captions on all canvases share one pair of font faces
 * behind one lock.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace datagen::art {

namespace {

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void AddStop(cairo_pattern_t* pattern, double at, const Colour& c) {
  cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
}

// The caption faces, loaded once for the whole run.
class Faces {
 public:
  static cairo_font_face_t* Get(Canvas::Face face) {
    // Built at the first call, and the language makes that start-up safe across threads. If
    // loading throws, the next call tries again.
    static Faces faces;
    return face == Canvas::Face::kSerifBold ? faces.mSerif : faces.mSans;
  }

 private:
  // Loads both faces at once, so a missing file fails the first caption whichever face it asks
  // for.
  Faces() {
    if (FT_Init_FreeType(&mLibrary) != 0) throw std::runtime_error("freetype: cannot start");
    mSerif = Load("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    mSans = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  }
  cairo_font_face_t* Load(const char* path) {
    FT_Face face = nullptr;
    if (FT_New_Face(mLibrary, path, 0, &face) != 0) throw std::runtime_error(std::string("cannot read font ") + path);
    // The Cairo face refers to the FreeType face and does not own it, so the FreeType face must
    // stay open for as long as captions are drawn.
    return cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  FT_Library mLibrary = nullptr;
  cairo_font_face_t* mSerif = nullptr;
  cairo_font_face_t* mSans = nullptr;
};

// libpng hands over the output in pieces; the vector is the pointer registered in EncodePng().
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

} // namespace

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      mCr(cairo_create(mSurface)) {
  // Cairo returns an object in an error state instead of null, and a context made on a failed
  // surface takes over its error, so this one check covers both calls.
  if (cairo_status(mCr) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot make a canvas");
  cairo_set_antialias(mCr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(mCr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(mCr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  // Both pointers are null in a canvas that has been moved from.
  if (mCr) cairo_destroy(mCr);
  if (mSurface) cairo_surface_destroy(mSurface);
}

// Takes over the surface and the context and leaves null behind, so they are released once. The
// source keeps its size but can no longer be drawn on.
Canvas::Canvas(Canvas&& other) noexcept
    : mWidth(other.mWidth), mHeight(other.mHeight), mSurface(std::exchange(other.mSurface, nullptr)),
      mCr(std::exchange(other.mCr, nullptr)) {}

void Canvas::RoundedRect(double x, double y, double w, double h, double radius) {
  // A larger radius would make the corner arcs overlap: for a 10 x 4 box, 5 is cut to 2.
  radius = std::fmin(radius, std::fmin(w, h) / 2);
  cairo_new_path(mCr);
  // Starts without a current point, so no line is drawn towards the first arc. Cairo itself adds
  // the straight sides between the arcs.
  cairo_new_sub_path(mCr);
  cairo_arc(mCr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(mCr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(mCr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(mCr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(mCr);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry) {
  cairo_new_path(mCr);
  // A scale of zero would put the context into an error state that stops all later drawing, so
  // such a size leaves an empty path.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(mCr);
  cairo_translate(mCr, cx, cy);
  cairo_scale(mCr, rx, ry);
  cairo_arc(mCr, 0, 0, 1, 0, 2 * M_PI);
  // The path keeps its stretched shape, but undoing the scale before any stroke keeps the outline
  // equally wide all round.
  cairo_restore(mCr);
  cairo_close_path(mCr);
}

void Canvas::Polygon(const std::vector<Point>& points) {
  cairo_new_path(mCr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) cairo_move_to(mCr, points[i].x, points[i].y);
    else cairo_line_to(mCr, points[i].x, points[i].y);
  }
  cairo_close_path(mCr);
}

void Canvas::Shaded(const Colour& base, double outline) {
  double x0, y0, x1, y1;
  // The gradient spans the bounding box of the path from top left to bottom right, so the path
  // must be set before this call.
  cairo_fill_extents(mCr, &x0, &y0, &x1, &y1);
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStop(pattern, 0.0, base.Lighter(0.35));
  AddStop(pattern, 0.45, base);
  AddStop(pattern, 1.0, base.Darker(0.3));
  cairo_set_source(mCr, pattern);
  cairo_fill_preserve(mCr);
  cairo_pattern_destroy(pattern);
  if (outline > 0) {
    SetColour(mCr, base.Darkest());
    cairo_set_line_width(mCr, outline);
    cairo_stroke(mCr);
  }
  // Without an outline the path would still be there after the preserving fill.
  cairo_new_path(mCr);
}

void Canvas::Flat(const Colour& colour) {
  SetColour(mCr, colour);
  cairo_fill(mCr);
}

// The stroke is centred on the edge, so half its width covers the fill.
void Canvas::FlatOutlined(const Colour& fill, const Colour& outline, double width) {
  SetColour(mCr, fill);
  cairo_fill_preserve(mCr);
  SetColour(mCr, outline);
  cairo_set_line_width(mCr, width);
  cairo_stroke(mCr);
}

// Beyond y0 and y1 the end colours simply continue. Keeping the path lets another fill or an
// outline follow on the same shape.
void Canvas::Vertical(const Colour& top, const Colour& bottom, double y0, double y1, bool keepPath) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(pattern, 0, top);
  AddStop(pattern, 1, bottom);
  cairo_set_source(mCr, pattern);
  if (keepPath) cairo_fill_preserve(mCr);
  else cairo_fill(mCr);
  cairo_pattern_destroy(pattern);
}

// Outside the radius the outer colour continues to the edge of the path.
void Canvas::Radial(double cx, double cy, double radius, const Colour& inner, const Colour& outer, bool keepPath) {
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(pattern, 0, inner);
  AddStop(pattern, 1, outer);
  cairo_set_source(mCr, pattern);
  if (keepPath) cairo_fill_preserve(mCr);
  else cairo_fill(mCr);
  cairo_pattern_destroy(pattern);
}

void Canvas::Stroke(const Colour& colour, double width) {
  SetColour(mCr, colour);
  cairo_set_line_width(mCr, width);
  cairo_stroke(mCr);
}

void Canvas::Limb(double x0, double y0, double x1, double y1, double width, const Colour& colour) {
  cairo_new_path(mCr);
  cairo_move_to(mCr, x0, y0);
  cairo_line_to(mCr, x1, y1);
  SetColour(mCr, colour.Darkest());
  // The dark line is 4 wider, which leaves a rim of 2 on each side once the coloured line is drawn
  // over it.
  cairo_set_line_width(mCr, width + 4);
  cairo_stroke_preserve(mCr);
  SetColour(mCr, colour);
  cairo_set_line_width(mCr, width);
  cairo_stroke(mCr);
}

void Canvas::Shadow(double cx, double cy, double width, double alpha) {
  const double rx = width / 2, ry = width / 6;
  cairo_save(mCr);
  cairo_translate(mCr, cx, cy);
  // Squashes a circle into an ellipse a third as high as it is wide: a width of 60 gives radii 30
  // and 10. The width must not be zero, as the ratio would be 0 / 0.
  cairo_scale(mCr, 1.0, ry / rx);
  cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
  cairo_pattern_add_color_stop_rgba(pattern, 0.0, 0, 0, 0, alpha);
  cairo_pattern_add_color_stop_rgba(pattern, 0.6, 0, 0, 0, alpha * 0.8);
  cairo_pattern_add_color_stop_rgba(pattern, 1.0, 0, 0, 0, 0);
  cairo_set_source(mCr, pattern);
  cairo_new_path(mCr);
  cairo_arc(mCr, 0, 0, rx, 0, 2 * M_PI);
  cairo_fill(mCr);
  cairo_pattern_destroy(pattern);
  cairo_restore(mCr);
}

void Canvas::Glow(double cx, double cy, double radius, const Colour& colour) {
  cairo_save(mCr);
  // Adds light to what is already drawn instead of covering it; the restore at the end puts the
  // normal operator back.
  cairo_set_operator(mCr, CAIRO_OPERATOR_ADD);
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(pattern, 0.0, colour);
  // Falls off quickly near the middle: an alpha of 0.8 is down to 0.36 at 0.4 of the radius and
  // reaches 0 at the rim.
  AddStop(pattern, 0.4, colour.WithAlpha(colour.a * 0.45));
  AddStop(pattern, 1.0, colour.WithAlpha(0));
  cairo_set_source(mCr, pattern);
  cairo_new_path(mCr);
  cairo_arc(mCr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(mCr);
  cairo_pattern_destroy(pattern);
  cairo_restore(mCr);
}

void Canvas::Caption(const std::string& text, double cx, double baseline, double size, const Colour& fill,
                     const Colour& outline, double outlineWidth, Face face) {
  // FreeType faces are not safe to share between threads.
  static std::mutex fontLock;
  // Held until the end of the method, so it covers the loading of the faces as well as their use,
  // for every canvas.
  std::lock_guard<std::mutex> hold(fontLock);
  cairo_save(mCr);
  cairo_set_font_face(mCr, Faces::Get(face));
  cairo_set_font_size(mCr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(mCr, text.c_str(), &extents);
  cairo_new_path(mCr);
  // Centres by the advance width: a text 40 wide around 100 starts at 80.
  cairo_move_to(mCr, cx - extents.x_advance / 2, baseline);
  cairo_text_path(mCr, text.c_str());
  if (outlineWidth > 0) {
    SetColour(mCr, outline);
    // The width is doubled because the fill drawn afterwards hides the inner half of the stroke.
    cairo_set_line_width(mCr, outlineWidth * 2);
    cairo_stroke_preserve(mCr);
  }
  SetColour(mCr, fill);
  cairo_fill(mCr);
  cairo_restore(mCr);
}

// Puts the other canvas with its top left corner at (x, y). The current path is neither used nor
// lost.
void Canvas::Paint(const Canvas& other, double x, double y, double alpha) {
  cairo_surface_flush(other.mSurface);
  cairo_save(mCr);
  cairo_set_source_surface(mCr, other.mSurface, x, y);
  cairo_paint_with_alpha(mCr, alpha);
  cairo_restore(mCr);
}

std::vector<uint8_t> Canvas::EncodePng() const {
  // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
  cairo_surface_flush(mSurface);
  const unsigned char* data = cairo_image_surface_get_data(mSurface);
  const int stride = cairo_image_surface_get_stride(mSurface);
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error("libpng: out of memory");
  // Made before setjmp on purpose: an error jumps back there without running the destructors of
  // objects created in between.
  std::vector<uint8_t> row(static_cast<size_t>(mWidth) * 4);
  // libpng reports errors by jumping back to this point, where they become an exception after its
  // structures are freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &out, &AppendToVector, nullptr);
  // Quick compression: the generator runs before many tests.
  png_set_compression_level(png, 2);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(mWidth), static_cast<png_uint_32>(mHeight), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < mHeight; ++y) {
    // Cairo keeps premultiplied 0xAARRGGBB words; PNG wants straight RGBA.
    const auto* words = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < mWidth; ++x) {
      const uint32_t p = words[x];
      const uint32_t a = p >> 24;
      uint8_t* o = &row[static_cast<size_t>(x) * 4];
      // Fully transparent pixels are written as zeros, which also avoids dividing by zero below.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Divides the alpha back out with rounding: a stored 64 at alpha 128 gives (16320 + 64) /
      // 128 = 128. The limit of 255 keeps a colour above its alpha from wrapping round.
      auto straight = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      o[0] = straight((p >> 16) & 0xFF);
      o[1] = straight((p >> 8) & 0xFF);
      o[2] = straight(p & 0xFF);
      o[3] = static_cast<uint8_t>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

} // namespace datagen::art
