// The generated art opens through the engine's own readers: every picture
// folder's list, every picture it names decoded by the texture loader at the
// size its rectangle gives, and the names the game asks for.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Image.h"
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class ArtFolders : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-art"); }

  void SetUp() override {
    mPrevious = fs::current_path();
    fs::current_path(sRoot);
    file::FileManager::Instance()->mMounts.clear();
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }
  void TearDown() override { fs::current_path(mPrevious); }

  static std::unique_ptr<file::ImageContainer> Open(const std::string& path) {
    return file::FileManager::Instance()->OpenImageContainer(Wide(path));
  }

  // The record of `name` in `folder` with its rectangle.
  static ::testing::AssertionResult HasLayer(file::ImageContainer& folder, const std::string& name, float x, float y,
                                             float width, float height) {
    const base::ImageInfo* record = folder.FindImage(Wide(name));
    if (!record) return ::testing::AssertionFailure() << "no layer " << name;
    const math::RectF& r = record->mRect;
    if (r.x != x || r.y != y || r.width != width || r.height != height) {
      return ::testing::AssertionFailure() << name << " is at (" << r.x << ", " << r.y << ", " << r.width << ", "
                                           << r.height << ")";
    }
    return ::testing::AssertionSuccess();
  }

  render::RenderDX9 mRender;
  fs::path mPrevious;
};

TEST_F(ArtFolders, EveryFolderPictureDecodesAtItsRectangleSize) {
  int folders = 0, pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator("td")) {
    if (entry.path().filename() != "layers.xml") continue;
    const std::string path = entry.path().parent_path().generic_string();
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    ASSERT_GT(folder->ImageCount(), 0u);
    ++folders;
    for (size_t i = 0; i < folder->ImageCount(); ++i) {
      const base::ImageInfo* record = folder->GetImage(i);
      // Areas and points of exported Photoshop samples have no picture file.
      if (record->mName.find(L'|') != std::wstring::npos || record->mIsAtlas) continue;
      SCOPED_TRACE(Narrow(record->mName));
      std::unique_ptr<render::Image> image(mRender.LoadImage(record->mName, folder.get()));
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->Width(), static_cast<int>(record->mRect.width));
      EXPECT_EQ(image->Height(), static_cast<int>(record->mRect.height));
      ++pictures;
    }
  }
  EXPECT_GT(folders, 1);
  EXPECT_GT(pictures, 2);
}

TEST_F(ArtFolders, SidePanelsAndLoadingPictureFitTheWideScreen) {
  auto sides = Open("td/data/sides");
  ASSERT_NE(sides, nullptr);
  EXPECT_TRUE(HasLayer(*sides, "l", 0, 0, 171, 768));
  EXPECT_TRUE(HasLayer(*sides, "r", 1195, 0, 171, 768));
  std::unique_ptr<render::Image> loading(mRender.LoadImage(L"td/data/loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->Width(), 1024);
  EXPECT_EQ(loading->Height(), 768);
}

} // namespace
