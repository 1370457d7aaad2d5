// The game's application object on the framework, in this process.
#include "App/Game.h"
#include "App/GameWindow.h"
#include "Hud/HUD.h"
#include "Content/PlayerProgress.h"
#include "Content/UpgradeTable.h"
#include "Hud/HUDButtonOver.h"
#include "Level/LevelPurse.h"
#include "Level/TDMap.h"
#include "Content/PlayerProgress.h"
#include "Content/TDButtonFrame.h"
#include "Hud/HUDTabBar.h"
#include "Screens/HUDEpisodeSelectIOS.h"
#include "Screens/HUDLevelSelect.h"
#include "Screens/HUDMainMenu.h"
#include "Screens/HUDShopWindow.h"
#include "Screens/ShopItemPlate.h"
#include "Hud/HUDScrollPanel.h"
#include "Screens/TDSplashScreens.h"
#include "support/LevelIntro.h"

#include "Ostrane/Core/File/Packer.h"
#include "Ostrane/Core/Render/ParticleEmitter.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Core/Sound/SoundSystem.h"
#include "Platform/d3d9/D3D9.h"
#include "Platform/win32/Win32Messages.h"
#include "Platform/win32/Win32Window.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Gui/BaseBoard.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/ImageLayer.h"
#include "Ostrane/Gui/TextLayer.h"

#include "support/HudLookups.h"
#include "support/PushedInput.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>

app::Application* CreateApplication() { return new Game(); }

namespace {

namespace fs = std::filesystem;

std::vector<Game*> gGames;
std::vector<fs::path> gFolders;
// Short: socket paths are limited.
char gRuntime[] = "/tmp/rampXXXXXX";

class CloseWindows : public testing::Environment {
 public:
  void TearDown() override {
    for (Game* game : gGames) {
      if (!game->Window()) continue;
      base::Task* window = game->Window();
      window->Finish();
      window->Update(0.0f);
    }
    if (gRuntime[9] != 'X') fs::remove_all(gRuntime);
    for (const fs::path& folder : gFolders) fs::remove_all(folder);
  }
};
const testing::Environment* const gCloseWindows = testing::AddGlobalTestEnvironment(new CloseWindows);

// A folder of this test's own, also as the user's data folder and the
// folder where running copies are found.
fs::path OwnFolder() {
  // The process too: ctest also runs some cases a second time on a display
  // of their own, perhaps at the same time.
  const fs::path folder =
      fs::temp_directory_path() /
      ("game_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
       std::to_string(::getpid()));
  fs::remove_all(folder);
  gFolders.push_back(folder);
  fs::create_directories(folder / "xdg/Quillo/Ramparton");
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  if (gRuntime[9] == 'X' && !mkdtemp(gRuntime)) ADD_FAILURE() << "no runtime folder";
  setenv("XDG_RUNTIME_DIR", gRuntime, 1);
  return folder;
}

Game* NewGame() {
  auto* game = new Game();
  gGames.push_back(game);
  return game;
}

TEST(Game, WindowModeComesFromTheProfile) {
  const fs::path folder = OwnFolder();
  const fs::path profiles = folder / "xdg/Quillo/Ramparton/profiles.xml";
  const std::wstring root = (folder / "xdg/Quillo/Ramparton/").wstring();
  struct Case {
    const char* fs; // the current profile's "fs" element, or none
    bool windowed;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"<fs v=\"false\"/>", true}, Case{"<fs v=\"true\"/>", false},
                        Case{"<fs/>", true}}) {
    if (c.fs) {
      std::ofstream(profiles) << "<Profiles currentProfile=\"p\"><Profile name=\"p\">" << c.fs
                              << "</Profile></Profiles>";
    } else {
      fs::remove(profiles);
    }
    file::UserDataFileContainer::Create()->SetRoot(root);
    Game* game = NewGame();
    ASSERT_EQ(game->PreInit(), OE_OK);
    EXPECT_EQ(game->Windowed(), c.windowed) << (c.fs ? c.fs : "no fs element");
    EXPECT_EQ(file::FileManager::Instance()->mMounts[L"td/"], L"data.dat");
  }
}

class KeyBoard : public widget::BaseBoard {
 public:
  OEResultEnum OnKeyDown(int32_t key) override {
    events.push_back("down " + std::to_string(key));
    return OE_OK;
  }
  OEResultEnum OnKeyUp(int32_t key) override {
    events.push_back("up " + std::to_string(key));
    return OE_OK;
  }
  OEResultEnum OnChar(int32_t character) override {
    events.push_back("char " + std::to_string(character));
    return OE_OK;
  }
  std::vector<std::string> events;
};

