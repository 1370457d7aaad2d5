/*
 * Lays out a row of tabs and keeps the selection among them. The constructor places and hangs the
 * tabs, then calls select, which gives them their first looks; click finds a tab by its own hit
 * test and goes through the same select. Tabs are addressed by their index in the label list,
 * disabled ones included.
 */
#include "Hud/HUDTabBar.h"

#include "Content/FolderImages.h"
#include "Hud/RootBoardLayer.h"

#include "Ostrane/Core/Base/ImageInfo.h"

namespace {

const float kFirstTabX = 336.0f;
const float kTabSpacing = 190.0f;

} // namespace

HUDTabBar::HUDTabBar(file::ImageContainer* container, const std::vector<std::wstring>& labels,
                     const std::vector<bool>& enabled)
    : rootLayer(std::make_unique<layer::Layer>()) {
  const base::ImageInfo* active = findFolderImage(container, L"tabs/up_button_ac");
  // A tab's origin is its foot, so the row stands on the picture's lower edge: y 100 and height 60
  // give 160.
  const float y = active ? active->mRect.y + active->mRect.height : 0.0f;
  float x = kFirstTabX;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto tab = std::make_unique<HUDTab>(container, labels[i]);
    tab->rootLayer->SetPosition(x, y, 0.0f);
    // Labels beyond the end of the flag list count as enabled.
    tab->enabled = i < enabled.size() ? enabled[i] : true;
    rootLayer->AddChild(tab->rootLayer.get());
    // With flags on, off, on the tabs stand at x = 336, 526 and 526.
    if (tab->enabled) x += kTabSpacing;
    tabs.push_back(std::move(tab));
  }
  if (layer::Layer* root = rootBoardLayer()) root->AddChild(rootLayer.get());
  // With no labels this does nothing.
  select(0);
}

HUDTabBar::~HUDTabBar() {
  tabs.clear();
  detachLayer(rootLayer.get());
}

void HUDTabBar::select(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  HUDTab& chosen = *tabs[index];
  // Removing and adding the layer again puts it last among the children, which draws it over its
  // neighbours.
  rootLayer->RemoveChild(chosen.rootLayer.get());
  rootLayer->AddChild(chosen.rootLayer.get());
  chosen.select();
  for (const std::unique_ptr<HUDTab>& tab : tabs) {
    if (tab.get() != &chosen) tab->deselect();
  }
}

void HUDTabBar::update(float dt) {
  for (const std::unique_ptr<HUDTab>& tab : tabs) tab->update(dt);
}

void HUDTabBar::onMouseMove(float x, float y) {
  for (const std::unique_ptr<HUDTab>& tab : tabs) tab->updateHover(x, y);
}

int HUDTabBar::click(float x, float y) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Disabled tabs fail the hit test, so a click cannot select them.
    if (!tabs[i]->hitTest(x, y)) continue;
    select(static_cast<int>(i));
    return static_cast<int>(i);
  }
  return -1;
}
