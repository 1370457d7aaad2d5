// The options dialog on a started game: volumes, the window switch, the
// developer keys, the message box, modality and a failed build.
#include "OptionsFixture.h"

#include "Content/PlayerProgress.h"
#include "Content/SoundTags.h"
#include "Level/TDMap.h"
#include "Screens/TMessageBox.h"

#include "Ostrane/Core/Base/Task.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Gui/DialogEffectsManager.h"
#include "Ostrane/Core/Sound/SoundSystem.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>
#include <vector>

app::Application* CreateApplication() { return new Game(); }

namespace options_test {

namespace {

std::vector<Game*> gGames;
size_t gClosed = 0;

// Closes the windows of the games still open, each once.
void CloseWindows() {
  for (; gClosed < gGames.size(); ++gClosed) {
    Game* game = gGames[gClosed];
    if (!game->Window()) continue;
    base::Task* window = game->Window();
    window->Finish();
    window->Update(0.0f);
  }
}

// Before the engine's singletons go, as a program closes its window before
// it ends.
class WindowCloser : public testing::Environment {
 public:
  void TearDown() override {
    CloseWindows();
    std::error_code ignored;
    for (const fs::path& folder : MadeFolders()) fs::remove_all(folder, ignored);
  }
};
const testing::Environment* const gWindowCloser = testing::AddGlobalTestEnvironment(new WindowCloser);

} // namespace

Game* StartGame(const fs::path& data) {
  // One window at a time: an open one would be taken for a running copy.
  CloseWindows();
  // A process starts one game; the effects table is read again here.
  widget::DialogEffectsManager::Instance()->Clear();
  auto* game = new Game();
  gGames.push_back(game);
  game->SetArguments({L"--data_path", data.wstring()});
  EXPECT_EQ(game->InitPlatform(), OE_OK);
  EXPECT_EQ(game->Init(), OE_OK);
  return game;
}

namespace {

// The current profile's value of a volume or flag element, as the file
// holds it; empty without the element.
std::string Stored(const fs::path& profiles, const char* element) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(profiles.c_str()) != tinyxml2::XML_SUCCESS) return "";
  const tinyxml2::XMLElement* profile = document.RootElement()->FirstChildElement("Profile");
  const tinyxml2::XMLElement* e = profile ? profile->FirstChildElement(element) : nullptr;
  const char* v = e ? e->Attribute("v") : nullptr;
  return v ? v : "";
}

// What a start does before it chooses the window mode (Game::PreInit):
// the profiles are read from the file again. (A second game in one process
// is not something the engine supports.)
void ReadProfilesAsAStartDoes() {
  file::Profiles::Instance()->Load();
}

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = UserFolder();
    std::ofstream(ProfilesFile(user)) << "<Profiles currentProfile=\"p\"><Profile name=\"p\">"
                                         "<music v=\"0.100000\"/><sound v=\"0.900000\"/></Profile></Profiles>";
    file::UserDataFileContainer::Create()->SetRoot((user / "xdg/Quillo/Ramparton/").wstring());
    game = StartGame(DemoData());
    ASSERT_NE(game->RootBoard(), nullptr);
    Frames(game, 2);
    ASSERT_EQ(openOptionsDialog(), OE_OK);
    // Added at the next update, then the show effect runs to its end.
    Frames(game, 10);
    dialog = TopDialog<OptionsDialog>(game);
    ASSERT_NE(dialog, nullptr);
  }

  fs::path user;
  Game* game = nullptr;
  OptionsDialog* dialog = nullptr;
};

