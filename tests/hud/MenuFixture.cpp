/*
 * Writes small picture folders and probe fonts to disk and builds a level controller over them for
 * each test. The two layer lists give the art of the dialog box and of the profiles screen, and
 * SetUp turns them into folders. The base fixture is set up first, then the files, then the fonts,
 * and the controller last, so that all of it is in place when a window opens. TearDown goes the
 * other way round.
 */
#include "hud/MenuFixture.h"

#include "draw/FontFixture.h"

#include "Ostrane/Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hud_test {

// The two button places are 240 px apart, so an ok moved by 120 is centred in the box: 412 + 100 =
// 512 = 252 + 260.
std::vector<Layer> DialogLayers() {
  return {
      {"button/b1_normal", 292, 484, 200, 64, 0},
      {"button/b1_over", 292, 484, 200, 64, 1},
      {"button/b1_cancel/pos", 532, 484, 200, 64, 2, false},
      {"button/b1_ok/pos", 292, 484, 200, 64, 3, false},
      {"text/caption", 266, 206, 492, 76, 4, false},
      {"text/message", 292, 292, 440, 172, 5, false},
      {"input", 312, 346, 400, 64, 6},
      {"box", 252, 190, 520, 400, 7},
  };
}

std::vector<Layer> ProfilesLayers() {
  std::vector<Layer> layers = {
      {"button/sel_normal", 312, 218, 400, 58, 0},
      {"button/sel_over", 312, 218, 400, 58, 1},
      {"button/b1_normal", 232, 560, 180, 62, 2},
      {"button/b1_over", 232, 560, 180, 62, 3},
      {"button/b1_create/pos", 232, 560, 180, 62, 4, false},
      {"button/b1_rename/pos", 422, 560, 180, 62, 5, false},
      {"button/b1_delete/pos", 612, 560, 180, 62, 6, false},
      {"button/b1_back/pos", 232, 630, 180, 62, 7, false},
      {"button/b1_confirm/pos", 612, 630, 180, 62, 8, false},
      {"text/caption", 232, 100, 560, 70, 9, false},
      {"text/hint", 422, 634, 180, 54, 10, false},
      {"text/select", 232, 168, 560, 44, 11, false},
      {"board", 202, 86, 620, 626, 12},
  };
  // The fifth slot is at 218 + 64 * 4 = 474 and ends at 532, above the buttons at 560. The last
  // numbers run 13 to 17 for the signs and 21 to 25 for the texts, so none repeats one used above.
  for (int n = 1; n <= 5; ++n) {
    const int y = 218 + 64 * (n - 1);
    const std::string digit = std::to_string(n);
    layers.push_back({"button/sel_p" + digit + "/pos", 312, y, 400, 58, 12 + n, false});
    layers.push_back({"text/profile" + digit, 312, y, 400, 58, 20 + n, false});
  }
  return layers;
}

void MenuTest::SetUp() {
  HudTest::SetUp();
  WritePictureFolder("td/ui", {{"button/play_btn", 862, 12, 48, 48, 0}});
  WritePictureFolder("td/data/mm", DialogLayers());
  WritePictureFolder("td/data/profiles", ProfilesLayers());
  // Copying a file does not create its folder, so this must come first.
  std::filesystem::create_directories("td/data/fonts");
  std::filesystem::copy_file(std::string(OSTRANE_DRAW_DATA) + "/page0.png", "td/data/fonts/page0.png");
  for (const wchar_t* name : {L"main_32_2", L"main_42_3"}) {
    const std::wstring path = std::wstring(L"td/data/fonts/") + name;
    // The stream is a temporary that closes at the end of this statement, so the font file is
    // complete before Load reads it.
    std::ofstream(std::filesystem::path(path + L".fnt")) << draw_test::MakeFnt();
    fonts.push_back(resource::ResourceManager::Instance()->Get<render::BMFont>(path));
    fonts.back()->mRender = &render;
    ASSERT_EQ(fonts.back()->Load(), OE_OK);
  }
  map = std::make_unique<TDMap>();
}

// The controller goes while the fonts are still loaded. A failed assertion in SetUp leaves it
// null, which reset accepts.
void MenuTest::TearDown() {
  map.reset();
  for (auto& font : fonts) font->UnLoad();
  fonts.clear();
  HudTest::TearDown();
}

} // namespace hud_test
