// The tutorial driven by the game's events: conditions, repeated events,
// disabled and completed steps, its commands on the level, pause, skip with
// confirmation, the lessons that start again at a level start, and its
// state in a real "profiles.xml".
#include "hud/HudFixture.h"

#include "App/GameWindow.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Content/TDFrameEntry.h"
#include "Hud/HUD.h"
#include "Hud/HUDWindow.h"
#include "Hud/WaveHints.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Level/TutorialEvents.h"
#include "Screens/HUDConfirmTutorialCancelDialog.h"
#include "Screens/Tutorial/TDTutorial.h"
#include "Screens/Tutorial/TutorialButton.h"
#include "support/LevelIntro.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hud_test::Layer;

std::wstring gLog;

class CaptureOutput : public base::LogOutput {
 public:
  void Write(const std::wstring& text) override { gLog += text; }
};

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ids 0-1 and 3-4 are the two lessons; 5 has no condition and one event for
// both ends; 7 and 8 share the event that shows 7 and completes 8.
const char* const kScript = R"(<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="0" activate="level_1_1_start" complete="tower_select">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="first"><text place="first/text/body" string="t_first"/></show>
    <cmds>
      <cmd param="pause" value="1"/>
      <cmd param="blockUI" value="2"/>
      <cmd param="spot" value="3"/>
      <cmd param="Pause" value="0"/>
    </cmds>
  </step>
  <step id="1" activate="tower_select" complete="tower_built">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="second"/>
    <onComplete>
      <cmd param="spot" value="-1"/>
      <cmd param="blockUI" value="0"/>
      <cmd param="pause" value="0"/>
    </onComplete>
  </step>
  <step id="3" activate="wave_1_spawned_2" complete="spell_casted">
    <condition shop="-1" level="1" episode="0"/>
    <show folder="third"/>
    <cmds>
      <cmd param="dropChanceOverride" value="1"/>
      <cmd param="addGems" value="7"/>
      <cmd param="addMoney" value="40"/>
      <cmd param="blockShop" value="1"/>
    </cmds>
  </step>
  <step id="4" activate="spell_casted" complete="gem_collected">
    <condition shop="-1" level="1" episode="0"/>
    <show folder="fourth"/>
    <onComplete><cmd param="completeStep" value="5"/></onComplete>
  </step>
  <step id="5" activate="game_play" complete="game_play">
    <show folder="fifth"/>
  </step>
  <step id="7" activate="gem_dropped" complete="shop_open">
    <condition shop="0" level="4" episode="4"/>
    <show folder="seventh"/>
  </step>
  <step id="8" activate="tower_upgraded" complete="gem_dropped">
    <show folder="eighth"/>
  </step>
</tutorial>
)";

// One road from a spawn point to the goal, one spot, no waves.
const char* const kLevel = R"(<map>
  <li>td/data/levels/tutorial/ground.png</li>
  <budget>100</budget>
  <points>
    <point id="1" x="0" y="300"><v name="spawn" value="1"/></point>
    <point id="2" x="1000" y="300"><v name="goal" value="1"/></point>
  </points>
  <links><link sid="1" eid="2" anchor_x="500" anchor_y="300"/></links>
  <spots><spot x="896" y="563"><v name="type" value="0"/></spot></spots>
  <waves/>
</map>
)";

// The skip button's hit area is its lower picture: x 600-720, y 250-296.
const std::vector<Layer> kSkipFolder = {
    {"button/b4_over", 600, 250, 120, 46, 2},
    {"button/b4_normal", 607, 257, 106, 32, 1},
};

const std::vector<Layer> kPictureFolder = {
    {"first/panel", 100, 80, 300, 120, 20},
    {"first/text/body", 120, 100, 260, 60, 19, false},
    {"first/text/spare", 120, 160, 260, 30, 18, false},
    {"second/panel", 100, 80, 300, 120, 17},
    {"third/panel", 100, 80, 300, 120, 16},
    {"fourth/panel", 100, 80, 300, 120, 15},
    {"fifth/panel", 100, 80, 300, 120, 14},
    {"seventh/panel", 100, 80, 300, 120, 13},
    {"seventh/text/body", 120, 100, 260, 60, 12, false},
    {"eighth/panel", 100, 80, 300, 120, 11},
};

