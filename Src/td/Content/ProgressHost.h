#pragma once
// What the progress record asks of the level controller: the difficulty
// mode being played, the episode setup and the upgrade table. Kept as an
// interface so the record can live (and be tested) without a level.
#include <vector>

class PlayerProgress;

class ProgressHost {
 public:
  virtual ~ProgressHost() = default;

  // The mode of the level controller (3 is hardcore), never the stored one.
  virtual int currentMode() const = 0;
  virtual int episodeCount() const = 0;
  // The episode's hardcore levels when hardcore is set, else its normal ones.
  virtual int levelCount(int episode, bool hardcore) const = 0;
  virtual bool isEpisodeAvailable(int episode) const = 0;
  // Every upgrade of the upgrade table, in table order.
  virtual std::vector<int> upgradeIds() const = 0;
  // The current profile changed: the level's gems and mode, the tutorial
  // and the screen mode follow the record's new profile.
  virtual void profileSelected(PlayerProgress& progress) {}
};
