#include "Ostrane/Core/Render/Texture.h"

#include "Ostrane/Core/Render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render) {
  if (mRender) mRender->RegisterTexture(this);
}

Texture::~Texture() {
  if (mRender) mRender->UnregisterTexture(this);
}

RenderTarget::RenderTarget(Texture* texture, bool makeProjection) : mTexture(texture) {
  mWidth = static_cast<int32_t>(texture->Width());
  mHeight = static_cast<int32_t>(texture->Height());
  if (makeProjection && texture->GetRender()) {
    texture->GetRender()->SetOrthoProjection(static_cast<float>(mWidth), static_cast<float>(mHeight), false,
                                             &mProjection);
  }
}

RenderTarget::~RenderTarget() { delete mTexture; }

} // namespace render
