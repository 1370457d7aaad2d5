// The unit's frame, hit box and drawing. The frame is chosen in the update
// (the pointer picks units by it); the drawing only reads it.
#include "Battle/TDUnit.h"

#include "Battle/TDWaveManager.h"
#include "Content/AnimSet.h"
#include "Level/TDProto.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

#include <cmath>

namespace {

// An ice or stone unit keeps its walk frames while held; other held units borrow the death frames.
// Dead and unlisted values give null, which chooseFrame takes as nothing to show.
const char* frameState(int32_t state, const TDProto& record) {
  const bool hard = record.ice || record.stone;
  switch (state) {
    case TDUnit::Dying: return "death";
    case TDUnit::Held: return hard ? "walk" : "death";
    case TDUnit::Walking: return "walk";
    case TDUnit::Special: return "special";
    default: return nullptr;
  }
}

// Both hitBox and draw subtract this frame's x and y, so the pick area and the art share one
// origin. It is null when the list is empty, and the callers then use 0.
const TDFrameEntry* baseFrame(const AnimSet& set) {
  const TDFrameList& root = set.frames("");
  return root.empty() ? nullptr : root.front().get();
}

} // namespace

// Both results are cleared first, so an early return leaves nothing to draw or pick. With
// drawsPicture set, currentFrame stays null and hitBox refuses, so such a unit is visible but
// cannot be picked.
void TDUnit::chooseFrame() {
  currentFrame = nullptr;
  drawsPicture = false;
  const TDProto* record = proto();
  if (!record || !record->animSet) return;
  const char* name = frameState(state, *record);
  if (!name) return;
  const TDFrameList& frames = record->animSet->frames(name);
  if (frames.empty()) {
    drawsPicture = true;
    return;
  }
  size_t index = 0;
  if (state == Held && !(record->ice || record->stone)) {
    // The held unit twitches between its second and third death frames.
    index = static_cast<size_t>(math::Random(0) + 0.5f) + 1;
    animTime = 0.0f;
  } else {
    // At 10 fps, 0.26 s gives 2.6 and so frame 2. Testing f > 0 keeps a negative clock from being
    // cast to an unsigned index.
    const float f = std::floor(animTime * record->fps);
    index = f > 0.0f ? static_cast<size_t>(f) : 0;
  }
  // The index does not wrap: a clock past the end stays on the last frame. This also covers a held
  // unit with few death frames, as index 2 becomes 1 in a list of two.
  if (index >= frames.size()) index = frames.size() - 1;
  currentFrame = frames[index].get();
}

bool TDUnit::hitBox(UnitHitBox& out) const {
  const TDProto* record = proto();
  if (!currentFrame || !record || !record->animSet) return false;
  const TDFrameEntry* base = baseFrame(*record->animSet);
  const float bx = base ? base->x : 0.0f, by = base ? base->y : 0.0f;
  const TDFrameEntry& f = *currentFrame;
  // The box lies where the frame is drawn: mirrored frames to the left.
  const float s = facingLeft ? 1.0f : -1.0f;
  // With drawX 100, f.x 10, f.w 20 and bx 5 the distance is 15, so the centre is 85 facing left
  // and 115 otherwise.
  out.cx = drawX - s * (f.x + f.w / 2.0f - bx);
  out.cy = drawY + fallOffset + (f.y + f.h / 2.0f - by);
  out.w = f.w;
  out.h = f.h;
  return true;
}

bool TDUnit::containsPoint(float px, float py) const {
  UnitHitBox box;
  if (!hitBox(box)) return false;
  return box.cx - box.w / 2.0f <= px && px <= box.cx + box.w / 2.0f && box.cy - box.h / 2.0f <= py &&
         py <= box.cy + box.h / 2.0f;
}

