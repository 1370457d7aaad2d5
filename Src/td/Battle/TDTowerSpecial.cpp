/*
 * Moves a pickup along a quadratic curve, driven by one clock that each state advances in its own
 * way. The constructor lays out start, end and control; update turns the clock into a curve point
 * and stores it in x and y, which draw reads. Switching to Flying reuses the curve with new end
 * points, and alive is cleared when that flight ends.
 */
#include "Battle/TDTowerSpecial.h"

#include "Battle/TDUnit.h"
#include "Content/AnimSet.h"
#include "Content/AnimationPlayer.h"
#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"
#include "Util/Placement.h"

#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>

TDGoldSpecial::TDGoldSpecial() = default;

TDGoldSpecial::~TDGoldSpecial() = default;

math::Point2 TDGoldSpecial::positionNow() const {
  const float t = time;
  // Outside 0 to 1 the curve rests on its ends: a negative clock delays the departure, and the
  // growing clock of Waiting stays at the end.
  if (t < 0.0f) return start;
  if (t > 1.0f) return end;
  const float u = 1.0f - t;
  return math::Point2(u * u * start.x + 2.0f * t * u * control.x + t * t * end.x,
                      u * u * start.y + 2.0f * t * u * control.y + t * t * end.y);
}

void TDGoldSpecial::update(float dt) {
  if (animation) animation->step(dt);
  switch (state) {
    case Landing:
      time += dt;
      if (time > 1.0f) {
        time = 1.0f;
        state = Waiting;
      }
      break;
    case Waiting:
      time += dt;
      break;
    case Flying:
      // Five times the landing speed: the curve takes 0.2 s once the clock has passed 0.
      time += 5.0f * dt;
      if (time > 1.0f) alive = false;
      break;
    default:
      break;
  }
  const math::Point2 at = positionNow();
  x = at.x;
  y = at.y;
}

void TDGoldSpecial::setState(int32_t n) {
  if (n == Flying) {
    time = -math::Random(0);
    // The old end must become the start before it is overwritten. The control point is kept.
    start = end;
    end = math::Point2(150.0f, 50.0f);
  }
  state = n;
}

void TDGoldSpecial::draw(render::Graphics& graphics) const {
  if (shadow) {
    float opacity = -1.0f;
    // The shadow fades in over the last fifth of the landing, so time 0.9 gives 0.5. The initial
    // -1 means no shadow.
    if (state == Landing && time > 0.8f && time < 1.0f) opacity = (time - 0.8f) / 0.2f;
    if (state == Waiting) opacity = 1.0f;
    if (opacity >= 0.0f) {
      graphics.SetColor(1.0f, 1.0f, 1.0f, opacity);
      auto picture = graphics.DrawImage(shadow).Translate(math::Point2(end.x, end.y + 5.0f));
      picture->mAlignX = 2;
      picture->mAlignY = 2;
    }
    graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (animation) animation->draw(graphics, x, y, 0.0f);
}

TDCrystallSpecial::TDCrystallSpecial(const TDUnit& unit) : mHost(&unit.host()) {
  if (AnimSet* shadows = TDResources::Instance()->findSet(L"td/shadows")) {
    if (const TDFrameEntry* frame = shadows->findFrame(L"shadows/money_shadow", "")) shadow = frame->picture;
  }
  animation = std::make_unique<AnimationPlayer>(L"td/crystall", std::wstring());
  animation->fps = 8.0f;
  start = math::Point2(unit.drawX, unit.drawY);
  if (mHost->dropChanceOverride() == 1.0f) {
    state = Waiting;
    time = 1.0f;
    end = math::Point2(200.0f, 200.0f);
  } else {
    end = randomPointInRing(start, 100.0f, 50.0f);
  }
  // Halfway across and 25 above the higher end, as y grows downwards: ends at y 300 and 340 give
  // 275.
  control = math::Point2(start.x + (end.x - start.x) * 0.5f, std::min(start.y, end.y) - 25.0f);
  const math::Point2 at = positionNow();
  x = at.x;
  y = at.y;
}

void TDCrystallSpecial::setState(int32_t n) {
  TDGoldSpecial::setState(n);
  if (n == Flying) mHost->tutorialEvent(L"gem_collected");
}
