/*
 * Ties registration to the texture's lifetime; once OnRenderGone has cleared mRender, destruction
 * skips the renderer.
 */
#include "Ostrane/Core/Render/Texture.h"

#include "Ostrane/Core/Render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render) {
  if (mRender) mRender->RegisterTexture(this);
}

Texture::~Texture() {
  if (mRender) mRender->UnregisterTexture(this);
}

} // namespace render
