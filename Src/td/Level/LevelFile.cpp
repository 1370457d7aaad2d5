/*
 * Names, reads and checks one level's XML and keeps pointers to the elements the game needs. load
 * fetches the text and hands it to parse, which drops earlier results, looks up the required
 * elements and extracts the budget and background path; failures go through refuse. The element
 * pointers point into the document held by the object, so they last only until the next parse or
 * its destruction.
 */
#include "Level/LevelFile.h"

#include "Content/TextFiles.h"
#include "Level/LevelNumbers.h"
#include "Ostrane/Core/Base/Log.h"

#include <cstdio>
#include <cstdlib>

std::wstring levelFileName(int mode, int episode, int level) {
  wchar_t name[96];
  // Episode 0, level 4 in mode 3 gives "td/levels_hardcore/level_01_05.xml".
  std::swprintf(name, sizeof name / sizeof name[0], L"td/levels_%ls/level_%02d_%02d.xml",
                mode == 3 ? L"hardcore" : L"normal", episode + 1, level + 1);
  return name;
}

std::string backgroundPathFromLi(const std::string& li) {
  static const std::string kMarker = "/td/data/";
  // Searching from the end drops whatever precedes the last marker: "x/td/data/maps/a.jpg" becomes
  // "td/data/maps/a.jpg".
  const size_t found = li.rfind(kMarker);
  if (found != std::string::npos) return "td/data/" + li.substr(found + kMarker.size());
  if (li.size() < 8) return std::string();
  // For example, "12345678maps/a.jpg" becomes "td/data/maps/a.jpg".
  return "td/data/" + li.substr(8);
}

std::string folderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

int startMoney(int budget, float startBudgetFactor) {
  // The extra part loses its fraction: 15 with a factor of 0.1 adds 1, not 1.5, and gives 16.
  return budget + truncToInt32(static_cast<float>(budget) * startBudgetFactor);
}

bool LevelFile::refuse(const wchar_t* why) {
  // Nothing of a refused file is handed out.
  mPoints = mLinks = mSpots = mWaves = nullptr;
  OE_LOG_BLOCK(L"Level file '%s' is refused: %s\n", mPath, why);
  return false;
}

bool LevelFile::load(const std::wstring& path) {
  mPath = path;
  const std::string text = readWholeFile(path);
  // An existing but empty file is refused here too, because only the text is checked.
  if (text.empty()) return refuse(L"it is missing or cannot be read");
  return parse(text, path);
}

bool LevelFile::parse(const std::string& text, const std::wstring& path) {
  mPath = path;
  // Cleared before parsing, because Parse frees the old tree and these pointers would dangle if it
  // failed.
  mPoints = mLinks = mSpots = mWaves = nullptr;
  mBudget = 0;
  mLi.clear();
  mBackground.clear();
  if (mDoc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return refuse(L"it is not well-formed XML");
  const tinyxml2::XMLElement* map = mDoc.FirstChildElement("map");
  if (!map) return refuse(L"it has no \"map\" element");
  const tinyxml2::XMLElement* li = map->FirstChildElement("li");
  const tinyxml2::XMLElement* budget = map->FirstChildElement("budget");
  mPoints = map->FirstChildElement("points");
  mLinks = map->FirstChildElement("links");
  mSpots = map->FirstChildElement("spots");
  mWaves = map->FirstChildElement("waves");
  if (!li) return refuse(L"it has no \"li\" element");
  if (!budget) return refuse(L"it has no \"budget\" element");
  if (!mPoints) return refuse(L"it has no \"points\" element");
  if (!mLinks) return refuse(L"it has no \"links\" element");
  if (!mSpots) return refuse(L"it has no \"spots\" element");
  if (!mWaves) return refuse(L"it has no \"waves\" element");

  // The C library's decimal conversion, kept inside int's range.
  const char* budgetText = budget->GetText();
  if (budgetText) {
    const long value = std::strtol(budgetText, nullptr, 10);
    // long is wider than int on some platforms, so 3000000000 becomes 2147483647 there instead of
    // being cut to its low bits.
    mBudget = value > 2147483647L ? 2147483647 : value < -2147483647L - 1 ? -2147483647 - 1 : static_cast<int>(value);
  }

  // GetText returns null for an element without text, and a std::string must not be assigned from
  // null.
  mLi = li->GetText() ? li->GetText() : "";
  mBackground = backgroundPathFromLi(mLi);
  if (mBackground.empty()) return refuse(L"its \"li\" text names no background picture");
  return true;
}
