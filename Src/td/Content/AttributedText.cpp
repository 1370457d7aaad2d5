#include "Content/AttributedText.h"

#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

#include <cmath>

namespace {

// The transform's origin and its horizontal scale: text draws take an
// offset and a uniform scale.
void placement(const math::Transform2D& transform, math::Point2& origin, float& scale) {
  const float* m = transform.Matrix();
  origin = math::Point2(m[2], m[5]);
  scale = std::sqrt(m[0] * m[0] + m[3] * m[3]);
}

} // namespace

AttributedStringChunk::AttributedStringChunk(std::wstring textIn, render::Font* font) : text(std::move(textIn)) {
  if (!font || text.empty()) return;
  auto measure = font->MakeTextParam(text);
  measure->mOutWidth = &width;
}

void AttributedStringChunk::draw(render::Graphics& graphics, const math::Transform2D& transform) {
  if (!graphics.mFont || text.empty()) return;
  math::Point2 origin;
  float scale = 1.0f;
  placement(transform, origin, scale);
  if (scale <= 0.0f) return;
  auto param = graphics.DrawText(text).Translate(math::Point2(origin.x / scale, origin.y / scale)).Scale(scale);
  param->mAlignX = 0;
  param->mAlignY = 2;
}

AttributedImageChunk::AttributedImageChunk(const render::Image* pictureIn) : picture(pictureIn) {
  width = picture ? static_cast<float>(picture->Width()) : 0.0f;
}

void AttributedImageChunk::draw(render::Graphics& graphics, const math::Transform2D& transform) {
  if (!picture) return;
  auto param = graphics.DrawImage(picture).Transform(transform);
  param->mAlignX = 0;
  param->mAlignY = 2;
}

AttributedText::AttributedText() = default;

AttributedText::~AttributedText() {
  chunks.clear();
  font.Reset();
  pictures.clear();
}

void AttributedText::addImage(wchar_t character, const render::Image* picture) { pictures[character] = picture; }

void AttributedText::build() {
  chunks.clear();
  render::Font* measuring = font.Get();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto found = pictures.find(text[i]);
    if (found == pictures.end()) continue;
    if (i > start) chunks.push_back(std::make_unique<AttributedStringChunk>(text.substr(start, i - start), measuring));
    chunks.push_back(std::make_unique<AttributedImageChunk>(found->second));
    start = i + 1;
  }
  chunks.push_back(std::make_unique<AttributedStringChunk>(text.substr(start), measuring));
}

void AttributedText::draw(render::Graphics& graphics, const math::Transform2D& transform) {
  float total = 0.0f;
  for (const auto& chunk : chunks) total += chunk->width;
  math::Point2 origin;
  float scale = 1.0f;
  placement(transform, origin, scale);
  float x = -(total * scale) / 2.0f;
  if (font) graphics.mFont = font.Get();
  for (const auto& chunk : chunks) {
    math::Transform2D moved = transform;
    moved.Translate(x, 0.0f);
    chunk->draw(graphics, moved);
    x += chunk->width;
  }
}
