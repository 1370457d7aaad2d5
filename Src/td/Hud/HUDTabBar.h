#pragma once
// A row of tabs, one per label, hung in the root board's layer tree. Exactly
// one tab is selected; the owner feeds the frame time and the pointer and
// asks for clicks.
#include "Hud/HUDTab.h"

#include "Ostrane/Gui/Layer.h"

#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

class HUDTabBar {
 public:
  // One tab per label, left to right from x = 336 on the foot of
  // "tabs/up_button_ac"; a disabled tab takes no room, so the next one is
  // drawn over it. Tab 0 is selected.
  HUDTabBar(file::ImageContainer* container, const std::vector<std::wstring>& labels,
            const std::vector<bool>& enabled);
  HUDTabBar(const HUDTabBar&) = delete;
  HUDTabBar& operator=(const HUDTabBar&) = delete;
  ~HUDTabBar();

  // The tab drawn over its neighbours and selected, the others not; an
  // index past the last tab does nothing.
  void select(int index);
  void update(float dt);
  void onMouseMove(float x, float y);
  // The first tab under the point, selected; -1 for none.
  int click(float x, float y);

  std::vector<std::unique_ptr<HUDTab>> tabs;
  std::unique_ptr<layer::Layer> rootLayer;
};
