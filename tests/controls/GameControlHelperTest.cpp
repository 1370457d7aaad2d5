// Layers built from the named images of an image source: placement, hit
// modes, ownership and hit tests against the pictures' masks.
#include "ControlFixtures.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Gui/GameControlHelper.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"
#include "Ostrane/Gui/Widget.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using controls_test::MemoryImages;
using controls_test::PressLog;

// Drives gui::GameControlHelper with pictures held in memory or written to the program's folder,
// and checks the layers it builds. A test binds the builder through one of its Init forms, adds
// layers, then reads the resulting tree from mRoot and the builder's own list from GetLayers.
// Presses sent into mRoot come back as text in mLog, so masks and hit modes are judged by what a
// press reaches. The builder is a local of each test, so it deletes its layers while mRoot, a
// fixture member, still exists.
class HelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(controls_test::Application(), nullptr);
    mOwner.SetLayer(&mRoot, false, false);
    // Covers x 100 to 140 and y 50 to 80, so the button picture at (120, 60) lies wholly inside
    // it. The trap test needs that overlap.
    mImages.Add(L"menu/bg", math::RectI(100, 50, 40, 30));
    // Opaque only in its left half.
    mImages.Add(L"menu/button/ok", math::RectF(120.0f, 60.0f, 20.0f, 10.0f),
                controls_test::MakePicture(20, 10, math::RectI(0, 0, 10, 10)));
  }

  // Stays at the origin unless a test moves it, so document positions and positions under mRoot
  // are the same numbers by default.
  layer::Layer mRoot;
  widget::Widget mOwner;
  MemoryImages mImages;
  std::vector<std::string> mLog;
  // Writes through a pointer to mLog, so a test that sends several presses clears mLog in between.
  // The name is the prefix of the expected entries, as in "owner down 1,1".
  PressLog mListener{&mLog, "owner"};
};

// CreateImageLayer only makes the layer. Linking it into the tree and taking ownership are left to
// the Add methods, which is why both are checked as absent at the end.
TEST_F(HelperTest, CreatedImageLayerSitsAtItsDocumentPositionWithTheListener) {
  gui::GameControlHelper helper;
  ASSERT_EQ(helper.Init(&mImages, &mOwner, &mListener), OE_OK);
  EXPECT_EQ(helper.GetParentLayer(), &mRoot);

  math::RectF rect;
  layer::ImageLayer* created = nullptr;
  ASSERT_EQ(helper.CreateImageLayer(L"menu/button/ok", &rect, &created), OE_OK);
  // The builder does not list this layer, so the test has to delete it. Being declared after the
  // helper, it goes first.
  std::unique_ptr<layer::ImageLayer> owned(created);
  EXPECT_FLOAT_EQ(rect.x, 120.0f);
  EXPECT_FLOAT_EQ(rect.y, 60.0f);
  EXPECT_FLOAT_EQ(rect.width, 20.0f);
  EXPECT_FLOAT_EQ(rect.height, 10.0f);
  EXPECT_FLOAT_EQ(created->GetPosition().x, 120.0f);
  EXPECT_FLOAT_EQ(created->GetPosition().y, 60.0f);
  EXPECT_EQ(created->GetHitTestListener(), &mListener);
  ASSERT_NE(created->GetImage(), nullptr);
  EXPECT_TRUE(created->OwnsImage());
  EXPECT_EQ(created->GetImage()->Width(), 20);
  // Not in the tree and not the builder's until added.
  EXPECT_EQ(created->GetParent(), nullptr);
  EXPECT_TRUE(helper.GetLayers().empty());
}

