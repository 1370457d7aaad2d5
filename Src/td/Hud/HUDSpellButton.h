#pragma once
// One spell of the level on the HUD, standing on a spell slot: its face is
// drawn 70 px wide about the slot's centre; after a cast it cools down
// under a shrinking curtain with a countdown of whole seconds, and a short
// flash plays when it is ready again.
#include "Hud/HUDButton.h"

#include <memory>

namespace render {
class Image;
class ParticleEmitter;
} // namespace render

class HUDSpellButton : public HUDButton {
 public:
  // The pictures belong to the spell table.
  HUDSpellButton(int spellId, const render::Image* face, const render::Image* curtain);
  ~HUDSpellButton() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  // Not cooling down and on the face.
  bool acceptsClick(int x, int y) override { return !pressed && hitTest(x, y); }
  // The 70 px face about the centre, edges included.
  bool hitTest(int x, int y) override;
  void onMouseMove(int x, int y) override { hovered = hitTest(x, y) ? 1 : 0; }

  // Cools down for the spell's shop-upgraded cooldown, the curtain showing
  // its share of the sheet's own cooldown (the level controller's tables).
  void startCooldown();
  void startCooldown(float seconds, float fullSeconds);
  // Ready again, with the flash.
  void finishCooldown();
  // Ready again at once, without a flash (a playing one plays on).
  void resetCooldown();
  bool coolingDown() const { return pressed != 0; }
  float remaining() const { return time; }
  bool flashing() const { return flash != nullptr; }
  // Share of the face the curtain covers now.
  float curtainShare() const;

  int spellId;
  // The definition record the spell casts.
  int protoId = 0;
  // The level's time factor the cooldown runs by (0 while paused).
  float speed = 1.0f;
  // Spell 4 shows its second picture while no tower stands.
  bool levelHasTowers = false;

 private:
  float faceScale() const;

  const render::Image* face;
  const render::Image* curtain;
  float fullCooldown = 0.0f;
  std::unique_ptr<render::ParticleEmitter> flash;
};
