// Start-up and frames of test game applications, in this process.
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/RecordingRender.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Framework/PackScreen.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/RectHitLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Boards, deletions and the game hook all write here, so the order of entries is the order in
// which a frame ran them. Tests clear it just before the frames they examine.
std::vector<std::string> gLog;

// Leaves its plain name when updated, "draw " plus the name when drawn, and "~" plus the name when
// deleted.
class LoggedBoard : public widget::BaseBoard {
 public:
  explicit LoggedBoard(std::string name) : mName(std::move(name)) {}
  ~LoggedBoard() override { gLog.push_back("~" + mName); }
  OEResultEnum OnUpdate(float) override {
    gLog.push_back(mName);
    return OE_OK;
  }
  OEResultEnum OnPreDraw(render::Graphics*, layer::Layer*) override {
    gLog.push_back("draw " + mName);
    return OE_OK;
  }

 private:
  std::string mName;
};

// UpdateGame adds one of these in every frame. Its entry marks the point where the frame carries
// out deferred deletions.
class LoggedDeletion : public base::DeferredDeletable {
 public:
  ~LoggedDeletion() override { gLog.push_back("deleted"); }
};

// A game whose hooks return results chosen from outside and count their calls. The result fields
// have to be set before Init, which runs the hooks.
class TestGame : public framework::GameApplication {
 public:
  TestGame() {
    // The design is 1024 by 768 and may widen to 1366, from which the root rectangle's x follows:
    // (1024 - 1366) / 2 = -171.
    SetFolderNames(L"QuilloTest", L"Framework");
    SetDesignSizes(1024, 768, 1366);
  }

  OEResultEnum PreInit() override {
    // Each application's window needs a title of its own, or the second
    // would take the first for a running copy of itself.
    static int count = 0;
    // The process id separates test processes that run at the same time, and the counter separates
    // the applications within this one.
    SetWindowTitle(L"framework test " + std::to_wstring(::getpid()) + L" " + std::to_wstring(++count));
    return preInitResult;
  }
  OEResultEnum InitGame() override {
    // Counted before the result is looked at, so a failing InitGame still shows as one call.
    ++initGames;
    if (initGameResult != OE_OK) return initGameResult;
    return SetRootBoard(new LoggedBoard("root"));
  }
  OEResultEnum UpdateGame(float) override {
    gLog.push_back("game");
    Add(new LoggedDeletion());
    return OE_OK;
  }

  // Set when the application asks for its renderer, so it stays null if the start ends before
  // that.
  render::RecordingRender* recording = nullptr;
  bool renderFails = false;
  OEResultEnum preInitResult = OE_OK;
  OEResultEnum initGameResult = OE_OK;
  int initGames = 0;

 protected:
  // Keeps a typed pointer to the renderer it returns, so that tests can read the recorded calls
  // and switch the device off.
  render::Render* CreateRender() override {
    return recording = renderFails ? new FailingRender() : new render::RecordingRender();
  }

 private:
  // A renderer whose start-up check refuses the device.
  class FailingRender : public render::RecordingRender {
   public:
    OEResultEnum InitRender(app::Window*, const render::RenderInitParam&) override { return OE_FAIL; }
  };
};

} // namespace

// Stands outside the unnamed namespace because the function needs external linkage to be found by
// code in other files.
app::Application* CreateApplication() { return new TestGame(); }

