// The ring menu over a small record table: its items, layout and edge
// rules, hit test, fade, captions and prices.
#include "Battle/BattleHost.h"
#include "Battle/TDTower.h"
#include "Content/TDFrameEntry.h"
#include "Content/UpgradeTable.h"
#include "Hud/LevelUiPictures.h"
#include "Hud/RadialMenu.h"
#include "Level/LevelMap.h"
#include "Level/LevelPurse.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpot.h"
#include "draw/DrawFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Four base towers with tiers, a unit and a tower the level does not allow.
const char* kRecords = R"(<data>
  <units><u id="1" type="0" cost="5"/></units>
  <towers>
    <t id="10000" type="1" cost="70" r="150" tierUpdates="0" tierCost="40">
      <tier id="10001" levelid="1" require="0" cost="100" stars="1"/>
      <tier id="10002" levelid="2" require="1" cost="150" stars="2"/>
      <tier id="10100" levelid="3" require="0" cost="120"/>
      <tier id="10200" levelid="4" require="9" cost="90"/>
    </t>
    <t id="20000" type="1" cost="80" r="170"/>
    <t id="30000" type="1" cost="90" r="130" addons="aim/tele"/>
    <t id="40000" type="1" cost="120" r="200"/>
    <t id="50000" type="1" cost="300" r="200"/>
  </towers>
</data>)";

// Money and gems are plain fields a test can set, and sounds and events go into one list, heard,
// in the order they came.
class FakeHost : public RadialMenuHost {
 public:
  // doc is declared before table, so it is constructed first and destroyed last; any node the
  // table may keep stays valid.
  FakeHost() {
    doc.Parse(kRecords);
    table = std::make_unique<TDProtoTable>(doc.RootElement());
  }
  const TDProtoTable* menuRecords() const override { return table.get(); }
  std::unique_ptr<TDProto> upgradedRecord(int id) const override {
    return TDProto::createUpgraded(id, *table, nullptr, UpgradeQuery{});
  }
  bool buildableInLevel(int id) const override { return locked.count(id) == 0; }
  int menuMoney() const override { return money; }
  int menuGems() const override { return gems; }
  const LevelUiPictures* menuPictures() const override { return &pictures; }
  void menuSound(const std::wstring& tag) override { heard.push_back(tag); }
  void menuEvent(const std::wstring& name) override { heard.push_back(name); }

  tinyxml2::XMLDocument doc;
  std::unique_ptr<TDProtoTable> table;
  // 50000 is a base tower and 10100 is the tier of 10000 with levelid 3. So the spot ring offers
  // four of the five towers, and the tower ring has no value 3.
  std::set<int> locked{50000, 10100};
  int money = 0;
  int gems = 0;
  LevelUiPictures pictures;
  std::vector<std::wstring> heard;
};

// A spot frame 80 x 48 centred on the point, its spot in userData.
struct SpotAt {
  // The frame's corner is half its size up and left of the point. userData points at this object's
  // own spot, so a copy would still refer to the spot of the original.
  SpotAt(float x, float y) {
    spot.x = x;
    spot.y = y;
    spot.values.set("radius_mult", 1.0f);
    frame.x = x - 40.0f;
    frame.y = y - 24.0f;
    frame.w = 80.0f;
    frame.h = 48.0f;
    frame.userData = &spot;
  }
  TDSpot spot;
  TDFrameEntry frame;
};

std::vector<int> values(const RadialMenu& menu) {
  std::vector<int> out;
  for (const RadialMenuItem* item : menu.items) out.push_back(item->value);
  return out;
}

// The centre has to be set before the update that lays out the ring. One step of 0.25 s outlasts
// the 0.2 s opening. A failing ASSERT leaves only this helper; the calling test runs on.
void openAt(RadialMenu& menu, float x, float y) {
  menu.centreX = x;
  menu.centreY = y;
  menu.update(0.25f);
  ASSERT_EQ(menu.state, RadialMenu::Open);
}

