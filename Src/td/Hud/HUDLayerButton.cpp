/*
 * Assembles a button from two picture layers and a text layer, hung as children so that the
 * button's position is their common centre and its scale shrinks them together. The picture layers
 * are shifted by half their frame size, and hitTest reads that same shift back to find the top
 * left corner.
 */
#include "Hud/HUDLayerButton.h"

#include "Content/TDFrameEntry.h"
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/Image.h"

#include <algorithm>

HUDLayerButton::HUDLayerButton(const TDFrameEntry& normal, const TDFrameEntry& over, const std::wstring& text)
    : normalPicture(normal.picture), overPicture(over.picture),
      normalLayer(std::make_unique<layer::ImageLayer>(normal.picture, false)),
      overLayer(std::make_unique<layer::ImageLayer>(over.picture, false)),
      textLayer(std::make_unique<layer::TextLayer>(rootBoardFont(L"main_42_3"), text, 400.0f, 0.0f, 2, false)) {
  normalLayer->SetPosition(-normal.w / 2.0f, -normal.h / 2.0f, 0.0f);
  overLayer->SetPosition(-over.w / 2.0f, -over.h / 2.0f, 0.0f);
  textLayer->SetAlignment(2, 2);
  textLayer->SetPosition(0.0f, 0.0f, 0.0f);
  AddChild(normalLayer.get());
  AddChild(overLayer.get());
  AddChild(textLayer.get());
}

// Members are destroyed before the base class, so the children are taken out first and the base
// keeps no pointers to dead layers.
HUDLayerButton::~HUDLayerButton() {
  RemoveChild(normalLayer.get());
  RemoveChild(overLayer.get());
  RemoveChild(textLayer.get());
}

bool HUDLayerButton::hitTest(float x, float y) const {
  if (!IsVisible() || !normalPicture) return false;
  const float px = GetPosition().x + normalLayer->GetPosition().x;
  const float py = GetPosition().y + normalLayer->GetPosition().y;
  const float w = static_cast<float>(normalPicture->Width());
  const float h = static_cast<float>(normalPicture->Height());
  return px < x && x < px + w && py < y && y < py + h;
}

void HUDLayerButton::update(float dt) {
  const float previous = scale;
  scale = hovered ? std::max(0.9f, scale - dt) : std::min(1.0f, scale + 0.5f * dt);
  // The layer is touched only when the value has changed.
  if (scale != previous) SetScale(math::Point3(scale, scale, scale));
}
