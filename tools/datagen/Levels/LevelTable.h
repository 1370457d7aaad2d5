#pragma once
// One demo level as the generator describes it: the road graph, the build
// spots, the scenery and the waves, each a plain table that reads like the
// level it makes.
#include <string>
#include <vector>

namespace datagen::levels {

struct PointRow {
  int id;
  float x, y;
  enum Role { kWay, kSpawn, kGoal } role;
};

// A link is a quadratic Bezier curve from the point `sid` to the point `eid`
// bent towards the anchor.
struct LinkRow {
  int sid, eid;
  float anchorX, anchorY;
};

// Spot pictures: 0 plain stone, 1 gold trim (bought with money), 2 gem trim
// (bought with gems).
struct SpotRow {
  float x, y;
  int type;
  int costGold, costGems;
  float radiusMult, damageMult, incomeMult;
  int towerId; // 0: no tower stands there at the start
};

enum class Prop { kTree, kPine, kBush, kRock, kHouse, kStump };

// `x`, `y` is where the prop stands on the ground (the foot of its picture).
struct PropRow {
  Prop kind;
  float x, y;
};

// A tree beside the road whose crown reaches over it: the trunk stands at
// (x, y) like a "$" prop, the crown is drawn over everything at the offset.
struct CanopyRow {
  float x, y;
  float crownDx, crownDy;
};

// `count` units of one kind, the first `start` seconds after the wave's own
// timeout, one every `gap` seconds.
struct GroupRow {
  int unit;
  int count;
  float start, gap;
  int upgrade = 1;
};

struct WaveRow {
  int timeout; // seconds before the first unit, counted from the wave's start
  int spawn;   // point id
  int wipeAward;
  std::vector<GroupRow> groups;
  int linked = -1; // index of the main wave it runs with
};

struct LevelTable {
  std::string file;   // "td/levels_normal/level_01_01.xml"
  std::string folder; // the background picture folder
  std::string li;     // the "li" text naming a picture of that folder
  int budget;
  float wavesTimeout;
  bool writeCache; // ship the level's path cache beside it
  unsigned seed;   // scenery scatter and ground texture
  int scatter;     // extra trees, bushes and rocks placed where room is
  std::vector<PointRow> points;
  std::vector<LinkRow> links;
  std::vector<SpotRow> spots;
  std::vector<PropRow> props;
  std::vector<CanopyRow> canopies;
  std::vector<std::pair<float, float>> ambient; // "fx" points
  std::vector<WaveRow> waves;
};

// The demo episode: three normal levels and the hardcore one.
std::vector<LevelTable> DemoLevels();

} // namespace datagen::levels
