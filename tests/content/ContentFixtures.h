#pragma once
// A software-device renderer the game's pictures load through, a working
// folder of the test's own, and a writer of small picture folders.
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content_test {

class TestRenderDX9 : public render::RenderDX9 {
 protected:
  void QueryWindow(bool* windowed, bool* minimized, bool* active) override {
    *windowed = true;
    *minimized = false;
    *active = true;
  }
  void Sleep(uint32_t) override {}
};

// One layer of a picture folder: its full name, rectangle and a solid colour
// (0xAARRGGBB) with a darker one-pixel border so turns and places show.
struct Layer {
  std::string name;
  int x, y, w, h;
  uint32_t colour = 0xFFFFFFFFu;
  int index = 0;
};

// Writes "layers.xml" and one picture per layer under `folder`.
void WritePictureFolder(const std::filesystem::path& folder, const std::vector<Layer>& layers);

// Every test runs in an empty folder of its own as the current folder, with
// the game's sets cleared and the pictures loading through `render`.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static constexpr int kWidth = 256;
  static constexpr int kHeight = 192;

  std::filesystem::path mFolder;
  testsupport::TestFolder mScratch;
  TestRenderDX9 render;
};

} // namespace content_test
