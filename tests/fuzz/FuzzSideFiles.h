#pragma once
// Valid files the animation, mesh-library and dialog-effect entries find
// beside their input, written once into the scratch folder; the seeds of
// those parsers name them.
#include "Ostrane/Core/Render/Render.h"

namespace fuzz {

// "<folder>/quads.lib" (meshes "quadA", "quadB", "tri") with its textures
// under "<folder>/images/".
void WriteMeshLibrary(const char* folder);
// "fx/show.anim", "fx/hide.anim" (one object each) and "fx/two.anim" (two
// objects), plus the library above in "fx/".
void WriteDialogAnimations();
// A recording renderer that takes decoded pictures, for the textures mesh
// libraries load; made once.
render::Render* SideRender();

}  // namespace fuzz
