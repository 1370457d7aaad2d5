/*
 * Writes small picture folders to disk and gives each HUD test a private folder, a renderer for
 * its pictures and a reading of what it drew. SetUp enters the scratch folder before it resets
 * mounts and loads profiles, and hands out the renderer only once the base fixture has run. Quads
 * ends the recorded frame, so a test that draws again must begin a new one first.
 */
#include "hud/HudFixture.h"

#include "Content/GamePictures.h"
#include "d3d9/GoldenImage.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/Profiles.h"
#include "Ostrane/Core/File/UserDataFileContainer.h"
#include "Platform/win32/Win32Process.h"

#include <fstream>
#include <unistd.h>

// The tests make no application.
app::Application* CreateApplication() { return nullptr; }

namespace hud_test {

void WritePictureFolder(const std::filesystem::path& folder, const std::vector<Layer>& layers) {
  std::filesystem::create_directories(folder);
  std::ofstream xml(folder / "layers.xml");
  xml << "<Layers>\n";
  for (const Layer& layer : layers) {
    xml << "  <Layer name=\"" << layer.name << "\" x=\"" << layer.x << "\" y=\"" << layer.y << "\" width=\""
        << layer.w << "\" height=\"" << layer.h << "\" ind=\"" << layer.index << "\"/>\n";
    if (!layer.picture) continue;
    const std::vector<uint32_t> pixels(static_cast<size_t>(layer.w) * layer.h, 0xFF8040C0u);
    const std::filesystem::path file = folder / (layer.name + ".png");
    // A name such as "button/x/pos" holds folders of its own, which must exist before the file.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(testimg::WritePng(file.string(), pixels.data(), layer.w, layer.h, layer.w)) << file;
  }
  xml << "</Layers>\n";
}

void HudTest::SetUp() {
  mFolder = mScratch.Enter("hud");
  file::FileManager::Instance()->mMounts.clear();
  // Profiles stay inside the scratch folder.
  std::filesystem::create_directories(mFolder / "user");
  file::UserDataFileContainer::Create()->SetRoot(win32::Utf8ToWide((mFolder / "user").string()) + L"/");
  file::Profiles::Instance()->Load();
  DrawFixture::SetUp();
  setGamePictureRender(&render);
}

void HudTest::TearDown() {
  setGamePictureRender(nullptr);
  mScratch.Leave();
}

std::vector<std::pair<render::SVertex2D, render::SVertex2D>> HudTest::Quads() {
  EndAndReplay();
  const std::vector<render::SVertex2D> v = DrawnVertices<render::SVertex2D>();
  std::vector<std::pair<render::SVertex2D, render::SVertex2D>> quads;
  // Six vertices make two triangles, one quad; the first is its top-left corner and the third its
  // bottom-right. An incomplete group at the end is ignored.
  for (size_t at = 0; at + 6 <= v.size(); at += 6) quads.emplace_back(v[at], v[at + 2]);
  return quads;
}

} // namespace hud_test
