#pragma once
// Short messages that rise over the map where something happened: an
// optional small icon and an optional line of text that drift upward and
// fade out over their last quarter second.
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class TDFloatingText {
 public:
  void update(float dt);
  void draw(render::Graphics& graphics);

  bool alive = true;
  const render::Image* icon = nullptr; // not owned
  std::wstring text;
  float x = 0.0f, y = 0.0f;
  int32_t kind = 0;
  float life = 0.75f;
  float elapsed = 0.0f;
  // In units of 15 pixels per second.
  float vx = 0.0f, vy = -1.0f;
};

class TDFloatingTexts {
 public:
  // The icons come from the set "td/ui" when it is loaded (the shared
  // folder's "ui" group, not the HUD's picture folder of that name).
  TDFloatingTexts();
  ~TDFloatingTexts();
  TDFloatingTexts(const TDFloatingTexts&) = delete;
  TDFloatingTexts& operator=(const TDFloatingTexts&) = delete;

  // A new item with the icon of that kind (2 "immune", 4 "money", none for
  // any other kind) and no text; the caller fills it in.
  TDFloatingText* add(float x, float y, int32_t kind);
  // Deletes the items that died, keeping the others' order.
  void update(float dt);
  void draw(render::Graphics& graphics);

  // Indexed by kind.
  std::array<const render::Image*, 5> icons{};
  std::vector<TDFloatingText*> items;
  // The font of that path, for drawing without a root board (the root
  // board's "main_32_2" is the same resource); used only once loaded.
  resource::ResourceHandle<render::Font> font;
};
