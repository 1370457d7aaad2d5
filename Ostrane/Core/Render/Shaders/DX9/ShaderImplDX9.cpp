/*
 * Compiles a vertex and a pixel program with D3DX and connects named constants and samplers to the
 * Direct3D 9 device. Each compile yields bytecode, which becomes a device shader, and a constant
 * table, which AddScalar and AddTexture search by name. The objects they return are what replay
 * calls to send values. They hold plain pointers to the table and to this implementation, so
 * compiling must come before variables are added, and variables must be deleted before the tables
 * are released.
 */
#include "Ostrane/Core/Render/Shaders/DX9/ShaderImplDX9.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"

#include <cstring>

using namespace d3d9;

namespace render {

namespace {

// Narrow compiler message to wide text through the ANSI code page; the
// buffer is released.
std::wstring TakeMessage(ID3DXBuffer*& buffer) {
  std::wstring message;
  if (!buffer) return message;
  const char* text = static_cast<const char*>(buffer->GetBufferPointer());
  const DWORD size = buffer->GetBufferSize();
  // The scan stops at the first terminator or at the buffer's size, so the text need not be
  // terminated and a terminator does not end up in the string.
  size_t length = 0;
  while (length < size && text[length] != '\0') ++length;
  message = base::ToWide(std::string(text, length), base::Ansi);
  buffer->Release();
  buffer = nullptr;
  return message;
}

template <class T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

} // namespace

ShaderImplDX9::ShaderImplDX9(RenderDX9* render) : ShaderImpl(render), mRenderDX9(render) {}

ShaderImplDX9::~ShaderImplDX9() {
  // The variables refer to the tables; they go first.
  for (ShaderVariable* variable : mVariables) delete variable;
  // The base destructor walks this list again and would delete each variable a second time if it
  // were not emptied.
  mVariables.clear();
  ReleaseAndClear(mVertexShader);
  ReleaseAndClear(mPixelShader);
  ReleaseAndClear(mVertexConstants);
  ReleaseAndClear(mPixelConstants);
}

OEResultEnum ShaderImplDX9::Create(const std::string& vertexText, const std::string& pixelText) {
  if (!mRenderDX9) return OE_FAIL;
  mVertexText = vertexText;
  mPixelText = pixelText;
  // A vertex program that fails ends the creation here, before the pixel program is compiled.
  OE_RETURN_IF_FAILED(CreateVertexShader(mVertexText));
  return CreatePixelShader(mPixelText);
}

OEResultEnum ShaderImplDX9::CreateVertexShader(const std::string& text) {
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  if (!device) return OE_FAIL;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* messages = nullptr;
  // The compiler overwrites this pointer with a new table, so the old reference is given up first.
  // Variables already added would still point to the released table.
  ReleaseAndClear(mVertexConstants);
  const HRESULT hr = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, "vertex_shader",
                                       "vs_1_1", D3DXSHADER_DEBUG, &code, &messages, &mVertexConstants);
  // Taken before the result is tested, so the message buffer is released on success and on failure
  // alike.
  const std::wstring message = TakeMessage(messages);
  if (hr != D3D_OK || !code) {
    ReleaseAndClear(code);
    return OE_FAIL;
  }
  if (!message.empty()) OE_LOG(L"%s\n", message);
  ReleaseAndClear(mVertexShader);
  const HRESULT created =
      device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &mVertexShader);
  // The device keeps its own copy of the bytecode, so the buffer can go whether or not the shader
  // was created.
  code->Release();
  if (created != D3D_OK) {
    mVertexShader = nullptr;
    return OE_FAIL;
  }
  return OE_OK;
}

OEResultEnum ShaderImplDX9::CreatePixelShader(const std::string& text) {
  IDirect3DDevice9* device = mRenderDX9->GetDevice();
  if (!device) return OE_FAIL;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* messages = nullptr;
  // As with the vertex table, this must happen before any variable looks up a pixel constant.
  ReleaseAndClear(mPixelConstants);
  const HRESULT hr = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, "pixel_shader",
                                       "ps_2_0", D3DXSHADER_DEBUG, &code, &messages, &mPixelConstants);
  const std::wstring message = TakeMessage(messages);
  if (hr != D3D_OK || !code) {
    ReleaseAndClear(code);
    return OE_FAIL;
  }
  if (!message.empty()) OE_LOG(L"%s\n", message);
  ReleaseAndClear(mPixelShader);
  const HRESULT created = device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &mPixelShader);
  code->Release();
  if (created != D3D_OK) {
    mPixelShader = nullptr;
    return OE_FAIL;
  }
  return OE_OK;
}

ShaderScalarVariableImpl* ShaderImplDX9::AddScalar(const std::string& name, int32_t stage) {
  // Any stage other than vertex selects the pixel table.
  ID3DXConstantTable* table = stage == ShaderStageVertex ? mVertexConstants : mPixelConstants;
  D3DXHANDLE handle = table ? table->GetConstantByName(nullptr, name.c_str()) : nullptr;
  // An object is returned even without a table or handle, so a shader that names an unused
  // constant still loads; Undeclared then absorbs its values.
  return new ShaderScalarVariableImplDX9(table, handle, this, stage, name);
}

