#pragma once
// One level's XML file: its name from mode, episode and level, and the
// checked document. A file that cannot be read, does not parse or lacks
// one of the elements the game needs is refused with a logged error.
#include <tinyxml2.h>

#include <string>

// "td/levels_normal/" or, in mode 3, "td/levels_hardcore/", then
// "level_EE_LL.xml" with the 1-based episode and level numbers.
std::wstring levelFileName(int mode, int episode, int level);
// The picture path the "li" text names, under "td/data/": what follows its
// last "/td/data/", or else the text without its first eight characters.
// Empty when the text is shorter than that, which names no picture.
std::string backgroundPathFromLi(const std::string& li);
// Everything before the last "/" or "\"; empty without either.
std::string folderOf(const std::string& path);
// budget + trunc(budget x factor).
int startMoney(int budget, float startBudgetFactor);

class LevelFile {
 public:
  LevelFile() = default;
  LevelFile(const LevelFile&) = delete;
  LevelFile& operator=(const LevelFile&) = delete;

  // Through the file manager, so also from the data archive.
  bool load(const std::wstring& path);
  // `path` names the file in messages.
  bool parse(const std::string& text, const std::wstring& path);

  const std::wstring& path() const { return mPath; }
  const tinyxml2::XMLElement* points() const { return mPoints; }
  const tinyxml2::XMLElement* links() const { return mLinks; }
  const tinyxml2::XMLElement* spots() const { return mSpots; }
  const tinyxml2::XMLElement* waves() const { return mWaves; }
  // The "budget" text's leading decimal number; 0 without digits.
  int budget() const { return mBudget; }
  const std::string& liText() const { return mLi; }
  // "td/data/..." from "li"; the background folder is its folder.
  const std::string& backgroundPath() const { return mBackground; }

 private:
  bool refuse(const wchar_t* why);

  tinyxml2::XMLDocument mDoc;
  std::wstring mPath;
  const tinyxml2::XMLElement* mPoints = nullptr;
  const tinyxml2::XMLElement* mLinks = nullptr;
  const tinyxml2::XMLElement* mSpots = nullptr;
  const tinyxml2::XMLElement* mWaves = nullptr;
  int mBudget = 0;
  std::string mLi;
  std::string mBackground;
};
