// Layers drawn through a drawing context over the recording back end.
#include "GuiFixtures.h"
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/ParticlesLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A texture of a given size whose hit mask the test fills.
class MaskTexture : public render::RecordingTexture {
 public:
  // The sizes go straight into the base class fields, and the mask gets one entry for each pixel.
  // A test must therefore index it row by row with the same width it passed here.
  MaskTexture(render::Render* render, uint32_t width, uint32_t height) : RecordingTexture(render) {
    mWidth = width;
    mHeight = height;
    mMask.Resize(width * height);
  }
  // The range check runs before the index is built, because a negative coordinate cast to unsigned
  // would become a huge index. Inside the range the index is x + y * width, so pixel (3, 4) of a
  // 10 pixel wide texture is entry 43.
  bool HitTest(int32_t x, int32_t y) override {
    return x >= 0 && y >= 0 && x < static_cast<int32_t>(mWidth) && y < static_cast<int32_t>(mHeight) &&
           mMask.Test(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * mWidth);
  }
  render::HitMask mMask;
};

// Lays text out as 5 x 20 pixels a character and draws nothing; records
// what each draw was handed.
class ProbeFont : public render::Font {
 public:
  ProbeFont() { mBase = 16.0f; }
  OEResultEnum Release() override { return resource::ResourceManager::Instance()->Release(this); }
  OEResultEnum DoLoad() override { return OE_OK; }
  OEResultEnum DoUnLoad() override { return OE_OK; }
  bool HasGlyph(uint16_t) const override { return true; }
  // The size is reported on each call, but the rest is recorded only when there is a context to
  // draw into. Measuring calls with a null context therefore leave the draw count alone.
  OEResultEnum DrawText(render::Graphics* graphics, render::DrawTextParam* payload, const std::wstring& text,
                        const render::TextStyle& style, float size[2]) override {
    size[0] = 5.0f * static_cast<float>(text.size());
    size[1] = 20.0f;
    if (graphics) {
      ++draws;
      // The context's state is copied inside the call, since a layer may put the context back
      // before the test can look at it.
      fontDuringDraw = graphics->mFont;
      shrinkDuringDraw = style.shrinkToText;
      styleDuringDraw = style;
      alignDuringDraw = payload->mAlignX;
      shaderModeDuringDraw = graphics->GetShaderMode();
    }
    return OE_OK;
  }
  int draws = 0;
  render::Font* fontDuringDraw = nullptr;
  // This starts as the opposite of what the test expects, and the two numbers below start at -1,
  // so that a draw that never happened cannot pass for a correct one.
  bool shrinkDuringDraw = true;
  render::TextStyle styleDuringDraw;
  int32_t alignDuringDraw = -1;
  int32_t shaderModeDuringDraw = -1;
};

