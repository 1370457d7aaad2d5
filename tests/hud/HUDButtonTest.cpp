// Hover buttons from the sub-groups of "button": shared style pictures on
// each button's own rectangle, click names, labels, hover and press; and
// the layer button's hit rule.
#include "hud/HudFixture.h"

#include "Content/LocalStrings.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HUDLayerButton.h"
#include "Hud/HUDWindow.h"
#include "Util/ListHelpers.h"

#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using hud_test::HudTest;
using hud_test::WritePictureFolder;

// Gives every test here one "menu" folder in which the three buttons differ in what they lack:
// "play" has a place and a label, "shop" a place only, and "lost" a label only.
class HoverButtonTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The two style pictures are listed at (0, 0), but the "pos" layers stand elsewhere. A button
    // that took its rectangle from the style picture would therefore show up at once in the
    // position checks.
    WritePictureFolder("menu", {
                                   {"panel", 0, 0, 64, 64, 1},
                                   {"button/b2_normal", 0, 0, 200, 60, 2},
                                   {"button/b2_over", 0, 0, 200, 60, 3},
                                   {"button/b2_play/pos", 100, 100, 200, 60, 4},
                                   {"button/b2_play/label", 120, 110, 160, 40, 5, false},
                                   {"button/b2_shop/pos", 100, 200, 200, 60, 6},
                                   {"button/b2_lost/label", 100, 300, 200, 60, 7, false},
                                   {"text/greet", 0, 700, 1024, 40, 8, false},
                               });
    WriteText("td/strings.csv", "b2_play;Play\nb2_shop;Shop\n");
    LocalStrings::Instance()->load(L"td/strings.csv");
    // The base SetUp has already made the scratch folder current, so the relative name finds the
    // folder just written. It has to be opened after the writing.
    container = file::FileManager::Instance()->OpenImageContainer(L"menu");
    ASSERT_NE(container, nullptr);
  }
  // An output stream does not create missing folders, so the parent is made first. The stream is a
  // temporary, closed at the end of its statement, so the file is complete before load reads it.
  static void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  std::unique_ptr<file::ImageContainer> container;
};

TEST_F(HoverButtonTest, ButtonsOfOneStyleShareItsPicturesOnTheirOwnRectangles) {
  std::unique_ptr<HUDButtonOver> play(HUDButtonOver::create(container.get(), L"b2_play"));
  std::unique_ptr<HUDButtonOver> shop(HUDButtonOver::create(container.get(), L"b2_shop"));
  ASSERT_TRUE(play && shop);
  EXPECT_EQ(play->name, L"play");
  EXPECT_EQ(shop->name, L"shop");
  for (const HUDButtonOver* b : {play.get(), shop.get()}) {
    EXPECT_EQ(b->normalFrame->name, L"b2_normal");
    EXPECT_EQ(b->overFrame->name, L"b2_over");
    ASSERT_NE(b->normalFrame->picture, nullptr);
    EXPECT_EQ(b->normalFrame->picture->Width(), 200);
    EXPECT_TRUE(b->visible);
  }
  // Each y comes from the button's own "pos" layer, 100 for "play" and 200 for "shop", while the
  // frames' names and sizes come from the style.
  EXPECT_EQ(play->normalFrame->y, 100.0f);
  EXPECT_EQ(shop->overFrame->y, 200.0f);
  EXPECT_TRUE(play->hasLabel);
  EXPECT_EQ(play->labelX, 120.0f);
  EXPECT_FALSE(shop->hasLabel);
}

TEST_F(HoverButtonTest, AButtonWithoutItsPosLayerIsLeftOut) {
  EXPECT_EQ(HUDButtonOver::create(container.get(), L"b2_lost"), nullptr);
  // Built anyway, it has nowhere to stand and takes no clicks.
  HUDButtonOver lost(container.get(), L"b2_lost");
  // (0, 0) would be hit by an empty rectangle at the origin, since edges count as inside. (150,
  // 310) lies within the label's 100..300 x 300..360, so a label does not stand in for a place.
  EXPECT_FALSE(lost.hitTest(0, 0));
  EXPECT_FALSE(lost.hitTest(150, 310));
}

// Fields are split at "_" and empty ones are skipped, so "__b2__play" still yields "play" as its
// second. A third field is ignored, and a group with one field has an empty name.
TEST_F(HoverButtonTest, TheClickNameIsTheSecondField) {
  struct Case {
    const wchar_t* group;
    const wchar_t* name;
  } cases[] = {{L"b2_play", L"play"}, {L"b2_play_more", L"play"}, {L"plain", L""}, {L"__b2__play", L"play"}};
  // The constructor is used because create gives nothing for a group without a "pos" layer, and
  // the name does not depend on one.
  for (const Case& c : cases) EXPECT_EQ(HUDButtonOver(container.get(), c.group).name, c.name) << c.group;
}

// The rectangle is 100..300 x 100..160, and a point on any edge counts.
TEST_F(HoverButtonTest, HitTestIncludesTheEdgesAndFollowsTheOffset) {
  std::unique_ptr<HUDButtonOver> play(HUDButtonOver::create(container.get(), L"b2_play"));
  EXPECT_TRUE(play->hitTest(300, 160));   // right and bottom edge
  EXPECT_TRUE(play->hitTest(100, 100));
  EXPECT_FALSE(play->hitTest(301, 130));
  // The offset moves the hit area along with the picture, to 220..420: x = 150 now misses and 420
  // is the new right edge.
  play->xOffset = 120.0f;
  EXPECT_FALSE(play->hitTest(150, 130));
  EXPECT_TRUE(play->hitTest(420, 130));
  play->visible = false;
  EXPECT_FALSE(play->hitTest(420, 130));
}

