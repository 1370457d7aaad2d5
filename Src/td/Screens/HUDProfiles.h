#pragma once
// The profiles screen over "td/data/profiles": the named profiles in the
// slots "profile1" to "profile5", the lit sign "p1" to "p5" on the current
// one's slot, and the buttons create, rename, delete, confirm and back. A
// press in a slot selects its profile at once; "delete" asks first. The
// other names go to the screen-flow dispatcher.
#include "Hud/HUDWindow.h"
#include "Hud/HoverButtons.h"

class HUDProfiles : public HUDWindow {
 public:
  HUDProfiles();
  ~HUDProfiles() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  // The slots, the signs and "confirm" from the profile list.
  void refresh() override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  // The buttons' press, then the slot under the point selects its profile.
  void onMouseDown(int x, int y) override;
  // "delete" with a named profile current opens its confirmation.
  std::wstring click(int x, int y) override;

  HoverButtonList hoverButtons;
};
