// Fuzz entry: a ".lib" mesh library, loaded the way the engine loads it
// (read, then its textures from "images/" beside it, where "quad" and
// "sub/other" exist). Every mesh of a library that loads must lie inside
// the shared arrays and index only its own vertices.
#include "FuzzScratch.h"
#include "FuzzSideFiles.h"
#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::WriteMeshLibrary("meshes");
    return true;
  }();
  (void)ready;
  fuzz::WriteScratchFile("meshes/fuzz.lib", data, size);

  resource::ResourceHandle<lightwave::MeshLibrary> library =
      resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(L"meshes/fuzz.lib");
  if (!library) __builtin_trap();
  library->SetRender(fuzz::SideRender());
  if (library->Load() != OE_OK) {
    if (!library->Meshes().empty() || !library->Vertices().empty()) __builtin_trap();
    return 0;
  }
  const render::SVertex2D* const vertices = library->Vertices().data();
  const uint32_t* const indices = library->Indices().data();
  const size_t vertexCount = library->Vertices().size(), indexCount = library->Indices().size();
  volatile float sink = 0.0f;
  for (const lightwave::Mesh& mesh : library->Meshes()) {
    if (library->FindMesh(mesh.mName) == nullptr || mesh.mImage == nullptr) __builtin_trap();
    if (mesh.mVertexCount != 0 &&
        (mesh.mVertices < vertices || mesh.mVertices + mesh.mVertexCount > vertices + vertexCount)) {
      __builtin_trap();
    }
    if (mesh.mIndexCount != 0 &&
        (mesh.mIndices < indices || mesh.mIndices + mesh.mIndexCount > indices + indexCount)) {
      __builtin_trap();
    }
    for (uint32_t i = 0; i < mesh.mIndexCount; ++i) {
      if (mesh.mIndices[i] >= mesh.mVertexCount) __builtin_trap();
      sink = sink + mesh.mVertices[mesh.mIndices[i]].u;
    }
  }
  library->UnLoad();
  return 0;
}
