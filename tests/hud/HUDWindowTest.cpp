// The window base: what a picture folder's layer names become, the hit and
// click rules, drawing with offset and scale, and the texts.
#include "hud/HudFixture.h"

#include "draw/FontFixture.h"

#include "Hud/HUD.h"
#include "Hud/HUDWindow.h"
#include "Hud/ProfileSlots.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using hud_test::HudTest;
using hud_test::Layer;
using hud_test::WritePictureFolder;

// Keeps the window's own order, so a comparison with a list checks the sorting as well as the
// names.
std::vector<std::wstring> FrameNames(const HUDWindow& window) {
  std::vector<std::wstring> names;
  for (const auto& frame : window.frames) names.push_back(frame->name);
  return names;
}

std::vector<std::wstring> ButtonNames(const HUDWindow& window) {
  std::vector<std::wstring> names;
  for (const auto& button : window.buttons) names.push_back(button->name);
  return names;
}

class HUDWindowTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The listing order differs from the layer indexes: "title" has 7 but comes before "back" with
    // 2 and "logo" with 4. The buttons "y" and "wide" overlap in 40..60 x 20..50, which the hit
    // tests rely on. Moving or reordering a layer changes the expected values in several tests.
    WritePictureFolder("screen", {
                                     {"title", 112, 84, 100, 60, 7},
                                     {"back", 0, 0, 40, 30, 2},
                                     {"button/x/y.png", 10, 10, 50, 40, 5},
                                     {"button/wide", 40, 20, 100, 40, 4},
                                     {"button/ok", 300, 300, 20, 20, 3},
                                     {"text/caption", 200, 20, 300, 60, 1, false},
                                     {"text/message", 200, 100, 300, 200, 1, false},
                                     {"spell/slot_1", 600, 600, 48, 48, 1},
                                     {"logo", 500, 0, 20, 20, 4},
                                 });
  }
};

// Pictures are sorted by index, buttons are not: sorting the buttons by their indexes 5, 4 and 3
// would give "ok", "wide", "y" instead. The "spell/" layer ends up in none of the three lists.
TEST_F(HUDWindowTest, LayerNamesBecomePicturesClickableFramesAndTextPlaces) {
  HUDWindow window(L"screen");
  // Top-level layers only, by layer index.
  EXPECT_EQ(FrameNames(window), (std::vector<std::wstring>{L"back", L"logo", L"title"}));
  // Every layer under "button/" at any depth, by its base name, in listing order.
  EXPECT_EQ(ButtonNames(window), (std::vector<std::wstring>{L"y", L"wide", L"ok"}));
  ASSERT_EQ(window.textPlaces.size(), 2u);
  EXPECT_EQ(window.textPlaces.at(L"caption")->w, 300.0f);
  EXPECT_EQ(window.textPlaces.at(L"message")->y, 100.0f);
  // A button is found by its base name alone; "x" is only a group on the way to "y".
  EXPECT_NE(window.findButton(L"ok"), nullptr);
  EXPECT_EQ(window.findButton(L"x"), nullptr);
  for (const auto& frame : window.frames) EXPECT_NE(frame->picture, nullptr) << frame->name.c_str();
  // The name constructor lets the folder go at once.
  EXPECT_EQ(window.folder, nullptr);
  EXPECT_EQ(window.scale, 1.0f);
  EXPECT_TRUE(window.alive);
}

// hitTest answers the position in the button list, or -1, and click answers the name, or an empty
// string. Both take the first match in listing order, with edges included.
TEST_F(HUDWindowTest, HitAndClickRules) {
  HUDWindow window(L"screen");
  // "y" (10..60 x 10..50) is listed before "wide" (40..140 x 20..60).
  struct Case {
    int x, y;
    int hit;
    const wchar_t* click;
  } cases[] = {
      {45, 30, 0, L"y"},      // the overlap: the first listed wins
      {60, 50, 0, L"y"},      // right and bottom edges hit
      {10, 10, 0, L"y"},      // top-left corner hits
      {61, 51, 1, L"wide"},   // just outside "y", inside "wide"
      {140, 60, 1, L"wide"},  // "wide"'s own corner
      {141, 30, -1, L""},     // nothing
      {310, 310, 2, L"ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(window.click(c.x, c.y), c.click) << c.x << "," << c.y;
  }
  // A hidden frame is still hit, never clicked: the click falls through.
  window.findButton(L"y")->visible = false;
  // At (45, 30) both buttons lie under the pointer, so the click passes the hidden "y" and reaches
  // "wide". At (20, 15) there is only "y", so the click finds nothing.
  EXPECT_EQ(window.hitTest(45, 30), 0);
  EXPECT_EQ(window.click(45, 30), L"wide");
  EXPECT_EQ(window.click(20, 15), L"");
  // Offset and scale are for drawing only.
  window.offsetX = 500.0f;
  // If hits followed the drawing, "ok" at 300..320 would have moved far from (310, 310); it still
  // answers with its index 2.
  window.scale = 0.5f;
  EXPECT_EQ(window.hitTest(310, 310), 2);
}

TEST_F(HUDWindowTest, ScaleHalfDrawsAboutTheScreenCentre) {
  HUDWindow window(L"screen");
  // Everything but "title" is hidden, so the single quad must be that picture.
  for (const auto& frame : window.frames) frame->visible = frame->name == L"title";
  for (const auto& button : window.buttons) button->visible = false;
  window.scale = 0.5f;
  window.draw(graphics.get());
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  // (112, 84) maps to (312, 234); 100 x 60 becomes 50 x 30. The device
  // takes half a pixel off every corner.
  EXPECT_FLOAT_EQ(quads[0].first.x, 312.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].first.y, 234.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.x, 362.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].second.y, 264.0f - 0.5f);
}

