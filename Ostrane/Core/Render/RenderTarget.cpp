/*
 * Gives the texture to the image first, because the projection is then sized through that image.
 */
#include "Ostrane/Core/Render/RenderTarget.h"

#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Texture.h"

namespace render {

RenderTarget::RenderTarget(Texture* texture, bool makeProjection) {
  mImage.SetOwnedTexture(texture);
  // A null texture or renderer leaves the projection as the identity.
  if (makeProjection && texture && texture->GetRender()) {
    texture->GetRender()->SetOrthoProjection(static_cast<float>(Width()), static_cast<float>(Height()), false,
                                             &mProjection);
  }
}

} // namespace render
