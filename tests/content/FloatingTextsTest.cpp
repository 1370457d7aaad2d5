// Floating texts: life, fade, drift and their icons.
#include "content/ContentFixtures.h"

#include "Battle/TDFloatingTexts.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/Render/Graphics.h"

namespace content_test {
namespace {

class FloatingTextsTest : public ContentTest {
 protected:
  // Has to run before add, which looks up the icon at once. The pictures are found under the set
  // name "td/ui", not under the folder's own name.
  void LoadUiSet() {
    WritePictureFolder("td/data/ui_parts", {{"ui/immune", 0, 0, 16, 16}, {"ui/money", 0, 0, 10, 10, 0xFFFFD000u}});
    TDResources::Instance()->loadFolderSets(L"td/data/ui_parts");
  }

  // Red channel at the item's anchor, drawn white on black.
  int DrawnOpacity(TDFloatingTexts& texts, const TDFloatingText& item) {
    EXPECT_EQ(OE_OK, render.BeginFrame());
    // On black only the icon's share is left: white at half opacity reads about 128. The item
    // needs a white icon and a place inside the frame.
    const render::Color black(0, 0, 0, 1);
    EXPECT_EQ(OE_OK, render.Clear(render::ClearTarget, &black, 1.0f, 0));
    {
      // The scope ends g before the frame is closed.
      render::Graphics g(&render);
      texts.draw(g);
      // The fade must not leak into whatever is drawn next with the same g.
      EXPECT_EQ(g.GetColor().a, 1.0f);
    }
    EXPECT_EQ(OE_OK, render.EndFrame());
    EXPECT_EQ(OE_OK, render.Present());
    EXPECT_EQ(OE_OK, render.Execute());
    d3d9::IDirect3DSurface9* front = render.GetDevice()->FrontBuffer();
    // Rows are stepped by the pitch, which may be wider than the picture.
    const uint32_t pixel =
        front->Pixels()[static_cast<int>(item.y) * front->PitchPixels() + static_cast<int>(item.x)];
    return static_cast<int>((pixel >> 16) & 0xFF);
  }
};

TEST_F(FloatingTextsTest, ItemIsOpaqueHalfASecondThenFadesAndRises) {
  LoadUiSet();
  TDFloatingTexts texts;
  TDFloatingText* item = texts.add(100, 100, 2);
  ASSERT_NE(item->icon, nullptr);
  EXPECT_EQ(item->life, 0.75f);
  EXPECT_TRUE(item->text.empty());
  EXPECT_NEAR(DrawnOpacity(texts, *item), 255, 1);
  texts.update(0.25f);
  texts.update(0.25f); // 0.5 s
  EXPECT_NEAR(DrawnOpacity(texts, *item), 255, 1);
  texts.update(0.125f); // 0.625 s: half of the last quarter second left
  EXPECT_NEAR(DrawnOpacity(texts, *item), 128, 2);
  texts.update(0.125f); // 0.75 s
  // The item is gone at the end of its life, so the pointer from add must not be used after this.
  EXPECT_TRUE(texts.items.empty());

  TDFloatingText* riser = texts.add(50, 40, 0);
  // Five steps and the next one make 0.7499 s, just short of the end. A steady 15 units a second
  // gives a rise of 11.2485, within 0.002 of a full life's 11.25.
  for (int i = 0; i < 5; ++i) texts.update(0.125f);
  texts.update(0.1249f);
  ASSERT_EQ(texts.items.size(), 1u);
  EXPECT_NEAR(riser->y, 40 - 11.25f, 2e-3f);
  EXPECT_EQ(riser->x, 50.0f);
  texts.update(0.0001f); // 0.75 s: deleted in the update that ends its life
  EXPECT_TRUE(texts.items.empty());
}

TEST_F(FloatingTextsTest, LongerLifeFadesInItsLastQuarterSecond) {
  LoadUiSet();
  TDFloatingTexts texts;
  TDFloatingText* item = texts.add(60, 60, 4);
  item->life = 2.5f;
  item->vy = 0.0f;
  // Exactly 0.25 s are left of 2.5, so the fade is only about to start.
  texts.update(2.25f);
  EXPECT_NEAR(DrawnOpacity(texts, *item), 255, 1);
  texts.update(0.125f);
  EXPECT_NEAR(DrawnOpacity(texts, *item), 128, 2);
  // The total is 2.575 s: a step that jumps past the end removes the item as well.
  texts.update(0.2f);
  EXPECT_TRUE(texts.items.empty());
}

TEST_F(FloatingTextsTest, IconsByKindAndNoSlotPastTheTable) {
  LoadUiSet();
  TDFloatingTexts texts;
  const TDFrameEntry* immune = TDResources::Instance()->findFrame(L"td/ui", L"ui/immune", "");
  const TDFrameEntry* money = TDResources::Instance()->findFrame(L"td/ui", L"ui/money", "");
  // Both are dereferenced in the table below, so the test stops here if either is missing.
  ASSERT_TRUE(immune && money);
  struct Case {
    int32_t kind;
    const render::Image* icon;
  } cases[] = {{0, nullptr}, {1, nullptr}, {2, immune->picture}, {3, nullptr},
               {4, money->picture}, {5, nullptr}, {-1, nullptr}, {1000, nullptr}};
  // Kinds without an icon, and those outside the table such as -1 and 1000, still add an item,
  // which keeps its kind.
  for (const Case& c : cases) {
    TDFloatingText* item = texts.add(10, 10, c.kind);
    EXPECT_EQ(item->icon, c.icon) << c.kind;
    EXPECT_EQ(item->kind, c.kind);
  }
  EXPECT_EQ(texts.items.size(), 8u);
}

TEST_F(FloatingTextsTest, WithoutTheSharedUiSetThereAreNoIcons) {
  // The HUD's picture folder "td/ui" is not the set of that name.
  WritePictureFolder("td/ui", {{"ui/immune", 0, 0, 16, 16}});
  TDFloatingTexts texts;
  // The pictures are on disk, but add does not load them.
  EXPECT_EQ(texts.add(0, 0, 2)->icon, nullptr);
  EXPECT_EQ(TDResources::Instance()->findSet(L"td/ui"), nullptr);
}

} // namespace
} // namespace content_test
