/*
 * Loads one particle file and hands out copies of the emitters in it. Load reads the bytes and
 * passes them to LoadFromMemory, which opens them with the library, collects a prototype for each
 * emitter through WalkFolder and then loads the atlas images in index order. CreateEmitter
 * duplicates a prototype by name, and those instances come back through GetAtlas when they draw.
 * ReleaseAtlases has to be called while the renderer exists, because the destructor does not
 * delete the images.
 */
#include "Ostrane/Core/Render/ParticleSystem.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/Render.h"

#include <memory>
#include <vector>

namespace render {

using namespace particles;

ParticleSystem::~ParticleSystem() {
  // Prototypes go before the file is closed, since deleting one unloads its emitter from the
  // library. Instances made by CreateEmitter are not tracked here and remain their callers' to
  // delete.
  for (auto& entry : mEmitters) delete entry.second;
  mEmitters.clear();
  // The images themselves go only through ReleaseAtlases, while their
  // renderer still exists.
  mAtlases.clear();
  if (mFile > 0) Magic_CloseFile(mFile);
}

void ParticleSystem::Load(const std::string& fileName, Render* render) {
  const std::wstring path = base::ToWide(mFolder + fileName, base::Utf8);
  static const wchar_t* const kExtensions[2] = {L"", L".ptc"};
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(path, kExtensions, 2);
  std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
  if (!stream) {
    OE_LOG_BLOCK(L"particle file %s not found\n", path);
    return;
  }
  const uint32_t size = stream->Size();
  // The extra byte leaves a terminating zero behind the data; it is not part of the size passed
  // on.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (stream->Read(buffer.data(), size) != size) {
    OE_LOG_BLOCK(L"particle file %s: short read\n", path);
    return;
  }
  LoadFromMemory(buffer.data(), size, render);
}

void ParticleSystem::LoadFromMemory(const char* data, size_t size, Render* render) {
  // The new file is opened before anything old is released, so a refused file leaves the current
  // prototypes, atlases and handle in use.
  const HM_FILE file = Magic_OpenFileInMemory(data, size);
  if (file <= 0) {
    OE_LOG_BLOCK(L"particle file refused: %s\n", base::ToWide(Magic_GetLastError(), base::Utf8));
    return;
  }
  // A second file replaces the first: its prototypes and atlases go.
  for (auto& entry : mEmitters) delete entry.second;
  mEmitters.clear();
  ReleaseAtlases();
  if (mFile > 0) Magic_CloseFile(mFile);
  mFile = file;
  WalkFolder(file, "");
  const int count = Magic_GetStaticAtlasCount(file);
  for (int i = 0; i < count; ++i) {
    MAGIC_STATIC_ATLAS atlas;
    Image* image = nullptr;
    // Without a renderer the slots are still made but stay null, and emitters then skip the lists
    // that name them.
    if (Magic_GetStaticAtlas(file, i, &atlas) == MAGIC_SUCCESS && atlas.file && render) {
      const std::wstring imagePath = base::ToWide(mFolder + atlas.file, base::Bytes);
      image = render->LoadImage(imagePath);
      if (!image) OE_LOG_BLOCK(L"particle atlas %s failed to load\n", imagePath);
    }
    // The slot stays even without an image: lists name atlases by index.
    mAtlases.push_back(image);
  }
}

// Recursive: enters `folder`, loads the emitters in it, descends into each subfolder and steps
// back up at the end, so that the caller's loop continues in the folder it was listing.
void ParticleSystem::WalkFolder(HM_FILE file, const char* folder) {
  Magic_SetCurrentFolder(file, folder);
  MAGIC_FIND_DATA find;
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &find)) {
    if (find.emitter == 0) {
      // The cursor is per call; the recursion lists the child folder with
      // its own and comes back with "..".
      const std::string child = name;
      MAGIC_FIND_DATA saved = find;
      WalkFolder(file, child.c_str());
      find = saved;
      continue;
    }
    const HM_EMITTER handle = Magic_LoadEmitter(file, name);
    // An emitter that fails to load is passed over without stopping the walk.
    if (handle <= 0) continue;
    auto* prototype = new ParticleEmitter(this, handle);
    const char* fileName = Magic_GetFileName(file);
    if (fileName && Magic_HasTextures(file)) prototype->mTextureFileName = fileName;
    if (mInterpolation != 0) Magic_SetInterpolationMode(handle, mInterpolation == 1);
    // Both settings are applied to the prototype, from which instances are duplicated. Changing
    // mInterpolation or mLoopMode after loading does not reach prototypes already made.
    Magic_SetLoopMode(handle, mLoopMode);
    prototype->mHasAtlases = Magic_GetStaticAtlasCount(file) > 0;
    // The key is the bare name without its folder, so "fire" in two folders shares one slot and
    // the one found later replaces the earlier. For a new name the slot starts null and the delete
    // does nothing.
    ParticleEmitter*& slot = mEmitters[name];
    delete slot;
    slot = prototype;
  }
  Magic_SetCurrentFolder(file, "..");
}

ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name) const {
  auto found = mEmitters.find(name);
  if (found == mEmitters.end()) return nullptr;
  return new ParticleEmitter(*found->second);
}

void ParticleSystem::ReleaseAtlases() {
  // Clearing the list afterwards makes a second call harmless, and GetAtlas then returns null for
  // any index instead of a deleted image.
  for (Image* image : mAtlases) delete image;
  mAtlases.clear();
}

const Image* ParticleSystem::GetAtlas(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= mAtlases.size()) return nullptr;
  return mAtlases[static_cast<size_t>(index)];
}

} // namespace render
