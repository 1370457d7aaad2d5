/*
 * Connects the game to the engine's application life cycle. PreInit sets the data mount, the title
 * and the screen mode from the profile; InitGame loads the pictures and then installs the
 * GameWindow board, through which the current map is reached. Key and character input goes on to
 * the root board, while activation and screen mode changes act on sound, the map and the saved
 * progress. The pictures belong to Game and are deleted with it.
 */
#include "App/Game.h"

#include "App/GameWindow.h"
#include "App/SideBars.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Level/TDMap.h"

#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/Render/Graphics.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "Ostrane/Framework/GameWindow.h"

#include <tinyxml2.h>

#include <memory>

// Does not own the object. The constructor sets it, and the destructor clears it only if it still
// points to that object.
Game* Game::sInstance = nullptr;

Game::Game() {
  SetFolderNames(L"Quillo", L"Ramparton");
  SetDesignSizes(1024, 768, 1366);
  sInstance = this;
}

Game::~Game() {
  render::ParticleSystem::Instance()->ReleaseAtlases();
  delete loadingPicture;
  delete leftSidePicture;
  delete rightSidePicture;
  loadingPicture = leftSidePicture = rightSidePicture = nullptr;
  // Released here, while the engine's base class still exists.
  mobShaderHandle.Reset();
  if (sInstance == this) sInstance = nullptr;
}

GameWindow* Game::rootBoard() const { return dynamic_cast<GameWindow*>(RootBoard()); }

// Null before the game exists, while the root board is not a GameWindow, or while that board has
// no map; callers must check.
TDMap* Game::getMap() {
  GameWindow* board = sInstance ? sInstance->rootBoard() : nullptr;
  return board ? board->getMap() : nullptr;
}

OEResultEnum Game::PreInit() {
  file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";
  SetWindowTitle(LocalStrings::Instance()->get(L"game_caption"));
  file::Profiles* profiles = file::Profiles::Instance();
  profiles->Load();
  // A profile without "fs" starts in full screen; "fs" without "v" reads
  // as windowed.
  bool fullScreen = true;
  if (const tinyxml2::XMLElement* current = profiles->Current()) {
    if (const tinyxml2::XMLElement* fs = current->FirstChildElement("fs")) fullScreen = fs->BoolAttribute("v", false);
  }
  SetWindowed(!fullScreen);
  return OE_OK;
}

OEResultEnum Game::InitGame() {
  // A shader that does not load leaves the handle empty.
  if (render::Render* renderer = Renderer()) {
    renderer->LoadShader<TMobShader>(L"td/Shaders/MobShader/DX/", mobShaderHandle);
  }

  // Needed only for the two loads below and released on return; without it they are skipped.
  const std::unique_ptr<file::ImageContainer> sides =
      file::FileManager::Instance()->OpenImageContainer(L"td/data/sides");
  if (sides) {
    leftSidePicture = LoadImage(L"l", sides.get());
    rightSidePicture = LoadImage(L"r", sides.get());
  }
  loadingPicture = LoadImage(L"td/data/loading");

  SetRootBoard(new GameWindow());
  return OE_OK;
}

OEResultEnum Game::DrawBars(render::Graphics& graphics) {
  const TDMap* map = getMap();
  // Passing -1 tells the choice that there is no map and so no game state.
  switch (chooseBarsDrawing(map ? map->gameState : -1, Layout())) {
  case BarsDrawing::SidePanels: return drawSidePanelsInBars(graphics, Layout(), leftSidePicture, rightSidePicture);
  case BarsDrawing::Black: return framework::GameApplication::DrawBars(graphics);
  case BarsDrawing::Nothing: break;
  }
  return OE_OK;
}

OEResultEnum Game::drawSidePanels(render::Graphics& graphics) {
  return drawSidePanelsInDesign(graphics, leftSidePicture, rightSidePicture);
}

// Draws and presents one whole frame at once, outside the engine's own drawing. It gives up
// silently when the renderer, window, picture or device is not ready.
void Game::drawLoadingScreen() {
  render::Render* renderer = Renderer();
  if (!renderer || !Window() || !loadingPicture) return;
  // Called from inside another frame's work: a frame already being recorded
  // would lose its records to this replay.
  if (renderer->IsFrameBegun()) return;
  if (!renderer->IsDeviceReady()) return;

  static const render::Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
  {
    // The inner blocks end both Graphics objects in time: design before the target is drawn to the
    // screen, and screen before EndFrame.
    render::Graphics screen(renderer);
    if (screen.Clear(render::ClearTarget, &kBlack, 1.0f, 0) != OE_OK) return;
    if (renderer->BeginFrame() != OE_OK) return;
    if (render::RenderTarget* target = Target()) {
      // Drawn the way the engine draws its frames in this mode: into the
      // design-size target, which is then scaled onto the screen.
      {
        render::Graphics design(target);
        design.Clear(render::ClearTarget, &kBlack, 1.0f, 0);
        design.DrawImage(loadingPicture);
      }
      auto draw = screen.DrawImage(&target->mImage)
                      .Scale(math::Point2(Layout().mTargetDrawScaleX, Layout().mTargetDrawScaleY));
      draw->mAlignX = 2;
      draw->mAlignY = 2;
      draw.mTransform.Translate(Layout().mTargetDrawCenterX, Layout().mTargetDrawCenterY);
    } else {
      screen.DrawImage(loadingPicture);
    }
  }
  renderer->EndFrame();
  renderer->Present();
  renderer->Execute();
}

void Game::OnActivate() { SoundSystem::Instance()->Resume(); }

// Coming back through OnActivate resumes only the sound; it does not continue a map paused here.
void Game::OnDeactivate() {
  SoundSystem::Instance()->Pause();
  if (TDMap* map = getMap()) map->pauseIfPlaying();
}

OEResultEnum Game::SwitchScreenMode() {
  // The mode is read before and after the base call, so progress is written only when it really
  // changed.
  const bool wasWindowed = Window() && Window()->IsWindowed();
  OE_RETURN_IF_FAILED(framework::GameApplication::SwitchScreenMode());
  const bool windowed = Window() && Window()->IsWindowed();
  if (windowed == wasWindowed) return OE_OK;
  // With a map open, its own progress object takes the setting; otherwise a temporary one does.
  if (TDMap* map = getMap()) {
    map->progress->setFullscreen(!windowed);
  } else {
    PlayerProgress().setFullscreen(!windowed);
  }
  return OE_OK;
}

namespace {

// Makes the calls below resolve against WidgetListener's declarations instead of BaseBoard's.
widget::WidgetListener* Listener(widget::BaseBoard* board) { return board; }

} // namespace

OEResultEnum Game::OnKeyDown(int keyCode) {
  return RootBoard() ? Listener(RootBoard())->OnKeyDown(keyCode) : OE_OK;
}

OEResultEnum Game::OnKeyUp(int keyCode) { return RootBoard() ? Listener(RootBoard())->OnKeyUp(keyCode) : OE_OK; }

OEResultEnum Game::OnChar(wchar_t character) {
  return RootBoard() ? Listener(RootBoard())->OnChar(static_cast<int32_t>(character)) : OE_OK;
}
