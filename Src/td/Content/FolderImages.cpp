/*
 * Looks up a named layer's record in an image container and builds a picture, a frame or an image
 * layer's content from it. Each function goes through findFolderImage first and does nothing more
 * when that gives null. Pictures load through loadGamePicture under the record's own name, not the
 * name asked for.
 */
#include "Content/FolderImages.h"

#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Gui/ImageLayer.h"

const base::ImageInfo* findFolderImage(file::ImageContainer* container, const std::wstring& layerName) {
  return container ? container->GetImage(layerName) : nullptr;
}

render::Image* loadFolderImage(file::ImageContainer* container, const std::wstring& layerName) {
  const base::ImageInfo* record = findFolderImage(container, layerName);
  return record ? loadGamePicture(record->mName, container) : nullptr;
}

TDFrameEntry* createFrameFromLayer(file::ImageContainer* container, const std::wstring& layerName) {
  const base::ImageInfo* record = findFolderImage(container, layerName);
  if (!record) return nullptr;
  // The caller has to delete the frame. A picture that fails to load still yields a frame, with
  // its rectangle and name set and a null picture.
  auto* frame = new TDFrameEntry();
  frame->x = record->mRect.x;
  frame->y = record->mRect.y;
  frame->w = record->mRect.width;
  frame->h = record->mRect.height;
  frame->visible = true;
  frame->ownsPicture = true;
  frame->picture = loadGamePicture(record->mName, container);
  frame->name = record->mName;
  frame->drawOrder = static_cast<int32_t>(record->mIndex);
  return frame;
}

void setLayerImage(layer::ImageLayer* imageLayer, file::ImageContainer* container, const std::wstring& layerName,
                   const math::Point2& origin) {
  if (!imageLayer) return;
  const base::ImageInfo* record = findFolderImage(container, layerName);
  if (!record) return;
  // The picture is replaced even when the position turns out unchanged.
  imageLayer->SetImage(loadGamePicture(record->mName, container), true);
  const math::Point3& at = imageLayer->GetPosition();
  const float x = record->mRect.x - origin.x;
  const float y = record->mRect.y - origin.y;
  // Exact comparison skips needless moves, and z is kept. A layer at x 120 with origin x 100 goes
  // to 20.
  if (at.x != x || at.y != y) imageLayer->SetPosition(x, y, at.z);
}
