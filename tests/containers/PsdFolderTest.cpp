// Picture folders: reading "layers.xml", atlas regions, listing groups and
// finding each image's picture file.
#include "ContainersSupport.h"

#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/PsdFolder.h"

#include <vector>

namespace {

using containers::DataFolderTest;
using containers::RectIs;
using containers::WriteFile;

// OpenImage reports the position of the matching entry in this list, so x.png gives 4. Reordering
// the entries changes the index the tests expect, and the count of 6 is passed by hand in each
// call.
const wchar_t* const kPictureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

class PsdFolderTest : public DataFolderTest {
 protected:
  // The list is written before the folder is constructed, so it is in place whenever the folder
  // reads it. A test that calls this again writes to the same path, so an earlier list is gone
  // from disk by then.
  std::unique_ptr<file::PsdFolder> Load(const std::string& layersXml) {
    WriteFile(mFolder / "art/menu/layers.xml", layersXml);
    return std::make_unique<file::PsdFolder>(L"art/menu", Files());
  }

  // Names go into the attribute unescaped, so they must not hold quotes, ampersands or angle
  // brackets.
  static std::string Layers(const std::vector<std::string>& names) {
    std::string xml = "<Layers>";
    for (const std::string& name : names) xml += "<Layer name=\"" + name + "\"/>";
    return xml + "</Layers>";
  }
};

TEST_F(PsdFolderTest, LayersGiveRecordsInListOrderUntilOneHasNoName) {
  // The list opens with a UTF-8 byte order mark, which must not upset the parser. The fifth layer
  // has no name and ends the reading there, so "after" gets no record although it is well formed.
  auto folder = Load(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Layers>\n"
      "  <Layer name=\"bg\" x=\"1\" y=\"2\" width=\"30\" height=\"40\" opacity=\"128\" ind=\"7\"/>\n"
      "  <Layer name=\"edge\" x=\"5\"/>\n"
      "  <Layer name=\"odd\" x=\"wide\" y=\"3\" opacity=\"most\"/>\n"
      "  <Layer name=\"bg\" x=\"99\"/>\n"
      "  <Layer x=\"1\"/>\n"
      "  <Layer name=\"after\"/>\n"
      "</Layers>");
  ASSERT_EQ(folder->ImageCount(), 4u);
  // Both layers named "bg" keep their place in the order but share one record, and the first
  // layer's values hold: x stays 1, not 99.
  EXPECT_EQ(folder->GetImage(0), folder->GetImage(3));
  // An index equal to the count gives null, which lets a caller walk the records until null comes
  // back.
  EXPECT_EQ(folder->GetImage(4), nullptr);
  EXPECT_EQ(folder->FindImage(L"after"), nullptr);

  const base::ImageInfo* bg = folder->FindImage(L"bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(RectIs(bg->mRect, 1, 2, 30, 40));
  EXPECT_EQ(bg->mOpacity, 128u);
  EXPECT_EQ(bg->mIndex, 7u);
  EXPECT_TRUE(bg->mIsPicture);
  EXPECT_FALSE(bg->mRawPixels);
  EXPECT_FALSE(bg->mIsAtlas);

  // Position and size attributes that are left out read as 0.
  EXPECT_TRUE(RectIs(folder->FindImage(L"edge")->mRect, 5, 0, 0, 0));
  const base::ImageInfo* odd = folder->FindImage(L"odd");
  // Text that is no number falls back to the attribute's default just as a missing one does:
  // "wide" gives x 0 and "most" gives opacity 255, while the valid y of 3 is kept.
  EXPECT_TRUE(RectIs(odd->mRect, 0, 3, 0, 0));
  EXPECT_EQ(odd->mOpacity, 255u);
  EXPECT_EQ(odd->mIndex, 0u);
  // FindImage compares case exactly, unlike HasImage, which lower-cases the name it is asked for.
  EXPECT_EQ(folder->FindImage(L"BG"), nullptr);
  EXPECT_EQ(folder->RootPath(), L"art/menu/");
}

TEST_F(PsdFolderTest, AtlasRegionsCountVFromTheTopAndNeedNoPictureFile) {
  auto folder = Load(
      "<Layers><Layer name=\"star\" x=\"4\" y=\"4\" width=\"8\" height=\"8\" atlas=\"sheet.png\""
      " tu1=\"0.25\" tv1=\"0.5\" tu2=\"0.75\" tv2=\"1.0\"/>"
      "<Layer name=\"whole\" atlas=\"sheet.png\"/></Layers>");
  const base::ImageInfo* star = folder->FindImage(L"star");
  ASSERT_NE(star, nullptr);
  EXPECT_TRUE(star->mIsAtlas);
  EXPECT_EQ(star->mAtlasPath, L"art/menu/sheet.png");
  // The file counts v from the bottom, the record from the top: the top edge is 1 - tv2 = 1 - 1.0
  // = 0 and the height is tv2 - tv1 = 0.5. Across, tu1 is the left edge and tu2 - tu1 = 0.5 the
  // width.
  EXPECT_TRUE(RectIs(star->mAtlasRegion, 0.25f, 0.0f, 0.5f, 0.5f));
  // Without texture coordinates the region is the whole atlas picture.
  EXPECT_TRUE(RectIs(folder->FindImage(L"whole")->mAtlasRegion, 0, 0, 1, 1));

  // No file "star" exists, yet the atlas image opens.
  int index = -1;
  auto info = folder->OpenImage(L"star", kPictureExtensions, 6, &index);
  ASSERT_NE(info, nullptr);
  // No extension was matched for an atlas image, so the index still reads -1 after the call.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(info->FullPath(), L"star");
  EXPECT_TRUE(info->mIsAtlas);
}

TEST_F(PsdFolderTest, OpenImageFindsThePictureFileWithItsExtension) {
  auto folder = Load(Layers({"x", "group/y.v1", "gone"}));
  WriteFile(mFolder / "art/menu/x.png", "png bytes");
  WriteFile(mFolder / "art/menu/group/y.v1.jpg", "jpg");

  int index = -1;
  auto x = folder->OpenImage(L"x", kPictureExtensions, 6, &index);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(x->FullPath(), L"x.png");
  EXPECT_EQ(x->Name(), L"x");
  EXPECT_EQ(x->GetContainer(), folder.get());
  EXPECT_FALSE(x->IsInArchive());
  std::unique_ptr<base::Stream> stream = x->OpenStream();
  ASSERT_NE(stream, nullptr);
  std::string bytes(stream->Size(), '\0');
  // The text "png bytes" is nine bytes long, so a single read delivers the whole file.
  EXPECT_EQ(stream->Read(&bytes[0], stream->Size()), 9u);
  EXPECT_EQ(bytes, "png bytes");

  auto y = folder->OpenImage(L"group/y.v1", kPictureExtensions, 6, &index);
  ASSERT_NE(y, nullptr);
  // Name drops the group and everything from the first dot, so "group/y.v1.jpg" gives "y" and not
  // "y.v1". The full path keeps both.
  EXPECT_EQ(y->Name(), L"y");
  EXPECT_EQ(y->FullPath(), L"group/y.v1.jpg");

  // Without a list nothing is looked for; with one, a missing picture fails.
  auto plain = folder->OpenImage(L"gone");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->FullPath(), L"gone");
  EXPECT_EQ(folder->OpenImage(L"gone", kPictureExtensions, 6, &index), nullptr);
  // Even without an extension list the name must be in the layer list.
  EXPECT_EQ(folder->OpenImage(L"absent"), nullptr);

  EXPECT_TRUE(folder->HasImageFile(L"x"));
  EXPECT_FALSE(folder->HasImageFile(L"gone"));
  // A missing file gives a null stream, not an empty one.
  EXPECT_EQ(folder->OpenStream(L"nothing.png"), nullptr);
}

TEST_F(PsdFolderTest, ListingMatchesTheLowerCasedGroup) {
  // "Button/c" differs from the asked group only in case, and "buttons/e" only shares its first
  // letters. Neither may turn up under "button".
  auto folder = Load(Layers({"button/a", "button/sub/b", "Button/c", "top", "button/sub/d", "buttons/e"}));
  struct Case {
    const wchar_t* folder;
    bool recursive;
    bool relative;
    std::vector<std::wstring> expected;
  };
  // The asked group is lower-cased and may end in either slash, but the layer names are compared
  // as they stand. So "BUTTON\" finds "button/a", while "Button/c" matches no spelling of the
  // group. The empty group stands for the layers without a slash.
  const std::vector<Case> cases = {
      {L"button", false, false, {L"button/a"}},
      {L"BUTTON\\", false, false, {L"button/a"}},
      {L"button", true, false, {L"button/a", L"button/sub/b", L"button/sub/d"}},
      {L"button/", false, true, {L"a"}},
      {L"button", true, true, {L"a", L"sub/b", L"sub/d"}},
      {L"", false, false, {L"top"}},
      {L"missing", true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recursive << c.relative);
    file::FileList list;
    // An unknown group is no error: it gives OE_OK and an empty list.
    EXPECT_EQ(folder->ListImages(c.folder, c.recursive, list, c.relative), OE_OK);
    EXPECT_EQ(list, c.expected);
  }

  // Group b is listed before a, and a has two layers, so the result shows that the names are
  // sorted and given once. "button/top" lies directly in the group and adds no subgroup.
  auto groups = Load(Layers({"button/b/z", "button/a/x", "button/a/y", "button/top", "Button/c/q", "other/d/w"}));
  // Subgroups come back as bare names whichever way the relative flag is set.
  for (bool relative : {false, true}) {
    file::FileList list;
    EXPECT_EQ(groups->ListImageFolders(L"button", list, relative), OE_OK);
    EXPECT_EQ(list, (file::FileList{L"a", L"b"}));
  }
  file::FileList top;
  groups->ListGroups(L"", top, false);
  // Here the groups keep their own case and sort by character code, which puts "Button" before
  // "button".
  EXPECT_EQ(top, (file::FileList{L"Button", L"button", L"other"}));

  EXPECT_TRUE(groups->HasImage(L"BUTTON/A/X"));
  // The asked name becomes "button/c/q", which does not equal the layer's "Button/c/q", so a layer
  // with capitals is not found even by its exact name.
  EXPECT_FALSE(groups->HasImage(L"Button/c/q"));
  EXPECT_TRUE(groups->HasImageFolder(L"Button/A"));
  // A group must match up to a slash: "button/t" is merely the start of "button/top".
  EXPECT_FALSE(groups->HasImageFolder(L"button/t"));
  EXPECT_FALSE(groups->HasImageFolder(L""));
}

TEST_F(PsdFolderTest, BrokenOrMissingListsLeaveTheFolderEmpty) {
  // The array type keeps the length past the embedded NUL. A string built from a plain pointer
  // would stop at it, so the case below passes the size, less the closing terminator.
  static const char kWithNul[] = "<Layers><Layer name=\"bg\0x\"/></Layers>";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"not XML", "layers: bg, button"},
      {"unclosed", "<Layers><Layer name=\"bg\"/>"},
      {"mismatched", "<Layers><Layer name=\"bg\"></Layers></Layer>"},
      {"other root", "<Pictures><Layer name=\"bg\"/></Pictures>"},
      {"no layers", "<Layers/>"},
      {"first has no name", "<Layers><Layer x=\"1\"/><Layer name=\"bg\"/></Layers>"},
      {"NUL inside", std::string(kWithNul, sizeof(kWithNul) - 1)},
  };
  // A broken list gives no images at all, not the part before the error: the unclosed and
  // mismatched lists both hold a readable "bg" layer, yet it is not found.
  for (const auto& [label, xml] : cases) {
    SCOPED_TRACE(label);
    auto folder = Load(xml);
    EXPECT_EQ(folder->ImageCount(), 0u);
    EXPECT_EQ(folder->FindImage(L"bg"), nullptr);
    EXPECT_EQ(folder->OpenImage(L"bg"), nullptr);
  }
  file::PsdFolder missing(L"nowhere", Files());
  EXPECT_EQ(missing.ImageCount(), 0u);
  // A null file source is accepted and leaves the folder empty, although a list was written under
  // this very path.
  file::PsdFolder orphan(L"art/menu", nullptr);
  EXPECT_EQ(orphan.ImageCount(), 0u);
}

} // namespace
