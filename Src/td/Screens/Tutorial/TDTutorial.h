#pragma once
// The tutorial: a script of steps from "td/tutorial.xml". Any part of the
// game reports named events to it; a step shows pictures and texts from
// "td/data/tutorial" over the game and steers the game with its commands
// until its completion event. Each step's state is kept in the player's
// profile, so the tutorial resumes where the player left it. Created on
// first use, it lives across levels and menus until exit.
#include "Screens/Tutorial/TutorialStep.h"

#include "Ostrane/Core/Base/Singletone.h"

#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}

namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

class GameWindow;
class TDMap;
class TutorialButton;

class TDTutorial : public base::Singletone<TDTutorial> {
 public:
  TDTutorial();
  ~TDTutorial() override;

  static TDTutorial* instance() { return Instance(); }
  // The tutorial when it has been created, else null: teardown code must
  // not create it just to hide a step.
  static TDTutorial* existing() { return sInstance; }

  // The root board the tutorial works on: the game's, unless one was set.
  static GameWindow* board();
  static TDMap* map();
  // Tests run the board without the game's application.
  static void setBoard(GameWindow* board) { sBoard = board; }

  // To every step in file order; nothing while disabled.
  void onEvent(const std::wstring& name);
  // Unscaled frame time: the skip button's hover animation.
  void update(float dt);
  void onPointer(int x, int y);
  // True when the skip button took the release; the screens below must
  // not get it too.
  bool onRelease(int x, int y);
  void suspend();
  void resume();
  // At every level start: the unfinished lessons (steps 0-1 and 3-4)
  // start again and the game's restrictions are lifted.
  void reset();
  // Switches the tutorial off in the profile for good.
  void stop();
  void loadFromProfile();
  // The skip confirmation into the root board's first overlay slot.
  void openSkipConfirmation();
  void showStep(const TutorialStep& step);
  void hideStep();

  const std::vector<std::unique_ptr<TutorialStep>>& steps() const { return stepList; }
  const std::vector<layer::ImageLayer*>& pictures() const { return pictureLayers; }
  const std::vector<layer::TextLayer*>& texts() const { return textLayers; }
  layer::Layer* pictureLayer() const { return pictureOverlay.get(); }
  layer::Layer* textLayer() const { return textOverlay.get(); }
  TutorialButton* skip() const { return skipButton.get(); }

  bool savedSkipShown = false;
  bool enabled = false;
  bool skipShown = false;

 private:
  void readScript();
  void buildSkipButton();
  void setShownVisible(bool visible);

  static GameWindow* sBoard;

  std::vector<std::unique_ptr<TutorialStep>> stepList;
  std::unique_ptr<file::ImageContainer> pictureFolder;
  std::vector<layer::ImageLayer*> pictureLayers;
  std::vector<layer::TextLayer*> textLayers;
  std::unique_ptr<layer::Layer> pictureOverlay;
  std::unique_ptr<layer::Layer> textOverlay;
  std::unique_ptr<TutorialButton> skipButton;
};
