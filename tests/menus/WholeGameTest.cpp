// The demo episode played from the splash by a player's pushed mouse and
// keyboard events: a new profile typed, the first level with its lessons
// followed as they ask, a step bought in the shop, every normal level won
// with all its stars from the level select's plates, which opens the
// hardcore door, and the hardcore level won; then the profiles file as the
// next start reads it. In the levels the player builds through the ring
// menus, raises the towers there, takes the gems offer, casts the spells
// and plays at double speed.
#include "App/Game.h"
#include "App/GameWindow.h"
#include "Battle/TDSpecialList.h"
#include "Battle/TDTower.h"
#include "Battle/TDTowerSpecial.h"
#include "Battle/TDUnit.h"
#include "Battle/TDWaveManager.h"
#include "Battle/TDWaveProto.h"
#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HUDSpellButton.h"
#include "Hud/RadialMenu.h"
#include "Level/LevelPurse.h"
#include "Level/MapGraph.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDLink.h"
#include "Level/TDMap.h"
#include "Level/TDPoint.h"
#include "Level/TDProto.h"
#include "Level/TDProtoTable.h"
#include "Level/TDSpot.h"
#include "Level/UnlockTable.h"
#include "Screens/HUDEpisodeSelectIOS.h"
#include "Screens/HUDLevelSelect.h"
#include "Screens/HUDMainMenu.h"
#include "Screens/HUDModalDialog.h"
#include "Screens/HUDModalInput.h"
#include "Screens/HUDProfiles.h"
#include "Screens/HUDShopWindow.h"
#include "Screens/LevelPlate.h"
#include "Screens/ShopItemPlate.h"
#include "Screens/Tutorial/TDTutorial.h"
#include "Screens/Tutorial/TutorialButton.h"

#include "Ostrane/Gui/Layer.h"

#include "support/HudLookups.h"
#include "support/PushedInput.h"
#include "support/RoadDistance.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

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

// A frame of the run loop; at double speed a level step of 1/22.5 s. Longer
// steps cost the towers shots (each fires at most once a step), and the
// third level's golem gets through more often.
const float kStep = 1.0f / 45.0f;

using testsupport::ButtonOf;
using testsupport::Top;

