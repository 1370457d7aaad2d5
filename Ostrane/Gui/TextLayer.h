#pragma once
// A layer showing a string in a bitmap font. Its text is always hit within
// its laid-out box.
#include "Ostrane/Core/Render/TextStyle.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Gui/Layer.h"

#include <string>

namespace render {
class Font;
}

namespace layer {

class TextLayer : public Layer {
 public:
  TextLayer(const resource::ResourceHandle<render::Font>& font, const std::wstring& text);
  // With the style the text draw's own form takes: wrap width (0 for none),
  // first-line indent, line alignment (0 left, 1 right, 2 centre,
  // 3 justified) and letter spreading of justified lines.
  TextLayer(const resource::ResourceHandle<render::Font>& font, const std::wstring& text, float wrapWidth,
            float indent, int32_t alignment, bool spreadLetters);
  ~TextLayer() override;

  OEResultEnum DrawContent(render::Graphics* graphics) override;
  // The laid-out text's box after alignment; empty without font or text.
  void ComputeOwnBounds() override;
  bool HitTest(const math::Point3&) override { return true; }

  // Moves the layer so that the laid-out text starts on whole pixels.
  void SnapToPixel();

  void SetFont(const resource::ResourceHandle<render::Font>& font) { mFont = font; }
  const resource::ResourceHandle<render::Font>& GetFont() const { return mFont; }
  void SetText(const std::wstring& text) { mText = text; }
  const std::wstring& GetText() const { return mText; }
  render::TextStyle& Style() { return mStyle; }
  // Horizontal: 0 left, 1 right, 2 centre. Vertical: 0 top, 1 bottom,
  // 2 middle, 3 baseline.
  void SetAlignment(int32_t horizontal, int32_t vertical) {
    mHorizontalAlign = horizontal;
    mVerticalAlign = vertical;
  }
  int32_t GetHorizontalAlign() const { return mHorizontalAlign; }
  int32_t GetVerticalAlign() const { return mVerticalAlign; }
  // Replaces the style's own flag whenever the text is laid out.
  void SetShrinkToText(bool shrink) { mShrinkToText = shrink; }
  bool GetShrinkToText() const { return mShrinkToText; }

 private:
  // The laid-out box in local space; false without font or text.
  bool Measure(math::Box3& box);

  resource::ResourceHandle<render::Font> mFont;
  std::wstring mText;
  render::TextStyle mStyle;
  int32_t mHorizontalAlign = 0;
  int32_t mVerticalAlign = 0;
  bool mShrinkToText = false;
};

} // namespace layer
