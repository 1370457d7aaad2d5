#pragma once
// A bitmap font read from an XML ".fnt" description: glyph rectangles on
// one or more page images, with kerning. Every metric is multiplied by the
// application's font scale when the file is read.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/GraphicsFriend.h"
#include "Ostrane/Core/Render/TextLayout.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace render {

class Image;
class Render;

class BMFont : public Font, public GraphicsFriend {
 public:
  struct Glyph {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float xoffset = 0.0f, yoffset = 0.0f, xadvance = 0.0f;
    uint32_t page = 0;
    uint32_t chnl = 0;
    std::map<uint16_t, float> kernings; // code of the preceding character -> amount
  };

  // More pages than this are refused; real fonts have a handful.
  static constexpr uint32_t kMaxPages = 256;
  // A batch of glyphs must fit one chunk of the 16-bit index cache
  // (1024 indices), or a long text on one page could never be drawn.
  static constexpr uint32_t kMaxRunGlyphs = 170;

  BMFont() = default;
  ~BMFont() override;

  OEResultEnum Release() override;
  OEResultEnum DrawText(Graphics* graphics, DrawTextParam* payload, const std::wstring& text, const TextStyle& style,
                        float size[2]) override;
  bool HasGlyph(uint16_t code) const override { return mGlyphs.find(code) != mGlyphs.end(); }

  // Reads a description held in memory; page files are looked up in
  // `folder` (which ends with its separator, or is empty). What was read
  // before a failure stays set, but the pages made by a failed read are
  // deleted again.
  OEResultEnum LoadDescription(const char* text, size_t size, const std::wstring& folder, float scale);

  // Layout steps, exposed for measuring and tests. Lines and runs cover
  // exactly the glyphs the draw emits, in the same order.
  void LayoutLines(const std::wstring& text, const TextStyle& style, const Glyph* replacement,
                   TextLineList& lines) const;
  void CountPageRuns(const std::wstring& text, const TextStyle& style, const Glyph* replacement,
                     const TextLineList& lines, GlyphRunList& runs) const;

  const Glyph* FindGlyph(uint32_t code, const Glyph* replacement) const;
  const Glyph* ReplacementGlyph(const TextStyle& style) const;
  const std::map<uint16_t, Glyph>& Glyphs() const { return mGlyphs; }
  const std::vector<Image*>& Pages() const { return mPages; }
  float LineHeight() const { return mLineHeight; }
  float ScaleW() const { return mScaleW; }
  float ScaleH() const { return mScaleH; }
  const std::string& Face() const { return mFace; }
  const std::string& Charset() const { return mCharset; }
  const int32_t* Padding() const { return mPadding; }
  const float* Spacing() const { return mSpacing; }

  // The renderer the pages are created on; set before loading.
  Render* mRender = nullptr;

 protected:
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;

 private:
  void DeletePages();

  std::string mFace;
  bool mBold = false;
  bool mItalic = false;
  std::string mCharset;
  float mStretchH = 0.0f;
  bool mSmooth = false;
  uint32_t mAa = 0;
  int32_t mPadding[4] = {0, 0, 0, 0};
  float mSpacing[2] = {0.0f, 0.0f};
  uint32_t mOutline = 0;
  float mLineHeight = 0.0f;
  float mScaleW = 0.0f;
  float mScaleH = 0.0f;
  // Factor the metrics were multiplied by; texture coordinates undo it.
  float mScale = 1.0f;
  std::map<uint16_t, Glyph> mGlyphs;
  std::vector<Image*> mPages; // owned; index = page id
};

} // namespace render