TEST_F(HelperTest, MissingPicturesFailAndAddNothing) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  // A sentinel that is only compared, never dereferenced. Being non-null, it shows any write to
  // the out pointer on failure, even a write of null.
  layer::ImageLayer* untouched = reinterpret_cast<layer::ImageLayer*>(&mRoot);
  math::RectF rect(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(helper.CreateImageLayer(L"menu/none", &rect, &untouched), OE_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<layer::ImageLayer*>(&mRoot));
  // The rectangle is an output too, and a failed lookup must leave the caller's value in it.
  EXPECT_FLOAT_EQ(rect.x, 1.0f);
  EXPECT_EQ(helper.AddImageLayer(L"menu/none", gui::HitModeKeep, nullptr, &untouched), OE_FAIL);
  // Only the capital M differs from a name that exists, so this pins down that names are matched
  // by case.
  EXPECT_EQ(helper.AddImageLayerAtBottom(L"Menu/bg", gui::HitModeKeep, nullptr, &untouched), OE_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<layer::ImageLayer*>(&mRoot));
  EXPECT_TRUE(helper.GetLayers().empty());
  EXPECT_TRUE(mRoot.GetChildren().empty());
}

// An added layer's position is its document position less that of the builder's parent layer. With
// mRoot at (100, 50), the background gives 100 - 100 = 0 and the button 120 - 100 = 20 and 60 - 50
// = 10.
TEST_F(HelperTest, ImagesArePlacedRelativeToTheBuildersParentLayer) {
  mRoot.SetPosition(100.0f, 50.0f);
  layer::Layer other;
  // An offset unlike mRoot's, so the two candidates can be told apart: taking this layer away
  // instead would put the button at (113, 51), not (20, 10). It is declared before the helper and
  // so outlives the child the helper puts in it.
  other.SetPosition(7.0f, 9.0f);
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);

  layer::ImageLayer* bg = nullptr;
  layer::ImageLayer* ok = nullptr;
  layer::ImageLayer* under = nullptr;
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeKeep, nullptr, &bg), OE_OK);
  ASSERT_EQ(helper.AddImageLayer(L"menu/button/ok", gui::HitModeKeep, nullptr, &ok), OE_OK);
  ASSERT_EQ(helper.AddImageLayerAtBottom(L"menu/button/ok", gui::HitModeKeep, nullptr, &under), OE_OK);
  EXPECT_FLOAT_EQ(bg->GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(bg->GetPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(ok->GetPosition().x, 20.0f);
  EXPECT_FLOAT_EQ(ok->GetPosition().y, 10.0f);
  // Children run from bottom to top, so the layer added last with AddImageLayerAtBottom comes
  // first here.
  EXPECT_EQ(mRoot.GetChildren(), (std::vector<layer::Layer*>{under, bg, ok}));

  // Another parent: still less the builder's parent layer, not the given one.
  layer::ImageLayer* elsewhere = nullptr;
  ASSERT_EQ(helper.AddImageLayer(L"menu/button/ok", gui::HitModeKeep, &other, &elsewhere), OE_OK);
  EXPECT_EQ(elsewhere->GetParent(), &other);
  EXPECT_FLOAT_EQ(elsewhere->GetPosition().x, 20.0f);
  EXPECT_FLOAT_EQ(elsewhere->GetPosition().y, 10.0f);
  // The builder's list keeps the order of adding, whatever the stacking or the parent, so "under"
  // is third here although it is the lowest child of mRoot.
  EXPECT_EQ(helper.GetLayers(), (std::vector<layer::Layer*>{bg, ok, under, elsewhere}));
}

// HitModeKeep leaves a new layer as it was created, HitModeNone turns its hit testing off, and
// HitModeTrap replaces its listener with the builder's trap.
TEST_F(HelperTest, HitModesAndOneSharedTrap) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  layer::ImageLayer* kept = nullptr;
  layer::ImageLayer* off = nullptr;
  layer::ImageLayer* trapA = nullptr;
  layer::ImageLayer* trapB = nullptr;
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeKeep, nullptr, &kept), OE_OK);
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeNone, nullptr, &off), OE_OK);
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeTrap, nullptr, &trapA), OE_OK);
  ASSERT_EQ(helper.AddImageLayer(L"menu/button/ok", gui::HitModeTrap, nullptr, &trapB), OE_OK);

  EXPECT_TRUE(kept->IsHitEnabled());
  EXPECT_EQ(kept->GetHitTestListener(), &mListener);
  EXPECT_FALSE(off->IsHitEnabled());
  // Switching hits off does not detach the listener, so enabling the layer again would be enough
  // to have its presses reported.
  EXPECT_EQ(off->GetHitTestListener(), &mListener);
  widget::TrapHitTestListener* trap = helper.GetTrapListener();
  ASSERT_NE(trap, nullptr);
  // The trap carries the widget given to Init, so a layer that traps presses still belongs to that
  // widget.
  EXPECT_EQ(trap->owner, &mOwner);
  // Both trapping layers share the builder's one listener object. A change made to it for one
  // layer would therefore show on the other.
  EXPECT_EQ(trapA->GetHitTestListener(), trap);
  EXPECT_EQ(trapB->GetHitTestListener(), trap);
  EXPECT_TRUE(trapA->IsHitEnabled());
}

