// The generated shop: its picture folder holds every name the shop reads,
// an icon for every upgrade of "td/upgrades.xml", and the strings table
// names, describes and completes every upgrade.
#include "Content/UpgradeTable.h"
#include "support/DemoDataTest.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/ImageContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

app::Application* CreateApplication() { return nullptr; }

namespace {

// The data tree is generated once for the whole suite, while every test enters it and leaves it
// again. The relative "td/" paths in the test depend on that step.
class ShopArt : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-shop"); }
  void SetUp() override { EnterTree(); }
  void TearDown() override { LeaveTree(); }
};

TEST_F(ShopArt, EveryUpgradeHasItsIconAndTextsAndEveryTabSomethingToSell) {
  const UpgradeTable table(L"td/upgrades.xml");
  // An empty table must stop the test here, since the loop over the upgrades would then pass
  // without checking anything.
  ASSERT_FALSE(table.all().empty());
  auto shop = file::FileManager::Instance()->OpenImageContainer(L"td/shop");
  ASSERT_NE(shop, nullptr);
  std::ifstream in("td/strings.csv", std::ios::binary);
  std::set<std::string> keys;
  // The key is the text before the first semicolon, or the whole line when there is none. The set
  // folds repeated keys together, so a count of 1 below means present, not unique. A file that
  // fails to open leaves the set empty, and the key checks then fail.
  for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find(';')));

  for (const char* name : {"back_header", "back_footer", "button/back_ac", "button/return_ac", "button/down_in",
                           "button/up_in", "text/caption", "text/gems", "item_plate/Layer_1",
                           "item_plate/stars/clear_star", "item_plate/buy_ac", "item_plate/buy_in", "item_plate/grem",
                           "tabs/up_button_ac", "tabs/up_button_in", "scroll/bar", "scroll/slider_in"}) {
    EXPECT_NE(shop->FindImage(std::wstring(name, name + std::strlen(name))), nullptr) << name;
  }
  for (const char* key : {"shop", "shop_tab_0", "shop_tab_1", "shop_tab_2"}) EXPECT_EQ(keys.count(key), 1u) << key;

  std::set<int> sections;
  size_t mostSteps = 0;
  for (const auto& upgrade : table.all()) {
    SCOPED_TRACE("upgrade " + std::to_string(upgrade->id));
    sections.insert(upgrade->section);
    mostSteps = std::max(mostSteps, upgrade->steps.size());
    EXPECT_NE(shop->FindImage(L"icons/" + upgrade->icon), nullptr);
    const std::string key = "upgrade_" + std::to_string(upgrade->id) + "_";
    EXPECT_EQ(keys.count(key + "name"), 1u);
    EXPECT_EQ(keys.count(key + "complete"), 1u);
    // Step keys count from zero: upgrade 4 with three steps needs upgrade_4_step0 to
    // upgrade_4_step2.
    for (size_t k = 0; k < upgrade->steps.size(); ++k) EXPECT_EQ(keys.count(key + "step" + std::to_string(k)), 1u) << k;
  }
  // Equality checks both ways: each of the three tabs has an upgrade, and no upgrade names a
  // section outside them.
  EXPECT_EQ(sections, (std::set<int>{0, 1, 2}));
  ASSERT_LE(mostSteps, 5u) << "a plate shows five stars at most";
  // Star pictures count from one, unlike the step keys. The zero in the name is fixed text, which
  // works because the limit above keeps k to one digit.
  for (size_t k = 1; k <= mostSteps; ++k) {
    EXPECT_NE(shop->FindImage(L"item_plate/stars/star_0" + std::to_wstring(k)), nullptr) << k;
  }
  // Every picture of a plate lies on the plate.
  const math::RectF plate = shop->FindImage(L"item_plate/Layer_1")->mRect;
  for (const wchar_t* name : {L"item_plate/buy_ac", L"item_plate/grem", L"item_plate/stars/clear_star"}) {
    const math::RectF r = shop->FindImage(name)->mRect;
    // Touching the plate's edge is allowed.
    EXPECT_GE(r.x, plate.x);
    EXPECT_LE(r.x + r.width, plate.x + plate.width);
    EXPECT_GE(r.y, plate.y);
    EXPECT_LE(r.y + r.height, plate.y + plate.height);
  }
}

} // namespace
