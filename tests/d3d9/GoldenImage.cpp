/*
 * Encodes 32-bit ARGB pixels as PNG, decodes them again and checks a rendered image against a
 * stored reference. CompareGolden drives the other two functions: in update mode it hands the
 * pixels to WritePng and returns without comparing, otherwise ReadPng loads the reference and
 * size, colour and alpha must match exactly. Pitch counts pixels, not bytes, so a source row may
 * be longer than the image is wide, while decoded rows are tightly packed.
 */
#include "GoldenImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace testimg {

bool WritePng(const std::string& path, const uint32_t* argb, int width, int height, int pitch) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp returns 0 on the first pass. If a later libpng call reports an error, control jumps
  // back here with a nonzero value and the function returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = argb[static_cast<size_t>(y) * pitch + x];
      // PNG stores bytes in R, G, B, A order, so 0x80204060 becomes 20 40 60 80.
      row[4 * x + 0] = static_cast<uint8_t>(c >> 16);
      row[4 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[4 * x + 2] = static_cast<uint8_t>(c);
      row[4 * x + 3] = static_cast<uint8_t>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& argb, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA; // bytes B, G, R, A: little-endian 0xAARRGGBB
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // The zero row stride passed to png_image_finish_read means tightly packed rows, so width times
  // height elements are exactly enough.
  argb.assign(static_cast<size_t>(width) * height, 0);
  if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

std::string CompareGolden(const std::string& name, const uint32_t* argb, int width, int height, int pitch) {
  const std::string golden = std::string(OSTRANE_TEST_DATA) + "/golden/" + name + ".png";
  const char* update = std::getenv("OSTRANE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    return WritePng(golden, argb, width, height, pitch) ? std::string() : "cannot write " + golden;
  }
  std::vector<uint32_t> expected;
  int ew = 0, eh = 0;
  std::string problem;
  if (!ReadPng(golden, expected, ew, eh)) {
    problem = "missing golden " + golden;
  } else if (ew != width || eh != height) {
    problem = "size differs from " + golden;
  } else {
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (expected[static_cast<size_t>(y) * width + x] != argb[static_cast<size_t>(y) * pitch + x]) {
          // The post-increment yields 0 just for the first mismatch in row order, which fixes the
          // reported position while the count goes on.
          if (differing++ == 0) {
            firstX = x;
            firstY = y;
          }
        }
    if (differing == 0) return std::string();
    problem = std::to_string(differing) + " pixels differ from " + golden + ", first at (" + std::to_string(firstX) +
              ", " + std::to_string(firstY) + ")";
  }
  std::filesystem::create_directories("golden_actual");
  const std::string actual = "golden_actual/" + name + ".png";
  WritePng(actual, argb, width, height, pitch);
  return problem + "; actual image written to " + (std::filesystem::current_path() / actual).string();
}

} // namespace testimg
