/*
 * Fills and blends pixels in straight, non-premultiplied RGBA and encodes the picture as an 8-bit
 * PNG in memory through libpng.
 */
#include "Picture.h"

#include <png.h>
#include <stdexcept>

namespace datagen {

void Picture::Fill(Rgba colour) {
  for (Rgba& p : mPixels) p = colour;
}

void Picture::Blend(int x, int y, Rgba colour, float coverage) {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || coverage <= 0.0f) return;
  if (coverage > 1.0f) coverage = 1.0f;
  Rgba& d = At(x, y);
  const float sa = colour.a / 255.0f * coverage;
  const float da = d.a / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  // Nothing visible on either side leaves the pixel as it was and keeps mix from dividing by zero.
  if (oa <= 0.0f) return;
  // Weights the colours by alpha, then divides by the resulting alpha to get back to straight
  // colour: opaque red at coverage 0.5 over an empty pixel stays full red, with alpha 128.
  auto mix = [&](uint8_t s, uint8_t t) {
    return static_cast<uint8_t>((s * sa + t * da * (1.0f - sa)) / oa + 0.5f);
  };
  d = Rgba{mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), static_cast<uint8_t>(oa * 255.0f + 0.5f)};
}

namespace {
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
} // namespace

std::vector<uint8_t> Picture::EncodePng() const {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) throw std::runtime_error("libpng: out of memory");
  // libpng reports errors by jumping back here, so the write struct is freed before the exception
  // leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &out, &AppendToVector, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(mWidth), static_cast<png_uint_32>(mHeight), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < mHeight; ++y) {
    // Rows are handed over in place, which relies on Rgba being four bytes in r, g, b, a order.
    png_write_row(png, reinterpret_cast<png_const_bytep>(&mPixels[static_cast<size_t>(y) * mWidth]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

} // namespace datagen
