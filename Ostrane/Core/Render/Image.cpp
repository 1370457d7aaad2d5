/*
 * Ties a picture to its texture, either one it deletes itself or one reached through a shared
 * resource. Bind and SetOwnedTexture both start from Init, then record size and placement, which
 * HitTest uses to turn image pixels into texture pixels. RemapAtlasUV reads the atlas region from
 * the resource at each call, and LoadImage builds a bound image from a path.
 */
#include "Ostrane/Core/Render/Image.h"

#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/ResourceTexture.h"
#include "Ostrane/Core/Render/Texture.h"
#include "Ostrane/Core/Render/VertexFormat.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <cstring>

namespace render {

Image::Image() = default;

Image::~Image() { Init(); }

// Ownership is read off mResource, so this test must come before the Reset: with the handle
// already empty, a texture belonging to the resource would be deleted here.
void Image::Init() {
  if (!mResource && mTexture) delete mTexture;
  mResource.Reset();
  mTexture = nullptr;
  mWidth = 0;
  mHeight = 0;
  mOffsetX = 0;
  mOffsetY = 0;
  mScaleU = 1.0f;
  mScaleV = 1.0f;
}

void Image::SetOwnedTexture(Texture* texture) {
  Init();
  mTexture = texture;
  if (texture) {
    mWidth = static_cast<int32_t>(texture->Width());
    mHeight = static_cast<int32_t>(texture->Height());
  }
}

OEResultEnum Image::Bind(const resource::ResourceHandle<resource::ResourceTexture>& handle) {
  // The new share is taken before the old one goes, so rebinding to the
  // same resource cannot release it in between.
  resource::ResourceHandle<resource::ResourceTexture> share(handle);
  Init();
  mResource = std::move(share);
  if (!mResource) return OE_OK;
  const resource::ResourceTexture& texture = *mResource;
  mTexture = texture.RootTexture();
  mWidth = static_cast<int32_t>(texture.mRect.width);
  mHeight = static_cast<int32_t>(texture.mRect.height);
  if (!mTexture) return OE_OK;
  const math::RectF& region = texture.mAtlasRegion;
  const float textureWidth = static_cast<float>(mTexture->Width());
  const float textureHeight = static_cast<float>(mTexture->Height());
  // The region is in fractions of the texture, and adding 0.5 rounds to the nearest pixel: x 0.25
  // in a texture 1024 wide gives offset 256.
  mOffsetX = static_cast<int32_t>(region.x * textureWidth + 0.5f);
  mOffsetY = static_cast<int32_t>(region.y * textureHeight + 0.5f);
  // A degenerate region would divide by zero; it keeps scale 1.
  if (textureWidth * region.width != 0.0f) mScaleU = static_cast<float>(mWidth) / (textureWidth * region.width);
  if (textureHeight * region.height != 0.0f) mScaleV = static_cast<float>(mHeight) / (textureHeight * region.height);
  return OE_OK;
}

bool Image::HitTest(int32_t x, int32_t y) const {
  // The limits are the image's own, not the texture's, so a point past the edge cannot hit a
  // neighbour in the same atlas.
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || !mTexture) return false;
  int32_t tx = x;
  int32_t ty = y;
  if (mResource) {
    tx = static_cast<int32_t>(mScaleU * static_cast<float>(x) + static_cast<float>(mOffsetX) + 0.5f);
    ty = static_cast<int32_t>(mScaleV * static_cast<float>(y) + static_cast<float>(mOffsetY) + 0.5f);
  }
  return mTexture->HitTest(tx, ty);
}

OEResultEnum Image::RemapAtlasUV(void* vertices, uint32_t count, uint32_t channel, const VertexFormat& format) const {
  if (!mResource || !mResource->mIsAtlas) return OE_OK;
  if (channel >= format.mTexCoords.size() || format.mTexCoords[channel].first < 2) return OE_FAIL;
  const uint32_t offset = format.mTexCoords[channel].second;
  const math::RectF& region = mResource->mAtlasRegion;
  uint8_t* vertex = static_cast<uint8_t*>(vertices);
  for (uint32_t i = 0; i < count; ++i, vertex += format.mStride) {
    float uv[2];
    // Example: with region x 0.5 and width 0.25, u 0 becomes 0.5 and u 1 becomes 0.75. The result
    // overwrites the input, so a second call on the same vertices would map them twice.
    std::memcpy(uv, vertex + offset, sizeof(uv));
    uv[0] = uv[0] * region.width + region.x;
    uv[1] = uv[1] * region.height + region.y;
    std::memcpy(vertex + offset, uv, sizeof(uv));
  }
  return OE_OK;
}

// The renderer's entry point for pictures lives here, beside the image it
// makes.
Image* Render::LoadImage(const std::wstring& path, file::Container* container) {
  // The root path goes into the key so that equal relative paths under different roots name
  // different resources; SetSource still gets the bare path.
  const std::wstring key = container ? container->RootPath() + path : path;
  resource::ResourceHandle<resource::ResourceTexture> handle =
      resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(key);
  if (!handle) return nullptr;
  handle->SetRender(this);
  if (container) handle->SetSource(container, path);
  if (handle->Load() != OE_OK) return nullptr;
  // The caller owns the returned image. Bind takes its own share, so the local handle can go at
  // return.
  Image* image = new Image();
  image->Bind(handle);
  return image;
}

} // namespace render
