/*
 * Turns hover, press and release callbacks into a button's visual state and its click. Attach has
 * to come first, since it makes the mediator the button's listener; without a button no state
 * changes. State changes pass through ChangeState, and a release over the button ends in
 * Button::Click.
 */
#include "Ostrane/Gui/Button.h"

namespace widget {

Button::Button() {
  mCaptureOnPress = 1;
  mTrackCapturedMoves = true;
}

Button::~Button() {
  mClickDelegate.Release();
  if (mOwnsMediator) delete mMediator;
  mMediator = nullptr;
}

const WidgetTypeId& Button::TypeId() const {
  static const WidgetTypeId id = WidgetTypeId::Root().MakeChild();
  return id;
}

OEResultEnum Button::Click() {
  // A failing delegate returns here, so the listener hears nothing of that click.
  if (mClickDelegate) OE_RETURN_IF_FAILED(mClickDelegate->Invoke(this));
  return mButtonListener ? mButtonListener->OnClick(this) : OE_OK;
}

OEResultEnum ButtonMediator::Attach(Button* b, bool ownsMediator) {
  button = b;
  mediated = b;
  widget = b;
  b->SetListener(this, true);
  b->mMediator = this;
  b->mOwnsMediator = ownsMediator;
  return OE_OK;
}

OEResultEnum ButtonMediator::ChangeState(int32_t state) {
  if (!button || button->mVisualState == state) return OE_OK;
  // The new state is stored only once SetVisualState has succeeded; after a failure the old one
  // remains, and the same request is tried again.
  OE_RETURN_IF_FAILED(SetVisualState(state));
  button->mVisualState = state;
  return OE_OK;
}

OEResultEnum ButtonMediator::OnHoverChanged(bool hovered) {
  if (!button) return OE_OK;
  int32_t target = ButtonNormal;
  // Leaving a button that is held down gives ButtonNormal (0); coming back gives ButtonPressed
  // (2), because the capture still lasts.
  if (hovered && !button->IsDisabled()) target = button->IsCaptured() ? ButtonPressed : ButtonHover;
  return ChangeState(target);
}

OEResultEnum ButtonMediator::OnDisabledChanged(bool disabled) {
  if (!button) return OE_OK;
  return ChangeState(!disabled && button->IsHovered() ? ButtonHover : ButtonNormal);
}

OEResultEnum ButtonMediator::OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point,
                                               int32_t mouseButton) {
  OE_RETURN_IF_FAILED(WidgetListener::OnCapturedMouseUp(capture, point, mouseButton));
  if (!button) return OE_OK;
  if (!button->IsHovered()) return ChangeState(ButtonNormal);
  // The stored state is already ButtonHover when the click handlers run.
  OE_RETURN_IF_FAILED(ChangeState(ButtonHover));
  return button->Click();
}

OEResultEnum ButtonMediator::OnWidgetMouseDown(const math::Point3& point, int32_t mouseButton) {
  return ChangeState(ButtonPressed);
}

void ButtonMediator::FillCaptureInfo(const math::Point3& point, CaptureInfo& capture) {
  capture.Set(button, button ? button->GetLayer() : nullptr, point, true);
}

} // namespace widget
