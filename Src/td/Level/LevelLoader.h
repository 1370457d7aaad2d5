#pragma once
// Loading a level file into the map, the level's pictures and, through the
// hooks, the level controller's other parts, in the level file's order:
// points, links and spots; the waves; the start money; the background and
// the spot frames with their pre-built towers; the draw list sorted.
#include "Level/LevelFile.h"
#include "Level/LevelMap.h"
#include "Level/SpotSpriteSet.h"

#include <functional>
#include <memory>
#include <string>

struct LevelLoadContext {
  float pointScale = 1.0f;
  // The shop's "startBudget" / 100.
  float startBudgetFactor = 0.0f;

  // Each may be empty.
  std::function<void(const tinyxml2::XMLElement* waves)> loadWaves;
  std::function<void(int startMoney)> addStartMoney;
  std::function<void(file::ImageContainer& folder)> readAmbient;
  // The spot frame's name ("#n"): bought in an earlier play.
  std::function<bool(const std::wstring& spotFrameName)> isSpotOwned;
  // A spot with a "tower_id": the tower stands there at no charge (the
  // controller adds its price to the money and builds it).
  std::function<void(TDSpot& spot, TDFrameEntry* spotFrame, int32_t towerId)> buildPrebuiltTower;
};

struct LevelLoadResult {
  int levelBudget = 0;
  int startMoney = 0;
};

// The previous pictures go first (their frames point at the previous
// spots). False for a refused file or graph, logged, with the map empty,
// no pictures and no hook called.
bool loadLevelMap(const std::wstring& path, const LevelLoadContext& context, LevelFile& file, LevelMap& map,
                  std::unique_ptr<SpotSpriteSet>& spotSprites, LevelLoadResult& result);