// A press is moved into the layer's space and rounded to a pixel before the mask is asked. The
// button picture is opaque in columns 0 to 9 of 20.
TEST_F(HelperTest, PressesFollowThePicturesMasks) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  ASSERT_EQ(helper.AddImageLayer(L"menu/button/ok", gui::HitModeKeep), OE_OK);

  struct Case {
    float x, y;
    const char* expected; // null: nothing hit
  };
  // With the picture at (120, 60), x 129 becomes column 9 and still hits, while 129.6 becomes 9.6,
  // which rounds to 10 and misses. Truncation would have turned that case into a hit.
  const Case cases[] = {
      {121.0f, 61.0f, "owner down 1,1"},   // opaque left half
      {129.0f, 69.0f, "owner down 9,9"},   // last opaque pixel
      {129.6f, 65.0f, nullptr},            // rounds to column 10: transparent
      {135.0f, 65.0f, nullptr},            // transparent right half
      {119.0f, 65.0f, nullptr},            // left of the picture
      {125.0f, 71.0f, nullptr},            // below it
  };
  for (const Case& c : cases) {
    mLog.clear();
    // Set anew for each case, so that a miss is not judged by the true left behind by an earlier
    // hit.
    bool consumed = false;
    ASSERT_EQ(mRoot.HandleMouseDown(math::Point3(c.x, c.y, 0.0f), layer::OnMouseDown{}, &consumed), OE_OK);
    if (c.expected) {
      EXPECT_EQ(mLog, std::vector<std::string>{c.expected}) << c.x << "," << c.y;
      EXPECT_TRUE(consumed);
    } else {
      EXPECT_TRUE(mLog.empty()) << c.x << "," << c.y;
      EXPECT_FALSE(consumed);
    }
  }
}

// The point (121, 61) lies on both pictures, and later layers go on top, so the background is
// asked before the button in both halves of the test.
TEST_F(HelperTest, TrappingLayerSwallowsPressesAndUnhittableOneLetsThemThrough) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  ASSERT_EQ(helper.AddImageLayer(L"menu/button/ok", gui::HitModeKeep), OE_OK);
  layer::ImageLayer* cover = nullptr;
  // Although this layer is above the button, with hit testing off it is passed over and the press
  // still reaches the button's opaque pixel (1, 1).
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeNone, nullptr, &cover), OE_OK);
  bool consumed = false;
  ASSERT_EQ(mRoot.HandleMouseDown(math::Point3(121.0f, 61.0f, 0.0f), layer::OnMouseDown{}, &consumed), OE_OK);
  EXPECT_EQ(mLog, std::vector<std::string>{"owner down 1,1"});

  // The same cover as a trap: the press ends there, consumed, unheard.
  mLog.clear();
  // This adds a third layer on top and leaves the first cover as it was. The button underneath
  // still has its listener, so an empty log shows that the press never got that far.
  ASSERT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeTrap), OE_OK);
  ASSERT_EQ(mRoot.HandleMouseDown(math::Point3(121.0f, 61.0f, 0.0f), layer::OnMouseDown{}, &consumed), OE_OK);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(mLog.empty());
}

