// Animation players, effect sprites, their list, followed targets and
// particle emitters.
#include "content/ContentFixtures.h"

#include "Content/AnimationPlayer.h"
#include "Content/TDAnimatedSprite.h"
#include "Content/TDEmitter.h"
#include "Content/TDFrameQueue.h"
#include "Content/TDResources.h"
#include "Content/TDSpriteList.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Util/ListHelpers.h"

#include <cmath>
#include <fstream>

namespace content_test {
namespace {

// Maps a point through a frame's placement.
math::Point2 Through(const math::Transform2D& t, float x, float y) {
  // The matrix is read as two rows of three: m[0] to m[2] give x and m[3] to m[5] give y, with the
  // shift in the last value of each row.
  const float* m = t.Matrix();
  return math::Point2(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
}

// A target that stands where the test puts it. The list of followers and the release on deletion
// come from TDFollowTarget.
class Target : public TDFollowTarget {
 public:
  explicit Target(math::Point2 at) : mAt(at) {}
  math::Point2 drawPosition() const override { return mAt; }
  math::Point2 mAt;
};

class SpriteTest : public ContentTest {
 protected:
  // Ten white root frames of 20 x 20 and a shot point at the corner.
  void WriteBoom() {
    // With the shot point at 0, 0, a sprite's 20 x 20 frame has its centre 10 right of and 10
    // below the sprite's position. A sprite at 100, 80 is therefore probed at 110, 90, the default
    // point of DrawnOpacity.
    std::vector<Layer> layers;
    for (int i = 0; i < 10; ++i) layers.push_back({"f" + std::to_string(i), 0, 0, 20, 20});
    layers.push_back({"s_point/p", 0, 0, 1, 1});
    WritePictureFolder("td/fx/boom", layers);
  }

  // A white sprite frame drawn on black: the red channel of its centre is
  // the opacity it was drawn with (0 when not drawn).
  int DrawnOpacity(TDSprite& sprite, float px = 110, float py = 90) {
    EXPECT_EQ(OE_OK, render.BeginFrame());
    const render::Color black(0, 0, 0, 1);
    EXPECT_EQ(OE_OK, render.Clear(render::ClearTarget, &black, 1.0f, 0));
    {
      render::Graphics g(&render);
      sprite.draw(g);
      // A fading sprite has to put the drawing colour back, or whatever is drawn after it would
      // fade too.
      EXPECT_EQ(g.GetColor().a, 1.0f);
    }
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    EXPECT_EQ(OE_OK, render.Execute());
    d3d9::IDirect3DSurface9* front = render.GetDevice()->FrontBuffer();
    // Rows are stepped by the pitch and not by the width, since a surface row may be longer than
    // its visible part. The shift by 16 then takes red out of a pixel laid out as alpha, red,
    // green, blue.
    const uint32_t pixel = front->Pixels()[static_cast<int>(py) * front->PitchPixels() + static_cast<int>(px)];
    return static_cast<int>((pixel >> 16) & 0xFF);
  }
};

TEST_F(SpriteTest, PlayerTimeWrapsByTheRootFrames) {
  WritePictureFolder("td/fx/spin", {{"a", 0, 0, 10, 10}, {"b", 0, 0, 10, 10}, {"c", 0, 0, 10, 10},
                                    {"fire/f1", 0, 0, 10, 10}});
  AnimationPlayer player(L"td/fx/spin", L"");
  // fire/f1 belongs to the named state "fire", so it does not count among the three root frames.
  EXPECT_EQ(player.frameCount(), 3);
  EXPECT_EQ(player.fps, 30.0f);
  player.fps = 10.0f;
  // The frame index is time times fps, cut to a whole number: 0.15 * 10 = 1.5 shows frame 1, "b",
  // and 0.25 * 10 = 2.5 shows frame 2, "c". At the wrap the time goes back to exactly 0; the 0.01
  // left over is not carried on.
  player.step(0.15f);
  EXPECT_EQ(player.currentFrame(0, 0, 0)->name, L"b");
  player.step(0.1f);
  EXPECT_EQ(player.currentFrame(0, 0, 0)->name, L"c");
  player.step(0.06f); // 0.31 >= 3 / 10
  EXPECT_EQ(player.time, 0.0f);

  // A named state with fewer frames than the root shows its last frame
  // once the time passes it.
  AnimationPlayer fire(L"td/fx/spin", L"fire");
  fire.fps = 10.0f;
  fire.step(0.25f);
  ASSERT_NE(fire.currentFrame(0, 0, 0), nullptr);
  EXPECT_EQ(fire.currentFrame(0, 0, 0)->name, L"fire/f1");
  // 1e30 * 10 does not fit an integer index, so the frame has to be limited before or without a
  // plain conversion.
  fire.time = 1e30f;
  EXPECT_EQ(fire.currentFrame(0, 0, 0)->name, L"fire/f1");
  // A state the set does not have gives no frame at all, so callers must be ready for null.
  AnimationPlayer none(L"td/fx/spin", L"walk");
  EXPECT_EQ(none.currentFrame(0, 0, 0), nullptr);
}

TEST_F(SpriteTest, SetWithoutRootFramesNeverAdvances) {
  WritePictureFolder("td/fx/rootless", {{"walk/w1", 0, 0, 10, 10}, {"walk/w2", 0, 0, 10, 10}});
  AnimationPlayer player(L"td/fx/rootless", L"walk");
  for (int i = 0; i < 5; ++i) player.step(0.1f);
  // The time wraps by the root frames even when a named state is played. With none of them the
  // length is 0, and the state stays on its first frame.
  EXPECT_EQ(player.time, 0.0f);
  EXPECT_EQ(player.currentFrame(0, 0, 0)->name, L"walk/w1");
}

TEST_F(SpriteTest, FramesLandRelativeToTheShotPoint) {
  WritePictureFolder("td/towers/t", {{"base", 10, 20, 40, 30}, {"s_point/a", 25, 12, 2, 2},
                                     {"s_point/b", 5, 5, 2, 2}});
  WritePictureFolder("td/towers/u", {{"base", 10, 20, 40, 30}});
  AnimationPlayer shot(L"td/towers/t", L"");
  // Of the two s_point layers it is "a" at 25, 12 that gives the shot point. The set without such
  // a layer falls back to a point of its own below.
  EXPECT_EQ(shot.shotX, 25.0f);
  EXPECT_EQ(shot.shotY, 12.0f);
  AnimationPlayer plain(L"td/towers/u", L"");
  EXPECT_EQ(plain.shotX, 50.0f);
  EXPECT_EQ(plain.shotY, 30.0f);

  // The centre lands at (x - shotX + frame x + w / 2, y - shotY + frame y + h / 2).
  TDFrameEntry* frame = shot.currentFrame(200, 100, 0);
  // 0, 0 is the picture's own centre here, not its corner. The centre lands at 200 - 25 + 10 + 20
  // = 205 and 100 - 12 + 20 + 15 = 123.
  math::Point2 centre = Through(frame->transform, 0, 0);
  EXPECT_NEAR(centre.x, 200 - 25 + 10 + 20, 1e-3);
  EXPECT_NEAR(centre.y, 100 - 12 + 20 + 15, 1e-3);
  // Turned by 90 degrees about its own centre: the centre stays, a point
  // right of it goes to a quarter turn about it.
  frame = shot.currentFrame(200, 100, 90);
  centre = Through(frame->transform, 0, 0);
  EXPECT_NEAR(centre.x, 205, 1e-3);
  EXPECT_NEAR(centre.y, 123, 1e-3);
  // The point 10 right of the centre ends 10 above it, at y = 123 - 10 = 113. As y grows
  // downwards, a positive angle turns counter-clockwise on the screen.
  const math::Point2 right = Through(frame->transform, 10, 0);
  EXPECT_NEAR(right.x, 205, 1e-3);
  EXPECT_NEAR(right.y, 113, 1e-3);
}

// Ten frames at 20 per second last 0.5 s, and the opacity falls over the final 0.2 s. At 0.35 s it
// is 0.15 / 0.2 * 255, about 191, and at 0.44 s it is 0.06 / 0.2 * 255, about 77.
TEST_F(SpriteTest, SpriteIsOpaqueThenFadesAndDiesPastItsLastFrame) {
  WriteBoom();
  TDAnimatedSprite sprite(L"td/fx/boom");
  EXPECT_EQ(sprite.player->fps, 20.0f);
  sprite.x = 100;
  sprite.y = 80;
  // Not drawn before its first update: its delay is not below 0 yet.
  EXPECT_EQ(DrawnOpacity(sprite), 0);
  sprite.update(0.1f);
  EXPECT_NEAR(DrawnOpacity(sprite), 255, 1);
  sprite.update(0.2f); // 0.3 s
  EXPECT_NEAR(DrawnOpacity(sprite), 255, 1);
  sprite.update(0.05f); // 0.35 s: 0.15 s left of 0.2
  EXPECT_NEAR(DrawnOpacity(sprite), 191, 2);
  sprite.update(0.09f); // 0.44 s: the last frame is not passed yet
  EXPECT_TRUE(sprite.isAlive());
  EXPECT_NEAR(DrawnOpacity(sprite), 77, 2);
  // The last frame begins at 9 / 20 = 0.45 s, so the sprite ends between the checks at 0.44 and
  // 0.46 s and does not wait for the full 0.5 s.
  sprite.update(0.02f); // 0.46 s
  EXPECT_FALSE(sprite.isAlive());
}

TEST_F(SpriteTest, DelayedSpriteWaitsAndItsTimeRunsMeanwhile) {
  WriteBoom();
  TDAnimatedSprite waiting(L"td/fx/boom");
  waiting.player->fps = 10.0f; // one second of frames
  waiting.x = 100;
  waiting.y = 80;
  waiting.delay = 0.5f;
  waiting.update(0.25f);
  EXPECT_EQ(DrawnOpacity(waiting), 0);
  EXPECT_EQ(waiting.player->time, 0.0f);
  waiting.update(0.2f);
  EXPECT_EQ(DrawnOpacity(waiting), 0);
  EXPECT_EQ(waiting.player->time, 0.0f);
  // The delay goes 0.5, 0.25, 0.05, -0.05 and is below 0 only now. The player then gets the whole
  // step of 0.1, not just the 0.05 that lies past the delay.
  waiting.update(0.1f);
  EXPECT_NEAR(DrawnOpacity(waiting), 255, 1);
  EXPECT_NEAR(waiting.player->time, 0.1f, 1e-6f);

  // A delay longer than the frames: the sprite's own time runs out first.
  TDAnimatedSprite late(L"td/fx/boom");
  late.delay = 2.0f;
  for (int i = 0; i < 5; ++i) {
    late.update(0.1f);
    EXPECT_EQ(DrawnOpacity(late), 0);
  }
  // Six steps of 0.1 make 0.6 s, past the 0.5 s of frames, while about 1.4 s of the delay remain.
  // A delay has to be shorter than the frames for the sprite to be seen.
  late.update(0.1f);
  EXPECT_FALSE(late.isAlive());
  EXPECT_GT(late.delay, 0.0f);
}

TEST_F(SpriteTest, LoopingSpriteNeverDies) {
  WriteBoom();
  TDAnimatedSprite sprite(L"td/fx/boom");
  sprite.loop = true;
  // 100 steps of 0.03 make 3 s, six times the length of 0.5 s, so the time wraps repeatedly.
  for (int i = 0; i < 100; ++i) sprite.update(0.03f);
  EXPECT_TRUE(sprite.isAlive());
  EXPECT_LT(sprite.time, 0.5f);
  EXPECT_GT(sprite.time, -1e-4f); // the wrap subtracts the duration
}

TEST_F(SpriteTest, ZeroFrameRateNeverDividesByZero) {
  WriteBoom();
  WritePictureFolder("td/fx/empty", {{"walk/w1", 0, 0, 4, 4}});
  AnimationPlayer player(L"td/fx/boom", L"");
  // A rate of 0 gives a length of 0, and neither the step nor the frame lookup may divide by it.
  // The player stays at time 0 and still has a frame to show.
  player.fps = 0.0f;
  player.step(0.1f);
  EXPECT_EQ(player.time, 0.0f);
  EXPECT_EQ(player.duration(), 0.0f);
  ASSERT_NE(player.currentFrame(0, 0, 0), nullptr);

  // The first set has root frames to pick from and the second has none, so a zero rate is tried
  // with and without a frame to draw.
  for (const wchar_t* set : {L"td/fx/boom", L"td/fx/empty"}) {
    TDAnimatedSprite looping(set);
    looping.loop = true;
    looping.player->fps = 0.0f;
    for (int i = 0; i < 3; ++i) looping.update(0.1f);
    EXPECT_TRUE(looping.isAlive());
    EXPECT_TRUE(std::isfinite(looping.time));
    EXPECT_TRUE(std::isfinite(looping.player->time));
    // The opacity is of no interest here; the call makes the sprite go through drawing with a zero
    // rate.
    DrawnOpacity(looping);

    TDAnimatedSprite once(set);
    once.player->fps = 0.0f;
    once.update(0.1f);
    // Without a loop a length of 0 is passed by the first update, so the sprite ends at once.
    EXPECT_FALSE(once.isAlive());
  }
}

TEST_F(SpriteTest, QueuedFramesAreCopiesTheQueueFrees) {
  WriteBoom();
  TDAnimatedSprite a(L"td/fx/boom"), b(L"td/fx/boom");
  a.x = 10;
  b.x = 90;
  a.update(0.01f);
  b.update(0.01f);
  TDFrameQueue queue;
  a.queue(queue);
  b.queue(queue);
  ASSERT_EQ(queue.entries.size(), 2u);
  // Both sprites take their frames from the set for one folder. The queue therefore needs a copy
  // for each, or placing the second sprite would move the first as well.
  const TDFrameEntry* shared = a.player->set->frames("")[0].get();
  EXPECT_NE(queue.entries[0], shared);
  EXPECT_NE(queue.entries[0], queue.entries[1]);
  // The copy points to the set's picture without owning it. ownsPicture must be false, or clearing
  // the queue would free a picture the set still uses.
  EXPECT_EQ(queue.entries[0]->picture, shared->picture);
  EXPECT_FALSE(queue.entries[0]->ownsPicture);
  // Each keeps its own place.
  EXPECT_NEAR(Through(queue.entries[0]->transform, 0, 0).x, 20, 1e-3);
  EXPECT_NEAR(Through(queue.entries[1]->transform, 0, 0).x, 100, 1e-3);
  queue.clear();
  // The set's frame and picture are still whole.
  EXPECT_EQ(shared->name, L"f0");
  // The sprite is at 10, 0, so its frame's centre is at 20, 10. Drawing it once more shows that
  // clearing the queue left the shared picture usable.
  EXPECT_NEAR(DrawnOpacity(a, 20, 10), 255, 1);
  TDResources::Instance()->clear();
}

TEST_F(SpriteTest, FollowingSpriteLetsGoOfARemovedOrDeletedTarget) {
  WriteBoom();
  TDAnimatedSprite sprite(L"td/fx/boom");
  sprite.x = 100;
  sprite.y = 80;
  sprite.update(0.01f);
  auto target = std::make_unique<Target>(math::Point2(20, 20));
  sprite.attachTo(target.get());
  sprite.attachTo(nullptr); // changes nothing
  EXPECT_EQ(sprite.followed(), target.get());
  // The target's position takes the place of the sprite's own: 20 + 10 = 30 in both directions.
  // The frame then ends at 40, so the default point at 110, 90 stays black.
  EXPECT_NEAR(DrawnOpacity(sprite, 30, 30), 255, 1);
  EXPECT_EQ(DrawnOpacity(sprite), 0);
  target.reset();
  EXPECT_EQ(sprite.followed(), nullptr);
  // Following never wrote to the sprite's x and y, so once the target is gone it is drawn at 100,
  // 80 again.
  EXPECT_NEAR(DrawnOpacity(sprite), 255, 1);

  Target unit(math::Point2(20, 20));
  {
    TDAnimatedSprite follower(L"td/fx/boom");
    follower.attachTo(&unit);
    sprite.attachTo(&unit);
    EXPECT_EQ(unit.followerCount(), 2u);
  }
  // A deleted follower leaves its target's list.
  EXPECT_EQ(unit.followerCount(), 1u);
  // The target is still alive here. This is the path for a unit that is taken out of play before
  // it is deleted.
  unit.detachFollowers();
  EXPECT_EQ(sprite.followed(), nullptr);
}

TEST_F(SpriteTest, ListDropsDeadSpritesInOrder) {
  WriteBoom();
  TDSpriteList list;
  // A null sprite is not stored, as the list compared after the first update shows.
  list.add(nullptr);
  auto* shortLived = new TDAnimatedSprite(L"td/fx/boom");
  auto* looping = new TDAnimatedSprite(L"td/fx/boom");
  looping->loop = true;
  auto* second = new TDAnimatedSprite(L"td/fx/boom");
  second->loop = true;
  auto* dead = new TDAnimatedSprite(L"td/fx/nothing"); // no frames: dies at once
  list.add(shortLived);
  list.add(dead);
  list.add(looping);
  list.add(second);
  list.update(0.1f);
  EXPECT_EQ(list.sprites, (std::vector<TDSprite*>{shortLived, looping, second}));
  // The sprite that does not loop reaches 0.1 + 0.5 = 0.6 s, past its 0.5 s, and is dropped. The
  // two looping ones stay in the order they were added.
  list.update(0.5f);
  EXPECT_EQ(list.sprites, (std::vector<TDSprite*>{looping, second}));
  // The cast gives the pointer the element type of the list, TDSprite*.
  deleteElement(list.sprites, static_cast<TDSprite*>(looping));
  EXPECT_EQ(list.sprites, (std::vector<TDSprite*>{second}));
  deleteAll(list.sprites);
  EXPECT_TRUE(list.sprites.empty());
}

TEST_F(SpriteTest, EmitterPlaysAtItsSpeedAndStopsEmittingWhenDestroyed) {
  WritePictureFolder("fx", {{"dot", 0, 0, 8, 8}});
  const std::string effects =
      "<particles version=\"1\" name=\"t.ptc\"><atlas file=\"dot.png\"/>"
      "<effect name=\"puff\" duration=\"1\" loop=\"1\"><emitter atlas=\"0\" max=\"16\" rate=\"20\" life=\"0.5\""
      " speed=\"10 20\" size=\"4 4\"/></effect></particles>";
  render::ParticleSystem* system = render::ParticleSystem::Instance();
  // The atlas in the effect text is a bare file name, so the folder has to be set before the text
  // is loaded.
  system->mFolder = "fx/";
  system->LoadFromMemory(effects.data(), effects.size(), &render);

  // An unknown effect name leaves the emitter empty, and update and destroy must both accept that.
  TDEmitter missing("no_such_effect");
  EXPECT_FALSE(missing.emitter);
  missing.update(0.1f);
  missing.destroy();

  TDEmitter puff("puff");
  ASSERT_TRUE(puff.emitter);
  EXPECT_EQ(puff.speed, 1.0f);
  puff.emitter->SetState(render::ParticlePlaying);
  puff.speed = 2.0f;
  puff.update(0.1f);
  EXPECT_EQ(puff.emitter->GetState(), render::ParticlePlaying);
  // destroy lets go of the emitter, so the update after it runs on an object that holds none.
  puff.destroy();
  EXPECT_FALSE(puff.emitter);
  puff.update(0.1f);
}

} // namespace
} // namespace content_test
