/*
 * Shows the levels of the current episode as plates for the mode chosen on the tabs, with a way
 * into hardcore. The constructor lays out title, buttons, tabs and plates from the loaded folder;
 * a tab press changes the map's mode and rebuilds the plates. The folder stays loaded for the
 * window's whole life because those rebuilds read from it. Title and new-sign layers hang on the
 * root board, while the plates are drawn by this window.
 */
#include "Screens/HUDLevelSelect.h"

#include "Content/FolderImages.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Hud/HUDTabBar.h"
#include "Hud/HudFonts.h"
#include "Hud/RootBoardLayer.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

namespace {

const int kHardcore = 3;
// The progress event of the hardcore description.
const int kHardcoreDescribed = 0;

int modeOf(const TDMap* map) { return map ? map->mode : 0; }

} // namespace

HUDLevelSelect::HUDLevelSelect() : map(HUD::currentMap()) {
  loadPsd(L"td/level_select");
  playGameMusic(L"td/data/music/main_menu.ogg");
  setFont(rootBoardFont(L"main_42_3"));
  const int mode = modeOf(map);
  const int episode = map ? map->episode : 0;
  LocalStrings* strings = LocalStrings::Instance();

  const std::wstring key = (mode == kHardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(episode);
  title = std::make_unique<layer::TextLayer>(rootBoardFont(mode == kHardcore ? L"main_42_3" : L"main_80"),
                                             strings->get(key), 1024.0f, 0.0f, 2, true);
  title->SetAlignment(2, 2);
  if (const base::ImageInfo* place = findFolderImage(folder.get(), L"text/episode")) {
    // The layer is placed by the middle of the marked area: x 312 with width 400 gives 512.
    // Without that area the title keeps its default position.
    title->SetPosition(place->mRect.x + place->mRect.width / 2.0f, place->mRect.y + place->mRect.height / 2.0f, 0.0f);
  }

  setUpHardcoreButtons();
  setText(L"gems", std::to_wstring(map && map->progress ? map->progress->getGems() : 0));

  std::vector<std::wstring> labels;
  // Hardcore has no tabs, so its label list stays empty.
  if (mode != kHardcore) labels = {L"level_tab_0", L"level_tab_1", L"level_tab_2"};
  tabBar = std::make_unique<HUDTabBar>(folder.get(), labels, std::vector<bool>(labels.size(), true));
  tabBar->select(mode);

  if (layer::Layer* root = rootBoardLayer()) root->AddChild(title.get());
  buildPlates();
  if (map && map->progress) {
    // This comes after buildPlates, which still needs the count from the previous visit. Storing
    // the current count then marks this mode's levels as visited.
    map->progress->setEpisodeVisited(episode, mode, map->levelCount(episode, mode == kHardcore));
  }
}

HUDLevelSelect::~HUDLevelSelect() {
  // The root board was given plain pointers to these layers, so they are taken off it before their
  // owners destroy them.
  detachLayer(title.get());
  detachLayer(newSignImage.get());
  detachLayer(newSignText.get());
  tabBar.reset();
  plates.clear();
  releaseFolder();
}

void HUDLevelSelect::setUpHardcoreButtons() {
  const int mode = modeOf(map);
  const int episode = map ? map->episode : 0;
  if (mode == kHardcore) {
    for (const wchar_t* name : {L"locked_d", L"unlocked_d", L"upgrade"}) {
      if (TDButtonFrame* button = findButton(name)) button->visible = false;
    }
    return;
  }
  TDButtonFrame* locked = findButton(L"locked_d");
  TDButtonFrame* unlocked = findButton(L"unlocked_d");
  const int hardcoreLevels = map ? map->levelCount(episode, true) : 0;
  if (hardcoreLevels > 0) {
    // A level count above 0 proves that the map is not null, so it is used unchecked from here on.
    const bool open = map->isHardcoreUnlocked(episode);
    // Both buttons share one place, and just one of them is made visible.
    for (TDButtonFrame* button : {locked, unlocked}) {
      if (!button) continue;
      button->x = 857.0f;
      button->y = 448.0f;
    }
    if (locked) locked->visible = !open;
    if (unlocked) unlocked->visible = open;
    // The sign shows while fewer hardcore levels were visited than exist, for example 0 of 5.
    if (map->progress && map->progress->isEpisodeVisited(episode, kHardcore) < hardcoreLevels) {
      newSignImage = std::make_unique<layer::ImageLayer>();
      setLayerImage(newSignImage.get(), folder.get(), L"plate/new", math::Point2(0.0f, 0.0f));
      // From the button at 857, 448 the sign goes to 907, 428; the same place is used when the
      // button is missing.
      const float x = (locked ? locked->x : 857.0f) + 50.0f;
      const float y = (locked ? locked->y : 448.0f) - 20.0f;
      newSignImage->SetPosition(x, y, -1.0f);
      newSignText = makeNewSignText(*newSignImage, math::Point2(x, y));
      if (layer::Layer* root = rootBoardLayer()) {
        root->AddChild(newSignImage.get());
        root->AddChild(newSignText.get());
      }
    }
  } else {
    if (locked) locked->visible = false;
    if (unlocked) unlocked->visible = false;
  }
  setFrameVisible(L"skulls", false);
}

void HUDLevelSelect::buildPlates() {
  // A tab change calls this again, so the old plates must go first or the new ones would be added
  // after them.
  plates.clear();
  if (!map) return;
  const int mode = modeOf(map);
  const int count = map->levelCount(map->episode, mode == kHardcore);
  LevelPlateSource source;
  source.episode = map->episode;
  source.mode = mode;
  source.visited = map->progress ? map->progress->isEpisodeVisited(map->episode, mode) : 0;
  // Without progress, -1 stands for no unfinished level and the visited count is 0.
  source.firstUnfinished = map->progress ? map->progress->firstUnfinishedLevel(map->episode, mode) : -1;
  for (int i = 0; i < count; ++i) {
    source.level = i;
    plates.push_back(std::make_unique<LevelPlate>(folder.get(), map->progress, source));
  }
}

void HUDLevelSelect::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  // The plates come after the base draw and so lie over the window's pictures and buttons.
  for (const std::unique_ptr<LevelPlate>& plate : plates) plate->rootLayer->Draw(graphics);
}

