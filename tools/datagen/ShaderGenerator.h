#pragma once
#include "DataTree.h"

namespace datagen {

// The mob shader's "VS.hlsl" and "PS.hlsl" in "td/Shaders/MobShader/DX/":
// the very texts the shader compiler knows.
void WriteGameShaders(const DataTree& tree);

} // namespace datagen
