/*
 * Turns the engine's frame and input calls into calls on the level controller and on two overlay
 * slots, one for a confirmation and one for a banner. Init builds the map, and until then the
 * handlers skip it. Each update deletes the overlays closed since the last one, ticks both slots
 * and then updates the map. The map is drawn in OnPreDraw and the overlays in OnPostDraw, the
 * banner over the confirmation. An open confirmation keeps presses, releases and plain moves from
 * the map, while keys, characters and the wheel still reach the map.
 */
#include "App/GameWindow.h"

#include <cstdint>

#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Hud/HUDWindow.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Framework/GameApplication.h"

namespace {

render::Render* appRenderer() {
  framework::GameApplication* app = framework::GameApplication::Get();
  return app ? app->Renderer() : nullptr;
}

// Fetched by path, given the renderer, loaded; a font that cannot be read
// stays unloaded and text drawn with it does not appear.
GameWindow::FontHandle loadFont(const std::wstring& path, render::Render* renderer) {
  resource::ResourceHandle<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
  // Without a renderer the handle comes back as it was fetched. The IsLoaded check keeps a font
  // that the manager already holds loaded from being loaded a second time.
  if (font && renderer) {
    font->mRender = renderer;
    if (!font->IsLoaded()) font->Load();
  }
  return font;
}

} // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() {
  // The scope object lives to the end of the body, so it covers every delete below, the map's
  // included.
  const HUDWindow::TeardownScope teardown;
  for (HUDWindow* window : closedOverlays) delete window;
  delete confirmationOverlay;
  delete bannerOverlay;
  delete map;
}

OEResultEnum GameWindow::Init() {
  // Every pointer position of any screen mode falls on the board.
  SetRect(math::RectF(-10000.0f, -10000.0f, 20000.0f, 20000.0f));
  pointerX = pointerY = 0;

  render::Render* renderer = appRenderer();
  render::ParticleSystem* particles = render::ParticleSystem::Instance();
  particles->mFolder = "td/fx/";
  if (renderer) particles->Load("fx2.ptc", renderer);

  fontMain32_1 = loadFont(L"td/data/fonts/main_32_1", renderer);
  fontMain32_2 = loadFont(L"td/data/fonts/main_32_2", renderer);
  fontMain42_1 = loadFont(L"td/data/fonts/main_42_1", renderer);
  fontMain42_2 = loadFont(L"td/data/fonts/main_42_2", renderer);
  fontMain80 = loadFont(L"td/data/fonts/main_80", renderer);
  fontMain42_3 = loadFont(L"td/data/fonts/main_42_3", renderer);

  map = new TDMap();
  // The callback keeps a bare pointer to the board. The board owns the map and deletes it in its
  // destructor, so the map must not outlive that.
  map->bannerSlot = [this](HUDWindow* banner) { openBanner(banner); };
  map->purse->addGems(map->progress->getGems());
  map->hud->openSplashScreens();

  confirmationOverlay = nullptr;
  bannerOverlay = nullptr;
  return OE_OK;
}

const GameWindow::FontHandle& GameWindow::font(const std::wstring& fileName) const {
  // Static because the function returns a reference: the empty handle has to outlast the call.
  static const FontHandle kNone;
  if (fileName == L"main_32_1") return fontMain32_1;
  if (fileName == L"main_32_2") return fontMain32_2;
  if (fileName == L"main_42_1") return fontMain42_1;
  if (fileName == L"main_42_2") return fontMain42_2;
  if (fileName == L"main_42_3") return fontMain42_3;
  if (fileName == L"main_80") return fontMain80;
  return kNone;
}

void GameWindow::place(HUDWindow*& slot, HUDWindow* window) {
  // Putting a window into the slot it already holds must change nothing; otherwise it would be
  // queued for deletion while still in use. A null window closes the current one and leaves the
  // slot empty.
  if (slot == window) return;
  if (slot) {
    // The window may be the one whose handler is opening the new one: it
    // is closed now and deleted at the next update, never under its caller.
    slot->alive = false;
    slot->onClose();
    closedOverlays.push_back(slot);
  }
  slot = window;
}

void GameWindow::openConfirmation(HUDWindow* window) { place(confirmationOverlay, window); }

void GameWindow::openBanner(HUDWindow* window) { place(bannerOverlay, window); }

// The slot is taken by reference so that it can be emptied before the delete, and the window's
// destructor then finds it already null. Nothing reads the slot after update(), because that call
// may have put another window there. A window that clears its alive flag stays in the slot, and is
// still drawn, until the next tick.
void GameWindow::tick(HUDWindow*& slot, float dt) {
  if (!slot) return;
  if (slot->alive) {
    slot->update(dt);
    return;
  }
  HUDWindow* window = slot;
  slot = nullptr;
  delete window;
}

