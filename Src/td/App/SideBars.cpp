/*
 * Decides what fills the screen's bars in a game state, and draws the two side pictures either in
 * those bars or beside the design area. Both drawing functions take one common scale from
 * scaleFor, set the colour to white and place each picture with drawPanel. With no usable picture
 * they return OK before touching the colour.
 */
#include "App/SideBars.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

namespace {

bool usable(const render::Image* image) { return image && image->Height() > 0 && image->Width() > 0; }

// Height / the height of the picture the scale is taken from; 0 when there
// is none to take it from.
float scaleFor(float height, const render::Image* left, const render::Image* right) {
  // A left picture 768 high in a bar 1080 high gives 1080 / 768 = 1.40625, and the right picture
  // is drawn at that same scale even if its own height differs.
  const render::Image* source = usable(left) ? left : right;
  if (!usable(source)) return 0.0f;
  return height / static_cast<float>(source->Height());
}

void drawPanel(render::Graphics& graphics, const render::Image* image, float scale, int alignX, float x, float y) {
  if (!usable(image)) return;
  auto draw = graphics.DrawImage(image).Scale(scale);
  draw->mAlignX = alignX;
  draw->mAlignY = 0;
  draw.mTransform.Translate(x, y);
}

} // namespace

BarsDrawing chooseBarsDrawing(int gameState, const framework::ScreenLayout& layout) {
  switch (gameState) {
  case 5:
  case 6:
  case 8:
  // Side pictures need both flags; bars that are not vertical stay black.
  case 16: return layout.mBars && layout.mBarsVertical ? BarsDrawing::SidePanels : BarsDrawing::Black;
  default: return BarsDrawing::Nothing;
  }
}

OEResultEnum drawSidePanelsInBars(render::Graphics& graphics, const framework::ScreenLayout& layout,
                                  const render::Image* left, const render::Image* right) {
  const math::RectF& leftBar = layout.mBarRects[0];
  const math::RectF& rightBar = layout.mBarRects[1];
  const float scale = scaleFor(leftBar.height, left, right);
  if (scale <= 0.0f) return OE_OK;
  OE_RETURN_IF_FAILED(graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f));
  // Alignment 1 puts the picture's right edge at x: a bar at 0 that is 240 wide gives 240.
  drawPanel(graphics, left, scale, 1, leftBar.x + leftBar.width, leftBar.y);
  drawPanel(graphics, right, scale, 0, rightBar.x, rightBar.y);
  return OE_OK;
}

OEResultEnum drawSidePanelsInDesign(render::Graphics& graphics, const render::Image* left, const render::Image* right) {
  const float scale = scaleFor(768.0f, left, right);
  if (scale <= 0.0f) return OE_OK;
  OE_RETURN_IF_FAILED(graphics.SetColor(1.0f, 1.0f, 1.0f, 1.0f));
  // The left picture ends at x = 0 and so lies at negative coordinates.
  drawPanel(graphics, left, scale, 1, 0.0f, 0.0f);
  drawPanel(graphics, right, scale, 0, 1024.0f, 0.0f);
  return OE_OK;
}
