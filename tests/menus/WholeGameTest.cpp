// The demo episode played from the splash by a player's pushed mouse and
// keyboard events: a new profile typed, the first level with its lessons
// followed as they ask and played out, a step bought in the shop; then the
// profiles file as the next start reads it.
#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Content/UpgradeTable.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDTowerSpecial.h"
#include "Battle/TDTower.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HUDSpellButton.h"
#include "Hud/RadialMenu.h"
#include "Level/LevelPurse.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDMap.h"
#include "Level/TDSpot.h"
#include "Screens/HUDEpisodeSelectIOS.h"
#include "Screens/HUDLevelSelect.h"
#include "Screens/HUDMainMenu.h"
#include "Screens/HUDModalInput.h"
#include "Screens/HUDProfiles.h"
#include "Screens/HUDShopWindow.h"
#include "Screens/LevelPlate.h"
#include "Screens/ShopItemPlate.h"

#include "Ostrane/Framework/GameWindow.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Window.h"

#include "support/PushedInput.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

app::Application* CreateApplication() { return new Game(); }

namespace {

namespace fs = std::filesystem;

// Short: socket paths are limited.
char gRuntime[] = "/tmp/wholeXXXXXX";

fs::path gFolder;

// The game stays alive to the end of the program; its folders go then.
class RemoveFolders : public testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    if (!gFolder.empty()) fs::remove_all(gFolder, ignored);
    if (gRuntime[10] != 'X') fs::remove_all(gRuntime, ignored);
  }
};
const testing::Environment* const gRemoveFolders = testing::AddGlobalTestEnvironment(new RemoveFolders);

fs::path OwnFolder() {
  const fs::path folder = fs::temp_directory_path() / ("wholegame_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  gFolder = folder;
  fs::create_directories(folder / "xdg/Quillo/Ramparton");
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  if (!mkdtemp(gRuntime)) ADD_FAILURE() << "no runtime folder";
  setenv("XDG_RUNTIME_DIR", gRuntime, 1);
  const std::string command = std::string(DATAGEN_EXE) + " " + (folder / "game").string();
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
  return folder;
}

// The player's hands, clicking with a frame between press and release, and
// what a player does in a level.
class Player : public testsupport::PushedInput {
 public:
  Player(Game* game, TDMap* map) : PushedInput(game), map(map) {}
  void Click(float x, float y) {
    Button(true, x, y);
    Frames(1);
    Button(false, x, y);
    Frames(1);
  }
  void Click(const HUDButtonOver* button) {
    ASSERT_NE(button, nullptr);
    const TDFrameEntry& frame = *button->normalFrame;
    Click(frame.x + frame.w / 2 + button->xOffset, frame.y + frame.h / 2);
  }
  void Click(const TDButtonFrame* button) {
    ASSERT_NE(button, nullptr);
    Click(button->x + button->w / 2, button->y + button->h / 2);
  }
  // A point of the level's map, where the screen shows it.
  void ClickMap(float x, float y) { Click(x * map->mapScale + map->mapOffset.x, y * map->mapScale + map->mapOffset.y); }

  // The ring of the spot or tower at the map point, opened and answered by
  // its item of that value; false when no ring opened or no item matched.
  bool Ring(float x, float y, int value) {
    if (map->contextMenu) Frames(15);
    ClickMap(x, y);
    if (!map->contextMenu) return false;
    for (int i = 0; i < 30 && map->contextMenu && map->contextMenu->state != RadialMenu::Open; ++i) Frames(1);
    if (!map->contextMenu || map->contextMenu->state != RadialMenu::Open) return false;
    for (const RadialMenuItem* item : map->contextMenu->items) {
      if (item->value != value) continue;
      float ix = 0, iy = 0;
      map->contextMenu->itemCentre(*item, 1.0f, ix, iy);
      Click(ix, iy);
      return true;
    }
    ClickMap(x, y); // closes it
    return false;
  }

  // The unlock message answered "ok" by "ok".
  void AcknowledgeIntro() {
    for (int i = 0; i < 50 && map->gameState == 11; ++i) Click(512, 564);
  }

  TDMap* map;
};

template <class W>
W* Top(TDMap* map) {
  return dynamic_cast<W*>(map->hud->topWindow());
}

HUDButtonOver* ButtonOf(const std::vector<HUDButtonOver*>& buttons, const wchar_t* name) {
  for (HUDButtonOver* button : buttons) {
    if (button->name == name) return button;
  }
  ADD_FAILURE() << "no button " << std::string(name, name + std::wcslen(name));
  return nullptr;
}

// The free plain spots of the level, as map points.
std::vector<std::pair<float, float>> FreeSpots(TDMap* map) {
  std::vector<std::pair<float, float>> spots;
  for (TDFrameEntry* frame : map->spotSprites->spotFrames) {
    const TDSpot* spot = SpotSpriteSet::spotOf(frame);
    if (spot->free && frame->visible) spots.emplace_back(spot->x, spot->y);
  }
  return spots;
}

// A player's plan: the roads learnt from where units walk, the free spots
// beside them built with the cheapest tower, the towers raised while the
// money lasts, gems picked up, at double speed until the level ends. The
// result's state: 1 won, 2 lost.
int PlayOut(Player& player, TDMap* map, int maxFrames) {
  std::vector<std::pair<float, float>> walked;
  auto traffic = [&walked](const std::pair<float, float>& spot) {
    int n = 0;
    for (const auto& [x, y] : walked) n += std::hypot(x - spot.first, y - spot.second) < 140.0f;
    return n;
  };
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (map->gameState == 1 || map->gameState == 2) return map->gameState;
    const TDButtonFrame* speed = map->hud->findButton(L"speed_btn");
    if (map->gameSpeed != 2.0f && speed && speed->visible) player.Click(speed);
    if (map->droppedGems && !map->droppedGems->specials.empty()) {
      const TDTowerSpecial& gem = *map->droppedGems->specials.front();
      player.ClickMap(gem.x, gem.y);
    }
    if (frame % 10 == 0 && walked.size() < 400) {
      std::vector<TDUnit*> units;
      map->waveManager->unitsInCircle(512, 384, 2000, units);
      for (const TDUnit* unit : units) walked.emplace_back(unit->x, unit->y);
    }
    if (frame % 40 == 0 && !walked.empty()) {
      std::vector<std::pair<float, float>> spots = FreeSpots(map);
      std::sort(spots.begin(), spots.end(), [&](const auto& a, const auto& b) { return traffic(a) > traffic(b); });
      for (const auto& spot : spots) {
        if (traffic(spot) == 0 || map->purse->money < 70) break;
        player.Ring(spot.first, spot.second, 20000);
      }
      // One tower raised a time, in turn.
      if (!map->towers.empty() && map->purse->money >= 110) {
        const TDTower& tower = *map->towers[(frame / 40) % map->towers.size()];
        player.Ring(tower.x, tower.y, 1);
      }
    }
    player.Frames(1, 0.05f);
  }
  return map->gameState;
}

