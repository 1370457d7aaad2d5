#pragma once
// The engine's game application: folder names and design sizes of the game,
// and the hooks a game overrides. The window, renderer and frames join here
// as their folders arrive; until then the main task below keeps the run
// loop alive until the program is asked to stop.
#include "Ostrane/Core/App/Application.h"

#include <string>

namespace framework {

class GameApplication : public app::Application {
 public:
  GameApplication();
  ~GameApplication() override;

  OEResultEnum Init() override;

  const std::wstring& MakerFolderName() const { return mMakerName; }
  const std::wstring& ProductFolderName() const { return mProductName; }
  int BaseWidth() const { return mBaseWidth; }
  int DesignHeight() const { return mDesignHeight; }
  int MaxWidth() const { return mMaxWidth; }

 protected:
  void SetFolderNames(std::wstring maker, std::wstring product) {
    mMakerName = std::move(maker);
    mProductName = std::move(product);
  }
  void SetDesignSizes(int baseWidth, int designHeight, int maxWidth) {
    mBaseWidth = baseWidth;
    mDesignHeight = designHeight;
    mMaxWidth = maxWidth;
  }

  // Hooks of the game.
  virtual OEResultEnum OnPreInit() { return OE_OK; }
  virtual OEResultEnum OnInit() { return OE_OK; }
  virtual OEResultEnum OnFrame(float dt) { return OE_OK; }

 private:
  friend class MainTask;
  std::wstring mMakerName;
  std::wstring mProductName;
  int mBaseWidth = 1024;
  int mDesignHeight = 768;
  int mMaxWidth = 1024;
};

} // namespace framework