TEST(Game, StartsOnTheFrameworkAndSendsKeysStraightToItsRootBoard) {
  const fs::path folder = OwnFolder();
  Game* game = NewGame();
  game->SetArguments({L"--data_path", folder.wstring()});
  ASSERT_EQ(game->InitPlatform(), OE_OK);
  ASSERT_EQ(game->Init(), OE_OK);
  EXPECT_EQ(Game::instance(), game);
  ASSERT_NE(game->RootBoard(), nullptr);
  EXPECT_FLOAT_EQ(game->RootRect().x, -171.0f);
  EXPECT_TRUE(fs::exists(folder / "xdg/Quillo/Ramparton/log.html"));

  auto* board = new KeyBoard();
  ASSERT_EQ(game->SetRootBoard(board), OE_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(game->Frame(0.016f), OE_OK);
  ASSERT_EQ(game->Frames()->GetFrames().size(), 1u);
  EXPECT_EQ(game->Frames()->GetFrames()[0].frame, board);

  EXPECT_EQ(game->OnKeyDown(97), OE_OK);
  EXPECT_EQ(game->OnChar(L'a'), OE_OK);
  EXPECT_EQ(game->OnKeyUp(97), OE_OK);
  EXPECT_EQ(board->events, (std::vector<std::string>{"down 97", "char 97", "up 97"}));
}

TEST(Game, ImageLayerOwnsItsPictureOrNothingIsMade) {
  const fs::path folder = OwnFolder();
  fs::create_directories(folder / "pics");
  fs::copy_file(fs::path(OSTRANE_TEST_DATA) / "../draw/data/sprite.png", folder / "pics/sprite.png");
  Game* game = NewGame();
  game->SetArguments({L"--data_path", folder.wstring()});
  ASSERT_EQ(game->InitPlatform(), OE_OK);
  ASSERT_EQ(game->Init(), OE_OK);

  int marker = 0;
  layer::ImageLayer* layer = reinterpret_cast<layer::ImageLayer*>(&marker);
  EXPECT_EQ(game->CreateImageLayer(L"pics/missing", nullptr, &layer, true), OE_FAIL);
  EXPECT_EQ(layer, nullptr);

  base::ImageInfo info;
  ASSERT_EQ(game->CreateImageLayer(L"pics/sprite", nullptr, &layer, true, &info), OE_OK);
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(layer->GetImage(), nullptr);
  EXPECT_TRUE(layer->OwnsImage());
  EXPECT_EQ(layer->GetImage()->Width(), 16);
  EXPECT_FLOAT_EQ(info.mRect.width, 16.0f);
  EXPECT_FLOAT_EQ(layer->GetPosition().x, info.mRect.x);
  delete layer;
}

// The demo data as shipped: the generator's tree with "td/" packed into
// "data.dat" by the engine's packer and the loose "td/" folder removed.
fs::path ShippedData(const fs::path& folder) {
  const fs::path data = folder / "game";
  const std::string command = std::string(DATAGEN_EXE) + " " + data.string();
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
  file::FileManager* files = file::FileManager::Instance();
  files->SetCurrentFolder(data.wstring());
  EXPECT_EQ(file::PackFolder(L"td/", L"data.dat"), OE_OK);
  fs::remove_all(data / "td");
  EXPECT_TRUE(fs::exists(data / "data.dat"));
  EXPECT_TRUE(fs::exists(data / "data/game.xml")) << "loose beside the archive";
  return data;
}

Game* StartGame(const fs::path& data) {
  Game* game = NewGame();
  game->SetArguments({L"--data_path", data.wstring()});
  EXPECT_EQ(game->InitPlatform(), OE_OK);
  EXPECT_EQ(game->Init(), OE_OK);
  return game;
}

TEST(Game, StartsFromThePackedArchiveAlone) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  GameWindow* board = game->rootBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(Game::getMap(), nullptr);
  EXPECT_EQ(Game::getMap(), board->getMap());
  EXPECT_EQ(Game::getMap()->gameState, 12) << "the splash sequence";

  for (const wchar_t* name : {L"main_32_1", L"main_32_2", L"main_42_1", L"main_42_2", L"main_42_3", L"main_80"}) {
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    const GameWindow::FontHandle& font = board->font(name);
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->IsLoaded());
    for (wchar_t c : std::wstring(L"0123456789+/:-")) EXPECT_TRUE(font->HasGlyph(c)) << static_cast<int>(c);
  }
  // Names typed on European keyboard layouts.
  const GameWindow::FontHandle& typing = board->font(L"main_32_2");
  for (wchar_t c : std::wstring(L"Zz\u00e9\u00df\u0105\u0142\u0151\u03bb\u0416\u0451\u0457\u20ac")) {
    EXPECT_TRUE(typing->HasGlyph(c)) << static_cast<int>(c);
  }

  render::ParticleSystem* particles = render::ParticleSystem::Instance();
  for (const char* name : {"active", "active_btn", "active_lvl", "damage_h", "build", "upgrade", "t_line", "mg_00",
                           "portal_1", "blow_bub", "hammer", "btfly", "fog_01", "blik_1", "blik_2", "blik_4", "blik_6",
                           "sh_snow", "tr1", "bird", "lava_3", "fire_fly_2"}) {
    std::unique_ptr<render::ParticleEmitter> emitter(particles->CreateEmitter(name));
    EXPECT_TRUE(emitter) << name;
  }
  EXPECT_GT(particles->AtlasCount(), 0u);
  EXPECT_NE(particles->GetAtlas(0), nullptr);

  ASSERT_TRUE(game->mobShader());
  EXPECT_TRUE(game->mobShader()->IsLoaded());
  ASSERT_NE(game->mobShader()->color2Variable(), nullptr);
  EXPECT_NE(game->mobShader()->TextureVariable(), nullptr);
  EXPECT_EQ(game->mobShader()->setColor2(math::Point4(1.0f, 0.5f, 0.5f, 1.0f)), OE_OK);
  EXPECT_TRUE(game->mobShader()->color2Variable()->IsChanged());

  EXPECT_NE(game->leftSide(), nullptr);
  EXPECT_NE(game->rightSide(), nullptr);
  EXPECT_NE(game->loadingImage(), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(game->Frame(0.016f), OE_OK);

  // The menu music plays from the archive.
  SoundSystem* sound = SoundSystem::Instance();
  EXPECT_EQ(sound->CurrentMusicName(), "td/data/music/main_menu.ogg");
  EXPECT_NE(sound->MusicStream(), 0u);
}

