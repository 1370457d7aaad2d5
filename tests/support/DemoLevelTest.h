#pragma once
// Suites that play the generated demo levels: the render the pictures load
// through, then a level controller with a level started and its unlock
// message answered.
#include "Content/GamePictures.h"
#include "Level/TDMap.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "content/ContentFixtures.h"
#include "support/DemoDataTest.h"
#include "support/LevelIntro.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

// The tree as the current folder and a screen-sized render for its pictures.
class DemoRenderTest : public DemoDataTest {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  // `particles` also loads the effects atlas, released again at the end.
  void OpenRender(bool particles = false) {
    EnterTree();
    render::RenderInitParam param;
    param.mWidth = kWidth;
    param.mHeight = kHeight;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
    setGamePictureRender(&mRender);
    if (particles) {
      render::ParticleSystem* system = render::ParticleSystem::Instance();
      system->mFolder = "td/fx/";
      system->Load("fx2.ptc", &mRender);
      mParticles = true;
    }
  }
  void TearDown() override {
    file::FileManager::Instance()->mMounts.clear();
    if (mParticles) render::ParticleSystem::Instance()->ReleaseAtlases();
    setGamePictureRender(nullptr);
    LeaveTree();
  }

  content_test::TestRenderDX9 mRender;

 private:
  bool mParticles = false;
};

// A level controller of its own over the render, dropped before the render.
class DemoLevelTest : public DemoRenderTest {
 protected:
  void OpenMap(bool particles = false) {
    OpenRender(particles);
    if (HasFatalFailure()) return;
    map = std::make_unique<TDMap>();
  }
  // A first-mode level started and in play.
  void OpenLevel(int episode, int level) {
    OpenMap();
    if (HasFatalFailure()) return;
    startLevel(*map, 0, episode, level);
    ASSERT_EQ(map->gameState, 0);
  }
  // The level's own draw in a cleared frame, kept at half size (every 2 x 2
  // block averaged) as the golden pictures are.
  void DrawHalfFrame(std::vector<uint32_t>& half) {
    ASSERT_EQ(OE_OK, mRender.BeginFrame());
    const render::Color clear(0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(OE_OK, mRender.Clear(render::ClearTarget, &clear, 1.0f, 0));
    {
      render::Graphics graphics(&mRender);
      map->draw(&graphics);
    }
    ASSERT_EQ(OE_OK, mRender.EndFrame());
    ASSERT_EQ(OE_OK, mRender.Present());
    ASSERT_EQ(OE_OK, mRender.Execute());
    d3d9::IDirect3DSurface9* front = mRender.GetDevice()->FrontBuffer();
    half.assign(static_cast<size_t>(kWidth / 2) * (kHeight / 2), 0u);
    for (int y = 0; y < kHeight / 2; ++y) {
      for (int x = 0; x < kWidth / 2; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const uint32_t c = front->Pixels()[static_cast<size_t>(2 * y + dy) * front->PitchPixels() + 2 * x + dx];
            for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFFu;
          }
        }
        uint32_t mean = 0;
        for (int k = 0; k < 4; ++k) mean |= ((sum[k] + 2) / 4) << (8 * k);
        half[static_cast<size_t>(y) * (kWidth / 2) + x] = mean;
      }
    }
  }

  void TearDown() override {
    map.reset();
    DemoRenderTest::TearDown();
  }

  std::unique_ptr<TDMap> map;
};

} // namespace testsupport
