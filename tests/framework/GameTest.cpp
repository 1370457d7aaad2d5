// The game's application object on the framework, in this process.
#include "App/Game.h"

#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Gui/BaseBoard.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/ImageLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

app::Application* CreateApplication() { return new Game(); }

namespace {

namespace fs = std::filesystem;

std::vector<Game*> gGames;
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
  }
};
const testing::Environment* const gCloseWindows = testing::AddGlobalTestEnvironment(new CloseWindows);

// A folder of this test's own, also as the user's data folder and the
// folder where running copies are found.
fs::path OwnFolder() {
  const fs::path folder =
      fs::path(OSTRANE_TEST_BINARY_DIR) / ("game_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(folder);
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

} // namespace