ShaderTextureVariableImpl* ShaderImplDX9::AddTexture(const std::string& name) {
  if (!mPixelConstants) return nullptr;
  D3DXHANDLE handle = mPixelConstants->GetConstantByName(nullptr, name.c_str());
  // Unlike a scalar, an undeclared sampler gives nothing. AddTextureVariable then fails, and with
  // it the load of a file-based ShaderTextured whose pixel program lacks that sampler.
  if (!handle) return nullptr;
  D3DXCONSTANT_DESC desc;
  // In: room for one description. Out: how many were found.
  UINT count = 1;
  if (mPixelConstants->GetConstantDesc(handle, &desc, &count) != D3D_OK || count < 1) return nullptr;
  return new ShaderTextureVariableImplDX9(mPixelConstants, handle, this, desc, name);
}

// --- Constants ---

ShaderScalarVariableImplDX9::ShaderScalarVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle,
                                                         ShaderImplDX9* impl, int32_t stage, const std::string& name)
    : mTable(table), mHandle(handle), mImpl(impl), mStage(stage), mName(name) {}

// Every setter that calls the table passes through here first. Without a handle the table may be
// null as well, so returning true also keeps the caller from touching it.
bool ShaderScalarVariableImplDX9::Undeclared() {
  if (mHandle) return false;
  // Replay can send the same constant every frame; the flag limits the log to one message per
  // variable object.
  if (!mReported) {
    mReported = true;
    OE_LOG_BLOCK(L"Shader constant '%s' is not declared by the %s program; its values are dropped.\n",
                 base::ToWide(mName, base::Utf8), mStage == ShaderStageVertex ? L"vertex" : L"pixel");
  }
  return true;
}

OEResultEnum ShaderScalarVariableImplDX9::SetMatrix(const math::Matrix4* matrix) {
  if (Undeclared()) return OE_OK;
  // Tested after the declaration, so a matrix that was never set fails the replay for a declared
  // constant but is ignored for an undeclared one.
  if (!matrix) return OE_FAIL;
  D3DXMATRIX m;
  // Copies all sixteen floats, 64 bytes. The matrix is read at this point, during replay, and not
  // when SetProjection was called.
  std::memcpy(m.m, matrix->m, sizeof(m.m));
  return mTable->SetMatrix(mImpl->GetRenderDX9()->GetDevice(), mHandle, &m) == D3D_OK ? OE_OK : OE_FAIL;
}

OEResultEnum ShaderScalarVariableImplDX9::SetVector(const float* xyzw) {
  if (Undeclared()) return OE_OK;
  const D3DXVECTOR4 v{xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
  return mTable->SetVector(mImpl->GetRenderDX9()->GetDevice(), mHandle, &v) == D3D_OK ? OE_OK : OE_FAIL;
}

OEResultEnum ShaderScalarVariableImplDX9::SetVector3(float x, float y, float z) {
  const float v[4] = {x, y, z, 1.0f};
  // SetVector makes the declaration check, so it is not repeated here. (2, 3, 4) goes out as (2,
  // 3, 4, 1).
  return SetVector(v);
}

OEResultEnum ShaderScalarVariableImplDX9::SetVector2(float x, float y) {
  const float v[4] = {x, y, 0.0f, 1.0f};
  return SetVector(v);
}

OEResultEnum ShaderScalarVariableImplDX9::SetFloat(float value) {
  // This setter calls the table directly, so it needs its own check.
  if (Undeclared()) return OE_OK;
  return mTable->SetFloat(mImpl->GetRenderDX9()->GetDevice(), mHandle, value) == D3D_OK ? OE_OK : OE_FAIL;
}

// --- Samplers ---

ShaderTextureVariableImplDX9::ShaderTextureVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle,
                                                           ShaderImplDX9* impl, const D3DXCONSTANT_DESC& desc,
                                                           const std::string& name)
    : mTable(table), mHandle(handle), mImpl(impl), mDesc(desc), mName(name) {}

OEResultEnum ShaderTextureVariableImplDX9::SetTexture(Texture* texture) {
  IDirect3DDevice9* device = mImpl->GetRenderDX9()->GetDevice();
  if (!device) return OE_FAIL;
  // Every texture of this renderer is a TextureDX9.
  IDirect3DTexture9* native = texture ? static_cast<TextureDX9*>(texture)->GetDeviceTexture() : nullptr;
  // The sampler's register from the constant table is the device's sampler number: one declared at
  // s2 binds to sampler 2. A null texture unbinds whatever was there.
  return device->SetTexture(mDesc.RegisterIndex, native) == D3D_OK ? OE_OK : OE_FAIL;
}

} // namespace render
