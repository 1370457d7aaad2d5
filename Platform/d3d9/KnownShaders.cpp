/*
 * Holds the accepted HLSL sources and finds which of them a given text is. FindKnownShader reduces
 * the text with NormaliseShaderText and compares the result with every program in Programs(),
 * whose texts went through the same reduction, so layout and comments do not matter but each
 * remaining character does. A match gives the stage, entry point, native routine and constants.
 * The HLSL is never interpreted here: a change to a shader's code must be made in the native
 * routine and its constant list too.
 */
#include "Platform/d3d9/KnownShaders.h"

#include <cctype>

namespace d3d9 {

// The position has three components and gets w = 1 here, so the fourth row of Proj is added in
// full; the other vertex programs take w from the vertex. The vector stands left of the matrix in
// mul, so it is a row vector.
const char* const kGeomVertexShaderText = R"(// Geometry vertex shader: position and colour.
float4x4 Proj;

struct VS_INPUT
{
    float3 position : POSITION;
    float4 color : COLOR0;
};

struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
};

VS_OUTPUT vertex_shader(VS_INPUT input)
{
    VS_OUTPUT output;
    output.position = mul(float4(input.position, 1.0f), Proj);
    output.color = input.color;
    return output;
}
)";

const char* const kGeomPixelShaderText = R"(// Geometry pixel shader: the interpolated colour.
struct PS_INPUT
{
    float4 color : COLOR0;
};

float4 pixel_shader(PS_INPUT input) : COLOR0
{
    return input.color;
}
)";

// `specular` is part of the vertex input but is not passed on; the tinting program reads the same
// input layout and does use it.
const char* const kTexturedMultVertexShaderText = R"(// Textured vertex shader: colour and texture coordinates passed on.
float4x4 Proj;

struct VS_INPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float4 specular : COLOR1;
    float2 uv : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vertex_shader(VS_INPUT input)
{
    VS_OUTPUT output;
    output.position = mul(input.position, Proj);
    output.color = input.color;
    output.uv = input.uv;
    return output;
}
)";

const char* const kTexturedMultPixelShaderText = R"(// Textured pixel shader: colour times texture.
texture g_MeshTexture;

sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
};

struct PS_INPUT
{
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
};

float4 pixel_shader(PS_INPUT input) : COLOR0
{
    return input.color * tex2D(TextureSampler, input.uv);
}
)";

// The swizzle sets the order the pixel program relies on: specular green becomes tint.x and
// specular blue becomes tint.y.
const char* const kTexturedTintVertexShaderText = R"(// Tinting vertex shader: the tint amount rides in the specular colour.
float4x4 Proj;

struct VS_INPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float4 specular : COLOR1;
    float2 uv : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
    float2 tint : TEXCOORD1;
};

VS_OUTPUT vertex_shader(VS_INPUT input)
{
    VS_OUTPUT output;
    output.position = mul(input.position, Proj);
    output.color = input.color;
    output.uv = input.uv;
    output.tint = input.specular.gb;
    return output;
}
)";

// tint.y weighs the texture and tint.x the vertex colour, independently of each other. Specular
// green 0.25 and blue 0.75 give a quarter of the colour plus three quarters of the texel; green 0
// and blue 1 leave the texel's rgb unchanged. Alpha ignores the tint.
const char* const kTexturedTintPixelShaderText = R"(// Tinting pixel shader: the picture blended toward the colour.
texture g_MeshTexture;

sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
};

struct PS_INPUT
{
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
    float2 tint : TEXCOORD1;
};

float4 pixel_shader(PS_INPUT input) : COLOR0
{
    float4 texel = tex2D(TextureSampler, input.uv);
    float3 rgb = texel.rgb * input.tint.y + input.color.rgb * input.tint.x;
    return float4(rgb, texel.a * input.color.a);
}
)";

const char* const kMobVertexShaderText = R"(// Mob vertex shader.
float4x4 Proj;

struct VS_INPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float4 specular : COLOR1;
    float2 uv : TEXCOORD0;
};

struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vertex_shader(VS_INPUT input)
{
    VS_OUTPUT output;
    output.position = mul(input.position, Proj);
    output.color = input.color;
    output.uv = input.uv;
    return output;
}
)";

// `color2` multiplies all four channels, so its alpha fades the picture as well as its rgb
// colouring it.
const char* const kMobPixelShaderText = R"(// Mob pixel shader: the picture coloured by the unit's colour.
float4 color2;

texture g_MeshTexture;

sampler TextureSampler = sampler_state
{
    Texture = <g_MeshTexture>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
};

struct PS_INPUT
{
    float4 color : COLOR0;
    float2 uv : TEXCOORD0;
};

float4 pixel_shader(PS_INPUT input) : COLOR0
{
    return input.color * tex2D(TextureSampler, input.uv) * color2;
}
)";