// Notes the releases the screens below the tutorial receive.
class ReleaseLog : public HUDWindow {
 public:
  explicit ReleaseLog(std::vector<std::string>* log) : mLog(log) {}
  void onMouseUp(int x, int y) override { mLog->push_back(std::to_string(x) + "," + std::to_string(y)); }

 private:
  std::vector<std::string>* mLog;
};

class TutorialTest : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    static bool installed = false;
    if (!installed) base::MainLog::Instance()->AddDebugOutput(new CaptureOutput());
    installed = true;
    ASSERT_FALSE(TDTutorial::HasInstance()) << "the tutorial is one per process: run each case alone, as ctest does";
    WriteFile("td/strings.csv", "t_first;Build here\ntutorial_skip_label;Skip\n");
    WriteData();
    board = std::make_unique<GameWindow>();
    ASSERT_EQ(board->Init(), OE_OK);
    map = board->getMap();
    TDTutorial::setBoard(board.get());
    gLog.clear();
  }
  void TearDown() override {
    if (TDTutorial* tutorial = TDTutorial::existing()) tutorial->hideStep();
    board.reset();
    TDTutorial::setBoard(nullptr);
    HudTest::TearDown();
  }

  virtual void WriteData() {
    WriteFile("td/tutorial.xml", kScript);
    // The smallest playable level for each level the lessons start.
    for (const char* name : {"td/levels_normal/level_01_01.xml", "td/levels_normal/level_01_02.xml"}) {
      WriteFile(name, kLevel);
    }
    hud_test::WritePictureFolder("td/data/tutorial", kPictureFolder);
    hud_test::WritePictureFolder("td/data/tutorial/skip", kSkipFolder);
  }

  static TDTutorial* Tutorial() { return TDTutorial::instance(); }
  static void Event(const std::wstring& name) { tutorialEvent(name); }
  int State(int id) const { return map->progress->getTutorialStepState(id); }
  std::vector<int> States(std::initializer_list<int> ids) const {
    std::vector<int> out;
    for (int id : ids) out.push_back(State(id));
    return out;
  }
  // The pictures' places on screen: which step is shown.
  static std::vector<std::wstring> ShownPictures() {
    std::vector<std::wstring> out;
    for (const layer::ImageLayer* image : Tutorial()->pictures()) {
      const math::Point3& at = image->GetPosition();
      out.push_back(std::to_wstring(static_cast<int>(at.x)) + L"," + std::to_wstring(static_cast<int>(at.y)));
    }
    return out;
  }
  static size_t Shown() { return Tutorial()->pictures().size() + Tutorial()->texts().size(); }
  // The level started anew: what the level controller does at a start.
  void StartLevel(int episode, int level) {
    map->episode = episode;
    map->level = level;
    map->startLevel();
  }
  // A new run: the document read again from the file.
  static void ReadProfilesAgain() {
    file::Profiles::Instance()->Load();
    Tutorial()->loadFromProfile();
  }
  std::string ProfilesFile() const { return ReadFile(mFolder / "user" / "profiles.xml"); }

  std::unique_ptr<GameWindow> board;
  TDMap* map = nullptr;
};

TEST_F(TutorialTest, ShopMinusOneAsksForTheLevelAnAbsentConditionReactsAnywhere) {
  struct Case {
    int episode, level;
    const wchar_t* event;
    int id;
    int state;  // after the event
  };
  // Step 0 wants episode 0 level 0; 3 wants level 1; 5 has no condition;
  // 7 has shop 0 with another level, which is no test at all.
  const std::vector<Case> cases = {
      {0, 1, L"level_1_1_start", 0, 0}, {1, 0, L"level_1_1_start", 0, 0}, {0, 0, L"level_1_1_start", 0, 1},
      {0, 0, L"wave_1_spawned_2", 3, 0}, {0, 1, L"wave_1_spawned_2", 3, 1}, {2, 5, L"game_play", 5, 1},
      {3, 2, L"gem_dropped", 7, 1},
  };
  for (const Case& c : cases) {
    map->episode = c.episode;
    map->level = c.level;
    Event(c.event);
    EXPECT_EQ(State(c.id), c.state) << c.event << " at " << c.episode << "/" << c.level;
  }
}

