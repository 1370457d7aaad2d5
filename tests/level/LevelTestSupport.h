#pragma once
// A scratch data folder with the log captured, for the level file, the map
// and the path cache.
#include "files/FileTestSupport.h"
#include "level/LevelFixtures.h"

#include "Ostrane/Core/Base/Log.h"
#include "Platform/win32/Win32Process.h"

#include <string>

namespace leveltest {

class CapturedLog : public base::LogOutput {
 public:
  explicit CapturedLog(std::wstring* text) : mText(text) {}
  void Write(const std::wstring& text) override { *mText += text; }

 private:
  std::wstring* mText;
};

class LevelTest : public filetest::DataFolderTest {
 protected:
  void SetUp() override {
    filetest::DataFolderTest::SetUp();
    log().clear();
  }
  // The output lives as long as the log, which outlives every static.
  static std::wstring& log() {
    static std::wstring& text = [] () -> std::wstring& {
      auto* t = new std::wstring;
      base::MainLog::Instance()->AddDebugOutput(new CapturedLog(t));
      return *t;
    }();
    return text;
  }
  static bool logHas(const std::wstring& part) { return log().find(part) != std::wstring::npos; }
  static std::string logText() { return win32::WideToUtf8(log()); }

  static void writeFile(const std::wstring& path, const std::string& bytes) { filetest::WriteBytes(path, bytes); }
};

// A spawn point 1 at the left, a goal 3 at the right, one point between.
inline Level lineLevel() {
  Level level;
  level.points = {{1, 0, 100, {{"spawn", "1"}}}, {2, 100, 100, {}}, {3, 200, 100, {{"goal", "1"}}}};
  level.links = {straightLink(level, 1, 2), straightLink(level, 2, 3)};
  level.spots = {{150, 50, {{"radius_mult", "1"}, {"damage_mult", "1"}, {"income_mult", "1"}}}};
  level.waves = {{1, {-65.0f}}};
  return level;
}

} // namespace leveltest
