// The demo episode's level files, their background folders and the shipped
// path cache hold what the level loader reads, and the levels can be played:
// every spawn reaches the one goal and every picture named exists.
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

// Reads the generated levels as plain XML, PNG headers and cache bytes, without the game's own
// loader, so the files are held to rules written out here. The suite set-up generates the tree and
// lists the level files in sFiles, which the tests walk. Load turns one file into points and links
// and keeps the parsed document, through which tests go on to read spots and waves. Links, waves
// and the cache are then checked against those points and links.
struct Point {
  int id;
  float x, y;
  bool spawn, goal;
};

// sid and eid are point ids, not positions in the points list, so they are resolved with
// FindPoint. The cache test takes sid as the start of a track; the reachability test ignores the
// direction.
struct Link {
  int sid, eid;
  float ax, ay;
};

// Named values of an element's children, as the loader reads them.
std::map<std::string, float> Values(const XMLElement* element) {
  std::map<std::string, float> values;
  for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* name = child->Attribute("name");
    // A missing value reads as 0, a missing name is kept under the empty key, and of two children
    // with the same name the later wins. Callers index the map freely, so a name that is absent
    // reads as 0 as well.
    values[name ? name : ""] = child->FloatAttribute("value", 0.0f);
  }
  return values;
}

class LevelFiles : public testsupport::DemoDataTest {
 protected:
  // Fills sFiles once for all the tests. A mode folder that does not exist is skipped, since
  // directory_iterator would throw, and the count of levels in the first test reports it instead.
  static void SetUpTestSuite() {
    WriteDemoData(DATAGEN_EXE, "datagen-levels");
    for (const char* mode : {"td/levels_normal", "td/levels_hardcore"}) {
      if (!fs::is_directory(sRoot / mode)) continue;
      for (const fs::directory_entry& entry : fs::directory_iterator(sRoot / mode)) {
        // generic_string gives forward slashes on Windows too, which the comparisons with names
        // such as "td/levels_normal/level_01_01.xml" need.
        if (entry.path().extension() == ".xml") sFiles.push_back(fs::relative(entry.path(), sRoot).generic_string());
      }
    }
    // The order of a directory walk is unspecified; sorting keeps the failure output the same from
    // run to run.
    std::sort(sFiles.begin(), sFiles.end());
  }

