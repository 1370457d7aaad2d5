// The shader compiler stand-in: the engine's programs compile to their
// native routines, anything else is a compile error with a message.
#include "Platform/d3d9/D3DX9Shader.h"
#include "Platform/d3d9/KnownShaders.h"

#include "DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace d3d9;

namespace {

// Holds the result of one compile and releases both interfaces when it goes out of scope. A copy
// would release them twice, so it is passed by reference and each compile gets a fresh one. hr
// starts as E_FAIL, so a result that was never filled in reads as a failure.
struct Compiled {
  HRESULT hr = E_FAIL;
  std::string message;
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  ~Compiled() {
    if (code) code->Release();
    if (table) table->Release();
  }
};

// The length comes from text.size(), so the compiler is not left to look for an end mark. The out
// pointers are overwritten without a release, so out must not already hold a result.
void Compile(const std::string& text, const char* entry, const char* profile, Compiled& out) {
  ID3DXBuffer* errors = nullptr;
  out.hr = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, entry, profile,
                             D3DXSHADER_DEBUG, &out.code, &errors, &out.table);
  // The message lives in the error buffer, so it is copied before the buffer is released. With no
  // error buffer the message stays empty, which the success test checks.
  if (errors) {
    out.message = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
}

} // namespace

TEST(ShaderCompiler, EngineProgramsCompileWithTheirConstants) {
  // A null constant means the program has no constant to look up, as for kGeomPixelShaderText. The
  // vertex flag picks both the entry name and the profile.
  struct Case {
    const char* text;
    bool vertex;
    const char* constant;
  } cases[] = {
      {kGeomVertexShaderText, true, "Proj"},          {kGeomPixelShaderText, false, nullptr},
      {kTexturedMultVertexShaderText, true, "Proj"},  {kTexturedMultPixelShaderText, false, "TextureSampler"},
      {kTexturedTintVertexShaderText, true, "Proj"},  {kTexturedTintPixelShaderText, false, "TextureSampler"},
      {kMobVertexShaderText, true, "Proj"},           {kMobPixelShaderText, false, "color2"},
  };
  d3d9test::DeviceFixture fx(4, 4);
  for (const Case& c : cases) {
    Compiled r;
    Compile(c.text, c.vertex ? "vertex_shader" : "pixel_shader", c.vertex ? "vs_1_1" : "ps_2_0", r);
    ASSERT_EQ(D3D_OK, r.hr) << r.message;
    EXPECT_TRUE(r.message.empty());
    ASSERT_NE(nullptr, r.code);
    ASSERT_NE(nullptr, r.table);
    const DWORD* code = static_cast<const DWORD*>(r.code->GetBufferPointer());
    if (c.vertex) {
      IDirect3DVertexShader9* vs = nullptr;
      EXPECT_EQ(D3D_OK, fx.Device()->CreateVertexShader(code, &vs));
      // Vertex code handed to the pixel shader call must be refused, so the compiled code has to
      // carry its own kind.
      IDirect3DPixelShader9* wrong = nullptr;
      EXPECT_EQ(D3DERR_INVALIDCALL, fx.Device()->CreatePixelShader(code, &wrong));
      // EXPECT_EQ does not stop the test, so the pointer can still be null here after a failed
      // create.
      if (vs) vs->Release();
    } else {
      IDirect3DPixelShader9* ps = nullptr;
      EXPECT_EQ(D3D_OK, fx.Device()->CreatePixelShader(code, &ps));
      if (ps) ps->Release();
    }
    if (c.constant) {
      EXPECT_NE(nullptr, r.table->GetConstantByName(nullptr, c.constant)) << c.constant;
    }
    // An unknown name gives a null handle at lookup, before any set is tried with it.
    EXPECT_EQ(nullptr, r.table->GetConstantByName(nullptr, "undeclared"));
  }
}