TEST(Game, LoadingPictureIsOneWholeFrameButNeverInsideAnother) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  ASSERT_NE(game->loadingImage(), nullptr);
  ASSERT_EQ(game->Frame(0.016f), OE_OK);
  d3d9::IDirect3DDevice9* device = d3d9::LastCreatedDevice();
  ASSERT_NE(device, nullptr);

  // The middle of the screen: the picture's castle, black in a frame of
  // the empty board.
  auto middle = [device] {
    const d3d9::IDirect3DSurface9* front = device->FrontBuffer();
    return front->Pixels()[(front->Height() / 2) * front->PitchPixels() + front->Width() / 2] & 0xFFFFFFu;
  };
  EXPECT_EQ(middle(), 0u);
  const uint64_t presents = device->PresentCount();
  game->drawLoadingScreen();
  EXPECT_EQ(device->PresentCount(), presents + 1);
  EXPECT_NE(middle(), 0u) << "the loading picture reached the screen";

  // A frame being recorded keeps its records: the loading frame is left
  // out and the frame in progress still reaches the screen whole.
  render::Render* renderer = game->Renderer();
  ASSERT_EQ(renderer->BeginFrame(), OE_OK);
  const uint64_t recorded = renderer->Commands().Position();
  game->drawLoadingScreen();
  EXPECT_EQ(renderer->Commands().Position(), recorded);
  ASSERT_EQ(renderer->EndFrame(), OE_OK);
  ASSERT_EQ(renderer->Present(), OE_OK);
  ASSERT_EQ(renderer->Execute(), OE_OK);
  EXPECT_EQ(device->PresentCount(), presents + 2);
  ASSERT_EQ(game->Frame(0.016f), OE_OK);
  EXPECT_EQ(device->PresentCount(), presents + 3);
  EXPECT_EQ(middle(), 0u);

  // Without a window (a level built in a test) it does nothing.
  NewGame()->drawLoadingScreen();
}

// The "v" of the current profile's "fs" as the file holds it: -1 without
// the element.
int StoredFullScreen(const fs::path& profiles) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(profiles.c_str()) != tinyxml2::XML_SUCCESS) return -1;
  const tinyxml2::XMLElement* profile = document.RootElement()->FirstChildElement("Profile");
  const tinyxml2::XMLElement* fs = profile ? profile->FirstChildElement("fs") : nullptr;
  return fs ? fs->BoolAttribute("v", false) : -1;
}

