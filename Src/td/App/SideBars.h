#pragma once
// The side-panel pictures that fill the room left and right of the
// 1024-pixel design area: in the screen mode's bars, and in design
// coordinates for the menu screens that draw them themselves.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Framework/ScreenMode.h"

namespace render {
class Graphics;
class Image;
} // namespace render

enum class BarsDrawing {
  Nothing,    // not even black bars
  SidePanels, // the side pictures in the left and right bars
  Black,      // the engine's black bars
};

// What the bars show in a game state on a mode's layout. Only the episode
// select, level select, shop and modal-message states show anything.
BarsDrawing chooseBarsDrawing(int gameState, const framework::ScreenLayout& layout);

// Both pictures scaled uniformly to the bar height, the left one with its
// right edge on the left bar's inner edge, the right one from the right
// bar's top-left corner. The scale comes from the left picture, or from the
// right one when the left is missing; a missing or empty picture is left
// out.
OEResultEnum drawSidePanelsInBars(render::Graphics& graphics, const framework::ScreenLayout& layout,
                                  const render::Image* left, const render::Image* right);

// The same pictures beside the 1024 x 768 design area, scaled to its height.
OEResultEnum drawSidePanelsInDesign(render::Graphics& graphics, const render::Image* left, const render::Image* right);
