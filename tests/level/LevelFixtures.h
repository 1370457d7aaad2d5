#pragma once
// Level files made by code: a readable description turned into the XML the
// game reads, so each test shows the map it is about.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace leveltest {

struct Point {
  int32_t id;
  float x, y;
  std::vector<std::pair<std::string, std::string>> values;  // name, value text
};

struct Link {
  int32_t sid, eid;
  float anchorX, anchorY;
};

struct Spot {
  float x, y;
  std::vector<std::pair<std::string, std::string>> values;
  std::string tag = "spot";
};

struct Wave {
  int32_t spawn;
  std::vector<float> entryY;  // one spawn entry per value
};

struct Level {
  std::string li = "C:/art/td/data/levels/l1/ground.png";
  std::string budget = "200";
  std::vector<Point> points;
  std::vector<Link> links;
  std::vector<Spot> spots;
  std::vector<Wave> waves;
  // Element names left out of the file, to make broken ones.
  std::vector<std::string> omit;
};

std::string levelXml(const Level& level);

// A straight link's anchor: the midpoint of its two points.
Link straightLink(const Level& level, int32_t sid, int32_t eid);

} // namespace leveltest
