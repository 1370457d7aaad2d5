#pragma once
// A vertex/pixel program pair compiled for the Direct3D 9 device, with its
// constants and samplers looked up in the compiler's constant tables.
#include "Ostrane/Core/Render/ShaderImpl.h"
#include "Platform/d3d9/D3D9.h"
#include "Platform/d3d9/D3DX9Shader.h"

#include <string>

namespace render {

class RenderDX9;

class ShaderImplDX9 : public ShaderImpl {
 public:
  explicit ShaderImplDX9(RenderDX9* render);
  // Releases both programs and both constant tables.
  ~ShaderImplDX9() override;

  // Compiles the vertex program, then the pixel program.
  OEResultEnum Create(const std::string& vertexText, const std::string& pixelText);
  OEResultEnum CreateVertexShader(const std::string& text);
  OEResultEnum CreatePixelShader(const std::string& text);

  ShaderScalarVariableImpl* AddScalar(const std::string& name, int32_t stage) override;
  ShaderTextureVariableImpl* AddTexture(const std::string& name) override;

  d3d9::IDirect3DVertexShader9* GetVertexShader() const { return mVertexShader; }
  d3d9::IDirect3DPixelShader9* GetPixelShader() const { return mPixelShader; }
  RenderDX9* GetRenderDX9() const { return mRenderDX9; }

 private:
  RenderDX9* mRenderDX9;
  d3d9::IDirect3DVertexShader9* mVertexShader = nullptr;
  d3d9::IDirect3DPixelShader9* mPixelShader = nullptr;
  d3d9::ID3DXConstantTable* mVertexConstants = nullptr;
  d3d9::ID3DXConstantTable* mPixelConstants = nullptr;
  std::string mVertexText;
  std::string mPixelText;
};

// A constant of one stage's table. A name the program does not declare has
// no handle: its values are dropped (logged once) rather than failing the
// replay, which would stop every later frame, since a variable once flagged
// is sent again with every upload.
class ShaderScalarVariableImplDX9 : public ShaderScalarVariableImpl {
 public:
  ShaderScalarVariableImplDX9(d3d9::ID3DXConstantTable* table, d3d9::D3DXHANDLE handle, ShaderImplDX9* impl,
                              int32_t stage, const std::string& name);

  OEResultEnum SetMatrix(const math::Matrix4* matrix) override;
  OEResultEnum SetVector(const float* xyzw) override;
  OEResultEnum SetVector3(float x, float y, float z) override;
  OEResultEnum SetVector2(float x, float y) override;
  OEResultEnum SetFloat(float value) override;

  bool IsDeclared() const { return mHandle != nullptr; }

 private:
  bool Undeclared();

  d3d9::ID3DXConstantTable* mTable;
  d3d9::D3DXHANDLE mHandle;
  ShaderImplDX9* mImpl;
  int32_t mStage;
  std::string mName;
  bool mReported = false;
};

class ShaderTextureVariableImplDX9 : public ShaderTextureVariableImpl {
 public:
  ShaderTextureVariableImplDX9(d3d9::ID3DXConstantTable* table, d3d9::D3DXHANDLE handle, ShaderImplDX9* impl,
                               const d3d9::D3DXCONSTANT_DESC& desc, const std::string& name);
  OEResultEnum SetTexture(Texture* texture) override;
  uint32_t SamplerIndex() const { return mDesc.RegisterIndex; }

 private:
  d3d9::ID3DXConstantTable* mTable;
  d3d9::D3DXHANDLE mHandle;
  ShaderImplDX9* mImpl;
  d3d9::D3DXCONSTANT_DESC mDesc;
  std::string mName;
};

} // namespace render
