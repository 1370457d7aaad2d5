#pragma once
// One tab of a tab bar: a localised label over an active or an inactive
// picture, standing on the bottom centre of its pictures. A tab that is not
// selected shrinks a little while the pointer is over it.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <memory>
#include <string>

namespace file {
class ImageContainer;
}

class HUDTab {
 public:
  HUDTab(file::ImageContainer* container, const std::wstring& label);

  // Inside the active picture above the tab's foot, edges excluded; never
  // for a disabled tab.
  bool hitTest(float x, float y) const;
  void updateHover(float x, float y);
  void update(float dt);
  void select();
  void deselect();

  bool enabled = true;
  bool hovered = false;
  bool selected = false;
  float scale = 1.0f;
  // Declared before the layers that hang in them, so they go last.
  std::unique_ptr<layer::Layer> rootLayer;
  std::unique_ptr<layer::Layer> contentLayer;
  std::unique_ptr<layer::ImageLayer> activeImage;
  std::unique_ptr<layer::ImageLayer> inactiveImage;
  std::unique_ptr<layer::TextLayer> textLayer;

 private:
  void showActive(bool active);
};
