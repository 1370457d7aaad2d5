#pragma once
// One spell of the level on the HUD, standing on a spell slot: its face is
// drawn 70 px wide about the slot's centre; after a cast it cools down
// under a shrinking curtain with a countdown of whole seconds.
#include "Hud/HUDButton.h"

namespace render {
class Image;
}

class HUDSpellButton : public HUDButton {
 public:
  // The pictures belong to the spell table.
  HUDSpellButton(int spellId, const render::Image* face, const render::Image* curtain);

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  // Not cooling down and on the face.
  bool acceptsClick(int x, int y) override { return !pressed && hitTest(x, y); }
  // The 70 px face about the centre, edges included.
  bool hitTest(int x, int y) override;
  void onMouseMove(int x, int y) override { hovered = hitTest(x, y) ? 1 : 0; }

  // Cools down for that many seconds (the shop-upgraded cooldown); the
  // curtain shows the share of fullSeconds (the sheet's own cooldown).
  void startCooldown(float seconds, float fullSeconds);
  void finishCooldown();
  bool coolingDown() const { return pressed != 0; }
  float remaining() const { return time; }

  int spellId;
  // The level's time factor the cooldown runs by (0 while paused).
  float speed = 1.0f;

 private:
  float faceScale() const;

  const render::Image* face;
  const render::Image* curtain;
  float fullCooldown = 0.0f;
};
