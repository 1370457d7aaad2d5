#pragma once
// The game's application object: design sizes, the per-user folder's names,
// the data archive, the window mode kept in the player's profile, the mob
// shader, the side panels and the loading picture, and the root board that
// takes the keyboard directly.
#include "App/TMobShader.h"

#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Framework/GameApplication.h"

namespace render {
class Image;
}

class GameWindow;
class TDMap;

class Game : public framework::GameApplication {
 public:
  Game();
  ~Game() override;

  static Game* instance() { return sInstance; }
  // The root board's level controller; none before the root board exists.
  static TDMap* getMap();
  GameWindow* rootBoard() const;

  // Side panels in the bars on the menu screens that show them, the
  // engine's black bars there when the mode has no side bars, and nothing
  // at all in every other state.
  OEResultEnum DrawBars(render::Graphics& graphics) override;
  void OnActivate() override;
  // Sound pauses, and a level in play pauses with its menu.
  void OnDeactivate() override;
  // The engine's switch, then the new choice stored in the profile when the
  // mode really changed.
  OEResultEnum SwitchScreenMode() override;
  OEResultEnum InitGame() override;
  OEResultEnum UpdateGame(float dt) override { return OE_OK; }
  OEResultEnum PreInit() override;

  // Straight to the root board, not through the frame stack.
  OEResultEnum OnKeyDown(int keyCode) override;
  OEResultEnum OnKeyUp(int keyCode) override;
  OEResultEnum OnChar(wchar_t character) override;

  // The side pictures beside the 1024 x 768 design area, in design
  // coordinates (the menu screens call it).
  OEResultEnum drawSidePanels(render::Graphics& graphics);
  // One whole frame with the loading picture, at once, while a level is
  // built. Nothing without a window or a picture, and nothing while a
  // frame is being recorded: that frame must stay intact.
  void drawLoadingScreen();

  const render::Image* leftSide() const { return leftSidePicture; }
  const render::Image* rightSide() const { return rightSidePicture; }
  const render::Image* loadingImage() const { return loadingPicture; }
  const resource::ResourceHandle<TMobShader>& mobShader() const { return mobShaderHandle; }

 private:
  static Game* sInstance;

  render::Image* leftSidePicture = nullptr;
  render::Image* rightSidePicture = nullptr;
  render::Image* loadingPicture = nullptr;
  resource::ResourceHandle<TMobShader> mobShaderHandle;
};