TEST_F(TutorialTest, TheSameEventTwiceActivatesThenCompletesAndOneEventEndsAStepAndStartsTheNext) {
  map->episode = 3;
  Event(L"game_play");
  EXPECT_EQ(State(5), 1);
  EXPECT_EQ(Shown(), 1u);
  EXPECT_TRUE(Tutorial()->skipShown);
  Event(L"game_play");
  EXPECT_EQ(State(5), 2);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_FALSE(Tutorial()->skipShown);
  Event(L"game_play");
  EXPECT_EQ(State(5), 2);
  EXPECT_EQ(Shown(), 0u);

  map->episode = 0;
  map->level = 0;
  Event(L"level_1_1_start");
  Event(L"tower_select");
  EXPECT_EQ(States({0, 1}), (std::vector<int>{2, 1}));
  // The second step's panel is on screen.
  EXPECT_EQ(ShownPictures(), (std::vector<std::wstring>{L"100,80"}));
  EXPECT_EQ(Tutorial()->texts().size(), 0u);
}

TEST_F(TutorialTest, ACompletionLaterInTheFileNeverWipesTheStepTheSameEventShowed) {
  Event(L"tower_upgraded");
  ASSERT_EQ(State(8), 1);
  // Shows step 7, then completes step 8.
  Event(L"gem_dropped");
  EXPECT_EQ(States({7, 8}), (std::vector<int>{1, 2}));
  ASSERT_EQ(Tutorial()->texts().size(), 1u) << "step 7's display must stay";
  EXPECT_TRUE(Tutorial()->skipShown);
  // Step 7's own completion still hides it.
  Event(L"shop_open");
  EXPECT_EQ(Shown(), 0u);
}

TEST_F(TutorialTest, ADisabledTutorialHearsNothingAndTheStoredStateWinsAtEachEvent) {
  Event(L"tower_upgraded");
  ASSERT_EQ(State(8), 1);
  map->progress->setTutorialEnabled(false);
  Tutorial()->loadFromProfile();
  Event(L"gem_dropped");
  EXPECT_EQ(States({7, 8}), (std::vector<int>{0, 1}));

  map->progress->setTutorialEnabled(true);
  Tutorial()->loadFromProfile();
  // Written behind the tutorial's back: the step finds it at its next event.
  map->progress->setTutorialStepState(7, 2);
  Event(L"gem_dropped");
  EXPECT_EQ(States({7, 8}), (std::vector<int>{2, 2}));

  // completeStep of a shown step: its display stays, the step is silent.
  map->episode = 0;
  map->level = 1;
  Event(L"wave_1_spawned_2");
  Event(L"spell_casted");
  ASSERT_EQ(State(4), 1);
  Event(L"game_play");  // step 5 shown
  ASSERT_EQ(State(5), 1);
  Event(L"gem_collected");  // step 4 completes step 5 and hides the display
  EXPECT_EQ(States({4, 5}), (std::vector<int>{2, 2}));
  Event(L"game_play");
  EXPECT_EQ(State(5), 2);
  EXPECT_EQ(Shown(), 0u);
}

TEST_F(TutorialTest, AStepPausesTheLevelBlocksTheInterfaceAndPausingHidesItUntilResume) {
  StartLevel(0, 0);
  EXPECT_EQ(State(0), 1);
  // "Pause" is another name: commands are case-sensitive.
  EXPECT_EQ(map->gameSpeed, 0.0f);
  EXPECT_EQ(map->hud->interfaceBlock, 2);
  EXPECT_EQ(map->tutorialSpot, 3);
  EXPECT_EQ(map->gameState, 0);

  map->pause();
  EXPECT_FALSE(Tutorial()->skipShown);
  EXPECT_FALSE(Tutorial()->pictureLayer()->IsVisible());
  EXPECT_FALSE(Tutorial()->textLayer()->IsVisible());
  EXPECT_FALSE(Tutorial()->skip()->IsVisible());
  Tutorial()->resume();
  EXPECT_TRUE(Tutorial()->skipShown);
  EXPECT_TRUE(Tutorial()->pictureLayer()->IsVisible());
  EXPECT_TRUE(Tutorial()->skip()->IsVisible());

  // The next step's closing commands lift the blocks, in order.
  Event(L"tower_select");
  Event(L"tower_built");
  EXPECT_EQ(map->gameSpeed, 1.0f);
  EXPECT_EQ(map->hud->interfaceBlock, 0);
  EXPECT_EQ(map->tutorialSpot, -1);

  // Pausing with nothing shown and resuming shows nothing.
  map->pause();
  Tutorial()->resume();
  EXPECT_FALSE(Tutorial()->skipShown);
  EXPECT_EQ(Shown(), 0u);
}