// The player's hands, clicking with a frame between press and release, and
// what a player does on the screens and in a level.
class Player : public testsupport::PushedInput {
 public:
  Player(Game* game, TDMap* map) : PushedInput(game), map(map) {}
  void Click(float x, float y) {
    Button(true, x, y);
    Frames(1, kStep);
    Button(false, x, y);
    Frames(1, kStep);
  }
  void Click(const HUDButtonOver* button) {
    ASSERT_NE(button, nullptr);
    const TDFrameEntry& frame = *button->normalFrame;
    Click(frame.x + frame.w / 2 + button->xOffset, frame.y + frame.h / 2);
  }
  void Click(const TDButtonFrame* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->visible) << std::string(button->name.begin(), button->name.end());
    Click(button->x + button->w / 2, button->y + button->h / 2);
  }
  // A button of the top window by its name.
  void Click(const wchar_t* name) {
    HUDWindow* top = map->hud->topWindow();
    ASSERT_NE(top, nullptr);
    Click(top->findButton(name));
  }
  // A point of the level's map, where the screen shows it.
  void ClickMap(float x, float y) { Click(x * map->mapScale + map->mapOffset.x, y * map->mapScale + map->mapOffset.y); }

  // The level select's plate of the level, and the level it starts, past
  // its unlock message.
  void StartLevelFromPlate(int level) {
    ASSERT_EQ(map->gameState, 6);
    auto* select = Top<HUDLevelSelect>(map);
    ASSERT_NE(select, nullptr);
    ASSERT_LT(static_cast<size_t>(level), select->plates.size());
    const LevelPlate& plate = *select->plates[static_cast<size_t>(level)];
    Click(plate.x + plate.width / 2, plate.y + plate.height / 2);
    AcknowledgeIntro();
    ASSERT_EQ(map->gameState, 0);
    ASSERT_EQ(map->level, level);
  }

  // The ring of the spot or tower at the map point, opened and answered by
  // its item of that value; false when no ring opened or no item matched.
  bool Ring(float x, float y, int value) {
    if (map->contextMenu) Frames(15, kStep);
    if (map->gameState != 0) return false;
    ClickMap(x, y);
    if (!map->contextMenu) return false;
    for (int i = 0; i < 30 && map->contextMenu && map->contextMenu->state != RadialMenu::Open; ++i) Frames(1, kStep);
    // The frames may have ended the level: no click lands on the result window.
    if (map->gameState != 0) return false;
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

  // A shop plate's buy button, where it is drawn.
  void ClickBuy(const ShopItemPlate& plate) {
    const math::Point2 at = plate.buyButtonCentre();
    ASSERT_TRUE(plate.hitsBuyButton(at.x, at.y));
    Click(at.x, at.y);
  }

  // In the shop: the next step of the first plate on view the gems pay,
  // bought, until the gems pay none.
  void BuySteps() {
    for (int bought = 0; bought < 10; ++bought) {
      auto* shop = Top<HUDShopWindow>(map);
      ASSERT_NE(shop, nullptr);
      const ShopItemPlate* next = nullptr;
      for (const auto& plate : shop->plates) {
        const math::Point2 at = plate->buyButtonCentre();
        if (plate->affordable && !plate->maxed && plate->hitsBuyButton(at.x, at.y)) {
          next = plate.get();
          break;
        }
      }
      if (!next) return;
      const int gems = map->purse->gems;
      ClickBuy(*next);
      ASSERT_LT(map->purse->gems, gems);
    }
  }

  // From the level select: "upgrade", the steps the gems pay, "back".
  void VisitShop() {
    ASSERT_EQ(map->gameState, 6);
    Click(L"upgrade");
    ASSERT_EQ(map->gameState, 8);
    Frames(10, kStep);
    BuySteps();
    Click(L"back_ac");
    ASSERT_EQ(map->gameState, 6);
    Frames(10, kStep);
  }

  // The gems-for-money offer a short purse raised, taken. The click's
  // closing frame may end the level (won: 1, lost: 2).
  void TakeOffer() {
    if (map->gameState != 21) return;
    auto* offer = Top<HUDModalDialog>(map);
    ASSERT_NE(offer, nullptr);
    Click(offer->okButton());
    ASSERT_TRUE(map->gameState == 0 || map->gameState == 1 || map->gameState == 2) << map->gameState;
  }

  // The unlock message answered "ok" by "ok".
  void AcknowledgeIntro() {
    for (int i = 0; i < 50 && map->gameState == 11; ++i) Click(512, 564);
  }

  TDMap* map;
};

// Whether the tutorial's skip button, while it shows, lies within `reach`
// of the map point: a player does not click through it.
bool UnderSkip(const TDMap* map, float mapX, float mapY, float reach) {
  const TDTutorial* tutorial = TDTutorial::existing();
  if (!tutorial || !tutorial->skipShown || !tutorial->skip()) return false;
  const float x = mapX * map->mapScale + map->mapOffset.x, y = mapY * map->mapScale + map->mapOffset.y;
  for (int i = 0; i <= 16; ++i) {
    const float r = i == 16 ? 0.0f : reach, a = static_cast<float>(i) * 3.14159f / 8.0f;
    if (tutorial->skip()->hitTest(x + r * std::cos(a), y + r * std::sin(a))) return true;
  }
  return false;
}

// ---- the builder's plan: what a player who knows the towers builds

float CentreX(const TDFrameEntry* f) { return f->x + f->w / 2.0f; }
float CentreY(const TDFrameEntry* f) { return f->y + f->h / 2.0f; }