class LayerDraw : public ::testing::Test {
 protected:
  // The frame is opened here and stays open for the whole test; Replay closes it.
  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = 1024;
    param.mHeight = 768;
    ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
    render.mExpandPrimitives = true;
    ASSERT_EQ(OE_OK, render.BeginFrame());
    graphics = std::make_unique<render::Graphics>(&render);
  }

  // The image owns its texture, and the caller owns the image. The tests pass that ownership on by
  // giving true as the second argument to ImageLayer or SetImage.
  render::Image* MakeImage(uint32_t width, uint32_t height) {
    auto* image = new render::Image;
    image->SetOwnedTexture(new MaskTexture(&render, width, height));
    return image;
  }

  // Each drawn primitive's vertices, in draw order.
  std::vector<std::vector<render::SVertex2D>> Replay() {
    // Ends the frame opened in SetUp, so a test calls Replay once, after its last draw. The checks
    // are EXPECT and not ASSERT because ASSERT needs a function returning void.
    EXPECT_EQ(OE_OK, render.EndFrame());
    // Both records are emptied before Execute, so what is read below comes from the replay alone.
    render.ClearCalls();
    render.mPrimitives.clear();
    EXPECT_EQ(OE_OK, render.Execute());
    std::vector<std::vector<render::SVertex2D>> out;
    for (const auto& primitive : render.mPrimitives) {
      // The recorded data is raw bytes, and dividing by the vertex size gives the vertex count. An
      // empty primitive still adds an empty entry, which keeps the indices in step with the draw
      // order, but skips memcpy because its data pointer may be null.
      std::vector<render::SVertex2D> vertices(primitive.size() / sizeof(render::SVertex2D));
      if (!vertices.empty()) std::memcpy(vertices.data(), primitive.data(), vertices.size() * sizeof(render::SVertex2D));
      out.push_back(vertices);
    }
    return out;
  }

  // Keeps the lines that start with the call's name; rfind with position 0 matches nowhere but at
  // the start. Replay clears the call list, so after it these are the replayed calls.
  std::vector<std::string> BlendCalls() const {
    std::vector<std::string> out;
    for (const std::string& line : render.CallText()) {
      if (line.rfind("SetBlendMode", 0) == 0) out.push_back(line);
    }
    return out;
  }

  // Declared before the context, which holds a pointer to it, so that the context is destroyed
  // first.
  render::RecordingRender render;
  std::unique_ptr<render::Graphics> graphics;
};

// The top byte of the packed colour is alpha: 0xFFFF0000 is opaque red and gives 255.
uint32_t Alpha(const render::SVertex2D& v) { return v.diffuse >> 24; }

TEST_F(LayerDraw, ImagesDrawInTreeOrderWithTransformAndOpacity) {
  layer::Layer root;
  layer::ImageLayer back(MakeImage(8, 8), true), front(MakeImage(4, 4), true);
  root.AddChild(&back);
  root.AddChild(&front);
  root.SetPosition(100.0f, 50.0f);
  root.SetOpacity(0.5f);
  front.SetPosition(10.0f, 0.0f);
  front.SetOpacity(0.5f);
  front.SetAdditive(true);
  ASSERT_EQ(OE_OK, root.Draw(graphics.get()));
  // After the draw the context must hold no transform, the multiply mode and full alpha again, or
  // the next thing drawn through it would inherit the layers' state.
  EXPECT_EQ(nullptr, graphics->mTransform);
  EXPECT_EQ(render::ShaderModeMultiply, graphics->GetShaderMode());
  EXPECT_FLOAT_EQ(1.0f, graphics->GetColor().a);

  const auto primitives = Replay();
  std::vector<render::SVertex2D> all;
  // Joined into one list so that the checks hold whether the two quads arrive as one primitive or
  // as two.
  for (const auto& p : primitives) all.insert(all.end(), p.begin(), p.end());
  ASSERT_EQ(12u, all.size()); // two quads as triangles
  float minX[2] = {1e9f, 1e9f}, maxX[2] = {-1e9f, -1e9f};
  for (size_t i = 0; i < all.size(); ++i) {
    // Vertices 0 to 5 belong to the back image and 6 to 11 to the front one, which holds only if
    // the children are drawn in the order they were added.
    const size_t quad = i / 6;
    minX[quad] = std::min(minX[quad], all[i].x);
    maxX[quad] = std::max(maxX[quad], all[i].x);
    EXPECT_EQ(quad == 0 ? 127u : 63u, Alpha(all[i])) << i; // 0.5 and 0.25 of 255, truncated
  }
  // World positions with the half-pixel step.
  EXPECT_FLOAT_EQ(99.5f, minX[0]);
  // The back image starts at 100 - 0.5 and is 8 wide. The front one starts at 100 + 10 - 0.5 and
  // is 4 wide.
  EXPECT_FLOAT_EQ(107.5f, maxX[0]);
  EXPECT_FLOAT_EQ(109.5f, minX[1]);
  EXPECT_FLOAT_EQ(113.5f, maxX[1]);
  const auto blends = BlendCalls();
  ASSERT_FALSE(blends.empty());
  EXPECT_NE(std::string::npos, blends.back().find('2')); // the additive front layer last
}

