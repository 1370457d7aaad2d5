#pragma once
// The upgrade shop over "td/shop": three tabs of upgrades, each a list of
// item plates that scrolls by wheel, by dragging, by the two arrows and by
// the scroll panel, and buying steps with gems. Leaving ("back_ac" from
// the menus, "return_ac" after a level) is the dispatcher's. The header,
// the footer and the two texts hang in the root board's layer tree, so
// they cover the list where it scrolls under them; the footer's hook draws
// the window's buttons once more on top.
#include "Hud/HUDWindow.h"

#include "Ostrane/Core/Base/Result.h"

#include <memory>
#include <vector>

namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

class HUDScrollPanel;
class HUDTabBar;
struct ShopItemPlate;

class HUDShopWindow : public HUDWindow {
 public:
  // afterLevel: 1 opened after a level, 0 from the menus.
  explicit HUDShopWindow(int afterLevel);
  ~HUDShopWindow() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void refresh() override;
  void onMouseMove(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onWheel(int delta) override;
  std::wstring click(int x, int y) override;

  // Replaces the plates with the available upgrades of that section.
  void showSection(int section);
  // The list at the scroll position; the slider is left where it is.
  void placeList();
  // The list's travel over the whole scroll range, in pixels.
  float travel() const;
  OEResultEnum drawButtonsHook(render::Graphics* graphics, layer::Layer* layer);

  int afterLevel = 0;
  int currentSection = 0;
  std::vector<std::unique_ptr<ShopItemPlate>> plates;
  std::unique_ptr<HUDTabBar> tabBar;
  std::unique_ptr<HUDScrollPanel> scrollPanel;
  std::unique_ptr<layer::Layer> listLayer;
  std::unique_ptr<layer::ImageLayer> header;
  std::unique_ptr<layer::ImageLayer> footer;
  std::unique_ptr<layer::TextLayer> captionText;
  std::unique_ptr<layer::TextLayer> gemsText;
  // 0 idle, 1 pressed inside the list band, 2 dragging.
  int dragState = 0;
  int lastY = 0;

 private:
  // Whether the section has an upgrade the player can reach.
  bool sectionAvailable(int section) const;
  void setGemsText();
  // position from the scroll panel, kept in 0..1, and both views follow.
  void scrollTo(float position);
};