// The free empty spot nearest the road, if it lies within a tower's reach.
const TDFrameEntry* SpotToBuild(const TDMap* map) {
  const TDFrameEntry* best = nullptr;
  float bestDistance = 130.0f;
  for (const TDFrameEntry* frame : map->spotSprites->spotFrames) {
    const TDSpot* spot = SpotSpriteSet::spotOf(frame);
    if (!spot || !spot->free || !frame->visible || UnderSkip(map, CentreX(frame), CentreY(frame), 110.0f)) continue;
    const float d = testsupport::RoadDistance(*map, CentreX(frame), CentreY(frame));
    if (d < bestDistance) best = frame, bestDistance = d;
  }
  return best;
}

bool Offered(const TDMap* map, int id) {
  return map->unlocks->isAvailableInLevel(id, LevelPlace{map->episode, map->level, map->mode});
}

// The gems the player keeps for the shop: the lessons' five.
const int kShopGems = 5;

// What a price asks is there, in money or, through the offer, in the gems
// beyond those kept for the shop.
bool Affordable(const TDMap* map, float price) {
  return price <= static_cast<float>(map->purse->money) || gemsForPrice(price) + kShopGems <= map->purse->gems;
}

// The fighting towers the level offers, strongest (damage per second) first.
std::vector<const TDProto*> FightingFamilies(const TDMap* map) {
  std::vector<const TDProto*> out;
  for (const auto& record : map->protoTable->records) {
    if (record->type == 1 && record->parent == -1 && record->levelid == 0 && record->strength > 0.0f &&
        record->cooldown > 0.0f && Offered(map, record->id)) {
      out.push_back(record.get());
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const TDProto* a, const TDProto* b) {
    return a->strength / a->cooldown > b->strength / b->cooldown;
  });
  return out;
}

// The towers, those nearest a road's end first: among steps of one price
// the last line before the goal is raised first.
std::vector<const TDTower*> TowersNearestTheGoalFirst(const TDMap* map) {
  std::vector<const TDPoint*> goals;
  for (const TDLink* link : map->links) {
    const bool leads = std::any_of(map->links.begin(), map->links.end(),
                                   [link](const TDLink* other) { return other->sid == link->eid; });
    const TDPoint* end = findPointById(map->points, link->eid);
    if (!leads && end) goals.push_back(end);
  }
  auto toGoal = [&goals](const TDTower* tower) {
    float best = std::numeric_limits<float>::max();
    for (const TDPoint* goal : goals) best = std::min(best, std::hypot(goal->x - tower->x, goal->y - tower->y));
    return best;
  };
  std::vector<const TDTower*> towers(map->towers.begin(), map->towers.end());
  std::stable_sort(towers.begin(), towers.end(),
                   [&toGoal](const TDTower* a, const TDTower* b) { return toGoal(a) < toGoal(b); });
  return towers;
}

// A ring to open and the item to press in it.
struct Move {
  float x = 0.0f, y = 0.0f;
  int value = 0;
  bool valid = false;
};

// The builder's next move: the free spot nearest the road gets the
// strongest tower that can be paid (every other one able to shoot flyers);
// once no spot is left, the tower whose next step is cheapest takes it (the
// one nearest the goal among equals): its level-up while it has some, then
// its strongest next tier.
Move NextMove(const TDMap* map) {
  Move move;
  if (const TDFrameEntry* spot = SpotToBuild(map)) {
    const long air = std::count_if(map->towers.begin(), map->towers.end(),
                                   [](const TDTower* t) { return t->tierProto()->air; });
    const bool wantAir = 2 * air < static_cast<long>(map->towers.size());
    for (const TDProto* family : FightingFamilies(map)) {
      if (wantAir && !family->air) continue;
      if (!Affordable(map, map->towerPrice(*family))) continue;
      move = {CentreX(spot), CentreY(spot), family->id, true};
      break;
    }
    return move;
  }
  float cheapest = std::numeric_limits<float>::max();
  for (const TDTower* tower : TowersNearestTheGoalFirst(map)) {
    const TDProto* base = tower->baseProto;
    if (!base || UnderSkip(map, tower->x, tower->y, 110.0f)) continue;
    if (tower->levelInTier < base->tierUpdates) {
      if (tower->tierProto()->tierCost < cheapest) {
        cheapest = tower->tierProto()->tierCost;
        move = {tower->x, tower->y, 1, true};
      }
      continue;
    }
    const TDProto* next = nullptr;
    for (const auto& tier : base->tiers) {
      if (tier->levelid <= tower->tierLevel || tier->require != tower->tierLevel || !Offered(map, tier->id)) continue;
      if (!next || tier->strength > next->strength) next = tier.get();
    }
    if (next && map->towerPrice(*next) < cheapest) {
      cheapest = map->towerPrice(*next);
      move = {tower->x, tower->y, next->levelid, true};
    }
  }
  if (!Affordable(map, cheapest)) move.valid = false;
  return move;
}