namespace {

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Proj takes float registers 0 .. 3, one for each matrix column, so a row vector is transformed by
// four dot products. TextureSampler and color2 can both have index 0 because samplers and float
// constants are numbered in separate register sets.
const ShaderConstantInfo kProj{"Proj", kRegisterSetFloat4, 0, 4, kClassMatrixColumns, 4, 4};
const ShaderConstantInfo kSampler{"TextureSampler", kRegisterSetSampler, 0, 1, kClassObject, 1, 1};
const ShaderConstantInfo kColor2{"color2", kRegisterSetFloat4, 0, 1, kClassVector, 1, 4};

// Built on the first call and not changed afterwards, so pointers to its elements stay valid until
// the program ends. `routine` is a plain byte whose meaning depends on `stage`: the same number
// names different routines for vertex and pixel programs.
const std::vector<KnownShader>& Programs() {
  static const std::vector<KnownShader> programs = {
      {"geometry vertex program", &kGeomVertexShaderText, ShaderStage::Vertex, "vertex_shader",
       static_cast<uint8_t>(VertexRoutine::Geom), {kProj}},
      {"geometry pixel program", &kGeomPixelShaderText, ShaderStage::Pixel, "pixel_shader",
       static_cast<uint8_t>(raster::PixelRoutine::Color), {}},
      {"textured vertex program", &kTexturedMultVertexShaderText, ShaderStage::Vertex, "vertex_shader",
       static_cast<uint8_t>(VertexRoutine::Textured), {kProj}},
      {"textured pixel program", &kTexturedMultPixelShaderText, ShaderStage::Pixel, "pixel_shader",
       static_cast<uint8_t>(raster::PixelRoutine::TexMult), {kSampler}},
      {"tinting vertex program", &kTexturedTintVertexShaderText, ShaderStage::Vertex, "vertex_shader",
       static_cast<uint8_t>(VertexRoutine::TexturedTint), {kProj}},
      {"tinting pixel program", &kTexturedTintPixelShaderText, ShaderStage::Pixel, "pixel_shader",
       static_cast<uint8_t>(raster::PixelRoutine::TexTint), {kSampler}},
      {"mob vertex program", &kMobVertexShaderText, ShaderStage::Vertex, "vertex_shader",
       static_cast<uint8_t>(VertexRoutine::Textured), {kProj}},
      {"mob pixel program", &kMobPixelShaderText, ShaderStage::Pixel, "pixel_shader",
       static_cast<uint8_t>(raster::PixelRoutine::TexMultColor2), {kColor2, kSampler}},
  };
  return programs;
}

} // namespace

// Works in two passes: the first turns comments and white space into blanks, the second decides
// which blanks to keep. On an unterminated block comment the result is an empty string, so `ok`
// has to be tested before the text is used.
std::string NormaliseShaderText(const char* text, size_t length, bool& ok) {
  ok = true;
  std::string stripped;
  stripped.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '/' && i + 1 < length && text[i + 1] == '/') {
      while (i < length && text[i] != '\n') ++i;
      // The scan stopped on the newline, which the loop's own step then skips; this one blank
      // stands for both and keeps the words on either side apart.
      stripped.push_back(' ');
      continue;
    }
    if (c == '/' && i + 1 < length && text[i + 1] == '*') {
      size_t end = i + 2;
      while (end + 1 < length && !(text[end] == '*' && text[end + 1] == '/')) ++end;
      if (end + 1 >= length) {
        ok = false;
        return std::string();
      }
      i = end + 1;
      stripped.push_back(' ');
      continue;
    }
    // A zero byte counts as a blank, so a length that includes the string's terminator still
    // matches.
    stripped.push_back(std::isspace(static_cast<unsigned char>(c)) || c == '\0' ? ' ' : c);
  }
  // A blank survives only between two identifier characters.
  std::string out;
  out.reserve(stripped.size());
  for (size_t i = 0; i < stripped.size(); ++i) {
    if (stripped[i] != ' ') {
      out.push_back(stripped[i]);
      continue;
    }
    size_t j = i;
    while (j < stripped.size() && stripped[j] == ' ') ++j;
    // "float4x4  Proj ;" becomes "float4x4 Proj;": the first gap separates two words, the second
    // touches punctuation. Blanks at the start and end of the text go too.
    if (!out.empty() && j < stripped.size() && IdentChar(out.back()) && IdentChar(stripped[j])) out.push_back(' ');
    // The loop's step then lands on j, the first character after the run.
    i = j - 1;
  }
  return out;
}

const KnownShader* FindKnownShader(const char* text, size_t length) {
  struct Entry {
    std::string normalised;
    const KnownShader* program;
  };
  // The known texts are normalised once, on the first call, and kept for later lookups.
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    for (const KnownShader& p : Programs()) {
      bool ok = false;
      std::string n = NormaliseShaderText(*p.text, std::char_traits<char>::length(*p.text), ok);
      e.push_back({n, &p});
    }
    return e;
  }();
  bool ok = false;
  const std::string n = NormaliseShaderText(text, length, ok);
  if (!ok) return nullptr;
  // The first match wins. The textured and mob vertex programs differ only in their comments, so
  // either source finds the textured entry; both entries have the same routine and constants, and
  // only the name for messages differs.
  for (const Entry& e : entries)
    if (e.normalised == n) return e.program;
  return nullptr;
}

} // namespace d3d9