void HUDLevelSelect::update(float dt) {
  HUDWindow::update(dt);
  for (const std::unique_ptr<LevelPlate>& plate : plates) plate->update(dt);
  tabBar->update(dt);
  // A null map gives mode 0 and leaves here, which is why the map is used unchecked afterwards.
  if (modeOf(map) != kHardcore || !map->progress || map->progress->isEventSeen(kHardcoreDescribed)) return;
  // Marked as seen before the message opens, so the next update does not show it again.
  map->progress->setEventSeen(kHardcoreDescribed);
  LocalStrings* strings = LocalStrings::Instance();
  map->hud->showModalMessage(strings->get(L"HardcoreTitle"), strings->get(L"HardcoreDescMessage"), map->gameState);
}

void HUDLevelSelect::onMouseMove(int x, int y) {
  HUDWindow::onMouseMove(x, y);
  for (const std::unique_ptr<LevelPlate>& plate : plates) {
    plate->updateHover(static_cast<float>(x), static_cast<float>(y));
  }
  tabBar->onMouseMove(static_cast<float>(x), static_cast<float>(y));
}

void HUDLevelSelect::onMouseDown(int x, int y) {
  const int tab = tabBar->click(static_cast<float>(x), static_cast<float>(y));
  // The tab index is itself the new mode, 0 to 2, and -1 means no tab was hit. In hardcore the
  // mode is not changed from here.
  if (tab == -1 || !map || map->mode == kHardcore) return;
  map->mode = tab;
  if (map->progress) map->progress->setMode(tab);
  qz::SoundTags::Instance()->play(L"simple");
  // The existing plates were built for the old mode, so they are replaced at once.
  buildPlates();
}

// The first plate that holds the point gives its level number, from 0, or -1 if none does. Nothing
// is changed or played, so it can be asked at any time.
int HUDLevelSelect::hitTest(int x, int y) {
  for (const std::unique_ptr<LevelPlate>& plate : plates) {
    if (plate->holds(static_cast<float>(x), static_cast<float>(y))) return plate->level;
  }
  return -1;
}
