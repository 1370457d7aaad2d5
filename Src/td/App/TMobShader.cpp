/*
 * Keeps the colour twice: as a plain value that lasts as long as the object, and in a shader
 * variable that is there only between CreateVariables and DoUnLoad. A colour set while unloaded is
 * therefore kept, although setColor2 returns OE_FAIL.
 */
#include "App/TMobShader.h"

#include "Ostrane/Core/Resource/ResourceManager.h"

OEResultEnum TMobShader::Release() { return resource::ResourceManager::Instance()->Release<TMobShader>(this); }

OEResultEnum TMobShader::CreateVariables() {
  mColor2 = nullptr;
  OE_RETURN_IF_FAILED(AddVariable<math::Point4>("color2", render::ShaderStagePixel, &mColor2));
  // A fresh implementation starts from the colour last asked for.
  mColor2->mValue = mColor2Value;
  return render::ShaderTextured::CreateVariables();
}

OEResultEnum TMobShader::setColor2(const math::Point4& color) {
  mColor2Value = color;
  if (!mColor2) return OE_FAIL;
  mColor2->mValue = color;
  mColor2->SetChanged(true);
  return OE_OK;
}

OEResultEnum TMobShader::DoUnLoad() {
  mColor2 = nullptr;
  return render::ShaderTextured::DoUnLoad();
}
