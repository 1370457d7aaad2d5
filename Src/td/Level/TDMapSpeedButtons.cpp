// The HUD's speed buttons show the game speed: the button of the current
// speed is the highlighted "_ac" frame (which the dispatcher ignores) and
// the glow sits on it.
#include "Level/TDMap.h"

#include "Hud/HUD.h"

#include "Ostrane/Core/Render/ParticleEmitter.h"

namespace {

void showButton(HUD& hud, const wchar_t* name, bool shown) {
  if (TDButtonFrame* button = hud.findButton(name)) button->visible = shown;
}

} // namespace

void TDMap::hideHighlightedSpeedButtons() {
  for (const wchar_t* name : {L"speed_btn_ac", L"pause_btn_ac", L"play_btn_ac", L"options_btn_ac"}) {
    showButton(*hud, name, false);
  }
}

void TDMap::updateSpeedButtons() {
  const float s = gameSpeed;
  showButton(*hud, L"play_btn_ac", s == 1.0f);
  showButton(*hud, L"play_btn", s != 1.0f);
  showButton(*hud, L"speed_btn_ac", s == 2.0f);
  showButton(*hud, L"speed_btn", s != 2.0f);
  showButton(*hud, L"options_btn_ac", false);
  showButton(*hud, L"pause_btn_ac", s == 0.0f);
  showButton(*hud, L"pause_btn", s != 0.0f);
  const wchar_t* active = s == 0.0f ? L"pause_btn_ac" : s == 1.0f ? L"play_btn_ac" : s == 2.0f ? L"speed_btn_ac" : nullptr;
  // Any other speed, or a missing frame, puts the glow in the corner.
  const TDButtonFrame* frame = active ? hud->findButton(active) : nullptr;
  const float x = frame ? frame->x + frame->w / 2.0f : 0.0f;
  const float y = frame ? frame->y + frame->h / 2.0f : 0.0f;
  if (speedButtonGlow) speedButtonGlow->SetPosition(math::Point2(x, y), 1);
}
