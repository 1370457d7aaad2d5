#pragma once
// A scratch data folder (the current folder) with its own per-user folder
// and a fresh profiles document, over the sound system's null device.
#include "sound/SoundTestSupport.h"

#include "Content/ProgressHost.h"

#include <string>
#include <vector>

namespace contenttest {

namespace fs = filetest::fs;

class ContentTest : public soundtest::SoundTest {
 protected:
  void SetUp() override;

  static void WriteText(const std::string& path, const std::string& text) {
    filetest::WriteBytes(fs::u8path(path), text);
  }
  fs::path UserFolder() const { return mRoot / "user"; }
  fs::path ProfilesFile() const { return UserFolder() / "profiles.xml"; }
};

// The level controller as the progress record sees it.
struct TestHost : ProgressHost {
  int mode = 0;
  // Normal and hardcore level counts per episode.
  std::vector<int> normalLevels = {3, 2};
  std::vector<int> hardcoreLevels = {2, 1};
  std::vector<bool> available = {true, false};
  std::vector<int> upgrades = {10, 11, 12};

  int currentMode() const override { return mode; }
  int episodeCount() const override { return static_cast<int>(normalLevels.size()); }
  int levelCount(int episode, bool hardcore) const override {
    const std::vector<int>& counts = hardcore ? hardcoreLevels : normalLevels;
    return episode >= 0 && episode < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(episode)] : 0;
  }
  bool isEpisodeAvailable(int episode) const override {
    return episode >= 0 && episode < static_cast<int>(available.size()) && available[static_cast<size_t>(episode)];
  }
  std::vector<int> upgradeIds() const override { return upgrades; }
};

} // namespace contenttest
