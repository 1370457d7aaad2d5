#pragma once
// A demo level's start may open its unlock message (state 11): it is
// answered at the generated message's "ok" as the player would, item by item.
#include "Level/TDMap.h"

namespace testsupport {

constexpr int kUnlockOkX = 512, kUnlockOkY = 564;

// The number of "ok"s it took.
inline int acknowledgeLevelIntro(TDMap& map) {
  int oks = 0;
  for (; oks < 50 && map.gameState == 11; ++oks) {
    map.update(0.0f);
    map.onMouseUp(kUnlockOkX, kUnlockOkY);
  }
  return oks;
}

// The level started as the player would reach it: its intro answered.
inline int startLevel(TDMap& map, int mode, int episode, int level) {
  map.mode = mode;
  map.episode = episode;
  map.level = level;
  map.startLevel();
  return acknowledgeLevelIntro(map);
}

} // namespace testsupport
