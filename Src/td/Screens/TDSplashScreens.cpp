/*
 * Plays the logo pictures one after another before the main menu. The constructor reads the names,
 * loads the pictures and starts the music; update then runs each logo through its timed phases,
 * and draw shows the logo at `current`. The timer and presses both advance `current`, which can
 * stand past the last logo, so draw and update test it before indexing. The screen ends when
 * update clears `alive` or click returns "done", and onClose opens the menu.
 */
#include "Screens/TDSplashScreens.h"

#include "Content/GamePictures.h"
#include "Content/SoundTags.h"
#include "Content/TextFiles.h"
#include "Hud/HUD.h"
#include "Level/TDMap.h"
#include "App/Game.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Tokenizer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"

SplashLogo::~SplashLogo() { delete image; }

void SplashLogo::update(float dt) {
  time += dt;
  const float limits[] = {0.5f, 1.5f, 0.5f};
  // At most one phase passes per call: a dt of 3 s at the start only reaches phase 1. The phase is
  // tested first because `limits` has no entry for 3.
  if (phase < 3 && time > limits[phase]) {
    ++phase;
    time = 0.0f;
  }
}

void SplashLogo::draw(render::Graphics* graphics) const {
  // This area serves when there is no game or its layout has no size yet.
  float areaX = 0.0f, areaY = 0.0f, areaW = 1024.0f, areaH = 768.0f;
  if (Game* game = Game::instance()) {
    const auto& layout = game->Layout();
    if (layout.mDesignWidth > 0.0f && layout.mDesignHeight > 0.0f) {
      areaX = layout.mDesignOffsetX;
      areaY = layout.mDesignOffsetY;
      areaW = layout.mDesignWidth;
      areaH = layout.mDesignHeight;
    }
  }
  if (image) {
    auto drawn = graphics->DrawImage(image);
    drawn->mAlignX = 2;
    drawn->mAlignY = 2;
    drawn.Translate(math::Point2(areaX + areaW * 0.5f, areaY + areaH * 0.5f));
  }
  // A black cover over the logo makes the fade: at 0.25 s its opacity is 0.5 in either direction,
  // and it is 0 where phase 0 meets phase 1.
  if (phase == 0 || phase == 2) {
    graphics->SetColor(0.0f, 0.0f, 0.0f, phase == 0 ? 1.0f - 2.0f * time : 2.0f * time);
    graphics->FillRect(math::RectF(0.0f, 0.0f, 1024.0f, 768.0f));
  }
  // White again, so that the black cover's colour does not stay set for later drawing.
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

std::vector<std::wstring> splashLogoNames(const std::string& text) {
  std::vector<std::wstring> names;
  base::Tokenizer lines(text, '\n', true);
  std::string line;
  while (lines.Next(line)) {
    std::string packed;
    removeChar(line, ' ', packed);
    base::Tokenizer fields(packed, ';', false);
    std::string list;
    // The first field is skipped and a line without a second one adds nothing: "a; b, c" gives "b"
    // and "c".
    if (!fields.Next() || !fields.Next(list)) continue;
    base::Tokenizer items(list, ',', false);
    std::string item;
    while (items.Next(item)) {
      if (!item.empty() && item.back() == '\r') item.pop_back();
      names.push_back(base::ToWide(item, base::Utf8));
    }
  }
  return names;
}

TDSplashScreens::TDSplashScreens() {
  for (const std::wstring& name : splashLogoNames(file::ReadTextFile(L"logo/logo.ini"))) {
    auto logo = std::make_unique<SplashLogo>();
    logo->image = loadGamePicture(L"logo/" + name, nullptr);
    logos.push_back(std::move(logo));
  }
  current = 0;
  qz::SoundTags::Instance();
  playGameMusic(L"td/data/music/main_menu.ogg");
}

void TDSplashScreens::draw(render::Graphics* graphics) {
  if (!graphics || current < 0 || current >= static_cast<int>(logos.size())) return;
  const SplashLogo& logo = *logos[static_cast<size_t>(current)];
  // A logo without a picture draws nothing, yet update still gives it its full 2.5 s.
  if (!logo.image) return;
  logo.draw(graphics);
}

void TDSplashScreens::update(float dt) {
  if (!alive) return;
  const int count = static_cast<int>(logos.size());
  // Reached with an empty list or after a press has skipped the last logo.
  if (current >= count) {
    alive = false;
    return;
  }
  SplashLogo& logo = *logos[static_cast<size_t>(current)];
  logo.update(dt);
  // `current` advances only once the logo has finished; passing the last one ends the screen in
  // the same call.
  if (logo.phase == 3 && ++current == count) alive = false;
}

void TDSplashScreens::onClose() {
  TDMap* map = HUD::currentMap();
  if (map && map->hud) map->hud->openMainMenu();
}

std::wstring TDSplashScreens::click(int, int) {
  ++current;
  return current == static_cast<int>(logos.size()) ? L"done" : std::wstring();
}
