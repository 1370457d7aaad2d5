#pragma once
// A float value with a range, reported to a listener (by default to two
// delegates). It neither clamps nor maps positions to values: derived
// sliders do both.
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/SharedHandle.h"
#include "Ostrane/Gui/Widget.h"

namespace widget {

class Slider;

class SliderListener {
 public:
  virtual ~SliderListener() = default;
  virtual OEResultEnum OnValueSet(Slider* slider, float value) { return OE_OK; }
  virtual OEResultEnum OnValueChanging(Slider* slider, float value) { return OE_OK; }
};

using SliderDelegate = base::Delegate2<Slider*, float, OEResultEnum>;

class Slider : public Widget, public SliderListener {
 public:
  Slider();
  ~Slider() override;

  const WidgetTypeId& TypeId() const override;
  // Never called by the engine.
  virtual OEResultEnum OnSliderQuery(int32_t) { return OE_OK; }
  // The hook derived sliders redraw in.
  virtual OEResultEnum OnValueChanged() { return OE_OK; }

  // Forward to the delegates (0 when empty).
  OEResultEnum OnValueSet(Slider* slider, float value) override;
  OEResultEnum OnValueChanging(Slider* slider, float value) override;

  // The listener runs first; its failure keeps the old value.
  OEResultEnum SetValue(float value, bool notify);
  OEResultEnum SetValueDragging(float value, bool notify);
  OEResultEnum SetValueSilently(float value, bool notify);

  void SetSliderListener(SliderListener* listener) { mSliderListener = listener; }
  SliderListener* GetSliderListener() const { return mSliderListener; }
  base::SharedHandle<SliderDelegate>& ValueSetDelegate() { return mValueSetDelegate; }
  base::SharedHandle<SliderDelegate>& ValueChangingDelegate() { return mValueChangingDelegate; }
  float GetValue() const { return mValue; }
  float GetMinimum() const { return mMinimum; }
  float GetMaximum() const { return mMaximum; }
  void SetRange(float minimum, float maximum) {
    mMinimum = minimum;
    mMaximum = maximum;
  }

 private:
  SliderListener* mSliderListener;
  base::SharedHandle<SliderDelegate> mValueSetDelegate;
  base::SharedHandle<SliderDelegate> mValueChangingDelegate;
  float mMinimum = 0.0f;
  float mMaximum = 1.0f;
  float mValue = 0.0f;
};

} // namespace widget
