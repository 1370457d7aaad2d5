#pragma once
// Writes a picture folder the engine opens as a layered picture: one PNG per
// layer under the folder (the layer name with "/" as sub-folders) and
// "layers.xml" listing each layer's name, rectangle, opacity and index, in
// the order the layers were added (the order groups list their frames in).
#include "Canvas.h"
#include "DataTree.h"

#include <mutex>
#include <string>
#include <vector>

namespace datagen::art {

class PictureFolder {
 public:
  PictureFolder(const DataTree& tree, std::string folder) : mTree(tree), mFolder(std::move(folder)) {}

  // Encodes and writes the picture at once.
  void Add(const std::string& name, int x, int y, const Canvas& picture, int opacity = 255);
  // A 1 x 1 clear picture whose corner marks a point (a base or shot point).
  void AddPoint(const std::string& name, int x, int y);
  // A rectangle listed without a picture: a text place, a button's "pos"
  // or "label" area.
  void AddPlace(const std::string& name, int x, int y, int width, int height);
  // Writes "layers.xml"; the first layer added is the top one.
  void Finish();

  size_t Count() const { return mLayers.size(); }

 private:
  struct Layer {
    std::string name;
    int x, y, width, height, opacity;
  };
  const DataTree& mTree;
  std::string mFolder;
  std::mutex mLock;
  std::vector<Layer> mLayers;
};

} // namespace datagen::art
