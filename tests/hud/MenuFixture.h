#pragma once
// A level controller over small "td/ui", "td/data/mm" and
// "td/data/profiles" folders shaped like the game's, with the name font
// "main_32_2" as a probe font (a to z, "A", "V", "?" and the space).
#include "hud/HudFixture.h"

#include "Content/TDFrameEntry.h"
#include "Hud/HUDButtonOver.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <memory>
#include <vector>

namespace hud_test {

// The dialog box: ok at x 292-492, cancel at 532-732, both y 484-548; a
// message moves ok to 412-612.
std::vector<Layer> DialogLayers();
// The profiles screen: slots "profile1".."profile5" at y 218 + 64 (N - 1),
// 58 high, x 312-712; buttons create, rename, delete, back, confirm and
// the signs p1..p5 over the slots. Extra text layers may be added.
std::vector<Layer> ProfilesLayers();

class MenuTest : public HudTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TDMap> map;
  std::vector<resource::ResourceHandle<render::BMFont>> fonts;
};

// The middle of a hover button where it is hit (its x offset included).
inline int MidX(const HUDButtonOver& b) {
  return static_cast<int>(b.normalFrame->x + b.normalFrame->w / 2 + b.xOffset);
}
inline int MidY(const HUDButtonOver& b) { return static_cast<int>(b.normalFrame->y + b.normalFrame->h / 2); }

} // namespace hud_test
