// Pictures for the interface builders and the game: images and image
// layers loaded through the renderer.
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/ResourceTexture.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/ImageLayer.h"

namespace framework {

render::Image* GameApplication::LoadImage(const std::wstring& path, file::ImageContainer* container) {
  if (!mRender) return nullptr;
  return mRender->LoadImage(path, container);
}

OEResultEnum GameApplication::CreateImageLayer(const std::wstring& path, file::ImageContainer* container,
                                               layer::ImageLayer** layer, bool placeAtDocumentPosition,
                                               base::ImageInfo* info) {
  if (!layer) return OE_FAIL;
  render::Image* image = LoadImage(path, container);
  if (!image) return OE_FAIL;
  // The texture resource carries the record of the image it was loaded from.
  const resource::ResourceTexture* texture = image->Resource().Get();
  if (!texture) {
    delete image;
    return OE_FAIL;
  }
  const base::ImageInfo& record = *texture;
  auto* created = new layer::ImageLayer(image, true);
  if (placeAtDocumentPosition) {
    const math::Point3& position = created->GetPosition();
    created->SetPosition(record.mRect.x, record.mRect.y, position.z);
  }
  if (info) *info = record;
  *layer = created;
  return OE_OK;
}

} // namespace framework