namespace {

// Every application made by Start, for closing the windows at the end. The pointers do not own
// anything.
std::vector<TestGame*> gStarted;

// Windows must be gone before the process exits: their platform list is
// destroyed before the applications are.
class CloseWindows : public testing::Environment {
 public:
  void TearDown() override {
    // Applications whose start ended early have no window and are skipped. For the others, Finish
    // only asks for the end, and the update that follows carries it out, as the check on
    // IsDestroyed confirms.
    for (TestGame* game : gStarted) {
      if (!game->Window()) continue;
      base::Task* window = game->Window();
      window->Finish();
      window->Update(0.0f);
      EXPECT_TRUE(game->Window()->IsDestroyed());
    }
  }
};
// The initialiser runs before main, so the environment is registered before any test starts. The
// test library takes ownership of the object.
const testing::Environment* const gCloseWindows = testing::AddGlobalTestEnvironment(new CloseWindows);

// A new application started with these arguments. It stays alive: the
// singleton registry deletes every application at exit.
TestGame* Start(std::vector<std::wstring> arguments, OEResultEnum* result, OEResultEnum preInit = OE_OK,
                OEResultEnum initGame = OE_OK, bool renderFails = false) {
  // The failure settings are stored before InitPlatform and Init, because the hooks read them
  // while Init runs.
  auto* game = new TestGame();
  gStarted.push_back(game);
  game->renderFails = renderFails;
  game->preInitResult = preInit;
  game->initGameResult = initGame;
  game->SetArguments(std::move(arguments));
  // Platform set-up must succeed in every test. Only the result of Init is left to the caller to
  // judge.
  EXPECT_EQ(game->InitPlatform(), OE_OK);
  *result = game->Init();
  return game;
}


// A fresh folder beside the user's data folder of the tests.
std::wstring TempFolder(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The folder is a sibling of the data folder: without the variable, "/tmp/framework_tests" has
  // the parent "/tmp", so "framework_data" becomes "/tmp/framework_data". Removing it first clears
  // the files of an earlier case.
  const std::filesystem::path folder = std::filesystem::path(data ? data : "/tmp/framework_tests").parent_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.wstring() + L"/";
}

TEST(Options, WrongArgumentCountsFailBeforeOrAfterTheWindow) {
  struct Case {
    std::vector<std::wstring> arguments;
    bool windowMade;
  };
  // Both options fail with no value and with two. The count for "--data_path" is checked before
  // the window is made and the one for "--pack" after it, hence the different flags.
  const std::vector<Case> cases = {{{L"--data_path"}, false},
                                   {{L"--data_path", L"a", L"b"}, false},
                                   {{L"--pack"}, true},
                                   {{L"--pack", L"a", L"b"}, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the test cannot pass if Init's result is not
    // stored. Other tests here start from OE_FAIL for the same reason.
    OEResultEnum result = OE_OK;
    TestGame* game = Start(c.arguments, &result);
    EXPECT_EQ(result, OE_FAIL) << c.arguments.size() << " arguments";
    EXPECT_EQ(game->Window() != nullptr, c.windowMade);
    EXPECT_EQ(game->initGames, 0);
  }
}

TEST(Options, PackRunsThePackerAndNeverTheGame) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({L"--pack", L"anything"}, &result);
  EXPECT_EQ(result, OE_OK);
  EXPECT_EQ(game->initGames, 0);
  // The cast gives null for any other kind of board, so this proves that the pack screen took the
  // root board's place.
  EXPECT_NE(dynamic_cast<gui::PackScreen*>(game->RootBoard()), nullptr);
  EXPECT_TRUE(game->IsStopRequested()) << "a pack run ends after packing";
}

TEST(Options, AnyOtherFirstArgumentRunsTheGameWithoutSettings) {
  // No argument at all and an unknown first argument must act alike: the game starts, no settings
  // document is loaded and no stop is requested.
  for (const std::vector<std::wstring>& arguments : {std::vector<std::wstring>{}, {L"--other", L"x"}}) {
    OEResultEnum result = OE_FAIL;
    TestGame* game = Start(arguments, &result);
    EXPECT_EQ(result, OE_OK);
    EXPECT_EQ(game->initGames, 1);
    EXPECT_EQ(game->Settings().RootElement(), nullptr);
    EXPECT_FALSE(game->IsStopRequested());
  }
}

TEST(Options, DataPathReadsItsGameSettingsAndTheirDialogEffects) {
  struct Case {
    const char* text;
    OEResultEnum result;
  };
  // The first text is valid and has a byte order mark. The second has an <options/> element among
  // the dialogs, which fails the start before InitGame. The third breaks off in the middle, yet
  // the game still starts.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF<Game><DialogEffects><Data/><Dialogs/></DialogEffects></Game>", OE_OK},
      {"<Game><DialogEffects><Dialogs><options/></Dialogs></DialogEffects></Game>", OE_FAIL},
      {"<Game><Dial", OE_OK},
  };
  for (const Case& c : cases) {
    const std::wstring folder = TempFolder("framework_data");
    file::CreateFolderTree(folder + L"data");
    // The stream is a temporary object that closes at the end of this statement, so the text is on
    // disk before the application reads it.
    std::ofstream(std::string(folder.begin(), folder.end()) + "data/game.xml") << c.text;
    OEResultEnum result = OE_FAIL;
    TestGame* game = Start({L"--data_path", folder}, &result);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(game->initGames, c.result == OE_OK ? 1 : 0) << c.text;
    // A file that breaks off can start the game without a "Game" element, so the element is looked
    // for before its child is checked.
    if (c.result == OE_OK && game->Settings().FirstChildElement("Game")) {
      EXPECT_NE(game->Settings().FirstChildElement("Game")->FirstChildElement("DialogEffects"), nullptr);
    }
  }
}

