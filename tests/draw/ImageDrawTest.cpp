// The image draw: quad placement, alignment, flips, source rectangles and
// the one draw per owner, read back from the recorded triangles.
#include "DrawFixture.h"

#include "Ostrane/Core/Render/Image.h"

namespace draw_test {
namespace {

using render::SVertex2D;

class ImageDrawTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    image.reset(render.LoadImage(std::wstring(OSTRANE_TEST_DATA L"/data/sprite.png")));
    ASSERT_TRUE(image);
  }
  void TearDown() override { image.reset(); }
  // The four corners of the quad drawn n-th: top left, top right, bottom
  // right, bottom left.
  std::vector<SVertex2D> Quad(size_t n = 0) {
    const std::vector<SVertex2D> v = DrawnVertices<SVertex2D>();
    if (v.size() < (n + 1) * 6) return {};
    return {v[n * 6], v[n * 6 + 1], v[n * 6 + 2], v[n * 6 + 5]};
  }
  std::unique_ptr<render::Image> image;
};

TEST_F(ImageDrawTest, TranslateThenScaleDrawsOnce) {
  graphics->DrawImage(image.get()).Translate(math::Point2(3, 4)).Scale(2.0f);
  ASSERT_EQ(1u, EndAndReplay().size());
  const std::vector<SVertex2D> q = Quad();
  ASSERT_EQ(4u, q.size());
  EXPECT_FLOAT_EQ(6.0f - 0.5f, q[0].x);
  EXPECT_FLOAT_EQ(8.0f - 0.5f, q[0].y);
  EXPECT_FLOAT_EQ(38.0f - 0.5f, q[2].x);
  EXPECT_FLOAT_EQ(40.0f - 0.5f, q[2].y);
  EXPECT_EQ(2u, render.mPrimitives.size());
}

TEST_F(ImageDrawTest, AlignmentFlipAndSourceRectangle) {
  {
    auto param = graphics->DrawImage(image.get(), math::RectF(0, 0, 8, 16));
    param->mAlignX = 2;
    param->mAlignY = 1;
    param->mFlipX = true;
  }
  graphics->DrawImageInRect(image.get(), math::RectF(100, 50, 32, 32));
  EndAndReplay();
  std::vector<SVertex2D> q = Quad(0);
  ASSERT_EQ(4u, q.size());
  EXPECT_FLOAT_EQ(-4.5f, q[0].x); // centred on x = 0
  EXPECT_FLOAT_EQ(-16.5f, q[0].y); // bottom at y = 0
  EXPECT_FLOAT_EQ(0.5f, q[0].u);   // flipped: the left corner takes the right edge
  EXPECT_FLOAT_EQ(0.0f, q[1].u);
  EXPECT_FLOAT_EQ(0.0f, q[0].v);
  EXPECT_FLOAT_EQ(1.0f, q[3].v);
  q = Quad(1);
  ASSERT_EQ(4u, q.size());
  EXPECT_FLOAT_EQ(99.5f, q[0].x);
  EXPECT_FLOAT_EQ(131.5f, q[2].x);
  EXPECT_FLOAT_EQ(81.5f, q[2].y);
}

TEST_F(ImageDrawTest, ColourAndTintGoIntoEveryVertex) {
  graphics->SetColor(1.0f, 0.5f, 0.0f, 1.0f);
  graphics->mTint = 0.25f;
  graphics->DrawImage(image.get());
  EndAndReplay();
  for (const SVertex2D& v : Quad()) {
    EXPECT_EQ(0xFFFF7F00u, v.diffuse);
    EXPECT_EQ((63u << 8) | (255u - 63u), v.specular);
  }
}

TEST_F(ImageDrawTest, NoImageDrawsNothing) {
  graphics->DrawImage(nullptr).Scale(2.0f);
  EXPECT_TRUE(EndAndReplay().empty());
}

} // namespace
} // namespace draw_test
