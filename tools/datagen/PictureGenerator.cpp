#include "PictureGenerator.h"

#include "Picture.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {

namespace {

// One Photoshop layer. Group markers carry no pixels: kind 1 opens a group
// (its record stands above the group's layers), kind 3 ends one (below them).
struct SampleLayer {
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
  int section = 0;
  uint8_t opacity = 255;
  Rgba colour;
  bool rounded = false;
};

class BigEndian {
 public:
  std::vector<uint8_t> mBytes;
  void U8(uint32_t v) { mBytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) { U8(v >> 8); U8(v); }
  void U32(uint32_t v) { U16(v >> 16); U16(v); }
  void Text(const char* text) {
    for (; *text; ++text) U8(static_cast<uint8_t>(*text));
  }
  void Append(const std::vector<uint8_t>& more) { mBytes.insert(mBytes.end(), more.begin(), more.end()); }
  size_t Placeholder() {
    U32(0);
    return mBytes.size() - 4;
  }
  void Patch(size_t at) {
    const uint32_t length = static_cast<uint32_t>(mBytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) mBytes[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  }
};

// PackBits: runs of 2 to 128 equal bytes, literals of up to 128.
std::vector<uint8_t> PackRow(const uint8_t* row, size_t length) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < length) {
    size_t run = 1;
    while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    size_t literal = 1;
    while (i + literal < length && literal < 128 &&
           !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1])) {
      ++literal;
    }
    out.push_back(static_cast<uint8_t>(literal - 1));
    out.insert(out.end(), row + i, row + i + literal);
    i += literal;
  }
  return out;
}

// One channel's RLE data: the compression word, the row byte counts, the rows.
std::vector<uint8_t> PackChannel(const std::vector<uint8_t>& plane, int width, int height) {
  BigEndian out;
  out.U16(1);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < height; ++y) rows.push_back(PackRow(plane.data() + static_cast<size_t>(y) * width, width));
  for (const auto& row : rows) out.U16(static_cast<uint32_t>(row.size()));
  for (const auto& row : rows) out.Append(row);
  return out.mBytes;
}

Picture Paint(const SampleLayer& layer) {
  Picture picture(layer.width, layer.height);
  for (int y = 0; y < layer.height; ++y) {
    for (int x = 0; x < layer.width; ++x) {
      Rgba p = layer.colour;
      // A soft vertical shade, and rounded corners with a smooth edge.
      const float shade = 1.0f - 0.25f * static_cast<float>(y) / static_cast<float>(layer.height);
      p.r = static_cast<uint8_t>(p.r * shade);
      p.g = static_cast<uint8_t>(p.g * shade);
      p.b = static_cast<uint8_t>(p.b * shade);
      if (layer.rounded) {
        const float radius = 8.0f;
        const float cx = std::fmin(std::fmax(x + 0.5f, radius), layer.width - radius);
        const float cy = std::fmin(std::fmax(y + 0.5f, radius), layer.height - radius);
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        const float coverage = std::fmin(std::fmax(radius - d + 0.5f, 0.0f), 1.0f);
        p.a = static_cast<uint8_t>(p.a * coverage + 0.5f);
      }
      picture.At(x, y) = p;
    }
  }
  return picture;
}

std::vector<uint8_t> Plane(const Picture& picture, int channel) {
  std::vector<uint8_t> plane;
  plane.reserve(picture.Pixels().size());
  for (const Rgba& p : picture.Pixels()) {
    plane.push_back(channel == 0 ? p.r : channel == 1 ? p.g : channel == 2 ? p.b : p.a);
  }
  return plane;
}