TEST(StartUp, HookFailuresEndItWithTheirResult) {
  OEResultEnum result = OE_OK;
  // The values 7 and 5 must come back unchanged, which shows that Init passes on a hook's own
  // result. A failing PreInit ends the start before a window exists.
  TestGame* game = Start({}, &result, OEResultEnum(7));
  EXPECT_EQ(result, OEResultEnum(7));
  EXPECT_EQ(game->Window(), nullptr);
  game = Start({}, &result, OE_OK, OEResultEnum(5));
  EXPECT_EQ(result, OEResultEnum(5));
  EXPECT_EQ(game->initGames, 1);
}

TEST(StartUp, AFailedRendererIsReportedToThePlayerAtExit) {
  OEResultEnum result = OE_OK;
  TestGame* game = Start({}, &result, OE_OK, OE_OK, true);
  EXPECT_EQ(result, OE_FAIL);
  // The renderer comes before the game in the start order, so InitGame must not have run.
  EXPECT_EQ(game->initGames, 0);
  EXPECT_TRUE(game->IsRendererFailed());
  // No box from this process's exit.
  game->SetRendererFailed(false);

  // The failure must not carry over to an application started later in the same process.
  game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  EXPECT_FALSE(game->IsRendererFailed());
}

TEST(StartUp, RootRectangleIsSigned) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  // The 1024 wide design is centred in the 1366 wide root, so 171 units lie on each side of it and
  // x is negative. An unsigned x would lose this.
  EXPECT_FLOAT_EQ(game->RootRect().x, -171.0f);
  EXPECT_FLOAT_EQ(game->RootRect().width, 1366.0f);
  EXPECT_FLOAT_EQ(game->RootRect().height, 768.0f);
  ASSERT_NE(game->RootBoard(), nullptr);
  // The root board's own layer must have taken over the same offset.
  EXPECT_FLOAT_EQ(game->RootBoard()->GetRectLayer()->Rect().x, -171.0f);
}

TEST(Frame, GameHookThenFramesThenDeletionsThenDrawing) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  // The root board joins the frames at the first update.
  ASSERT_EQ(game->Frame(0.016f), OE_OK);
  gLog.clear();
  game->recording->ClearCalls();
  ASSERT_EQ(game->Frame(0.016f), OE_OK);
  // One frame in order: the game hook runs and queues a deletion, the root board updates, the
  // queued object is deleted, and only then is the board drawn.
  EXPECT_EQ(gLog, (std::vector<std::string>{"game", "root", "deleted", "draw root"}));
  const std::vector<std::string> calls = game->recording->CallText();
  ASSERT_FALSE(calls.empty());
  // A result of 0 from rfind with position 0 means that the text starts with "Present". Showing
  // the picture must be the frame's last renderer call.
  EXPECT_EQ(calls.back().rfind("Present", 0), 0u) << calls.back();
  // An application that draws into a render target first has one more surface to clear.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Clear", 0) == 0; }),
            game->Target() ? 2 : 1);

  // A lost device skips the whole frame.
  gLog.clear();
  game->recording->mDeviceReady = false;
  // The frame reports success although nothing ran, and not even the game hook was called. A lost
  // device is therefore no error for the caller.
  EXPECT_EQ(game->Frame(0.016f), OE_OK);
  EXPECT_TRUE(gLog.empty());
  game->recording->mDeviceReady = true;
}

