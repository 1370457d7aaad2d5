#pragma once
// One level's plate on the level select: its picture by the stored result,
// the level number, the stars won, a glow on the level to play next and a
// new sign on a level added since the last visit. Built of engine layers
// the screen draws itself.
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/ParticlesLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <memory>
#include <vector>

class PlayerProgress;
namespace file {
class ImageContainer;
}
namespace render {
class Image;
class ParticleEmitter;
} // namespace render

// What a plate is made from besides the folder.
struct LevelPlateSource {
  int episode = 0;
  int level = 0;
  int mode = 0;
  // The level count of the mode when the list was last seen.
  int visited = 0;
  int firstUnfinished = -1;
};

class LevelPlate {
 public:
  LevelPlate(file::ImageContainer* container, PlayerProgress* progress, const LevelPlateSource& source);
  LevelPlate(const LevelPlate&) = delete;
  LevelPlate& operator=(const LevelPlate&) = delete;
  ~LevelPlate();

  // Strictly inside the rectangle.
  bool holds(float px, float py) const { return x < px && px < x + width && y < py && py < y + height; }
  // Available plates only: the others never hover.
  void updateHover(float px, float py) { hover = available && holds(px, py); }
  // Shrinks to 0.9 while hovered at half the speed it grows back to 1.0.
  void update(float dt);

  bool available = false;
  int episode = 0;
  int level = 0;
  bool hasResult = false;
  int stars = 0;
  bool hover = false;
  float scale = 1.0f;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  render::ParticleEmitter* glowEmitter = nullptr; // the glow layer's
  // The children are declared after their parents, so they leave first.
  std::unique_ptr<layer::Layer> rootLayer;
  std::unique_ptr<layer::ImageLayer> plateLayer;
  std::unique_ptr<layer::TextLayer> numberText;
  std::unique_ptr<layer::ParticlesLayer> glowLayer;
  std::unique_ptr<layer::ImageLayer> starsLayer;
  std::vector<std::unique_ptr<layer::ImageLayer>> starLayers;
  std::unique_ptr<layer::ImageLayer> newImage;
  std::unique_ptr<layer::TextLayer> newText;
};

// The new sign's text, in "main_42_3" wrapped at 80, centred at the
// origin plus half the picture's size in whole pixels.
std::unique_ptr<layer::TextLayer> makeNewSignText(const layer::ImageLayer& image, const math::Point2& origin);
