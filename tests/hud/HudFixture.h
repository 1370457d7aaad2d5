#pragma once
// A recording renderer the windows' pictures load through, an empty
// scratch folder of the test's own as the current folder, and a writer of
// small picture folders.
#include "draw/DrawFixture.h"
#include "support/TestFolder.h"

#include "Ostrane/Core/Render/RenderTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hud_test {

// One layer: its full name, rectangle and layer index. A place (a text
// layer) is listed without a picture file.
struct Layer {
  std::string name;
  int x, y, w, h;
  int index = 0;
  bool picture = true;
};

void WritePictureFolder(const std::filesystem::path& folder, const std::vector<Layer>& layers);

class HudTest : public draw_test::DrawFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Top-left and bottom-right corners of every quad drawn since the frame
  // began.
  std::vector<std::pair<render::SVertex2D, render::SVertex2D>> Quads();

  std::filesystem::path mFolder;
  testsupport::TestFolder mScratch;
};

} // namespace hud_test
