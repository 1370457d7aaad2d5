/*
 * Records a finished level's result and then plays the score tally. The constructor computes and
 * saves everything at once, so the record does not depend on the animation being watched. After
 * that update handles the growing window and skips empty score lines, while draw counts the
 * numbers up; both move the shared phase on and reset time.
 */
#include "Screens/HUDLevelResultWindow.h"

#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/TDEmitter.h"
#include "Hud/HUD.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::wstring text(const wchar_t* key) { return LocalStrings::Instance()->get(key); }

// v + 0.5 toward zero: the counted-up numbers land on whole values.
int halfUp(float v) { return static_cast<int>(v + 0.5f); }

// These helpers accept a null map or purse and give 0, so update and draw also work when the
// constructor returned early.
int killMoney(const TDMap* map) { return map && map->purse ? map->purse->killMoney : 0; }
int comboBonus(const TDMap* map) { return map && map->purse ? map->purse->comboBonus : 0; }
int lifeBonus(const TDMap* map) { return map ? static_cast<int>(map->lives * 100.0f) : 0; }

} // namespace

// With 20 lives at most, 20 left give 3 stars, 10 give 2, 9 give 1 and 0 gives none. The negated
// test also turns away a maximum that is not a number.
int starCount(float lives, float maxLives) {
  if (!(maxLives > 0.0f)) return 0;
  const float r = lives / maxLives;
  if (r == 1.0f) return 3;
  if (r >= 0.5f && r < 1.0f) return 2;
  if (r > 0.0f && r < 0.5f) return 1;
  return 0;
}

HUDLevelResultWindow::HUDLevelResultWindow() : HUDWindow(L"td/ui_levelresult"), map(HUD::currentMap()) {
  offsetX = offsetY = 0.0f;
  scale = 0.0f;
  if (!map) return;
  // The effects over the level stop giving birth; live particles finish.
  for (TDEmitter* effect : map->topEffects) {
    if (effect && effect->emitter) effect->emitter->SetState(render::ParticleInterrupted);
  }
  const int stars = starCount(map->lives, map->maxLives);
  for (int i = 0; i < 3; ++i) setFrameVisible(L"star" + std::to_wstring(i), i < stars);
  if (!map->progress) return;
  // The earlier record has to be read before the save below, so that the best score is compared
  // with what stood before this game.
  std::unique_ptr<LevelResult> stored = map->progress->getLevelResult(map->episode, map->level, map->mode);
  LevelResult result;
  result.kills = killMoney(map);
  result.combo = comboBonus(map);
  result.healthBonus = lifeBonus(map);
  // Stars count only with gameState 1; otherwise 0 is stored, while the money and life bonus are
  // kept.
  result.stars = map->gameState == 1 ? stars : 0;
  result.gems = 0;
  result.mode = map->mode;
  setText(L"gems", text(L"gems") + L": 0");
  if (stored) {
    // The combo bonus is stored but left out of this score, which matches the total that draw
    // shows.
    const int score = result.kills + result.healthBonus;
    const int best = score > stored->high ? score : stored->high;
    setText(L"bestScore", text(L"game_best_score") + std::to_wstring(best));
  }
  map->progress->saveLevelResult(map->episode, map->level, map->mode, result);
}

void HUDLevelResultWindow::update(float dt) {
  HUDWindow::update(dt);
  switch (phase) {
  case 0:
    if (time > 0.25f) {
      phase = 1;
      time = 0.0f;
    }
    // Growing by 4 a second for a quarter of a second brings the scale to about 1; phase 1 then
    // sets it exactly.
    scale += 4.0f * dt;
    break;
  case 1:
    // With no kill money the one-second count is skipped.
    if (killMoney(map) == 0) {
      phase = 2;
      time = 0.0f;
    }
    offsetY = 0.0f;
    scale = 1.0f;
    break;
  case 2:
    if (comboBonus(map) == 0) {
      phase = 3;
      time = 0.0f;
    }
    break;
  default: break;
  }
}

void HUDLevelResultWindow::draw(render::Graphics* graphics) {
  if (!graphics) return;
  const float f = std::min(time, 1.0f);
  const float kills = static_cast<float>(killMoney(map));
  const float lives = static_cast<float>(lifeBonus(map));
  // A line is left after more than one second, when f is already 1, so the last text written shows
  // the full number. With 250 kill money, half a second shows 125.
  const auto step = [this](int next) {
    if (time <= 1.0f) return;
    phase = next;
    time = 0.0f;
  };
  switch (phase) {
  case 0: graphics->SetColor(1.0f, 1.0f, 1.0f, 2.0f * time); break;
  case 1:
    setText(L"killScore", text(L"game_kill_score") + std::to_wstring(halfUp(kills * f)));
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Phase 2 is passed over here; it is entered just from update, when there was no kill money.
    step(3);
    break;
  case 2:
    setText(L"goldBonus", std::wstring());
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    step(3);
    break;
  case 3:
    setText(L"lifeBonus", text(L"game_life_bonus") + std::to_wstring(halfUp(lives * f)));
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    step(4);
    break;
  case 4:
    setText(L"totalScore", text(L"game_total_score") + std::to_wstring(halfUp((kills + lives) * f)));
    graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    step(5);
    break;
  default: break;
  }
  HUDWindow::draw(graphics);
}
