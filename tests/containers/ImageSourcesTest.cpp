// Opening image sources through the file manager: which kind a path gives,
// both kinds read from a packed data archive, and the demo data's picture
// folder and Photoshop file serving the same named images.
#include "ContainersSupport.h"
#include "DemoFolderTest.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/Packer.h"
#include "Ostrane/Core/File/PsdFile.h"
#include "Ostrane/Core/File/PsdFolder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include <unistd.h>

namespace {

using containers::DataFolderTest;
using containers::Divider;
using containers::Document;
using containers::RectIs;
using containers::Solid;
using containers::WriteFile;
namespace fs = std::filesystem;

// OpenImage reports its match as a position in this list, so the order matters: 4 stands for
// ".png" in the checks below.
const wchar_t* const kPictureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

std::string ReadAll(base::Stream& stream) {
  std::string bytes(stream.Size(), '\0');
  // An empty stream has no first byte to read into. A short read fails the test but still returns
  // the buffer at its full size.
  if (!bytes.empty()) {
    EXPECT_EQ(stream.Read(&bytes[0], stream.Size()), bytes.size());
  }
  return bytes;
}

// Holds one image, "menu/ok". Records run from the bottom up, so the type 3 marker comes before
// the layer and the opening one after it. "base" is there because a Photoshop source doesn't take
// the bottom record.
psdtest::Bytes MenuDocument() {
  return Document({Solid("base", 0, 0, 1, 1, 0, 0, 0), Divider("</menu>", 3), Solid("ok", 4, 6, 3, 2, 0xAA, 0xBB, 0xCC),
                   Divider("menu", 2)});
}

class ImageSourcesTest : public DataFolderTest {};

TEST_F(ImageSourcesTest, FolderBeatsPhotoshopFileWhichBeatsTheBarePath) {
  // The text file alone makes the folder an image source. Its layer name differs from those in
  // both.psd, so finding it proves which of the two was opened.
  WriteFile(mFolder / "td/both/layers.xml", "<Layers><Layer name=\"from folder\"/></Layers>");
  WriteFile(mFolder / "td/both.psd", MenuDocument());
  WriteFile(mFolder / "td/menu.psd", MenuDocument());
  WriteFile(mFolder / "td/plain", MenuDocument());

  auto both = Files()->OpenImageContainer(L"td/both");
  ASSERT_NE(dynamic_cast<file::PsdFolder*>(both.get()), nullptr);
  EXPECT_NE(both->FindImage(L"from folder"), nullptr);

  auto menu = Files()->OpenImageContainer(L"td/menu");
  ASSERT_NE(dynamic_cast<file::PsdFile*>(menu.get()), nullptr);
  // The path holds the extension that was added to find the file, and the root path adds a slash
  // to it.
  EXPECT_EQ(menu->Path(), L"td/menu.psd");
  EXPECT_EQ(menu->RootPath(), L"td/menu.psd/");
  EXPECT_NE(menu->FindImage(L"menu/ok"), nullptr);

  // The file has no extension at all, so it is found under the very path asked for and still read
  // as a Photoshop document.
  auto plain = Files()->OpenImageContainer(L"td/plain");
  ASSERT_NE(dynamic_cast<file::PsdFile*>(plain.get()), nullptr);
  EXPECT_EQ(plain->Path(), L"td/plain");
  EXPECT_EQ(plain->ImageCount(), 1u);

  EXPECT_EQ(Files()->OpenImageContainer(L"td/none"), nullptr);
}

TEST_F(ImageSourcesTest, BothKindsReadFromAPackedArchive) {
  WriteFile(mFolder / "td/ui/menu.psd", MenuDocument());
  WriteFile(mFolder / "td/ui/panel/layers.xml",
            "<Layers><Layer name=\"menu/ok\" x=\"4\" y=\"6\" width=\"3\" height=\"2\" ind=\"2\"/>"
            "<Layer name=\"star\" atlas=\"sheet.png\"/></Layers>");
  WriteFile(mFolder / "td/ui/panel/menu/ok.png", "ok picture");
  // The name must be new in this process, since a reader made for an earlier archive of the same
  // name would be kept and used again.
  const std::wstring archive = containers::FreshArchiveName();
  ASSERT_EQ(file::PackFolder(L"td/", archive), OE_OK);
  // With the loose files gone, whatever opens below can only come from the archive.
  fs::remove_all(mFolder / "td");
  Files()->mMounts[L"td/"] = archive;

  auto psd = Files()->OpenImageContainer(L"td/ui/menu");
  ASSERT_NE(dynamic_cast<file::PsdFile*>(psd.get()), nullptr);
  EXPECT_TRUE(psd->Parent()->IsInArchive());
  EXPECT_EQ(psd->RootPath(), L"td/ui/menu.psd/");
  const base::ImageInfo* ok = psd->FindImage(L"menu/ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(RectIs(ok->mRect, 4, 6, 3, 2));
  std::unique_ptr<base::Stream> pixels = psd->OpenStream(L"menu/ok");
  ASSERT_NE(pixels, nullptr);
  const std::string bytes = ReadAll(*pixels);
  // 3 x 2 pixels of 4 bytes each.
  ASSERT_EQ(bytes.size(), 24u);
  uint32_t first = 0;
  std::memcpy(&first, bytes.data(), 4);
  // Each pixel is one 32-bit value with alpha on top, so the opaque colour AA, BB, CC reads as
  // 0xFFAABBCC.
  EXPECT_EQ(first, 0xFFAABBCCu);

  auto folder = Files()->OpenImageContainer(L"td/ui/panel");
  ASSERT_NE(dynamic_cast<file::PsdFolder*>(folder.get()), nullptr);
  // The count follows layers.xml: "star" is listed without a picture file of its own, as it lies
  // in an atlas.
  EXPECT_EQ(folder->ImageCount(), 2u);
  int index = -1;
  auto picture = folder->OpenImage(L"menu/ok", kPictureExtensions, 6, &index);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(index, 4);
  EXPECT_TRUE(picture->IsInArchive());
  // The folder hands out the file's bytes as they are, here plain text, whereas the Photoshop
  // source gave ready pixels.
  std::unique_ptr<base::Stream> stream = picture->OpenStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(*stream), "ok picture");
  // The atlas path carries the mount prefix, so it opens like any data path.
  EXPECT_EQ(folder->FindImage(L"star")->mAtlasPath, L"td/ui/panel/sheet.png");
  EXPECT_TRUE(folder->HasImageFile(L"menu/ok"));

  EXPECT_EQ(Files()->OpenImageContainer(L"td/ui/missing"), nullptr);
}

TEST_F(ImageSourcesTest, PictureScaleMultipliesTheRectanglesOfBothKinds) {
  WriteFile(mFolder / "td/menu.psd", MenuDocument());
  WriteFile(mFolder / "td/list/layers.xml", "<Layers><Layer name=\"edge\" x=\"5\" width=\"3\"/></Layers>");
  // The scale is shared by all containers and is applied while one opens, so it must be set before
  // both calls.
  file::ImageContainer::SetPictureScale(1.5f);
  auto psd = Files()->OpenImageContainer(L"td/menu");
  auto folder = Files()->OpenImageContainer(L"td/list");
  // Goes back to 1 before the first check, so that a failing ASSERT can't leave later tests
  // scaled. The rectangles below keep the 1.5 they were opened with.
  file::ImageContainer::SetPictureScale(1.0f);
  ASSERT_NE(psd->FindImage(L"menu/ok"), nullptr);
  // Position and size are both multiplied: 4, 6, 3, 2 becomes 6, 9, 4.5, 3, with no rounding to
  // whole pixels.
  EXPECT_TRUE(RectIs(psd->FindImage(L"menu/ok")->mRect, 6, 9, 4.5f, 3));
  EXPECT_FLOAT_EQ(psd->FindImage(L"menu/ok")->mScale, 1.5f);
  ASSERT_NE(folder->FindImage(L"edge"), nullptr);
  // Attributes left out of the list, here y and height, count as 0.
  EXPECT_TRUE(RectIs(folder->FindImage(L"edge")->mRect, 7.5f, 0, 4.5f, 0));
}

// The demo data tree, written once by the generator.
class DemoPictures : public containers::DemoFolderTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "containers-demo"); }
};

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(base::Stream& stream) {
  const std::string bytes = ReadAll(stream);
  // A PNG has "PNG" after its first byte. Eight bytes of signature and eight of chunk length and
  // type put the width at 16 and the height at 20, so 24 bytes are needed. Anything else gives 0
  // by 0.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](size_t at) {
    // The step through uint8_t stops bytes from 0x80 up from being widened as negative numbers,
    // which would spoil the higher bits.
    return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 | uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
           uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | uint32_t{static_cast<uint8_t>(bytes[at + 3])};
  };
  return {be(16), be(20)};
}

