/*
 * Keeps the slider's place on the track and the scroll position in step. A press on the slider
 * sets dragState to 0, moves then turn the pointer's y into a position, and a release sets it back
 * to -1. An owner that writes position itself must call applyPosition afterwards.
 */
#include "Hud/HUDScrollPanel.h"

#include "Content/FolderImages.h"
#include "Hud/RootBoardLayer.h"

#include "Ostrane/Core/Render/Image.h"

#include <algorithm>

HUDScrollPanel::HUDScrollPanel(file::ImageContainer* container)
    : rootLayer(std::make_unique<layer::Layer>()), sliderLayer(std::make_unique<layer::ImageLayer>()),
      barLayer(std::make_unique<layer::ImageLayer>()) {
  setLayerImage(barLayer.get(), container, L"scroll/bar", math::Point2(0.0f, 0.0f));
  setLayerImage(sliderLayer.get(), container, L"scroll/slider_in", math::Point2(0.0f, 0.0f));
  rootLayer->AddChild(barLayer.get());
  rootLayer->AddChild(sliderLayer.get());
  moveSlider(231.0f);
  if (layer::Layer* root = rootBoardLayer()) root->AddChild(rootLayer.get());
}

HUDScrollPanel::~HUDScrollPanel() {
  // The panel's tree leaves the board before its layers are destroyed.
  detachLayer(rootLayer.get());
  rootLayer->RemoveChild(barLayer.get());
  rootLayer->RemoveChild(sliderLayer.get());
}

bool HUDScrollPanel::onMouseDown(float x, float y) {
  if (!hitSlider(x, y)) return false;
  dragState = 0;
  return true;
}

void HUDScrollPanel::onMouseMove(float x, float y) {
  if (dragState != 0) return;
  // The slider's top edge goes to the pointer. For y = 349 the position is (349 - 228) / 242 =
  // 0.5; y = 600 is held at 470 and gives 1.
  const float clamped = std::min(std::max(y, kTrackTop), kTrackTop + kTrackLength);
  position = (clamped - kTrackTop) / kTrackLength;
  moveSlider(clamped);
}

void HUDScrollPanel::onMouseUp(float x, float y) { dragState = -1; }

bool HUDScrollPanel::hitSlider(float x, float y) const {
  const render::Image* picture = sliderLayer->GetImage();
  if (!picture) return false;
  const math::Point3& at = sliderLayer->GetPosition();
  const float w = static_cast<float>(picture->Width());
  const float h = static_cast<float>(picture->Height());
  return at.x < x && x < at.x + w && at.y < y && y < at.y + h;
}

void HUDScrollPanel::reset() {
  moveSlider(kTrackTop);
  position = 0.0f;
}

// The inverse of the sum in onMouseMove: 0.25 puts the slider at 288.5. The position is not
// clamped here.
void HUDScrollPanel::applyPosition() { moveSlider(position * kTrackLength + kTrackTop); }

void HUDScrollPanel::moveSlider(float y) {
  const math::Point3& at = sliderLayer->GetPosition();
  sliderLayer->SetPosition(at.x, y, at.z);
}
