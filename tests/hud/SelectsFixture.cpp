/*
 * Lays out the files that the tests of the episode and level select screens run on, then builds a
 * controller over them. SetUp writes the pictures and strings but leaves the controller to
 * MakeMap, because the rows of the setup sheet differ from test to test. Win stores results
 * through that controller's progress, so MakeMap has to come first. TearDown drops the controller
 * before the base fixture cleans up.
 */
#include "hud/SelectsFixture.h"

#include "Content/LevelResult.h"
#include "Content/LocalStrings.h"
#include "Content/PlayerProgress.h"

#include <filesystem>
#include <fstream>

namespace hud_test {

namespace {

// The path needs a folder part, which is created if missing. An existing file is replaced, and the
// temporary stream closes at the end of the statement, so the text can be read back at once.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

} // namespace

void SelectsTest::SetUp() {
  HudTest::SetUp();
  // The chapter plates are 300, 301 and 302 pixels wide, so a width of 301 identifies chapter_02.
  WritePictureFolder("td/episode_select", {
                                              {"background", 0, 0, 32, 32, 0},
                                              {"button/play", 412, 600, 200, 80, 1},
                                              {"button/arrow_left", 60, 340, 80, 80, 2},
                                              {"button/arrow_right", 884, 340, 80, 80, 3},
                                              {"button/back", 20, 690, 120, 60, 4},
                                              {"button/shop", 884, 690, 120, 60, 5},
                                              {"text/levelName", 262, 120, 500, 60, 6, false},
                                              {"text/caption", 262, 20, 500, 60, 7, false},
                                              {"text/stars", 800, 20, 200, 40, 8, false},
                                              {"plates/lock", 0, 0, 90, 110, 9},
                                              {"plates/new", 0, 0, 70, 40, 10},
                                              {"plates/chapter_01", 0, 0, 300, 360, 11},
                                              {"plates/chapter_02", 0, 0, 301, 360, 12},
                                              {"plates/chapter_03", 0, 0, 302, 360, 13},
                                          });
  // Each plate picture has its own width, so a test can tell them apart.
  WritePictureFolder("td/level_select", {
                                            {"background", 0, 0, 32, 32, 0},
                                            {"skulls", 0, 0, 32, 32, 1},
                                            {"text/episode", 212, 40, 600, 80, 2, false},
                                            {"text/gems", 850, 20, 150, 40, 3, false},
                                            {"button/back", 20, 690, 120, 60, 4},
                                            {"button/upgrade", 880, 690, 120, 60, 5},
                                            {"button/locked_d", 10, 10, 120, 110, 6},
                                            {"button/unlocked_d", 10, 10, 120, 110, 7},
                                            {"plate/super", 0, 0, 110, 110, 8},
                                            {"plate/complete", 0, 0, 111, 110, 9},
                                            {"plate/incomplete", 0, 0, 112, 110, 10},
                                            {"plate/locked", 0, 0, 113, 110, 11},
                                            {"plate/new", 0, 0, 60, 31, 12},
                                            {"stars_plate/plate", 0, 0, 100, 30, 13},
                                            {"stars_plate/star", 0, 0, 30, 30, 14},
                                            {"tabs/up_button_ac", 300, 100, 180, 60, 15},
                                            {"tabs/up_button_in", 300, 100, 180, 60, 16},
                                        });
  // One key and its text per row, split by a semicolon. The %d, %s and %n reach the file as they
  // stand, since WriteText streams the text and formats nothing.
  WriteText("td/strings.csv",
            "episode0;The Marsh\nepisode1;The Hills\nepisodeHardcore0;The Marsh, hard\n"
            "episodes_caption;Episodes\ncomingSoon;Coming soon\nunlockEpisodeText;Need %d stars %s%n\n"
            "episodeSelectNew;New\nlevel_tab_0;Easy\nlevel_tab_1;Normal\nlevel_tab_2;Hard\n"
            "HardcoreTitle;Hardcore\nHardcoreDescMessage;No mercy\n");
  // The strings are loaded into a shared instance, so the file has to be written before this call.
  LocalStrings::Instance()->load(L"td/strings.csv");
}

void SelectsTest::TearDown() {
  map.reset();
  HudTest::TearDown();
}

// setupRows follow the header row directly, so each row must bring its own line end. The sheet is
// on disk before the controller is built, and the new profile gives Win something to save under.
// On a second call the new TDMap is built while the old one still exists, because the assignment
// releases the old one last.
void SelectsTest::MakeMap(const std::string& setupRows) {
  WriteText("td/setup_sheet.csv", "-1;levels;hardcore;stars;x\n" + setupRows);
  map = std::make_unique<TDMap>();
  map->progress->createProfile(L"Anna");
}

// Records a result without playing a level. The mode goes in twice, in the result and as an
// argument, and the two must agree.
void SelectsTest::Win(int episode, int level, int mode, int stars) {
  LevelResult result;
  result.stars = stars;
  result.mode = mode;
  map->progress->saveLevelResult(episode, level, mode, result);
}

} // namespace hud_test
