#pragma once

// A finished level as the result window builds it and the progress record
// keeps it.
struct LevelResult {
  int kills = 0;
  int combo = 0;
  int healthBonus = 0;
  int stars = 0;
  int gems = 0;
  // Best kills + healthBonus so far.
  int high = 0;
  int mode = 0;
};
