/*
 * Lists the available upgrades of one section as plates in a scrolling band, with tabs to change
 * section. showSection rebuilds the plates and resets the scroll. scrollPanel->position, from 0 to
 * 1, is the shared scroll state that placeList turns into an offset of the list layer; wheel,
 * arrow buttons and list drags reach it through scrollTo, while the panel's own drag changes it
 * directly. The list is drawn by draw, but the header, footer and texts hang on the root board
 * layer and must leave it before they are freed.
 */
#include "Screens/HUDShopWindow.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HUDScrollPanel.h"
#include "Hud/HUDTabBar.h"
#include "Hud/HudFonts.h"
#include "Hud/RootBoardLayer.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Level/TutorialEvents.h"
#include "Screens/ShopItemPlate.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/Layer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <algorithm>
#include <string>

namespace {

// One plate below the other, and one plate's scroll step: the same, so the
// list scrolls by whole plates.
constexpr float kPlateSpacing = 105.0f;
// The band shows three plates at the bottom of the range; from five on the
// list scrolls.
constexpr int kShownAtEnd = 3;
constexpr size_t kScrollingPlates = 5;
// A press starts a drag only between the header and the footer.
constexpr int kDragTop = 176;
constexpr int kDragBottom = 574;
constexpr int kSections = 3;

using ButtonsHook = base::MemberDelegate2<HUDShopWindow, render::Graphics*, layer::Layer*, OEResultEnum>;

// Does nothing for null or for a layer without a parent, so it also suits layers never attached
// because there was no root layer.
void detach(layer::Layer* shown) {
  if (shown && shown->GetParent()) shown->GetParent()->RemoveChild(shown);
}

HUD* currentHud() {
  TDMap* map = HUD::currentMap();
  return map ? map->hud : nullptr;
}

} // namespace

HUDShopWindow::HUDShopWindow(int afterLevelIn) : afterLevel(afterLevelIn) {
  loadPsd(L"td/shop");
  // Exactly one of the two return buttons is meant to show: "back_ac" when afterLevel is 0,
  // "return_ac" for any other value.
  if (TDButtonFrame* back = findButton(L"back_ac")) back->visible = afterLevel == 0;
  if (TDButtonFrame* back = findButton(L"return_ac")) back->visible = afterLevel != 0;
  TDMap* map = HUD::currentMap();
  restoreGameState(map, 8);
  setFont(rootBoardFont(L"main_80"));
  // The caption is the text layer over the header alone: a window text
  // in the same place would draw it a second time. The header and the
  // footer likewise are drawn by their layers only.
  setFrameVisible(L"back_header", false);
  setFrameVisible(L"back_footer", false);
  const std::wstring caption = LocalStrings::Instance()->get(L"shop");

  // Must exist before showSection, which positions it and builds the plates on it.
  listLayer = std::make_unique<layer::Layer>();

  std::vector<std::wstring> labels;
  std::vector<bool> enabled;
  for (int s = 0; s < kSections; ++s) {
    // Labels and enabled flags are matched by index, which is also the section number that
    // showSection takes.
    labels.push_back(L"shop_tab_" + std::to_wstring(s));
    enabled.push_back(sectionAvailable(s));
  }

  scrollPanel = std::make_unique<HUDScrollPanel>(folder.get());

  header = std::make_unique<layer::ImageLayer>();
  setLayerImage(header.get(), folder.get(), L"back_header", math::Point2(0.0f, 0.0f));
  footer = std::make_unique<layer::ImageLayer>();
  setLayerImage(footer.get(), folder.get(), L"back_footer", math::Point2(0.0f, 0.0f));

  captionText = std::make_unique<layer::TextLayer>(rootBoardFont(L"main_80"), caption, 429.0f, 0.0f, 2, false);
  if (const base::ImageInfo* place = findFolderImage(folder.get(), L"text/caption")) {
    // Sits 10 px above the art's place: a place at y 40 puts the caption at y 30.
    captionText->SetPosition(place->mRect.x, place->mRect.y - 10.0f);
  }
  gemsText = std::make_unique<layer::TextLayer>(rootBoardFont(L"main_80"), std::wstring(), 200.0f, 0.0f, 2, false);
  gemsText->SetAlignment(2, 2);
  if (const base::ImageInfo* place = findFolderImage(folder.get(), L"text/gems")) {
    // The anchor is the middle of the place, so a place at x 600 with width 200 gives 700.
    gemsText->SetPosition(place->mRect.x + place->mRect.width / 2.0f, place->mRect.y + place->mRect.height / 2.0f);
  }
  setGemsText();

  layer::Layer* root = rootBoardLayer();
  if (root) {
    root->AddChild(header.get());
    root->AddChild(footer.get());
  }
  // The footer is painted by its own layer, so the buttons are drawn right after it from this
  // hook; drawn earlier, they could be covered by it.
  footer->PostDrawHook().Reset(new ButtonsHook(this, &HUDShopWindow::drawButtonsHook));
  tabBar = std::make_unique<HUDTabBar>(folder.get(), labels, enabled);
  if (root) {
    root->AddChild(captionText.get());
    root->AddChild(gemsText.get());
  }
  tutorialEvent(L"shop_open");
  // The shop opens on section 0 even if its tab is disabled; the list is then empty.
  showSection(0);
  setGemsText();
}

