#pragma once
// The shader every unit is drawn with: the textured program plus one colour
// of its own, "color2", which the level draw sets per unit frame. Its
// programs are "VS.hlsl" and "PS.hlsl" of the folder it is named by.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Render/Shader.h"

class TMobShader : public render::ShaderTextured {
 public:
  TMobShader() = default;

  // Into this type's own map of the resource manager.
  OEResultEnum Release() override;
  // "color2" first, then the textured shader's variables.
  OEResultEnum CreateVariables() override;

  // Stores the colour and has it sent again before the next draw; OE_FAIL
  // while the shader has no "color2" (not loaded).
  OEResultEnum setColor2(const math::Point4& color);
  const math::Point4& getColor2() const { return mColor2Value; }
  render::ShaderScalarVariable<math::Point4, 1>* color2Variable() const { return mColor2; }

 protected:
  OEResultEnum DoUnLoad() override;

 private:
  render::ShaderScalarVariable<math::Point4, 1>* mColor2 = nullptr;
  math::Point4 mColor2Value{1.0f, 1.0f, 1.0f, 1.0f};
};
