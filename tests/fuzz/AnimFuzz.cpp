// Fuzz entry: a layer animation file, loaded the way the engine loads it
// (read, then its objects bound to the meshes of "quads.lib" beside it).
// An animation that loads must evaluate every envelope and drive a layer
// at any time, and bound meshes must lie inside their library.
#include "FuzzScratch.h"
#include "FuzzSideFiles.h"
#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Animation/LayerAnim.h"
#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/Layer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::WriteMeshLibrary("anim");
    return true;
  }();
  (void)ready;
  fuzz::WriteScratchFile("anim/fuzz.anim", data, size);

  resource::ResourceHandle<animation::AnimData> anim =
      resource::ResourceManager::Instance()->Get<animation::AnimData>(L"anim/fuzz.anim");
  if (!anim) __builtin_trap();
  anim->SetRender(fuzz::SideRender());
  if (anim->Load() != OE_OK) {
    if (!anim->Objects().empty()) __builtin_trap();  // a failed load keeps no objects
    return 0;
  }
  const float start = anim->StartTime(), end = anim->EndTime();
  const float times[] = {start, end, 0.5f * (start + end), start - 1.0f, end + 10.0f, 0.0f, 1e9f, -1e9f};
  volatile float sink = 0.0f;
  for (const auto& object : anim->Objects()) {
    layer::Layer target;
    animation::LayerAnim driver(&target, object.get());
    for (float t : times) {
      for (const animation::Envelope& envelope : object->mMotion) sink = sink + envelope.Evaluate(t);
      if (object->mHasColour) {
        for (const auto& colour : object->mColour) {
          if (colour) sink = sink + colour->Evaluate(t);
        }
      }
      driver.Apply(t);
    }
    if (const lightwave::Mesh* mesh = object->mBoundMesh) {
      for (uint32_t i = 0; i < mesh->mIndexCount; ++i) {
        if (mesh->mIndices[i] >= mesh->mVertexCount) __builtin_trap();
        sink = sink + mesh->mVertices[mesh->mIndices[i]].x;
      }
    }
  }
  anim->UnLoad();
  return 0;
}