// Walking and on the screen, where a spell can be aimed at it.
bool Aimable(const TDUnit* unit) {
  return unit->state == TDUnit::Walking && unit->x >= 20.0f && unit->x <= 1004.0f && unit->y >= 20.0f &&
         unit->y <= 740.0f;
}

// What a unit that gets through takes of the lives.
float LivesTaken(const TDUnit* unit) { return unit->kindRecord() ? unit->kindRecord()->strength : 0.0f; }

// The most lives a unit of the last wave takes, as the wave's list shows.
float LastWaveWorst(const TDMap* map) {
  float worst = 0.0f;
  if (map->waveManager->waves.empty()) return worst;
  for (const TDSpawnEntry* entry : map->waveManager->waves.back()->entries) {
    if (const TDProto* kind = map->protoTable->find(entry->unitKindId)) worst = std::max(worst, kind->strength);
  }
  return worst;
}

// The unit a spell is aimed at: the one furthest along its road; once the
// last wave is out, the spells are kept for its worst kind, the one that
// takes most lives (then the one with the most health left). Null for none.
const TDUnit* SpellTarget(const TDMap* map) {
  const bool lastWave = map->waveManager->nextWaveIndex >= static_cast<int>(map->waveManager->waves.size());
  const float worst = lastWave ? LastWaveWorst(map) : 0.0f;
  const TDUnit* best = nullptr;
  for (const TDUnit* unit : map->waveManager->units) {
    if (!Aimable(unit) || LivesTaken(unit) < worst) continue;
    const bool better = !best || (lastWave ? unit->health > best->health
                                           : unit->pathIndex > best->pathIndex ||
                                                 (unit->pathIndex == best->pathIndex && unit->progress > best->progress));
    if (better) best = unit;
  }
  return best;
}

// Every spell that is ready, cast on its target (the towers' boost on its
// button alone, while there is a target).
void CastReadySpells(Player& player, TDMap* map) {
  for (const HUDSpellButton* spell : map->hud->spellButtons()) {
    if (spell->coolingDown() || map->gameState != 0) continue;
    const TDUnit* target = SpellTarget(map);
    if (!target || UnderSkip(map, target->x, target->y, 0.0f)) continue;
    if (spell->spellId == 4 && map->towers.empty()) continue;
    player.Click(spell->centreX, spell->centreY);
    if (spell->spellId != 4 && map->selectedSpell && map->gameState == 0) player.ClickMap(target->x, target->y);
  }
}

// The level played at double speed with the builder's plan, spells cast as
// they are ready, every dropped gem picked up, until it ends or `until`
// holds. The state it stopped in. Every click runs frames, so each action
// first checks that the level still runs: a click after the last frame
// would land on the result window.
template <class Until>
int PlayOut(Player& player, TDMap* map, Until until, bool spells = true) {
  auto running = [map] { return map->gameState == 0; };
  for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
    if (map->gameState == 1 || map->gameState == 2 || until()) break;
    player.TakeOffer();
    if (running()) {
      const TDButtonFrame* speed = map->hud->findButton(L"speed_btn");
      if (map->gameSpeed != 2.0f && speed && speed->visible) player.Click(speed);
    }
    if (running() && map->droppedGems && !map->droppedGems->specials.empty()) {
      const TDTowerSpecial& gem = *map->droppedGems->specials.front();
      if (gem.state == TDTowerSpecial::Waiting && !UnderSkip(map, gem.x, gem.y, 0.0f)) player.ClickMap(gem.x, gem.y);
    }
    if (running() && frame % 4 == 0) {
      const Move move = NextMove(map);
      if (move.valid) player.Ring(move.x, move.y, move.value);
      player.TakeOffer();
    }
    if (running() && spells && frame % 8 == 2 && map->gameSpeed != 0.0f) CastReadySpells(player, map);
    player.Frames(1, kStep);
  }
  return map->gameState;
}

