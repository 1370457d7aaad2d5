// The upgrade shop: plates from the upgrade table, buying steps with gems
// and what a bought step changes, the buy button where it is drawn,
// scrolling by wheel, drag, arrows and slider, tabs, the tutorial's block,
// and the layers it hangs in the root board's tree.
#include "hud/HudFixture.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HUDScrollPanel.h"
#include "Hud/HUDTabBar.h"
#include "Hud/RootBoardLayer.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Level/TDProto.h"
#include "Screens/HUDShopWindow.h"
#include "Screens/ShopItemPlate.h"

#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using hud_test::Layer;

// Missing parent folders are made first, since an ofstream does not create them, and folders that
// already exist are no error. Binary mode keeps "\n" as one byte on every platform. The stream is
// a temporary, so the file is flushed and closed when the statement ends and can be read straight
// away.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The price goes into cost_r, the attribute a purchase takes gems by; cost_g stays 0. The values
// are pasted in as ready XML, so several Value() results can be joined with +.
std::string Step(int gems, const std::string& values) {
  return "<step cost_g=\"0\" cost_r=\"" + std::to_string(gems) + "\"><attributes>" + values + "</attributes></step>";
}
std::string Value(const char* name, int value) {
  return "<value name=\"" + std::string(name) + "\" value=\"" + std::to_string(value) + "\"/>";
}
// The icon name is "u" plus the id and must match an "icons/u<id>" layer in SetUp. A target of -1
// ties the upgrade to no tower, so it is offered without any tower being reached.
std::string Upgrade(int id, int section, int target, const std::string& steps) {
  return "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) + "\" icon=\"u" +
         std::to_string(id) + "\"><targets><target id=\"" + std::to_string(target) + "\"/></targets><steps>" + steps +
         "</steps></upgrade>\n";
}

// Section 0: five upgrades (a list that scrolls), the first with three
// steps, the second on tower 100 (reached from the start). Section 1: four
// upgrades too dear for the purse. Section 2: only an upgrade of a tower
// nobody reaches.
std::string UpgradesXml() {
  std::string xml = "<upgrades>\n";
  // The three prices add up to 2 + 3 + 5 = 10, just what SetUp puts in the purse, so this upgrade
  // can be bought to its end with nothing left over.
  xml += Upgrade(1, 0, -1, Step(2, Value("startBudget", 10)) + Step(3, Value("startBudget", 20)) +
                               Step(5, Value("startBudget", 30)));
  // A negative cost lowers the build price while strength rises, so one purchase shows both
  // directions.
  xml += Upgrade(2, 0, 100, Step(4, Value("cost", -10) + Value("strength", 15)) +
                                Step(6, Value("cost", -20) + Value("strength", 30)));
  // These three bring section 0 to five plates, one more than fits without scrolling.
  for (int id = 3; id <= 5; ++id) xml += Upgrade(id, 0, -1, Step(1, Value("maxHP", id)));
  for (int id = 10; id <= 13; ++id) xml += Upgrade(id, 1, -1, Step(50, Value("enemyCost", 10)));
  xml += Upgrade(20, 2, 999, Step(1, Value("radius", 10)));
  return xml + "</upgrades>\n";
}

// The first plate's corner and its buy button (centre 670, 52 on the plate).
constexpr int kPlateX = 60, kPlateY = 178;
// The centre follows from the buy_ac layer below: 625 + 90 / 2 = 670 and 27 + 50 / 2 = 52, which
// gives (730, 230) on the screen. Plates repeat every 105 px, so the second plate's button is at
// kBuyY + 105.
constexpr int kBuyX = kPlateX + 670, kBuyY = kPlateY + 52;

