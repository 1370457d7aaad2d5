#pragma once
// A game started in this process on the demo data (generated once per test
// program), with the options dialog opened the way the menus open it.
#include "App/Game.h"
#include "App/GameWindow.h"
#include "Screens/ModalDialogs.h"
#include "Screens/OptionsDialog.h"

#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Framework/GameWindow.h"
#include "Ostrane/Gui/FrameManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace options_test {

namespace fs = std::filesystem;

// The folders this process made, removed when its tests are done.
inline std::vector<fs::path>& MadeFolders() {
  static std::vector<fs::path> folders;
  return folders;
}

// The generated demo data, made once per test process (ctest runs the
// cases side by side, each in a process of its own) and removed at its end.
inline fs::path DemoData() {
  static const fs::path data = [] {
    const fs::path folder = fs::temp_directory_path() / ("demo_data_" + std::to_string(getpid()));
    fs::remove_all(folder);
    MadeFolders().push_back(folder);
    const std::string command = std::string(DATAGEN_EXE) + " " + folder.string();
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    return folder;
  }();
  return data;
}

// A user folder of the test's own (and of its process: ctest runs some
// cases twice at once, on displays of different sizes).
inline fs::path UserFolder() {
  const fs::path folder = fs::temp_directory_path() /
                          ("user_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "xdg/Quillo/Ramparton");
  MadeFolders().push_back(folder);
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  // A short runtime folder of its own (socket paths are limited), so the
  // games of earlier tests, still open, are not taken for a running copy.
  std::string runtime = (fs::temp_directory_path() / "optsXXXXXX").string();
  if (!mkdtemp(runtime.data())) ADD_FAILURE() << "no runtime folder";
  MadeFolders().push_back(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  return folder;
}

inline fs::path ProfilesFile(const fs::path& user) { return user / "xdg/Quillo/Ramparton/profiles.xml"; }

// Games stay alive to the end of the program, as the engine's singletons
// expect of an application.
Game* StartGame(const fs::path& data);

inline void Frames(Game* game, int count, float dt = 0.05f) {
  for (int i = 0; i < count; ++i) ASSERT_EQ(game->Frame(dt), OE_OK);
}

// The top frame when it is a dialog of that type.
template <class T>
T* TopDialog(Game* game) {
  const auto& frames = game->Frames()->GetFrames();
  return frames.empty() ? nullptr : dynamic_cast<T*>(frames.back().frame);
}

// The design point at the centre of a control's pictures.
inline math::Point2 CentreOf(const gui::GameControl& control) {
  const math::RectI& r = control.GetBounds();
  return math::Point2(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

inline void Click(Game* game, const math::Point2& at) {
  widget::FrameManager* frames = game->Frames();
  ASSERT_EQ(frames->OnMouseMove(at), OE_OK);
  ASSERT_EQ(frames->OnMouseDown(at, 1), OE_OK);
  ASSERT_EQ(frames->OnMouseUp(at, 1), OE_OK);
}

} // namespace options_test