TEST_F(LayerDraw, TintedLayerUsesTheTintingShaderAndPutsTheContextBack) {
  layer::ImageLayer tinted(MakeImage(4, 4), true);
  tinted.SetTintEnabled(true);
  tinted.SetTint(1.0f);
  tinted.SetColor(render::Color(1.0f, 0.0f, 0.0f, 0.3f)); // alpha is not used
  // Differs from the layer's own tint of 1, so a context that was not put back would show.
  graphics->mTint = 0.25f;
  ASSERT_EQ(OE_OK, tinted.Draw(graphics.get()));
  EXPECT_FLOAT_EQ(0.25f, graphics->mTint);
  EXPECT_EQ(render::ShaderModeMultiply, graphics->GetShaderMode());
  const auto primitives = Replay();
  ASSERT_FALSE(primitives.empty());
  ASSERT_FALSE(primitives[0].empty());
  const render::SVertex2D& v = primitives[0][0];
  // An alpha of 0.3 carried over from the colour would leave 76 in the top byte instead of 255.
  EXPECT_EQ(0xFFFF0000u, v.diffuse);
  EXPECT_EQ(255u, (v.specular >> 8) & 0xFF); // tint amount in green
}

TEST_F(LayerDraw, LayersWithoutContentDrawNothing) {
  layer::ImageLayer empty;
  layer::ParticlesLayer noEmitter;
  layer::TextLayer noFont(resource::ResourceHandle<render::Font>(), L"text");
  layer::Layer root;
  root.AddChild(&empty);
  root.AddChild(&noEmitter);
  root.AddChild(&noFont);
  ASSERT_EQ(OE_OK, root.Draw(graphics.get()));
  EXPECT_TRUE(Replay().empty());
  root.UpdateBounds();
  EXPECT_GT(noFont.GetOwnBounds().min.x, noFont.GetOwnBounds().max.x); // empty box
}

TEST_F(LayerDraw, ImageLayerIsHitWhereTheMaskIsSet) {
  render::Image* image = MakeImage(10, 10);
  // Marks pixel (3, 4) alone. The cast holds because MakeImage puts a MaskTexture into each image.
  static_cast<MaskTexture*>(image->GetTexture())->mMask.Set(3 + 4 * 10);
  layer::ImageLayer l(image, true);
  l.SetPosition(20.0f, 20.0f);
  std::vector<std::string> log;
  gui_test::RecordingHitListener listener(&log, "image");
  l.SetHitTestListener(&listener);
  bool consumed = false;
  layer::OnMouseDown press;
  // Relative to the layer the point is (3.4, 3.6), which must be rounded to pixel (3, 4); cutting
  // off the fraction would test the unset pixel (3, 3).
  ASSERT_EQ(OE_OK, l.HandleMouseDown(math::Point3(23.4f, 23.6f, 0.0f), press, &consumed));
  EXPECT_TRUE(consumed);
  // This point rounds to the unset pixel (5, 4). The flag is still true from the first press, so
  // the handler has to write false itself on a miss.
  ASSERT_EQ(OE_OK, l.HandleMouseDown(math::Point3(24.6f, 24.0f, 0.0f), press, &consumed));
  EXPECT_FALSE(consumed);
  EXPECT_FLOAT_EQ(10.0f, l.GetOwnBounds().max.x);

  l.SetImage(MakeImage(2, 2), true); // the old owned image goes
  l.InvalidateOwnBounds();
  l.UpdateBounds();
  EXPECT_FLOAT_EQ(2.0f, l.GetOwnBounds().max.x);
}

class TextLayerDraw : public LayerDraw {
 protected:
  void SetUp() override {
    LayerDraw::SetUp();
    // The draw count lives in the font and two tests expect exactly 1, so each test needs a probe
    // that starts at zero.
    probe = resource::ResourceManager::Instance()->Get<ProbeFont>(L"probe-font");
    ASSERT_TRUE(probe);
  }
  resource::ResourceHandle<ProbeFont> probe;
};

