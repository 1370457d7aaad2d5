// The demo panel's layers drawn from its Photoshop file and from its
// exported picture folder become the same textures, and an atlas folder's
// images draw from their shared picture.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"
#include "Ostrane/Core/Render/Image.h"

#include "DemoFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

// The demo data is written once for the suite and shared, so a test must not change it. The
// renderer is a member of the fixture and so is new for each test.
class RenderedImages : public containers::DemoFolderTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "containers-render"); }

  // The base class is set up before the renderer. A failed assertion here keeps the test body from
  // running with a renderer that did not start.
  void SetUp() override {
    DemoFolderTest::SetUp();
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }

  // Copies the top level's pixels, so the result stays valid after the image is gone. The count is
  // width times height of the surface, which relies on rows lying next to each other without
  // padding.
  static std::vector<uint32_t> Pixels(render::Image& image) {
    auto* texture = static_cast<render::TextureDX9*>(image.GetTexture());
    const auto* surface = texture->GetDeviceTexture()->Level0();
    const uint32_t* first = surface->Pixels();
    return std::vector<uint32_t>(first, first + static_cast<size_t>(surface->Width()) * surface->Height());
  }

  // As a fixture member the renderer outlives the images, which are locals of the test bodies.
  render::RenderDX9 mRender;
};

TEST_F(RenderedImages, LayersAndTheirExportedPicturesGiveTheSameTextures) {
  auto psd = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/panel_layered");
  auto folder = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/panel");
  ASSERT_NE(psd, nullptr);
  ASSERT_NE(folder, nullptr);
  int pictures = 0;
  // GetImage returns null past the last record, which ends the loop.
  for (size_t i = 0; const base::ImageInfo* record = folder->GetImage(i); ++i) {
    // The names in the exported folder must all exist in the Photoshop file, as the lookup's
    // result is used at once. Records that are not pictures are skipped.
    if (!psd->FindImage(record->mName)->mIsPicture) continue;
    SCOPED_TRACE(std::string(record->mName.begin(), record->mName.end()));
    std::unique_ptr<render::Image> fromLayer(mRender.LoadImage(record->mName, psd.get()));
    std::unique_ptr<render::Image> fromFile(mRender.LoadImage(record->mName, folder.get()));
    ASSERT_NE(fromLayer, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromLayer->Width(), static_cast<int>(record->mRect.width));
    EXPECT_EQ(fromFile->Width(), fromLayer->Width());
    EXPECT_EQ(fromFile->Height(), fromLayer->Height());
    EXPECT_EQ(Pixels(*fromFile), Pixels(*fromLayer));
    ++pictures;
  }
  // Without this count the test would also pass if the loop skipped every record and compared
  // nothing.
  EXPECT_EQ(pictures, 4);
}

TEST_F(RenderedImages, AtlasImagesShareOnePicture) {
  auto icons = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/icons");
  ASSERT_NE(icons, nullptr);
  std::unique_ptr<render::Image> fire(mRender.LoadImage(L"icon/fire", icons.get()));
  std::unique_ptr<render::Image> ice(mRender.LoadImage(L"icon/ice", icons.get()));
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(ice, nullptr);
  // Both images point at one texture and differ in their offset into it: fire starts at the left
  // edge and ice 64 pixels further right.
  EXPECT_EQ(fire->GetTexture(), ice->GetTexture());
  EXPECT_EQ(fire->OffsetX(), 0);
  EXPECT_EQ(ice->OffsetX(), 64);
}

} // namespace