OEResultEnum GameWindow::OnUpdate(float dt) {
  // Replaced windows go here, at the start of a frame's update, when the handler that closed them
  // has returned.
  for (HUDWindow* window : closedOverlays) delete window;
  closedOverlays.clear();
  // The overlays come before the map, so a window the map opens in its update gets its own first
  // update in the next frame.
  tick(confirmationOverlay, dt);
  tick(bannerOverlay, dt);
  if (map) map->update(dt);
  return OE_OK;
}

OEResultEnum GameWindow::OnPreDraw(render::Graphics* graphics, layer::Layer* layer) {
  if (!graphics) return OE_OK;
  OE_RETURN_IF_FAILED(graphics->SetBlendMode(1));
  if (map) map->draw(graphics);
  return OE_OK;
}

OEResultEnum GameWindow::OnPostDraw(render::Graphics* graphics, layer::Layer* layer) {
  if (confirmationOverlay) confirmationOverlay->draw(graphics);
  if (bannerOverlay) bannerOverlay->draw(graphics);
  return OE_OK;
}

OEResultEnum GameWindow::OnKeyDown(int32_t keyCode) {
  if (!map) return OE_OK;
  map->hud->onKeyDown(keyCode);
  // The state is read after the HUD has handled the key, so a key that moves the game out of state
  // 0 is not also taken as a developer key.
  if (map->cheatEnabled && map->gameState == 0) developerKey(keyCode);
  return OE_OK;
}

void GameWindow::developerKey(int32_t keyCode) {
  switch (keyCode) {
  case 'r':
    // The restart reads the sheets again itself, after the level's objects
    // that hold their records are gone.
    map->restartLevel();
    break;
  case 'w': map->onLevelWon(); break;
  case 'l': map->onLevelLost(); break;
  case '1': map->debugWaves = !map->debugWaves; break;
  case '3': map->debugRadii = !map->debugRadii; break;
  case 'm': map->purse->addMoney(1000); break;
  case 'c': map->purse->addGems(100); break;
  // Both values are set, so the current lives equal the maximum of 100.
  case 'h': map->lives = map->maxLives = 100.0f; break;
  case '4': map->hud->resetSpellCooldowns(); break;
  default: break;
  }
}

OEResultEnum GameWindow::OnChar(int32_t character) {
  if (map) map->hud->onChar(character);
  return OE_OK;
}

OEResultEnum GameWindow::OnMouseDown(const math::Point3& point, int32_t button) {
  OE_RETURN_IF_FAILED(BaseBoard::OnMouseDown(point, button));
  // Only button 1 reaches the game; the base board has already seen the press of any other.
  if (button != 1) return OE_OK;
  const int x = static_cast<int>(point.x);
  const int y = static_cast<int>(point.y);
  if (confirmationOverlay) {
    // The slot is read again after the press. If the handler opened another window, that one now
    // sits here and receives the pointer position at once, without waiting for the mouse to move.
    confirmationOverlay->onMouseDown(x, y);
    // The press may have closed it.
    if (confirmationOverlay) confirmationOverlay->onMouseMove(x, y);
  } else if (map) {
    map->onMouseDown(x, y);
  }
  return OE_OK;
}

OEResultEnum GameWindow::OnMouseUp(const math::Point3& point, int32_t button) {
  // A release is passed on whatever the button, unlike a press.
  OE_RETURN_IF_FAILED(BaseBoard::OnMouseUp(point, button));
  const int x = static_cast<int>(point.x);
  const int y = static_cast<int>(point.y);
  if (confirmationOverlay) {
    confirmationOverlay->onMouseUp(x, y);
  } else if (map) {
    map->onMouseUp(x, y);
  }
  return OE_OK;
}

OEResultEnum GameWindow::OnMouseMove(const math::Point3& point) {
  OE_RETURN_IF_FAILED(BaseBoard::OnMouseMove(point));
  pointerX = static_cast<int>(point.x);
  pointerY = static_cast<int>(point.y);
  if (confirmationOverlay) {
    confirmationOverlay->onMouseMove(pointerX, pointerY);
  } else if (map) {
    map->onMouseMove(pointerX, pointerY);
  }
  return OE_OK;
}

// A drag goes to both the map and the confirmation, whereas a plain move goes to just one of them.
OEResultEnum GameWindow::OnMouseDrag(const math::Point3& point) {
  OE_RETURN_IF_FAILED(BaseBoard::OnMouseDrag(point));
  const int x = static_cast<int>(point.x);
  const int y = static_cast<int>(point.y);
  if (map) map->onMouseMove(x, y);
  if (confirmationOverlay) confirmationOverlay->onMouseMove(x, y);
  return OE_OK;
}

// Narrowing to 16 bits and reading them as signed restores the direction: 65416 - 65536 = -120,
// while 120 stays 120.
OEResultEnum GameWindow::OnMouseWheel(const math::Point3& point, int32_t delta) {
  OE_RETURN_IF_FAILED(BaseBoard::OnMouseWheel(point, delta));
  // The engine hands the wheel message's 16-bit value on unsigned: a turn
  // towards the player (-120) arrives as 65416.
  if (map) map->onWheel(static_cast<int16_t>(static_cast<uint16_t>(delta)));
  return OE_OK;
}
