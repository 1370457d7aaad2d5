/*
 * Builds a layered Photoshop document in memory from pictures named by slash-separated paths, and
 * turns cairo canvases into such pictures. Records first expands the top-first picture list into
 * the bottom-first record list of the format, adding group markers where the paths change.
 * WriteLayeredPsd then packs the channels and writes the records with their sizes, followed by the
 * pixel data in the same order. Section lengths are filled in through pairs of BeginLength and
 * EndLength, which have to nest.
 */
#include "PsdLayers.h"

#include "PackBits.h"

#include <algorithm>
#include <stdexcept>

namespace datagen {

namespace {

using Bytes = std::vector<uint8_t>;

struct Out {
  Bytes b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Tag(const char* four) { b.insert(b.end(), four, four + 4); }
  void Raw(const Bytes& data) { b.insert(b.end(), data.begin(), data.end()); }
  size_t BeginLength() {
    const size_t at = b.size();
    U32(0);
    return at;
  }
  // Pads the section to a multiple of pad before measuring it, so the zero bytes belong to the
  // stored length; a pad of 1 adds nothing.
  void EndLength(size_t at, size_t pad) {
    while ((b.size() - at - 4) % pad) b.push_back(0);
    const uint32_t length = static_cast<uint32_t>(b.size() - at - 4);
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
  }
};

// One record of the layer list: a picture, a group's opening (the record
// above its children) or a group's end (the record below them).
struct Record {
  std::string name;
  // Points into the caller's layer vector, so a record mustn't outlive it. Null for the background
  // and the group markers.
  const PsdPicture* picture = nullptr;
  int section = 0; // 0 picture, 1 group, 3 end of group
};

// A channel as stored: compression word, row byte counts, packed rows.
Bytes RleChannel(const PsdPicture* picture, int component) {
  Out out;
  out.U16(1);
  // Records without a picture, and empty pictures, get the compression word and nothing else.
  if (!picture || picture->width <= 0 || picture->height <= 0) return out.b;
  const size_t w = static_cast<size_t>(picture->width);
  std::vector<Bytes> rows;
  Bytes row(w);
  for (int y = 0; y < picture->height; ++y) {
    for (size_t x = 0; x < w; ++x) row[x] = picture->rgba[(static_cast<size_t>(y) * w + x) * 4 + component];
    rows.push_back(PackBitsRow(row.data(), w));
    // The count goes out at once while the packed row waits, because the count table precedes the
    // data.
    out.U16(static_cast<uint32_t>(rows.back().size()));
  }
  for (const Bytes& r : rows) out.Raw(r);
  return out.b;
}

// Even an empty path gives one part, so Records can take back() without a check.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(path.substr(start, slash - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

// Bottom record first, as the file stores them.
std::vector<Record> Records(const std::vector<PsdPicture>& layers) {
  std::vector<Record> records;
  // The reader never takes the bottom record as a picture.
  records.push_back(Record{"Background", nullptr, 0});
  std::vector<std::string> open;
  // Walks from the last, lowest picture upwards. For the input ui/top, ui/btn/a, bg the records
  // become Background, bg, end, end, a, btn, top, ui.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    std::vector<std::string> parts = Split(it->name);
    const std::string leaf = parts.back();
    parts.pop_back();
    size_t common = 0;
    while (common < open.size() && common < parts.size() && open[common] == parts[common]) ++common;
    // Groups the next picture isn't in are closed innermost first. Going upwards, a group's named
    // record comes after its children, so it is written here and not when the group is entered.
    while (open.size() > common) {
      records.push_back(Record{open.back(), nullptr, 1});
      open.pop_back();
    }
    for (size_t i = common; i < parts.size(); ++i) {
      records.push_back(Record{"</Layer group>", nullptr, 3});
      open.push_back(parts[i]);
    }
    records.push_back(Record{leaf, &*it, 0});
  }
  // Groups still open above the topmost picture get their named records here; without them their
  // end markers would have no partner.
  while (!open.empty()) {
    records.push_back(Record{open.back(), nullptr, 1});
    open.pop_back();
  }
  return records;
}

// Expects the four channels in the order alpha, red, green, blue, to match kIds. The sizes written
// here are what locates the pixel data later.
void LayerRecord(Out& w, const Record& record, const std::vector<Bytes>& channels) {
  const PsdPicture* p = record.picture;
  const int32_t top = p ? p->y : 0, left = p ? p->x : 0;
  w.I32(top);
  w.I32(left);
  w.I32(top + (p ? p->height : 0));
  w.I32(left + (p ? p->width : 0));
  w.U16(4);
  static const int16_t kIds[4] = {-1, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    w.U16(static_cast<uint16_t>(kIds[i]));
    w.U32(static_cast<uint32_t>(channels[static_cast<size_t>(i)].size()));
  }
  w.Tag("8BIM");
  w.Tag(record.section == 1 ? "pass" : "norm");
  w.U8(255); // opacity
  w.U8(0);   // clipping
  w.U8(record.section ? 0x18 : 0);
  w.U8(0);
  const size_t extra = w.BeginLength();
  w.U32(0); // no mask
  w.U32(0); // no blending ranges
  // Pascal name padded to four bytes with its length byte.
  const std::string name = record.name.substr(0, 255);
  w.U8(static_cast<uint32_t>(name.size()));
  w.b.insert(w.b.end(), name.begin(), name.end());
  for (size_t n = name.size() + 1; n % 4; ++n) w.U8(0);
  if (record.section) {
    w.Tag("8BIM");
    w.Tag("lsct");
    w.U32(4);
    w.U32(static_cast<uint32_t>(record.section));
  }
  w.EndLength(extra, 1);
}

} // namespace

