#include "Hud/HUDSpellButton.h"

#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kFaceWidth = 70.0f;

} // namespace

HUDSpellButton::HUDSpellButton(int id, const render::Image* facePicture, const render::Image* curtainPicture)
    : spellId(id), face(facePicture), curtain(curtainPicture) {}

float HUDSpellButton::faceScale() const {
  return face && face->Width() > 0 ? kFaceWidth / static_cast<float>(face->Width()) : 1.0f;
}

bool HUDSpellButton::hitTest(int x, int y) {
  if (!visible) return false;
  const float f = faceScale();
  const float w = face ? face->Width() * f : kFaceWidth;
  const float h = face ? face->Height() * f : kFaceWidth;
  const float left = centreX - w / 2.0f;
  const float top = centreY - h / 2.0f;
  return x >= left && x <= left + w && y >= top && y <= top + h;
}

void HUDSpellButton::startCooldown(float seconds, float fullSeconds) {
  pressed = 1;
  time = seconds;
  fullCooldown = fullSeconds;
  if (time <= 0.0f) finishCooldown();
}

void HUDSpellButton::finishCooldown() {
  time = 0.0f;
  pressed = 0;
}

void HUDSpellButton::update(float dt) {
  if (pressed) {
    time -= dt * speed;
    if (time <= 0.0f) finishCooldown();
  }
  if (hovered) {
    scale = std::max(0.9f, scale - 0.5f * dt);
  } else {
    scale = std::min(1.0f, scale + 1.0f * dt);
  }
}

void HUDSpellButton::draw(render::Graphics* graphics) {
  if (!graphics || !visible || !face) return;
  const float f = faceScale();
  {
    math::Transform2D placement;
    placement.Scale(f * scale, f * scale);
    placement.Translate(centreX, centreY);
    auto drawn = graphics->DrawImage(face);
    drawn->mAlignX = 2;
    drawn->mAlignY = 2;
    drawn.Transform(placement);
  }
  if (time <= 0.0f) return;
  const float x0 = centreX - face->Width() * f / 2.0f;
  const float y0 = centreY - face->Height() * f / 2.0f;
  const float share = fullCooldown > 0.0f ? std::min(1.0f, time / fullCooldown) : 1.0f;
  if (curtain) {
    const float w2 = static_cast<float>(curtain->Width());
    const float h2 = static_cast<float>(curtain->Height());
    graphics->DrawImage(curtain, math::RectF(0.0f, 0.0f, w2, h2 * share), math::RectF(x0, y0, w2 * f, h2 * f * share));
  }
  const auto numbers = rootBoardFont(L"main_32_2");
  if (!numbers) return;
  render::Font* previous = graphics->mFont;
  graphics->mFont = numbers.Get();
  const float w2 = curtain ? curtain->Width() * f : kFaceWidth;
  const float h2 = curtain ? curtain->Height() * f : kFaceWidth;
  {
    auto text = graphics->DrawText(std::to_wstring(static_cast<int>(time + 1.0f)), 0.0f, 0.0f, 2, false);
    text->mAlignX = 2;
    text->mAlignY = 2;
    text.Translate(math::Point2(x0 + w2 / 2.0f, y0 + h2 / 2.0f));
  }
  graphics->mFont = previous;
}
