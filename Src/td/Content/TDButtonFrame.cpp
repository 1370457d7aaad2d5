/*
 * Draws a picture centred on its rectangle and eases its size with the pointer. hoverTest only
 * records whether the point lies inside; update then moves hoverScale a little each frame, and
 * draw multiplies it with the caller's scale.
 */
#include "Content/TDButtonFrame.h"

#include "Ostrane/Core/Render/Graphics.h"

#include <algorithm>

void TDButtonFrame::draw(render::Graphics& graphics, float scale) {
  graphics.SetColor(tint[0], tint[1], tint[2], tint[3]);
  if (!picture) return;
  math::Transform2D placement;
  placement.Scale(hoverScale * scale, hoverScale * scale);
  placement.Translate(x + w / 2.0f, y + h / 2.0f);
  auto param = graphics.DrawImage(picture).Transform(placement);
  param->mAlignX = 2;
  param->mAlignY = 2;
}

void TDButtonFrame::hoverTest(float px, float py) { hovered = px > x && px < x + w && py > y && py < y + h; }

void TDButtonFrame::update(float dt) {
  // Shrinking from 1.0 to 0.9 takes 0.2 s and growing back takes 0.1 s; the limits stop a long dt
  // from overshooting.
  if (hovered) {
    hoverScale = std::max(0.9f, hoverScale - 0.5f * dt);
  } else {
    hoverScale = std::min(1.0f, hoverScale + dt);
  }
}