TEST_F(OptionsDialogTest, OpensAsTheTopModalFrameWithItsEffectsAndStopsTheMouseThere) {
  const auto& frames = game->Frames()->GetFrames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.back().frame, dialog);
  EXPECT_EQ(frames.back().kind, widget::FrameManager::KindModal);
  EXPECT_EQ(dialog->GetDialogName(), "Options");
  EXPECT_NE(dialog->GetEffects(), nullptr) << "\"Options\" chooses its effects in data/game.xml";
  EXPECT_FALSE(dialog->IsDisabled()) << "enabled once the show effect ended";
  EXPECT_EQ(Game::getMap()->gameState, 12) << "the state below is left alone";

  GameWindow* board = game->rootBoard();
  const int x = board->pointerX;
  ASSERT_EQ(game->Frames()->OnMouseMove(math::Point2(20, 700)), OE_OK);
  ASSERT_EQ(game->Frames()->OnMouseDown(math::Point2(20, 700), 1), OE_OK);
  ASSERT_EQ(game->Frames()->OnMouseUp(math::Point2(20, 700), 1), OE_OK);
  EXPECT_EQ(board->pointerX, x) << "the root board never saw the pointer";

  // Volumes as saved, thumbs placed by them.
  EXPECT_NEAR(SoundSystem::Instance()->MusicVolume(), 0.1f, 1e-5);
  EXPECT_NEAR(dialog->musicSlider->GetValue(), 0.1f, 1e-5);
  EXPECT_NEAR(dialog->soundSlider->GetValue(), 0.9f, 1e-5);
  EXPECT_NEAR(dialog->musicSlider->thumbX(), dialog->musicSlider->xAt(0.1f), 1e-3);

  // The cross closes it: hide effect, then removal.
  Click(game, CentreOf(*dialog->menuButton));
  Frames(game, 10);
  EXPECT_EQ(TopDialog<OptionsDialog>(game), nullptr);
  EXPECT_EQ(frames.back().frame, game->RootBoard());
}

TEST_F(OptionsDialogTest, VolumeStepsStopAtTheEndsAndAreSaved) {
  Click(game, CentreOf(*dialog->musicDown));
  EXPECT_FLOAT_EQ(SoundSystem::Instance()->MusicVolume(), 0.0f) << "0.1 - 0.25 stops at 0";
  EXPECT_EQ(Stored(ProfilesFile(user), "music"), "0.000000");
  Click(game, CentreOf(*dialog->soundUp));
  EXPECT_FLOAT_EQ(SoundSystem::Instance()->SoundVolume(), 1.0f) << "0.9 + 0.25 stops at 1";
  EXPECT_EQ(Stored(ProfilesFile(user), "sound"), "1.000000");
  EXPECT_NEAR(dialog->soundSlider->thumbX(), dialog->soundSlider->trackFinish(), 1e-3);
  Click(game, CentreOf(*dialog->soundDown));
  EXPECT_FLOAT_EQ(SoundSystem::Instance()->SoundVolume(), 0.75f);
}

TEST_F(OptionsDialogTest, DraggedVolumeChangesOnlyWhenTheDragEndsAndIsUsedAtTheNextStart) {
  TarvinSlider& slider = *dialog->musicSlider;
  widget::FrameManager* frames = game->Frames();
  const math::Point2 thumb(CentreOf(slider).x + slider.thumbX(), CentreOf(slider).y);
  ASSERT_EQ(frames->OnMouseMove(thumb), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(thumb, 1), OE_OK);
  ASSERT_TRUE(slider.isDragging());
  const float target = slider.trackBegin() + 0.6f * (slider.trackFinish() - slider.trackBegin());
  const math::Point2 end(thumb.x + (target - slider.thumbX()), thumb.y);
  ASSERT_EQ(frames->OnMouseDrag(math::Point2((thumb.x + end.x) / 2, thumb.y)), OE_OK);
  ASSERT_EQ(frames->OnMouseDrag(end), OE_OK);
  Frames(game, 2);
  EXPECT_NEAR(slider.GetValue(), 0.6f, 0.01f) << "the thumb follows";
  EXPECT_NEAR(SoundSystem::Instance()->MusicVolume(), 0.1f, 1e-5) << "nothing audible during the drag";
  EXPECT_EQ(Stored(ProfilesFile(user), "music"), "0.100000");
  ASSERT_EQ(frames->OnMouseUp(end, 1), OE_OK);
  EXPECT_NEAR(SoundSystem::Instance()->MusicVolume(), 0.6f, 0.01f);
  const float saved = std::stof(Stored(ProfilesFile(user), "music"));
  EXPECT_NEAR(saved, 0.6f, 0.01f);

  // A volume set by dragging stays off the quarter grid when stepped.
  Click(game, CentreOf(*dialog->musicUp));
  EXPECT_NEAR(SoundSystem::Instance()->MusicVolume(), saved + 0.25f, 1e-5);

  // The next start reads the profiles file again and plays its music at
  // the stored volume.
  SoundSystem::Instance()->SetMusicVolume(1.0f);
  ReadProfilesAsAStartDoes();
  playGameMusic(L"td/data/music/main_menu.ogg");
  EXPECT_NEAR(SoundSystem::Instance()->MusicVolume(), saved + 0.25f, 1e-5);
}

