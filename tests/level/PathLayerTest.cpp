#include "Level/MapGraph.h"
#include "Level/PathLayer.h"
#include "Content/GamePictures.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "content/ContentFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PathLayerTest : public content_test::ContentTest {
 protected:
  void TearDown() override {
    deletePointList(points);
    deleteLinkList(links);
    content_test::ContentTest::TearDown();
  }
  // The layer drawn on a black screen; the screen's pixel at (x, y).
  uint32_t screenPixel(render::RenderTarget* layer, int x, int y) {
    EXPECT_EQ(OE_OK, render.BeginFrame());
    {
      // The context's own clear: the renderer's would go to the target
      // drawn into last.
      render::Graphics g(&render);
      const render::Color black(0, 0, 0, 1);
      EXPECT_EQ(OE_OK, g.Clear(render::ClearTarget, &black, 1.0f, 0));
      g.DrawImage(&layer->mImage);
    }
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    EXPECT_EQ(OE_OK, render.Execute());
    d3d9::IDirect3DSurface9* front = render.GetDevice()->FrontBuffer();
    return front->Pixels()[y * front->PitchPixels() + x] & 0xFFFFFFu;
  }
  TDPointList points;
  TDLinkList links;
};

TEST_F(PathLayerTest, LinksAreStampedEvery25PixelsFromTheAreasLeft) {
  content_test::WritePictureFolder("td/data/path", {{"stamp", 0, 0, 8, 8, 0xFFFFFFFFu, 0}});
  std::unique_ptr<render::Image> stamp(loadGamePicture(L"td/data/path/stamp", nullptr));
  ASSERT_TRUE(stamp);
  points = {new TDPoint(1, 40, 50), new TDPoint(2, 130, 50)};
  links = {new TDLink(1, 2, 85, 50)};
  std::unique_ptr<render::RenderTarget> layer(
      renderPathLayer(render, math::RectF(20, 0, kWidth, kHeight), points, links, stamp.get()));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->Width(), kWidth);
  // Stamps at 0, 25, 50 and 75 pixels of the 90 long link, 20 to the left.
  for (int x : {20, 45, 70, 95}) EXPECT_NE(screenPixel(layer.get(), x, 50), 0u) << x;
  for (int x : {32, 57, 110}) EXPECT_EQ(screenPixel(layer.get(), x, 50), 0u) << x;

  // Without a stamp picture the layer stays transparent.
  std::unique_ptr<render::RenderTarget> empty(
      renderPathLayer(render, math::RectF(0, 0, kWidth, kHeight), points, links, nullptr));
  ASSERT_TRUE(empty);
  EXPECT_EQ(screenPixel(empty.get(), 40, 50), 0u);
  EXPECT_EQ(renderPathLayer(render, math::RectF(0, 0, 0, 10), points, links, nullptr), nullptr);
}

} // namespace