TEST(WholeGame, ANewProfileTheFirstLevelsLessonsPlayedOutTheShopAndTheStoredProfile) {
  const fs::path folder = OwnFolder();
  auto* game = new Game(); // lives to the end of the program, as the singletons expect
  game->SetArguments({L"--data_path", (folder / "game").wstring()});
  ASSERT_EQ(game->InitPlatform(), OE_OK);
  ASSERT_EQ(game->Init(), OE_OK);
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  Player player(game, map);

  // The splash, the main menu, the profiles: a new profile typed.
  player.Frames(3);
  for (int i = 0; i < 6 && map->gameState == 12; ++i) player.Click(300, 300);
  ASSERT_EQ(map->gameState, 7);
  player.Click(512, 745);
  ASSERT_EQ(map->gameState, 13);
  auto* profiles = Top<HUDProfiles>(map);
  ASSERT_NE(profiles, nullptr);
  player.Click(ButtonOf(profiles->hoverButtons, L"create"));
  auto* input = Top<HUDModalInput>(map);
  ASSERT_NE(input, nullptr);
  player.Backspace(static_cast<int>(input->name.size()));
  player.Type("Mira");
  player.Click(input->hoverButtons[1]);
  ASSERT_EQ(map->progress->currentName(), L"Mira");
  player.Click(ButtonOf(profiles->hoverButtons, L"back"));
  ASSERT_EQ(map->gameState, 7);

  // Play: the episode select, the level select, the first plate.
  player.Click(ButtonOf(Top<HUDMainMenu>(map)->hoverButtons, L"play"));
  ASSERT_EQ(map->gameState, 5);
  player.Frames(40);
  player.Click(Top<HUDEpisodeSelectIOS>(map)->findButton(L"play"));
  ASSERT_EQ(map->gameState, 6);
  player.Frames(20);
  {
    const LevelPlate& first = *Top<HUDLevelSelect>(map)->plates[0];
    player.Click(first.x + first.width / 2, first.y + first.height / 2);
  }
  player.AcknowledgeIntro();
  ASSERT_EQ(map->gameState, 0);
  ASSERT_EQ(map->level, 0);

  // The first lesson: paused, only the marked spot answers; its tower,
  // then "play".
  EXPECT_FALSE(player.Ring(490, 340, 10000)) << "blocked: another spot";
  ASSERT_TRUE(player.Ring(896, 563, 10000));
  ASSERT_EQ(map->towers.size(), 1u);
  player.Frames(15);
  player.Click(886, 36);
  EXPECT_EQ(map->gameSpeed, 1.0f);

  // The second lesson at the first wave's second unit: paused; a spell
  // cast on the road, then the gem it lets drop picked up.
  for (int i = 0; i < 3000 && map->gameSpeed != 0.0f; ++i) player.Frames(1, 0.05f);
  ASSERT_EQ(map->gameSpeed, 0.0f) << "paused for the spell";
  ASSERT_FALSE(map->hud->spellButtons().empty());
  {
    const HUDSpellButton& spell = *map->hud->spellButtons().front();
    player.Click(spell.centreX, spell.centreY);
    ASSERT_NE(map->selectedSpell, nullptr);
    std::vector<TDUnit*> units;
    map->waveManager->unitsInCircle(512, 384, 2000, units);
    ASSERT_FALSE(units.empty());
    player.ClickMap(units.front()->x, units.front()->y);
  }
  EXPECT_NE(map->gameSpeed, 0.0f);
  for (int i = 0; i < 2000 && !(map->droppedGems && !map->droppedGems->specials.empty()); ++i) {
    player.Frames(1, 0.05f);
  }
  ASSERT_TRUE(map->droppedGems && !map->droppedGems->specials.empty()) << "the next kill drops a gem";
  const int gemsBefore = map->purse->gems;
  player.ClickMap(map->droppedGems->specials.front()->x, map->droppedGems->specials.front()->y);
  player.Frames(60);
  EXPECT_GT(map->purse->gems, gemsBefore);

  // Played out to its end with the plan.
  const int end = PlayOut(player, map, 8000);
  ASSERT_TRUE(end == 1 || end == 2) << end;
  player.Frames(30);
  if (end == 1) {
    player.Click(659, 597); // "done": the shop
  } else {
    player.Click(512, 597); // "levels", then the select's "upgrade"
    ASSERT_EQ(map->gameState, 6);
    player.Frames(20);
    player.Click(Top<HUDLevelSelect>(map)->findButton(L"upgrade"));
  }
  ASSERT_EQ(map->gameState, 8);
  auto* shop = Top<HUDShopWindow>(map);
  ASSERT_NE(shop, nullptr);
  const Upgrade& upgrade = *shop->plates[0]->upgrade;
  const int gems = map->purse->gems;
  ASSERT_GE(gems, upgrade.steps[0]->cost_r) << "the lessons' gems pay a step";
  player.Click(730, 230);
  EXPECT_EQ(map->progress->getUpgradeLevel(upgrade.id), 0);
  EXPECT_EQ(map->purse->gems, gems - upgrade.steps[0]->cost_r);

  // What the next start reads.
  tinyxml2::XMLDocument stored;
  ASSERT_EQ(stored.LoadFile((folder / "xdg/Quillo/Ramparton/profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* mira = stored.RootElement()->FirstChildElement("Profile");
  while (mira && std::string(mira->Attribute("name") ? mira->Attribute("name") : "") != "Mira") {
    mira = mira->NextSiblingElement("Profile");
  }
  ASSERT_NE(mira, nullptr);
  for (const tinyxml2::XMLElement* step = mira->FirstChildElement("tutorial")->FirstChildElement("step"); step;
       step = step->NextSiblingElement("step")) {
    EXPECT_EQ(step->IntAttribute("state"), 2) << "step " << step->IntAttribute("id");
  }
  EXPECT_EQ(mira->FirstChildElement("gems")->IntAttribute("amount"), map->purse->gems);
  bool bought = false;
  for (const tinyxml2::XMLElement* u = mira->FirstChildElement("upgrades")->FirstChildElement("upgrade"); u;
       u = u->NextSiblingElement("upgrade")) {
    if (u->IntAttribute("id") == upgrade.id) bought = u->IntAttribute("level") == 0;
  }
  EXPECT_TRUE(bought);
  const tinyxml2::XMLElement* first = mira->FirstChildElement("levels")->FirstChildElement("level");
  while (first && first->IntAttribute("n", -1) != 0) first = first->NextSiblingElement("level");
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->IntAttribute("kills"), 0) << "the first level's result";
}

} // namespace
