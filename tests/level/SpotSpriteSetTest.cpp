/*
 * Checks how a level's pictures and its build spots end up in one sorted draw list. The fixture
 * writes small picture folders; one test adds spots by hand to a SpotSpriteSet and reads back
 * places, pictures and icons. Another runs loadLevelMap with callbacks that write to one shared
 * log, so the order of the calls can be compared as a whole.
 */
#include "Level/LevelFile.h"
#include "Level/LevelLoader.h"
#include "Level/SpotSpriteSet.h"
#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/Render/Image.h"
#include "content/ContentFixtures.h"
#include "files/FileTestSupport.h"
#include "level/LevelFixtures.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

using content_test::Layer;

class SpotSpriteSetTest : public content_test::ContentTest {
 protected:
  void SetUp() override {
    content_test::ContentTest::SetUp();
    content_test::WritePictureFolder("td/data/ui_parts", {{"spots/s", 0, 0, 60, 40, 0xFF40A040u, 0},
                                                          {"spots/g", 0, 0, 62, 42, 0xFFC0A040u, 1},
                                                          {"spots/p", 0, 0, 64, 44, 0xFF8040C0u, 2},
                                                          {"ui/radius_boost", 0, 0, 20, 20, 0xFF2080F0u, 3},
                                                          {"ui/power_boost", 0, 0, 22, 22, 0xFFF02020u, 4}});
    content_test::WritePictureFolder("td/data/context/small_icons", {{"income", 0, 0, 24, 24, 0xFFF0D020u, 0}});
    TDResources::Instance()->loadFolderSets(L"td/data/ui_parts");
    // The level's folder: a ground, a prop sorted by depth, one on top,
    // and an effect group that is not a background picture.
    content_test::WritePictureFolder("td/data/levels/l1", {{"ground", 0, 0, 256, 192, 0xFF305030u, 0},
                                                           {"^cloud", 10, 10, 50, 20, 0xFFE0E0E0u, 1},
                                                           {"$tree", 100, 60, 30, 50, 0xFF206020u, 2},
                                                           {"fx/smoke", 40, 40, 8, 8, 0xFF808080u, 3}});
  }
};

