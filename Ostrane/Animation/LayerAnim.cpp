#include "Ostrane/Animation/LayerAnim.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Gui/Layer.h"

#include <cmath>

namespace animation {

namespace {

// NaN clamps to the low end.
float Clamp01(float value) { return std::fmin(std::fmax(value, 0.0f), 1.0f); }

} // namespace

OEResultEnum LayerAnim::Apply(float time) {
  if (!mLayer || !mObject) return OE_OK;
  const Envelope* motion = mObject->mMotion;
  const math::Point3 position(motion[ChannelPositionX].Evaluate(time), motion[ChannelPositionY].Evaluate(time),
                              motion[ChannelPositionZ].Evaluate(time));
  // Heading turns about y, pitch about x, bank about z.
  const float heading = motion[ChannelHeading].Evaluate(time);
  const float pitch = motion[ChannelPitch].Evaluate(time);
  const float bank = motion[ChannelBank].Evaluate(time);
  const math::Point3 scale(motion[ChannelScaleX].Evaluate(time), motion[ChannelScaleY].Evaluate(time),
                           motion[ChannelScaleZ].Evaluate(time));
  const float dissolve = motion[ChannelDissolve].Evaluate(time);

  // The setters store, and flag the transform and the outer box, only
  // when a component changed.
  mLayer->SetPosition(position);
  mLayer->SetRotation(math::Point3(pitch, heading, bank));
  mLayer->SetScale(scale);
  mLayer->SetOpacity(1.0f - Clamp01(dissolve));

  if (mObject->mHasColour) {
    render::Color colour = mLayer->GetColor();
    colour.r = Clamp01(mObject->mColour[ChannelRed]->Evaluate(time));
    colour.g = Clamp01(mObject->mColour[ChannelGreen]->Evaluate(time));
    colour.b = Clamp01(mObject->mColour[ChannelBlue]->Evaluate(time));
    mLayer->SetColor(colour);
    mLayer->SetTint(Clamp01(mObject->mColour[ChannelTint]->Evaluate(time)));
  }
  return OE_OK;
}

} // namespace animation
