#pragma once
// The pictures of a loaded level: its background frames, a frame per build
// spot and the spots' bonus icons, in one draw list sorted by draw order.
// Made anew at every level load.
#include "Level/TDSpot.h"

#include <functional>
#include <string>
#include <vector>

class TDFrameEntry;
namespace file {
class ImageContainer;
}
namespace render {
class Image;
}

class SpotSpriteSet {
 public:
  // Reads the level folder's ambient effects while it is open.
  using AmbientReader = std::function<void(file::ImageContainer& folder)>;

  // The three spot pictures, then the background of the folder holding
  // `backgroundPath` (a "td/data/..." path from the level file).
  SpotSpriteSet(const std::wstring& backgroundPath, const AmbientReader& readAmbient = nullptr);
  SpotSpriteSet(const SpotSpriteSet&) = delete;
  SpotSpriteSet& operator=(const SpotSpriteSet&) = delete;
  ~SpotSpriteSet();

  // One frame per picture at the top level of the folder: its name, its
  // rectangle, a picture of its own, its index as draw order and its bottom
  // edge as depth key.
  void loadBackground(const std::wstring& path, const AmbientReader& readAmbient = nullptr);

  // The frame "#index" of the spot, with the picture of its type (the
  // owned-spot picture when `owned`, which also frees the spot) and its
  // bonus icons below it. The caller builds a pre-built tower after it.
  TDFrameEntry* addSpot(TDSpot& spot, int index, bool owned);
  void sortByDrawOrder();

  // A restart shows every spot frame again.
  void showSpotFrames();
  // A locked spot just bought: the owned picture, and the spot free.
  void markBought(TDFrameEntry* spotFrame);
  static TDSpot* spotOf(const TDFrameEntry* spotFrame);

  // Type 0 and owned spots, type 1, type 2; types outside 0..2 use type 0.
  render::Image* spotPicture(int32_t type) const;

  std::vector<TDFrameEntry*> spotFrames; // not owned
  std::vector<TDFrameEntry*> drawList;   // owned

 private:
  render::Image* mSpotPictures[3] = {nullptr, nullptr, nullptr}; // the sets own them
  render::Image* mRadiusIcon = nullptr;
  render::Image* mDamageIcon = nullptr;
};
