// Photoshop files as image sources: keys from group paths, area and point
// layers, repeated keys, raw pixel streams and unreadable documents.
#include "ContainersSupport.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/PsdFile.h"

#include <vector>

namespace {

using containers::DataFolderTest;
using containers::Divider;
using containers::Document;
using containers::RectIs;
using containers::Solid;
using containers::WriteFile;

// Stops at the first null, which GetImage gives past its last position. Unlike ImageCount, this
// walk meets a repeated key once for each layer.
std::vector<std::wstring> LayerOrder(const file::ImageContainer& container) {
  std::vector<std::wstring> names;
  for (size_t i = 0; const base::ImageInfo* record = container.GetImage(i); ++i) names.push_back(record->mName);
  return names;
}

std::vector<uint32_t> ReadPixels(base::Stream& stream) {
  // Four bytes make a pixel; the values are compared as whole 32-bit numbers.
  std::vector<uint32_t> pixels(stream.Size() / 4);
  EXPECT_EQ(stream.Read(pixels.data(), static_cast<uint32_t>(pixels.size() * 4)), pixels.size() * 4);
  return pixels;
}

class PsdFileTest : public DataFolderTest {
 protected:
  // Each call overwrites art.psd. The relative name works because SetUp made the scratch folder
  // the current one.
  std::unique_ptr<file::PsdFile> Load(const std::vector<psdtest::WriterLayer>& bottomFirst) {
    WriteFile(mFolder / "art.psd", Document(bottomFirst));
    return std::make_unique<file::PsdFile>(L"art.psd", Files());
  }
};

TEST_F(PsdFileTest, GroupPathsNameTheLayersAndTheBottomRecordIsNotTaken) {
  // Bottom first: index 0 "logo" up to index 6, the group "menu".
  auto psd = Load({Solid("logo", 0, 0, 4, 4, 1, 1, 1), Divider("</button>", 3), Divider("</menu>", 3),
                   Solid("ok|box", 3, 4, 10, 6, 9, 9, 9), Divider("button", 1), Solid("bg", 1, 2, 8, 5, 10, 20, 30),
                   Divider("menu", 2)});
  // Images are listed from the top layer down, the reverse of the records, and group markers are
  // not images themselves.
  EXPECT_EQ(LayerOrder(*psd), (std::vector<std::wstring>{L"menu/bg", L"menu/button/ok|box"}));
  EXPECT_EQ(psd->ImageCount(), 2u);
  // "logo" is an ordinary layer, left out only because it is the bottom record. "bg" isn't found
  // either, as the key needs the whole group path.
  EXPECT_EQ(psd->FindImage(L"logo"), nullptr);
  EXPECT_EQ(psd->FindImage(L"bg"), nullptr);
  EXPECT_EQ(psd->RootPath(), L"art.psd/");

  const base::ImageInfo* bg = psd->FindImage(L"menu/bg");
  ASSERT_NE(bg, nullptr);
  // The index is the place in the file counted from the bottom, markers included, and not the
  // place in the list, where this layer comes first.
  EXPECT_EQ(bg->mIndex, 5u);
  EXPECT_TRUE(bg->mIsPicture);
  EXPECT_TRUE(bg->mRawPixels);
  EXPECT_FALSE(bg->mIsAtlas);
  EXPECT_TRUE(RectIs(bg->mRect, 1, 2, 8, 5));

  const base::ImageInfo* box = psd->FindImage(L"menu/button/ok|box");
  ASSERT_NE(box, nullptr);
  // The "|box" ending makes the layer an area: it keeps its rectangle, and the ending stays in the
  // key, but there is no picture to draw.
  EXPECT_FALSE(box->mIsPicture);
  EXPECT_TRUE(RectIs(box->mRect, 3, 4, 10, 6));
}

TEST_F(PsdFileTest, CentreLayersBecomePointsAndOpacityIsKept) {
  psdtest::WriterLayer spot = Solid("spot|center", 10, 20, 5, 7, 0, 0, 0);
  spot.opacity = 77;
  // Above and left of the origin.
  psdtest::WriterLayer away = Solid("away|center", -9, -9, 3, 3, 0, 0, 0);
  auto psd = Load({Solid("base", 0, 0, 1, 1, 0, 0, 0), away, spot});
  const base::ImageInfo* record = psd->FindImage(L"spot|center");
  ASSERT_NE(record, nullptr);
  // The point is the layer's middle in whole pixels: 10 + 5 / 2 = 12 and 20 + 7 / 2 = 23, with no
  // size left.
  EXPECT_TRUE(RectIs(record->mRect, 12, 23, 0, 0));
  EXPECT_FALSE(record->mIsPicture);
  EXPECT_EQ(record->mOpacity, 77u);
  ASSERT_NE(psd->FindImage(L"away|center"), nullptr);
  // Half the size is cut before it is added: -9 + 1 = -8. Halving the sum of both edges, -15, and
  // cutting towards zero would give -7.
  EXPECT_TRUE(RectIs(psd->FindImage(L"away|center")->mRect, -8, -8, 0, 0));
}

TEST_F(PsdFileTest, RepeatedKeyKeepsTheUpperLayerAndIsListedTwice) {
  auto psd = Load({Solid("base", 0, 0, 1, 1, 0, 0, 0), Solid("twin", 0, 0, 2, 2, 1, 0, 0),
                   Solid("twin", 5, 5, 3, 3, 2, 0, 0)});
  ASSERT_EQ(LayerOrder(*psd), (std::vector<std::wstring>{L"twin", L"twin"}));
  // Both places in the order lead to one record, the upper layer's, while ImageCount counts keys
  // and so gives 1.
  EXPECT_EQ(psd->GetImage(0), psd->GetImage(1));
  EXPECT_EQ(psd->ImageCount(), 1u);
  EXPECT_TRUE(RectIs(psd->FindImage(L"twin")->mRect, 5, 5, 3, 3));
  EXPECT_EQ(psd->GetImage(2), nullptr);
}

TEST_F(PsdFileTest, OpenedImagesStreamTheirPixelsAndReportTheEmptyExtension) {
  auto psd = Load({Solid("base", 0, 0, 1, 1, 0, 0, 0), Divider("</ui>", 3),
                   Solid("knob.v2", 2, 3, 3, 2, 0x12, 0x34, 0x56), Divider("ui", 2)});
  const wchar_t* const extensions[] = {L"", L".dds", L".png", L""};
  int index = -1;
  std::unique_ptr<file::ImageFileInfo> info = psd->OpenImage(L"ui/knob.v2", extensions, 3, &index);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(index, 0);
  // With all four entries in the count, the later of the two equal ones is reported, 3 instead of
  // 0.
  psd->OpenImage(L"ui/knob.v2", extensions, 4, &index);
  EXPECT_EQ(index, 3);
  // The name loses what follows its last dot as if it were an extension; the full path keeps the
  // layer's name whole.
  EXPECT_EQ(info->Name(), L"knob");
  EXPECT_EQ(info->FullPath(), L"ui/knob.v2");
  EXPECT_EQ(info->GetContainer(), psd.get());
  EXPECT_TRUE(info->IsInArchive());
  EXPECT_TRUE(RectIs(info->mRect, 2, 3, 3, 2));

  std::unique_ptr<base::Stream> stream = info->OpenStream();
  ASSERT_NE(stream, nullptr);
  // 3 x 2 = 6 pixels, each opaque with the layer's colour.
  EXPECT_EQ(ReadPixels(*stream), std::vector<uint32_t>(6, 0xFF123456u));
  // Open goes the same way as OpenImage.
  std::unique_ptr<file::FileInfo> plain = psd->Open(L"ui/knob.v2");
  ASSERT_NE(plain, nullptr);
  // Callers that hold only a FileInfo can still reach the image record through a cast.
  EXPECT_NE(dynamic_cast<base::ImageInfo*>(plain.get()), nullptr);

  EXPECT_EQ(psd->OpenImage(L"knob.v2"), nullptr);
  EXPECT_EQ(psd->OpenStream(L"ui/missing"), nullptr);
  file::FileList list;
  // Listing succeeds but adds nothing, and HasImage denies even a key that opens, so images of a
  // Photoshop source are found by FindImage or GetImage.
  EXPECT_EQ(psd->ListImages(L"", true, list, false), OE_OK);
  EXPECT_EQ(psd->ListImageFolders(L"", list, false), OE_OK);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(psd->HasImage(L"ui/knob.v2"));
}

TEST_F(PsdFileTest, GroupsNestedTooDeeplyForTheirKeysLeaveTheFileEmpty) {
  // 200 groups of 255-letter names around 200 layers: every key would hold
  // some 51,000 characters.
  const std::string longName(255, 'g');
  std::vector<psdtest::WriterLayer> layers = {Solid("base", 0, 0, 1, 1, 0, 0, 0)};
  for (int i = 0; i < 200; ++i) layers.push_back(Divider("</g>", 3));
  for (int i = 0; i < 200; ++i) layers.push_back(Solid("layer" + std::to_string(i), 0, 0, 1, 1, 0, 0, 0));
  for (int i = 0; i < 200; ++i) layers.push_back(Divider(longName, 1));
  // The document itself loads, so the empty result below comes from the limit on keys and not from
  // a damaged file.
  ASSERT_EQ(psdtest::LoadBytes(Document(layers)).status, PSD_OK);
  auto deep = Load(layers);
  // The whole document is dropped, not just the layers with keys that are too long.
  EXPECT_EQ(deep->Document(), nullptr);
  EXPECT_EQ(deep->ImageCount(), 0u);
  EXPECT_EQ(deep->GetImage(0), nullptr);

  // Ten levels, as deep as the editor goes, are fine.
  layers.resize(1);
  for (int i = 0; i < 10; ++i) layers.push_back(Divider("</g>", 3));
  layers.push_back(Solid("leaf", 0, 0, 1, 1, 0, 0, 0));
  for (int i = 0; i < 10; ++i) layers.push_back(Divider(longName, 1));
  auto ten = Load(layers);
  ASSERT_EQ(ten->ImageCount(), 1u);
  std::wstring key;
  // Ten times 256 characters, and four for "leaf", make a key of 2,564.
  for (int i = 0; i < 10; ++i) key += std::wstring(255, L'g') + L"/";
  EXPECT_NE(ten->FindImage(key + L"leaf"), nullptr);
}

TEST_F(PsdFileTest, SingleLayerAndUnreadableDocumentsHoldNothing) {
  auto single = Load({Solid("only", 0, 0, 2, 2, 1, 2, 3)});
  // The file was read, but its one layer is the bottom record. That differs from the broken files
  // below, which have no document at all.
  EXPECT_NE(single->Document(), nullptr);
  EXPECT_EQ(single->ImageCount(), 0u);
  EXPECT_EQ(single->GetImage(0), nullptr);

  const psdtest::Bytes good = Document({Solid("a", 0, 0, 2, 2, 1, 2, 3), Solid("b", 0, 0, 2, 2, 1, 2, 3)});
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"empty", ""},
      {"not a document", "this is not a Photoshop file"},
      {"truncated", std::string(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
  };
  for (const auto& [label, bytes] : broken) {
    SCOPED_TRACE(label);
    WriteFile(mFolder / "bad.psd", bytes);
    // Opening a broken file doesn't throw: the object exists, and its lookups give null.
    file::PsdFile psd(L"bad.psd", Files());
    EXPECT_EQ(psd.Document(), nullptr);
    EXPECT_EQ(psd.ImageCount(), 0u);
    EXPECT_EQ(psd.FindImage(L"b"), nullptr);
    EXPECT_EQ(psd.OpenImage(L"b"), nullptr);
  }
  file::PsdFile missing(L"missing.psd", Files());
  EXPECT_EQ(missing.ImageCount(), 0u);
}

} // namespace
