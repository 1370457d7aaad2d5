/*
 * Loads a level in a fixed order: file and map, then waves and start money, then a sprite for each
 * spot along with its prebuilt tower. Callbacks left unset in the context are skipped.
 */
#include "Level/LevelLoader.h"

#include "Ostrane/Core/Base/Encoding.h"

bool loadLevelMap(const std::wstring& path, const LevelLoadContext& context, LevelFile& file, LevelMap& map,
                  std::unique_ptr<SpotSpriteSet>& spotSprites, LevelLoadResult& result) {
  spotSprites.reset();
  result = LevelLoadResult();
  // The map is read only if the file loads. On failure no callback has run, the result holds its
  // defaults and there are no spot sprites.
  if (!file.load(path) || !map.load(file, context.pointScale)) {
    map.clear();
    return false;
  }
  result.levelBudget = file.budget();
  if (context.loadWaves) context.loadWaves(file.waves());
  result.startMoney = startMoney(result.levelBudget, context.startBudgetFactor);
  if (context.addStartMoney) context.addStartMoney(result.startMoney);

  spotSprites = std::make_unique<SpotSpriteSet>(base::ToWide(file.backgroundPath(), base::Utf8), context.readAmbient);
  for (size_t n = 0; n < map.spots.size(); ++n) {
    TDSpot& spot = *map.spots[n];
    // Ownership is looked up by the spot's position in the map, the first being "#0".
    const std::wstring name = L"#" + std::to_wstring(n);
    const bool owned = context.isSpotOwned && context.isSpotOwned(name);
    TDFrameEntry* frame = spotSprites->addSpot(spot, static_cast<int>(n), owned);
    const int32_t towerId = spot.prebuiltTowerId();
    if (towerId != 0 && context.buildPrebuiltTower) context.buildPrebuiltTower(spot, frame, towerId);
  }
  spotSprites->sortByDrawOrder();
  return true;
}
