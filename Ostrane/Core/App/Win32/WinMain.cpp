/*
 * Carries the process from its arguments to an exit code, with COM set up before the application
 * is created and released on each return path. The arguments are stored before InitPlatform and
 * Run, so both can read them.
 */
#include "Ostrane/Core/App/Application.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Process.h"

int WinMain(int argc, char** argv) {
  win32::CoInitialize();
  win32::SetProcessArguments(argc, argv);
  win32::InstallStopSignals();

  std::vector<std::wstring> all = win32::CommandLineToArgvW();
  std::vector<std::wstring> arguments;
  if (all.size() >= 2) arguments.assign(all.begin() + 1, all.end());

  app::Application* application = app::Application::Instance();
  if (!application) {
    win32::CoUninitialize();
    return 1;
  }
  application->SetArguments(std::move(arguments));

  // A program that cannot start reports it: the exit code is non-zero.
  if (application->InitPlatform() != OE_OK) {
    win32::CoUninitialize();
    return 1;
  }
  const OEResultEnum result = application->Run();
  // A failed run becomes the exit code unless a stop was requested or a non-zero code is already
  // set.
  if (result != OE_OK && !application->IsStopRequested() && application->ExitCode() == 0) {
    application->SetExitCode(static_cast<int>(result));
  }
  win32::CoUninitialize();
  return application->ExitCode();
}
