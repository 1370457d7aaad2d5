#pragma once
// Shader resources. A file shader is named by a path prefix: its programs
// are the files "<name>VS.hlsl" and "<name>PS.hlsl". The renderer's built-in
// shaders are made over an implementation that already exists and start
// loaded. The shader's references to its variables are valid only while it
// is loaded (unloading deletes the implementation and its variables).
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/ShaderImpl.h"
#include "Ostrane/Core/Resource/Resource.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <string>

namespace render {

class Render;
class Texture;

class Shader : public resource::Resource {
 public:
  Shader() = default;
  // Takes the implementation; the shader is loaded from the start.
  Shader(ShaderImpl* impl, Render* render);
  ~Shader() override;

  // Hands the shader back to the Shader map. Every shader type the
  // resource manager makes lives in a map of its own and overrides this for
  // that map.
  OEResultEnum Release() override;

  // OE_FAIL for none.
  OEResultEnum SetRender(Render* render);
  // Flags the projection variable only when the pointer changes.
  void SetProjection(const math::Matrix4* projection);
  virtual OEResultEnum CreateVariables();

  ShaderImpl* GetImpl() const { return mImpl; }
  Render* GetRender() const { return mRender; }
  ShaderScalarPointer<math::Matrix4, 1>* ProjectionVariable() const { return mProjection; }

 protected:
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;
  // A variable of a derived shader's own, made in its CreateVariables; it
  // goes with the implementation. OE_FAIL while unloaded or when the back
  // end gives no constant.
  template <class T>
  OEResultEnum AddVariable(const std::string& name, int32_t stage, ShaderScalarVariable<T, 1>** out) {
    *out = nullptr;
    return mImpl ? mImpl->AddVariable<T>(name, stage, out) : OE_FAIL;
  }

  Render* mRender = nullptr;
  ShaderImpl* mImpl = nullptr;
  std::string mProjectionName = "Proj";
  ShaderScalarPointer<math::Matrix4, 1>* mProjection = nullptr;
};

class ShaderTextured : public Shader {
 public:
  ShaderTextured() = default;
  ShaderTextured(ShaderImpl* impl, Render* render) : Shader(impl, render) {}

  OEResultEnum Release() override;

  // Flags the texture variable only when the texture changes.
  void SetTexture(Texture* texture);
  OEResultEnum CreateVariables() override;

  ShaderTextureVariable<1>* TextureVariable() const { return mTexture; }

 protected:
  OEResultEnum DoUnLoad() override;

  std::string mTextureName = "TextureSampler";
  ShaderTextureVariable<1>* mTexture = nullptr;
};

template <class T>
OEResultEnum Render::LoadShader(const std::wstring& name, resource::ResourceHandle<T>& slot) {
  resource::ResourceHandle<T> handle = resource::ResourceManager::Instance()->Get<T>(name);
  if (!handle) return OE_FAIL;
  OE_RETURN_IF_FAILED(handle->SetRender(this));
  if (!handle->IsLoaded()) OE_RETURN_IF_FAILED(handle->Load());
  slot = handle;
  return OE_OK;
}

} // namespace render
