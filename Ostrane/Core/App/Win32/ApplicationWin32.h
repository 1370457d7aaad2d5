#pragma once
// Platform part of the application: program and user folders, the log
// file, the one-message pump and the run step.
#include "Ostrane/Core/App/Thread.h"

#include <string>
#include <vector>

namespace app {

class ApplicationWin32 : public Thread {
 public:
  explicit ApplicationWin32(bool finishWhenNotKeptAlive);
  ~ApplicationWin32() override;

  // Program folder, debugger log output and the per-user root folder.
  virtual OEResultEnum InitPlatform();
  // Start-up step, then the run loop unless the start-up asked for a stop.
  virtual OEResultEnum Run();

  // Attaches "log.html" in `folder` to the main log.
  void InitLogFile(const std::wstring& folder);
  // Takes at most one pending message of any window of the thread.
  OEResultEnum PumpMessage();

  const std::wstring& UserRootFolder() const { return mUserRootFolder; }
  const std::wstring& ModuleFolder() const { return mModuleFolder; }
  const std::wstring& LogFolder() const { return mLogFolder; }
  const std::vector<std::wstring>& Arguments() const { return mArguments; }
  void SetArguments(std::vector<std::wstring> arguments) { mArguments = std::move(arguments); }
  // Set when the renderer could not start: the destructor then shows the
  // renderer-failure message box.
  void SetRendererFailed(bool failed) { mRendererFailed = failed; }
  bool IsRendererFailed() const { return mRendererFailed; }

 protected:
  // The application's start-up step (overridden by the game framework).
  virtual OEResultEnum Init() { return InitPlatformHook(); }
  virtual OEResultEnum InitPlatformHook() { return OE_OK; }
  // For tests and alternative platforms: a user root given from outside.
  void SetUserRootFolder(const std::wstring& folder) { mUserRootFolder = folder; }

 private:
  void* mModule = nullptr;
  std::wstring mUserRootFolder;
  std::wstring mModuleFolder;
  std::wstring mLogFolder;
  std::vector<std::wstring> mArguments;
  bool mRendererFailed = false;
};

// The program file's folder, ending with its separator. 0 or 1.
OEResultEnum GetModuleFolder(std::wstring& folder);

} // namespace app
