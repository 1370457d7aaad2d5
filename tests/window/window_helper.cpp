// A small program over the engine's window: window_helper <title> [mode].
// Modes: "minimised" (minimise after opening, report activation and end
// when the window comes back), "report" (report the video driver and the
// window's size, then close), "wait" (run until closed). Reports each step
// on standard output, one line each.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/Window.h"
#include "Ostrane/Core/Input/Win32/InputWin32.h"
#include "Platform/win32/Win32Process.h"
#include "Platform/win32/Win32Window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// The flush matters when standard output is a pipe: the C library then buffers whole blocks, and a
// reader waiting for "ready" would see nothing until exit.
void Report(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

class HelperWindow : public app::Window {
 public:
  using app::Window::Window;

 protected:
  // Arms OnActivate, which ignores activations until the window has been deactivated once. The
  // activation that comes with opening therefore does not end the program.
  void OnDeactivate() override {
    mWasDeactivated = true;
    Report("deactivated");
  }
  void OnActivate() override {
    if (!mWasDeactivated) return;
    Report("restored");
    Finish();
  }

 private:
  bool mWasDeactivated = false;
};

class HelperApplication : public app::Application {
 public:
  HelperApplication() : app::Application(true, false) {}
  // The window was constructed with a pointer to the input object, so it goes first.
  ~HelperApplication() override {
    delete mWindow;
    delete mInput;
  }

  OEResultEnum Run() override {
    const OEResultEnum result = app::Application::Run();
    if (mWindow && mWindow->IsCreated()) Report(mWindow->IsDestroyed() ? "window destroyed" : "window left open");
    return result;
  }

 protected:
  OEResultEnum Init() override {
    const auto& arguments = Arguments();
    const std::wstring title = arguments.empty() ? L"window helper" : arguments[0];
    const std::wstring mode = arguments.size() > 1 ? arguments[1] : L"wait";
    mInput = new input::InputWin32(nullptr, nullptr);
    mWindow = new HelperWindow(mInput, false, false, true);
    const OEResultEnum created = mWindow->Create({0, 0}, {1024, 768}, {1024, 768}, true, title);
    // Checked before the result, because a stop requested during Create means another copy took
    // over, which is reported differently from a failure. Returning here also keeps "ready" from
    // being printed.
    if (IsStopRequested()) {
      Report("handed over");
      return created;
    }
    if (created != OE_OK) {
      Report("create failed");
      return created;
    }
    AddChild(mWindow);
    // The deactivation has to be reported after "ready": the test waits for the two lines in that
    // order, and its WaitFor drops whatever precedes a match.
    if (mode == L"minimised") win32::ShowWindow(mWindow->GetHandle(), win32::SW_MINIMIZE);
    Report("ready");
    if (mode == L"report") {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(win32::WindowToSdl(mWindow->GetHandle()), &width, &height);
      const std::string line = std::string("opened ") + SDL_GetCurrentVideoDriver() + " " + std::to_string(width) +
                               " x " + std::to_string(height);
      Report(line.c_str());
      mWindow->Finish();
    }
    return OE_OK;
  }

 private:
  input::InputWin32* mInput = nullptr;
  HelperWindow* mWindow = nullptr;
};

} // namespace

app::Application* CreateApplication() { return new HelperApplication(); }

// Prints the same code it returns, so a reader can check the last output line against the process
// status.
int main(int argc, char** argv) {
  const int code = WinMain(argc, argv);
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
