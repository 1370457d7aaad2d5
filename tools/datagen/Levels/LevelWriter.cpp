// Writes each level of the demo episode: its file, its background picture
// folder and, where the table asks, its path cache. Scenery keeps off the
// road and the spots: a prop of the table that would stand in the way stops
// the generator, scattered ones are only placed where there is room.
#include "Art/PictureFolder.h"
#include "Art/Random.h"
#include "DemoLevels.h"
#include "LevelXml.h"
#include "PathCacheFile.h"
#include "RoadGeometry.h"
#include "SceneryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace datagen {

namespace {

using namespace levels;

struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The pad of a spot and the tower that will stand on it.
Box SpotZone(const SpotRow& s) { return Box{s.x - 46, s.y - 118, s.x + 46, s.y + 30}; }

bool TouchesRoad(const Box& b, const std::vector<RoadSample>& road, float margin) {
  for (const RoadSample& s : road) {
    const float cx = std::clamp(s.x, b.x0, b.x1), cy = std::clamp(s.y, b.y0, b.y1);
    if (std::hypot(cx - s.x, cy - s.y) < s.halfWidth + margin) return true;
  }
  return false;
}

struct Placed {
  std::string name;
  PropPicture picture;
  float x, y; // foot on the map
  // A trunk under a crown may stand in front of the road: only its foot
  // must keep off it.
  bool footOnly = false;
  Box Picture() const {
    const float left = x - picture.footX, top = y - picture.footY;
    // Props fill their canvas loosely; the box is what they really cover.
    return Box{left + 6, top + 4, left + picture.canvas.Width() - 6, top + picture.canvas.Height()};
  }
};

class Scenery {
 public:
  Scenery(const LevelTable& level, const std::vector<RoadSample>& road) : mLevel(level), mRoad(road) {}

  // Why the prop cannot stand there, or empty.
  std::string Blocked(const Placed& p) const {
    const Box box = p.Picture();
    if (p.footOnly) {
      const Box foot{p.x - 1, p.y - 1, p.x + 1, p.y + 1};
      if (TouchesRoad(foot, mRoad, p.picture.radius + 4)) return "stands on the road";
    } else if (TouchesRoad(box, mRoad, 6)) {
      return "covers the road";
    }
    for (const SpotRow& s : mLevel.spots) {
      if (box.Overlaps(SpotZone(s))) {
        return "covers the spot at " + std::to_string(int(s.x)) + "," + std::to_string(int(s.y));
      }
    }
    for (const Placed& o : mPlaced) {
      if (std::hypot(o.x - p.x, o.y - p.y) < o.picture.radius + p.picture.radius + 4) return "stands on " + o.name;
    }
    return {};
  }

