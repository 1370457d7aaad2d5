/*
 * Adding a layer writes its PNG to the tree and notes its rectangle in memory, and Finish turns
 * those notes into the index file. Finish reads the list without taking the lock, so it must run
 * after every add has returned.
 */
#include "PictureFolder.h"

#include "XmlText.h"

namespace datagen::art {

void PictureFolder::Add(const std::string& name, int x, int y, const Canvas& picture, int opacity) {
  const std::vector<uint8_t> png = picture.EncodePng();
  mTree.WriteBytes(mFolder + "/" + name + ".png", png.data(), png.size());
  // Only the list needs the lock; encoding stays outside it so that slow work does not hold up
  // other threads.
  std::lock_guard<std::mutex> hold(mLock);
  mLayers.push_back(Layer{name, x, y, picture.Width(), picture.Height(), opacity});
}

void PictureFolder::AddPoint(const std::string& name, int x, int y) {
  // Encoded on the first call, then reused for every later point.
  static const std::vector<uint8_t> clear = Canvas(1, 1).EncodePng();
  mTree.WriteBytes(mFolder + "/" + name + ".png", clear.data(), clear.size());
  std::lock_guard<std::mutex> hold(mLock);
  mLayers.push_back(Layer{name, x, y, 1, 1, 255});
}

void PictureFolder::AddPlace(const std::string& name, int x, int y, int width, int height) {
  std::lock_guard<std::mutex> hold(mLock);
  mLayers.push_back(Layer{name, x, y, width, height, 255});
}

void PictureFolder::Finish() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
  const size_t count = mLayers.size();
  for (size_t i = 0; i < count; ++i) {
    const Layer& l = mLayers[i];
    // The index counts down: of three layers the first gets 3, the last 1.
    xml += "  <Layer name=\"" + XmlEscaped(l.name) + "\" x=\"" + std::to_string(l.x) + "\" y=\"" + std::to_string(l.y) +
           "\" width=\"" + std::to_string(l.width) + "\" height=\"" + std::to_string(l.height) + "\" opacity=\"" +
           std::to_string(l.opacity) + "\" ind=\"" + std::to_string(count - i) + "\"/>\n";
  }
  xml += "</Layers>\n";
  mTree.WriteText(mFolder + "/layers.xml", xml);
}

} // namespace datagen::art
