/*
 * Keeps each named number twice, as a float and as ready-made text, in two maps that are written
 * together and so hold the same names. Entries read from XML pass through set, which makes the
 * text from the float. getFloat and getText add a name they do not find, while has and peekFloat
 * leave the maps alone.
 */
#include "Level/NamedValues.h"

#include "Level/LevelNumbers.h"

#include <tinyxml2.h>

#include <cstdio>

namespace {

std::wstring floatText(float value) {
  // Nine significant digits give the float back exactly.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

} // namespace

NamedValues::NamedValues(const tinyxml2::XMLElement* element) {
  if (!element) return;
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement())
    readEntry(child);
}

void NamedValues::readEntry(const tinyxml2::XMLElement* entry) {
  const char* name = entry->Attribute("name");
  float value = 0.0f;
  if (entry->QueryFloatAttribute("value", &value) != tinyxml2::XML_SUCCESS) value = 0.0f;
  // "nan", "inf" or an overflowing number are not numbers the game can use.
  set(name ? name : "", finiteOrZero(value));
}

void NamedValues::set(const std::string& name, float value) {
  mFloats[name] = value;
  mTexts[name] = floatText(value);
}

float NamedValues::getFloat(const std::string& name) {
  auto found = mFloats.find(name);
  if (found != mFloats.end()) return found->second;
  set(name, 0.0f);
  return 0.0f;
}

std::wstring NamedValues::getText(const std::string& name) {
  auto found = mTexts.find(name);
  if (found != mTexts.end()) return found->second;
  // Text added this way is empty, whereas a name first asked for through getFloat gets the text 0.
  mFloats[name] = 0.0f;
  mTexts[name] = std::wstring();
  return std::wstring();
}

float NamedValues::peekFloat(const std::string& name, float fallback) const {
  auto found = mFloats.find(name);
  return found != mFloats.end() ? found->second : fallback;
}