TEST_F(TutorialTest, CommandsReachTheLevelAndTheDropOverrideIsReadBackAtTheNextStart) {
  StartLevel(0, 1);
  const int gems = map->purse->gems;
  const int money = map->purse->money;
  Event(L"wave_1_spawned_2");
  EXPECT_EQ(map->dropChanceOverride, 1.0f);
  EXPECT_EQ(map->purse->gems, gems + 7);
  EXPECT_EQ(map->purse->money, money + 40);
  EXPECT_EQ(map->hud->shopBlock, 1);
  EXPECT_EQ(map->progress->getTutorialParam(L"dropChanceOverride"), 1);
  // A start clears the game's restrictions, then reads the stored override.
  StartLevel(0, 1);
  EXPECT_EQ(map->hud->shopBlock, 0);
  EXPECT_EQ(map->dropChanceOverride, 1.0f);
}

TEST_F(TutorialTest, SkipAsksFirstTheReleaseStopsThereAndConfirmingSwitchesTheTutorialOff) {
  std::vector<std::string> released;
  StartLevel(0, 0);
  // The level has no waves: its first frame wins it and brings the result
  // window; the logging window goes on top of that.
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  map->hud->pushWindow(new ReleaseLog(&released));
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  // The end took the first lesson away; a step that reacts anywhere shows.
  Event(L"game_play");
  ASSERT_TRUE(Tutorial()->skipShown);
  ASSERT_NE(Tutorial()->skip(), nullptr);

  // Hover shrinks the button; the edge is outside.
  ASSERT_EQ(board->OnMouseMove(math::Point3(660.0f, 273.0f, 0.0f)), OE_OK);
  EXPECT_TRUE(Tutorial()->skip()->hovered);
  ASSERT_EQ(board->OnUpdate(0.05f), OE_OK);
  EXPECT_NEAR(Tutorial()->skip()->scale, 0.95f, 1e-4f);
  EXPECT_FALSE(Tutorial()->skip()->hitTest(600.0f, 273.0f));

  // Outside the button the release goes on to the screens.
  ASSERT_EQ(board->OnMouseUp(math::Point3(300.0f, 400.0f, 0.0f), 1), OE_OK);
  EXPECT_EQ(released, (std::vector<std::string>{"300,400"}));
  EXPECT_EQ(board->confirmation(), nullptr);

  // On it: the confirmation opens and nothing below hears the release.
  ASSERT_EQ(board->OnMouseUp(math::Point3(660.0f, 273.0f, 0.0f), 1), OE_OK);
  EXPECT_EQ(released, (std::vector<std::string>{"300,400"}));
  EXPECT_FALSE(Tutorial()->skipShown);
  auto* dialog = dynamic_cast<HUDConfirmTutorialCancelDialog*>(board->confirmation());
  ASSERT_NE(dialog, nullptr);
  // A second release on the button while the question is up reaches the
  // dialog, not the button.
  EXPECT_FALSE(Tutorial()->onRelease(660, 273));

  dialog->cancel();
  EXPECT_TRUE(Tutorial()->skipShown);
  EXPECT_TRUE(Tutorial()->enabled);
  ASSERT_EQ(board->OnUpdate(0.0f), OE_OK);
  EXPECT_EQ(board->confirmation(), nullptr);

  ASSERT_EQ(board->OnMouseUp(math::Point3(660.0f, 273.0f, 0.0f), 1), OE_OK);
  dialog = dynamic_cast<HUDConfirmTutorialCancelDialog*>(board->confirmation());
  ASSERT_NE(dialog, nullptr);
  map->dropChanceOverride = 1.0f;
  map->progress->setTutorialParam(L"dropChanceOverride", 1);
  dialog->confirm();
  EXPECT_FALSE(Tutorial()->enabled);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(Tutorial()->skip()->GetParent(), nullptr);
  EXPECT_EQ(map->hud->interfaceBlock, 0);
  EXPECT_EQ(map->hud->shopBlock, 0);
  EXPECT_EQ(map->tutorialSpot, -1);
  EXPECT_EQ(map->dropChanceOverride, 0.0f);
  EXPECT_EQ(map->progress->getTutorialParam(L"dropChanceOverride"), 0);
  EXPECT_NE(ProfilesFile().find("avail=\"0\""), std::string::npos) << ProfilesFile();
  Event(L"tower_select");
  EXPECT_EQ(State(1), 0);
}

