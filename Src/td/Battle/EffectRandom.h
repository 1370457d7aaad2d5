#pragma once
// The random stream of decoration: particle pre-runs, ambient timings and
// any other effect the player only sees. Kept apart from math::Random so
// that whether effects exist, load or are drawn never shifts the numbers
// the simulation draws.
#include <cstdint>

// A value in [0, 1).
float effectRandom();
// A value in [low, high); low itself when the range is empty or inverted.
float effectRandomRange(float low, float high);
// Restarts the stream; each level starts it afresh so its decoration plays
// the same on every run.
void seedEffectRandom(uint32_t seed);
