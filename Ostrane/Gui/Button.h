#pragma once
// A push button whose behaviour lives in a mediator: the mediator keeps
// the visual state (normal, hover, pressed), takes the capture on press and
// clicks on a release over the button.
#include "Ostrane/Core/Base/Delegate.h"
#include "Ostrane/Core/Base/SharedHandle.h"
#include "Ostrane/Gui/Widget.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"
#include "Ostrane/Gui/WidgetListener.h"

namespace widget {

class Button;
class ButtonMediator;

class ButtonListener {
 public:
  virtual ~ButtonListener() = default;
  virtual OEResultEnum OnClick(Button* button) { return OE_OK; }
};

using ClickDelegate = base::Delegate1<Button*, OEResultEnum>;

enum ButtonVisualState : int32_t {
  ButtonNormal = 0,
  ButtonHover = 1,
  ButtonPressed = 2,
};

class Button : public Widget {
 public:
  Button();
  ~Button() override;

  const WidgetTypeId& TypeId() const override;
  // The click delegate, then the listener.
  virtual OEResultEnum Click();

  void SetButtonListener(ButtonListener* listener) { mButtonListener = listener; }
  ButtonListener* GetButtonListener() const { return mButtonListener; }
  base::SharedHandle<ClickDelegate>& ClickDelegateHandle() { return mClickDelegate; }
  ButtonMediator* GetMediator() const { return mMediator; }
  int32_t GetVisualState() const { return mVisualState; }

 private:
  friend class ButtonMediator;

  ButtonMediator* mMediator = nullptr;
  bool mOwnsMediator = false;
  ButtonListener* mButtonListener = nullptr;
  base::SharedHandle<ClickDelegate> mClickDelegate;
  int32_t mVisualState = ButtonNormal;
};

class WidgetMediator {
 public:
  virtual ~WidgetMediator() = default;
  Widget* mediated = nullptr;
};

class ButtonMediator : public WidgetMediator, public WidgetListener, public WidgetHitTestListener {
 public:
  ButtonMediator() = default;

  OEResultEnum OnHoverChanged(bool hovered) override;
  OEResultEnum OnDisabledChanged(bool disabled) override;
  // Releases the capture first; the release clicks when it leaves the
  // pointer over the button.
  OEResultEnum OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point, int32_t button) override;
  OEResultEnum OnWidgetMouseDown(const math::Point3& point, int32_t button) override;
  // The button and its root layer, relative to the layer's parent.
  void FillCaptureInfo(const math::Point3& point, CaptureInfo& capture) override;

  virtual OEResultEnum Attach(Button* button, bool ownsMediator);
  // Where derived mediators switch their pictures; non-zero keeps the
  // stored state.
  virtual OEResultEnum SetVisualState(int32_t state) { return OE_OK; }

  Button* GetButton() const { return button; }

 protected:
  // Goes through SetVisualState; nothing when the state is already there.
  OEResultEnum ChangeState(int32_t state);

  Button* button = nullptr;
};

} // namespace widget