TEST(Game, ScreenModeChoiceIsStoredOnlyWhenTheModeReallyChanged) {
  const fs::path folder = OwnFolder();
  const fs::path profiles = folder / "xdg/Quillo/Ramparton/profiles.xml";
  std::ofstream(profiles) << "<Profiles currentProfile=\"p\"><Profile name=\"p\"/></Profiles>";
  Game* game = StartGame(folder);
  ASSERT_NE(game->Window(), nullptr);
  const bool start = game->Window()->IsWindowed();
  EXPECT_FALSE(start) << "a profile without \"fs\" starts in full screen";
  EXPECT_EQ(StoredFullScreen(profiles), -1) << "starting writes nothing";
  ASSERT_EQ(game->SwitchScreenMode(), OE_OK);
  if (game->Window()->IsWindowed() == start) {
    // Refused (the window does not fit this display): nothing is stored.
    EXPECT_EQ(StoredFullScreen(profiles), -1);
    return;
  }
  EXPECT_EQ(StoredFullScreen(profiles), 0);
  ASSERT_EQ(game->SwitchScreenMode(), OE_OK);
  EXPECT_EQ(StoredFullScreen(profiles), 1);
}

TEST(Game, LosingFocusPausesALevelInPlayAndOnlyTheSoundOnAMenu) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(folder);
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  map->gameState = 7;
  game->OnDeactivate();
  EXPECT_EQ(map->gameState, 7);
  EXPECT_FLOAT_EQ(map->gameSpeed, 1.0f);
  game->OnActivate();
  map->gameState = 0;
  game->OnDeactivate();
  EXPECT_EQ(map->gameState, 4);
  EXPECT_FLOAT_EQ(map->gameSpeed, 0.0f);
  game->OnActivate();
}

// Needs a display wider than 1366:768 (ctest runs it under Xvfb at
// 2560 x 1080): the bars left and right of the design area.
TEST(Game, SidePanelsFillThePillarboxBarsOnlyOnTheMenusThatShowThem) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  if (!game->HasBars() || !game->BarsAreVertical()) GTEST_SKIP() << "this display has no bars left and right";
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  d3d9::IDirect3DDevice9* device = d3d9::LastCreatedDevice();
  ASSERT_NE(device, nullptr);
  // Just inside the left bar's inner edge and the right bar's, half way
  // down the screen.
  auto inBars = [device] {
    const d3d9::IDirect3DSurface9* front = device->FrontBuffer();
    const int bar = (front->Width() - front->Height() * 1366 / 768) / 2;
    const uint32_t* row = front->Pixels() + (front->Height() / 2) * front->PitchPixels();
    return std::make_pair(row[bar - 4] & 0xFFFFFFu, row[front->Width() - bar + 4] & 0xFFFFFFu);
  };
  auto frameDraws = [&] {
    const uint64_t before = device->DrawCallCount();
    EXPECT_EQ(game->Frame(0.016f), OE_OK);
    return device->DrawCallCount() - before;
  };
  // With no screen up and the HUD silent (the splash and menu states) the
  // board draws nothing of its own: a frame is the design-size target's
  // one draw onto the screen, or no draw at all without a target.
  for (int i = 0; i < 5 && !(map->hud->windows().empty() && map->hud->pendingWindows().empty()); ++i) {
    map->hud->clearWindows();
    EXPECT_EQ(game->Frame(0.016f), OE_OK);
  }
  const uint64_t bare = game->Target() ? 1u : 0u;
  for (int state : {5, 6, 8, 16, 0, 4, 7, 12, 13}) {
    map->gameState = state;
    map->hud->clearWindows();
    const uint64_t draws = frameDraws();
    const auto [left, right] = inBars();
    const bool shown = state == 5 || state == 6 || state == 8 || state == 16;
    EXPECT_EQ(left != 0u, shown) << "state " << state;
    EXPECT_EQ(right != 0u, shown) << "state " << state;
    // Not even black bars where nothing is shown.
    if (shown) {
      EXPECT_GT(draws, bare) << "state " << state;
    } else if (state == 7 || state == 12) {
      EXPECT_EQ(draws, bare) << "state " << state;
    }
  }
}

