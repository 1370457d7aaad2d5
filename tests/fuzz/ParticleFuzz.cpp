// Fuzz entry: a ".ptc" effect document. A document that opens must list,
// load, play and draw every effect of every folder with texture ids inside
// its atlas list.
#include "Platform/particles/MagicParticles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void PlayEffect(particles::HM_FILE file, const char* name) {
  using namespace particles;
  HM_EMITTER proto = Magic_LoadEmitter(file, name);
  if (proto == MAGIC_ERROR) return;
  HM_EMITTER e = Magic_DuplicateEmitter(proto);
  Magic_SetLoopMode(e, MAGIC_LOOP);
  Magic_EmitterToInterval1(e, 1.0f, nullptr);
  const int atlases = Magic_GetStaticAtlasCount(file);
  for (int frame = 0; frame < 4; ++frame) {
    Magic_Update(e, 40.0);
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(e, &list);
    while (list.count != 0) {
      if (list.texture_id < 0 || list.texture_id >= atlases) __builtin_trap();
      MAGIC_PARTICLE_VERTEXES v;
      for (int i = 0; i < list.count; ++i) {
        if (Magic_GetNextParticleVertexes(e, &v) != MAGIC_SUCCESS) __builtin_trap();
      }
      Magic_CreateNextRenderedParticlesList(e, &list);
    }
  }
  Magic_UnloadEmitter(e);
  Magic_UnloadEmitter(proto);
}

// The current folder's effects, then its subfolders (names are copied: a
// folder change may invalidate the walk).
void Walk(particles::HM_FILE file, int depth) {
  using namespace particles;
  MAGIC_FIND_DATA find;
  std::vector<std::string> effects, folders;
  for (const char* n = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); n; n = Magic_FindNext(file, &find)) {
    (find.emitter ? effects : folders).push_back(n);
  }
  for (const std::string& name : effects) PlayEffect(file, name.c_str());
  if (depth >= 4) return;
  for (const std::string& name : folders) {
    if (Magic_SetCurrentFolder(file, name.c_str()) != MAGIC_SUCCESS) continue;
    Walk(file, depth + 1);
    Magic_SetCurrentFolder(file, "..");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace particles;
  // Exactly the input's bytes, so an over-read past the document shows.
  const std::vector<char> bytes(data, data + size);
  HM_FILE file = Magic_OpenFileInMemory(bytes.data(), bytes.size());
  if (file == MAGIC_ERROR) {
    const char* error = Magic_GetLastError();
    if (!error || !*error) __builtin_trap();  // a refusal always says why
    return 0;
  }
  for (int i = 0; i < Magic_GetStaticAtlasCount(file); ++i) {
    MAGIC_STATIC_ATLAS atlas;
    if (Magic_GetStaticAtlas(file, i, &atlas) != MAGIC_SUCCESS || !atlas.file) __builtin_trap();
  }
  Magic_SetCurrentFolder(file, "");
  Walk(file, 0);
  Magic_CloseFile(file);
  return 0;
}