TEST_F(DemoPictures, PictureFolderAndPhotoshopFileServeTheSameImages) {
  auto folder = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/panel");
  auto psd = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/panel_layered");
  ASSERT_NE(dynamic_cast<file::PsdFolder*>(folder.get()), nullptr);
  ASSERT_NE(dynamic_cast<file::PsdFile*>(psd.get()), nullptr);
  // Keeps the loop below from passing on an empty folder. The equal counts then let one index
  // serve both sources.
  ASSERT_GT(folder->ImageCount(), 3u);
  ASSERT_EQ(folder->ImageCount(), psd->ImageCount());

  for (size_t i = 0; i < folder->ImageCount(); ++i) {
    const base::ImageInfo* exported = folder->GetImage(i);
    const base::ImageInfo* layer = psd->GetImage(i);
    ASSERT_NE(layer, nullptr);
    // Cuts each character down to a char, which is enough for a label in the failure text.
    SCOPED_TRACE(std::string(exported->mName.begin(), exported->mName.end()));
    // Compared by position, so both sources must also list their images in the same order.
    EXPECT_EQ(exported->mName, layer->mName);
    EXPECT_TRUE(RectIs(exported->mRect, layer->mRect.x, layer->mRect.y, layer->mRect.width, layer->mRect.height));
    EXPECT_EQ(exported->mIndex, layer->mIndex);
    EXPECT_EQ(exported->mOpacity, layer->mOpacity);
    // Every picture layer has its exported picture, of the layer's size.
    if (!layer->mIsPicture) continue;
    int index = -1;
    auto info = folder->OpenImage(exported->mName, kPictureExtensions, 6, &index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 4);
    std::unique_ptr<base::Stream> png = info->OpenStream();
    ASSERT_NE(png, nullptr);
    const auto size = PngSize(*png);
    EXPECT_EQ(size.first, static_cast<uint32_t>(layer->mRect.width));
    EXPECT_EQ(size.second, static_cast<uint32_t>(layer->mRect.height));
  }
  file::FileList groups;
  folder->ListImageFolders(L"", groups, false);
  EXPECT_FALSE(groups.empty());
}

TEST_F(DemoPictures, AtlasFolderNamesRegionsOfOnePicture) {
  auto icons = file::FileManager::Instance()->OpenImageContainer(L"td/data/samples/icons");
  ASSERT_NE(icons, nullptr);
  ASSERT_GT(icons->ImageCount(), 1u);
  for (size_t i = 0; i < icons->ImageCount(); ++i) {
    const base::ImageInfo* record = icons->GetImage(i);
    // Regions are fractions of the whole atlas picture, so 0 to 1 is the full range, and the
    // position plus the size must not pass 1.
    EXPECT_TRUE(record->mIsAtlas);
    EXPECT_TRUE(file::FileManager::Instance()->Exists(record->mAtlasPath));
    EXPECT_GE(record->mAtlasRegion.x, 0.0f);
    EXPECT_GE(record->mAtlasRegion.y, 0.0f);
    EXPECT_LE(record->mAtlasRegion.x + record->mAtlasRegion.width, 1.0f);
    EXPECT_LE(record->mAtlasRegion.y + record->mAtlasRegion.height, 1.0f);
  }
}

} // namespace