// An empty font handle is accepted: the layer is created, added and keeps its text, but there is
// nothing to measure it with, so its own bounds stay invalid.
TEST_F(HelperTest, TextLayersAreCentredAndOwned) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  layer::TextLayer* text = nullptr;
  ASSERT_EQ(helper.AddTextLayer(resource::ResourceHandle<render::Font>(), L"Play", gui::HitModeNone, nullptr, &text),
            OE_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetHorizontalAlign(), 2);
  EXPECT_EQ(text->GetVerticalAlign(), 2);
  EXPECT_EQ(text->Style().alignment, render::TextAlignCentre);
  EXPECT_FALSE(text->IsOwnBoundsValid());
  EXPECT_FALSE(text->IsHitEnabled());
  EXPECT_EQ(text->GetText(), L"Play");
  EXPECT_EQ(text->GetParent(), &mRoot);
  EXPECT_EQ(helper.GetLayers(), std::vector<layer::Layer*>{text});
}

// A 32-bit top-down TGA of `picture`.
void WriteTga(const std::string& path, const controls_test::Picture& picture);

// Centring a text of odd width puts its edges on half pixels. "a b" advances by 10 + 5 + 10 = 25,
// and half of that is 12.5, so the position has to make up the fraction.
TEST_F(HelperTest, TextLayersWithAFontStartOnWholePixels) {
  // Letters 10 wide and a 5-wide space: texts of even and odd widths.
  const std::string folder = base::ToNarrow(controls_test::Application()->ModuleFolder(), base::Utf8);
  // The page named in the description below must exist on disk before LoadDescription runs. Its 16
  // by 10 pixels hold two glyph cells, each 8 wide.
  WriteTga(folder + "controls-font.tga", controls_test::MakePicture(16, 10, math::RectI(0, 0, 16, 10)));
  const std::string fnt =
      R"(<?xml version="1.0"?><font><info face="Probe" size="20" bold="0" italic="0" charset="" unicode="1")"
      R"( stretchH="100" smooth="1" aa="1" padding="0,0,0,0" spacing="1,1" outline="0"/>)"
      R"(<common lineHeight="22" base="16" scaleW="16" scaleH="10" pages="1" packed="0" alphaChnl="0")"
      R"( redChnl="4" greenChnl="4" blueChnl="4"/>)"
      R"(<pages><page id="0" file="controls-font.tga"/></pages><chars>)"
      R"(<char id="97" x="0" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="10" page="0" chnl="15"/>)"
      R"(<char id="98" x="8" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="10" page="0" chnl="15"/>)"
      R"(<char id="32" x="0" y="0" width="0" height="10" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15"/>)"
      R"(</chars></font>)";
  resource::ResourceHandle<render::BMFont> font =
      resource::ResourceManager::Instance()->Get<render::BMFont>(L"controls/probe.fnt");
  ASSERT_TRUE(font);
  // Set before the description is loaded, because loading it also brings in the page picture, and
  // that needs the renderer.
  font->mRender = controls_test::Application()->Renderer();
  // Page files are found through the file manager, from the program folder.
  ASSERT_EQ(font->LoadDescription(fnt.data(), fnt.size(), L"", 1.0f),
            OE_OK);

  gui::GameControlHelper helper;
  helper.Init(&mImages, &mOwner, &mListener);
  for (const wchar_t* text : {L"ab", L"ab ", L"a b"}) {
    layer::TextLayer* layer = nullptr;
    ASSERT_EQ(helper.AddTextLayer(font, text, gui::HitModeKeep, nullptr, &layer), OE_OK);
    // Measures the text now, so that the box read next belongs to this text and font.
    layer->UpdateBounds();
    const math::Box3& box = layer->GetOwnBounds();
    // Guards the checks below: an empty box could start on a whole pixel and be centred without
    // any text having been laid out.
    ASSERT_LT(box.min.x, box.max.x);
    // The box is in the layer's own space, so the layer's position is added to get the edge as the
    // parent sees it. Only this sum has to be whole; the two parts may each hold a fraction.
    const float left = layer->GetPosition().x + box.min.x;
    const float top = layer->GetPosition().y + box.min.y;
    EXPECT_FLOAT_EQ(left, std::floor(left));
    EXPECT_FLOAT_EQ(top, std::floor(top));
    // Centred about the layer's origin, to within the snap.
    EXPECT_NEAR(box.min.x + box.max.x, 0.0f, 1.0f);
  }
  std::remove((folder + "controls-font.tga").c_str());
}

