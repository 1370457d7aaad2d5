#include "Ostrane/Core/Render/Shaders/DX9/ShaderTextsDX9.h"

#include "Platform/d3d9/KnownShaders.h"

namespace render {

// The software device's compiler knows programs by their text, so the
// engine uses the very texts it recognises.
const char* const gVertexShaderGeomText = d3d9::kGeomVertexShaderText;
const char* const gPixelShaderGeomText = d3d9::kGeomPixelShaderText;
const char* const gVertexShaderTexturedMultText = d3d9::kTexturedMultVertexShaderText;
const char* const gPixelShaderTexturedMultText = d3d9::kTexturedMultPixelShaderText;
const char* const gVertexShaderTexturedTintText = d3d9::kTexturedTintVertexShaderText;
const char* const gPixelShaderTexturedTintText = d3d9::kTexturedTintPixelShaderText;

} // namespace render
