/*
 * Runs a button that can stay selected, blending three pictures by hover, press and the checked
 * state. init loads the pictures and applies the first look; setChecked then changes who takes
 * clicks at once, while update lets the look follow. The hit switching in onVisualState concerns
 * only the two unselected pictures.
 */
#include "Screens/TarvinSwitchButton.h"

#include "Screens/SkinBlend.h"

#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"

TarvinSwitchButton::TarvinSwitchButton() {
  SetStates(states, 3);
  SetLayer(this, false, false);
  Attach(this, false);
}

TarvinSwitchButton::~TarvinSwitchButton() { ReleaseStates(); }

OEResultEnum TarvinSwitchButton::init(file::ImageContainer* source, const std::wstring& notSelectedName,
                                      const std::wstring& hoverName, const std::wstring& selectedName,
                                      const std::wstring& bottomName) {
  OE_RETURN_IF_FAILED(
      gui::GameControlHelper::Init(source, this, static_cast<widget::ButtonMediator*>(this), this));
  layer::ImageLayer* selected = nullptr;
  OE_RETURN_IF_FAILED(AddStateImage(Selected, selectedName, &selected));
  // A press on the selected picture is swallowed: no capture, no click.
  if (selected) selected->SetHitTestListener(GetTrapListener());
  OE_RETURN_IF_FAILED(AddStateImage(NotSelected, notSelectedName));
  OE_RETURN_IF_FAILED(AddStateImage(Hover, hoverName));
  OE_RETURN_IF_FAILED(AttachStates());
  if (!bottomName.empty()) OE_RETURN_IF_FAILED(AddImageLayerAtBottom(bottomName, gui::HitModeNone));
  OE_RETURN_IF_FAILED(onVisualState(widget::ButtonNormal));
  // A zero step moves no blend but puts the opacities and scale in place before the first frame.
  return update(0.0f);
}

void TarvinSwitchButton::setChecked(bool on) {
  checked = on;
  // While checked, the two unselected pictures have no listener and the selected one keeps its
  // trap, so the button cannot be clicked again. Unchecking makes this button their listener once
  // more.
  layer::HitTestListener* listener = on ? nullptr : static_cast<widget::ButtonMediator*>(this);
  if (states[NotSelected]) states[NotSelected]->SetHitTestListener(listener);
  if (states[Hover]) states[Hover]->SetHitTestListener(listener);
}

OEResultEnum TarvinSwitchButton::onVisualState(int32_t state) {
  const bool normal = state == widget::ButtonNormal;
  if (states[NotSelected]) states[NotSelected]->SetHitEnabled(normal);
  if (states[Hover]) states[Hover]->SetHitEnabled(!normal);
  return OE_OK;
}

OEResultEnum TarvinSwitchButton::update(float dt) {
  const int32_t state = GetVisualState();
  hover = skin::approach(hover, state == widget::ButtonHover || state == widget::ButtonPressed ? 1.0f : 0.0f, 3.0f * dt);
  press = skin::approach(press, state == widget::ButtonPressed ? 1.0f : 0.0f, 5.0f * dt);
  // A change of the checked state takes 0.2 s to blend through.
  checkedBlend = skin::approach(checkedBlend, checked ? 1.0f : 0.0f, 5.0f * dt);
  // Both unselected pictures fade out as the checked blend rises, whatever the hover: at blend 0.5
  // a fully hovered picture shows at 0.5.
  if (states[Hover]) states[Hover]->SetOpacity(hover * (1.0f - checkedBlend));
  if (states[NotSelected]) states[NotSelected]->SetOpacity((1.0f - checkedBlend) * skin::crossFadeOut(hover));
  // The selected picture is opaque from a blend of 0.1 on, so it covers nearly the whole change:
  // 0.05 gives 0.5. On unchecking it fades only over the last tenth.
  if (states[Selected]) states[Selected]->SetOpacity(checkedBlend < 0.1f ? checkedBlend * 10.0f : 1.0f);
  // A press enlarges this button, up to 1.1.
  const float scale = 1.0f + 0.1f * skin::easeInOut(press);
  SetScale(scale, scale);
  return OE_OK;
}