  void Place(Placed p, bool required) {
    const std::string why = Blocked(p);
    if (!why.empty()) {
      if (required) {
        mProblems.push_back("prop " + p.name + " at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                            " " + why);
      }
      return;
    }
    mPlaced.push_back(std::move(p));
  }

  void CheckCrown(const std::string& name, const Box& crown) {
    for (const SpotRow& s : mLevel.spots) {
      if (crown.Overlaps(SpotZone(s))) mProblems.push_back(name + " covers a spot");
    }
  }

  std::vector<Placed>& All() { return mPlaced; }
  // What the level's table must change, all at once.
  std::vector<std::string>& Problems() { return mProblems; }

 private:
  const LevelTable& mLevel;
  const std::vector<RoadSample>& mRoad;
  std::vector<Placed> mPlaced;
  std::vector<std::string> mProblems;
};

const char* PropName(Prop kind) {
  switch (kind) {
    case Prop::kTree: return "tree";
    case Prop::kPine: return "pine";
    case Prop::kBush: return "bush";
    case Prop::kRock: return "rock";
    case Prop::kHouse: return "house";
    case Prop::kStump: return "stump";
  }
  return "prop";
}

std::string Numbered(const std::string& stem, size_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", n);
  return stem + "_" + text;
}

void CheckSpots(const LevelTable& level, const std::vector<RoadSample>& road, std::vector<std::string>& problems) {
  for (size_t i = 0; i < level.spots.size(); ++i) {
    const SpotRow& s = level.spots[i];
    const Box pad{s.x - 40, s.y - 24, s.x + 40, s.y + 24};
    if (TouchesRoad(pad, road, 4)) {
      problems.push_back("spot " + std::to_string(i) + " lies on the road");
    }
    for (size_t j = 0; j < i; ++j) {
      const SpotRow& o = level.spots[j];
      if (std::fabs(o.x - s.x) < 84 && std::fabs(o.y - s.y) < 52) {
        problems.push_back("spots " + std::to_string(j) + " and " + std::to_string(i) + " overlap");
      }
    }
  }
}

// Returns what keeps the level from reading well; the folder is written anyway.
std::vector<std::string> WriteBackground(const DataTree& tree, const LevelTable& level) {
  const std::vector<RoadSample> road = SampleRoad(level);
  Scenery scenery(level, road);
  CheckSpots(level, road, scenery.Problems());
  for (size_t i = 0; i < level.canopies.size(); ++i) {
    const CanopyRow& c = level.canopies[i];
    scenery.Place(Placed{Numbered("$trunk", i), DrawCanopyTrunk(), c.x, c.y, true}, true);
  }
  for (size_t i = 0; i < level.props.size(); ++i) {
    const PropRow& p = level.props[i];
    scenery.Place(
        Placed{Numbered(std::string("$") + PropName(p.kind), i), DrawProp(p.kind, static_cast<unsigned>(i)), p.x, p.y},
        true);
  }
  art::Random rnd(level.seed * 31 + 7);
  const Prop kinds[] = {Prop::kTree, Prop::kTree, Prop::kPine, Prop::kBush, Prop::kBush, Prop::kRock, Prop::kStump};
  for (int i = 0, placed = 0; i < level.scatter * 40 && placed < level.scatter; ++i) {
    const Prop kind = kinds[static_cast<int>(rnd.Next() * 7) % 7];
    const float x = static_cast<float>(rnd.Range(-10, 1034)), y = static_cast<float>(rnd.Range(40, 790));
    const size_t before = scenery.All().size();
    const std::string name = Numbered(std::string("$") + PropName(kind), 50 + static_cast<size_t>(placed));
    scenery.Place(Placed{name, DrawProp(kind, static_cast<unsigned>(i)), x, y}, false);
    if (scenery.All().size() > before) ++placed;
  }

  art::PictureFolder folder(tree, level.folder);
  // First added is the top layer: crowns, then the props by depth, then the
  // one plain picture, the ground with its road.
  for (size_t i = 0; i < level.canopies.size(); ++i) {
    const CanopyRow& c = level.canopies[i];
    const art::Canvas crown = DrawCrown(static_cast<unsigned>(i));
    const int x = static_cast<int>(c.x + c.crownDx - crown.Width() / 2),
              y = static_cast<int>(c.y + c.crownDy - crown.Height() / 2);
    scenery.CheckCrown(Numbered("^crown", i), Box{float(x + 10), float(y + 10), float(x + crown.Width() - 10),
                                                  float(y + crown.Height() - 10)});
    folder.Add(Numbered("^crown", i), x, y, crown);
  }
  std::vector<const Placed*> props;
  for (const Placed& p : scenery.All()) props.push_back(&p);
  std::stable_sort(props.begin(), props.end(),
                   [](const Placed* a, const Placed* b) { return a->Picture().y1 > b->Picture().y1; });
  for (const Placed* p : props) {
    folder.Add(p->name, static_cast<int>(p->x) - p->picture.footX, static_cast<int>(p->y) - p->picture.footY,
               p->picture.canvas);
  }
  folder.Add("ground", 0, 0, DrawGround(level, road));
  for (size_t i = 0; i < level.ambient.size(); ++i) {
    folder.AddPoint("fx/" + Numbered("point", i).substr(6), static_cast<int>(level.ambient[i].first),
                    static_cast<int>(level.ambient[i].second));
  }
  folder.Finish();
  return scenery.Problems();
}

} // namespace

void WriteDemoLevels(const DataTree& tree) {
  std::string problems;
  for (const LevelTable& level : DemoLevels()) {
    const std::vector<std::string> found = WriteBackground(tree, level);
    if (!found.empty()) {
      problems += level.file + ":\n";
      for (const std::string& problem : found) problems += "  " + problem + "\n";
    }
    tree.WriteText(level.file, LevelXml(level));
    if (level.writeCache) {
      const std::vector<uint8_t> cache = PathCacheBytes(level);
      std::string name = level.file.substr(0, level.file.size() - 4) + ".cache";
      tree.WriteBytes(name, cache.data(), cache.size());
    }
  }
  if (!problems.empty()) throw std::runtime_error(problems);
}

} // namespace datagen
