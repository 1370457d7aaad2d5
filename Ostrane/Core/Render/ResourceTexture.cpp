/*
 * Loads one picture in one of three ways and keeps what drawing needs from it. DoLoad opens the
 * source through the container, or through the file manager for a plain path, picks a decoder
 * extension, decodes the pixels and builds a back-end texture from them. A container record marked
 * as atlas leaves that path early: LoadAtlasMember fetches and loads the atlas picture as a
 * resource of its own, and RootTexture later follows that handle. The renderer and the source must
 * be set before loading.
 */
#include "Ostrane/Core/Render/ResourceTexture.h"

#include "Ostrane/Core/Base/PathHelpers.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/ImageData.h"
#include "Ostrane/Core/Render/ImageLoader.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/Texture.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <memory>

namespace resource {
namespace {

// DoLoad uses a lookup's index into this table as the picture's format, and treats index 0 as "the
// name carries its own extension", so that entry must stay first.
const wchar_t* const kImageExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

} // namespace

const wchar_t* const* GetImageExtensions() { return kImageExtensions; }

int GetImageExtensionCount() { return static_cast<int>(sizeof(kImageExtensions) / sizeof(kImageExtensions[0])); }

ResourceTexture::~ResourceTexture() { delete mTexture; }

OEResultEnum ResourceTexture::Release() { return ResourceManager::Instance()->Release(this); }

OEResultEnum ResourceTexture::SetRender(render::Render* render) {
  mRender = render;
  return OE_OK;
}

OEResultEnum ResourceTexture::SetSource(file::Container* container, const std::wstring& nameInContainer) {
  mContainer = container;
  mNameInContainer = nameInContainer;
  return OE_OK;
}

render::Texture* ResourceTexture::RootTexture() const {
  const ResourceTexture* resource = this;
  // Atlas parents are plain paths, which never have parents of their own,
  // so this is at most one step; the bound only guards the invariant.
  for (int depth = 0; resource->mAtlasParent && depth < 16; ++depth) resource = resource->mAtlasParent.Get();
  // Null as long as the resource reached has no texture loaded.
  return resource->mTexture;
}

OEResultEnum ResourceTexture::LoadAtlasMember() {
  mAtlasParent = ResourceManager::Instance()->Get<ResourceTexture>(mAtlasPath);
  // A record that names its own resource as the atlas would make the handle refer to its owner and
  // RootTexture circle, so the handle is dropped and the load fails.
  if (!mAtlasParent || mAtlasParent.Get() == this) {
    mAtlasParent.Reset();
    return OE_FAIL;
  }
  // DoLoad refuses to run without a renderer, so the atlas has to receive this one before Load is
  // called on it.
  mAtlasParent->SetRender(mRender);
  if (!mAtlasParent->IsLoaded()) return mAtlasParent->Load();
  return OE_OK;
}

OEResultEnum ResourceTexture::DoLoad() {
  if (!mRender) return OE_FAIL;
  const wchar_t* const* extensions = GetImageExtensions();
  const int extensionCount = GetImageExtensionCount();
  int index = 0;
  std::unique_ptr<file::FileInfo> entry;
  const std::wstring& name = mContainer ? mNameInContainer : Name();
  if (mContainer) {
    entry = mContainer->Open(mNameInContainer, extensions, extensionCount, &index);
    // What an image container opens carries the image's record.
    const base::ImageInfo* record = dynamic_cast<const base::ImageInfo*>(entry.get());
    // The cast also yields null when nothing was opened, so this one test covers a missing image
    // and an entry without a record.
    if (!record) return OE_FAIL;
    static_cast<base::ImageInfo&>(*this) = *record;
    if (mIsAtlas) return LoadAtlasMember();
  } else {
    entry = file::FileManager::Instance()->Open(Name(), extensions, extensionCount, &index);
    if (!entry) return OE_FAIL;
  }
  if (index < 0 || index >= extensionCount) return OE_FAIL;

  std::unique_ptr<base::Stream> stream = entry->OpenStream();
  if (!stream) return OE_FAIL;
  // "logo.bmp" found under its full name has index 0 and gives its own extension; "logo" found at
  // index 4 gives ".png".
  const std::wstring extension = index == 0 ? file::GetExtension(name) : std::wstring(extensions[index]);
  std::unique_ptr<render::ImageData> data =
      render::ImageLoader::Instance()->Decode(stream.get(), &extension, mContainer ? this : nullptr);
  if (!data) return OE_FAIL;
  // A container image keeps the rectangle copied from its record; a plain picture has none, so its
  // size comes from the decoded pixels.
  if (!mContainer) {
    mRect.width = static_cast<float>(data->Width());
    mRect.height = static_cast<float>(data->Height());
  }

  render::Texture* texture = nullptr;
  OE_RETURN_IF_FAILED(mRender->CreateTexture(&texture));
  if (!texture) return OE_FAIL;
  const OEResultEnum created = texture->Create(*data);
  if (created != OE_OK) {
    // The load failed, so no unload will come for this texture.
    delete texture;
    return created;
  }
  // The former texture is replaced after every step that can fail, so a failed load leaves it in
  // place.
  delete mTexture;
  mTexture = texture;
  return OE_OK;
}

OEResultEnum ResourceTexture::DoUnLoad() {
  delete mTexture;
  mTexture = nullptr;
  return OE_OK;
}

} // namespace resource
