/*
 * Builds the title screen from its art folder, keeps raw lists of hover buttons and particle
 * emitters, and passes drawing and time to both and mouse events to the buttons. The constructor
 * fills the lists once; refresh rewrites only the greeting, so it can run again after the player's
 * name changes. click answers with a name and leaves the change of screen to its caller.
 */
#include "Screens/HUDMainMenu.h"

#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Hud/HudFonts.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"

namespace {

struct Effect {
  const char* name;
  float x, y;
};
constexpr Effect kEffects[] = {{"fog_01", 401, 263}, {"blik_1", 335, 28}, {"blik_2", 509, 100}, {"blik_4", 380, 615}};

} // namespace

HUDMainMenu::HUDMainMenu() {
  playGameMusic(L"td/data/music/main_menu.ogg");
  loadHoverButtonScreen(L"td/main_menu", hoverButtons);
  TDMap* map = HUD::currentMap();
  // HUDModalInput::click reads this after ok: with "mmenu" it also pops the window below the entry
  // and opens the episode select.
  if (map) map->nameEntryReturn = L"mmenu";
  for (const Effect& effect : kEffects) {
    // An effect the particle file lacks is left out.
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(effect.name);
    if (!emitter) continue;
    emitter->SetPosition(math::Point2(effect.x, effect.y), 1);
    emitter->SetLoopMode(1);
    emitter->SetState(render::ParticlePlaying);
    effects.push_back(emitter);
  }
  setFont(rootBoardFont(L"main_42_3"));
  refresh();
  const std::wstring language = map ? map->language : L"en";
  // Shows the frame of the map's language and hides the other two; a language outside the three
  // hides them all.
  for (const wchar_t* code : {L"ru", L"en", L"de"}) setFrameVisible(code, language == code);
}

HUDMainMenu::~HUDMainMenu() {
  // The emitters came from the particle system, but this window owns them and frees them here.
  for (render::ParticleEmitter* effect : effects) delete effect;
  releaseFolder();
  for (HUDButtonOver* button : hoverButtons) delete button;
}

void HUDMainMenu::refresh() {
  LocalStrings* strings = LocalStrings::Instance();
  TDMap* map = HUD::currentMap();
  std::wstring name = map && map->progress ? map->progress->currentName() : std::wstring();
  // Covers a missing map, missing progress and an empty current name alike.
  if (name.empty()) name = strings->get(L"unnamed_player");
  setText(L"greet", strings->get(L"greet_1") + name + strings->get(L"greet_2"));
}

void HUDMainMenu::draw(render::Graphics* graphics) {
  if (!graphics) return;
  HUDWindow::draw(graphics);
  for (HUDButtonOver* button : hoverButtons) button->draw(graphics);
  // White keeps a colour left by earlier drawing from tinting the effects, which go over the
  // buttons.
  graphics->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (render::ParticleEmitter* effect : effects) graphics->DrawParticles(effect);
}

void HUDMainMenu::update(float dt) {
  HUDWindow::update(dt);
  if (Game* game = Game::instance()) {
    if (GameWindow* board = game->rootBoard()) {
      pointerX = static_cast<float>(board->pointerX);
      pointerY = static_cast<float>(board->pointerY);
    }
  }
  for (HUDButtonOver* button : hoverButtons) button->update(dt);
  for (render::ParticleEmitter* effect : effects) effect->Update(dt);
}

void HUDMainMenu::onMouseMove(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseMove(x, y);
}

void HUDMainMenu::onMouseUp(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseUp(x, y);
}

void HUDMainMenu::onMouseDown(int x, int y) {
  for (HUDButtonOver* button : hoverButtons) button->onMouseDown(x, y);
}

std::wstring HUDMainMenu::click(int x, int y) {
  // Tested before the buttons and for y alone, so a button inside the strip never answers; y 720
  // still goes to the buttons.
  if (y >= 721 && y <= 1023) return L"profile";
  for (HUDButtonOver* button : hoverButtons) {
    if (!button->hitTest(x, y)) continue;
    qz::SoundTags::Instance()->play(L"simple");
    return button->name;
  }
  return std::wstring();
}
