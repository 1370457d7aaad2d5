/*
 * Turns one list of layers, ordered bottom first, into two forms of the same design: a Photoshop
 * document and a folder of PNG files with an XML index. EncodePsd compresses the layers' channels
 * first and then lays out the file with BigEndian, whose placeholders are filled in once a
 * section's length is known. WritePictureFolder walks the list from the top instead and rebuilds
 * the group paths from the markers. WriteSamplePictures feeds both with a built-in panel and adds
 * a folder of icons that share one atlas.
 */
#include "PictureGenerator.h"

#include "PackBits.h"
#include "Picture.h"
#include "XmlText.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {

namespace {

// Grows a byte buffer in the high-byte-first order of Photoshop files. A length not known yet is
// written as zero by Placeholder, and the offset it returns goes to Patch when the section is
// complete.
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
    // Counts what was appended after the four-byte field, not the field itself, so Patch has to
    // run right at the end of the section. It overwrites bytes without changing the size, which
    // leaves enclosing sections undisturbed.
    const uint32_t length = static_cast<uint32_t>(mBytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) mBytes[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  }
};

// One channel's RLE data: the compression word, the row byte counts, the rows.
std::vector<uint8_t> PackChannel(const std::vector<uint8_t>& plane, int width, int height) {
  BigEndian out;
  out.U16(1);
  std::vector<std::vector<uint8_t>> rows;
  // Packed up front because the byte counts precede the data and vary by content: 128 equal bytes
  // shrink to 2, while 128 bytes without repeats take 129.
  for (int y = 0; y < height; ++y) rows.push_back(PackBitsRow(plane.data() + static_cast<size_t>(y) * width, width));
  for (const auto& row : rows) out.U16(static_cast<uint32_t>(row.size()));
  for (const auto& row : rows) out.Append(row);
  return out.mBytes;
}

