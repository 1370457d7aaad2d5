// The tab bar's places, selection and clicks, and the scroll panel's drag
// along its track.
#include "hud/HudFixture.h"

#include "Hud/HUDScrollPanel.h"
#include "Hud/HUDTabBar.h"

#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using hud_test::HudTest;
using hud_test::WritePictureFolder;

class TabBarScrollTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The active tab picture ends at y = 100: the tabs' foot.
    WritePictureFolder("controls", {
                                       {"tabs/up_button_ac", 300, 40, 180, 60, 1},
                                       {"tabs/up_button_in", 300, 40, 180, 60, 2},
                                       {"scroll/bar", 900, 220, 30, 270, 3},
                                       {"scroll/slider_in", 895, 200, 40, 30, 4},
                                   });
    container = file::FileManager::Instance()->OpenImageContainer(L"controls");
    ASSERT_NE(container, nullptr);
  }

  std::unique_ptr<HUDTabBar> Bar(const std::vector<bool>& enabled) {
    return std::make_unique<HUDTabBar>(container.get(), std::vector<std::wstring>{L"a", L"b", L"c"}, enabled);
  }

  std::unique_ptr<file::ImageContainer> container;
};

TEST_F(TabBarScrollTest, TabsStandOnTheFootOfTheActivePictureAndADisabledOneTakesNoRoom) {
  struct Case {
    std::vector<bool> enabled;
    std::vector<float> xs;
  };
  for (const Case& c : {Case{{true, true, true}, {336, 526, 716}}, Case{{true, false, true}, {336, 526, 526}}}) {
    std::unique_ptr<HUDTabBar> bar = Bar(c.enabled);
    ASSERT_EQ(bar->tabs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bar->tabs[i]->rootLayer->GetPosition().x, c.xs[i]);
      EXPECT_EQ(bar->tabs[i]->rootLayer->GetPosition().y, 100.0f);
      // The content hangs above the foot, centred on it.
      EXPECT_EQ(bar->tabs[i]->contentLayer->GetPosition().x, -90.0f);
      EXPECT_EQ(bar->tabs[i]->contentLayer->GetPosition().y, -60.0f);
    }
    EXPECT_TRUE(bar->tabs[0]->selected);
  }
}

TEST_F(TabBarScrollTest, ClicksSelectTheTabUnderThePointAndADisabledTabNeverAnswers) {
  std::unique_ptr<HUDTabBar> bar = Bar({true, false, true});
  // The second tab lies under the third: the click goes to the third.
  EXPECT_EQ(bar->click(526, 70), 2);
  EXPECT_TRUE(bar->tabs[2]->selected);
  EXPECT_FALSE(bar->tabs[0]->selected);
  EXPECT_EQ(bar->rootLayer->GetChildren().back(), bar->tabs[2]->rootLayer.get());
  // Edges and the foot line are outside; beyond the tabs gives -1.
  for (const auto& p : std::vector<std::pair<int, int>>{{246, 70}, {336, 100}, {336, 40}, {900, 70}}) {
    EXPECT_EQ(bar->click(p.first, p.second), -1) << p.first << "," << p.second;
  }
  EXPECT_TRUE(bar->tabs[2]->selected);
  // Clicking the selected tab again gives it back and keeps its look.
  EXPECT_EQ(bar->click(526, 70), 2);
  EXPECT_TRUE(bar->tabs[2]->activeImage->IsVisible());
  EXPECT_EQ(bar->tabs[2]->scale, 1.2f);
  bar->select(7);
  EXPECT_TRUE(bar->tabs[2]->selected);
}

TEST_F(TabBarScrollTest, AHoveredTabShrinksToNinetyPercentAndGrowsBackTwiceAsFast) {
  std::unique_ptr<HUDTabBar> bar = Bar({true, true, true});
  HUDTab& tab = *bar->tabs[1];
  // Coming from the selected look it drops to its rest size at once.
  bar->select(1);
  bar->select(0);
  bar->update(0.01f);
  EXPECT_EQ(tab.scale, 1.0f);
  bar->onMouseMove(526, 70);
  EXPECT_TRUE(tab.hovered);
  bar->update(0.1f);
  EXPECT_NEAR(tab.scale, 0.95f, 1e-5);
  EXPECT_TRUE(tab.activeImage->IsVisible());
  EXPECT_FALSE(tab.inactiveImage->IsVisible());
  bar->update(1.0f);
  EXPECT_NEAR(tab.scale, 0.9f, 1e-5);
  EXPECT_NEAR(tab.rootLayer->GetScale().x, 0.9f, 1e-5);
  bar->onMouseMove(0, 0);
  bar->update(0.05f);
  EXPECT_NEAR(tab.scale, 0.95f, 1e-5);
  EXPECT_FALSE(tab.activeImage->IsVisible());
  // The selected tab ignores hovering.
  bar->onMouseMove(336, 70);
  EXPECT_FALSE(bar->tabs[0]->hovered);
}

TEST_F(TabBarScrollTest, TheSliderFollowsADragWithinTheTrack) {
  HUDScrollPanel panel(container.get());
  EXPECT_EQ(panel.sliderLayer->GetPosition().y, 231.0f);
  EXPECT_EQ(panel.sliderLayer->GetPosition().x, 895.0f);
  EXPECT_EQ(panel.position, 0.0f);
  // A press on the bar beside the slider starts nothing.
  EXPECT_FALSE(panel.onMouseDown(915, 400));
  panel.onMouseMove(915, 300);
  EXPECT_EQ(panel.sliderLayer->GetPosition().y, 231.0f);

  ASSERT_TRUE(panel.onMouseDown(915, 240));
  struct Step {
    float y, sliderY, position;
  };
  for (const Step& s : {Step{349, 349, 0.5f}, Step{100, 228, 0.0f}, Step{600, 470, 1.0f}}) {
    panel.onMouseMove(915, s.y);
    EXPECT_EQ(panel.sliderLayer->GetPosition().y, s.sliderY);
    EXPECT_NEAR(panel.position, s.position, 1e-6);
  }
  panel.onMouseUp(915, 470);
  panel.onMouseMove(915, 300);
  EXPECT_EQ(panel.position, 1.0f);

  panel.position = 0.25f;
  panel.applyPosition();
  EXPECT_NEAR(panel.sliderLayer->GetPosition().y, 288.5f, 1e-4);
  panel.reset();
  EXPECT_EQ(panel.sliderLayer->GetPosition().y, 228.0f);
  EXPECT_EQ(panel.position, 0.0f);
}

} // namespace
