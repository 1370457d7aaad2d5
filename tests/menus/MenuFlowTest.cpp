// The menus as the player goes through them: the splash, the main menu,
// the profiles screen, the name entry typed on the keyboard, the limit of
// five profiles, a deletion confirmed in its dialog and back, all through
// events pushed into the game's window.
#include "App/Game.h"
#include "App/GameWindow.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDFrameEntry.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Hud/HUDButtonOver.h"
#include "Level/TDMap.h"
#include "Screens/HUDConfirmProfileDeletionDialog.h"
#include "Screens/HUDEpisodeSelectIOS.h"
#include "Screens/HUDIngameMenu.h"
#include "Screens/HUDLevelSelect.h"
#include "Screens/HUDMainMenu.h"
#include "Screens/HUDModalInput.h"
#include "Screens/HUDModalMessage.h"
#include "Screens/HUDProfiles.h"
#include "Screens/LevelPlate.h"

#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Window.h"
#include "support/LevelIntro.h"

#include "support/HudLookups.h"
#include "support/PushedInput.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

app::Application* CreateApplication() { return new Game(); }

namespace {

namespace fs = std::filesystem;

std::vector<Game*> gGames;
std::vector<fs::path> gFolders;
// Short: socket paths are limited.
char gRuntime[] = "/tmp/menuXXXXXX";

size_t gClosed = 0;

// Closes the windows of the games still open, each once.
void CloseGameWindows() {
  for (; gClosed < gGames.size(); ++gClosed) {
    Game* game = gGames[gClosed];
    if (!game->Window()) continue;
    base::Task* window = game->Window();
    window->Finish();
    window->Update(0.0f);
  }
}

class CloseWindows : public testing::Environment {
 public:
  void TearDown() override {
    CloseGameWindows();
    std::error_code ignored;
    if (gRuntime[9] != 'X') fs::remove_all(gRuntime, ignored);
    for (const fs::path& folder : gFolders) fs::remove_all(folder, ignored);
  }
};
const testing::Environment* const gCloseWindows = testing::AddGlobalTestEnvironment(new CloseWindows);

// The test's own folder: the generated data and the user's data folder.
fs::path OwnFolder() {
  const fs::path folder =
      fs::temp_directory_path() /
      ("menus_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
       std::to_string(::getpid()));
  fs::remove_all(folder);
  gFolders.push_back(folder);
  fs::create_directories(folder / "xdg/Quillo/Ramparton");
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  if (gRuntime[9] == 'X' && !mkdtemp(gRuntime)) ADD_FAILURE() << "no runtime folder";
  setenv("XDG_RUNTIME_DIR", gRuntime, 1);
  const std::string command = std::string(DATAGEN_EXE) + " " + (folder / "game").string();
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
  return folder;
}

fs::path ProfilesFile(const fs::path& folder) { return folder / "xdg/Quillo/Ramparton/profiles.xml"; }

// Games stay alive to the end of the program, as the engine's singletons
// expect of an application; one window at a time, or the next would be
// taken for a running copy.
Game* StartGame(const fs::path& folder) {
  CloseGameWindows();
  auto* game = new Game();
  gGames.push_back(game);
  game->SetArguments({L"--data_path", (folder / "game").wstring()});
  EXPECT_EQ(game->InitPlatform(), OE_OK);
  EXPECT_EQ(game->Init(), OE_OK);
  return game;
}

// The player's hands, clicking with two frames between press and release.
class Player : public testsupport::PushedInput {
 public:
  explicit Player(Game* game) : PushedInput(game) {}
  void Click(float x, float y) {
    Button(true, x, y);
    Frames(2);
    Button(false, x, y);
    Frames(2);
  }
  void Click(const HUDButtonOver* button) {
    ASSERT_NE(button, nullptr);
    const TDFrameEntry& frame = *button->normalFrame;
    Click(frame.x + frame.w / 2 + button->xOffset, frame.y + frame.h / 2);
  }
};

using testsupport::ButtonOf;
using testsupport::Top;

std::wstring SlotText(const HUDProfiles& screen, int n) {
  for (const HUDTextEntry& entry : screen.texts) {
    if (entry.name == L"profile" + std::to_wstring(n)) return entry.text;
  }
  return L"(none)";
}

// The names in the stored file, as the next start reads them.
std::vector<std::string> StoredNames(const fs::path& file) {
  tinyxml2::XMLDocument document;
  std::vector<std::string> names;
  if (document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) return names;
  for (const tinyxml2::XMLElement* p = document.RootElement()->FirstChildElement("Profile"); p;
       p = p->NextSiblingElement("Profile")) {
    names.push_back(p->Attribute("name") ? p->Attribute("name") : "");
  }
  return names;
}

// From the start to the profiles screen: presses skip the logos, the strip
// at the bottom of the main menu opens the profiles.
void ToProfiles(Player& player, TDMap* map) {
  player.Frames(3);
  ASSERT_EQ(map->gameState, 12);
  for (int i = 0; i < 6 && map->gameState == 12; ++i) player.Click(300, 300);
  ASSERT_EQ(map->gameState, 7);
  ASSERT_NE(Top<HUDMainMenu>(map), nullptr);
  player.Click(512, 745);
  ASSERT_EQ(map->gameState, 13);
  ASSERT_NE(Top<HUDProfiles>(map), nullptr);
}

TEST(MenuFlow, SplashMenuProfilesTypingTheLimitADeletionAndBack) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(folder);
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  Player player(game);
  ToProfiles(player, map);
  HUDProfiles* profiles = Top<HUDProfiles>(map);
  const std::wstring empty = LocalStrings::Instance()->get(L"empty_profile");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(SlotText(*profiles, n), empty);