// Mouse events pushed into the game's window, as the player's would come:
// design points turned into window points by the screen layout.
class Pointer : public testsupport::PushedInput {
 public:
  explicit Pointer(Game* game) : PushedInput(game) {}
  // One notch of the wheel, towards the player when `down`.
  void Wheel(bool down) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = mId;
    e.wheel.y = down ? -1 : 1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Frames(1);
  }
  void Click(float x, float y) {
    Button(true, x, y);
    Frames(2);
    Button(false, x, y);
    Frames(2);
  }
};

// The road a player takes into a level, clicked through the real input
// path: "Play" on the main menu, the episode select's "play", the first
// level's plate. On a display with bars left and right (ctest runs it a
// second time at 2560 x 1080) both selects show the side panels there.
TEST(Game, PlayLeadsThroughTheEpisodeAndLevelSelectsIntoALevel) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  map->progress->createProfile(L"Anna");
  Pointer pointer(game);
  map->hud->clearWindows();
  map->hud->openMainMenu();
  pointer.Frames(2);
  auto* menu = dynamic_cast<HUDMainMenu*>(map->hud->topWindow());
  ASSERT_NE(menu, nullptr);
  const HUDButtonOver* play = testsupport::ButtonOf(menu->hoverButtons, L"play");
  ASSERT_NE(play, nullptr);

  const bool bars = game->HasBars() && game->BarsAreVertical();
  d3d9::IDirect3DDevice9* device = d3d9::LastCreatedDevice();
  auto barsLit = [device] {
    const d3d9::IDirect3DSurface9* front = device->FrontBuffer();
    const int bar = (front->Width() - front->Height() * 1366 / 768) / 2;
    const uint32_t* row = front->Pixels() + (front->Height() / 2) * front->PitchPixels();
    return (row[bar - 4] & 0xFFFFFFu) != 0u && (row[front->Width() - bar + 4] & 0xFFFFFFu) != 0u;
  };

  pointer.Click(play->labelX + play->labelW / 2, play->labelY + play->labelH / 2);
  EXPECT_EQ(map->gameState, 5);
  auto* episodes = dynamic_cast<HUDEpisodeSelectIOS*>(map->hud->topWindow());
  ASSERT_NE(episodes, nullptr);
  EXPECT_EQ(episodes->carousel->count(), map->episodeCount());
  if (bars && device) {
    EXPECT_TRUE(barsLit()) << "episode select";
  }

  const TDButtonFrame* start = episodes->findButton(L"play");
  ASSERT_NE(start, nullptr);
  pointer.Click(start->x + start->w / 2, start->y + start->h / 2);
  EXPECT_EQ(map->gameState, 6);
  auto* levels = dynamic_cast<HUDLevelSelect*>(map->hud->topWindow());
  ASSERT_NE(levels, nullptr);
  ASSERT_FALSE(levels->plates.empty());
  // The tabs and the title hang in the root board's layer tree.
  EXPECT_EQ(levels->tabBar->rootLayer->GetParent(), game->rootBoard()->GetLayer());
  EXPECT_EQ(levels->title->GetParent(), game->rootBoard()->GetLayer());
  if (bars && device) {
    EXPECT_TRUE(barsLit()) << "level select";
  }

  const layer::Layer* title = levels->title.get();
  const layer::Layer* tabs = levels->tabBar->rootLayer.get();
  const LevelPlate& first = *levels->plates[0];
  pointer.Click(first.x + first.width / 2, first.y + first.height / 2);
  // The first level opens its unlock message; it is answered item by item.
  for (int i = 0; i < 50 && map->gameState == 11; ++i) pointer.Click(testsupport::kUnlockOkX, testsupport::kUnlockOkY);
  EXPECT_EQ(map->gameState, 0);
  EXPECT_EQ(map->episode, 0);
  EXPECT_EQ(map->level, 0);
  EXPECT_FALSE(map->levelPath.empty());
  EXPECT_EQ(map->hud->topWindow(), nullptr);
  // The select's layers left the tree with it.
  for (const layer::Layer* child : game->rootBoard()->GetLayer()->GetChildren()) {
    EXPECT_NE(child, title);
    EXPECT_NE(child, tabs);
  }
}