TEST_F(SpotSpriteSetTest, BackgroundSpotsAndIconsInOneDrawList) {
  // The path starts with folders that the test does not write. It has to come out as one that
  // leads to td/data/levels/l1, or the list checked below would be empty.
  const std::string path = backgroundPathFromLi("C:/work/art/td/data/levels/l1/ground.png");
  int ambientCalls = 0;
  SpotSpriteSet set(std::wstring(path.begin(), path.end()), [&](file::ImageContainer&) { ++ambientCalls; });
  EXPECT_EQ(ambientCalls, 1);
  ASSERT_EQ(set.drawList.size(), 3u);
  EXPECT_EQ(set.drawList[2]->name, L"$tree");
  EXPECT_EQ(set.drawList[2]->drawOrder, 2);
  // Depth is the lower edge of the picture: y 60 plus height 50.
  EXPECT_EQ(set.drawList[2]->depth, 110.0f);
  EXPECT_EQ(set.drawList[2]->x, 100.0f);
  ASSERT_NE(set.drawList[2]->picture, nullptr);
  EXPECT_TRUE(set.drawList[2]->ownsPicture);

  tinyxml2::XMLDocument doc;
  // The four cases in order: all multipliers 1, so no icons; a gold price with no multipliers; a
  // gem price on a spot that is added as owned; and a type without a picture of its own.
  doc.Parse("<spots>"
            "<spot x=\"100\" y=\"100\"><v name=\"radius_mult\" value=\"1\"/><v name=\"damage_mult\" value=\"1\"/>"
            "<v name=\"income_mult\" value=\"1\"/></spot>"
            "<spot x=\"200\" y=\"100\"><v name=\"type\" value=\"1\"/><v name=\"cost_gold\" value=\"50\"/></spot>"
            "<spot x=\"50\" y=\"150\"><v name=\"type\" value=\"2\"/><v name=\"cost_real\" value=\"5\"/>"
            "<v name=\"radius_mult\" value=\"1\"/><v name=\"damage_mult\" value=\"1\"/>"
            "<v name=\"income_mult\" value=\"1\"/></spot>"
            "<spot x=\"10\" y=\"10\"><v name=\"type\" value=\"7\"/><v name=\"radius_mult\" value=\"1\"/>"
            "<v name=\"damage_mult\" value=\"1\"/><v name=\"income_mult\" value=\"1\"/></spot></spots>");
  TDSpotList spots;
  spots.load(doc.RootElement());
  ASSERT_EQ(spots.size(), 4u);
  for (size_t i = 0; i < spots.size(); ++i) set.addSpot(*spots[i], static_cast<int>(i), i == 2);
  // The positions checked further down hold for the sorted list, where the -1 of spots and icons
  // goes ahead of the background.
  set.sortByDrawOrder();

  ASSERT_EQ(set.spotFrames.size(), 4u);
  const TDFrameEntry* plain = set.spotFrames[0];
  EXPECT_EQ(plain->name, L"#0");
  EXPECT_EQ(plain->drawOrder, -1);
  EXPECT_EQ(plain->picture, set.spotPicture(0));
  EXPECT_EQ(plain->x, 70.0f);
  EXPECT_EQ(plain->y, 80.0f);
  EXPECT_EQ(plain->w, 60.0f);
  EXPECT_EQ(SpotSpriteSet::spotOf(plain), spots[0]);
  EXPECT_TRUE(spots[0]->icons.empty());
  // No bonus values at all: three icons 33 apart under the spot.
  const TDSpot& bonus = *spots[1];
  EXPECT_EQ(set.spotFrames[1]->picture, set.spotPicture(1));
  EXPECT_FALSE(bonus.free);
  ASSERT_EQ(bonus.icons.size(), 3u);
  EXPECT_EQ(bonus.icons[0]->name, L"##");
  // The row is centred on the spot: the 62 wide frame starts at 200 - 31 = 169, its middle is 200,
  // and the icons step by 33 from 200 - 33 = 167.
  EXPECT_EQ(bonus.icons[0]->x, 167.0f);
  EXPECT_EQ(bonus.icons[1]->x, 200.0f);
  EXPECT_EQ(bonus.icons[2]->x, 233.0f);
  EXPECT_EQ(bonus.icons[0]->y, 79.0f + 21.0f + 25.0f);
  // The depth lies a fixed 30 below the icon's top, whatever the picture's height: 125 + 30 = 155.
  EXPECT_EQ(bonus.icons[0]->depth, bonus.icons[0]->y + 30.0f);
  EXPECT_EQ(bonus.icons[2]->w, 24.0f);  // the income picture
  // An owned spot shows the plain picture and is free; type 7 uses type 0's.
  EXPECT_EQ(set.spotFrames[2]->picture, set.spotPicture(0));
  EXPECT_TRUE(spots[2]->free);
  EXPECT_EQ(set.spotFrames[3]->picture, set.spotPicture(0));

  // Spots and icons first (draw order -1), then the background by index.
  ASSERT_EQ(set.drawList.size(), 3u + 4u + 3u);
  EXPECT_EQ(set.drawList[0]->name, L"#0");
  EXPECT_EQ(set.drawList[1]->name, L"#1");
  // Icons follow their own spot: the three of #1 fill places 2 to 4, #2 and #3 stand at 5 and 6,
  // and the ground at 7. Entries with equal draw order must therefore keep the order in which they
  // were added.
  EXPECT_EQ(set.drawList[2]->name, L"##");
  EXPECT_EQ(set.drawList[7]->name, L"ground");
  EXPECT_EQ(set.drawList[9]->name, L"$tree");

  set.spotFrames[1]->visible = false;
  set.showSpotFrames();
  EXPECT_TRUE(set.spotFrames[1]->visible);
  // Buying changes both sides: the TDSpot becomes free, and its frame swaps type 1's picture for
  // type 0's.
  set.markBought(set.spotFrames[1]);
  EXPECT_TRUE(spots[1]->free);
  EXPECT_EQ(set.spotFrames[1]->picture, set.spotPicture(0));
}

