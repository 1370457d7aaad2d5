/*
 * Runs a spell's cooldown and draws its face, curtain, countdown and flash. startCooldown sets
 * pressed and the seconds left, update counts them down by the level's speed, and finishCooldown
 * clears both and starts the flash. While pressed is set, acceptsClick refuses the button. Drawing
 * and hit testing share faceScale, which brings the face to its fixed width whatever the picture's
 * size.
 */
#include "Hud/HUDSpellButton.h"

#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kFaceWidth = 70.0f;

} // namespace

HUDSpellButton::HUDSpellButton(int id, const render::Image* facePicture, const render::Image* curtainPicture)
    : spellId(id), face(facePicture), curtain(curtainPicture) {}

HUDSpellButton::~HUDSpellButton() = default;

// A 140 px wide face gives 0.5, and its height is scaled by the same factor.
float HUDSpellButton::faceScale() const {
  // A missing or empty picture leaves the scale at 1 rather than dividing by 0.
  return face && face->Width() > 0 ? kFaceWidth / static_cast<float>(face->Width()) : 1.0f;
}

bool HUDSpellButton::hitTest(int x, int y) {
  if (!visible) return false;
  const float f = faceScale();
  // Without a face the button is hit on a 70 by 70 square. The hover scale is left out, so the
  // edge stays put while the face shrinks.
  const float w = face ? face->Width() * f : kFaceWidth;
  const float h = face ? face->Height() * f : kFaceWidth;
  const float left = centreX - w / 2.0f;
  const float top = centreY - h / 2.0f;
  return x >= left && x <= left + w && y >= top && y <= top + h;
}

void HUDSpellButton::startCooldown() {
  TDMap* map = HUD::currentMap();
  // If the map or its table is missing, both stay 0; the button is then pressed with no time left,
  // and the next update finishes the cooldown.
  float seconds = 0.0f, full = 0.0f;
  if (map && map->protoTable) {
    if (const TDProto* plain = map->protoTable->find(protoId)) full = plain->cooldown;
    const auto upgraded = TDProto::createUpgraded(
        protoId, *map->protoTable, map->upgrades,
        UpgradeQuery{map->progress, map->unlocks, LevelPlace{map->episode, map->level, map->mode}});
    if (upgraded) seconds = upgraded->cooldown;
  }
  startCooldown(seconds, full);
}

void HUDSpellButton::startCooldown(float seconds, float fullSeconds) {
  pressed = 1;
  time = seconds;
  fullCooldown = fullSeconds;
}

void HUDSpellButton::resetCooldown() {
  time = 0.0f;
  pressed = 0;
}

void HUDSpellButton::finishCooldown() {
  resetCooldown();
  // A flash that is still playing is used again at the current centre. If no emitter can be made,
  // the spell is ready all the same.
  if (!flash) flash.reset(render::ParticleSystem::Instance()->CreateEmitter("blik_6"));
  if (!flash) return;
  flash->SetPosition(math::Point2(centreX, centreY), 1);
  flash->SetState(render::ParticlePlaying);
}

// An upgraded cooldown of 15 s against a plain one of 20 s starts the curtain at 0.75. The cap at
// 1 covers an upgraded time longer than the plain one.
float HUDSpellButton::curtainShare() const {
  if (time <= 0.0f) return 0.0f;
  // A record without a cooldown of its own shows the whole curtain.
  return fullCooldown > 0.0f ? std::min(1.0f, time / fullCooldown) : 1.0f;
}

void HUDSpellButton::update(float dt) {
  if (pressed) {
    // With speed 0 the count stands still and the button stays pressed.
    time -= dt * speed;
    if (time <= 0.0f) finishCooldown();
  }
  if (hovered) {
    scale = std::max(0.9f, scale - 0.5f * dt);
  } else {
    scale = std::min(1.0f, scale + 1.0f * dt);
  }
  // The flash plays on real time, paused or not.
  if (flash) {
    flash->Update(dt);
    // Dropping the stopped emitter is what makes flashing() false again.
    if (flash->GetState() == render::ParticleStopped) flash.reset();
  }
}

void HUDSpellButton::draw(render::Graphics* graphics) {
  if (!graphics || !visible) return;
  const float f = faceScale();
  // The second picture doubles as the face of spell 4 while no tower stands; it is still scaled by
  // the first picture's factor.
  const render::Image* shown = spellId == 4 && !levelHasTowers && curtain ? curtain : face;
  if (shown) {
    math::Transform2D placement;
    placement.Scale(f * scale, f * scale);
    placement.Translate(centreX, centreY);
    auto drawn = graphics->DrawImage(shown);
    drawn->mAlignX = 2;
    drawn->mAlignY = 2;
    drawn.Transform(placement);
  }
  if (time > 0.0f) {
    // The curtain and countdown are placed by the face's unhovered size, so they do not shrink
    // with the hover.
    const float w1 = face ? static_cast<float>(face->Width()) : kFaceWidth;
    const float h1 = face ? static_cast<float>(face->Height()) : kFaceWidth;
    const float x0 = centreX - w1 * f / 2.0f;
    const float y0 = centreY - h1 * f / 2.0f;
    const float share = curtainShare();
    const float w2 = curtain ? static_cast<float>(curtain->Width()) : w1;
    const float h2 = curtain ? static_cast<float>(curtain->Height()) : h1;
    if (curtain && w2 > 0.0f && h2 * share > 0.0f) {
      // Source and target heights are cut by the same share, so the curtain is cropped and not
      // squeezed. With an 80 px high curtain and a share of 0.25, its top 20 rows are drawn, and
      // the lower edge rises as time runs out.
      graphics->DrawImage(curtain, math::RectF(0.0f, 0.0f, w2, h2 * share),
                          math::RectF(x0, y0, w2 * f, h2 * f * share));
    }
    const auto numbers = rootBoardFont(L"main_32_2");
    if (numbers) {
      // The handle in numbers holds the font while the context points at it. The figure is time +
      // 1 cut to a whole number: 4.2 s left shows 5 and 0.3 s shows 1, so 0 is not shown during a
      // cooldown.
      render::Font* previous = graphics->mFont;
      graphics->mFont = numbers.Get();
      // The draw happens when its parameter object goes: the text must
      // outlive it.
      const std::wstring countdown = std::to_wstring(static_cast<int>(time + 1.0f));
      {
        // The inner braces end this object, and so draw the text, before the previous font is put
        // back.
        auto text = graphics->DrawText(countdown, 0.0f, 0.0f, 2, false);
        text->mAlignX = 2;
        text->mAlignY = 2;
        text.Translate(math::Point2(x0 + w2 * f / 2.0f, y0 + h2 * f / 2.0f));
      }
      graphics->mFont = previous;
    }
  }
  // Outside the cooldown test, because the flash starts when the time has already reached 0.
  if (flash) graphics->DrawParticles(flash.get());
}
