// JPEG thumbnail of image resources 1033/1036, decoded with libjpeg in
// buffered-image mode over a suspending source: a stream that stops early
// leaves the rows decoded so far and is not an error.
#include "Ostrane/Core/File/Psd/PsdReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// Thumbnails are small previews; this is far above what one needs.
constexpr int64_t kMaxJpegMemory = int64_t{64} << 20;

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Everything the libjpeg calls touch lives here, on the heap, so nothing with
// a destructor sits between setjmp and a longjmp out of libjpeg.
struct JpegDecoder {
  jpeg_decompress_struct cinfo;
  JpegError error;
  jpeg_source_mgr source;
  bool created = false;
  unsigned char* pixels = nullptr;
  size_t pixelBytes = 0;
  int width = 0, height = 0, bytesPerPixel = 3;
  size_t stride = 0;
};

void ErrorExit(j_common_ptr cinfo) {
  JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->output_message)(cinfo);
  longjmp(error->jump, 1);
}

// The decoder writes no messages of its own; callers report the status.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
boolean FillInputBuffer(j_decompress_ptr) { return FALSE; }
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  const size_t n = static_cast<size_t>(count) < src->bytes_in_buffer ? static_cast<size_t>(count)
                                                                      : src->bytes_in_buffer;
  src->next_input_byte += n;
  src->bytes_in_buffer -= n;
}
void TermSource(j_decompress_ptr) {}

// Converts rows just delivered into 3 or 4 bytes per pixel in place.
bool ConvertRows(JpegDecoder& d, unsigned char* rows, int count) {
  const jpeg_decompress_struct& c = d.cinfo;
  for (int row = 0; row < count; ++row) {
    unsigned char* p = rows + row * d.stride;
    switch (c.out_color_space) {
      case JCS_GRAYSCALE:
        for (int x = d.width; x-- > 0;) p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = p[x];
        break;
      case JCS_RGB:
        break;
      case JCS_CMYK:
        for (int x = 0; x < d.width; ++x) {
          unsigned char* q = p + 4 * x;
          const int k = q[3];
          for (int i = 0; i < 3; ++i)
            q[i] = static_cast<unsigned char>(c.saw_Adobe_marker ? q[i] * k / 255 : (255 - q[i]) * (255 - k) / 255);
          q[3] = 255;
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

// Runs the whole stream; false on a libjpeg error or an unusable stream.
bool Decode(PsdContext& ctx, JpegDecoder& d, const unsigned char* data, size_t length) {
  jpeg_decompress_struct& c = d.cinfo;
  c.err = jpeg_std_error(&d.error.pub);
  d.error.pub.error_exit = ErrorExit;
  d.error.pub.output_message = OutputMessage;
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&c);
  d.created = true;
  d.source.init_source = InitSource;
  d.source.fill_input_buffer = FillInputBuffer;
  d.source.skip_input_data = SkipInputData;
  d.source.resync_to_restart = jpeg_resync_to_restart;
  d.source.term_source = TermSource;
  d.source.next_input_byte = data;
  d.source.bytes_in_buffer = length;
  c.src = &d.source;

  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return true;
  // The declared size is charged before jpeg_start_decompress, which in
  // buffered-image mode allocates the coefficients of the whole picture; a
  // colour space without a row conversion is refused here too, as its rows
  // may be wider than the buffer's.
  switch (c.out_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB: d.bytesPerPixel = 3; break;
    case JCS_CMYK: d.bytesPerPixel = 4; break;
    default: return false;
  }
  const int64_t bytes = int64_t{d.bytesPerPixel} * c.image_width * c.image_height;
  if (!PsdBudget(ctx, bytes)) return false;
  // libjpeg's own memory stays within what the budget has left (0 would
  // mean no limit); past it libjpeg asks for a backing store, which this
  // libjpeg lacks, and stops with an error.
  c.mem->max_memory_to_use = static_cast<long>(std::max<int64_t>(1, std::min(ctx.budget, kMaxJpegMemory)));
  c.buffered_image = TRUE;
  if (!jpeg_start_decompress(&c)) return true;
  c.do_fancy_upsampling = FALSE;
  c.do_block_smoothing = FALSE;
  if (c.output_width != c.image_width || c.output_height != c.image_height || c.output_components > d.bytesPerPixel)
    return false;
  d.pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bytes) + 1, 1));
  if (d.pixels == nullptr) return false;
  d.pixelBytes = static_cast<size_t>(bytes);
  d.width = static_cast<int>(c.output_width);
  d.height = static_cast<int>(c.output_height);
  d.stride = static_cast<size_t>(d.bytesPerPixel) * d.width;

  // All data is present, so a suspension means the stream ends here; a pass
  // that makes no progress ends the walk.
  while (!jpeg_input_complete(&c)) {
    const int scan = c.input_scan_number;
    const size_t before = d.source.bytes_in_buffer;
    if (!jpeg_start_output(&c, scan)) break;
    bool suspended = false;
    while (c.output_scanline < c.output_height) {
      JSAMPROW rows[16];
      const JDIMENSION first = c.output_scanline;
      int want = c.rec_outbuf_height < 1 ? 1 : c.rec_outbuf_height;
      if (want > 16) want = 16;
      if (static_cast<JDIMENSION>(want) > c.output_height - first) want = static_cast<int>(c.output_height - first);
      for (int i = 0; i < want; ++i) rows[i] = d.pixels + (first + i) * d.stride;
      const JDIMENSION got = jpeg_read_scanlines(&c, rows, static_cast<JDIMENSION>(want));
      if (got == 0) {
        suspended = true;
        break;
      }
      if (!ConvertRows(d, d.pixels + first * d.stride, static_cast<int>(got))) return false;
    }
    if (suspended || !jpeg_finish_output(&c)) break;
    if (c.input_scan_number == scan && d.source.bytes_in_buffer == before) break;
  }
  return true;
}

}  // namespace

int PsdDecodeThumbnail(PsdContext& ctx, int64_t length, std::vector<uint32_t>& pixels, int32_t* width,
                       int32_t* height) {
  PsdReader& r = ctx.reader;
  *width = *height = 0;
  pixels.clear();
  if (length <= 0) return PSD_OK;
  if (length > r.Remaining()) return PSD_ERR_THUMBNAIL;
  std::vector<unsigned char> data(static_cast<size_t>(length));
  if (r.Read(data.data(), data.size()) != data.size()) return PSD_ERR_THUMBNAIL;

  JpegDecoder* d = new JpegDecoder();
  const bool ok = Decode(ctx, *d, data.data(), data.size());
  int status = ok ? PSD_OK : PSD_ERR_THUMBNAIL;
  if (ok && d->pixels != nullptr) {
    const int64_t count = int64_t{d->width} * d->height;
    if (!PsdBudget(ctx, count * 4)) {
      status = PSD_ERR_ALLOC;
    } else {
      pixels.resize(static_cast<size_t>(count));
      const unsigned char* p = d->pixels;
      for (int64_t i = 0; i < count; ++i, p += d->bytesPerPixel)
        pixels[i] = d->bytesPerPixel == 4
                        ? uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]
                        : 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      *width = d->width;
      *height = d->height;
    }
  }
  // Destroying also abandons an unfinished decompression; it cannot fail.
  if (d->created) jpeg_destroy_decompress(&d->cinfo);
  std::free(d->pixels);
  delete d;
  return status;
}