HUDShopWindow::~HUDShopWindow() {
  for (layer::Layer* shown : {static_cast<layer::Layer*>(header.get()), static_cast<layer::Layer*>(footer.get()),
                              static_cast<layer::Layer*>(captionText.get()),
                              static_cast<layer::Layer*>(gemsText.get())}) {
    // The root layer outlives this window, so it must not keep pointers to layers freed below.
    detach(shown);
  }
  // The hook holds a pointer to this window and has to go with it.
  if (footer) footer->PostDrawHook().Release();
  // The plates were built on listLayer, so they are freed while it still exists.
  plates.clear();
  captionText.reset();
  gemsText.reset();
  listLayer.reset();
  releaseFolder();
  tabBar.reset();
  scrollPanel.reset();
  header.reset();
  footer.reset();
}

// Uses the same query and test as showSection, so a section counts as available exactly when it
// would list at least one plate at that moment.
bool HUDShopWindow::sectionAvailable(int section) const {
  TDMap* map = HUD::currentMap();
  if (!map || !map->upgrades) return false;
  const UpgradeQuery query{map->progress, map->unlocks, LevelPlace{map->episode, map->level, map->mode}};
  std::vector<const Upgrade*> found;
  map->upgrades->collectBySection(section, found);
  return std::any_of(found.begin(), found.end(), [&](const Upgrade* u) { return u->isAvailable(true, query); });
}

void HUDShopWindow::setGemsText() {
  TDMap* map = HUD::currentMap();
  // Without a map or a purse the shop shows 0.
  const int gems = map && map->purse ? map->purse->gems : 0;
  gemsText->SetText(std::to_wstring(gems));
  gemsText->InvalidateOwnBounds();
}

void HUDShopWindow::showSection(int section) {
  // listLayer stays in use from one section to the next, so the old plates leave it before they
  // are destroyed.
  for (const auto& plate : plates) detach(plate->root.get());
  plates.clear();
  // The new list starts at the top, whatever the scroll of the last section was.
  scrollPanel->reset();
  listLayer->SetPosition(0.0f, 0.0f);

  TDMap* map = HUD::currentMap();
  if (map && map->upgrades) {
    const base::ImageInfo* first = findFolderImage(folder.get(), L"item_plate/Layer_1");
    const float x = first ? first->mRect.x : 0.0f;
    const float y = first ? first->mRect.y : 0.0f;
    const UpgradeQuery query{map->progress, map->unlocks, LevelPlace{map->episode, map->level, map->mode}};
    std::vector<const Upgrade*> found;
    map->upgrades->collectBySection(section, found);
    for (const Upgrade* upgrade : found) {
      if (!upgrade->isAvailable(true, query)) continue;
      // Counts the plates made so far, not the upgrades found, so skipped upgrades leave no gaps.
      // With y 180 the third plate stands at 180 + 2 * 105 = 390.
      const float at = y + kPlateSpacing * static_cast<float>(plates.size());
      plates.push_back(std::make_unique<ShopItemPlate>(*upgrade, folder.get(), listLayer.get(), x, at, map));
    }
  }
  // Four plates hide the panel and both arrows; five show them.
  const bool scrolls = plates.size() >= kScrollingPlates;
  scrollPanel->rootLayer->SetVisible(scrolls);
  if (TDButtonFrame* down = findButton(L"down_in")) down->visible = scrolls;
  if (TDButtonFrame* up = findButton(L"up_in")) up->visible = scrolls;
}

// The distance in pixels between the list's two ends: five plates give 105 * (5 - 3) = 210, seven
// give 420. The early return also keeps the unsigned subtraction from wrapping.
float HUDShopWindow::travel() const {
  if (plates.size() < kScrollingPlates) return 0.0f;
  return kPlateSpacing * static_cast<float>(plates.size() - kShownAtEnd);
}

