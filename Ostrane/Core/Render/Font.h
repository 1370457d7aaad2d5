#pragma once
// The font resource the drawing context and the text layers work with.
// BMFont is its only implementation.
#include "Ostrane/Core/Base/Result.h"
#include "Ostrane/Core/Render/DrawParams.h"
#include "Ostrane/Core/Render/TextStyle.h"
#include "Ostrane/Core/Resource/Resource.h"

#include <cstdint>
#include <string>

namespace render {

class Graphics;

class Font : public resource::Resource {
 public:
  ~Font() override = default;

  virtual float GetBase() const { return mBase; }
  virtual float GetDescent() const { return mSize - mBase; }
  virtual float GetSize() const { return mSize; }
  virtual float GetLineAdvance() const { return mSize + mLineGap; }
  virtual float GetLineGap() const { return mLineGap; }
  // Lays the text out and writes the block's width and height into `size`
  // (when given); with a context it also draws the glyphs, passing every
  // batch of vertices through the payload's vertex step.
  virtual OEResultEnum DrawText(Graphics* graphics, DrawTextParam* payload, const std::wstring& text,
                                const TextStyle& style, float size[2]) = 0;
  virtual bool HasGlyph(uint16_t code) const = 0;

  // A text draw bound to no context: it only measures, filling the laid-out
  // size and the out pointers when it runs. The text must outlive it.
  DrawUntransformedParam<DrawTextParam> MakeTextParam(const std::wstring& text) {
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, &text), true);
  }

 protected:
  float mBase = 0.0f;    // top of a line to the baseline
  float mSize = 0.0f;    // height of one line
  float mLineGap = 0.0f; // extra gap between lines
};

} // namespace render