TEST(ShaderCompiler, ConstantTablesReachTheDeviceRegisters) {
  d3d9test::DeviceFixture fx(4, 4);
  Compiled ps;
  Compile(kMobPixelShaderText, "pixel_shader", "ps_2_0", ps);
  ASSERT_EQ(D3D_OK, ps.hr);
  D3DXHANDLE color2 = ps.table->GetConstantByName(nullptr, "color2");
  D3DXVECTOR4 v{0.25f, 0.5f, 0.75f, 1.0f};
  ASSERT_EQ(D3D_OK, ps.table->SetVector(fx.Device(), color2, &v));
  // One register is four floats. Reading starts at register 0, so regs[2] is the third component
  // of color2, 0.75.
  float regs[4];
  fx.Device()->GetPixelShaderConstantF(0, regs, 1);
  EXPECT_EQ(0.75f, regs[2]);
  EXPECT_NE(D3D_OK, ps.table->SetVector(fx.Device(), nullptr, &v)) << "an undeclared constant fails its sets";
  D3DXHANDLE sampler = ps.table->GetConstantByName(nullptr, "TextureSampler");
  D3DXCONSTANT_DESC desc;
  // The count goes in as the room in desc, one entry, and comes back as the number filled.
  UINT count = 1;
  ASSERT_EQ(D3D_OK, ps.table->GetConstantDesc(sampler, &desc, &count));
  EXPECT_EQ(static_cast<uint32_t>(kRegisterSetSampler), desc.RegisterSet);
  // Each register set counts from its own zero: color2 was read back from float register 0, and
  // the sampler also has index 0.
  EXPECT_EQ(0u, desc.RegisterIndex);
  EXPECT_EQ(0u, ps.table->GetSamplerIndex(sampler));

  Compiled vs;
  Compile(kGeomVertexShaderText, "vertex_shader", "vs_1_1", vs);
  // Every element gets its own value, i * 4 + j, so a swapped row and column shows up. m[2][1] is
  // 9 and must arrive at c[6], which is register 1, component 2. A plain copy without the
  // transpose would leave m[1][2], 6, there.
  D3DXMATRIX m{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = static_cast<float>(i * 4 + j);
  ASSERT_EQ(D3D_OK, vs.table->SetMatrix(fx.Device(), vs.table->GetConstantByName(nullptr, "Proj"), &m));
  float c[16];
  fx.Device()->GetVertexShaderConstantF(0, c, 4);
  EXPECT_EQ(m.m[2][1], c[1 * 4 + 2]) << "register j holds column j";
}

TEST(ShaderCompiler, RecognisesReformattedSources) {
  std::string text = kTexturedMultPixelShaderText;
  // Other comments, CRLF line ends and other spacing leave the program the same.
  std::string reformatted = "/* the game's copy */\r\n";
  // "a;" with its line end becomes "a ;", three spaces and CRLF, so the text differs on nearly
  // every line while its tokens stay the same.
  for (char c : text) {
    if (c == '\n') reformatted += "   \r\n";
    else if (c == ';') reformatted += " ;";
    else reformatted += c;
  }
  reformatted.replace(reformatted.find("// Textured"), 2, "//");
  Compiled r;
  Compile(reformatted, "pixel_shader", "ps_2_0", r);
  EXPECT_EQ(D3D_OK, r.hr) << r.message;
}

TEST(ShaderCompiler, UnknownOrMalformedSourcesAreErrors) {
  std::string changed = kTexturedMultPixelShaderText;
  // The 13 characters are replaced by 13 others, so a single operator differs. Braces and comments
  // stay well formed, and the source fails only because it matches no known program.
  changed.replace(changed.find("input.color *"), 13, "input.color +");
  std::string unbalanced = kGeomPixelShaderText;
  // Erases from the last closing brace to the end of the text, which leaves one brace open.
  unbalanced.erase(unbalanced.rfind('}'));
  // Each row has a single fault, so the expected message cannot come from another check. The last
  // row, for example, has a known source and the right entry, and only its target is refused.
  struct Case {
    std::string text;
    const char* entry;
    const char* profile;
    const char* expect;
  } cases[] = {
      {changed, "pixel_shader", "ps_2_0", "unrecognised shader program"},
      {"float4 main() : COLOR0 { return 1; }", "main", "ps_2_0", "unrecognised shader program"},
      {unbalanced, "pixel_shader", "ps_2_0", "unbalanced '{'"},
      {std::string(kGeomPixelShaderText) + "/* open", "pixel_shader", "ps_2_0", "unterminated comment"},
      {"", "pixel_shader", "ps_2_0", "empty source"},
      {kGeomPixelShaderText, "vertex_shader", "vs_1_1", "entrypoint not found"},
      {kGeomVertexShaderText, "main", "vs_1_1", "entrypoint not found"},
      {kGeomVertexShaderText, "vertex_shader", "vs_3_0", "invalid target"},
  };
  for (const Case& c : cases) {
    Compiled r;
    Compile(c.text, c.entry, c.profile, r);
    EXPECT_EQ(E_FAIL, r.hr) << c.expect;
    // A failed compile must leave both outputs null, otherwise a caller could use or release
    // something that was never made.
    EXPECT_EQ(nullptr, r.code);
    EXPECT_EQ(nullptr, r.table);
    EXPECT_NE(std::string::npos, r.message.find(c.expect)) << r.message;
    EXPECT_NE(std::string::npos, r.message.find("error X")) << r.message;
  }
}
