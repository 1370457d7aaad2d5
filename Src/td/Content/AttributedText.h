#pragma once
// One line of text in which chosen characters are drawn as pictures (a
// price's "$" as a coin): cut into runs of text and single pictures,
// measured once, drawn centred on a point.
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class AttributedChunk {
 public:
  AttributedChunk() = default;
  AttributedChunk(const AttributedChunk&) = delete;
  AttributedChunk& operator=(const AttributedChunk&) = delete;
  virtual ~AttributedChunk() = default;
  // Left-aligned and centred vertically on the transform's origin.
  virtual void draw(render::Graphics& graphics, const math::Transform2D& transform) {}

  float width = 0.0f; // design pixels
};

class AttributedStringChunk : public AttributedChunk {
 public:
  // Measured in the font; 0 wide without one.
  AttributedStringChunk(std::wstring text, render::Font* font);
  void draw(render::Graphics& graphics, const math::Transform2D& transform) override;

  std::wstring text;
};

class AttributedImageChunk : public AttributedChunk {
 public:
  explicit AttributedImageChunk(const render::Image* picture);
  void draw(render::Graphics& graphics, const math::Transform2D& transform) override;

  const render::Image* picture = nullptr; // not owned
};

class AttributedText {
 public:
  AttributedText();
  ~AttributedText();
  AttributedText(const AttributedText&) = delete;
  AttributedText& operator=(const AttributedText&) = delete;

  // From the next build on, `character` is drawn as `picture`.
  void addImage(wchar_t character, const render::Image* picture);
  // The chunks of the current text; the old ones are dropped.
  void build();
  // Centred horizontally on the transform's origin; the font, when set,
  // stays the context's current font.
  void draw(render::Graphics& graphics, const math::Transform2D& transform);

  std::wstring text;
  std::vector<std::unique_ptr<AttributedChunk>> chunks;
  resource::ResourceHandle<render::Font> font;
  std::map<wchar_t, const render::Image*> pictures;
};