class Shop : public hud_test::HudTest {
 protected:
  // The root layer is registered and all data files are written before the map is made, so
  // whatever the map or the shop loads is already in place.
  void SetUp() override {
    HudTest::SetUp();
    setRootBoardLayer(&root);
    // The tests click fixed points taken from these rectangles: the back button at (140, 708), the
    // up arrow at (916, 198), the down arrow at (916, 558) and the slider at (916, 254) are their
    // centres. Moving a layer here means moving those clicks too.
    std::vector<Layer> layers = {
        {"button/back_ac", 40, 676, 200, 64, 0},
        {"button/return_ac", 40, 676, 200, 64, 1},
        {"button/up_in", 890, 174, 52, 48, 2},
        {"button/down_in", 890, 534, 52, 48, 3},
        {"text/caption", 297, 40, 429, 84, 4, false},
        {"text/gems", 800, 40, 200, 80, 5, false},
        {"tabs/up_button_ac", 246, 120, 180, 54, 6},
        {"tabs/up_button_in", 246, 120, 180, 54, 7},
        {"scroll/slider_in", 894, 228, 44, 52, 8},
        {"scroll/bar", 902, 224, 28, 308, 9},
        {"item_plate/buy_ac", kPlateX + 625, kPlateY + 27, 90, 50, 10},
        {"item_plate/buy_in", kPlateX + 625, kPlateY + 27, 90, 50, 11},
        {"item_plate/grem", kPlateX + 785, kPlateY + 45, 30, 30, 12},
        {"item_plate/stars/star_01", kPlateX + 460, kPlateY + 31, 30, 30, 13},
        {"item_plate/stars/star_02", kPlateX + 490, kPlateY + 31, 30, 30, 14},
        {"item_plate/stars/star_03", kPlateX + 520, kPlateY + 31, 30, 30, 15},
        {"item_plate/stars/clear_star", kPlateX + 460, kPlateY + 30, 150, 32, 16},
        {"item_plate/Layer_1", kPlateX, kPlateY, 820, 104, 17},
        {"back_header", 0, 0, 1024, 176, 19},
        {"back_footer", 0, 588, 1024, 180, 20},
    };
    for (int id : {1, 2, 3, 4, 5, 10, 11, 12, 13, 20}) {
      layers.push_back({"icons/u" + std::to_string(id), kPlateX + 26, kPlateY + 28, 64, 64, 18});
    }
    hud_test::WritePictureFolder("td/shop", layers);
    WriteFile("td/upgrades.xml", UpgradesXml());
    // Tower 100 is named here and 999 is not, which is why upgrade 2 gets a plate and upgrade 20
    // leaves its section without one.
    WriteFile("td/unlocks.csv", "0;0;100\n");
    WriteFile("td/strings.csv",
              "shop;Upgrades\nupgrade_1_name;Chest\nupgrade_1_step0;Gold +10%\nupgrade_1_step1;Gold +20%\n"
              "upgrade_1_step2;Gold +30%\nupgrade_1_complete;All bought\n");
    LocalStrings::Instance()->load(L"td/strings.csv");
    map = std::make_unique<TDMap>();
    Gems(10);
  }
  void TearDown() override {
    // The map goes while the root layer is still registered, so a shop left open by a test can
    // take its layers out of a living tree.
    map.reset();
    setRootBoardLayer(nullptr);
    HudTest::TearDown();
  }
  // The purse and the profile hold n gems.
  void Gems(int n) {
    // addGems adds to what is there, so the purse is emptied first to make n the total.
    map->purse->gems = 0;
    map->purse->addGems(n);
  }
  // The window is looked up after an update of the HUD, not right after openShop. An ASSERT cannot
  // be used in a function that returns a value, so a failed cast is reported by EXPECT and null is
  // returned.
  HUDShopWindow* Open(int afterLevel = 0) {
    map->hud->openShop(afterLevel);
    map->hud->update(0.0f);
    auto* shop = dynamic_cast<HUDShopWindow*>(map->hud->topWindow());
    EXPECT_NE(shop, nullptr);
    return shop;
  }
  // A press and a release at one point, as the root board hands them on.
  void Click(int x, int y) {
    // No move comes between the two calls; a move would turn the press into a drag of the list.
    map->onMouseDown(x, y);
    map->onMouseUp(x, y);
  }
  // The result is the zero-based index of the last step bought: -1 for none, 0 after the first
  // step, 2 after all three.
  int Bought(int id) { return map->progress->getBoughtUpgradeLevel(id); }

