#pragma once
// The HLSL programs the shader compiler stand-in knows. Each source is
// recognised by its normalised text (comments dropped, blanks collapsed) and
// stands for one native routine with the same constants. The canonical texts
// live here so that the renderer's built-in shaders and the demo data
// generator (the game's mob shader files) use the very texts that compile.
#include "Platform/d3d9/D3D9.h"

#include <cstddef>
#include <string>
#include <vector>

namespace d3d9 {

// Built-in programs of the renderer: untextured geometry, textured with the
// colour multiplied, textured with a tint.
extern const char* const kGeomVertexShaderText;
extern const char* const kGeomPixelShaderText;
extern const char* const kTexturedMultVertexShaderText;
extern const char* const kTexturedMultPixelShaderText;
extern const char* const kTexturedTintVertexShaderText;
extern const char* const kTexturedTintPixelShaderText;
// The game's mob shader, written as "VS.hlsl" and "PS.hlsl" into its shader
// folder: textured, colour x texture x the pixel constant "color2".
extern const char* const kMobVertexShaderText;
extern const char* const kMobPixelShaderText;

enum class ShaderStage : uint8_t { Vertex = 0, Pixel = 1 };

// D3DXREGISTER_SET and D3DXPARAMETER_CLASS values of the constant tables.
enum ShaderRegisterSet : uint32_t { kRegisterSetFloat4 = 2, kRegisterSetSampler = 3 };
enum ShaderConstantClass : uint32_t { kClassScalar = 0, kClassVector = 1, kClassMatrixColumns = 3, kClassObject = 4 };

struct ShaderConstantInfo {
  const char* name;
  ShaderRegisterSet registerSet;
  uint32_t registerIndex;
  uint32_t registerCount;
  ShaderConstantClass constantClass;
  uint32_t rows;
  uint32_t columns;
};

struct KnownShader {
  const char* name; // for messages
  const char* const* text;
  ShaderStage stage;
  const char* entryPoint;
  uint8_t routine; // VertexRoutine or raster::PixelRoutine
  std::vector<ShaderConstantInfo> constants;
};

// Comments removed, every run of blanks made one space, and blanks next to
// punctuation dropped. Unterminated block comments leave `ok` false.
std::string NormaliseShaderText(const char* text, size_t length, bool& ok);

// The known program whose normalised text equals the source's, or none.
const KnownShader* FindKnownShader(const char* text, size_t length);

// Compiled code: a small token stream naming the routine.
constexpr DWORD kShaderCodeMagic = 0x4448534Fu; // "OSHD"
constexpr DWORD kShaderCodeEnd = 0x0000FFFFu;
constexpr size_t kShaderCodeTokens = 5; // magic, version token, stage, routine, end

} // namespace d3d9