TEST_F(TutorialTest, ALevelsEndTakesItsLessonOffTheResultWindow) {
  for (const bool won : {true, false}) {
    StartLevel(0, 0);
    ASSERT_EQ(State(0), 1);
    ASSERT_TRUE(Tutorial()->skipShown);
    if (won) {
      map->onLevelWon();
    } else {
      map->onLevelLost();
    }
    ASSERT_EQ(map->gameState, won ? 1 : 2);
    EXPECT_EQ(Shown(), 0u) << (won ? "won" : "lost");
    EXPECT_FALSE(Tutorial()->skipShown);
    EXPECT_EQ(Tutorial()->pictureLayer()->GetParent(), nullptr);
    EXPECT_EQ(Tutorial()->skip()->GetParent(), nullptr);
    EXPECT_EQ(State(0), 1) << "hidden, not completed";
  }
}

TEST_F(TutorialTest, TheSkipDialogCancelsOnAnyReleaseWhenItHasNoButtons) {
  StartLevel(0, 0);
  ASSERT_EQ(board->OnMouseUp(math::Point3(660.0f, 273.0f, 0.0f), 1), OE_OK);
  ASSERT_NE(board->confirmation(), nullptr);
  // No "td/data/mm" here: the overlay must not keep the mouse for good.
  ASSERT_EQ(board->OnMouseUp(math::Point3(10.0f, 10.0f, 0.0f), 1), OE_OK);
  EXPECT_TRUE(Tutorial()->skipShown);
  EXPECT_TRUE(Tutorial()->enabled);
}

TEST_F(TutorialTest, ALevelStartResetsTheUnfinishedLessonsAndTheStatesLiveInTheProfilesFile) {
  StartLevel(0, 1);
  Event(L"wave_1_spawned_2");
  ASSERT_EQ(States({3, 4}), (std::vector<int>{1, 0}));
  map->restartLevel();
  EXPECT_EQ(States({3, 4}), (std::vector<int>{0, 0}));
  // The active step's display stays until another step shows or hides.
  EXPECT_EQ(Shown(), 1u);

  // A finished second lesson is kept; an unfinished first one starts again.
  StartLevel(0, 0);
  map->level = 1;
  Event(L"wave_1_spawned_2");
  Event(L"spell_casted");
  Event(L"gem_collected");
  ASSERT_EQ(States({0, 1, 3, 4}), (std::vector<int>{1, 0, 2, 2}));
  ReadProfilesAgain();
  EXPECT_EQ(States({0, 1, 3, 4}), (std::vector<int>{1, 0, 2, 2}));
  const std::string file = ProfilesFile();
  EXPECT_NE(file.find("<step id=\"4\" state=\"2\"/>"), std::string::npos) << file;
  StartLevel(0, 0);
  EXPECT_EQ(States({0, 1, 3, 4}), (std::vector<int>{1, 0, 2, 2})) << "step 0 active again after the start event";
  map->restartLevel();
  EXPECT_EQ(States({0, 1, 3, 4}), (std::vector<int>{0, 0, 2, 2}));
}