TEST_F(OptionsDialogTest, DeveloperKeysOnlyEverSetTheCheatFlag) {
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  map->cheatEnabled = false;
  Click(game, CentreOf(*dialog->cheatButton));
  EXPECT_TRUE(map->cheatEnabled);
  Click(game, CentreOf(*dialog->cheatButton));
  EXPECT_TRUE(map->cheatEnabled) << "a second press does not clear it";
  EXPECT_EQ(TopDialog<OptionsDialog>(game), dialog) << "the dialog stays open";
  Click(game, CentreOf(*dialog->okButton));
  Frames(game, 10);
  EXPECT_EQ(TopDialog<OptionsDialog>(game), nullptr);
  EXPECT_TRUE(map->cheatEnabled) << "closing does not clear it";
}

TEST_F(OptionsDialogTest, TheCheckedSwitchTakesNoClicks) {
  const bool windowed = game->Window()->IsWindowed();
  TarvinSwitchButton& checked = windowed ? *dialog->windowSwitch : *dialog->fullScreenSwitch;
  TarvinSwitchButton& other = windowed ? *dialog->fullScreenSwitch : *dialog->windowSwitch;
  EXPECT_TRUE(checked.isChecked());
  EXPECT_FALSE(other.isChecked());
  const size_t frameCount = game->Frames()->GetFrames().size();
  Click(game, CentreOf(checked));
  Frames(game, 2);
  EXPECT_EQ(game->Window()->IsWindowed(), windowed);
  EXPECT_EQ(game->Frames()->GetFrames().size(), frameCount) << "no message box either";
  EXPECT_EQ(checked.GetVisualState(), widget::ButtonNormal) << "not even pressed";
  EXPECT_EQ(Stored(ProfilesFile(user), "fs"), "");
}

// Run under Xvfb at 800 x 600 (the window does not fit: the message box)
// and at 1920 x 1080 (the mode switches and is kept for the next start).
TEST_F(OptionsDialogTest, WindowSwitchSwitchesOrSaysWhyNot) {
  if (game->Window()->IsWindowed()) GTEST_SKIP() << "starts in full screen without a stored choice";
  Click(game, CentreOf(*dialog->windowSwitch));
  Frames(game, 10);
  if (game->IsWindowTooLarge()) {
    TMessageBox* box = TopDialog<TMessageBox>(game);
    ASSERT_NE(box, nullptr) << "the message box is the top modal frame";
    EXPECT_EQ(game->Frames()->GetFrames().back().kind, widget::FrameManager::KindModal);
    EXPECT_FALSE(game->Window()->IsWindowed());
    EXPECT_TRUE(dialog->fullScreenSwitch->isChecked());
    EXPECT_EQ(Stored(ProfilesFile(user), "fs"), "");
    // Its button closes only the box.
    Click(game, math::Point2(516, 535));
    Frames(game, 4);
    EXPECT_EQ(TopDialog<OptionsDialog>(game), dialog);
    return;
  }
  EXPECT_TRUE(game->Window()->IsWindowed());
  EXPECT_TRUE(dialog->windowSwitch->isChecked());
  EXPECT_FALSE(dialog->fullScreenSwitch->isChecked());
  EXPECT_EQ(Stored(ProfilesFile(user), "fs"), "0");
  ReadProfilesAsAStartDoes();
  EXPECT_FALSE(PlayerProgress().isFullscreen()) << "the next start opens a window";
}

TEST(OptionsDialog, AFailedBuildIsLoggedAndDiscardedNeverLeftAsAModal) {
  const fs::path user = UserFolder();
  file::UserDataFileContainer::Create()->SetRoot((user / "xdg/Quillo/Ramparton/").wstring());
  const fs::path data = user / "data";
  fs::copy(DemoData(), data, fs::copy_options::recursive);
  fs::remove(data / "td/options.psd");
  Game* game = StartGame(data);
  Frames(game, 2);
  const size_t frameCount = game->Frames()->GetFrames().size();
  EXPECT_NE(openOptionsDialog(), OE_OK);
  EXPECT_TRUE(game->Frames()->GetQueuedAdditions().empty());
  Frames(game, 3);
  EXPECT_EQ(game->Frames()->GetFrames().size(), frameCount);
  std::ifstream log(user / "xdg/Quillo/Ramparton/log.html");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("options dialog could not be built"), std::string::npos);
}

} // namespace
} // namespace options_test