// A panel-like fill: a soft vertical shade, optionally rounded corners with
// a smooth edge.
Picture Shape(int width, int height, Rgba colour, bool rounded) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgba p = colour;
      // Runs from 1 at the top to just above 0.75 at the bottom: with height 32 the last row gets
      // 1 - 0.25 * 31 / 32 = 0.76.
      const float shade = 1.0f - 0.25f * static_cast<float>(y) / static_cast<float>(height);
      p.r = static_cast<uint8_t>(p.r * shade);
      p.g = static_cast<uint8_t>(p.g * shade);
      p.b = static_cast<uint8_t>(p.b * shade);
      if (rounded) {
        const float radius = 8.0f;
        // Clamps the pixel centre into the rectangle inset by the radius. Along straight edges the
        // distance is at most 7.5 and coverage stays 1; near a corner the clamped point is the
        // centre of the corner's circle. Pixel (0, 0) lies 10.6 from (8, 8) and gets 0. Width and
        // height need to be at least 16 for the inset rectangle to exist.
        const float cx = std::fmin(std::fmax(x + 0.5f, radius), width - radius);
        const float cy = std::fmin(std::fmax(y + 0.5f, radius), height - radius);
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

std::vector<uint8_t> EncodePsd(int width, int height, const std::vector<PictureLayer>& bottomFirst) {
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

  // Channel id -1 is alpha and goes first. kPlaneOf gives the Plane number for the same position,
  // so the two tables must change together.
  static const int kChannelIds[] = {-1, 0, 1, 2};
  static const int kPlaneOf[] = {3, 0, 1, 2};
  // Filled before any record is written, because a record lists the byte sizes of its channels
  // while the data follows after the last record.
  std::vector<std::vector<std::vector<uint8_t>>> channelData;
  for (const PictureLayer& layer : bottomFirst) {
    std::vector<std::vector<uint8_t>> channels;
    const bool pixels = layer.kind == PictureLayer::kImage;
    const Picture& picture = layer.picture;
    for (int c = 0; c < 4; ++c) {
      // Group markers carry empty raw channels.
      channels.push_back(pixels ? PackChannel(Plane(picture, kPlaneOf[c]), picture.Width(), picture.Height())
                                : std::vector<uint8_t>{0, 0});
    }
    channelData.push_back(std::move(channels));
  }

  // Two nested lengths: the outer one covers the layer info and the global mask, the inner one the
  // layer info alone.
  const size_t layerAndMask = out.Placeholder();
  const size_t layerInfo = out.Placeholder();
  out.U16(static_cast<uint32_t>(bottomFirst.size()));
  for (size_t i = 0; i < bottomFirst.size(); ++i) {
    const PictureLayer& layer = bottomFirst[i];
    const bool pixels = layer.kind == PictureLayer::kImage;
    out.U32(static_cast<uint32_t>(pixels ? layer.top : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.left : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.top + layer.picture.Height() : 0));
    out.U32(static_cast<uint32_t>(pixels ? layer.left + layer.picture.Width() : 0));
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
    out.U32(0);   // no mask
    out.U32(40);  // blending ranges: composite and four channels, all open
    for (int r = 0; r < 10; ++r) out.U32(0x0000FFFF);
    // Pascal name padded to a multiple of 4 with its length byte.
    const size_t nameLength = std::min<size_t>(layer.name.size(), 255);
    out.U8(static_cast<uint32_t>(nameLength));
    for (size_t k = 0; k < nameLength; ++k) out.U8(static_cast<uint8_t>(layer.name[k]));
    // The outer modulo keeps an aligned name from getting four extra bytes: hit|box takes 1 + 7 =
    // 8 bytes and needs none, bg takes 3 and needs one.
    for (size_t pad = (4 - (nameLength + 1) % 4) % 4; pad > 0; --pad) out.U8(0);
    if (!pixels) {
      out.Text("8BIM");
      out.Text("lsct");
      out.U32(4);
      // Type 1 opens a group and 3 is the divider that ends it. This block, not the layer name, is
      // what makes the record a group marker.
      out.U32(layer.kind == PictureLayer::kGroupStart ? 1 : 3);
    }
    out.Patch(extra);
  }
  // Follows the layer and channel order of the records, since a reader finds each channel by
  // adding up the recorded sizes.
  for (const auto& channels : channelData) {
    for (const auto& data : channels) out.Append(data);
  }
  // Makes the layer info length even. What comes before its content adds up to 42 bytes, so the
  // parity of the whole buffer equals that of the section. The pad byte goes in before Patch so
  // that it is counted.
  if (out.mBytes.size() % 2 != 0) out.U8(0);
  out.Patch(layerInfo);
  out.U32(0);  // global mask
  out.Patch(layerAndMask);

  // The merged image is not composited from the layers: a flat backdrop is
  // enough for readers that only look at the composite.
  Picture merged(width, height);
  merged.Fill(Rgba{40, 44, 52, 255});
  // The merged image has one compression word and one count table for its three planes, whereas
  // PackChannel writes both per channel.
  out.U16(1);
  std::vector<std::vector<uint8_t>> rows;
  for (int c = 0; c < 3; ++c) {
    const std::vector<uint8_t> plane = Plane(merged, c);
    for (int y = 0; y < height; ++y) rows.push_back(PackBitsRow(plane.data() + static_cast<size_t>(y) * width, width));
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
  using L = PictureLayer;
  // Index 0 is the backdrop, which the folder export leaves out. The hit|box area reaches four
  // pixels past the button pictures on each side.
  const std::vector<PictureLayer> layers = {
      L::Image("backdrop", 0, 0, Shape(width, height, Rgba{20, 22, 28, 255}, false)),
      L::Image("bg", 8, 8, Shape(240, 176, Rgba{60, 70, 96, 255}, true)),
      L::Image("frame", 16, 48, Shape(224, 112, Rgba{150, 130, 90, 255}, true), 200),
      L::GroupEnd(),
      L::Image("hit|box", 76, 116, Shape(104, 40, Rgba{255, 0, 255, 255}, false)),
      L::Image("over", 80, 120, Shape(96, 32, Rgba{110, 190, 110, 255}, true)),
      L::Image("normal", 80, 120, Shape(96, 32, Rgba{70, 150, 70, 255}, true)),
      L::GroupStart("button"),
      L::Image("title|center", 64, 16, Shape(128, 24, Rgba{255, 255, 255, 255}, false)),
  };
  WriteLayeredPsd(tree, "td/data/samples/panel_layered.psd", width, height, layers);
  WritePictureFolder(tree, "td/data/samples/panel", layers);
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
        // Coverage is 1 up to 14 pixels from the icon's centre and fades to 0 at 15, which leaves
        // a clear gap to the next icon. Blending onto the empty atlas keeps the colour and puts
        // the coverage into alpha.
        atlas.Blend(i * size + x, y, colours[i], std::fmin(std::fmax(size / 2.0f - 1.0f - d, 0.0f), 1.0f));
      }
    }
    // Fractions of the atlas width: icon 1 spans 0.25 to 0.5.
    const float u1 = static_cast<float>(i) / count, u2 = static_cast<float>(i + 1) / count;
    // ind counts down from 4 to 1, falling from entry to entry as it does in WritePictureFolder.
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

PictureLayer PictureLayer::Image(std::string name, int left, int top, Picture picture, uint8_t opacity) {
  PictureLayer layer;
  layer.name = std::move(name);
  layer.left = left;
  layer.top = top;
  layer.picture = std::move(picture);
  layer.opacity = opacity;
  return layer;
}

PictureLayer PictureLayer::GroupStart(std::string name) {
  PictureLayer layer;
  layer.name = std::move(name);
  layer.kind = kGroupStart;
  return layer;
}

PictureLayer PictureLayer::GroupEnd() {
  PictureLayer layer;
  layer.name = "</Layer group>";
  layer.kind = kGroupEnd;
  return layer;
}

void WriteLayeredPsd(const DataTree& tree, const std::string& path, int width, int height,
                     const std::vector<PictureLayer>& bottomFirst) {
  const std::vector<uint8_t> psd = EncodePsd(width, height, bottomFirst);
  tree.WriteBytes(path, psd.data(), psd.size());
}

void WritePictureFolder(const DataTree& tree, const std::string& folder, const std::vector<PictureLayer>& bottomFirst) {
  // Top layer first, the backdrop (index 0) left out, as the Photoshop
  // container lists them.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
  std::vector<std::string> groups;
  // The test reads i before the decrement, so the body runs from the last index down to 1, and an
  // empty list ends at once.
  for (size_t i = bottomFirst.size(); i-- > 1;) {
    const PictureLayer& layer = bottomFirst[i];
    if (layer.kind == PictureLayer::kGroupStart) {
      groups.push_back(layer.name);
      continue;
    }
    if (layer.kind == PictureLayer::kGroupEnd) {
      // An end marker without a matching start is ignored.
      if (!groups.empty()) groups.pop_back();
      continue;
    }
    std::string name;
    for (const std::string& group : groups) name += group + "/";
    name += layer.name;
    int x = layer.left, y = layer.top, w = layer.picture.Width(), h = layer.picture.Height();
    // Looks at the whole path, so a marker in a group's name applies to the layers inside it too.
    // If both markers are present, the area wins.
    const bool area = name.find("|box") != std::string::npos;
    const bool point = !area && name.find("|center") != std::string::npos;
    if (point) {
      // For title|center at (64, 16) with 128 x 24 this gives the point (128, 28).
      x += w / 2;
      y += h / 2;
      w = h = 0;
    }
    // ind is the index in bottomFirst with group markers counted, so the numbers can have gaps: in
    // the sample panel the title gets 8, normal gets 6, and the group start takes 7.
    xml += "  <Layer name=\"" + XmlEscaped(name) + "\"" + Attribute("x", x) + Attribute("y", y) + Attribute("width", w) +
           Attribute("height", h) + Attribute("opacity", static_cast<int>(layer.opacity)) +
           Attribute("ind", static_cast<int>(i)) + "/>\n";
    if (!point && !area) {
      const std::vector<uint8_t> png = layer.picture.EncodePng();
      // The path uses the unescaped name, and the group part becomes a subfolder: button/normal is
      // stored as button/normal.png below the folder.
      tree.WriteBytes(folder + "/" + name + ".png", png.data(), png.size());
    }
  }
  xml += "</Layers>\n";
  tree.WriteText(folder + "/layers.xml", xml);
}

void WriteSamplePictures(const DataTree& tree) {
  WritePanel(tree);
  WriteIcons(tree);
}

} // namespace datagen