// An 8-bit RGB document with RLE channels; `bottomFirst` in file order.
std::vector<uint8_t> WritePsd(int width, int height, const std::vector<SampleLayer>& bottomFirst) {
  BigEndian out;
  out.Text("8BPS");
  out.U16(1);
  for (int i = 0; i < 6; ++i) out.U8(0);
  out.U16(3);
  out.U32(static_cast<uint32_t>(height));
  out.U32(static_cast<uint32_t>(width));
  out.U16(8);
  out.U16(3);
  out.U32(0);  // colour mode data
  out.U32(0);  // image resources

  static const int kChannelIds[] = {-1, 0, 1, 2};
  static const int kPlaneOf[] = {3, 0, 1, 2};
  std::vector<std::vector<std::vector<uint8_t>>> channelData;
  for (const SampleLayer& layer : bottomFirst) {
    std::vector<std::vector<uint8_t>> channels;
    const Picture picture = layer.section ? Picture(0, 0) : Paint(layer);
    for (int c = 0; c < 4; ++c) {
      channels.push_back(layer.section ? std::vector<uint8_t>{0, 0}
                                       : PackChannel(Plane(picture, kPlaneOf[c]), layer.width, layer.height));
    }
    channelData.push_back(std::move(channels));
  }

  const size_t layerAndMask = out.Placeholder();
  const size_t layerInfo = out.Placeholder();
  out.U16(static_cast<uint32_t>(bottomFirst.size()));
  for (size_t i = 0; i < bottomFirst.size(); ++i) {
    const SampleLayer& layer = bottomFirst[i];
    const bool pixels = layer.section == 0;
    out.U32(static_cast<uint32_t>(pixels ? layer.top : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.left : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.top + layer.height : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.left + layer.width : 0));
    out.U16(4);
    for (int c = 0; c < 4; ++c) {
      out.U16(static_cast<uint32_t>(kChannelIds[c]) & 0xFFFF);
      out.U32(static_cast<uint32_t>(channelData[i][c].size()));
    }
    out.Text("8BIM");
    out.Text("norm");
    out.U8(layer.opacity);
    out.U8(0);  // clipping
    out.U8(0);  // flags: visible
    out.U8(0);
    const size_t extra = out.Placeholder();
    out.U32(0);  // no mask
    out.U32(40);  // blending ranges: composite and four channels, all open
    for (int r = 0; r < 10; ++r) out.U32(0x0000FFFF);
    // Pascal name padded to a multiple of 4 with its length byte.
    const size_t nameLength = std::min<size_t>(layer.name.size(), 255);
    out.U8(static_cast<uint32_t>(nameLength));
    for (size_t k = 0; k < nameLength; ++k) out.U8(static_cast<uint8_t>(layer.name[k]));
    for (size_t pad = (4 - (nameLength + 1) % 4) % 4; pad > 0; --pad) out.U8(0);
    if (layer.section) {
      out.Text("8BIM");
      out.Text("lsct");
      out.U32(4);
      out.U32(static_cast<uint32_t>(layer.section));
    }
    out.Patch(extra);
  }
  for (const auto& channels : channelData) {
    for (const auto& data : channels) out.Append(data);
  }
  if (out.mBytes.size() % 2 != 0) out.U8(0);
  out.Patch(layerInfo);
  out.U32(0);  // global mask
  out.Patch(layerAndMask);

  // The merged image: the layers' colours are not composited here, a flat
  // background is enough for readers that only look at the composite.
  Picture merged(width, height);
  merged.Fill(Rgba{40, 44, 52, 255});
  out.U16(1);
  std::vector<std::vector<uint8_t>> rows;
  for (int c = 0; c < 3; ++c) {
    const std::vector<uint8_t> plane = Plane(merged, c);
    for (int y = 0; y < height; ++y) rows.push_back(PackRow(plane.data() + static_cast<size_t>(y) * width, width));
  }
  for (const auto& row : rows) out.U16(static_cast<uint32_t>(row.size()));
  for (const auto& row : rows) out.Append(row);
  return out.mBytes;
}

