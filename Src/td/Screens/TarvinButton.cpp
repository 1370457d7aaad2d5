/*
 * Turns the engine button's visual state into two running blends, hover and press, which set the
 * pictures' opacity and the button's scale. init loads and attaches the pictures; after that
 * onVisualState switches which one takes hits at once, while update eases the look frame by frame.
 */
#include "Screens/TarvinButton.h"

#include "Screens/SkinBlend.h"

#include "Ostrane/Gui/ImageLayer.h"

TarvinButton::TarvinButton() {
  SetStates(states, 2);
  // The control is its own root layer; the dialog's layer tree holds it.
  SetLayer(this, false, false);
  Attach(this, false);
}

TarvinButton::~TarvinButton() { ReleaseStates(); }

OEResultEnum TarvinButton::init(file::ImageContainer* source, const std::wstring& normalName,
                                const std::wstring& overName, const std::wstring& bottomName) {
  OE_RETURN_IF_FAILED(gui::GameControlHelper::Init(source, this, static_cast<widget::ButtonMediator*>(this), this));
  OE_RETURN_IF_FAILED(AddStateImage(0, normalName));
  OE_RETURN_IF_FAILED(AddStateImage(1, overName));
  OE_RETURN_IF_FAILED(AttachStates());
  if (!bottomName.empty()) OE_RETURN_IF_FAILED(AddImageLayerAtBottom(bottomName, gui::HitModeNone));
  return onVisualState(widget::ButtonNormal);
}

OEResultEnum TarvinButton::onVisualState(int32_t state) {
  // Only the picture on top of the cross-fade takes hits, so the hover
  // area follows what is shown.
  const bool normal = state == widget::ButtonNormal;
  if (states[0]) states[0]->SetHitEnabled(normal);
  if (states[1]) states[1]->SetHitEnabled(!normal);
  return OE_OK;
}

OEResultEnum TarvinButton::update(float dt) {
  const int32_t state = GetVisualState();
  // A pressed button counts as hovered, so the over picture stays up during a press. The full fade
  // takes a third of a second.
  hover = skin::approach(hover, state == widget::ButtonHover || state == widget::ButtonPressed ? 1.0f : 0.0f, 3.0f * dt);
  press = skin::approach(press, state == widget::ButtonPressed ? 1.0f : 0.0f, 5.0f * dt);
  if (states[1]) states[1]->SetOpacity(hover);
  // The over picture fades in above a still opaque normal one, which goes only at the end: at
  // hover 0.95 it is at 0.5.
  if (states[0]) states[0]->SetOpacity(skin::crossFadeOut(hover));
  // Fully pressed, after 0.2 s, the scale is 0.95.
  const float scale = 1.0f - 0.05f * skin::easeInOut(press);
  SetScale(scale, scale);
  return OE_OK;
}