const RadialMenuItem* itemOf(const RadialMenu& menu, int value) {
  for (const RadialMenuItem* item : menu.items) {
    if (item->value == value) return item;
  }
  return nullptr;
}

// Away from the edges the ring's radius is 80 and each tower has a fixed side: 10000 left, 20000
// above, 30000 below, 40000 right. A locked tower is priced 0, not its record's 300.
TEST(RingMenu, ASpotMenuOffersTheAllowedTowersWithEachBaseTowerOnItsOwnSide) {
  FakeHost host;
  SpotAt place(500, 400);
  RadialMenu menu(host);
  EXPECT_EQ(host.heard, (std::vector<std::wstring>{L"context_in", L"tower_select"}));
  menu.buildSpotMenu(&place.frame);
  EXPECT_EQ(menu.kind, RadialMenu::SpotMenu);
  EXPECT_EQ(values(menu), (std::vector<int>{10000, 20000, 30000, 40000}));
  EXPECT_EQ(menu.priceOf(40000), 120.0f);
  EXPECT_EQ(menu.priceOf(50000), 0.0f);
  openAt(menu, 500, 400);
  struct Side {
    int value;
    float x, y;
  } sides[] = {{10000, 420, 400}, {20000, 500, 320}, {30000, 500, 480}, {40000, 580, 400}};
  for (const Side& side : sides) {
    float x = 0, y = 0;
    menu.itemCentre(*itemOf(menu, side.value), 1.0f, x, y);
    EXPECT_NEAR(x, side.x, 0.5f) << side.value;
    EXPECT_NEAR(y, side.y, 0.5f) << side.value;
  }
}