  static std::string Read(const std::string& relative) {
    std::ifstream in(sRoot / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // map points into document, so it is valid only as long as this Level lives and its document is
  // not parsed again.
  struct Level {
    tinyxml2::XMLDocument document;
    const XMLElement* map = nullptr;
    std::vector<Point> points;
    std::vector<Link> links;
  };

  // Returns void because the ASSERT macros need it, and they leave only this function. Callers
  // therefore wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. Once it has passed, the six
  // sections are known to exist, and the tests use them without a null check.
  static void Load(const std::string& file, Level& level) {
    const std::string text = Read(file);
    ASSERT_EQ(level.document.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS) << file;
    level.map = level.document.FirstChildElement("map");
    ASSERT_NE(level.map, nullptr) << file;
    for (const char* name : {"li", "budget", "points", "links", "spots", "waves"}) {
      ASSERT_NE(level.map->FirstChildElement(name), nullptr) << file << " has no " << name;
    }
    for (const XMLElement* p = level.map->FirstChildElement("points")->FirstChildElement(); p;
         p = p->NextSiblingElement()) {
      std::map<std::string, float> values = Values(p);
      level.points.push_back(Point{p->IntAttribute("id"), p->FloatAttribute("x"), p->FloatAttribute("y"),
                                   values["spawn"] == 1.0f, values["goal"] == 1.0f});
    }
    for (const XMLElement* l = level.map->FirstChildElement("links")->FirstChildElement(); l;
         l = l->NextSiblingElement()) {
      level.links.push_back(Link{l->IntAttribute("sid"), l->IntAttribute("eid"), l->FloatAttribute("anchor_x"),
                                 l->FloatAttribute("anchor_y")});
    }
  }

  // Gives the first point with that id, or null for an unknown one. The result points into
  // level.points and would dangle if that vector grew.
  static const Point* FindPoint(const Level& level, int id) {
    for (const Point& p : level.points) {
      if (p.id == id) return &p;
    }
    return nullptr;
  }

  // The background folder the loader opens for the level's "li".
  static std::string BackgroundFolder(const std::string& li) {
    // Two forms are accepted. "x/td/data/bg/a.psd" is cut after the nine characters of
    // "/td/data/", leaving "bg/a.psd" and so the folder "td/data/bg". Without that part the first
    // eight characters are dropped; the min keeps substr from throwing on a shorter text.
    const size_t at = li.rfind("/td/data/");
    const std::string rest = at != std::string::npos ? li.substr(at + 9) : li.substr(std::min<size_t>(8, li.size()));
    const std::string path = "td/data/" + rest;
    return path.substr(0, path.rfind('/'));
  }

  static inline std::vector<std::string> sFiles;
};

TEST_F(LevelFiles, OneEpisodeOfThreeNormalLevelsAndAHardcoreOne) {
  int normal = 0, hardcore = 0;
  for (const std::string& file : sFiles) {
    // "level_%02d_%02d.xml"
    const std::string base = fs::path(file).filename().string();
    int episode = 0, number = 0;
    char expected[32] = {};
    // Rebuilds the name from its numbers: "level_1_1.xml" scans as 1 and 1 but is expected as
    // "level_01_01.xml", so missing zeros fail. If the scan finds no two numbers, expected stays
    // empty and the comparison fails too.
    if (std::sscanf(base.c_str(), "level_%d_%d", &episode, &number) == 2) {
      std::snprintf(expected, sizeof expected, "level_%02d_%02d.xml", episode, number);
    }
    EXPECT_EQ(base, expected);
    EXPECT_TRUE(episode >= 1 && number >= 1) << file;
    (file.find("hardcore") != std::string::npos ? hardcore : normal) += 1;
  }
  EXPECT_GE(normal, 3);
  EXPECT_GE(hardcore, 1);
  for (const char* first : {"td/levels_normal/level_01_01.xml", "td/levels_hardcore/level_01_01.xml"}) {
    EXPECT_TRUE(fs::exists(sRoot / first)) << first;
  }
  // LF line ends only.
  for (const std::string& file : sFiles) EXPECT_EQ(Read(file).find('\r'), std::string::npos) << file;
}

TEST_F(LevelFiles, EveryFileHoldsTheElementsTheLoaderReads) {
  for (const std::string& file : sFiles) {
    SCOPED_TRACE(file);
    Level level;
    ASSERT_NO_FATAL_FAILURE(Load(file, level));
    const char* li = level.map->FirstChildElement("li")->GetText();
    ASSERT_NE(li, nullptr);
    // The background path may be found by dropping its first eight characters, so a shorter text
    // could name no folder.
    EXPECT_GE(std::strlen(li), 8u);
    const char* budget = level.map->FirstChildElement("budget")->GetText();
    ASSERT_NE(budget, nullptr);
    EXPECT_GT(std::atoi(budget), 0);

    const XMLElement* spots = level.map->FirstChildElement("spots");
    ASSERT_NE(spots->FirstChildElement("spot"), nullptr);
    for (const XMLElement* s = spots->FirstChildElement("spot"); s; s = s->NextSiblingElement()) {
      std::map<std::string, float> values = Values(s);
      for (const char* bonus : {"radius_mult", "income_mult", "damage_mult"}) {
        // Has to come before the lookup below, because operator[] would add the missing name with
        // a value of 0.
        ASSERT_EQ(values.count(bonus), 1u) << "a spot at " << s->FloatAttribute("x") << " lacks " << bonus;
        EXPECT_GE(values[bonus], 1.0f);
      }
      const int type = static_cast<int>(values["type"]);
      EXPECT_TRUE(type >= 0 && type <= 2);
      // Bonuses only on the spots that are bought.
      if (type == 0) {
        // Each multiplier was just checked to be at least 1, so a sum of 3 means that all three
        // are exactly 1.
        EXPECT_EQ(values["radius_mult"] + values["income_mult"] + values["damage_mult"], 3.0f);
        EXPECT_EQ(values["cost_gold"] + values["cost_real"], 0.0f);
      }
    }

    const XMLElement* waves = level.map->FirstChildElement("waves");
    ASSERT_NE(waves->FirstChildElement("wave"), nullptr);
    int index = 0, firstSize = 0, lastSize = 0;
    for (const XMLElement* w = waves->FirstChildElement("wave"); w; w = w->NextSiblingElement(), ++index) {
      SCOPED_TRACE("wave " + std::to_string(index));
      const Point* spawn = FindPoint(level, w->IntAttribute("spawn"));
      ASSERT_NE(spawn, nullptr);
      EXPECT_TRUE(spawn->spawn);
      // -1 stands for no link. Otherwise only an earlier wave can be named: wave 3 may link to 0,
      // 1 or 2, and wave 0 to none.
      const int linked = w->IntAttribute("linked", -1);
      EXPECT_LT(linked, index);
      int size = 0;
      for (const XMLElement* e = w->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++size;
        // The default of -1 makes a missing x fail.
        EXPECT_GE(e->FloatAttribute("x", -1), 0.0f);
        // The lane is ((-y) - 65) / 65 * 20, cut towards zero. A y of -65 gives lane 0, -100 gives
        // 10, and the limits of 20 and -20 are met at -130 and 0.
        const float y = e->FloatAttribute("y");
        // The lane stays well inside the road's 30 px half width.
        EXPECT_LE(std::fabs(std::trunc(((-y) - 65.0f) / 65.0f * 20.0f)), 20.0f);
      }
      EXPECT_GT(size, 0);
      // The first wave's own timeout is added to the one shared by all waves, so 5 and 10 together
      // just reach the required 15.
      if (index == 0) {
        // Long enough to build first and call it early.
        EXPECT_GE(w->IntAttribute("timeout") + static_cast<int>(waves->FloatAttribute("timeout")), 15);
      }
      // With a single wave both sizes would be equal and the check after the loop would fail, so a
      // level needs at least two.
      if (index == 0) firstSize = size;
      lastSize = size;
    }
    // The waves grow: the last sends more than the first.
    EXPECT_GT(lastSize, firstSize);
  }
}

TEST_F(LevelFiles, EverySpawnReachesTheOneGoal) {
  for (const std::string& file : sFiles) {
    SCOPED_TRACE(file);
    Level level;
    ASSERT_NO_FATAL_FAILURE(Load(file, level));
    std::set<int> ids;
    // insert reports false for an id already in the set. Ids must be unique because FindPoint
    // stops at the first match.
    for (const Point& p : level.points) EXPECT_TRUE(ids.insert(p.id).second) << "point id " << p.id << " twice";
    for (const Link& l : level.links) {
      EXPECT_NE(FindPoint(level, l.sid), nullptr) << "link names point " << l.sid;
      EXPECT_NE(FindPoint(level, l.eid), nullptr) << "link names point " << l.eid;
    }
    const int goals = static_cast<int>(
        std::count_if(level.points.begin(), level.points.end(), [](const Point& p) { return p.goal; }));
    // Must stop the test here, since find_if below is dereferenced and would give end() if there
    // were no goal.
    ASSERT_EQ(goals, 1);
    const Point& goal = *std::find_if(level.points.begin(), level.points.end(), [](const Point& p) { return p.goal; });
    // Links join their points both ways.
    std::set<int> reached{goal.id};
    // Spreads out from the goal until a whole pass adds nothing. With goal 3 and the links 1-2 and
    // 2-3, the first pass adds 2, the second adds 1 and the third ends the loop. Ids are only ever
    // added, so it always ends.
    for (bool grew = true; grew;) {
      grew = false;
      for (const Link& l : level.links) {
        const bool s = reached.count(l.sid) != 0, e = reached.count(l.eid) != 0;
        if (s != e) {
          reached.insert(s ? l.eid : l.sid);
          grew = true;
        }
      }
    }
    int spawns = 0;
    for (const Point& p : level.points) {
      if (!p.spawn) continue;
      ++spawns;
      EXPECT_EQ(reached.count(p.id), 1u) << "spawn " << p.id << " cannot reach the goal";
    }
    EXPECT_GE(spawns, 1);
  }
}

TEST_F(LevelFiles, EpisodeHasEveryKindOfSpot) {
  // Gathered over all the files: each kind has to turn up in at least one level, not in every one.
  bool gold = false, gems = false, prebuilt = false, tutorial = false;
  for (const std::string& file : sFiles) {
    Level level;
    ASSERT_NO_FATAL_FAILURE(Load(file, level));
    for (const XMLElement* s = level.map->FirstChildElement("spots")->FirstChildElement("spot"); s;
         s = s->NextSiblingElement()) {
      std::map<std::string, float> values = Values(s);
      // Cost and type must agree on the same spot: gold goes with type 1, and cost_real with type
      // 2 in the next line.
      gold |= values["cost_gold"] > 0 && values["type"] == 1;
      gems |= values["cost_real"] > 0 && values["type"] == 2;
      prebuilt |= values["tower_id"] != 0;
      // Both coordinates are whole numbers that a float holds exactly, so == works here. The spot
      // must also be free, with both costs adding up to 0.
      tutorial |= file == "td/levels_normal/level_01_01.xml" && s->FloatAttribute("x") == 896 &&
                  s->FloatAttribute("y") == 563 && values["cost_gold"] + values["cost_real"] == 0;
    }
  }
  EXPECT_TRUE(gold);
  EXPECT_TRUE(gems);
  EXPECT_TRUE(prebuilt);
  EXPECT_TRUE(tutorial);
}

TEST_F(LevelFiles, TutorialOpensTheSpotItPointsAt) {
  // The script's "spot" command names the only spot the first lesson opens;
  // its art glows at 896, 563, so that must be the spot with that index.
  tinyxml2::XMLDocument script;
  const std::string text = Read("td/tutorial.xml");
  ASSERT_EQ(script.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
  int index = -1;
  // Stops after the first step that names a spot. Negative values are passed over, so index stays
  // -1 until a real one is found.
  for (const XMLElement* step = script.RootElement()->FirstChildElement("step"); step && index < 0;
       step = step->NextSiblingElement("step")) {
    const XMLElement* cmds = step->FirstChildElement("cmds");
    for (const XMLElement* c = cmds ? cmds->FirstChildElement("cmd") : nullptr; c; c = c->NextSiblingElement("cmd")) {
      if (std::strcmp(c->Attribute("param"), "spot") == 0 && c->IntAttribute("value") >= 0) index = c->IntAttribute("value");
    }
  }
  ASSERT_GE(index, 0);
  Level level;
  ASSERT_NO_FATAL_FAILURE(Load("td/levels_normal/level_01_01.xml", level));
  const XMLElement* s = level.map->FirstChildElement("spots")->FirstChildElement("spot");
  // The index counts from 0 over the "spot" elements alone. Running past the last one leaves null,
  // which the next check catches.
  for (int i = 0; i < index && s; ++i) s = s->NextSiblingElement("spot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FloatAttribute("x"), 896.0f);
  EXPECT_EQ(s->FloatAttribute("y"), 563.0f);
}

TEST_F(LevelFiles, BackgroundFoldersHoldTheirPicturesClearOfTheSpots) {
  for (const std::string& file : sFiles) {
    SCOPED_TRACE(file);
    Level level;
    ASSERT_NO_FATAL_FAILURE(Load(file, level));
    const std::string folder = BackgroundFolder(level.map->FirstChildElement("li")->GetText());
    tinyxml2::XMLDocument layers;
    const std::string text = Read(folder + "/layers.xml");
    ASSERT_EQ(layers.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS) << folder;
    int plain = 0, depth = 0, top = 0, fx = 0;
    for (const XMLElement* l = layers.FirstChildElement("Layers")->FirstChildElement("Layer"); l;
         l = l->NextSiblingElement("Layer")) {
      const std::string name = l->Attribute("name");
      const std::string png = Read(folder + "/" + name + ".png");
      // A PNG has 8 signature bytes, then the length and type of its first chunk, then width at
      // byte 16 and height at byte 20. All of that ends at byte 24, so be32 cannot read past the
      // end.
      ASSERT_GE(png.size(), 24u) << name;
      EXPECT_EQ(png.compare(1, 3, "PNG"), 0) << name;
      // PNG stores numbers with the high byte first: 0, 0, 4, 0 is 1024. Each char goes through
      // uint8_t because a signed one of 0x80 or more would fill the upper bits.
      const auto be32 = [&png](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
      };
      EXPECT_EQ(be32(16), l->UnsignedAttribute("width")) << name;
      EXPECT_EQ(be32(20), l->UnsignedAttribute("height")) << name;
      // Compares the name with its own lower-case copy, so a single capital letter fails.
      EXPECT_EQ(name, [&] {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        return lower;
      }());
      if (name.rfind("fx/", 0) == 0) {
        ++fx;
      } else if (name[0] == '^') {
        ++top;
      } else if (name[0] == '$') {
        ++depth;
        // A prop's picture never lies over a spot's pad.
        const float x0 = l->FloatAttribute("x"), y0 = l->FloatAttribute("y");
        const float x1 = x0 + l->FloatAttribute("width"), y1 = y0 + l->FloatAttribute("height");
        for (const XMLElement* s = level.map->FirstChildElement("spots")->FirstChildElement("spot"); s;
             s = s->NextSiblingElement()) {
          // The pad is taken as 80 by 48 around the spot: at 896, 563 it spans 856 to 936 and 539
          // to 587. Touching is allowed, so a prop whose right edge is at 856 passes.
          const float sx = s->FloatAttribute("x"), sy = s->FloatAttribute("y");
          EXPECT_FALSE(x0 < sx + 40 && sx - 40 < x1 && y0 < sy + 24 && sy - 24 < y1) << name << " covers a spot";
        }
      } else {
        ++plain;
        EXPECT_EQ(name.find('/'), std::string::npos);
      }
    }
    EXPECT_GE(plain, 1);
    EXPECT_GE(depth, 10);
    EXPECT_GE(top, 1);
    EXPECT_GE(fx, 1);
    EXPECT_TRUE(fs::exists(sRoot / (folder + "/ground.png")));
  }
}

// Reads a shipped cache the careful way: every count against what is left.
class CacheReader {
 public:
  explicit CacheReader(std::string bytes) : mBytes(std::move(bytes)) {}
  // Leaves the position alone when fewer than four bytes remain. memcpy is used because the offset
  // need not be aligned for an int32_t, and the bytes are taken in the machine's own order.
  bool Int(int32_t& out) {
    if (mAt + 4 > mBytes.size()) return false;
    std::memcpy(&out, mBytes.data() + mAt, 4);
    mAt += 4;
    return true;
  }
  // Goes through Int to share its bounds check, then copies the bits; a cast would convert the
  // number instead.
  bool Float(float& out) {
    int32_t bits;
    if (!Int(bits)) return false;
    std::memcpy(&out, &bits, 4);
    return true;
  }
  bool AtEnd() const { return mAt == mBytes.size(); }

 private:
  std::string mBytes;
  size_t mAt = 0;
};

TEST_F(LevelFiles, ShippedPathCacheHoldsATrackForEveryLinkAndLane) {
  int caches = 0;
  for (const std::string& file : sFiles) {
    const std::string name = file.substr(0, file.size() - 4) + ".cache";
    if (!fs::exists(sRoot / name)) continue;
    SCOPED_TRACE(name);
    ++caches;
    Level level;
    ASSERT_NO_FATAL_FAILURE(Load(file, level));
    std::set<int> lanes;
    for (const XMLElement* w = level.map->FirstChildElement("waves")->FirstChildElement("wave"); w;
         w = w->NextSiblingElement()) {
      for (const XMLElement* e = w->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // The same lane formula as in the wave test, with the cast cutting towards zero: y -100
        // gives 10 and y -30 gives -10. Units on one lane fall together in the set.
        lanes.insert(static_cast<int>(((-e->FloatAttribute("y")) - 65.0f) / 65.0f * 20.0f));
      }
    }
    CacheReader in(Read(name));
    // The layout is an entry count, then per entry a link index, a pair count and a track count.
    // Each track has an offset and a point count, and each point a zero followed by nx, ny, x and
    // y.
    int32_t entries = 0;
    ASSERT_TRUE(in.Int(entries));
    ASSERT_EQ(entries, static_cast<int32_t>(level.links.size()));
    std::set<int> seenLinks;
    for (int32_t i = 0; i < entries; ++i) {
      int32_t index = 0, pairs = 0, tracks = 0;
      ASSERT_TRUE(in.Int(index) && in.Int(pairs) && in.Int(tracks));
      // Checked before the index is used on level.links, whose size was just found equal to
      // entries.
      ASSERT_TRUE(index >= 0 && index < entries);
      seenLinks.insert(index);
      // The tracks are read straight after the three counts, so this reading of the layout holds
      // only when there are no pairs.
      ASSERT_EQ(pairs, 0);
      const Link& link = level.links[static_cast<size_t>(index)];
      const Point* s = FindPoint(level, link.sid);
      const Point* e = FindPoint(level, link.eid);
      ASSERT_TRUE(s && e);
      std::set<int> offsets;
      for (int32_t t = 0; t < tracks; ++t) {
        int32_t offset = 0, count = 0;
        ASSERT_TRUE(in.Int(offset) && in.Int(count));
        offsets.insert(offset);
        // Also ensures that xs[0] and xs[1] exist for the distances measured below.
        ASSERT_TRUE(count >= 20 && count <= 21) << count;
        std::vector<float> xs, ys;
        for (int32_t k = 0; k < count; ++k) {
          int32_t reserved = -1;
          float nx, ny, x, y;
          // && runs from left to right, which keeps the reads in file order.
          ASSERT_TRUE(in.Int(reserved) && in.Float(nx) && in.Float(ny) && in.Float(x) && in.Float(y));
          EXPECT_EQ(reserved, 0);
          EXPECT_NEAR(std::hypot(nx, ny), 1.0f, 1e-3f);
          xs.push_back(x);
          ys.push_back(y);
        }
        // From the link's start, shifted by the lane, towards its end, in
        // equal steps.
        EXPECT_NEAR(std::hypot(xs[0] - s->x, ys[0] - s->y), static_cast<float>(std::abs(offset)), 0.5f);
        // The lane's shift is allowed for, plus 40 px: a track at offset 10 must finish less than
        // 50 px from the link's end point.
        EXPECT_LT(std::hypot(xs.back() - e->x, ys.back() - e->y), static_cast<float>(std::abs(offset)) + 40.0f);
        // The first step is the measure for the others. A step of 10 px lets the rest differ by 10
        // * 0.05 + 0.2 = 0.7 px.
        const float first = std::hypot(xs[1] - xs[0], ys[1] - ys[0]);
        ASSERT_GT(first, 1.0f);
        for (size_t k = 2; k < xs.size(); ++k) {
          EXPECT_NEAR(std::hypot(xs[k] - xs[k - 1], ys[k] - ys[k - 1]), first, first * 0.05f + 0.2f);
        }
      }
      // Set equality works both ways: no lane used by a wave may lack a track, and no track may be
      // for an unused lane.
      EXPECT_EQ(offsets, lanes);
    }
    // There are as many entries as links, so this many distinct indices means that each link
    // appears exactly once.
    EXPECT_EQ(seenLinks.size(), level.links.size());
    // Bytes left over would mean the counts do not describe the whole file.
    EXPECT_TRUE(in.AtEnd());
  }
  EXPECT_GE(caches, 1);
}

} // namespace