TEST(Game, PressesSkipTheSplashLogosIntoTheMainMenuWhoseQuitEndsTheGame) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  Pointer pointer(game);
  pointer.Frames(3);
  EXPECT_EQ(map->gameState, 12);
  auto* splash = dynamic_cast<TDSplashScreens*>(map->hud->topWindow());
  ASSERT_NE(splash, nullptr);
  const size_t logos = splash->logos.size();
  ASSERT_GE(logos, 2u);
  EXPECT_EQ(splash->current, 0);
  pointer.Click(300, 300);
  EXPECT_EQ(splash->current, 1) << "one press, one logo";
  for (size_t i = 1; i < logos; ++i) pointer.Click(300, 300);
  EXPECT_EQ(map->gameState, 7);
  ASSERT_NE(dynamic_cast<HUDMainMenu*>(map->hud->topWindow()), nullptr);

  // The strip at the bottom opens the profiles.
  pointer.Click(512, 740);
  EXPECT_EQ(map->gameState, 13);
  map->hud->clearWindows();
  map->hud->openMainMenu();
  pointer.Frames(2);
  // Quit.
  auto* menu = dynamic_cast<HUDMainMenu*>(map->hud->topWindow());
  ASSERT_NE(menu, nullptr);
  const HUDButtonOver* quit = testsupport::ButtonOf(menu->hoverButtons, L"cloze");
  ASSERT_NE(quit, nullptr);
  EXPECT_FALSE(game->IsStopRequested());
  pointer.Button(true, quit->labelX + quit->labelW / 2, quit->labelY + quit->labelH / 2);
  pointer.Frames(1);
  pointer.Button(false, quit->labelX + quit->labelW / 2, quit->labelY + quit->labelH / 2);
  pointer.Frames(0);
  EXPECT_TRUE(game->IsStopRequested()) << "the program is finishing";
}

// The shop over the demo data, opened from the main menu and bought in by
// the player's clicks. On a display wider than 1366:768 (ctest also runs it
// under Xvfb at 2560 x 1080) the side panels fill the bars beside it.
TEST(Game, TheShopOpensFromTheMenuAndBuysAStepWithAClickBesideItsSidePanels) {
  const fs::path folder = OwnFolder();
  Game* game = StartGame(ShippedData(folder));
  TDMap* map = Game::getMap();
  ASSERT_NE(map, nullptr);
  map->progress->createProfile(L"Anna");
  map->purse->addGems(10);
  Pointer pointer(game);
  map->hud->clearWindows();
  map->hud->openMainMenu();
  pointer.Frames(2);
  auto* menu = dynamic_cast<HUDMainMenu*>(map->hud->topWindow());
  ASSERT_NE(menu, nullptr);
  const HUDButtonOver* shopButton = testsupport::ButtonOf(menu->hoverButtons, L"shop");
  ASSERT_NE(shopButton, nullptr);
  pointer.Click(shopButton->labelX + shopButton->labelW / 2, shopButton->labelY + shopButton->labelH / 2);
  pointer.Frames(1);
  EXPECT_EQ(map->gameState, 8);
  auto* shop = dynamic_cast<HUDShopWindow*>(map->hud->topWindow());
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->plates.empty());
  const Upgrade& first = *shop->plates[0]->upgrade;
  ASSERT_FALSE(first.steps.empty());
  const int price = first.steps[0]->cost_r;
  ASSERT_LE(price, 10);

  // The first plate's buy button, where the demo art draws it.
  pointer.Click(730, 230);
  EXPECT_EQ(map->progress->getUpgradeLevel(first.id), 0);
  EXPECT_EQ(map->purse->gems, 10 - price);
  EXPECT_EQ(shop->gemsText->GetText(), std::to_wstring(10 - price));

  // The wheel turned towards the player scrolls the list down.
  ASSERT_GE(shop->plates.size(), 5u);
  pointer.Wheel(true);
  EXPECT_FLOAT_EQ(shop->scrollPanel->position, 120.0f / 1024.0f);
  pointer.Wheel(false);
  EXPECT_FLOAT_EQ(shop->scrollPanel->position, 0.0f);

  if (!game->HasBars() || !game->BarsAreVertical()) return;
  d3d9::IDirect3DDevice9* device = d3d9::LastCreatedDevice();
  ASSERT_NE(device, nullptr);
  const d3d9::IDirect3DSurface9* front = device->FrontBuffer();
  const int bar = (front->Width() - front->Height() * 1366 / 768) / 2;
  const uint32_t* row = front->Pixels() + (front->Height() / 2) * front->PitchPixels();
  EXPECT_NE(row[bar - 4] & 0xFFFFFFu, 0u) << "left panel";
  EXPECT_NE(row[front->Width() - bar + 4] & 0xFFFFFFu, 0u) << "right panel";
  // The shop between them: its backdrop, not the black of an empty board.
  EXPECT_NE(row[front->Width() / 2] & 0xFFFFFFu, 0u);
}

} // namespace
