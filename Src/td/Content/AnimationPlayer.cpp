/*
 * Advances a clock over an animation set and works out which frame of the chosen state is due and
 * where it goes. The caller moves time with step, then asks currentFrame or draw. currentFrame
 * writes the placement into the set's own frame, so players sharing a set overwrite each other's
 * placement and each result has to be used before the next call.
 */
#include "Content/AnimationPlayer.h"

#include "Content/AnimSet.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>
#include <cmath>

AnimationPlayer::AnimationPlayer(const std::wstring& setNameIn, const std::wstring& stateNameIn)
    : set(TDResources::Instance()->getSet(setNameIn)), stateName(stateNameIn), setName(setNameIn) {
  // Only the first "s_point" frame is read; a set without one keeps the default shot point of (50,
  // 30).
  const TDFrameList& points = set->frames("s_point");
  if (!points.empty()) {
    shotX = points.front()->x;
    shotY = points.front()->y;
  }
}

AnimationPlayer::~AnimationPlayer() = default;

int AnimationPlayer::frameCount() const { return set ? static_cast<int>(set->rootCount()) : 0; }

float AnimationPlayer::duration() const { return fps > 0.0f ? static_cast<float>(frameCount()) / fps : 0.0f; }

void AnimationPlayer::step(float dt) {
  // Reaching the end restarts at exactly 0 and drops the excess: 60 root frames at 30 fps last 2
  // s, so a step to 2.01 gives 0, not 0.01.
  time += dt;
  // Without root frames or a frame rate the duration is 0: the player
  // stands at its first frame.
  if (time >= duration()) time = 0.0f;
}

TDFrameEntry* AnimationPlayer::currentFrame(float x, float y, float angle) {
  if (!set) return nullptr;
  const TDFrameList& frames = set->frames(base::ToNarrow(stateName, base::Utf8));
  if (frames.empty()) return nullptr;
  // A named state may hold fewer frames than the root state the time wraps
  // by: it then shows its last frame.
  const float position = std::floor(fps * time);
  const float last = static_cast<float>(frames.size() - 1);
  // Clamped while still a float, and negative time goes to frame 0, because converting a negative
  // float to size_t is undefined. At 30 fps, 0.5 s gives position 15; a state of 10 frames then
  // shows index 9.
  const size_t index = position > 0.0f ? static_cast<size_t>(std::min(position, last)) : 0;
  TDFrameEntry* frame = frames[index].get();
  float extentW = 0.0f, extentH = 0.0f;
  for (const auto& each : frames) {
    extentW = std::max(extentW, each->x + each->w);
    extentH = std::max(extentH, each->y + each->h);
  }
  math::Transform2D& t = frame->transform;
  t.Reset();
  t.RotateDegrees(angle);
  t.Translate(frame->w / 2.0f, frame->h / 2.0f);
  t.Translate(frame->x, frame->y);
  t.Translate(-extentW / 2.0f, -extentH / 2.0f);
  // The half extents cancel the previous shift, leaving the frame's centre at x + frame x + w / 2
  // - shotX. With x 200, frame x 10, w 20 and shotX 50 that is 170.
  t.Translate(extentW / 2.0f - shotX + x, extentH / 2.0f - shotY + y);
  return frame;
}

void AnimationPlayer::draw(render::Graphics& graphics, float x, float y, float angle) {
  TDFrameEntry* frame = currentFrame(x, y, angle);
  if (!frame || !frame->picture) return;
  auto param = graphics.DrawImage(frame->picture).Transform(frame->transform);
  param->mAlignX = 2;
  param->mAlignY = 2;
}