// Without an owner there is no layer to fall back on, so each Add call needs an explicit parent. A
// refused layer must not enter the builder's list, or the builder would later delete something it
// was never given.
TEST_F(HelperTest, NothingToAddToIsAFailureAndTheLayerStaysTheCallers) {
  gui::GameControlHelper helper;
  helper.Init(&mImages, nullptr, &mListener);
  EXPECT_EQ(helper.GetParentLayer(), nullptr);
  // Lives on the stack and goes before the helper does, so a builder that kept it after the
  // failure would be left with a dangling pointer.
  layer::Layer loose;
  EXPECT_EQ(helper.AddLayer(&loose, gui::HitModeKeep), OE_FAIL);
  // Here the parent is valid and the layer is null, which shows that the two are checked
  // separately.
  EXPECT_EQ(helper.AddLayer(nullptr, gui::HitModeKeep, &mRoot), OE_FAIL);
  EXPECT_EQ(helper.AddImageLayer(L"menu/bg", gui::HitModeKeep), OE_FAIL);
  EXPECT_EQ(helper.AddTextLayer(resource::ResourceHandle<render::Font>(), L"x", gui::HitModeKeep), OE_FAIL);
  EXPECT_TRUE(helper.GetLayers().empty());
  EXPECT_EQ(loose.GetParent(), nullptr);
}

// The flag passed to MemoryImages reports its deletion, so it has to outlive the source. The
// layers have no such flag and are checked through the tree and the length of the builder's list.
TEST_F(HelperTest, BuilderDeletesWhatItCreatedAndAnOwnedSource) {
  bool sourceDeleted = false;
  auto* source = new MemoryImages(&sourceDeleted);
  source->Add(L"a", math::RectI(0, 0, 4, 4));
  // Not deleted anywhere in this test: handing it to AddLayerAtBottom makes it the builder's.
  auto* plain = new layer::Layer();
  {
    gui::GameControlHelper helper;
    // The null parent makes the builder use the layer of mOwner, and the final true hands the
    // source over.
    helper.Init(source, &mOwner, &mListener, nullptr, true);
    layer::ImageLayer* outer = nullptr;
    ASSERT_EQ(helper.AddImageLayer(L"a", gui::HitModeTrap, nullptr, &outer), OE_OK);
    // Nested under another created layer, and a layer made by the caller.
    ASSERT_EQ(helper.AddImageLayer(L"a", gui::HitModeKeep, outer), OE_OK);
    ASSERT_EQ(helper.AddLayerAtBottom(plain, gui::HitModeKeep), OE_OK);
    ASSERT_EQ(helper.AddLayer(plain, gui::HitModeKeep), OE_OK); // handed twice, owned once
    // The outer picture, the one nested in it and the plain layer. A second entry for the plain
    // layer would mean deleting it twice.
    EXPECT_EQ(helper.GetLayers().size(), 3u);
    // The plain layer first went below the outer one; adding it again moved it to the top instead
    // of linking it twice.
    EXPECT_EQ(mRoot.GetChildren(), (std::vector<layer::Layer*>{outer, plain}));
  }
  // Deleting the layers also unlinks them, so mRoot is not left with pointers to freed children.
  EXPECT_TRUE(mRoot.GetChildren().empty());
  EXPECT_TRUE(sourceDeleted);

  // A source that is not owned stays, and binding another one leaves it.
  bool keptDeleted = false;
  MemoryImages kept(&keptDeleted);
  {
    gui::GameControlHelper helper;
    helper.Init(&kept, &mOwner, &mListener);
    bool replacedDeleted = false;
    helper.Init(new MemoryImages(&replacedDeleted), &mOwner, &mListener, nullptr, true);
    // Binding a new source deletes the previous one if it was owned. The check comes while the
    // helper is still alive, so the deletion is due to Init and not to the destructor.
    helper.Init(&kept, &mOwner, &mListener);
    EXPECT_TRUE(replacedDeleted);
  }
  EXPECT_FALSE(keptDeleted);
}

