#pragma once
// The root board's layer tree, where the screens hang the controls the
// engine draws after the level and the HUD windows and before the overlays.
namespace layer {
class Layer;
}

// Null without a running game (tests): the controls then stand alone.
layer::Layer* rootBoardLayer();
// Takes the layer out of whatever tree holds it.
void detachLayer(layer::Layer* child);
