/*
 * Shows two title lines over a starting level and closes itself after three timed phases. The
 * titles are fixed at construction; update counts timer down and moves phase on, and opacity
 * derives the fade from both.
 */
#include "Screens/HUDLevelName.h"

#include "Content/LocalStrings.h"
#include "Hud/HUD.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/Graphics.h"

HUDLevelName::HUDLevelName() {
  // Without a map the titles fall back to episode 0 and the first level.
  const TDMap* map = HUD::currentMap();
  const int episode = map ? map->episode : 0;
  const int level = map ? map->level : 0;
  const bool hardcore = map && map->mode == 3;
  LocalStrings* strings = LocalStrings::Instance();
  episodeTitle = strings->get((hardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(episode));
  levelTitle = strings->get(L"level_d") + L" " + std::to_wstring(level + 1);
}

void HUDLevelName::update(float dt) {
  timer -= dt;
  if (timer >= 0.0f) return;
  if (phase == 0) {
    phase = 1;
    timer = 2.0f;
  } else if (phase == 1) {
    phase = 2;
    timer = 0.5f;
  } else {
    alive = false;
  }
}

float HUDLevelName::opacity() const {
  // The timer runs from 0.5 down to 0, so the opacity rises from 0 to 1; at 0.25 it is 0.5.
  if (phase == 0) return 1.0f - 2.0f * timer;
  if (phase == 1) return 1.0f;
  return 2.0f * timer;
}

void HUDLevelName::draw(render::Graphics* graphics) {
  // A negative timer would give an opacity outside 0 to 1.
  if (!graphics || timer < 0.0f) return;
  render::Font* previous = graphics->mFont;
  graphics->SetColor(1.0f, 1.0f, 1.0f, opacity());
  const auto line = [graphics](const std::wstring& text, const wchar_t* fontName, float y) {
    const FontHandle font = rootBoardFont(fontName);
    if (!font) return;
    graphics->mFont = font.Get();
    auto drawn = graphics->DrawText(text, 0.0f, 0.0f, 2, false);
    drawn->mAlignX = 2;
    drawn->mAlignY = 2;
    drawn.Translate(math::Point2(512.0f, y));
  };
  line(episodeTitle, L"main_80", 384.0f - 25.0f);
  line(levelTitle, L"main_42_3", 384.0f + 25.0f);
  // The lines leave their own font set, so the earlier one is put back.
  graphics->mFont = previous;
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