int PlayOut(Player& player, TDMap* map) {
  return PlayOut(player, map, [] { return false; });
}

// The stars the profile holds for a level of the first episode.
int StoredStars(TDMap* map, int level, int mode) { return map->progress->getLevelResult(0, level, mode)->stars; }

const tinyxml2::XMLElement* StoredLevel(const tinyxml2::XMLElement* profile, int n, int mode) {
  const tinyxml2::XMLElement* level = profile->FirstChildElement("levels")->FirstChildElement("level");
  while (level && !(level->IntAttribute("n", -1) == n && level->IntAttribute("mode", -1) == mode &&
                    level->IntAttribute("episode", -1) == 0)) {
    level = level->NextSiblingElement("level");
  }
  return level;
}

TEST(WholeGame, ANewProfileWinsTheEpisodeWithItsLessonsTheShopAndTheHardcoreLevel) {
  const auto began = std::chrono::steady_clock::now();
  const fs::path folder = OwnFolder();
  auto* game = new Game(); // lives to the end of the program, as the singletons expect
  game->SetArguments({L"--data_path", (folder / "game").wstring()});
  ASSERT_EQ(game->InitPlatform(), OE_OK);
  ASSERT_EQ(game->Init(), OE_OK);
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  Player player(game, map);
  auto seconds = [&began] {
    return std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()) +
           " s";
  };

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
  EXPECT_FALSE(Top<HUDLevelSelect>(map)->findButton(L"unlocked_d")->visible) << "no stars yet";
  player.StartLevelFromPlate(0);

  // The first lesson: paused, only the marked spot answers; its tower,
  // then "play".
  EXPECT_FALSE(player.Ring(490, 340, 10000)) << "blocked: another spot";
  ASSERT_TRUE(player.Ring(896, 563, 10000));
  ASSERT_EQ(map->towers.size(), 1u);
  player.Frames(15);
  player.Click(map->hud->findButton(L"play_btn"));
  EXPECT_EQ(map->gameSpeed, 1.0f);

  // Built up until the second lesson stops the level at the first wave's
  // second unit; there a spell is cast on the road, and the gem it lets
  // drop picked up.
  PlayOut(
      player, map, [map] { return map->gameSpeed == 0.0f && map->progress->getTutorialStepState(3) == 1; }, false);
  ASSERT_EQ(map->gameState, 0);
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
  PlayOut(player, map, [map] { return map->progress->getTutorialStepState(4) == 2; });
  EXPECT_EQ(map->progress->getTutorialStepState(4), 2) << "the gem the lesson drops, picked up";

  // Won with every life kept.
  ASSERT_EQ(PlayOut(player, map), 1) << seconds();
  EXPECT_EQ(StoredStars(map, 0, 0), 3);
  player.Frames(30);

  // "Continue": the shop, where the lessons' gems buy the first plate's
  // step; "return" goes on to the next level.
  player.Click(L"done");
  ASSERT_EQ(map->gameState, 8);
  auto* shop = Top<HUDShopWindow>(map);
  ASSERT_NE(shop, nullptr);
  const Upgrade& upgrade = *shop->plates[0]->upgrade;
  const int gems = map->purse->gems;
  ASSERT_GE(gems, upgrade.steps[0]->cost_r) << "the lessons' gems pay a step";
  player.ClickBuy(*shop->plates[0]);
  EXPECT_EQ(map->progress->getUpgradeLevel(upgrade.id), 0);
  EXPECT_EQ(map->purse->gems, gems - upgrade.steps[0]->cost_r);
  player.Click(L"return_ac");
  player.AcknowledgeIntro();
  ASSERT_EQ(map->gameState, 0);
  ASSERT_EQ(map->level, 1);

  // The second level, then the third from its plate ("levels" leads to
  // the select; six stars keep the hardcore door shut), after the shop has
  // taken the gems picked up; each level the builder left short of three
  // stars is played again from its plate, the gems spent in the shop first.
  ASSERT_EQ(PlayOut(player, map), 1) << seconds();
  player.Frames(30);
  player.Click(L"menu");
  player.Frames(20);
  EXPECT_EQ(map->isHardcoreUnlocked(0), map->progress->countStars(0) >= 9);
  EXPECT_NE(Top<HUDLevelSelect>(map)->findButton(L"locked_d")->visible, map->isHardcoreUnlocked(0));
  player.VisitShop();
  player.StartLevelFromPlate(2);
  ASSERT_EQ(PlayOut(player, map), 1) << seconds();
  EXPECT_TRUE(std::any_of(map->towers.begin(), map->towers.end(),
                          [](const TDTower* t) { return t->tierLevel > 0 || t->levelInTier > 0; }))
      << "towers raised through their rings";
  player.Frames(30);
  player.Click(L"menu");
  player.Frames(20);
  for (int level = 0; level < 3; ++level) {
    for (int again = 0; again < 3 && StoredStars(map, level, 0) < 3; ++again) {
      player.VisitShop();
      player.StartLevelFromPlate(level);
      ASSERT_EQ(PlayOut(player, map), 1) << seconds();
      player.Frames(30);
      player.Click(L"menu");
      player.Frames(20);
    }
    EXPECT_EQ(StoredStars(map, level, 0), 3) << "level " << level;
  }

  // Nine stars open the hardcore door; its first visit describes the mode.
  ASSERT_EQ(map->gameState, 6);
  ASSERT_TRUE(map->isHardcoreUnlocked(0));
  EXPECT_FALSE(Top<HUDLevelSelect>(map)->findButton(L"locked_d")->visible);
  player.Click(L"unlocked_d");
  ASSERT_EQ(map->mode, 3);
  player.Frames(5);
  ASSERT_EQ(map->gameState, 16) << "the hardcore description";
  player.Click(Top<HUDModalMessage>(map)->okButton());
  ASSERT_EQ(map->gameState, 6);
  player.StartLevelFromPlate(0);
  EXPECT_EQ(map->maxLives, 1.0f);
  EXPECT_EQ(PlayOut(player, map), 1) << seconds();
  const int hardcoreStars = StoredStars(map, 0, 3);
  player.Frames(30);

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
  int storedSteps = 0;
  for (const tinyxml2::XMLElement* u = mira->FirstChildElement("upgrades")->FirstChildElement("upgrade"); u;
       u = u->NextSiblingElement("upgrade")) {
    EXPECT_EQ(u->IntAttribute("level", -1), map->progress->getBoughtUpgradeLevel(u->IntAttribute("id")));
    if (u->IntAttribute("id") == upgrade.id) {
      EXPECT_GE(u->IntAttribute("level", -1), 0) << "the first step bought";
    }
    storedSteps += u->IntAttribute("level", -1) + 1;
  }
  EXPECT_GE(storedSteps, 1);
  struct StoredResult {
    int n, mode, stars;
  };
  for (const StoredResult& want : {StoredResult{0, 0, 3}, StoredResult{1, 0, 3}, StoredResult{2, 0, 3},
                                   StoredResult{0, 3, hardcoreStars}}) {
    SCOPED_TRACE("level " + std::to_string(want.n) + " mode " + std::to_string(want.mode));
    const tinyxml2::XMLElement* level = StoredLevel(mira, want.n, want.mode);
    ASSERT_NE(level, nullptr);
    EXPECT_GT(level->IntAttribute("kills"), 0);
    EXPECT_GT(level->IntAttribute("high"), 0);
    EXPECT_EQ(level->IntAttribute("stars"), want.stars);
  }
  EXPECT_GE(hardcoreStars, 1) << "the hardcore level won";
}

} // namespace
