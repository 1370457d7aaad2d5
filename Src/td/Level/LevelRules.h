#pragma once
// The level's numbers that follow from the mode and the bought level-wide
// upgrades: lives and unit health (the start money is the level file's).

// 1 in hardcore (mode 3), else 25 plus the bought extra lives.
float startLives(int mode, int extraLives);
// -0.1 easy (0), +0.1 hard (2), 0 otherwise; a unit's health is
// (1 + factor) x its record's "health".
float difficultyFactor(int mode);
// A unit of that strength reached the goal. Lives never go below 0, and
// true comes back exactly once: from the hit that took the last life.
bool takeLives(float& lives, float strength);
