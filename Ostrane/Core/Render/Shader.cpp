/*
 * Ties a shader resource to its compiled implementation and to the variables it sets by name.
 * Loading from files reads both program texts, has the renderer build the implementation and then
 * calls the virtual CreateVariables, so a derived shader adds its own variables too. A shader
 * constructed over an existing implementation skips that step, and its setters do nothing until
 * CreateVariables has been called.
 */
#include "Ostrane/Core/Render/Shader.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Render.h"

namespace render {

Shader::Shader(ShaderImpl* impl, Render* render) : mRender(render), mImpl(impl) {
  // With the implementation present the load step reads no files; this only
  // marks the shader loaded.
  Load();
}

Shader::~Shader() { delete mImpl; }

OEResultEnum Shader::Release() { return resource::ResourceManager::Instance()->Release<Shader>(this); }

OEResultEnum Shader::SetRender(Render* render) {
  if (!render) return OE_FAIL;
  mRender = render;
  return OE_OK;
}

void Shader::SetProjection(const math::Matrix4* projection) {
  // The comparison is by address: changing the matrix's contents behind the same pointer flags
  // nothing.
  if (!mProjection || mProjection->mValue == projection) return;
  mProjection->mValue = projection;
  mProjection->SetChanged(true);
}

OEResultEnum Shader::CreateVariables() {
  mProjection = nullptr;
  if (!mImpl) return OE_FAIL;
  return mImpl->AddProjection(mProjectionName, &mProjection);
}

OEResultEnum Shader::DoLoad() {
  if (mImpl) return OE_OK;
  if (!mRender) return OE_FAIL;
  const std::string pixelText = file::ReadTextFile(Name() + L"PS.hlsl");
  const std::string vertexText = file::ReadTextFile(Name() + L"VS.hlsl");
  ShaderImpl* impl = nullptr;
  OE_RETURN_IF_FAILED(mRender->CreateShader(vertexText, pixelText, &impl));
  mImpl = impl;
  return CreateVariables();
}

OEResultEnum Shader::DoUnLoad() {
  delete mImpl;
  mImpl = nullptr;
  mProjection = nullptr;
  return OE_OK;
}

OEResultEnum ShaderTextured::Release() {
  return resource::ResourceManager::Instance()->Release<ShaderTextured>(this);
}

void ShaderTextured::SetTexture(Texture* texture) {
  if (!mTexture || mTexture->mValue == texture) return;
  mTexture->mValue = texture;
  mTexture->SetChanged(true);
}

OEResultEnum ShaderTextured::CreateVariables() {
  // The base call comes first because it fails when there is no implementation, which lets mImpl
  // be used unchecked below.
  OE_RETURN_IF_FAILED(Shader::CreateVariables());
  mTexture = nullptr;
  return mImpl->AddTextureVariable(mTextureName, &mTexture);
}

OEResultEnum ShaderTextured::DoUnLoad() {
  // Unloading deletes the variable along with the implementation, so the pointer is cleared to
  // turn later SetTexture calls into no-ops.
  mTexture = nullptr;
  return Shader::DoUnLoad();
}

} // namespace render
