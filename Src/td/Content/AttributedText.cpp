/*
 * Splits a line into text and picture chunks and draws them side by side as one centred line.
 * build has to run after the text, font or pictures change, since draw uses the stored chunks and
 * the widths measured then. Text chunks do not keep the font they were measured with: they draw in
 * the context's current font, which AttributedText::draw sets first.
 */
#include "Content/AttributedText.h"

#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

AttributedStringChunk::AttributedStringChunk(std::wstring textIn, render::Font* font) : text(std::move(textIn)) {
  // Empty text stays 0 wide, so build can add an empty tail without shifting the line.
  if (!font || text.empty()) return;
  auto measure = font->MakeTextParam(text);
  measure->mOutWidth = &width;
}

void AttributedStringChunk::draw(render::Graphics& graphics, const math::Transform2D& transform) {
  if (!graphics.mFont || text.empty()) return;
  auto param = graphics.DrawText(text).Transform(transform);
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
  // The picture map and the image chunks hold plain pointers, so clearing them deletes no image.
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
    // Skipped when two picture characters are adjacent or one opens the line. With "$" mapped, "5$
    // off" becomes "5", the picture and " off".
    if (i > start) chunks.push_back(std::make_unique<AttributedStringChunk>(text.substr(start, i - start), measuring));
    chunks.push_back(std::make_unique<AttributedImageChunk>(found->second));
    start = i + 1;
  }
  // After a final picture character start equals text.size(), which substr accepts, giving an
  // empty chunk.
  chunks.push_back(std::make_unique<AttributedStringChunk>(text.substr(start), measuring));
}

void AttributedText::draw(render::Graphics& graphics, const math::Transform2D& transform) {
  float total = 0.0f;
  for (const auto& chunk : chunks) total += chunk->width;
  if (font) graphics.mFont = font.Get();
  // Each chunk is moved along the transform's own x axis by its place in
  // the line, so a scaled or turned line stays whole and centred.
  const float* m = transform.Matrix();
  const float axisX = m[0], axisY = m[3];
  // Chunks align left, so x is each one's left edge: widths 10, 20 and 30 start at -30, -20 and 0.
  float x = -total / 2.0f;
  for (const auto& chunk : chunks) {
    math::Transform2D moved = transform;
    moved.Translate(axisX * x, axisY * x);
    chunk->draw(graphics, moved);
    x += chunk->width;
  }
}
