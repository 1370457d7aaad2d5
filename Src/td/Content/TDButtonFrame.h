#pragma once
// A screen's button picture: it shrinks a little while the pointer is over
// it and grows back once the pointer leaves.
#include "Content/TDFrameEntry.h"

class TDButtonFrame : public TDFrameEntry {
 public:
  TDButtonFrame() = default;
  ~TDButtonFrame() override = default;

  // Centred on the rectangle's centre, scaled by hoverScale x scale.
  void draw(render::Graphics& graphics, float scale) override;
  // Points on the rectangle's border are outside.
  void hoverTest(float px, float py) override;
  void update(float dt) override;

  float hoverScale = 1.0f;
  bool hovered = false;
};
