#pragma once
// One upgrade in the shop's list: the plate picture with the upgrade's
// icon and name, a star per step bought, the next step's description and
// its price in gems, and the buy button. The plate's layers hang in the
// shop's list layer, which moves to scroll; the plate is placed in it.
#include "Ostrane/Core/Base/Math/Point.h"

#include <memory>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

struct Upgrade;
class TDMap;

struct ShopItemPlate {
  // The plate's layers from the shop's folder, placed at `place` in the
  // list layer (which stays the caller's), refreshed from the progress.
  ShopItemPlate(const Upgrade& record, file::ImageContainer* folder, layer::Layer* list, float placeX, float placeY,
                TDMap* map);
  ~ShopItemPlate();
  ShopItemPlate(const ShopItemPlate&) = delete;
  ShopItemPlate& operator=(const ShopItemPlate&) = delete;

  // Stars, price, description and the buy button from the bought step and
  // the player's gems.
  void refresh();
  // Whether the point is on the buy button as it is drawn: inside the
  // visible list band, about the button's centre on the screen.
  bool hitsBuyButton(float x, float y) const;
  // The buy button's centre on the screen: the list, the plate and the
  // button's own place within the plate.
  math::Point2 buyButtonCentre() const;
  void hover(float x, float y);
  // The buy button shrinks a little while hovered.
  void update(float dt);
  // A release on the buy button buys the next step when the purse holds
  // its price; false when the point missed the button.
  bool click(float x, float y);

  // The step bought from 0 (-1 none) and the next one's index.
  int boughtStep() const;
  int nextStep() const;

  const Upgrade* upgrade;
  TDMap* map;
  bool affordable = false;
  bool maxed = false;
  bool buttonHover = false;
  float buttonScale = 1.0f;
  // The buy picture's size.
  float buttonW = 0.0f;
  float buttonH = 0.0f;

  std::unique_ptr<layer::ImageLayer> root;
  std::unique_ptr<layer::ImageLayer> icon;
  std::unique_ptr<layer::TextLayer> nameText;
  std::unique_ptr<layer::ImageLayer> clearStars;
  std::vector<std::unique_ptr<layer::ImageLayer>> stars;
  std::unique_ptr<layer::Layer> buyButton;
  std::unique_ptr<layer::ImageLayer> buyInactive;
  std::unique_ptr<layer::ImageLayer> buyActive;
  std::unique_ptr<layer::TextLayer> descriptionText;
  std::unique_ptr<layer::ImageLayer> gemIcon;
  std::unique_ptr<layer::TextLayer> priceText;
};
