/*
 * Lays out and draws one string with a font and a style. Measuring and drawing hand the same text,
 * style and alignment to the font and to the graphics, so bounds and picture agree. The bounds and
 * the pixel snapping both rest on Measure.
 */
#include "Ostrane/Gui/TextLayer.h"

#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Gui/LayerContent.h"

namespace layer {

TextLayer::TextLayer(const resource::ResourceHandle<render::Font>& font, const std::wstring& text)
    : mFont(font), mText(text) {
  mHasOwnBounds = true;
  mOwnBoundsValid = true;
}

TextLayer::TextLayer(const resource::ResourceHandle<render::Font>& font, const std::wstring& text, float wrapWidth,
                     float indent, int32_t alignment, bool spreadLetters)
    : TextLayer(font, text) {
  mStyle.wrapWidth = wrapWidth;
  mStyle.indent = indent;
  mStyle.alignment = alignment;
  mStyle.spreadLetters = spreadLetters;
}

TextLayer::~TextLayer() { mFont.Reset(); }

bool TextLayer::Measure(math::Box3& box) {
  box.Reset();
  if (!mFont || mText.empty()) return false;
  auto measure = mFont->MakeTextParam(mText);
  measure->mStyle = mStyle;
  measure->mStyle.shrinkToText = mShrinkToText;
  measure->mAlignX = mHorizontalAlign;
  measure->mAlignY = mVerticalAlign;
  // The box is written only when `measure` is destroyed, so it must belong to the caller and not
  // to this function.
  measure->mOutBounds = &box;
  return true; // the layout runs as `measure` goes
}

void TextLayer::ComputeOwnBounds() {
  math::Box3 box;
  Measure(box);
  mOwnBounds = box;
}

void TextLayer::SnapToPixel() {
  math::Box3 box;
  if (!Measure(box)) return;
  // Rounds the text's left edge, not the layer's position. With position 10.5 and box.min.x 0.75
  // the edge is at 11.25, goes to 11, and the position becomes 10.25.
  const float x = math::RoundDown(mPosition.x + box.min.x) - box.min.x;
  const float y = math::RoundDown(mPosition.y + box.min.y) - box.min.y;
  if (x != mPosition.x || y != mPosition.y) {
    mPosition.x = x;
    mPosition.y = y;
    mTransformChanged = true;
    mOuterBoundsValid = false;
  }
}

OEResultEnum TextLayer::DrawContent(render::Graphics* graphics) {
  if (!mFont || mText.empty() || !graphics) return OE_OK;
  render::Font* savedFont = graphics->mFont;
  graphics->mFont = mFont.Get();
  const OEResultEnum result =
      DrawWithLayerState(graphics, mAdditive ? render::BlendAdditive : render::BlendAlpha, [&] {
        auto draw = graphics->DrawText(mText);
        // Any setting added here must be added to Measure too, or the bounds no longer fit the
        // drawn text.
        draw->mStyle = mStyle;
        draw->mStyle.shrinkToText = mShrinkToText;
        draw->mAlignX = mHorizontalAlign;
        draw->mAlignY = mVerticalAlign;
        return OE_OK;
      });
  if (savedFont) graphics->mFont = savedFont;
  return result;
}

} // namespace layer
