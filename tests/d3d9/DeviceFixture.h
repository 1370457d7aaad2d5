#pragma once
// A device set up the way the renderer's back end drives it: default state,
// the built-in shaders compiled, sprites drawn as indexed quads of 32-byte
// vertices (x, y, z, w, diffuse, specular, u, v).
#include "Platform/d3d9/D3D9.h"
#include "Platform/d3d9/D3DX9Shader.h"
#include "Platform/d3d9/KnownShaders.h"

#include <cstdint>
#include <vector>

namespace d3d9test {

struct SpriteVertex {
  float x, y, z, w;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
constexpr d3d9::DWORD kSpriteFvf = 0x41C2;

struct GeomVertex {
  float x, y, z;
  uint32_t diffuse;
};
constexpr d3d9::DWORD kGeomFvf = 0x42;

enum class Program { Geom, TexturedMult, TexturedTint, Mob };

class DeviceFixture {
public:
  DeviceFixture(int width, int height, bool depth = true);
  ~DeviceFixture();

  d3d9::IDirect3DDevice9* Device() { return mDevice; }
  d3d9::IDirect3D9* Object() { return mD3D; }

  // Default state of the back end and an orthographic projection of the
  // current target's size.
  void InitState();
  void SetProjection(int width, int height);
  void SetBlendMode(int mode);
  void UseProgram(Program p);
  void SetColor2(float r, float g, float b, float a);

  d3d9::IDirect3DTexture9* MakeTexture(int width, int height, const std::vector<uint32_t>& pixels);

  // Quads in target pixels; (x, y, w, h) as the image draw gives them, then
  // shifted by -0.5 like the drawing context's half-pixel step.
  void AddQuad(float x, float y, float w, float h, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
               float v1 = 1, uint32_t specular = 0x000000FF);
  void AddVertexQuad(const SpriteVertex corners[4]);
  // Draws the collected quads as one indexed triangle list and forgets them.
  d3d9::HRESULT FlushQuads();
  d3d9::HRESULT DrawGeom(d3d9::D3DPRIMITIVETYPE type, const std::vector<GeomVertex>& vertices, unsigned primCount);

  void Clear(uint32_t color);
  // Pixels of the current back buffer.
  const uint32_t* Pixels() { return mDevice->BackBufferNoRef()->Pixels(); }
  uint32_t Pixel(int x, int y) { return Pixels()[static_cast<size_t>(y) * mWidth + x]; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

private:
  struct Shader {
    d3d9::IDirect3DVertexShader9* vs = nullptr;
    d3d9::IDirect3DPixelShader9* ps = nullptr;
    d3d9::ID3DXConstantTable* vsTable = nullptr;
    d3d9::ID3DXConstantTable* psTable = nullptr;
  };
  void Compile(Shader& s, const char* vsText, const char* psText);

  int mWidth;
  int mHeight;
  d3d9::IDirect3D9* mD3D = nullptr;
  d3d9::IDirect3DDevice9* mDevice = nullptr;
  Shader mShaders[4];
  Program mProgram = Program::TexturedMult;
  d3d9::D3DXMATRIX mProj{};
  d3d9::IDirect3DVertexBuffer9* mVB = nullptr;
  d3d9::IDirect3DIndexBuffer9* mIB = nullptr;
  std::vector<SpriteVertex> mQuads;
};

} // namespace d3d9test
