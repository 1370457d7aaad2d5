#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/App/Timer.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Process.h"
#include "Platform/win32/Win32Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Updates of any test application, readable from other threads.
std::atomic<int> gAppUpdates{0};

class TestApp : public app::Application {
 public:
  // As the game's application: finishes when nothing keeps it alive.
  TestApp() : app::Application(true, false) {}
  // The next access goes through the factory again.
  static void Forget() { sInstance = nullptr; }

  std::function<OEResultEnum(TestApp&)> init;
  int inits = 0;
  int updates = 0;

  OEResultEnum Init() override {
    ++inits;
    return init ? init(*this) : OE_OK;
  }

 protected:
  OEResultEnum OnUpdate(float dt) override {
    ++updates;
    ++gAppUpdates;
    return app::Application::OnUpdate(dt);
  }
};

// Stands in for the main window: keeps the application alive, deleted when
// dropped; `onFrame` sees its own frame count.
class WindowTask : public base::Task {
 public:
  WindowTask(std::function<void(WindowTask&, int)> onFrame, int* updates, std::vector<float>* times = nullptr)
      : base::Task(true, false, true, true), mOnFrame(std::move(onFrame)), mUpdates(updates), mTimes(times) {}
  void FinishSelf() { SetFinished(true); }

 protected:
  OEResultEnum OnUpdate(float dt) override {
    ++*mUpdates;
    if (mTimes) mTimes->push_back(dt);
    if (mOnFrame) mOnFrame(*this, *mUpdates);
    return OE_OK;
  }

 private:
  std::function<void(WindowTask&, int)> mOnFrame;
  int* mUpdates;
  std::vector<float>* mTimes;
};

std::function<OEResultEnum(TestApp&)> gNextInit;
bool gFactoryYieldsNothing = false;

} // namespace

app::Application* CreateApplication() {
  if (gFactoryYieldsNothing) return nullptr;
  auto* application = new TestApp;
  application->init = gNextInit;
  return application;
}

