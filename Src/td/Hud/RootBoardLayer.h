#pragma once
// The root board's layer tree, where the screens hang the controls the
// engine draws after the level and the HUD windows and before the overlays.
namespace layer {
class Layer;
}

// Null without a running game and without a named layer (tests): the
// controls then stand alone.
layer::Layer* rootBoardLayer();
// Programs without the game application (tests) name a layer of their own;
// null goes back to the application's root board.
void setRootBoardLayer(layer::Layer* root);
// Takes the layer out of whatever tree holds it.
void detachLayer(layer::Layer* child);