std::string Attribute(const char* name, int value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string Attribute(const char* name, float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return std::string(" ") + name + "=\"" + text + "\"";
}

void WritePanel(const DataTree& tree) {
  const int width = 256, height = 192;
  // Bottom first, as the file stores them; the bottom-most record is the
  // document's backdrop and is not an image of the source.
  std::vector<SampleLayer> layers = {
      {"backdrop", 0, 0, width, height, 0, 255, Rgba{20, 22, 28, 255}, false},
      {"bg", 8, 8, 240, 176, 0, 255, Rgba{60, 70, 96, 255}, true},
      {"frame", 16, 48, 224, 112, 0, 200, Rgba{150, 130, 90, 255}, true},
      {"</button>", 0, 0, 0, 0, 3, 255, Rgba{}, false},
      {"hit|box", 76, 116, 104, 40, 0, 255, Rgba{255, 0, 255, 255}, false},
      {"over", 80, 120, 96, 32, 0, 255, Rgba{110, 190, 110, 255}, true},
      {"normal", 80, 120, 96, 32, 0, 255, Rgba{70, 150, 70, 255}, true},
      {"button", 0, 0, 0, 0, 1, 255, Rgba{}, false},
      {"title|center", 64, 16, 128, 24, 0, 255, Rgba{255, 255, 255, 255}, false},
  };
  const std::vector<uint8_t> psd = WritePsd(width, height, layers);
  tree.WriteBytes("td/data/samples/panel_layered.psd", psd.data(), psd.size());

  // The export: what the Photoshop container makes of the document, top
  // layer first, group paths in the names, a point for "|center" layers
  // and a picture file for each picture layer.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
  std::vector<std::string> groups;
  for (size_t i = layers.size() - 1; i >= 1; --i) {
    const SampleLayer& layer = layers[i];
    if (layer.section == 1) {
      groups.push_back(layer.name);
      continue;
    }
    if (layer.section == 3) {
      if (!groups.empty()) groups.pop_back();
      continue;
    }
    std::string name;
    for (const std::string& group : groups) name += group + "/";
    name += layer.name;
    int x = layer.left, y = layer.top, w = layer.width, h = layer.height;
    const bool point = name.find("|center") != std::string::npos;
    const bool area = name.find("|box") != std::string::npos;
    if (point && !area) {
      x += w / 2;
      y += h / 2;
      w = h = 0;
    }
    xml += "  <Layer name=\"" + name + "\"" + Attribute("x", x) + Attribute("y", y) + Attribute("width", w) +
           Attribute("height", h) + Attribute("opacity", static_cast<int>(layer.opacity)) +
           Attribute("ind", static_cast<int>(i)) + "/>\n";
    if (!point && !area) {
      const std::vector<uint8_t> png = Paint(layer).EncodePng();
      tree.WriteBytes("td/data/samples/panel/" + name + ".png", png.data(), png.size());
    }
  }
  xml += "</Layers>\n";
  tree.WriteText("td/data/samples/panel/layers.xml", xml);
}

void WriteIcons(const DataTree& tree) {
  // Four icons side by side in one 128 x 32 atlas picture.
  const int size = 32, count = 4;
  const Rgba colours[count] = {{220, 80, 60, 255}, {240, 200, 60, 255}, {80, 170, 230, 255}, {150, 220, 120, 255}};
  const char* names[count] = {"fire", "gold", "ice", "leaf"};
  Picture atlas(size * count, size);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
  for (int i = 0; i < count; ++i) {
    // A disc with a smooth edge.
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
        atlas.Blend(i * size + x, y, colours[i], std::fmin(std::fmax(size / 2.0f - 1.0f - d, 0.0f), 1.0f));
      }
    }
    const float u1 = static_cast<float>(i) / count, u2 = static_cast<float>(i + 1) / count;
    xml += std::string("  <Layer name=\"icon/") + names[i] + "\"" + Attribute("x", 40 + i * 40) + Attribute("y", 8) +
           Attribute("width", size) + Attribute("height", size) + Attribute("ind", count - i) +
           " atlas=\"icons.png\"" + Attribute("tu1", u1) + Attribute("tv1", 0.0f) + Attribute("tu2", u2) +
           Attribute("tv2", 1.0f) + "/>\n";
  }
  xml += "</Layers>\n";
  const std::vector<uint8_t> png = atlas.EncodePng();
  tree.WriteBytes("td/data/samples/icons/icons.png", png.data(), png.size());
  tree.WriteText("td/data/samples/icons/layers.xml", xml);
}

} // namespace

void WriteSamplePictures(const DataTree& tree) {
  WritePanel(tree);
  WriteIcons(tree);
}

} // namespace datagen