TEST_F(SpotSpriteSetTest, AMissingFolderLeavesTheBackgroundEmpty) {
  SpotSpriteSet set(L"td/data/levels/none/ground.png");
  EXPECT_TRUE(set.drawList.empty());
  SpotSpriteSet bare(L"ground.png");
  EXPECT_TRUE(bare.drawList.empty());
}

} // namespace

namespace {

TEST_F(SpotSpriteSetTest, LoadingALevelCallsTheControllerInTheFilesOrder) {
  leveltest::Level level;
  level.li = "td/data/levels/l1/ground.png";
  level.budget = "200";
  level.points = {{1, 0, 0, {{"spawn", "1"}}}, {2, 100, 0, {{"goal", "1"}}}};
  level.links = {leveltest::straightLink(level, 1, 2)};
  // Spot 0 has a ready tower and no price, spot 1 has a price that the owned callback lifts, and
  // spot 2 has neither.
  level.spots = {{50, 50, {{"tower_id", "10001"}}}, {80, 50, {{"cost_gold", "20"}}}, {110, 50, {}}};
  level.waves = {{1, {-65.0f}}};
  filetest::WriteBytes(std::wstring(L"td/levels_normal/level_01_01.xml"), leveltest::levelXml(level));

  std::vector<std::string> calls;
  LevelLoadContext context;
  context.startBudgetFactor = 0.15f;
  context.loadWaves = [&](const tinyxml2::XMLElement* waves) {
    calls.push_back("waves " + std::to_string(readWaveTrackSpecs(waves).size()));
  };
  context.addStartMoney = [&](int money) { calls.push_back("money " + std::to_string(money)); };
  context.readAmbient = [&](file::ImageContainer&) { calls.push_back("ambient"); };
  context.isSpotOwned = [&](const std::wstring& name) {
    calls.push_back("owned? " + std::string(name.begin(), name.end()));
    return name == L"#1";
  };
  context.buildPrebuiltTower = [&](TDSpot& spot, TDFrameEntry* frame, int32_t id) {
    calls.push_back("tower " + std::to_string(id) + " at " + std::string(frame->name.begin(), frame->name.end()));
    EXPECT_EQ(SpotSpriteSet::spotOf(frame), &spot);
  };
  LevelFile file;
  LevelMap map;
  std::unique_ptr<SpotSpriteSet> sprites;
  LevelLoadResult result;
  ASSERT_TRUE(loadLevelMap(levelFileName(0, 0, 0), context, file, map, sprites, result));
  EXPECT_EQ(result.levelBudget, 200);
  // The start money is the budget plus its 0.15 share: 200 + 30.
  EXPECT_EQ(result.startMoney, 230);
  // Waves and money come before the pictures. A spot is asked about and given its tower before the
  // next one is asked; #1 and #2 carry no tower_id, so no tower call follows them.
  EXPECT_EQ(calls, (std::vector<std::string>{"waves 1", "money 230", "ambient", "owned? #0", "tower 10001 at #0",
                                             "owned? #1", "owned? #2"}));
  ASSERT_TRUE(sprites);
  EXPECT_EQ(sprites->spotFrames.size(), 3u);
  EXPECT_TRUE(map.spots[1]->free);  // owned
  // The loader has to sort the list itself: the tree is last although the spots were added after
  // the background.
  EXPECT_EQ(sprites->drawList.back()->name, L"$tree");

  // A broken file: refused, the old pictures gone, nothing called.
  calls.clear();
  // Only points 1 and 2 exist, so a link to point 9 makes the whole load fail.
  level.links.push_back({2, 9, 0, 0});
  filetest::WriteBytes(std::wstring(L"td/levels_normal/level_01_01.xml"), leveltest::levelXml(level));
  // The map and sprites still hold the first level here, so the checks below show that a refusal
  // clears them.
  EXPECT_FALSE(loadLevelMap(levelFileName(0, 0, 0), context, file, map, sprites, result));
  EXPECT_FALSE(sprites);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(map.points.empty() && map.spots.empty());
}

} // namespace
