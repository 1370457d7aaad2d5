#pragma once
// Attribute reads for level files: a missing attribute, or one that is not
// a finite number, reads as 0.
#include "Level/LevelNumbers.h"

#include <tinyxml2.h>

#include <cstdint>

inline float floatAttribute(const tinyxml2::XMLElement* element, const char* name) {
  float value = 0.0f;
  if (element->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS) return 0.0f;
  return finiteOrZero(value);
}

inline int32_t intAttribute(const tinyxml2::XMLElement* element, const char* name) {
  int value = 0;
  if (element->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return 0;
  return value;
}