PsdPicture PictureOf(const std::string& name, int x, int y, const art::Canvas& canvas) {
  PsdPicture picture;
  picture.name = name;
  picture.x = x;
  picture.y = y;
  picture.width = canvas.Width();
  picture.height = canvas.Height();
  cairo_surface_t* surface = cairo_get_target(canvas.Cr());
  // Pending drawing has to reach the surface's memory before it is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  picture.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  for (int row = 0; row < picture.height; ++row) {
    // Rows are stepped by stride, as cairo may pad them beyond width * 4 bytes.
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
    for (int col = 0; col < picture.width; ++col) {
      const uint32_t argb = pixels[col];
      const uint32_t a = argb >> 24;
      uint8_t* out = &picture.rgba[(static_cast<size_t>(row) * picture.width + col) * 4];
      for (int c = 0; c < 3; ++c) {
        const uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
        // Cairo stores colour multiplied by alpha; this divides it out with rounding: 64 at alpha
        // 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 yields black and avoids the division, and
        // the minimum keeps the result within a byte.
        out[c] = static_cast<uint8_t>(a ? std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a) : 0);
      }
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return picture;
}

std::vector<uint8_t> WriteLayeredPsd(int width, int height, const std::vector<PsdPicture>& layers) {
  if (width <= 0 || height <= 0 || layers.size() > 8000) throw std::runtime_error("psd: bad document size");
  const std::vector<Record> records = Records(layers);
  Out w;
  w.Tag("8BPS");
  w.U16(1);
  for (int i = 0; i < 6; ++i) w.U8(0);
  w.U16(3);
  w.I32(height);
  w.I32(width);
  w.U16(8);
  w.U16(3); // RGB
  w.U32(0); // colour mode data
  w.U32(0); // image resources

  const size_t section = w.BeginLength();
  const size_t info = w.BeginLength();
  // Counts the background and the group markers too, so it is larger than the number of pictures.
  w.U16(static_cast<uint32_t>(records.size()));
  std::vector<std::vector<Bytes>> channels;
  for (const Record& record : records) {
    std::vector<Bytes> four;
    // Alpha (-1) is the picture's fourth component.
    for (int component : {3, 0, 1, 2}) four.push_back(RleChannel(record.picture, component));
    LayerRecord(w, record, four);
    channels.push_back(std::move(four));
  }
  // The pixel data may start only after the last record, so the packed channels were kept until
  // now.
  for (const auto& four : channels)
    for (const Bytes& channel : four) w.Raw(channel);
  // The inner section ends before the global mask, the outer one after it.
  w.EndLength(info, 2);
  w.U32(0); // global mask
  w.EndLength(section, 1);

  // The flattened picture is left blank: the game reads only the layers.
  w.U16(1);
  // One packed row serves all rows of the three planes. A width of 300 packs into runs of 128, 128
  // and 44 zeros, 6 bytes in total.
  const Bytes blankRow = PackBitsRow(std::vector<uint8_t>(static_cast<size_t>(width), 0).data(),
                                     static_cast<size_t>(width));
  for (int i = 0; i < 3 * height; ++i) w.U16(static_cast<uint32_t>(blankRow.size()));
  for (int i = 0; i < 3 * height; ++i) w.Raw(blankRow);
  return w.b;
}

} // namespace datagen
