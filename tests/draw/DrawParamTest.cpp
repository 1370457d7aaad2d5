// Draw-parameter objects: one draw per owner, conversions, the wrapper
// transforms and the text payload's alignment step, measured through a font
// that reports the vertices it is handed back.
#include "DrawFixture.h"

#include "Ostrane/Core/Base/Math/Transform3D.h"
#include "Ostrane/Core/Render/Font.h"

namespace draw_test {
namespace {

using render::DrawTextParam;
using render::SVertex2D;

// Lays every text out as one w x h block and, with a context, passes the
// block's corners through the payload's vertex step.
class ProbeFont : public render::Font {
 public:
  ProbeFont(float w, float h, float base) : mW(w), mH(h) { mBase = base; mSize = h; }
  OEResultEnum Release() override { return OE_OK; }
  bool HasGlyph(uint16_t) const override { return true; }
  OEResultEnum DrawText(render::Graphics* graphics, DrawTextParam* payload, const std::wstring&,
                        const render::TextStyle&, float size[2]) override {
    if (size) {
      size[0] = mW;
      size[1] = mH;
    }
    if (!graphics) {
      ++mMeasures;
      return OE_OK;
    }
    ++mDraws;
    SVertex2D corners[4] = {{0, 0, 0, 1, 0, 0, 0, 0}, {mW, 0, 0, 1, 0, 0, 0, 0}, {mW, mH, 0, 1, 0, 0, 0, 0},
                            {0, mH, 0, 1, 0, 0, 0, 0}};
    const OEResultEnum r = payload->TransformVertices(corners, SVertex2D::Format(), 4);
    mLast.assign(corners, corners + 4);
    return r;
  }

  float mW, mH;
  int mDraws = 0;
  int mMeasures = 0;
  std::vector<SVertex2D> mLast;

 protected:
  OEResultEnum DoLoad() override { return OE_OK; }
  OEResultEnum DoUnLoad() override { return OE_OK; }
};

class DrawParamTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    graphics->mFont = &font;
  }
  ProbeFont font{10.0f, 20.0f, 15.0f};
  const std::wstring text = L"probe";
};

TEST_F(DrawParamTest, PlainDrawHappensOnceUntransformed) {
  graphics->DrawText(text);
  EXPECT_EQ(1, font.mDraws);
  EXPECT_FLOAT_EQ(10.0f, font.mLast[1].x);
}

TEST_F(DrawParamTest, TranslateThenScaleDrawsOnceAtOffsetTimesFactor) {
  graphics->DrawText(text).Translate(math::Point2(3, 4)).Scale(2.0f);
  ASSERT_EQ(1, font.mDraws);
  EXPECT_FLOAT_EQ(6.0f, font.mLast[0].x);
  EXPECT_FLOAT_EQ(8.0f, font.mLast[0].y);
  EXPECT_FLOAT_EQ(26.0f, font.mLast[2].x);
  EXPECT_FLOAT_EQ(48.0f, font.mLast[2].y);
}

// A text draw turned by a transform, after its alignment step: the corners
// centred by -5, turned a quarter about the origin and moved.
TEST_F(DrawParamTest, TransformedTextDrawsOnceThroughTheTransform) {
  math::Transform2D transform;
  transform.Rotate(1.5707964f);
  transform.Translate(100.0f, 50.0f);
  {
    auto param = graphics->DrawText(text).Transform(transform);
    param->mAlignX = 2;
  }
  ASSERT_EQ(1, font.mDraws);
  // A quarter turn takes (x, y) to (y, -x).
  EXPECT_NEAR(100.0f, font.mLast[1].x, 1e-4f);
  EXPECT_NEAR(45.0f, font.mLast[1].y, 1e-4f);
  EXPECT_NEAR(120.0f, font.mLast[2].x, 1e-4f);
  EXPECT_NEAR(45.0f, font.mLast[2].y, 1e-4f);
}

TEST_F(DrawParamTest, NamedObjectDrawsWhenItGoesOutOfScope) {
  {
    auto param = graphics->DrawText(text);
    param->mAlignX = 1;
    EXPECT_EQ(0, font.mDraws);
  }
  EXPECT_EQ(1, font.mDraws);
  EXPECT_FLOAT_EQ(-10.0f, font.mLast[0].x);
}

// Converting an object that already gave its draw away must not draw a
// second time.
TEST_F(DrawParamTest, ConvertingANonOwnerDoesNotDrawAgain) {
  {
    auto first = graphics->DrawText(text);
    auto moved = first.Translate(math::Point2(1, 1));
    auto again = first.Translate(math::Point2(5, 5));
    auto scaled = first.Scale(3.0f);
  }
  EXPECT_EQ(1, font.mDraws);
  EXPECT_FLOAT_EQ(1.0f, font.mLast[0].x);
}

TEST_F(DrawParamTest, AlignmentStepRoundsCentresAsSpecified) {
  font.mW = 5.0f;
  font.mH = 5.0f;
  struct Case {
    int32_t alignX, alignY;
    float dx, dy;
  } cases[] = {{2, 0, -3.0f, 0.0f}, {0, 2, 0.0f, -2.0f}, {1, 1, -5.0f, -5.0f}, {0, 3, 0.0f, -15.0f}};
  for (const Case& c : cases) {
    {
      auto param = graphics->DrawText(text);
      param->mAlignX = c.alignX;
      param->mAlignY = c.alignY;
    }
    EXPECT_FLOAT_EQ(c.dx, font.mLast[0].x) << c.alignX << "," << c.alignY;
    EXPECT_FLOAT_EQ(c.dy, font.mLast[0].y) << c.alignX << "," << c.alignY;
  }
}

TEST_F(DrawParamTest, MeasuringFillsSizesAndBoundsWithoutDrawing) {
  float w = 0, h = 0;
  math::Box3 box;
  math::Transform3D ignored;
  ignored.Translate(100, 100, 0);
  graphics->mTransform = &ignored;
  {
    auto param = font.MakeTextParam(text);
    param->mOutWidth = &w;
    param->mOutHeight = &h;
    param->mOutBounds = &box;
    param->mAlignX = 2;
  }
  graphics->mTransform = nullptr;
  EXPECT_EQ(0, font.mDraws);
  EXPECT_EQ(1, font.mMeasures);
  EXPECT_FLOAT_EQ(10.0f, w);
  EXPECT_FLOAT_EQ(20.0f, h);
  EXPECT_FLOAT_EQ(-5.0f, box.min.x);
  EXPECT_FLOAT_EQ(5.0f, box.max.x);
  EXPECT_FLOAT_EQ(20.0f, box.max.y);
  EXPECT_TRUE(EndAndReplay().empty());
}

TEST(WrapperTransformTest, NearZeroTranslationLeavesVerticesAlone) {
  math::Transform2D t;
  t.Translate(0.0001f, 0.0001f);
  SVertex2D v{3, 4, 0, 1, 0, 0, 0, 0};
  render::TransformVertices2D(&v, SVertex2D::Format(), 1, t);
  EXPECT_EQ(3.0f, v.x);
  EXPECT_EQ(4.0f, v.y);
  math::Transform2D r;
  r.Rotate(3.14159265f);
  render::TransformVertices2D(&v, SVertex2D::Format(), 1, r);
  EXPECT_NEAR(-3.0f, v.x, 1e-4);
  EXPECT_NEAR(-4.0f, v.y, 1e-4);
}

TEST_F(DrawParamTest, TextWithoutFontFailsQuietly) {
  graphics->mFont = nullptr;
  graphics->DrawText(text);
  EXPECT_EQ(0, font.mDraws);
}

} // namespace
} // namespace draw_test
