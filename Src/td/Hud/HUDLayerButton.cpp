#include "Hud/HUDLayerButton.h"

#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <algorithm>

HUDLayerButton::HUDLayerButton(render::Image* normal, float normalW, float normalH, render::Image* over, float overW,
                               float overH, const std::wstring& text,
                               const resource::ResourceHandle<render::Font>& font)
    : normalPicture(normal), overPicture(over) {
  normalImageLayer = new layer::ImageLayer(normal, false);
  normalImageLayer->SetPosition(-normalW / 2.0f, -normalH / 2.0f, 0.0f);
  overImageLayer = new layer::ImageLayer(over, false);
  overImageLayer->SetPosition(-overW / 2.0f, -overH / 2.0f, 0.0f);
  captionLayer = new layer::TextLayer(font, text, 400.0f, 0.0f, 2, false);
  captionLayer->SetAlignment(2, 2);
  AddChild(normalImageLayer);
  AddChild(overImageLayer);
  AddChild(captionLayer);
}

HUDLayerButton::~HUDLayerButton() {
  for (layer::Layer* child : {static_cast<layer::Layer*>(normalImageLayer), static_cast<layer::Layer*>(overImageLayer),
                              static_cast<layer::Layer*>(captionLayer)}) {
    RemoveChild(child);
    delete child;
  }
}

bool HUDLayerButton::hitTest(int x, int y) const {
  if (!IsVisible() || !normalPicture) return false;
  const float px = GetPosition().x + normalImageLayer->GetPosition().x;
  const float py = GetPosition().y + normalImageLayer->GetPosition().y;
  const float w = static_cast<float>(normalPicture->Width());
  const float h = static_cast<float>(normalPicture->Height());
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return px < fx && fx < px + w && py < fy && fy < py + h;
}

void HUDLayerButton::update(float dt) {
  const float before = scale;
  scale = hovered ? std::max(0.9f, scale - 1.0f * dt) : std::min(1.0f, scale + 0.5f * dt);
  if (scale != before) SetScale(math::Point3(scale, scale, scale));
}
