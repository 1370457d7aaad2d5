#pragma once
// The texture resource: finds a picture (a loose or archived file, or an
// image of an image container), decodes it and owns the back-end texture.
// An atlas member makes no texture of its own; it holds its atlas picture's
// resource and draws from that texture.
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Resource/Resource.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <string>

namespace file {
class Container;
}

namespace render {
class Render;
class Texture;
} // namespace render

namespace resource {

// The extensions tried, in order, when a picture is looked up by name: the
// name itself, ".dds", ".jpg", ".gif", ".png", ".tga". BMP files are found
// only by their full name.
const wchar_t* const* GetImageExtensions();
int GetImageExtensionCount();

class ResourceTexture : public Resource, public base::ImageInfo {
 public:
  ResourceTexture() = default;
  ~ResourceTexture() override;

  OEResultEnum Release() override;

  // Set before loading.
  OEResultEnum SetRender(render::Render* render);
  // The image container the picture comes from and the name in it; none
  // for a plain path, which is then the resource's name. The container
  // must outlive every load.
  OEResultEnum SetSource(file::Container* container, const std::wstring& nameInContainer);

  render::Texture* GetTexture() const { return mTexture; }
  const ResourceHandle<ResourceTexture>& AtlasParent() const { return mAtlasParent; }
  // The texture of the resource reached by following atlas parents: the
  // one an image over this resource draws from.
  render::Texture* RootTexture() const;

 protected:
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;

 private:
  OEResultEnum LoadAtlasMember();

  ResourceHandle<ResourceTexture> mAtlasParent;
  render::Render* mRender = nullptr;
  render::Texture* mTexture = nullptr;
  file::Container* mContainer = nullptr;
  std::wstring mNameInContainer;
};

} // namespace resource