namespace {

// Saves and restores the variables the user-folder lookup reads.
class Environment {
 public:
  Environment() {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      mSaved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  ~Environment() {
    for (const auto& [name, value] : mSaved) Set(name, value);
  }
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// Runs the entry function as the process would, with a fresh application
// from the factory.
int RunEntry(const std::vector<std::string>& arguments, std::function<OEResultEnum(TestApp&)> init) {
  std::vector<std::string> storage = {"/opt/ramparton/ramparton"};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  gNextInit = std::move(init);
  TestApp::Forget();
  return WinMain(static_cast<int>(storage.size()), argv.data());
}

TestApp& Current() { return *static_cast<TestApp*>(app::Application::Instance()); }

OEResultEnum RequestStop(TestApp& application) {
  application.Finish();
  return OE_OK;
}

TEST(Entry, ArgumentsExcludeTheProgramName) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--pack"}, {"--data_path", "some folder", "\xC3\xA4\xE2\x82\xAC"}};
  for (const auto& arguments : cases) {
    ASSERT_EQ(RunEntry(arguments, RequestStop), 0);
    const TestApp& application = Current();
    ASSERT_EQ(application.Arguments().size(), arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
      EXPECT_EQ(win32::WideToUtf8(application.Arguments()[i]), arguments[i]);
    }
  }
  EXPECT_EQ(Current().Arguments().back(), std::wstring(L"\u00E4\u20AC"));
}

TEST(Entry, StopDuringStartUpSkipsTheLoopAndExitsWithZero) {
  EXPECT_EQ(RunEntry({}, RequestStop), 0);
  EXPECT_EQ(Current().inits, 1);
  EXPECT_EQ(Current().updates, 0);
}

TEST(Entry, FailuresBeforeTheLoopGiveANonZeroExitCode) {
  {
    Environment environment;
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_NE(RunEntry({}, nullptr), 0);
    EXPECT_EQ(Current().inits, 0);  // the platform step failed: nothing ran
  }
  EXPECT_NE(RunEntry({}, [](TestApp&) { return OE_FAIL; }), 0);
  EXPECT_EQ(Current().updates, 0);

  gFactoryYieldsNothing = true;
  EXPECT_NE(RunEntry({}, nullptr), 0);
  gFactoryYieldsNothing = false;
}

TEST(Entry, LoopEndsAfterTheWindowTaskIsDropped) {
  int windowUpdates = 0;
  const int code = RunEntry({}, [&](TestApp& application) {
    application.AddChild(new WindowTask(
        [](WindowTask& window, int frame) {
          if (frame == 3) window.FinishSelf();
        },
        &windowUpdates));
    return OE_OK;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(windowUpdates, 3);
  // Frame 1 only merges the window; in frame 4 the window finishes and is
  // dropped, and the application is still updated in that pass.
  EXPECT_EQ(Current().updates, 4);
  EXPECT_TRUE(Current().IsFinished());
  EXPECT_TRUE(Current().HasNoChildren());
}

TEST(Entry, StopRequestFromOutsideEndsTheLoop) {
  int windowUpdates = 0;
  const int code = RunEntry({}, [&](TestApp& application) {
    application.AddChild(new WindowTask(
        [](WindowTask&, int frame) {
          if (frame == 2) win32::RequestStopFromOutside();
        },
        &windowUpdates));
    return OE_OK;
  });
  EXPECT_EQ(code, 0);
  // Frame 1 merges the window. The request made in frame 3 is taken by the
  // application's pump in the same pass; the finished window goes in frame
  // 4, which ends the loop.
  EXPECT_EQ(windowUpdates, 2);
  EXPECT_EQ(Current().updates, 4);
}

TEST(RunLoop, FrameTimesComeFromTheCounter) {
  auto* application = new TestApp;
  int windowUpdates = 0;
  std::vector<float> times;
  application->AddChild(new WindowTask(
      [](WindowTask& window, int frame) {
        if (frame == 1) win32::Sleep(20);
        if (frame == 5) window.FinishSelf();
      },
      &windowUpdates, &times));
  int64_t frequency = 0, before = 0, after = 0;
  win32::QueryPerformanceFrequency(&frequency);
  win32::QueryPerformanceCounter(&before);
  application->RunLoop();
  win32::QueryPerformanceCounter(&after);

  ASSERT_EQ(times.size(), 5u);
  float total = 0;
  for (float t : times) {
    EXPECT_GE(t, 0.0f);
    total += t;
  }
  // The frame after the sleep measures it; all frames together fit in the
  // time the loop ran.
  EXPECT_GE(times[1], 0.019f);
  EXPECT_LE(total, static_cast<float>(after - before) / static_cast<float>(frequency) * 1.001f);
}

TEST(Timer, TickMeasuresFromStartThenFromTheLastTick) {
  int64_t frequency = 0, before = 0, after = 0;
  win32::QueryPerformanceFrequency(&frequency);
  app::TimerLocal timer;
  win32::QueryPerformanceCounter(&before);
  timer.Start();
  win32::Sleep(15);
  const float first = timer.Tick();
  win32::QueryPerformanceCounter(&after);
  EXPECT_GE(first, 0.015f);
  EXPECT_LE(first, static_cast<float>(after - before) / static_cast<float>(frequency));

  win32::Sleep(5);
  const float second = timer.Tick();
  EXPECT_GE(second, 0.005f);
  EXPECT_EQ(timer.LastFrameTime(), second);
}

std::atomic<bool> gWorkerDeleted{false};
std::atomic<bool> gWorkerLeftStop{false};

// Finishes in its first update and goes on working inside that same update,
// on its own thread, while the application runs a good number of frames.
class Worker : public app::Thread {
 public:
  Worker() : app::Thread(true, true, true, true) {}
  ~Worker() override { gWorkerDeleted = true; }

 protected:
  void Stop() override {
    app::Thread::Stop();
    const int start = gAppUpdates;
    for (int i = 0; i < 500 && gAppUpdates < start + 1000; ++i) win32::Sleep(1);
    gWorkerLeftStop = true;
  }
};

TEST(Threads, FinishedThreadIsDeletedOnlyAfterItsLoopReturns) {
  auto* application = new TestApp;
  // Keeps the application from finishing itself, which would finish the
  // worker from the application's thread; it ends once the worker is gone.
  int windowUpdates = 0;
  application->AddChild(new WindowTask(
      [](WindowTask& window, int frame) {
        if (gWorkerDeleted || frame > 100000) window.FinishSelf();
      },
      &windowUpdates));
  auto* worker = new Worker;
  worker->Start(2);
  ASSERT_EQ(application->Threads().size(), 1u);
  application->RunLoop();
  // A worker deleted too early would touch its freed memory now.
  for (int i = 0; i < 2000 && !gWorkerLeftStop; ++i) win32::Sleep(1);
  win32::Sleep(20);
  EXPECT_TRUE(gWorkerLeftStop);
  EXPECT_TRUE(gWorkerDeleted);
  EXPECT_TRUE(application->Threads().empty());
}

struct UserRootCase {
  const char* name;
  std::optional<std::string> xdg, home;
  std::optional<std::wstring> root;  // none: the platform step fails
};

TEST(PlatformStep, UserRootIsCanonical) {
  const std::string tooLong = "/" + std::string(300, 'x');
  const std::vector<UserRootCase> cases = {
      {"data home", "/srv/data", "/home/user", L"/srv/data/"},
      {"trailing slashes", "/srv/data///", "/home/user", L"/srv/data/"},
      {"backslashes", "/srv\\data\\", "/home/user", L"/srv/data/"},
      {"root folder", "/", "/home/user", L"/"},
      {"default data home", std::nullopt, "/home/user", L"/home/user/.local/share/"},
      {"relative data home is ignored", "relative/data", "/home/user", L"/home/user/.local/share/"},
      {"E_FAIL falls back to the documents folder", tooLong, "/home/user//", L"/home/user/"},
      {"no folder at all", std::nullopt, std::nullopt, std::nullopt},
      {"relative home", std::nullopt, "home/user", std::nullopt},
  };
  for (const UserRootCase& c : cases) {
    SCOPED_TRACE(c.name);
    Environment environment;
    Environment::Set("XDG_DATA_HOME", c.xdg);
    Environment::Set("HOME", c.home);
    auto* application = new TestApp;
    const OEResultEnum result = application->InitPlatform();
    if (!c.root) {
      EXPECT_EQ(result, OE_FAIL);
      continue;
    }
    ASSERT_EQ(result, OE_OK);
    EXPECT_EQ(win32::WideToUtf8(application->UserRootFolder()), win32::WideToUtf8(*c.root));
  }
}

TEST(PlatformStep, ModuleFolderIsTheProgramsFolder) {
  auto* application = new TestApp;
  ASSERT_EQ(application->InitPlatform(), OE_OK);
  char path[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", path, sizeof(path) - 1), 0);
  const std::string exe(path);
  EXPECT_EQ(win32::WideToUtf8(application->ModuleFolder()), exe.substr(0, exe.rfind('/') + 1));
}

} // namespace