  // The first profile, typed: the offered name goes, a space is dropped,
  // the 17th character is refused, Backspace takes characters back and
  // does nothing more on an empty name.
  player.Click(ButtonOf(profiles->hoverButtons, L"create"));
  ASSERT_EQ(map->gameState, 14);
  HUDModalInput* input = Top<HUDModalInput>(map);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->name, LocalStrings::Instance()->get(L"default_player") +
                             std::to_wstring(file::Profiles::Instance()->Names().size()));
  player.Backspace(static_cast<int>(input->name.size()) + 2);
  EXPECT_EQ(input->name, L"");
  EXPECT_FALSE(input->hoverButtons[1]->visible);
  player.Type("Anna Lindqvistberg");
  EXPECT_EQ(input->name, L"AnnaLindqvistber");
  EXPECT_EQ(map->typedName, input->name);
  player.Backspace(12);
  EXPECT_EQ(input->name, L"Anna");
  player.Click(input->hoverButtons[1]);
  EXPECT_EQ(map->gameState, 13);
  EXPECT_EQ(Top<HUDProfiles>(map), profiles);
  EXPECT_EQ(map->progress->currentName(), L"Anna");
  EXPECT_EQ(SlotText(*profiles, 1), L"Anna");
  EXPECT_TRUE(ButtonOf(profiles->hoverButtons, L"p1")->visible);

  // Four more; "anna" is another name than "Anna".
  for (const char* name : {"anna", "Bert", "Cleo", "Dana"}) {
    player.Click(ButtonOf(profiles->hoverButtons, L"create"));
    input = Top<HUDModalInput>(map);
    ASSERT_NE(input, nullptr) << name;
    player.Backspace(static_cast<int>(input->name.size()));
    if (std::string(name) == "anna") {
      player.Type("Anna");
      EXPECT_FALSE(input->hoverButtons[1]->visible) << "Anna is taken";
      player.Backspace(4);
    }
    player.Type(name);
    ASSERT_TRUE(input->hoverButtons[1]->visible) << name;
    player.Click(input->hoverButtons[1]);
    ASSERT_EQ(map->gameState, 13) << name;
  }
  EXPECT_EQ(map->progress->profileNames(), (std::vector<std::wstring>{L"Anna", L"anna", L"Bert", L"Cleo", L"Dana"}));
  EXPECT_TRUE(ButtonOf(profiles->hoverButtons, L"p5")->visible);

  // A press on the second slot selects it at the press.
  const HUDButtonOver* sign2 = ButtonOf(profiles->hoverButtons, L"p2");
  player.Button(true, sign2->normalFrame->x + 40, sign2->normalFrame->y + sign2->normalFrame->h / 2);
  player.Frames(1);
  EXPECT_EQ(map->progress->currentName(), L"anna");
  EXPECT_TRUE(sign2->visible);
  player.Button(false, sign2->normalFrame->x + 40, sign2->normalFrame->y + sign2->normalFrame->h / 2);
  player.Frames(2);
  EXPECT_EQ(map->gameState, 13);

  // The sixth is refused with a message whose ok goes back to the screen.
  player.Click(ButtonOf(profiles->hoverButtons, L"create"));
  EXPECT_EQ(map->gameState, 16);
  HUDModalMessage* message = Top<HUDModalMessage>(map);
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->texts.size(), 2u);
  EXPECT_EQ(message->texts[1].text, LocalStrings::Instance()->get(L"profiles_maxcount"));
  player.Click(message->okButton());
  EXPECT_EQ(map->gameState, 13);
  EXPECT_EQ(Top<HUDProfiles>(map), profiles);

  // Delete, asked first: cancel keeps it, ok deletes it and the list
  // closes up with the sign on the new current profile.
  GameWindow* board = game->rootBoard();
  player.Click(ButtonOf(profiles->hoverButtons, L"delete"));
  auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(board->confirmation());
  ASSERT_NE(dialog, nullptr);
  player.Click(dialog->cancelButton());
  EXPECT_EQ(board->confirmation(), nullptr);
  EXPECT_EQ(map->progress->profileNames().size(), 5u);
  player.Click(ButtonOf(profiles->hoverButtons, L"delete"));
  dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(board->confirmation());
  ASSERT_NE(dialog, nullptr);
  player.Click(dialog->okButton());
  EXPECT_EQ(board->confirmation(), nullptr);
  EXPECT_EQ(map->gameState, 13) << "the screen below never heard the clicks";
  EXPECT_EQ(map->progress->profileNames(), (std::vector<std::wstring>{L"Anna", L"Bert", L"Cleo", L"Dana"}));
  EXPECT_EQ(map->progress->currentName(), L"Anna");
  EXPECT_EQ(SlotText(*profiles, 2), L"Bert");
  EXPECT_EQ(SlotText(*profiles, 5), LocalStrings::Instance()->get(L"empty_profile"));
  EXPECT_TRUE(ButtonOf(profiles->hoverButtons, L"p1")->visible);
  EXPECT_FALSE(ButtonOf(profiles->hoverButtons, L"p2")->visible);

  // Back to the menu, which greets the current profile.
  player.Click(ButtonOf(profiles->hoverButtons, L"back"));
  EXPECT_EQ(map->gameState, 7);
  HUDMainMenu* menu = Top<HUDMainMenu>(map);
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->texts.empty());
  EXPECT_NE(menu->texts[0].text.find(L"Anna"), std::wstring::npos);

  // Into a level through the selects, past its unlock message, and out
  // again through the pause menu.
  player.Click(ButtonOf(menu->hoverButtons, L"play"));
  ASSERT_EQ(map->gameState, 5);
  auto* episodes = Top<HUDEpisodeSelectIOS>(map);
  ASSERT_NE(episodes, nullptr);
  player.Frames(40); // the plates settle and "play" shows
  const TDButtonFrame* play = episodes->findButton(L"play");
  ASSERT_NE(play, nullptr);
  player.Click(play->x + play->w / 2, play->y + play->h / 2);
  ASSERT_EQ(map->gameState, 6);
  auto* levels = Top<HUDLevelSelect>(map);
  ASSERT_NE(levels, nullptr);
  ASSERT_FALSE(levels->plates.empty());
  player.Frames(20);
  const LevelPlate& first = *levels->plates[0];
  player.Click(first.x + first.width / 2, first.y + first.height / 2);
  for (int i = 0; i < 50 && map->gameState == 11; ++i) {
    player.Frames(1);
    player.Click(testsupport::kUnlockOkX, testsupport::kUnlockOkY);
  }
  ASSERT_EQ(map->gameState, 0);
  EXPECT_EQ(map->episode, 0);
  EXPECT_EQ(map->level, 0);
  EXPECT_FALSE(map->levelPath.empty());
  player.Click(986, 36); // the options button pauses
  EXPECT_EQ(map->gameState, 4);
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  player.Frames(1);
  auto* pauseMenu = Top<HUDIngameMenu>(map);
  ASSERT_NE(pauseMenu, nullptr);
  player.Click(ButtonOf(pauseMenu->hoverButtons, L"mmenu"));
  EXPECT_EQ(map->gameState, 7);
  EXPECT_NE(Top<HUDMainMenu>(map), nullptr);

  // What the next start reads.
  const std::vector<std::string> stored = StoredNames(ProfilesFile(folder));
  for (const char* name : {"Anna", "Bert", "Cleo", "Dana"}) {
    EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end()) << name;
  }
  EXPECT_EQ(std::find(stored.begin(), stored.end(), "anna"), stored.end());
}

