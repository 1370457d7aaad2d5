/*
 * Wraps a layer's draw callback in a save, set and restore of the graphics context, using the
 * world transform and effective opacity that Layer::Draw updates just before DrawContent.
 */
#pragma once
// The context set-up shared by the layers that draw content. Included only
// by those layers' sources.
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Shader.h"
#include "Ostrane/Gui/Layer.h"

namespace layer {

template <class DrawFn>
OEResultEnum Layer::DrawWithLayerState(render::Graphics* graphics, int32_t blendMode, DrawFn&& draw) {
  const int32_t savedMode = graphics->GetShaderMode();
  render::ShaderTextured* savedShader = graphics->GetShader();
  const render::Color savedColor = graphics->GetColor();
  const float savedTint = graphics->mTint;
  math::Transform3D* savedTransform = graphics->mTransform;

  // The context holds a pointer to this member, so the old pointer must be put back before
  // returning.
  graphics->mTransform = &mTransform;
  bool tintChanged = false;
  if (mTintEnabled) {
    graphics->SetShaderMode(render::ShaderModeTint);
    graphics->mTint = mTint;
    tintChanged = true;
  } else {
    graphics->SetShaderMode(render::ShaderModeMultiply);
  }
  graphics->SetColor(mColor.r, mColor.g, mColor.b, mEffectiveOpacity);
  graphics->SetBlendMode(blendMode);

  // A failure is kept and returned only after the restore, so the caller gets its context back
  // either way.
  const OEResultEnum result = draw();

  graphics->SetShaderMode(savedMode);
  if (savedMode == render::ShaderModeExplicit) graphics->SetShader(savedShader);
  if (tintChanged) graphics->mTint = savedTint;
  graphics->SetColor(savedColor);
  graphics->mTransform = savedTransform;
  return result;
}

} // namespace layer
