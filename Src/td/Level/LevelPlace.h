#pragma once
// Where the player is: the level controller's episode, level (both 0-based)
// and mode (3 is hardcore). The tables that answer per level take it.
struct LevelPlace {
  int episode = 0;
  int level = 0;
  int mode = 0;
};
