/*
 * Builds and owns the frames a level draws: background pictures from a folder, one frame per build
 * spot, and the spots' bonus icons. The constructor fetches the shared pictures, then loads and
 * sorts the background; addSpot appends its frames later, so sortByDrawOrder has to run again once
 * the spots are in. drawList owns the frames, while spotFrames lists the spot frames a second time
 * for quick access. Spot and icon frames point at their TDSpot and the spot points back at its
 * icons, so neither side may be used through the other once one is gone.
 */
#include "Level/SpotSpriteSet.h"

#include "Content/FolderImages.h"
#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"
#include "Level/LevelNumbers.h"
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"

#include <algorithm>

namespace {

// A missing set or layer gives null, which pictureSize turns into a size of 0 by 0.
render::Image* setPicture(const wchar_t* set, const wchar_t* layer) {
  const TDFrameEntry* frame = TDResources::Instance()->findFrame(set, layer, "");
  return frame ? frame->picture : nullptr;
}

void pictureSize(const render::Image* picture, float& w, float& h) {
  w = picture ? static_cast<float>(picture->Width()) : 0.0f;
  h = picture ? static_cast<float>(picture->Height()) : 0.0f;
}

std::wstring folderOfWide(const std::wstring& path) {
  // Both separators count: "a/b\c.png" gives "a/b", and a path without either gives an empty
  // string.
  const size_t cut = path.find_last_of(L"/\\");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

} // namespace

SpotSpriteSet::SpotSpriteSet(const std::wstring& backgroundPath, const AmbientReader& readAmbient) {
  mSpotPictures[0] = setPicture(L"td/spots", L"spots/s");
  mSpotPictures[1] = setPicture(L"td/spots", L"spots/g");
  mSpotPictures[2] = setPicture(L"td/spots", L"spots/p");
  mRadiusIcon = setPicture(L"td/ui", L"ui/radius_boost");
  mDamageIcon = setPicture(L"td/ui", L"ui/power_boost");
  loadBackground(backgroundPath, readAmbient);
}

SpotSpriteSet::~SpotSpriteSet() {
  // spotFrames holds some of the same pointers, so deleting through it as well would free those
  // frames twice.
  for (TDFrameEntry* frame : drawList) delete frame;
  std::vector<TDFrameEntry*>().swap(drawList);
  std::vector<TDFrameEntry*>().swap(spotFrames);
}

void SpotSpriteSet::loadBackground(const std::wstring& path, const AmbientReader& readAmbient) {
  const std::wstring folderPath = folderOfWide(path);
  std::unique_ptr<file::ImageContainer> folder = file::FileManager::Instance()->OpenImageContainer(folderPath);
  if (!folder) return;
  file::FileList names;
  folder->ListImages(std::wstring(), false, names, false);
  for (const std::wstring& name : names) {
    const base::ImageInfo* record = folder->FindImage(name);
    if (!record) continue;
    auto* frame = new TDFrameEntry;
    frame->name = record->mName;
    frame->x = record->mRect.x;
    frame->y = record->mRect.y;
    frame->w = record->mRect.width;
    frame->h = record->mRect.height;
    frame->picture = loadFolderImage(folder.get(), record->mName);
    frame->ownsPicture = true;
    frame->visible = true;
    frame->drawOrder = static_cast<int32_t>(record->mIndex);
    frame->depth = frame->y + frame->h;
    drawList.push_back(frame);
  }
  // The reader must be done with the folder when it returns, as the container is destroyed right
  // after.
  if (readAmbient) readAmbient(*folder);
  folder.reset();
  sortByDrawOrder();
}

render::Image* SpotSpriteSet::spotPicture(int32_t type) const {
  return type >= 0 && type <= 2 ? mSpotPictures[type] : mSpotPictures[0];
}

TDFrameEntry* SpotSpriteSet::addSpot(TDSpot& spot, int index, bool owned) {
  // This comes first so that the rectangle and the icons below are worked out from the freed spot.
  if (owned) spot.makeFree();
  auto* frame = new TDFrameEntry;
  frame->name = L"#" + std::to_wstring(index);
  frame->picture = owned ? mSpotPictures[0] : spotPicture(spot.type);
  float w, h;
  pictureSize(frame->picture, w, h);
  const SpotRect rect = spotFrameRect(spot, w, h);
  frame->x = rect.x;
  frame->y = rect.y;
  frame->w = rect.w;
  frame->h = rect.h;
  frame->visible = true;
  frame->drawOrder = -1;
  frame->userData = &spot;
  spotFrames.push_back(frame);
  drawList.push_back(frame);

  const std::vector<SpotIcon> icons = spotIcons(spot);
  // Only pointers are dropped here; the icon frames themselves belong to drawList.
  spot.icons.clear();
  for (size_t i = 0; i < icons.size(); ++i) {
    auto* icon = new TDFrameEntry;
    icon->name = L"##";
    switch (icons[i]) {
      case SpotIcon::Radius: icon->picture = mRadiusIcon; break;
      case SpotIcon::Damage: icon->picture = mDamageIcon; break;
      case SpotIcon::Income:
        // This picture is loaded anew for each icon, hence the ownership flag; the other two icons
        // share pictures that belong to the sets.
        icon->picture = loadGamePicture(L"td/data/context/small_icons/income", nullptr);
        icon->ownsPicture = true;
        break;
    }
    float iw, ih;
    pictureSize(icon->picture, iw, ih);
    const SpotRect place = spotIconRect(rect, static_cast<int>(i), static_cast<int>(icons.size()), iw, ih);
    icon->x = place.x;
    icon->y = place.y;
    icon->w = place.w;
    icon->h = place.h;
    icon->depth = place.y + 30.0f;
    // Drawn with the spot frames, each after its own spot.
    icon->drawOrder = -1;
    icon->visible = true;
    icon->userData = &spot;
    drawList.push_back(icon);
    spot.icons.push_back(icon);
  }
  return frame;
}

// The sort is stable because spot frames and icons all carry order -1: among equals the order of
// insertion holds, which keeps icons behind their own spot.
void SpotSpriteSet::sortByDrawOrder() { std::stable_sort(drawList.begin(), drawList.end(), byDrawOrder); }

void SpotSpriteSet::showSpotFrames() {
  for (TDFrameEntry* frame : spotFrames) frame->visible = true;
}

// Meant for frames made by addSpot, which stores the spot in userData; the cast itself checks
// nothing.
TDSpot* SpotSpriteSet::spotOf(const TDFrameEntry* spotFrame) {
  return spotFrame ? static_cast<TDSpot*>(spotFrame->userData) : nullptr;
}

// Does during play what addSpot does for an owned spot. The frame keeps the rectangle worked out
// from its former picture.
void SpotSpriteSet::markBought(TDFrameEntry* spotFrame) {
  if (!spotFrame) return;
  spotFrame->picture = mSpotPictures[0];
  if (TDSpot* spot = spotOf(spotFrame)) spot->makeFree();
}
