#pragma once
// The level's handling of its gem list, each frame and on a press.
class LevelPurse;
class TDSpecialList;

// The gems move at 1.5 x the step; a gem that waited more than 5 s flies
// to the counter by itself and the purse gains it.
void updateDroppedGems(TDSpecialList& gems, LevelPurse& purse, float step);
// A waiting gem near the point is the purse's and flies; false when none.
bool collectGemAt(TDSpecialList& gems, LevelPurse& purse, float x, float y);