// With one picture and one button visible, quads[0] is the picture "back", moved from (0, 0) to
// (30, 5), and quads[1] the button "ok", still at 300..320. Pictures are drawn before buttons.
TEST_F(HUDWindowTest, OffsetMovesPicturesButNotButtons) {
  HUDWindow window(L"screen");
  for (const auto& frame : window.frames) frame->visible = frame->name == L"back";
  for (const auto& button : window.buttons) button->visible = button->name == L"ok";
  window.offsetX = 30.0f;
  window.offsetY = 5.0f;
  window.draw(graphics.get());
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].first.x, 30.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[0].first.y, 5.0f - 0.5f);
  // The button is centred on its own rectangle.
  EXPECT_FLOAT_EQ(quads[1].first.x, 300.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].second.y, 320.0f - 0.5f);
}

// Setting "message" again overwrites its entry where it stands, so four calls leave three entries
// and "message" stays first. A name without a place is stored all the same.
TEST_F(HUDWindowTest, TextsKeepOneEntryPerPlaceInOrderOfFirstSetting) {
  HUDWindow window(L"screen");
  window.setText(L"message", L"one");
  window.setText(L"caption", L"two");
  window.setText(L"message", L"three");
  window.setText(L"nowhere", L"kept, never drawn");
  ASSERT_EQ(window.texts.size(), 3u);
  EXPECT_EQ(window.texts[0].name, L"message");
  EXPECT_EQ(window.texts[0].text, L"three");
  EXPECT_EQ(window.texts[1].name, L"caption");
  EXPECT_EQ(window.texts[2].name, L"nowhere");
}

// "logo" goes while "back" and "title" stay visible.
TEST_F(HUDWindowTest, SetFrameVisibleTouchesEveryPictureOfThatName) {
  HUDWindow window(L"screen");
  window.setFrameVisible(L"logo", false);
  for (const auto& frame : window.frames) EXPECT_EQ(frame->visible, frame->name != L"logo") << frame->name.c_str();
}

// (100, 40) lies inside "wide" and away from "ok". The move records the pointer, and update then
// steps the scale by the time it is given, which it also adds to the window's clock.
TEST_F(HUDWindowTest, HoverShrinksButtonsUnderThePointer) {
  HUDWindow window(L"screen");
  window.onMouseMove(100, 40);
  EXPECT_EQ(window.pointerX, 100.0f);
  window.update(0.1f);
  EXPECT_FLOAT_EQ(window.findButton(L"wide")->hoverScale, 0.95f);
  EXPECT_FLOAT_EQ(window.findButton(L"ok")->hoverScale, 1.0f);
  EXPECT_FLOAT_EQ(window.time, 0.1f);
}

// A failed open is no error for the caller: the lists stay empty, and hit tests, pointer moves,
// updates and drawing all still work on them.
TEST_F(HUDWindowTest, AFolderThatCannotBeOpenedGivesAnEmptyWindow) {
  HUDWindow window(L"no_such_folder");
  EXPECT_TRUE(window.frames.empty());
  EXPECT_TRUE(window.buttons.empty());
  EXPECT_TRUE(window.textPlaces.empty());
  EXPECT_EQ(window.hitTest(0, 0), -1);
  EXPECT_EQ(window.click(0, 0), L"");
  window.onMouseMove(1, 1);
  window.update(0.1f);
  window.draw(graphics.get());
  EXPECT_TRUE(Quads().empty());
}

// Both kinds of slash separate groups. For "a.b/c" the groups must go first: cutting at the last
// dot before that would leave only "a".
TEST(LayerBaseName, CutsGroupsAndTheEnding) {
  EXPECT_EQ(layerBaseName(L"button/x/y.png"), L"y");
  EXPECT_EQ(layerBaseName(L"button\\ok"), L"ok");
  EXPECT_EQ(layerBaseName(L"text/coins"), L"coins");
  EXPECT_EQ(layerBaseName(L"a.b/c"), L"c");  // a dot before the last "/" is no ending
  EXPECT_EQ(layerBaseName(L"plain"), L"plain");
}

// Deletes itself as the modal message does, giving the game a state back.
class StateGivingWindow : public HUDWindow {
 public:
  StateGivingWindow(TDMap* map, int state) : mMap(map), mState(state) {}
  // restoreGameState writes the state back on an ordinary deletion but leaves the map alone while
  // the owning HUD is being torn down. The test below takes this destructor through both paths.
  ~StateGivingWindow() override { restoreGameState(mMap, mState); }

