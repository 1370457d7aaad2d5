// The demo episode, one table per level. The first level teaches (one road,
// a long first wave, the tutorial's spot at 896, 563), the second splits the
// road and brings a second spawn, the third mixes flyers, carriers and
// raisers on crossing roads, and the hardcore level asks for all of it with
// one life.
#include "GameIds.h"
#include "LevelTable.h"

namespace datagen::levels {

namespace {

using namespace ids;

constexpr PointRow::Role kWay = PointRow::kWay, kSpawn = PointRow::kSpawn, kGoal = PointRow::kGoal;

SpotRow Plain(float x, float y) { return SpotRow{x, y, 0, 0, 0, 1, 1, 1, 0}; }
// A tower already stands there when the level starts.
SpotRow Built(float x, float y, int tower) { return SpotRow{x, y, 0, 0, 0, 1, 1, 1, tower}; }
// Locked spots carry a bonus for whoever buys them.
SpotRow ForGold(float x, float y, int cost, float radius, float damage, float income) {
  return SpotRow{x, y, 1, cost, 0, radius, damage, income, 0};
}
SpotRow ForGems(float x, float y, int gems, float radius, float damage, float income) {
  return SpotRow{x, y, 2, 0, gems, radius, damage, income, 0};
}

LevelTable Meadow() {
  LevelTable l;
  l.file = "td/levels_normal/level_01_01.xml";
  l.folder = "td/data/levels/normal_01_01";
  l.li = "td/data/levels/normal_01_01/ground.png";
  l.budget = 260;
  l.wavesTimeout = 0;
  l.writeCache = false;
  l.seed = 11;
  l.scatter = 55;
  l.points = {
      {1, -40, 200, kSpawn}, {2, 250, 210, kWay}, {3, 420, 430, kWay}, {4, 680, 440, kWay}, {5, 1064, 300, kGoal},
  };
  l.links = {
      {1, 2, 100, 150}, {2, 3, 400, 230}, {3, 4, 540, 580}, {4, 5, 900, 560},
  };
  l.spots = {
      Plain(150, 270),  Plain(290, 120), Plain(490, 340),  Plain(320, 420),
      ForGold(560, 590, 60, 1.2f, 1, 1),  Plain(760, 370),   Plain(896, 563),  Plain(980, 540),
      Plain(670, 585),  ForGems(240, 300, 5, 1, 1.3f, 1),  Plain(585, 390),
  };
  l.props = {
      {Prop::kHouse, 610, 200}, {Prop::kHouse, 860, 230}, {Prop::kTree, 450, 700}, {Prop::kTree, 80, 420},
      {Prop::kRock, 360, 640},  {Prop::kPine, 960, 120},  {Prop::kBush, 700, 230}, {Prop::kRock, 30, 560},
  };
  l.canopies = {{20, 250, 4, -90}};
  l.ambient = {{180, 560}, {620, 150}, {900, 700}};
  // Goblins only until the player has a few towers up; wolves and brutes
  // come once the first gems and shop upgrades are in reach.
  l.waves = {
      {25, 1, 10, {{kGoblin, 6, 0, 1.6f}}},
      {10, 1, 10, {{kGoblin, 9, 0, 1.2f}}},
      {10, 1, 15, {{kWolf, 6, 0, 1.0f}, {kGoblin, 4, 8, 1.2f}}},
      {10, 1, 15, {{kGoblin, 10, 0, 1.0f}, {kBrute, 1, 12, 0}}},
      {10, 1, 20, {{kWolf, 10, 0, 0.8f}}},
      {10, 1, 20, {{kBrute, 3, 0, 3.0f}, {kGoblin, 8, 2, 1.0f}}},
      {10, 1, 25, {{kGoblin, 12, 0, 0.8f}, {kWolf, 6, 4, 0.8f}}},
      {12, 1, 40, {{kBrute, 5, 0, 2.5f}, {kWolf, 8, 3, 0.7f}, {kGoblin, 6, 10, 0.8f}}},
  };
  return l;
}

LevelTable Fork() {
  LevelTable l;
  l.file = "td/levels_normal/level_01_02.xml";
  l.folder = "td/data/levels/normal_01_02";
  l.li = "td/data/levels/normal_01_02/ground.png";
  // A cannon costs more than the start money: the gems can make up for it.
  l.budget = 115;
  l.wavesTimeout = 0;
  l.writeCache = true;
  l.seed = 23;
  l.scatter = 50;
  // Two spawns meet in the middle; from there the road forks round a grove
  // and joins again before the goal.
  l.points = {
      {1, -40, 150, kSpawn}, {2, -40, 620, kSpawn}, {3, 280, 200, kWay}, {4, 280, 580, kWay},
      {5, 540, 390, kWay},   {6, 800, 230, kWay},   {7, 800, 560, kWay}, {8, 1064, 400, kGoal},
  };
  l.links = {
      {1, 3, 120, 110}, {2, 4, 120, 660}, {3, 5, 470, 220}, {4, 5, 470, 560},
      {5, 6, 640, 260}, {5, 7, 640, 540}, {6, 8, 980, 190}, {7, 8, 980, 600},
  };
  l.spots = {
      Plain(160, 230), Plain(380, 130), Plain(160, 540), Plain(380, 650), ForGold(370, 390, 80, 1.25f, 1, 1),
      Built(680, 390, kArtillery), Plain(560, 250), Plain(560, 560), Plain(790, 390),
      ForGems(700, 160, 8, 1, 1.5f, 1), Plain(700, 630), Plain(930, 390), ForGold(60, 710, 50, 1, 1, 1.5f),
  };
  l.props = {
      {Prop::kHouse, 170, 390}, {Prop::kTree, 975, 715},  {Prop::kHouse, 540, 90},  {Prop::kBush, 250, 300},
  };
  l.canopies = {{60, 200, -25, -90}};
  l.ambient = {{120, 390}, {760, 390}, {520, 700}};
  // The first waves take turns at the two spawns, later ones come from both.
  l.waves = {
      {25, 1, 15, {{kGoblin, 6, 0, 2.0f}}},
      {12, 2, 15, {{kGoblin, 7, 0, 1.6f}}},
      {10, 1, 15, {{kWolf, 6, 0, 1.2f}, {kGoblin, 3, 6, 1.5f}}},
      {10, 2, 20, {{kBrute, 2, 0, 3.0f}, {kGoblin, 6, 1, 1.2f}}},
      {10, 1, 20, {{kGoblin, 8, 0, 1.1f}}},
      {10, 2, 10, {{kGoblin, 8, 0, 1.1f}}, 4},
      {10, 1, 25, {{kWyvern, 6, 0, 1.5f}, {kWolf, 6, 4, 0.8f}}},
      {12, 2, 25, {{kBrute, 4, 0, 2.5f}, {kKnight, 1, 8, 0}}},
      {12, 1, 30, {{kKnight, 3, 0, 2.5f}, {kGoblin, 8, 2, 0.9f}}},
      {12, 2, 30, {{kWyvern, 4, 0, 1.6f}, {kBrute, 3, 3, 2.5f}}, 8},
      {14, 1, 50, {{kTroll, 1, 0, 0}, {kWolf, 6, 2, 1.0f}}},
      {14, 2, 50, {{kKnight, 3, 0, 2.5f}, {kGoblin, 8, 3, 1.0f}}, 10},
  };
  return l;
}

LevelTable Crossing() {
  LevelTable l;
  l.file = "td/levels_normal/level_01_03.xml";
  l.folder = "td/data/levels/normal_01_03";
  // As exported from the artist's machine: the game keeps what follows
  // "/td/data/".
  l.li = "D:/art/ramparts/td/data/levels/normal_01_03/ground.png";
  l.budget = 320;
  l.wavesTimeout = 1;
  l.writeCache = false;
  l.seed = 37;
  l.scatter = 50;
  // A spawn on the left and one at the top; the roads cross the meadow in a
  // loop, so units can go either way round it.
  l.points = {
      {1, -40, 300, kSpawn}, {2, 560, -40, kSpawn}, {3, 250, 320, kWay}, {4, 560, 210, kWay},
      {5, 420, 560, kWay},   {6, 740, 450, kWay},   {7, 1064, 640, kGoal},
  };
  l.links = {
      {1, 3, 100, 260}, {2, 4, 600, 80}, {3, 4, 380, 200}, {3, 5, 260, 520},
      {4, 6, 700, 260}, {5, 6, 600, 600}, {6, 7, 900, 420},
  };
  l.spots = {
      Plain(110, 370), Plain(150, 200), Plain(400, 330), Plain(440, 130), ForGold(700, 130, 90, 1.2f, 1.2f, 1),
      Plain(400, 450), Plain(270, 630), Plain(560, 470), Plain(600, 360), Plain(540, 670),
      Plain(830, 360), Plain(870, 560), ForGems(1000, 440, 10, 1.3f, 1.3f, 1), Plain(720, 580),
      Plain(500, 390),
  };
  l.props = {
      {Prop::kHouse, 880, 200}, {Prop::kHouse, 130, 560}, {Prop::kTree, 340, 120}, {Prop::kPine, 980, 300},
      {Prop::kRock, 640, 700},
  };
  l.canopies = {{525, 100, 40, -85}};
  l.ambient = {{300, 80}, {480, 400}, {900, 120}, {160, 700}};
  // Carriers, raisers and flyers: towers on the inner spots reach both roads.
  l.waves = {
      {25, 1, 10, {{kGoblin, 8, 0, 1.3f}, {kWolf, 4, 9, 0.9f}}},
      {10, 2, 10, {{kWolf, 5, 0, 1.2f}, {kGoblin, 5, 4, 1.2f}}},
      {10, 1, 15, {{kBeetle, 2, 0, 3.0f}, {kGoblin, 6, 2, 1.0f}}},
      {10, 2, 15, {{kWyvern, 5, 0, 1.8f}}},
      {10, 1, 20, {{kBrute, 3, 0, 2.5f}, {kWolf, 6, 3, 0.8f}}},
      {10, 2, 20, {{kNecromancer, 2, 0, 4.0f}, {kGoblin, 8, 1, 0.8f}}, 4},
      {12, 1, 25, {{kKnight, 3, 0, 2.5f}, {kShaman, 1, 4, 0}}},
      {12, 2, 25, {{kImp, 4, 0, 1.6f}, {kBeetle, 2, 4, 3.0f}}},
      {12, 1, 30, {{kTroll, 1, 0, 0}, {kGoblin, 9, 1, 1.0f}}},
      {12, 2, 30, {{kNecromancer, 2, 0, 4.0f}, {kKnight, 3, 2, 2.5f}}, 8},
      // Summoners, the hidden and the hiding, the ice and poison-proof kinds
      // and chargers that leave the roads.
      {12, 1, 30, {{kSummoner, 1, 0, 0}, {kWraith, 3, 2, 2.0f}, {kFrostling, 3, 4, 1.6f}}},
      {12, 2, 30, {{kVeilcaster, 1, 0, 0}, {kSlime, 4, 1, 1.4f}, {kCharger, 3, 3, 2.0f}}},
      {14, 1, 40, {{kDragon, 1, 0, 0}, {kWyvern, 4, 2, 1.8f}}},
      {14, 2, 60, {{kGolem, 1, 6, 0}, {kKnight, 3, 0, 2.5f}, {kShaman, 1, 3, 0}, {kWolf, 3, 8, 1.2f}, {kGoblin, 5, 12, 1.2f}}},
  };
  return l;
}

LevelTable Hardcore() {
  LevelTable l;
  l.file = "td/levels_hardcore/level_01_01.xml";
  l.folder = "td/data/levels/hardcore_01_01";
  l.li = "td/data/levels/hardcore_01_01/ground.png";
  l.budget = 320;
  l.wavesTimeout = 0;
  l.writeCache = false;
  l.seed = 53;
  l.scatter = 50;
  // One long winding road from the top right to the bottom left.
  l.points = {
      {1, 1064, 140, kSpawn}, {2, 700, 160, kWay}, {3, 300, 200, kWay}, {4, 200, 420, kWay},
      {5, 520, 480, kWay},    {6, 840, 520, kWay}, {7, 700, 700, kWay}, {8, -40, 660, kGoal},
  };
  l.links = {
      {1, 2, 880, 100}, {2, 3, 500, 260}, {3, 4, 120, 280}, {4, 5, 300, 560},
      {5, 6, 680, 380}, {6, 7, 940, 660}, {7, 8, 300, 780},
  };
  l.spots = {
      Plain(860, 230), Plain(540, 110), Plain(380, 300), Plain(70, 330),  Plain(300, 590),
      ForGold(420, 380, 100, 1.25f, 1, 1), Plain(640, 360), Plain(720, 580), Plain(960, 560), Plain(860, 400),
      Plain(560, 640), Built(180, 560, kArcher), ForGems(160, 160, 6, 1, 1.4f, 1),
  };
  l.props = {
      {Prop::kHouse, 980, 720}, {Prop::kHouse, 980, 380}, {Prop::kPine, 60, 200}, {Prop::kRock, 400, 620},
      {Prop::kTree, 960, 300},
  };
  l.canopies = {{495, 285, 10, -90}};
  l.ambient = {{120, 500}, {560, 560}, {800, 300}};
  l.waves = {
      {20, 1, 10, {{kGoblin, 10, 0, 1.0f}}},
      {8, 1, 10, {{kWolf, 10, 0, 0.7f}, {kGoblin, 6, 4, 0.8f}}},
      {8, 1, 15, {{kBrute, 4, 0, 2.0f}, {kGoblin, 10, 1, 0.7f}}},
      {8, 1, 15, {{kWyvern, 8, 0, 1.0f}, {kWolf, 8, 2, 0.6f}}},
      {8, 1, 20, {{kBeetle, 4, 0, 2.0f}, {kKnight, 4, 3, 2.0f}}},
      {8, 1, 20, {{kNecromancer, 3, 0, 3.0f}, {kBrute, 5, 1, 1.6f}}},
      {10, 1, 25, {{kTroll, 3, 0, 3.5f}, {kImp, 10, 1, 0.7f}}},
      {10, 1, 25, {{kKnight, 8, 0, 1.2f}, {kShaman, 2, 2, 5.0f}}},
      {10, 1, 30, {{kDragon, 1, 0, 0}, {kWyvern, 6, 1, 1.4f}}},
      {12, 1, 60, {{kTroll, 2, 0, 5.0f}, {kKnight, 5, 1, 1.6f}, {kGoblin, 4, 10, 1.2f}}},
  };
  return l;
}

} // namespace

std::vector<LevelTable> DemoLevels() { return {Meadow(), Fork(), Crossing(), Hardcore()}; }

} // namespace datagen::levels
