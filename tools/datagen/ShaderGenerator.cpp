/*
 * Puts the mob shader's vertex and pixel sources, constants shared with the Direct3D 9 code, into
 * the data tree.
 */
#include "ShaderGenerator.h"

#include "Platform/d3d9/KnownShaders.h"

namespace datagen {

void WriteGameShaders(const DataTree& tree) {
  tree.WriteText("td/Shaders/MobShader/DX/VS.hlsl", d3d9::kMobVertexShaderText);
  tree.WriteText("td/Shaders/MobShader/DX/PS.hlsl", d3d9::kMobPixelShaderText);
}

} // namespace datagen
