// The demo levels through the game's own readers: each file is accepted
// with its road graph, the shipped path cache reads and holds the very
// tracks the game would compute, and every unit and tower the levels name
// is a row of the generated sheets.
#include "Level/LevelFile.h"
#include "Level/LevelMap.h"
#include "Level/PathCache.h"
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the levels as data, with no render and no pictures. LevelFile parses the text, LevelMap
// builds points, links, roads and spots from it, and PathCache either computes tracks from that
// map or parses the shipped ones against the same links. The last test leaves those readers aside
// and compares the raw XML with the CSV sheets. The tests share the generated tree but change
// nothing in it, so their order does not matter.
const char* const kLevels[] = {"td/levels_normal/level_01_01.xml", "td/levels_normal/level_01_02.xml",
                               "td/levels_normal/level_01_03.xml", "td/levels_hardcore/level_01_01.xml"};

// Widens char by char, which is right for plain ASCII paths like those in kLevels but would not
// decode UTF-8.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class DemoLevels : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-demo-levels"); }

  // Paths are taken from sRoot, so the tests need not enter the tree. A file that cannot be opened
  // reads as an empty string.
  static std::string Read(const std::string& relative) {
    std::ifstream in(sRoot / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A sheet's rows as name -> field maps, by the header's names.
  static std::vector<std::map<std::string, std::string>> Sheet(const std::string& relative) {
    std::istringstream lines(Read(relative));
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::string field;
      std::istringstream cut(line);
      while (std::getline(cut, field, ';')) fields.push_back(field);
      // The first line with any fields becomes the header; blank lines before it are skipped, as
      // header is still empty then.
      if (header.empty()) {
        header = fields;
        continue;
      }
      std::map<std::string, std::string> row;
      // Stops at the shorter of the two, so a short row simply lacks its last columns. With the
      // header "id;type", the line "7;1" gives id 7 and type 1, while "7;" gives only id, because
      // getline yields no field after the last separator.
      for (size_t i = 0; i < fields.size() && i < header.size(); ++i) row[header[i]] = fields[i];
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(DemoLevels, EveryLevelIsAcceptedWithItsRoadsAndSpots) {
  for (const char* name : kLevels) {
    SCOPED_TRACE(name);
    LevelFile file;
    ASSERT_TRUE(file.parse(Read(name), Wide(name)));
    EXPECT_TRUE(fs::exists(sRoot / (folderOf(file.backgroundPath()) + "/layers.xml"))) << file.backgroundPath();
    LevelMap map;
    ASSERT_TRUE(map.load(file, 1.0f));
    EXPECT_GE(map.links.size(), 4u);
    EXPECT_GE(map.spots.size(), 10u);
    // Every wave has tracks on its way: computed here for the level's waves.
    PathCache computed;
    // Needs a map that has loaded, since the tracks come from its points, links and roads together
    // with the lanes the waves ask for.
    computed.computeTracks(map.points, map.links, map.roads, readWaveTrackSpecs(file.waves()));
    EXPECT_FALSE(computed.entries().empty());
  }
}

TEST_F(DemoLevels, ShippedCacheHoldsTheTracksTheGameComputes) {
  int shipped = 0;
  for (const char* name : kLevels) {
    // Cuts the four characters of ".xml", so td/a.xml looks for td/a.cache.
    const std::string cacheName = std::string(name).substr(0, std::string(name).size() - 4) + ".cache";
    // A level may come without a cache. The count checked after the loop keeps the test from
    // passing when none was found.
    if (!fs::exists(sRoot / cacheName)) continue;
    SCOPED_TRACE(cacheName);
    ++shipped;
    LevelFile file;
    ASSERT_TRUE(file.parse(Read(name), Wide(name)));
    LevelMap map;
    ASSERT_TRUE(map.load(file, 1.0f));
    const std::string bytes = Read(cacheName);
    PathCache cache;
    // Parsed against the same map.links that computeTracks gets below, so a link taken from a
    // computed entry can be looked up in the cache.
    ASSERT_TRUE(cache.parseCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map.links));
    PathCache computed;
    computed.computeTracks(map.points, map.links, map.roads, readWaveTrackSpecs(file.waves()));
    ASSERT_FALSE(computed.entries().empty());
    for (const PathCacheEntry* entry : computed.entries()) {
      for (const auto& [offset, track] : entry->tracks) {
        const Track* read = cache.findTrack(entry->link, offset);
        ASSERT_NE(read, nullptr) << "no track at offset " << offset;
        ASSERT_EQ(read->size(), track.size());
        for (size_t k = 0; k < track.size(); ++k) {
          // Floats between 512 and 1024 lie about 0.00006 apart, so 0.001 allows for rounding in
          // the coordinates but not for a different track. The direction values are smaller and
          // get a tighter limit.
          EXPECT_NEAR((*read)[k].x, track[k].x, 1e-3f);
          EXPECT_NEAR((*read)[k].y, track[k].y, 1e-3f);
          EXPECT_NEAR((*read)[k].nx, track[k].nx, 1e-4f);
          EXPECT_NEAR((*read)[k].ny, track[k].ny, 1e-4f);
        }
      }
    }
  }
  EXPECT_GE(shipped, 1);
}

TEST_F(DemoLevels, UnitsAndTowersTheLevelsNameAreSheetRows) {
  std::set<std::string> units, buildable;
  for (const auto& row : Sheet("td/units_sheet.csv")) units.insert(row.at("id"));
  for (const auto& row : Sheet("td/towers_sheet.csv")) {
    // Only rows of type "1" may stand on a spot. The count comes first because a short row has no
    // "type" key, and at() would throw.
    if (row.count("type") && row.at("type") == "1") buildable.insert(row.at("id"));
  }
  // Empty sets would make every lookup below fail, so an unreadable sheet is reported here once.
  ASSERT_FALSE(units.empty());
  ASSERT_FALSE(buildable.empty());
  for (const char* name : kLevels) {
    SCOPED_TRACE(name);
    tinyxml2::XMLDocument document;
    const std::string text = Read(name);
    ASSERT_EQ(document.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* map = document.FirstChildElement("map");
    for (const tinyxml2::XMLElement* w = map->FirstChildElement("waves")->FirstChildElement("wave"); w;
         w = w->NextSiblingElement()) {
      // Each child of a wave counts as a unit, whatever its tag is called.
      for (const tinyxml2::XMLElement* e = w->FirstChildElement(); e; e = e->NextSiblingElement()) {
        EXPECT_EQ(units.count(e->Attribute("id")), 1u) << "unit " << e->Attribute("id");
      }
    }
    for (const tinyxml2::XMLElement* s = map->FirstChildElement("spots")->FirstChildElement("spot"); s;
         s = s->NextSiblingElement()) {
      for (const tinyxml2::XMLElement* v = s->FirstChildElement(); v; v = v->NextSiblingElement()) {
        // A spot's children are name and value pairs, and spots without a tower_id are passed
        // over. The value is matched as text, so it must be spelled just as in the sheet's id
        // column.
        if (std::string(v->Attribute("name")) == "tower_id") {
          EXPECT_EQ(buildable.count(v->Attribute("value")), 1u) << "tower " << v->Attribute("value");
        }
      }
    }
  }
}

} // namespace