// The profile left after a deletion wants the other screen mode: the
// switch happens inside the dialog's release, and the dialog, the screen
// below and the game go on whole.
TEST(MenuFlow, DeletingAProfileFromItsDialogMaySwitchTheScreenModeInsideTheRelease) {
  const fs::path folder = OwnFolder();
  std::ofstream(ProfilesFile(folder)) << "<Profiles currentProfile=\"Full\">"
                                      << "<Profile name=\"" << "Player01234567890123456789" << "\"/>"
                                      << "<Profile name=\"Windowed\"><fs v=\"false\"/></Profile>"
                                      << "<Profile name=\"Full\"><fs v=\"true\"/></Profile></Profiles>";
  Game* game = StartGame(folder);
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  ASSERT_FALSE(game->Window()->IsWindowed());
  Player player(game);
  ToProfiles(player, map);
  HUDProfiles* profiles = Top<HUDProfiles>(map);
  ASSERT_EQ(map->progress->currentName(), L"Full");
  player.Click(ButtonOf(profiles->hoverButtons, L"delete"));
  auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(game->rootBoard()->confirmation());
  ASSERT_NE(dialog, nullptr);
  player.Click(dialog->okButton());
  EXPECT_EQ(game->rootBoard()->confirmation(), nullptr);
  EXPECT_EQ(map->progress->currentName(), L"Windowed");
  EXPECT_EQ(map->progress->profileNames(), std::vector<std::wstring>{L"Windowed"});
  EXPECT_EQ(Top<HUDProfiles>(map), profiles);
  EXPECT_EQ(SlotText(*profiles, 1), L"Windowed");
  if (!game->Window()->IsWindowed()) {
    GTEST_SKIP() << "the window does not fit this display: the switch was refused";
  }
  player.Frames(3);
  player.Click(ButtonOf(profiles->hoverButtons, L"back"));
  EXPECT_EQ(map->gameState, 7);
}

} // namespace
