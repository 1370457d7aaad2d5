#pragma once
// One named layer of a picture folder as a record, a picture, a frame or
// the picture of an image layer.
#include "Ostrane/Core/Base/Math/Point.h"

#include <string>

class TDFrameEntry;
namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace render {
class Image;
}

// Null without a container or for a layer it lacks.
const base::ImageInfo* findFolderImage(file::ImageContainer* container, const std::wstring& layerName);
// A new picture owned by the caller, or null.
render::Image* loadFolderImage(file::ImageContainer* container, const std::wstring& layerName);
// A new frame owning its picture; null when the container lacks the layer.
TDFrameEntry* createFrameFromLayer(file::ImageContainer* container, const std::wstring& layerName);
// The image layer gets the layer's picture, owned, and stands at the
// layer's place less the origin; it is flagged as changed only when it moves.
void setLayerImage(layer::ImageLayer* imageLayer, file::ImageContainer* container, const std::wstring& layerName,
                   const math::Point2& origin);
