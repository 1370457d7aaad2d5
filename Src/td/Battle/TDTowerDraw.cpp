// How a tower looks: the frame of its tier's set its state and facing
// choose, placed on its anchor, and the stars and boost sign over it.
// Nothing here changes the tower.
#include "Battle/TDTower.h"

#include "Battle/BattleHost.h"
#include "Battle/TDUnit.h"
#include "Content/AnimSet.h"
#include "Level/TDProto.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps the index into the list: -1 gives frame 0, and a clock that has run past the end holds
// the last frame. Null comes back only for an empty list.
const TDFrameEntry* frameAt(const TDFrameList& frames, int index) {
  if (frames.empty()) return nullptr;
  index = std::max(0, std::min(index, static_cast<int>(frames.size()) - 1));
  return frames[static_cast<size_t>(index)].get();
}

// Whole frames elapsed: 0.55 s at 10 fps is frame 5. A negative clock gives 0, and the cap of 1e6
// keeps the float within what the int conversion can hold.
int clockFrame(float clock, float fps) {
  const float f = std::floor(clock * fps);
  return f > 0.0f ? static_cast<int>(std::min(f, 1e6f)) : 0;
}

} // namespace

const TDFrameEntry* TDTower::chooseFrame(float& left, float& top) const {
  const TDProto* tier = tierProto();
  if (!tier || !tier->animSet) return nullptr;
  const AnimSet& set = *tier->animSet;
  const TDFrameEntry* frame = nullptr;
  if (tier->rotating) {
    const TDFrameList& root = set.frames("");
    // Each direction owns four frames in a row, so direction 31 begins at frame 124. Outside
    // Shooting the first of the four stands still.
    const int first = directionIndex * 4;
    frame = frameAt(root, state == Shooting ? first + clockFrame(animTime, tier->fps) : first);
  } else if (state == Shooting || state == Holding) {
    // Holding runs one frame behind the clock: clock frame 6 shows frame 5. At clock frame 0 the
    // index is -1, which frameAt lifts back to 0.
    const int index = clockFrame(animTime, tier->fps) - (state == Holding ? 1 : 0);
    frame = frameAt(set.frames("blast"), index);
  } else {
    const TDFrameList& idle = set.frames("idle");
    const int index = clockFrame(animTime, tier->fps);
    // Past its end the idle picture falls back to frame 0, where frameAt alone would hold the last
    // one. With 8 frames, index 7 shows the last and index 8 the first.
    frame = frameAt(idle, index < static_cast<int>(idle.size()) ? index : 0);
  }
  // A set of a single picture shows it whatever the state.
  if (!frame) frame = frameAt(set.frames(""), 0);
  if (!frame) return nullptr;
  const TDFrameList& base = set.frames("base_point");
  // The first "base_point" frame says where in the art the tower's foot is, and that spot lands on
  // the anchor. Without it the art's bottom centre does.
  if (!base.empty()) {
    left = anchorX - base.front()->x;
    top = anchorY - base.front()->y;
  } else {
    left = anchorX - artWidth / 2.0f;
    top = anchorY - artHeight;
  }
  return frame;
}

void TDTower::draw(std::vector<TDFrameEntry*>& front) const {
  float left = 0.0f, top = 0.0f;
  const TDFrameEntry* frame = chooseFrame(left, top);
  if (!frame || !frame->picture) return;
  auto* entry = new TDFrameEntry(*frame);
  entry->transform.Reset();
  // The translation is the picture's centre: with left 100, frame x 10 and width 40 it is 130.
  entry->transform.Translate(left + frame->x + frame->w / 2.0f, top + frame->y + frame->h / 2.0f);
  entry->tint[0] = entry->tint[1] = entry->tint[2] = 1.0f;
  entry->tint[3] = appearance;
  // Sorted by the anchor's y, so the height of the art has no effect on what covers what.
  entry->depth = anchorY;
  entry->shader = nullptr;
  entry->additive = false;
  entry->mirrored = false;
  entry->emitter = nullptr;
  entry->userData = const_cast<TDTower*>(this);
  front.push_back(entry);
}

void TDTower::drawPreview(render::Graphics& graphics) const {
  float left = 0.0f, top = 0.0f;
  const TDFrameEntry* frame = chooseFrame(left, top);
  if (!frame || !frame->picture) return;
  const float scale = mHost->mapScale();
  math::Transform2D t;
  t.Scale(scale, scale);
  // The centre is scaled before the map offset is added, because the offset is already in screen
  // units.
  t.Translate(scale * (left + frame->x + frame->w / 2.0f) + mHost->mapOffsetX(),
              scale * (top + frame->y + frame->h / 2.0f) + mHost->mapOffsetY());
  graphics.SetColor(1.0f, 1.0f, 1.0f, appearance);
  {
    auto param = graphics.DrawImage(frame->picture).Transform(t);
    param->mAlignX = 2;
    param->mAlignY = 2;
  }
  graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void TDTower::drawOverlay(render::Graphics& graphics) const {
  const TDProto* tier = tierProto();
  const float scale = mHost->mapScale();
  const float ox = mHost->mapOffsetX(), oy = mHost->mapOffsetY();
  if (mHost->debugWaves() && target) {
    graphics.DrawLine(math::Point2(scale * x + ox, scale * y + oy),
                      math::Point2(scale * target->x + ox, scale * target->y + oy));
  }
  if (tier && tier->stars > 0) {
    // Pictures go up to l3, so a tier with more stars shows that one.
    const std::wstring name = L"ui/l" + std::to_wstring(std::min(tier->stars, 3));
    if (const render::Image* star = mHost->uiPicture(name)) {
      auto param = graphics.DrawImage(star).Translate(math::Point2(scale * (x + 15.0f) + ox, scale * y + oy));
    }
  }
  if (towerBoosted) {
    if (const render::Image* sign = mHost->uiPicture(L"ui/power_buff")) {
      auto param = graphics.DrawImage(sign).Translate(math::Point2(scale * x + ox, scale * (y - 50.0f) + oy));
      param->mAlignX = 2;
      param->mAlignY = 2;
    }
  }
}