TEST_F(HoverButtonTest, HoverShrinksAndGrowsBackPressShowsTheOverPicture) {
  std::unique_ptr<HUDButtonOver> play(HUDButtonOver::create(container.get(), L"b2_play"));
  play->onMouseMove(150, 130);
  EXPECT_EQ(play->hovered, 1);
  // Scale changes only as update is given time: 0.1 s under the pointer brings it to 0.95, and
  // 0.05 s away from it is enough to bring it back.
  play->update(0.1f);
  EXPECT_FLOAT_EQ(play->scale, 0.95f);
  play->onMouseMove(0, 0);
  play->update(0.05f);
  EXPECT_FLOAT_EQ(play->scale, 1.0f);
  // Five more seconds without hover show that the growth stops at 1 and does not run past it.
  for (int i = 0; i < 10; ++i) play->update(0.5f);
  EXPECT_FLOAT_EQ(play->scale, 1.0f);

  play->onMouseDown(150, 130);
  EXPECT_EQ(play->pressed, 1);
  EXPECT_EQ(play->currentFrame(), play->overFrame.get());
  // Releasing clears the press wherever the pointer is, or a button left while held would stay
  // pressed. Pressing, in contrast, needs the pointer on the button.
  play->onMouseUp(900, 900);
  EXPECT_EQ(play->pressed, 0);
  play->onMouseDown(900, 900);
  EXPECT_EQ(play->pressed, 0);
}

TEST_F(HoverButtonTest, DrawnCentredOnItsRectangleAtTheHoverScale) {
  std::unique_ptr<HUDButtonOver> play(HUDButtonOver::create(container.get(), L"b2_play"));
  play->scale = 0.5f;
  play->xOffset = 10.0f;
  play->draw(graphics.get());
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Centre (210, 130) after the offset; 200 x 60 at half size.
  EXPECT_FLOAT_EQ(quads[0].first.x, 160.0f - 0.5f);
  // At half size the picture is 100 x 30, so its corners lie 50 and 15 from the centre: 160..260
  // across and 115..145 down. The 0.5 is the device's half-pixel shift.
  EXPECT_FLOAT_EQ(quads[0].first.y, 115.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.x, 260.0f - 0.5f);
}

// The list receives plain pointers that the caller must free; deleteOwnedList deletes the buttons
// and empties the list. Labels come from the string table by the group's full name, so "shop" gets
// its text although it has no label layer.
TEST_F(HoverButtonTest, AHoverButtonScreenLabelsItsButtonsAndKeepsNoClickableFrames) {
  HUDWindow window;
  std::vector<HUDButtonOver*> hover;
  window.loadHoverButtonScreen(L"menu", hover);
  ASSERT_EQ(hover.size(), 2u) << "the sub-group without a 'pos' layer is left out";
  EXPECT_EQ(hover[0]->name, L"play");
  EXPECT_EQ(hover[0]->label, L"Play");
  EXPECT_EQ(hover[1]->label, L"Shop");
  EXPECT_TRUE(window.buttons.empty());
  ASSERT_EQ(window.frames.size(), 1u);
  EXPECT_EQ(window.frames[0]->name, L"panel");
  EXPECT_EQ(window.textPlaces.count(L"greet"), 1u);
  EXPECT_NE(window.folder, nullptr) << "the screen keeps its folder";
  deleteOwnedList(hover);
  EXPECT_TRUE(hover.empty());
}

TEST_F(HudTest, ALayerButtonIsHitInsideItsPictureOnly) {
  WritePictureFolder("skip", {{"normal", 0, 0, 80, 40, 1}, {"over", 0, 0, 80, 40, 2}});
  std::unique_ptr<file::ImageContainer> folder = file::FileManager::Instance()->OpenImageContainer(L"skip");
  ASSERT_NE(folder, nullptr);
  TDFrameEntry normal, over;
  normal.w = over.w = 80.0f;
  normal.h = over.h = 40.0f;
  std::unique_ptr<render::Image> picture(render.LoadImage(L"normal", folder.get()));
  ASSERT_NE(picture, nullptr);
  // Both frames borrow the one picture. It is declared before the button, so it is destroyed after
  // it.
  normal.picture = over.picture = picture.get();
  HUDLayerButton button(normal, over, L"Skip");
  button.SetPosition(500.0f, 300.0f, 0.0f);
  // The picture is centred on (500, 300): 460..540 x 280..320, edges out.
  EXPECT_TRUE(button.hitTest(500.0f, 300.0f));
  // Unlike the hover buttons above, this rule leaves the edges out: 461 is inside while 460, the
  // left edge itself, is not.
  EXPECT_TRUE(button.hitTest(461.0f, 281.0f));
  EXPECT_FALSE(button.hitTest(460.0f, 300.0f));
  EXPECT_FALSE(button.hitTest(500.0f, 320.0f));
  button.updateHover(500.0f, 300.0f);
  button.update(0.05f);
  EXPECT_FLOAT_EQ(button.scale, 0.95f);
  EXPECT_FLOAT_EQ(button.GetScale().x, 0.95f);
  button.updateHover(0.0f, 0.0f);
  // Growing back is slower than shrinking: 0.05 s took the scale from 1 to 0.95, but the same time
  // returns only 0.025 of it.
  button.update(0.05f);
  EXPECT_FLOAT_EQ(button.scale, 0.975f);
  button.SetVisible(false);
  EXPECT_FALSE(button.hitTest(500.0f, 300.0f));
  EXPECT_EQ(button.GetChildren().size(), 3u);
}

} // namespace
