#pragma once
// The root board's layer tree, where screens hang what must be drawn over
// every HUD window (the engine draws it after the level and the windows,
// before the overlays). Programs without the game application (tests) name
// a layer of their own.
namespace layer {
class Layer;
}

// Null without a root board and without a named layer.
layer::Layer* rootBoardLayer();
// Null goes back to the application's root board.
void setRootBoardLayer(layer::Layer* root);