// The entries pushed here are allocated anew and handed over with the lists; nothing here deletes
// them. Without graphics the frame entries are still queued, and only the direct drawing is
// skipped.
void TDUnit::draw(render::Graphics* graphics, std::vector<TDFrameEntry*>& front,
                  std::vector<TDFrameEntry*>& upperList) const {
  const TDProto* record = proto();
  if (!record || !record->animSet || state == Dead) return;
  const AnimSet& set = *record->animSet;
  const float alpha = opacity * brightness;
  if (drawsPicture) {
    if (set.picture && graphics) {
      graphics->SetColor(1.0f, 1.0f, 1.0f, alpha);
      auto param = graphics->DrawImage(set.picture.get()).Translate(math::Point2(drawX, drawY)).Scale(0.5f);
      param->mAlignX = 2;
      param->mAlignY = 2;
    }
    return;
  }
  if (!currentFrame) return;
  const TDFrameEntry& f = *currentFrame;
  const TDFrameEntry* base = baseFrame(set);
  const float bx = base ? base->x : 0.0f, by = base ? base->y : 0.0f;
  const float s = facingLeft ? 1.0f : -1.0f;
  // The frame belongs to the shared set, so each unit works on its own copy.
  auto* entry = new TDFrameEntry(f);
  entry->transform.Reset();
  entry->transform.RotateDegrees(fallAngle * s);
  entry->transform.Translate(-s * f.w / 2.0f, f.h / 2.0f);
  entry->transform.Translate(-s * f.x, f.y);
  entry->transform.Translate(s * artWidth / 2.0f, -artHeight / 2.0f);
  // The art size cancels against the step before. With no fall angle the translations add up to
  // the centre that hitBox computes, so a change to either must be made in both.
  entry->transform.Translate(drawX - s * (artWidth / 2.0f - bx), artHeight / 2.0f - by + drawY + fallOffset);
  if (graphics) graphics->SetColor(1.0f, 1.0f, 1.0f, alpha);
  entry->shader = host().mobShader();
  // The top byte goes to colour[3]: 0x80FF0000 gives red 1 and a fourth value of about 0.5.
  const uint32_t c = record->fillColor;
  entry->colour[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  entry->colour[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  entry->colour[2] = static_cast<float>(c & 0xFF) / 255.0f;
  entry->colour[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
  entry->mirrored = facingLeft;
  entry->tint[0] = entry->tint[1] = entry->tint[2] = 1.0f;
  entry->tint[3] = alpha;
  entry->depth = drawY;
  entry->emitter = nullptr;
  // An air unit goes to the upper list even when upper is 0, and only units in that list get a
  // shadow.
  if (upper == 0.0f && !record->air) {
    front.push_back(entry);
    return;
  }
  if (shadow) {
    auto* shadowEntry = new TDFrameEntry;
    // The picture stays owned by the unit, so this entry must not be used after the unit is
    // deleted.
    shadowEntry->picture = shadow.get();
    shadowEntry->transform.Translate(facingLeft ? drawX - 5.0f : drawX + 5.0f, drawY + 15.0f);
    shadowEntry->mirrored = facingLeft;
    shadowEntry->tint[3] = alpha;
    shadowEntry->depth = drawY;
    upperList.push_back(shadowEntry);
  }
  upperList.push_back(entry);
}

void TDUnit::drawOverlay(render::Graphics& graphics) const {
  BattleHost& h = host();
  const float maximum = maxHealth();
  if (h.debugRadii()) {
    if (render::Font* font = h.debugFont()) {
      render::Font* previous = graphics.mFont;
      graphics.mFont = font;
      const std::wstring text = std::to_wstring(static_cast<int>(health)) + L"/" +
                                std::to_wstring(static_cast<int>(maximum));
      // Dividing by 0.5 makes up for the scale, so the half-size text still lands at drawX, drawY.
      auto param = graphics.DrawText(text).Translate(math::Point2(drawX / 0.5f, drawY / 0.5f)).Scale(0.5f);
      graphics.mFont = previous;
    }
    UnitHitBox box;
    if (hitBox(box)) {
      const float left = box.cx - box.w / 2.0f, top = box.cy - box.h / 2.0f;
      graphics.DrawLine(math::Point2(left, top), math::Point2(left + box.w, top));
      graphics.DrawLine(math::Point2(left, top), math::Point2(left, top + box.h));
    }
  }
  if (!(healthBarTime > 0.0f) || health == maximum || health == 0.0f || state == Dying || state == Dead) return;
  const render::Image* bar = h.healthBarPicture();
  if (!bar) return;
  // Health below 0 shows as an empty bar; the update holds it at 0.
  const float shown = health < 0.0f ? 0.0f : health;
  // The bar fades over its last half second: 0.25 s left gives an alpha of 0.5.
  const float alpha = healthBarTime < 0.5f ? healthBarTime * 2.0f : 1.0f;
  const float scale = h.mapScale();
  const float bx = scale * drawX + h.mapOffsetX() - static_cast<float>(bar->Width() / 2);
  const float by = scale * (drawY - 0.75f * artHeight) + h.mapOffsetY();
  graphics.SetColor(1.0f, 0.0f, 0.0f, alpha);
  { auto param = graphics.DrawImage(bar).Translate(math::Point2(bx, by)); }
  graphics.SetColor(0.0f, 1.0f, 0.0f, alpha);
  {
    math::Transform2D t;
    // Scaling before moving keeps the left edge at bx: 30 of 120 health covers the left quarter of
    // the red bar. A maximum of 0 gives no green instead of a division by zero.
    t.Scale(maximum > 0.0f ? shown / maximum : 0.0f, 1.0f);
    t.Translate(bx, by);
    auto param = graphics.DrawImage(bar).Transform(t);
  }
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