 private:
  // Borrowed, and used in the destructor, so the map has to outlive the window.
  TDMap* mMap;
  int mState;
};

TEST_F(HudTest, AWindowTornDownWithItsOwnerGivesNoStateBack) {
  TDMap map;
  map.gameState = 16;
  delete new StateGivingWindow(&map, 7);
  EXPECT_EQ(map.gameState, 7) << "an ordinary deletion gives the state back";

  map.gameState = 3;
  {
    HUD owner(&map);
    owner.pushWindow(new StateGivingWindow(&map, 13));
    // A pushed window joins the stack only at an update. Without this one the HUD would be torn
    // down with the window still pending, which is a different path.
    owner.update(0.0f);
    ASSERT_EQ(owner.windows().size(), 1u);
  }
  // The 3 shows that the window's 13 was not written while the HUD went out of scope.
  EXPECT_EQ(map.gameState, 3);
}

} // namespace

namespace {

// Only "profile" followed by a single digit from 1 to 5 is a slot, in exactly that case; 0 means
// no slot. "profile10" is therefore not taken for slot 1 with something after it.
TEST(ProfileSlots, SlotNIsTheNthNamedProfileWhateverElseTheArtHolds) {
  struct Case {
    const wchar_t* place;
    int slot;
  } cases[] = {{L"profile1", 1}, {L"profile5", 5}, {L"profile0", 0}, {L"profile6", 0},
               {L"profile10", 0}, {L"caption", 0}, {L"select", 0}, {L"Profile1", 0}};
  for (const Case& c : cases) EXPECT_EQ(profileSlotNumber(c.place), c.slot) << c.place;
}

} // namespace

namespace {

// The root board's fonts as small probe fonts whose "a" differs in width,
// loaded through this test's renderer and unloaded again after it.
class WindowTextTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // There are no pictures in this folder, so every quad a test counts is a letter.
    WritePictureFolder("screen", {{"text/caption", 200, 20, 300, 60, 1, false},
                                  {"text/message", 200, 100, 300, 200, 1, false}});
    std::filesystem::create_directories("td/data/fonts");
    std::filesystem::copy_file(std::string(OSTRANE_DRAW_DATA) + "/page0.png", "td/data/fonts/page0.png");
    // The widths 4, 8 and 6 differ, so the width of a drawn "a" tells which font it came from.
    for (const auto& [name, width] : {std::pair<std::wstring, int>{L"main_80", 4}, {L"main_42_3", 8}, {L"other", 6}}) {
      const std::string glyph = draw_test::Glyph('a', 0, 0, width + 2, width);
      draw_test::FntOptions options;
      options.withChars = false;
      options.extraChars = glyph;
      options.kernings.clear();
      std::ofstream(std::filesystem::path("td/data/fonts") / (std::string(name.begin(), name.end()) + ".fnt"))
          << draw_test::MakeFnt(options);
      fonts.push_back(resource::ResourceManager::Instance()->Get<render::BMFont>(L"td/data/fonts/" + name));
      // Has to be set before Load, which brings the font in through this renderer.
      fonts.back()->mRender = &render;
      ASSERT_EQ(fonts.back()->Load(), OE_OK);
    }
  }
  void TearDown() override {
    // The fonts are unloaded and their handles dropped before the base TearDown, while the
    // renderer they were loaded through is still set up.
    for (auto& font : fonts) font->UnLoad();
    fonts.clear();
    HudTest::TearDown();
  }
  // In loading order: 0 is "main_80", 1 is "main_42_3" and 2 is "other". The test picks them by
  // these positions.
  std::vector<resource::ResourceHandle<render::BMFont>> fonts;
};

TEST_F(WindowTextTest, ACaptionIsDrawnInTheCaptionFontEvenAfterSetFont) {
  HUDWindow window(L"screen");
  // The window's own font applies to "message" only; "caption" keeps "main_80", so the widths come
  // out as 6 and 4.
  window.setFont(fonts[2]);
  window.setText(L"caption", L"a");
  window.setText(L"message", L"a");
  window.setText(L"nowhere", L"a");
  window.draw(graphics.get());
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u) << "a text without a place is not drawn";
  EXPECT_FLOAT_EQ(quads[0].second.x - quads[0].first.x, 4.0f);  // "main_80"
  EXPECT_FLOAT_EQ(quads[1].second.x - quads[1].first.x, 6.0f);  // the window's own font
  // Each centred on its place.
  EXPECT_NEAR((quads[0].first.x + quads[0].second.x) / 2, 350.0f, 3.0f);
  // "caption" spans 200..500 across, with its middle at 350, and "message" spans 100..300 down,
  // with its middle at 200. The tolerances leave room for where the glyph sits in its line.
  EXPECT_NEAR((quads[1].first.y + quads[1].second.y) / 2, 200.0f, 8.0f);
}

} // namespace
