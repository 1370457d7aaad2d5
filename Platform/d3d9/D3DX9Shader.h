#pragma once
// The shader compiler stand-in and its constant tables. D3DXCompileShader
// accepts only the programs of KnownShaders.h (matched by normalised text);
// the "compiled code" names the native routine the device runs, and the
// constant table gives the registers of that routine's named constants.
#include "Platform/d3d9/D3D9.h"

namespace d3d9 {

using D3DXHANDLE = const char*;

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

class ID3DXInclude; // never implemented: the engine passes none

struct D3DXMATRIX {
  float m[4][4];
};

struct D3DXVECTOR4 {
  float x, y, z, w;
};

struct D3DXCONSTANT_DESC {
  const char* Name = nullptr;
  uint32_t RegisterSet = 0;
  UINT RegisterIndex = 0;
  UINT RegisterCount = 0;
  uint32_t Class = 0;
  uint32_t Type = 0;
  UINT Rows = 0;
  UINT Columns = 0;
  UINT Elements = 1;
  UINT StructMembers = 0;
  UINT Bytes = 0;
  const void* DefaultValue = nullptr;
};

constexpr DWORD D3DXSHADER_DEBUG = 1;

class ID3DXBuffer : public Unknown {
public:
  void* GetBufferPointer() { return mData.data(); }
  DWORD GetBufferSize() const { return static_cast<DWORD>(mData.size()); }

  // A buffer holding `size` bytes copied from `data`.
  static ID3DXBuffer* Create(const void* data, size_t size);

private:
  ID3DXBuffer() = default;
  std::vector<uint8_t> mData;
};

struct KnownShader;
struct ShaderConstantInfo;

class ID3DXConstantTable : public Unknown {
public:
  // Top-level constants only (parent none); none when the program does not
  // declare the name.
  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name);
  HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count);
  UINT GetSamplerIndex(D3DXHANDLE handle);
  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix);
  HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vector);
  HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE handle, float value);

private:
  friend HRESULT D3DXCompileShader(const char*, UINT, const D3DXMACRO*, ID3DXInclude*, const char*, const char*, DWORD,
                                   ID3DXBuffer**, ID3DXBuffer**, ID3DXConstantTable**);
  explicit ID3DXConstantTable(const KnownShader* program) : mProgram(program) {}
  const ShaderConstantInfo* Find(D3DXHANDLE handle) const;
  HRESULT SetRegisters(IDirect3DDevice9* device, const ShaderConstantInfo& c, const float* data, UINT count);

  const KnownShader* mProgram;
};

using LPD3DXBUFFER = ID3DXBuffer*;
using LPD3DXCONSTANTTABLE = ID3DXConstantTable*;

// Compiles `length` bytes of HLSL for `profile` ("vs_1_1" or "ps_2_0") with
// entry point `function`. Failures return E_FAIL with the compiler's message
// in `errors` (when asked for) and give no code or table.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable);

} // namespace d3d9
