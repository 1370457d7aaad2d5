#pragma once
// A button made of engine layers: two pictures drawn one over the other,
// both centred on the button's position, and a caption over them. Hovering
// shrinks it towards 0.9.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Gui/Layer.h"

#include <string>

namespace layer {
class ImageLayer;
class TextLayer;
} // namespace layer

namespace render {
class Image;
}

class HUDLayerButton : public layer::Layer {
 public:
  // The pictures stay their owner's; each is centred with the size of its
  // frame's rectangle. The caption is wrapped at 400 px with centred lines.
  HUDLayerButton(render::Image* normal, float normalW, float normalH, render::Image* over, float overW, float overH,
                 const std::wstring& text, const resource::ResourceHandle<render::Font>& font);
  ~HUDLayerButton() override;

  // Inside the normal picture, bounds excluded; never while hidden.
  bool hitTest(int x, int y) const;
  void updateHover(int x, int y) { hovered = hitTest(x, y); }
  void update(float dt);
  // Called on a mouse release; true when the button took it.
  virtual bool click(int x, int y) { return false; }

  layer::ImageLayer* normalLayer() const { return normalImageLayer; }
  layer::ImageLayer* overLayer() const { return overImageLayer; }
  layer::TextLayer* textLayer() const { return captionLayer; }
  float hoverScale() const { return scale; }
  bool isHovered() const { return hovered; }

 protected:
  render::Image* normalPicture;
  render::Image* overPicture;

 private:
  layer::ImageLayer* normalImageLayer;
  layer::ImageLayer* overImageLayer;
  layer::TextLayer* captionLayer;
  float scale = 1.0f;
  bool hovered = false;
};
