#pragma once
// Named numbers read from the child elements of an XML element
// (<anything name="..." value="..."/>): map points, build spots and upgrade
// steps carry them. Absent names read as 0.
#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class NamedValues {
 public:
  NamedValues() = default;
  // Every child element, whatever its tag; null reads nothing.
  explicit NamedValues(const tinyxml2::XMLElement* element);

  // A later entry of the same name replaces the earlier one.
  void readEntry(const tinyxml2::XMLElement* entry);
  void set(const std::string& name, float value);

  // An absent name yields 0 and is added with 0.
  float getFloat(const std::string& name);
  // An absent name yields empty text and is added.
  std::wstring getText(const std::string& name);

  // Read-only test that adds nothing.
  bool has(const std::string& name) const { return mFloats.count(name) != 0; }
  // Read-only lookup that adds nothing; absent names give `fallback`.
  float peekFloat(const std::string& name, float fallback = 0.0f) const;

 private:
  std::map<std::string, float> mFloats;
  std::map<std::string, std::wstring> mTexts;
};