TEST_F(TutorialTest, AStepShowsPicturesAtTheirPlacesTextsCentredOverThemAndTheButtonOnTop) {
  StartLevel(0, 0);
  EXPECT_EQ(ShownPictures(), (std::vector<std::wstring>{L"100,80"}));
  ASSERT_EQ(Tutorial()->texts().size(), 2u);
  const layer::TextLayer* body = Tutorial()->texts()[0];
  EXPECT_EQ(body->GetText(), L"Build here");
  EXPECT_EQ(body->GetPosition().x, 250.0f);
  EXPECT_EQ(body->GetPosition().y, 130.0f);
  EXPECT_EQ(body->GetHorizontalAlign(), 2);
  EXPECT_EQ(body->GetVerticalAlign(), 2);
  EXPECT_EQ(Tutorial()->texts()[1]->GetText(), L"");
  // The place the script gave no text is named in the log, the other not.
  EXPECT_NE(gLog.find(L"first/text/spare"), std::wstring::npos) << gLog;
  EXPECT_EQ(gLog.find(L"first/text/body"), std::wstring::npos) << gLog;

  const std::vector<layer::Layer*>& top = board->GetLayer()->GetChildren();
  ASSERT_GE(top.size(), 3u);
  EXPECT_EQ(top[top.size() - 3], Tutorial()->pictureLayer());
  EXPECT_EQ(top[top.size() - 2], Tutorial()->textLayer());
  EXPECT_EQ(top[top.size() - 1], Tutorial()->skip());
  EXPECT_EQ(Tutorial()->skip()->GetPosition().x, 660.0f);
  EXPECT_EQ(Tutorial()->skip()->GetPosition().y, 273.0f);

  map->mapScale = 2.0f;
  map->mapOffset = math::Point2(5.0f, 6.0f);
  Event(L"tower_select");
  EXPECT_EQ(map->mapScale, 1.0f);
  EXPECT_EQ(map->mapOffset.x, 0.0f);
}

TEST_F(TutorialTest, TheScriptIsReadInFileOrderWithItsOptionalCommandLists) {
  EXPECT_EQ(Tutorial()->steps().size(), 7u);
  EXPECT_EQ(Tutorial()->steps()[1]->commands, nullptr);
  EXPECT_NE(Tutorial()->steps()[1]->closingCommands, nullptr);
  EXPECT_EQ(Tutorial()->steps()[5]->shop, 0);
}

class BrokenScript : public TutorialTest {
  void WriteData() override {
    WriteFile("td/tutorial.xml", "<tutorial><step id=\"0\" activate=\"x\"");
    hud_test::WritePictureFolder("td/data/tutorial/skip", kSkipFolder);
  }
};

TEST_F(BrokenScript, HasNoStepsAndShowsNothing) {
  EXPECT_TRUE(Tutorial()->steps().empty());
  Event(L"x");
  EXPECT_EQ(Shown(), 0u);
  EXPECT_FALSE(Tutorial()->skipShown);
}

class Teardown : public hud_test::HudTest {};

TEST_F(Teardown, TheLevelControllersTeardownNeverCreatesTheTutorial) {
  {
    GameWindow board;
    ASSERT_EQ(board.Init(), OE_OK);
    TDTutorial::setBoard(&board);
  }
  TDTutorial::setBoard(nullptr);
  EXPECT_FALSE(TDTutorial::HasInstance());
}