// Angles are degrees with 0 straight down, 90 right, 180 up and 270 left, so 180 to 360 is the
// left half, used near the right edge. Each arc spans 180 degrees; near the top it ends at 450,
// which is not wrapped to 90. In a corner the side edge decides: (100, 700) gets the arc of (100,
// 400).
TEST(RingMenu, NearAnEdgeTheArcTurnsAwayFromItAndTheRingGrows) {
  struct Case {
    float x, y;
    float start, end;
    bool reversed;
  } cases[] = {
      {900, 400, 180, 360, true}, {500, 100, 270, 450, false}, {500, 700, 90, 270, true},
      {100, 400, 0, 180, false},  {100, 700, 0, 180, false},   {900, 100, 180, 360, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    FakeHost host;
    SpotAt place(c.x, c.y);
    RadialMenu menu(host);
    menu.buildSpotMenu(&place.frame);
    openAt(menu, c.x, c.y);
    EXPECT_EQ(menu.arcStart, c.start);
    EXPECT_EQ(menu.arcEnd, c.end);
    // 104 is the 80 of the ring away from the edges times 1.3.
    EXPECT_EQ(menu.ringRadius(), 104.0f);
    // The order does not follow from the arc alone: (900, 400) and (900, 100) share 180 to 360,
    // but only the first is reversed.
    const std::vector<int> order = c.reversed ? std::vector<int>{40000, 30000, 20000, 10000}
                                              : std::vector<int>{10000, 20000, 30000, 40000};
    EXPECT_EQ(values(menu), order);
    // Both ends of the arc are used, and no fixed sides near an edge.
    EXPECT_EQ(menu.items.front()->angle, c.start);
    EXPECT_EQ(menu.items.back()->angle, c.end);
    menu.update(0.1f);
    EXPECT_EQ(values(menu), order) << "reversed once only";
  }
}

// 30000 is centred 80 pixels below the ring's centre, at y 480. So y 511 and x 531 are 31 pixels
// off and hit, while y 512 is 32 off and misses.
TEST(RingMenu, AnItemAnswers31PixelsFromItsCentreAndNot32) {
  FakeHost host;
  SpotAt place(500, 400);
  RadialMenu menu(host);
  menu.buildSpotMenu(&place.frame);
  menu.centreX = 500;
  menu.centreY = 400;
  menu.update(0.1f);
  EXPECT_EQ(menu.hitTest(500, 480), -1) << "nothing answers while the ring opens";
  menu.update(0.15f);
  // 30000 sits straight below the centre, at (500, 480).
  EXPECT_EQ(menu.hitTest(500, 511), 30000);
  // hitTest also sets hoveredItem, and a miss sets it back to null.
  EXPECT_EQ(menu.hoveredItem, itemOf(menu, 30000));
  EXPECT_EQ(menu.hitTest(531, 480), 30000);
  EXPECT_EQ(menu.hitTest(500, 512), -1);
  EXPECT_EQ(menu.hoveredItem, nullptr);
  menu.close();
  EXPECT_EQ(menu.hitTest(500, 480), -1) << "nor while it closes";
}

// A full fade takes 0.2 s, so 0.1 s gives a factor of 0.5, and 0.11 s more passes the end, where
// it stops at exactly 1. Closing runs the other way: 0.05 s leaves 1 - 0.25 = 0.75, and another
// 0.16 s hides the menu.
TEST(RingMenu, OpensAndClosesInAFifthOfASecond) {
  FakeHost host;
  SpotAt place(500, 400);
  RadialMenu menu(host);
  menu.buildSpotMenu(&place.frame);
  menu.update(0.1f);
  EXPECT_EQ(menu.state, RadialMenu::Opening);
  EXPECT_NEAR(menu.openingFactor(), 0.5f, 1e-5f);
  menu.update(0.11f);
  EXPECT_EQ(menu.state, RadialMenu::Open);
  EXPECT_EQ(menu.openingFactor(), 1.0f);
  // Drops what the constructor reported, so the list shows that two close() calls give one
  // context_out.
  host.heard.clear();
  menu.close();
  menu.close();
  EXPECT_EQ(host.heard, (std::vector<std::wstring>{L"context_out"}));
  menu.update(0.05f);
  EXPECT_NEAR(menu.openingFactor(), 0.75f, 1e-5f);
  EXPECT_TRUE(menu.visible);
  menu.update(0.16f);
  EXPECT_FALSE(menu.visible);
}

TEST(RingMenu, TheBuyCaptionNamesEachPriceThatIsNotZero) {
  struct Case {
    int gold, gems;
    const char* caption;
  } cases[] = {{100, 5, "$100; #5"}, {0, 5, "#5"}, {60, 0, "$60"}, {0, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(buySpotCaption(c.gold, c.gems), c.caption);

  FakeHost host;
  SpotAt place(500, 400);
  place.spot.cost_gold = 100;
  place.spot.cost_real = 5;
  RadialMenu menu(host);
  menu.buildBuySpotMenu(&place.frame);
  EXPECT_EQ(menu.kind, RadialMenu::BuySpotMenu);
  ASSERT_EQ(values(menu), std::vector<int>{1});
  EXPECT_EQ(menu.items[0]->caption, "$100; #5");
}

// Near the right edge the arc starts at 180, straight up, and the radius is 104, so the item sits
// at (980, 436).
TEST(RingMenu, ALoneItemNearAnEdgeSitsAtTheStartOfTheArc) {
  FakeHost host;
  SpotAt place(980, 540);
  RadialMenu menu(host);
  menu.buildBuySpotMenu(&place.frame);
  openAt(menu, 980, 540);
  EXPECT_EQ(menu.items[0]->angle, 180.0f);
  EXPECT_EQ(menu.hitTest(980, 540 - 104), 1);
}

// (315, 300) is 15 pixels from first and 5 from second, so list order beats nearness. (300, 325)
// is exactly 25 away and still counts, though the frame ends at y 324. (310, 326) is 26 from the
// nearer centre. The hidden frame is listed first and must be passed over without ending the
// search.
TEST(RingMenu, SpotFramesAnswerWithinTwentyFivePixelsOfTheirCentre) {
  SpotAt first(300, 300), second(310, 300), hidden(600, 300);
  hidden.frame.visible = false;
  const std::vector<TDFrameEntry*> frames{&hidden.frame, &first.frame, &second.frame};
  EXPECT_EQ(spotFrameAt(frames, 315, 300), &first.frame) << "the first in list order";
  EXPECT_EQ(spotFrameAt(frames, 285, 285), &first.frame);
  EXPECT_EQ(spotFrameAt(frames, 300, 325), &first.frame);
  EXPECT_EQ(spotFrameAt(frames, 310, 326), nullptr);
  EXPECT_EQ(spotFrameAt(frames, 600, 300), nullptr) << "a hidden frame";
}

// "dust" has no icon and drops out, so six words give five keys.
TEST(RingMenu, AddonWordsGiveTheirFeatureIconsInWordOrder) {
  EXPECT_EQ(featureKeys({"aim", "tele", "fsplash", "dust", "star2", "gold"}),
            (std::vector<std::string>{"aimed", "teleportEnemy", "firesplash", "stars2", "goldIncome"}));
}

// A tower of the base record 10000, on a spot, at a tier level.
class BareHost : public BattleHost {
 public:
  LevelMap& battleMap() override { return map; }
  const TDProtoTable* battleRecords() const override { return nullptr; }
  LevelPurse& battlePurse() override { return purse; }
  float& battleLives() override { return lives; }
  int battleMode() const override { return 0; }
  LevelMap map;
  LevelPurse purse;
  float lives = 1.0f;
};

// tower is declared last and so destroyed first, while the battle, record and spot frame it refers
// to still exist.
class TowerRing : public draw_test::DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    tower = std::make_unique<TDTower>(battle);
    tower->baseProto = host.table->find(10000);
    tower->spotFrame = &place.frame;
  }
  FakeHost host;
  BareHost battle;
  SpotAt place{500, 400};
  std::unique_ptr<TDTower> tower;
};

// Value 0 is the sale, the others are levelid numbers. From level 0, tier 2 costs 100 + 150 = 250
// because tier 1 is bought on the way; from level 1 it costs its own 150, and tier 1 is no longer
// offered.
TEST_F(TowerRing, OffersSaleAndTheReachableTiersAtTheirChainedPrices) {
  struct Case {
    int tierLevel;
    std::vector<int> values;
    std::vector<float> prices;
  } cases[] = {
      // 2 needs 1 first; 4 requires a tier that does not exist: its own cost.
      {0, {0, 1, 2, 4}, {0, 100, 250, 90}},
      {1, {0, 2, 4}, {0, 150, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tierLevel);
    tower->tierLevel = c.tierLevel;
    RadialMenu menu(host);
    menu.buildTowerMenu(tower.get());
    EXPECT_EQ(menu.kind, RadialMenu::TowerMenu);
    EXPECT_EQ(menu.spotFrame, &place.frame);
    EXPECT_EQ(values(menu), c.values);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(menu.priceOf(c.values[i]), c.prices[i]);
  }
}

TEST_F(TowerRing, BelowItsInTierLevelsTheMenuOffersTheLevelUpAtTheTierCost) {
  // The index relies on the one unit in kRecords coming before 10000. With tierUpdates 2 and
  // levelInTier 1 a level is still left, so the ring offers the sale and a level-up in place of
  // the tiers.
  host.table->records[1]->tierUpdates = 2;
  tower->levelInTier = 1;
  // 35 is below the tier cost of 40: the level-up is offered and priced even when the money is
  // short.
  host.money = 35;
  RadialMenu menu(host);
  menu.buildTowerMenu(tower.get());
  EXPECT_EQ(menu.kind, RadialMenu::LevelUpMenu);
  ASSERT_EQ(values(menu), (std::vector<int>{0, 1}));
  EXPECT_EQ(menu.items[1]->record, tower->baseProto);
  openAt(menu, 500, 400);
  menu.draw(*graphics);
  EXPECT_EQ(menu.items[1]->priceText.text, L"$40");
  EXPECT_TRUE(menu.items[0]->priceText.text.empty()) << "the sale shows no price";
}

} // namespace
