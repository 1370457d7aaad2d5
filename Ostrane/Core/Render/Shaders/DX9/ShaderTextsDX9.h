#pragma once
// The six built-in HLSL programs (vertex shader 1.1, pixel shader 2.0;
// entry points "vertex_shader" and "pixel_shader").
namespace render {

extern const char* const gVertexShaderGeomText;
extern const char* const gPixelShaderGeomText;
extern const char* const gVertexShaderTexturedMultText;
extern const char* const gPixelShaderTexturedMultText;
extern const char* const gVertexShaderTexturedTintText;
extern const char* const gPixelShaderTexturedTintText;

} // namespace render