TEST_F(TextLayerDraw, OwnBoundsFollowTheAlignedLayout) {
  layer::TextLayer text(probe, L"abc");
  // Alignment 2 centres the 15 x 20 text on the layer's origin. The left edge of -7.5 becomes -8,
  // and the right edge follows at -8 + 15 = 7.
  text.SetAlignment(2, 2);
  EXPECT_TRUE(text.IsOwnBoundsValid()); // computed once somebody asks
  text.InvalidateOwnBounds();
  text.UpdateBounds();
  EXPECT_FLOAT_EQ(-8.0f, text.GetOwnBounds().min.x); // half of -15 rounded down
  EXPECT_FLOAT_EQ(7.0f, text.GetOwnBounds().max.x);
  EXPECT_FLOAT_EQ(-10.0f, text.GetOwnBounds().min.y);
}

TEST_F(TextLayerDraw, SnapMovesTheLaidOutTextOntoWholePixels) {
  layer::TextLayer text(probe, L"abc");
  text.SetAlignment(2, 2);
  text.SetPosition(10.3f, 5.6f);
  text.SnapToPixel();
  EXPECT_FLOAT_EQ(10.0f, text.GetPosition().x); // floor(10.3 - 8) + 8
  // Here -4.4 goes down to -5, which gives 5. Cutting off the fraction would give -4 and a
  // position of 6.
  EXPECT_FLOAT_EQ(5.0f, text.GetPosition().y);  // floor(5.6 - 10) + 10
  layer::TextLayer empty(probe, L"");
  empty.SetPosition(1.5f, 1.5f);
  // With no text there is nothing to align to the pixels, so the position keeps its fraction.
  empty.SnapToPixel();
  EXPECT_FLOAT_EQ(1.5f, empty.GetPosition().x);
}

// The screens' form: wrap width, indent, centred lines, spread letters.
TEST_F(TextLayerDraw, StyleArgumentsReachTheDraw) {
  layer::TextLayer text(probe, L"hello", 120.0f, 6.0f, render::TextAlignCentre, false);
  ASSERT_EQ(OE_OK, text.Draw(graphics.get()));
  ASSERT_EQ(1, probe->draws);
  EXPECT_FLOAT_EQ(120.0f, probe->styleDuringDraw.wrapWidth);
  EXPECT_FLOAT_EQ(6.0f, probe->styleDuringDraw.indent);
  EXPECT_EQ(render::TextAlignCentre, probe->styleDuringDraw.alignment);
  EXPECT_FALSE(probe->styleDuringDraw.spreadLetters);
  EXPECT_EQ(L"hello", text.GetText());
  EXPECT_EQ(0, text.GetHorizontalAlign()); // alignments are set afterwards
}

TEST_F(TextLayerDraw, DrawHandsTheFontStyleAndAlignmentToTheContext) {
  layer::TextLayer text(probe, L"hello");
  text.SetAlignment(1, 0);
  text.SetShrinkToText(false);
  text.Style().shrinkToText = true; // replaced by the layer's flag
  text.SetTintEnabled(true);
  ASSERT_EQ(OE_OK, text.Draw(graphics.get()));
  EXPECT_EQ(1, probe->draws);
  EXPECT_EQ(probe.Get(), probe->fontDuringDraw);
  EXPECT_FALSE(probe->shrinkDuringDraw);
  EXPECT_EQ(1, probe->alignDuringDraw);
  EXPECT_EQ(render::ShaderModeTint, probe->shaderModeDuringDraw);
  // No font was set before: the layer's stays.
  EXPECT_EQ(probe.Get(), graphics->mFont);

  ProbeFont other;
  // Now the context brings a font of its own, and the draw has to put that one back instead of
  // leaving the layer's.
  graphics->mFont = &other;
  ASSERT_EQ(OE_OK, text.Draw(graphics.get()));
  EXPECT_EQ(&other, graphics->mFont);
}

} // namespace
