/*
 * Works out a level's starting numbers from its mode and counts the lives down to defeat.
 */
#include "Level/LevelRules.h"

float startLives(int mode, int extraLives) { return mode == 3 ? 1.0f : 25.0f + static_cast<float>(extraLives); }

float difficultyFactor(int mode) {
  if (mode == 0) return -0.1f;
  if (mode == 2) return 0.1f;
  return 0.0f;
}

bool takeLives(float& lives, float strength) {
  // Zero means the last life is already gone, so later hits report nothing.
  if (lives == 0.0f) return false;
  lives -= strength;
  if (lives > 0.0f) return false;
  lives = 0.0f;
  return true;
}
