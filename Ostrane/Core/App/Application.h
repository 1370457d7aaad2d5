#pragma once
// The application singleton: root of the task tree, made by the game's
// factory on first access.
#include "Ostrane/Core/App/Win32/ApplicationWin32.h"
#include "Ostrane/Core/Base/Singletone.h"

#include <vector>

namespace app {

class Application : public base::Singletone<Application>, public ApplicationWin32 {
 public:
  Application(bool finishWhenNotKeptAlive, bool quitWhenNoThreads);
  ~Application() override;

  // Creates the application through CreateApplication on first access.
  static Application* Instance();

  OEResultEnum InitPlatform() override { return ApplicationWin32::InitPlatform(); }
  OEResultEnum Init() override { return ApplicationWin32::Init(); }

  void AddThread(Thread* thread) { mThreads.push_back(thread); }
  const std::vector<Thread*>& Threads() const { return mThreads; }

  float PictureScale() const { return mPictureScale; }
  float FontScale() const { return mFontScale; }
  int ExitCode() const { return mExitCode; }
  void SetExitCode(int code) { mExitCode = code; }

 protected:
  // One message, then drops finished threads; with none left the
  // application counts as finished and lives on through its children.
  OEResultEnum OnUpdate(float dt) override;
  // Finishes every registered thread.
  void Stop() override;

 private:
  std::vector<Thread*> mThreads;
  float mPictureScale = 1.0f;
  float mFontScale = 1.0f;
  int mExitCode = 0;
  bool mQuitWhenNoThreads;
};

} // namespace app

// The game's factory; the executable defines it.
app::Application* CreateApplication();

// The process entry: COM, arguments, platform step, run. Returns the exit code.
int WinMain(int argc, char** argv);