// Moves the list up as the position grows: with five plates, position 0.5 gives -105, one whole
// plate.
void HUDShopWindow::placeList() { listLayer->SetPosition(0.0f, -scrollPanel->position * travel()); }

// Clamps first, so callers may add any step: 0.9 + 0.25 ends at 1. The list and the panel are then
// both brought to the same position.
void HUDShopWindow::scrollTo(float position) {
  scrollPanel->position = std::clamp(position, 0.0f, 1.0f);
  placeList();
  scrollPanel->applyPosition();
}

void HUDShopWindow::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  listLayer->Draw(graphics);
}

OEResultEnum HUDShopWindow::drawButtonsHook(render::Graphics* graphics, layer::Layer*) {
  if (!graphics) return OE_OK;
  for (const auto& button : buttons) {
    if (button->visible) button->draw(*graphics, 1.0f);
  }
  return OE_OK;
}

void HUDShopWindow::update(float dt) {
  for (const auto& button : buttons) button->update(dt);
  tabBar->update(dt);
  for (const auto& plate : plates) plate->update(dt);
  // Read again on each update, so a purchase shows without any notice to this window.
  setGemsText();
}

// Refreshes the existing plates only. The list is rebuilt just by showSection, so an upgrade that
// stops being available keeps its plate until a tab is chosen.
void HUDShopWindow::refresh() {
  for (const auto& plate : plates) plate->refresh();
}

void HUDShopWindow::onMouseMove(int x, int y) {
  // dragState is 0 with no drag, 1 after a press and 2 once the pointer has moved. The first move
  // only records y, because lastY is still from an earlier drag. Going from 300 to 290 after that
  // gives a delta of -20, which scrolls down by 20 / 1024.
  if (dragState == 2) {
    onWheel((y - lastY) * 2);
  } else if (dragState == 1) {
    dragState = 2;
  }
  if (dragState > 0) lastY = y;
  for (const auto& plate : plates) plate->hover(static_cast<float>(x), static_cast<float>(y));
  HUDWindow::onMouseMove(x, y);
  tabBar->onMouseMove(x, y);
  scrollPanel->onMouseMove(x, y);
  // The panel changes its own position while dragged, so the list has to be moved after it.
  if (scrollPanel->dragging()) placeList();
}

void HUDShopWindow::onMouseDown(int x, int y) {
  // Set outside the shopBlock check: a block stops the panel and the tabs, but not dragging the
  // list.
  if (y >= kDragTop && y <= kDragBottom) dragState = 1;
  HUD* hud = currentHud();
  if (!hud || hud->shopBlock == 0) {
    scrollPanel->onMouseDown(x, y);
    const int tab = tabBar->click(x, y);
    // A negative result means that no tab was chosen.
    if (tab >= 0) {
      currentSection = tab;
      qz::SoundTags::Instance()->play(L"simple");
      showSection(tab);
      tutorialEvent(L"shop_state_changed");
    }
  }
  refresh();
}

void HUDShopWindow::onMouseUp(int x, int y) {
  // A release that ends a drag must not buy anything; one move after a press in the band is enough
  // to make it a drag.
  if (dragState != 2) {
    // A plate's buy refreshes the whole shop, this list included.
    for (size_t i = 0; i < plates.size(); ++i) plates[i]->click(static_cast<float>(x), static_cast<float>(y));
  }
  scrollPanel->onMouseUp(x, y);
  dragState = 0;
}

void HUDShopWindow::onWheel(int delta) {
  if (plates.size() < kScrollingPlates) return;
  // A positive delta scrolls towards the top: from position 0.5, a delta of 256 leads to 0.25.
  scrollTo(scrollPanel->position - static_cast<float>(delta) / 1024.0f);
}

std::wstring HUDShopWindow::click(int x, int y) {
  HUD* hud = currentHud();
  // While the shop is blocked, the caller gets the same empty name as for a click on nothing.
  if (hud && hud->shopBlock != 0) return std::wstring();
  const std::wstring name = HUDWindow::click(x, y);
  if (name == L"down_in") {
    // A quarter of the range: with seven plates that is 420 / 4 = 105 px, one plate. The arrows
    // are dealt with here, so the caller gets an empty name.
    scrollTo(scrollPanel->position + 0.25f);
    return std::wstring();
  }
  if (name == L"up_in") {
    scrollTo(scrollPanel->position - 0.25f);
    return std::wstring();
  }
  return name;
}
