/*
 * Starts the application and links the engine's window events to sound, the player's profile and
 * the root board. PreInit mounts the data archive and picks the window mode from the profile
 * before InitGame creates the board. SwitchScreenMode later writes the same profile entry that
 * PreInit reads.
 */
#include "Game.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "Ostrane/Gui/BaseBoard.h"
#include "Ostrane/Framework/GameWindow.h"

#include <tinyxml2.h>

Game* Game::sInstance = nullptr;

Game::Game() {
  SetFolderNames(L"Quillo", L"Ramparton");
  SetDesignSizes(1024, 768, 1366);
  sInstance = this;
}

Game::~Game() {
  if (sInstance == this) sInstance = nullptr;
}

OEResultEnum Game::PreInit() {
  file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";
  SetWindowTitle(L"Ramparton");
  file::Profiles* profiles = file::Profiles::Instance();
  profiles->Load();
  // A profile without "fs" starts in full screen.
  bool fullScreen = true;
  if (tinyxml2::XMLElement* current = profiles->Current()) {
    // An "fs" element whose "v" is absent or unreadable gives windowed mode, unlike a missing
    // element, which leaves full screen.
    if (const tinyxml2::XMLElement* fs = current->FirstChildElement("fs")) fullScreen = fs->BoolAttribute("v", false);
  }
  SetWindowed(!fullScreen);
  return OE_OK;
}

OEResultEnum Game::InitGame() { return SetRootBoard(new widget::BaseBoard()); }

void Game::OnActivate() { SoundSystem::Instance()->Resume(); }

void Game::OnDeactivate() { SoundSystem::Instance()->Pause(); }

OEResultEnum Game::SwitchScreenMode() {
  const bool wasWindowed = Window() && Window()->IsWindowed();
  OE_RETURN_IF_FAILED(framework::GameApplication::SwitchScreenMode());
  const bool windowed = Window() && Window()->IsWindowed();
  // The engine can report success without changing the mode; the profile is saved only after a
  // real change.
  if (windowed == wasWindowed) return OE_OK;
  file::Profiles* profiles = file::Profiles::Instance();
  if (tinyxml2::XMLElement* current = profiles->Current()) {
    tinyxml2::XMLElement* fs = current->FirstChildElement("fs");
    if (!fs) fs = current->InsertNewChildElement("fs");
    fs->SetAttribute("v", !windowed);
    profiles->Save();
  }
  return OE_OK;
}

namespace {

// Converting to the base pointer makes the compiler look the handlers up in WidgetListener, not in
// BaseBoard; virtual calls still reach the board's overrides.
widget::WidgetListener* Listener(widget::BaseBoard* board) { return board; }

} // namespace

OEResultEnum Game::OnKeyDown(int keyCode) {
  return RootBoard() ? Listener(RootBoard())->OnKeyDown(keyCode) : OE_OK;
}

OEResultEnum Game::OnKeyUp(int keyCode) { return RootBoard() ? Listener(RootBoard())->OnKeyUp(keyCode) : OE_OK; }

OEResultEnum Game::OnChar(wchar_t character) {
  return RootBoard() ? Listener(RootBoard())->OnChar(static_cast<int32_t>(character)) : OE_OK;
}
