/*
 * Changes a value by asking a listener, storing the result and then, if notify is set, running the
 * OnValueChanged hook; as its own first listener, the slider hands the question to whichever
 * delegate is set.
 */
#include "Ostrane/Gui/Slider.h"

namespace widget {

Slider::Slider() : mSliderListener(this) {
  mCaptureOnPress = 1;
  mTrackCapturedMoves = true;
}

Slider::~Slider() {
  mValueChangingDelegate.Release();
  mValueSetDelegate.Release();
}

const WidgetTypeId& Slider::TypeId() const {
  static const WidgetTypeId id = WidgetTypeId::Root().MakeChild();
  return id;
}

OEResultEnum Slider::OnValueSet(Slider* slider, float value) {
  return mValueSetDelegate ? mValueSetDelegate->Invoke(slider, value) : OE_OK;
}

OEResultEnum Slider::OnValueChanging(Slider* slider, float value) {
  return mValueChangingDelegate ? mValueChangingDelegate->Invoke(slider, value) : OE_OK;
}

OEResultEnum Slider::SetValue(float value, bool notify) {
  // While the listener runs, GetValue still gives the old value; the new one is only in the
  // argument.
  if (mSliderListener) OE_RETURN_IF_FAILED(mSliderListener->OnValueSet(this, value));
  mValue = value;
  return notify ? OnValueChanged() : OE_OK;
}

OEResultEnum Slider::SetValueDragging(float value, bool notify) {
  if (mSliderListener) OE_RETURN_IF_FAILED(mSliderListener->OnValueChanging(this, value));
  mValue = value;
  return notify ? OnValueChanged() : OE_OK;
}

// No listener is asked, so this cannot be refused.
OEResultEnum Slider::SetValueSilently(float value, bool notify) {
  mValue = value;
  return notify ? OnValueChanged() : OE_OK;
}

} // namespace widget