  layer::Layer root;
  std::unique_ptr<TDMap> map;
};

TEST_F(Shop, BuyingAStepTakesItsGemsAndRaisesPricesTowersAndLevelValues) {
  HUDShopWindow* shop = Open();
  ASSERT_EQ(shop->plates.size(), 5u);
  ShopItemPlate& chest = *shop->plates[0];
  ShopItemPlate& tools = *shop->plates[1];
  EXPECT_EQ(chest.priceText->GetText(), L"2");
  EXPECT_EQ(chest.descriptionText->GetText(), L"Gold +10%");
  EXPECT_EQ(chest.stars.size(), 3u);
  for (const auto& star : chest.stars) EXPECT_FALSE(star->IsVisible());

  Click(kBuyX, kBuyY);
  EXPECT_EQ(Bought(1), 0);
  EXPECT_EQ(map->purse->gems, 8);
  EXPECT_EQ(map->progress->getGems(), 8);
  // One of three stars, the second step's text and price.
  EXPECT_TRUE(chest.stars[0]->IsVisible());
  EXPECT_FALSE(chest.stars[1]->IsVisible());
  EXPECT_EQ(chest.descriptionText->GetText(), L"Gold +20%");
  EXPECT_EQ(chest.priceText->GetText(), L"3");
  // The plate changes within the click itself, but the gems text is read after an update of the
  // HUD.
  map->hud->update(0.0f);
  EXPECT_EQ(shop->gemsText->GetText(), L"8");

  // The tower upgrade, on the second plate.
  Click(kBuyX, kBuyY + 105);
  EXPECT_EQ(Bought(2), 0);
  EXPECT_EQ(map->purse->gems, 4);
  EXPECT_EQ(tools.priceText->GetText(), L"6");

  const UpgradeQuery query{map->progress, map->unlocks, LevelPlace{0, 0, 0}};
  TDProto record;
  record.id = 100;
  record.cost = 150;
  record.strength = 10;
  // Minus 10 percent of 150 is -15, which leaves 135.
  map->upgrades->applyToProto(record, query);
  EXPECT_FLOAT_EQ(record.cost, 135.0f) << "the build price shown";
  TDProto tier;
  tier.strength = 10;
  TDProto boost;
  // The bonus goes into a separate record and is rounded up: 15 percent of 10 is 1.5, which
  // becomes 2.
  map->upgrades->applyToTower(100, tier, boost, query);
  EXPECT_FLOAT_EQ(boost.strength, 2.0f) << "a built tower's bonus";
  LevelWideValues values;
  map->upgrades->applyLevelWide(values, query);
  EXPECT_FLOAT_EQ(values.startBudgetFactor, 0.1f);

  // Kept in the real profile file.
  std::ifstream file(mFolder / "user" / "profiles.xml");
  // The map is still alive here and no update has run since the second purchase, so that click
  // alone must have saved its step.
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("<upgrade id=\"1\" level=\"0\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<upgrade id=\"2\" level=\"0\"/>"), std::string::npos) << saved;
}

TEST_F(Shop, TheLastStepShowsItsTextAndNoPriceAndTooFewGemsBuyNothing) {
  HUDShopWindow* shop = Open();
  ShopItemPlate& chest = *shop->plates[0];
  Gems(2 + 3 + 5);
  for (int i = 0; i < 3; ++i) Click(kBuyX, kBuyY);
  EXPECT_EQ(Bought(1), 2);
  EXPECT_TRUE(chest.maxed);
  EXPECT_EQ(chest.descriptionText->GetText(), L"All bought");
  EXPECT_FALSE(chest.priceText->IsVisible());
  EXPECT_FALSE(chest.gemIcon->IsVisible());
  EXPECT_FALSE(chest.buyInactive->IsVisible());
  EXPECT_FALSE(chest.buyActive->IsVisible());
  // With plenty of gems the refusal can only come from the upgrade having no step left.
  Gems(100);
  Click(kBuyX, kBuyY);
  EXPECT_EQ(Bought(1), 2);
  EXPECT_EQ(map->purse->gems, 100);

  // Fewer gems than the price: tinted, and nothing bought.
  Gems(3);
  // The purse was changed behind the shop's back, so the plates have to compare their prices with
  // it again: 4 gems asked, 3 held.
  shop->refresh();
  ShopItemPlate& tools = *shop->plates[1];
  EXPECT_FALSE(tools.affordable);
  const render::Color tint = tools.priceText->GetColor();
  EXPECT_FLOAT_EQ(tint.r, 0.94f);
  EXPECT_FLOAT_EQ(tint.g, 0.44f);
  EXPECT_FLOAT_EQ(tint.b, 0.44f);
  Click(kBuyX, kBuyY + 105);
  EXPECT_EQ(Bought(2), -1);
  EXPECT_EQ(map->purse->gems, 3);
}

