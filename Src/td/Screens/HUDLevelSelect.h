#pragma once
// The level select over "td/level_select": one plate per level of the
// current episode in the current mode, the episode's title, the gems, the
// three difficulty tabs (changed here), and "back", "upgrade" and the
// hardcore buttons "locked_d" and "unlocked_d", reported to the dispatcher
// with the plate index hitTest gives.
#include "Hud/HUDWindow.h"
#include "Screens/LevelPlate.h"

#include <memory>
#include <vector>

class HUDTabBar;
class TDMap;
namespace layer {
class ImageLayer;
class TextLayer;
} // namespace layer

class HUDLevelSelect : public HUDWindow {
 public:
  HUDLevelSelect();
  ~HUDLevelSelect() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  // A press on a tab outside hardcore mode changes the mode.
  void onMouseDown(int x, int y) override;
  // The level index of the first plate strictly holding the point, locked
  // plates too; -1 for none.
  int hitTest(int x, int y) override;

  // The plates of the current episode and mode, made again.
  void buildPlates();

  std::vector<std::unique_ptr<LevelPlate>> plates;
  std::unique_ptr<layer::TextLayer> title;
  std::unique_ptr<layer::ImageLayer> newSignImage;
  std::unique_ptr<layer::TextLayer> newSignText;
  std::unique_ptr<HUDTabBar> tabBar;

 private:
  void setUpHardcoreButtons();
  TDMap* map;
};
