/*
 * Turns one level table into the XML text of its level file, built up in a single string from top
 * to bottom. Floating-point numbers pass through Num, and named settings through Value, which
 * makes the small v elements inside points and spots. Waves are not written as the table's groups
 * but as the single units ExpandWave makes of them.
 */
#include "LevelXml.h"

#include "WaveEntries.h"

#include <cstdio>

namespace datagen::levels {

namespace {

// %g keeps six significant digits and drops trailing zeros, so 0.850 becomes 0.85 and 30.0 becomes
// 30.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Value(const char* name, double value) {
  return std::string("      <v name=\"") + name + "\" value=\"" + Num(value) + "\"/>\n";
}

} // namespace

std::string LevelXml(const LevelTable& level) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map>\n";
  xml += "  <li>" + level.li + "</li>\n";
  xml += "  <budget>" + std::to_string(level.budget) + "</budget>\n";

  xml += "  <points>\n";
  for (const PointRow& p : level.points) {
    xml += "    <point id=\"" + std::to_string(p.id) + "\" x=\"" + Num(p.x) + "\" y=\"" + Num(p.y) + "\">\n";
    // A point with neither role still gets its element, just with nothing inside.
    if (p.role == PointRow::kSpawn) xml += Value("spawn", 1);
    if (p.role == PointRow::kGoal) xml += Value("goal", 1);
    xml += "    </point>\n";
  }
  xml += "  </points>\n";

  xml += "  <links>\n";
  for (const LinkRow& l : level.links) {
    xml += "    <link sid=\"" + std::to_string(l.sid) + "\" eid=\"" + std::to_string(l.eid) + "\" anchor_x=\"" +
           Num(l.anchorX) + "\" anchor_y=\"" + Num(l.anchorY) + "\"/>\n";
  }
  xml += "  </links>\n";

  xml += "  <spots>\n";
  for (const SpotRow& s : level.spots) {
    xml += "    <spot x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\">\n";
    xml += Value("type", s.type);
    xml += Value("cost_gold", s.costGold);
    xml += Value("cost_real", s.costGems);
    xml += Value("radius_mult", s.radiusMult);
    xml += Value("damage_mult", s.damageMult);
    xml += Value("income_mult", s.incomeMult);
    // Zero leaves the element out altogether.
    if (s.towerId != 0) xml += Value("tower_id", s.towerId);
    xml += "    </spot>\n";
  }
  xml += "  </spots>\n";

  xml += "  <waves timeout=\"" + Num(level.wavesTimeout) + "\">\n";
  for (const WaveRow& w : level.waves) {
    xml += "    <wave timeout=\"" + std::to_string(w.timeout) + "\" spawn=\"" + std::to_string(w.spawn) +
           "\" wipeAward=\"" + std::to_string(w.wipeAward) + "\" scale=\"1\"";
    // Zero is a valid value here and is written; only a negative one leaves the attribute out.
    if (w.linked >= 0) xml += " linked=\"" + std::to_string(w.linked) + "\"";
    xml += ">\n";
    for (const Entry& e : ExpandWave(w)) {
      xml += "      <unit id=\"" + std::to_string(e.unit) + "\" upgrade=\"" + std::to_string(e.upgrade) + "\" x=\"" +
             Num(e.x) + "\" y=\"" + Num(e.y) + "\"/>\n";
    }
    xml += "    </wave>\n";
  }
  xml += "  </waves>\n</map>\n";
  return xml;
}

} // namespace datagen::levels