TEST_F(Shop, APressThatMovesBeforeItsReleaseScrollsAndNeverBuys) {
  HUDShopWindow* shop = Open();
  map->onMouseDown(kBuyX, kBuyY + 105);
  // This first move of 5 px does not count towards the scroll; only the next one, of 10 px, does.
  // Counting both would give 30/1024 instead of 20/1024.
  map->onMouseMove(kBuyX, kBuyY + 100);
  map->onMouseMove(kBuyX, kBuyY + 90);
  // The release is still inside the second plate's button, which reaches about 25 px either way
  // from its centre, so it is the movement and not the place that cancels the purchase.
  map->onMouseUp(kBuyX, kBuyY + 90);
  EXPECT_EQ(Bought(2), -1);
  EXPECT_EQ(map->purse->gems, 10);
  EXPECT_EQ(shop->dragState, 0);
  // Up by 10 px, twice over: the list moved up by 20/1024 of its range.
  EXPECT_NEAR(shop->scrollPanel->position, 20.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(shop->listLayer->GetPosition().y, -210.0f * 20.0f / 1024.0f, 1e-3f);
}

TEST_F(Shop, TheBuyButtonIsHitWhereItIsDrawn) {
  HUDShopWindow* shop = Open();
  const ShopItemPlate& first = *shop->plates[0];
  struct Case {
    float x, y;
    bool hits;
  };
  // The button is 90 by 50, so its edges lie 45 and 25 px from the centre. Offsets of 44 and 24
  // fall just inside, 46 and 26 just outside.
  const Case cases[] = {
      {kBuyX, kBuyY, true},
      {kBuyX - 44, kBuyY - 24, true},
      {kBuyX + 44, kBuyY + 24, true},
      {kBuyX - 46, kBuyY, false},
      {kBuyX + 46, kBuyY, false},
      {kBuyX, kBuyY - 26, false},
      {kBuyX, kBuyY + 26, false},
      // Right of the centre by the plate-relative place, as if the plate
      // stood at the left edge: not the button.
      {670 + 60, kBuyY, true},
      {670 + 5, kBuyY, false},
  };
  for (const Case& c : cases) EXPECT_EQ(first.hitsBuyButton(c.x, c.y), c.hits) << c.x << ", " << c.y;

  // Scrolled by one plate, the second plate's button stands where the first's was.
  shop->onWheel(-1024 / 2);
  // A wheel amount of 1024 spans the whole range, so 512 gives position 0.5, and half of the 210
  // px of travel is 105, one plate.
  EXPECT_FLOAT_EQ(shop->listLayer->GetPosition().y, -105.0f);
  EXPECT_TRUE(shop->plates[1]->hitsBuyButton(kBuyX, kBuyY));
  EXPECT_FALSE(first.hitsBuyButton(kBuyX, kBuyY));
  // Under the header the button is never hit.
  EXPECT_FALSE(first.hitsBuyButton(kBuyX, kBuyY - 105));
}

TEST_F(Shop, FivePlatesScrollTwoPlatesOfTravelAndFourDoNotScroll) {
  HUDShopWindow* shop = Open();
  ASSERT_EQ(shop->plates.size(), 5u);
  EXPECT_TRUE(shop->findButton(L"down_in")->visible);
  EXPECT_TRUE(shop->findButton(L"up_in")->visible);
  struct Step {
    const char* what;
    std::function<void()> act;
    float position;
  };
  // The steps build on each other, so their order matters: the up arrow starts from 1 and the down
  // arrow from 0, each moving a quarter of the range. The wheel amounts of 5000 show that the
  // position is held between 0 and 1.
  const Step steps[] = {
      {"wheel 120 down", [&] { shop->onWheel(-120); }, 120.0f / 1024.0f},
      {"wheel past the end", [&] { shop->onWheel(-5000); }, 1.0f},
      {"up arrow", [&] { Click(916, 198); }, 0.75f},
      {"wheel past the top", [&] { shop->onWheel(5000); }, 0.0f},
      {"down arrow", [&] { Click(916, 558); }, 0.25f},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_FLOAT_EQ(shop->scrollPanel->position, step.position) << step.what;
    EXPECT_FLOAT_EQ(shop->listLayer->GetPosition().y, -210.0f * step.position) << step.what;
  }
  // The slider follows: its track is 242 px from y 228.
  EXPECT_FLOAT_EQ(shop->scrollPanel->sliderLayer->GetPosition().y, 228.0f + 0.25f * 242.0f);

  // Dragging the slider to the bottom carries the list its whole way.
  shop->onWheel(5000);
  // The press takes the slider at its centre. The move of 346 px is longer than the 242 px track
  // and ends over the footer, so the drag must go on outside the bar and stop at its end.
  map->onMouseDown(916, 254);
  map->onMouseMove(916, 600);
  EXPECT_FLOAT_EQ(shop->listLayer->GetPosition().y, -210.0f);
  map->onMouseUp(916, 600);

  // Four plates: no arrows, and neither wheel nor drag moves the list.
  Click(526, 150);
  EXPECT_EQ(shop->currentSection, 1);
  ASSERT_EQ(shop->plates.size(), 4u);
  EXPECT_FALSE(shop->findButton(L"down_in")->visible);
  EXPECT_FALSE(shop->scrollPanel->rootLayer->IsVisible());
  // The list stood at -210 before the tab was clicked, so the 0 expected below also needs the new
  // section to start at the top.
  shop->onWheel(-600);
  map->onMouseDown(400, 300);
  map->onMouseMove(400, 250);
  map->onMouseMove(400, 200);
  map->onMouseUp(400, 200);
  EXPECT_FLOAT_EQ(shop->listLayer->GetPosition().y, 0.0f);
}

TEST_F(Shop, TabsOfferOnlySectionsWithAnUpgradeWithinReach) {
  HUDShopWindow* shop = Open();
  ASSERT_EQ(shop->tabBar->tabs.size(), 3u);
  EXPECT_TRUE(shop->tabBar->tabs[0]->enabled);
  // Section 1 costs 50 gems a step against a purse of 10, yet its tab is enabled: being within
  // reach does not depend on the price.
  EXPECT_TRUE(shop->tabBar->tabs[1]->enabled);
  EXPECT_FALSE(shop->tabBar->tabs[2]->enabled);
  Click(526, 150);
  EXPECT_EQ(shop->currentSection, 1);
  // The disabled third tab never answers.
  Click(716, 150);
  EXPECT_EQ(shop->currentSection, 1);
  EXPECT_EQ(shop->plates.size(), 4u);
  EXPECT_EQ(shop->plates[0]->upgrade->id, 10);
  // Called directly, this passes by the disabled tab and shows that the unreached upgrade gets no
  // plate either.
  shop->showSection(2);
  EXPECT_TRUE(shop->plates.empty());
}

TEST_F(Shop, ABlockedShopStillScrollsAndBuysButItsTabsArrowsAndWayOutDoNothing) {
  HUDShopWindow* shop = Open();
  ShopReturn = L"mmenu";
  map->hud->shopBlock = 1;
  Click(526, 150);
  EXPECT_EQ(shop->currentSection, 0) << "tabs";
  Click(916, 558);
  EXPECT_FLOAT_EQ(shop->scrollPanel->position, 0.0f) << "arrows";
  Click(140, 708);
  map->hud->update(0.0f);
  EXPECT_EQ(map->gameState, 8);
  EXPECT_EQ(map->hud->topWindow(), shop) << "the way out";

  // The block leaves the wheel working: 512 of 1024 is one plate, which brings the second plate's
  // button under the point clicked next.
  shop->onWheel(-512);
  EXPECT_FLOAT_EQ(shop->scrollPanel->position, 0.5f);
  Click(kBuyX, kBuyY);
  EXPECT_EQ(Bought(2), 0) << "the second plate's button, scrolled into the first place";

  // The same click as before now works, so the block alone had held the shop open.
  map->hud->shopBlock = 0;
  Click(140, 708);
  map->hud->update(0.0f);
  EXPECT_EQ(map->gameState, 7);
}

TEST_F(Shop, TheWayOutMatchesTheOpenerAndTheTextsAreDrawnOnce) {
  HUDShopWindow* fromMenus = Open(0);
  EXPECT_TRUE(fromMenus->findButton(L"back_ac")->visible);
  EXPECT_FALSE(fromMenus->findButton(L"return_ac")->visible);
  // The caption and the gems are layers of the root board only.
  EXPECT_TRUE(fromMenus->texts.empty());
  EXPECT_EQ(fromMenus->captionText->GetText(), L"Upgrades");
  EXPECT_EQ(fromMenus->gemsText->GetText(), L"10");
  // The first shop is closed and the HUD updated before the next Open, so the window found on top
  // there is the new one.
  map->hud->clearWindows();
  map->hud->update(0.0f);

  HUDShopWindow* afterLevel = Open(1);
  // Both buttons share one rectangle, so just one of them may be visible at a time.
  EXPECT_FALSE(afterLevel->findButton(L"back_ac")->visible);
  EXPECT_TRUE(afterLevel->findButton(L"return_ac")->visible);
}

TEST_F(Shop, HeaderFooterAndTextsHangInTheRootTreeWithTheButtonsDrawnOverTheFooter) {
  HUDShopWindow* shop = Open();
  const auto& children = root.GetChildren();
  // A layer that is not in the tree gets the number of children as its index, which is what the
  // first check below rules out for the header. A higher index means drawn later, over the earlier
  // ones.
  auto index = [&](const layer::Layer* l) {
    return std::find(children.begin(), children.end(), l) - children.begin();
  };
  ASSERT_LT(index(shop->header.get()), static_cast<long>(children.size()));
  EXPECT_LT(index(shop->header.get()), index(shop->footer.get()));
  EXPECT_LT(index(shop->footer.get()), index(shop->captionText.get()));
  EXPECT_LT(index(shop->captionText.get()), index(shop->gemsText.get()));

  // The footer, then the visible buttons again: back, up and down.
  shop->footer->Draw(graphics.get());
  const auto quads = Quads();
  // The hidden return_ac adds no quad. The arrows count because section 0 scrolls.
  ASSERT_EQ(quads.size(), 4u);
  // Quads start half a pixel before the layer's own place, so 588 is drawn from 587.5.
  EXPECT_FLOAT_EQ(quads[0].first.y, 588.0f - 0.5f);
  EXPECT_FLOAT_EQ(quads[1].first.y, 676.0f - 0.5f);

  map->hud->clearWindows();
  map->hud->update(0.0f);
  EXPECT_TRUE(root.GetChildren().empty()) << "the shop takes everything it hung";
}

TEST_F(Shop, AShopOpenedInHardcoreSellsEachStepOnce) {
  // The mode is set before the shop opens, so the whole visit runs in it.
  map->mode = 3;
  HUDShopWindow* shop = Open();
  Click(kBuyX, kBuyY);
  Click(kBuyX, kBuyY);
  // Two clicks buy steps 0 and 1. The bought level keeps them, while getUpgradeLevel, the level in
  // effect, stays at -1 in this mode.
  EXPECT_EQ(Bought(1), 1);
  EXPECT_EQ(map->purse->gems, 10 - 2 - 3);
  EXPECT_TRUE(shop->plates[0]->stars[1]->IsVisible());
  EXPECT_EQ(map->progress->getUpgradeLevel(1), -1) << "and no upgrade applies there";
}

} // namespace