// Writes an 18-byte header followed by the pixels. The sizes are stored low byte first: a width of
// 16 gives 16 and 0, a width of 300 would give 44 and 1.
void WriteTga(const std::string& path, const controls_test::Picture& picture) {
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2; // uncompressed true colour
  bytes[12] = static_cast<uint8_t>(picture.width);
  bytes[13] = static_cast<uint8_t>(picture.width >> 8);
  bytes[14] = static_cast<uint8_t>(picture.height);
  bytes[15] = static_cast<uint8_t>(picture.height >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28; // top-down rows, 8 alpha bits
  for (uint32_t argb : picture.pixels) {
    // Lowest byte first turns 0xAARRGGBB into the blue, green, red, alpha order of a TGA pixel:
    // 0xFF102030 is written as 30 20 10 FF.
    for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<uint8_t>(argb >> shift));
  }
  // The temporary stream closes at the end of the statement, so the file is complete when a test
  // goes on to load it. Binary mode keeps pixel bytes that look like line ends unchanged.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The folder stands in for a picture file: layers.xml gives each layer's name and rectangle, and
// the pixels come from a TGA at the same relative path, so "button/ok" is read from button/ok.tga.
TEST_F(HelperTest, InitFromPsdBuildsFromAPictureFolder) {
  // Written where the file manager reads the data: the program's folder.
  const std::string base = base::ToNarrow(controls_test::Application()->ModuleFolder(), base::Utf8);
  const std::string folder = base + "controls-menu";
  std::filesystem::create_directories(folder + "/button");
  std::ofstream(folder + "/layers.xml") << "<Layers>"
                                           "<Layer name=\"bg\" x=\"100\" y=\"50\" width=\"8\" height=\"8\"/>"
                                           "<Layer name=\"button/ok\" x=\"104\" y=\"52\" width=\"4\" height=\"2\"/>"
                                           "</Layers>";
  WriteTga(folder + "/bg.tga", controls_test::MakePicture(8, 8, math::RectI(0, 0, 8, 8)));
  WriteTga(folder + "/button/ok.tga", controls_test::MakePicture(4, 2, math::RectI(2, 0, 2, 2)));

  mRoot.SetPosition(100.0f, 50.0f);
  gui::GameControlHelper helper;
  ASSERT_EQ(helper.InitFromPsd(L"controls-menu", &mOwner, &mListener), OE_OK);
  ASSERT_NE(helper.GetSource(), nullptr);
  EXPECT_TRUE(helper.OwnsSource());
  // Hits have to be off here. The background covers x 100 to 108, so a press that falls through
  // the button's transparent part at 105 would otherwise land on it and be logged.
  EXPECT_EQ(helper.AddImageLayer(L"bg", gui::HitModeNone), OE_OK);
  layer::ImageLayer* ok = nullptr;
  ASSERT_EQ(helper.AddImageLayer(L"button/ok", gui::HitModeKeep, nullptr, &ok), OE_OK);
  // 104 - 100 = 4, and below it 52 - 50 = 2, from the rectangle in layers.xml and the position of
  // mRoot.
  EXPECT_FLOAT_EQ(ok->GetPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(ok->GetPosition().y, 2.0f);
  EXPECT_EQ(helper.AddImageLayer(L"button/cancel", gui::HitModeKeep), OE_FAIL);
  EXPECT_EQ(mRoot.GetChildren().size(), 2u);

  // Back at its document position on screen; opaque from its third column.
  for (auto [x, expected] : {std::pair{106.0f, true}, {105.0f, false}}) {
    mLog.clear();
    // The picture starts at x 104, so 106 is column 2, the first opaque one, and 105 is column 1.
    // The consumed flag is optional, hence the null.
    ASSERT_EQ(mRoot.HandleMouseDown(math::Point3(x, 52.0f, 0.0f), layer::OnMouseDown{}, nullptr), OE_OK);
    EXPECT_EQ(mLog.size(), expected ? 1u : 0u) << x;
  }
  std::filesystem::remove_all(folder);
}

// A data record names its pictures in "psd"; the builder opens and owns that
// source.
TEST_F(HelperTest, InitFromAnElementOpensThePictureItNames) {
  const std::string base = base::ToNarrow(controls_test::Application()->ModuleFolder(), base::Utf8);
  const std::string folder = base + "controls-element";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/layers.xml")
      << "<Layers><Layer name=\"bg\" x=\"3\" y=\"4\" width=\"2\" height=\"2\"/></Layers>";
  WriteTga(folder + "/bg.tga", controls_test::MakePicture(2, 2, math::RectI(0, 0, 2, 2)));
  tinyxml2::XMLDocument document;
  // Three records: one naming the folder written above, one naming a picture that does not exist,
  // and one with no "psd" attribute.
  ASSERT_EQ(document.Parse("<Records><Dialog psd=\"controls-element\"/><Dialog psd=\"controls/none\"/><Dialog/>"
                           "</Records>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* named = document.RootElement()->FirstChildElement("Dialog");

  gui::GameControlHelper helper;
  ASSERT_EQ(helper.Init(named, &mOwner, &mListener), OE_OK);
  EXPECT_TRUE(helper.OwnsSource());
  EXPECT_EQ(helper.GetParentLayer(), &mRoot);
  layer::ImageLayer* bg = nullptr;
  ASSERT_EQ(helper.AddImageLayer(L"bg", gui::HitModeKeep, nullptr, &bg), OE_OK);
  EXPECT_FLOAT_EQ(bg->GetPosition().x, 3.0f);

  // Nothing to open, no "psd", no element: refused, the builder unchanged.
  gui::GameControlHelper unbound;
  const tinyxml2::XMLElement* missing = named->NextSiblingElement();
  const tinyxml2::XMLElement* unnamed = missing->NextSiblingElement();
  // The cast gives the list a single element type; a bare nullptr among element pointers would not
  // compile here.
  for (const tinyxml2::XMLElement* node : {missing, unnamed, static_cast<const tinyxml2::XMLElement*>(nullptr)}) {
    EXPECT_EQ(unbound.Init(node, &mOwner, &mListener), OE_FAIL);
    EXPECT_EQ(unbound.GetSource(), nullptr);
    // The owner is valid in each call, so null here shows that the builder takes nothing over
    // until the source has been opened.
    EXPECT_EQ(unbound.GetOwner(), nullptr);
  }
  std::filesystem::remove_all(folder);
}

// InitFromPsd opens the picture before it binds anything. After a failure the owner and the parent
// layer are unset as well, not just the source.
TEST_F(HelperTest, InitFromPsdWithNothingToOpenLeavesTheBuilderUnbound) {
  gui::GameControlHelper helper;
  EXPECT_EQ(helper.InitFromPsd(L"controls/no such picture", &mOwner, &mListener), OE_FAIL);
  EXPECT_EQ(helper.GetSource(), nullptr);
  EXPECT_EQ(helper.GetOwner(), nullptr);
  EXPECT_EQ(helper.GetParentLayer(), nullptr);
}

} // namespace
