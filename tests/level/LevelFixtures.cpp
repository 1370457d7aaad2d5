/*
 * Turns a Level description into the XML text that the tests parse or write to disk. levelXml()
 * writes the elements in a fixed order into one string stream, leaving out those named in omit.
 * straightLink() helps to fill the description beforehand and needs the points to be in place
 * already.
 */
#include "level/LevelFixtures.h"

#include <algorithm>
#include <sstream>

namespace leveltest {

namespace {

bool omitted(const Level& level, const std::string& name) {
  return std::find(level.omit.begin(), level.omit.end(), name) != level.omit.end();
}

// Values go out unescaped, so a quote or an ampersand in one would break the XML.
void writeValues(std::ostringstream& out, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) out << "<v name=\"" << name << "\" value=\"" << value << "\"/>";
}

} // namespace

std::string levelXml(const Level& level) {
  std::ostringstream out;
  out << "<map>\n";
  if (!omitted(level, "li")) out << "<li>" << level.li << "</li>\n";
  if (!omitted(level, "budget")) out << "<budget>" << level.budget << "</budget>\n";
  // Omitting drops the whole element, whereas an empty list still writes an empty one.
  if (!omitted(level, "points")) {
    out << "<points>\n";
    for (const Point& p : level.points) {
      out << "<point id=\"" << p.id << "\" x=\"" << p.x << "\" y=\"" << p.y << "\">";
      writeValues(out, p.values);
      out << "</point>\n";
    }
    out << "</points>\n";
  }
  if (!omitted(level, "links")) {
    out << "<links>\n";
    for (const Link& l : level.links)
      out << "<link sid=\"" << l.sid << "\" eid=\"" << l.eid << "\" anchor_x=\"" << l.anchorX << "\" anchor_y=\""
          << l.anchorY << "\"/>\n";
    out << "</links>\n";
  }
  if (!omitted(level, "spots")) {
    out << "<spots>\n";
    for (const Spot& s : level.spots) {
      out << "<" << s.tag << " x=\"" << s.x << "\" y=\"" << s.y << "\">";
      writeValues(out, s.values);
      out << "</" << s.tag << ">\n";
    }
    out << "</spots>\n";
  }
  if (!omitted(level, "waves")) {
    out << "<waves timeout=\"0\">\n";
    for (const Wave& w : level.waves) {
      out << "<wave timeout=\"1\" spawn=\"" << w.spawn << "\">";
      // Entries differ in y alone; id and x are fixed.
      for (float y : w.entryY) out << "<e id=\"1\" x=\"0\" y=\"" << y << "\"/>";
      out << "</wave>\n";
    }
    out << "</waves>\n";
  }
  out << "</map>\n";
  return out.str();
}

// Both ids must belong to points already in the level; with duplicate ids the first point counts.
// Ends at (0, 0) and (100, 40) give the anchor (50, 20).
Link straightLink(const Level& level, int32_t sid, int32_t eid) {
  const Point* s = nullptr;
  const Point* e = nullptr;
  for (const Point& p : level.points) {
    if (p.id == sid && !s) s = &p;
    if (p.id == eid && !e) e = &p;
  }
  return Link{sid, eid, (s->x + e->x) / 2, (s->y + e->y) / 2};
}

} // namespace leveltest