// The shipped tutorial from the demo-content generator: the first level's
// lessons run on its own script, pictures and strings.
class GeneratedTutorial : public TutorialTest {
  void WriteData() override {
    const std::string command = std::string(DATAGEN_EXE) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(GeneratedTutorial, TeachesTheFirstLevelWithPicturesTextsAndTheSkipButton) {
  ASSERT_GE(Tutorial()->steps().size(), 5u);
  ASSERT_NE(Tutorial()->skip(), nullptr);
  EXPECT_NE(Tutorial()->skip()->normalPicture, nullptr);
  StartLevel(0, 0);
  EXPECT_EQ(State(0), 1);
  EXPECT_EQ(map->gameSpeed, 0.0f);
  EXPECT_EQ(map->hud->interfaceBlock, 2);
  EXPECT_FALSE(Tutorial()->pictures().empty());
  ASSERT_FALSE(Tutorial()->texts().empty());
  for (const layer::TextLayer* text : Tutorial()->texts()) {
    EXPECT_FALSE(text->GetText().empty());
    EXPECT_EQ(text->GetText().find(L"???"), std::wstring::npos);
  }
  for (const wchar_t* event : {L"tower_select", L"tower_built", L"game_play", L"wave_1_spawned_2", L"spell_casted",
                               L"gem_collected", L"gem_collected"}) {
    Event(event);
    for (const layer::TextLayer* text : Tutorial()->texts()) EXPECT_FALSE(text->GetText().empty()) << event;
  }
  EXPECT_EQ(States({0, 1, 2, 3, 4, 5}), (std::vector<int>{2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(map->dropChanceOverride, 0.0f);
  EXPECT_EQ(map->hud->interfaceBlock, 0);
  EXPECT_EQ(map->tutorialSpot, -1);
  EXPECT_EQ(gLog.find(L"no picture and no text"), std::wstring::npos) << gLog;
}

// The first level opens its unlock message before its first lesson pauses
// it: the message's "ok" must not start the level under the lesson.
TEST_F(GeneratedTutorial, ClosingTheUnlockMessageKeepsALessonsPause) {
  struct Case {
    int level;
    bool skipped;  // the tutorial switched off before the start
    float speed;   // after the message's last "ok"
  };
  const std::vector<Case> cases = {{0, false, 0.0f}, {1, false, 1.0f}, {0, true, 1.0f}};
  for (const Case& c : cases) {
    if (c.skipped) Tutorial()->stop();
    StartLevel(0, c.level);
    ASSERT_EQ(map->gameState, 11) << "level " << c.level << " introduces towers";
    EXPECT_GT(testsupport::acknowledgeLevelIntro(*map), 0);
    ASSERT_EQ(map->gameState, 0);
    EXPECT_EQ(map->gameSpeed, c.speed) << "level " << c.level << (c.skipped ? " without the tutorial" : "");
  }
}

// The first level's countdown beside its wave hint stays in sight under
// every lesson of that level.
TEST_F(GeneratedTutorial, TheLessonsLeaveTheFirstWavesCountdownInSight) {
  StartLevel(0, 0);
  testsupport::acknowledgeLevelIntro(*map);
  map->update(0.02f);
  ASSERT_FALSE(map->waveHints->empty());
  const TDFrameEntry& hint = *map->waveHints->hints.front();
  ASSERT_LE(hint.x, 600.0f) << "a left-half hint: its text runs to the right";
  // The board had no renderer to load its fonts with: the test's own.
  resource::ResourceHandle<render::BMFont> font =
      resource::ResourceManager::Instance()->Get<render::BMFont>(L"td/data/fonts/main_42_3");
  ASSERT_TRUE(font);
  font->mRender = &render;
  if (!font->IsLoaded()) font->Load();
  ASSERT_TRUE(font->IsLoaded());
  const std::wstring widest = LocalStrings::Instance()->get(L"game_nextwave") + L"88";
  float width = 0.0f, height = 0.0f;
  {
    auto measure = font->MakeTextParam(widest);
    measure->mOutWidth = &width;
    measure->mOutHeight = &height;
  }
  ASSERT_GT(width, 0.0f);
  const float textLeft = hint.x + hint.w / 2.0f + 32.0f;
  const float textRight = textLeft + width;
  const float textTop = hint.y - height / 2.0f, textBottom = hint.y + height / 2.0f;

  for (const wchar_t* event : {L"", L"tower_select", L"tower_built", L"game_play", L"wave_1_spawned_2",
                               L"spell_casted", L"gem_collected"}) {
    if (*event) Event(event);
    for (const layer::ImageLayer* image : Tutorial()->pictures()) {
      const math::Point3& at = image->GetPosition();
      const float w = static_cast<float>(image->GetImage()->Width());
      const float h = static_cast<float>(image->GetImage()->Height());
      const bool apart = at.x >= textRight || at.x + w <= textLeft || at.y >= textBottom || at.y + h <= textTop;
      EXPECT_TRUE(apart) << "after '" << std::string(event, event + std::wcslen(event)) << "' a picture at " << at.x
                         << "," << at.y << " covers the countdown " << textLeft << ".." << textRight;
    }
    const layer::Layer* skip = Tutorial()->skip();
    EXPECT_TRUE(skip->GetPosition().x - 63.0f >= textRight || skip->GetPosition().y - 24.0f >= textBottom);
  }
}

} // namespace