// A frame whose BeginFrame fails still ends it, so the next one draws.
TEST(Frame, AFailedBeginFrameDoesNotSpoilLaterFrames) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  ASSERT_EQ(game->Frame(0.016f), OE_OK);
  // A cache already begun makes BeginFrame fail half-way.
  ASSERT_EQ(game->recording->GetIndexCache32()->Begin(), OE_OK);
  EXPECT_NE(game->Frame(0.016f), OE_OK);
  // The first good frame shows that the failed one left nothing open, and the second that the
  // recovered frame ended properly too.
  for (int i = 0; i < 2; ++i) {
    game->recording->ClearCalls();
    gLog.clear();
    ASSERT_EQ(game->Frame(0.016f), OE_OK);
    EXPECT_EQ(gLog.back(), "draw root");
    const std::vector<std::string> calls = game->recording->CallText();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rfind("Present", 0), 0u) << calls.back();
  }
}

TEST(Frame, ReplacingTheRootBoardTwiceDeletesEachReplacedBoardOnce) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  ASSERT_EQ(game->Frame(0.0f), OE_OK);
  gLog.clear();
  // Two replacements without a frame in between: "one" is replaced before it was ever updated. It
  // must still be deleted, exactly once, and after the original root.
  ASSERT_EQ(game->SetRootBoard(new LoggedBoard("one")), OE_OK);
  ASSERT_EQ(game->SetRootBoard(new LoggedBoard("two")), OE_OK);
  ASSERT_EQ(game->Frame(0.0f), OE_OK);
  std::vector<std::string> deleted;
  for (const std::string& line : gLog) {
    // The log also holds update and draw entries, so only the deletions are picked out for the
    // comparison.
    if (line[0] == '~') deleted.push_back(line);
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{"~root", "~one"}));
  // Only "two" may remain, and the frame list, the active frame and the root board must all agree
  // on it.
  ASSERT_EQ(game->Frames()->GetFrames().size(), 1u);
  EXPECT_EQ(game->RootBoard(), game->Frames()->GetFrames()[0].frame);
  EXPECT_EQ(game->Frames()->GetActiveFrame(), game->RootBoard());
}

TEST(ScreenModeSwitch, RefusedOrToggledAndBackAgain) {
  OEResultEnum result = OE_FAIL;
  TestGame* game = Start({}, &result);
  ASSERT_EQ(result, OE_OK);
  // The start mode can differ between machines, so the test compares with it instead of expecting
  // a fixed one.
  const bool start = game->Window()->IsWindowed();
  int notified = 0;
  struct Listener {
    int* count;
    void On(bool) { ++*count; }
  } listener{&notified};
  game->AddScreenModeListener(&listener, framework::GameApplication::ScreenModeListener(
                                             new base::MemberDelegate1<Listener, bool, void>(&listener, &Listener::On)));
  ASSERT_EQ(game->SwitchScreenMode(), OE_OK);
  // This applies to a start in full screen only. The refusal still returns OE_OK, so it shows in
  // the unchanged mode and the missing notification.
  if (game->IsWindowTooLarge() && !start) {
    // The window does not fit this display: the switch is refused.
    EXPECT_FALSE(game->Window()->IsWindowed());
    EXPECT_EQ(notified, 0);
    return;
  }
  EXPECT_NE(game->Window()->IsWindowed(), start);
  ASSERT_EQ(game->SwitchScreenMode(), OE_OK);
  EXPECT_EQ(game->Window()->IsWindowed(), start);
  // One notification for each completed switch: there and back makes two.
  EXPECT_EQ(notified, 2);
}

} // namespace
