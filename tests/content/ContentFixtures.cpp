/*
 * Writes small picture folders from layer lists and gives each test a scratch folder, an empty
 * mount list and a 256 by 192 renderer. SetUp enters the folder first, then hands the renderer to
 * the game's pictures. TearDown clears the sets and atlases while that renderer is still in place,
 * then takes it away and leaves the folder.
 */
#include "content/ContentFixtures.h"

#include "Content/GamePictures.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "d3d9/GoldenImage.h"

#include <fstream>
#include <unistd.h>

// The tests make no application.
app::Application* CreateApplication() { return nullptr; }

namespace content_test {

void WritePictureFolder(const std::filesystem::path& folder, const std::vector<Layer>& layers) {
  std::filesystem::create_directories(folder);
  std::ofstream xml(folder / "layers.xml");
  xml << "<Layers>\n";
  for (const Layer& layer : layers) {
    xml << "  <Layer name=\"" << layer.name << "\" x=\"" << layer.x << "\" y=\"" << layer.y << "\" width=\""
        << layer.w << "\" height=\"" << layer.h << "\" ind=\"" << layer.index << "\"/>\n";
    std::vector<uint32_t> pixels(static_cast<size_t>(layer.w) * layer.h, layer.colour);
    // Halves each colour channel and keeps alpha. The shift drops a channel's low bit into its
    // neighbour, which the 0x7F masks clear: 0xFF40A040 gives 0xFF205020.
    const uint32_t border = (layer.colour & 0xFF000000u) | ((layer.colour >> 1) & 0x007F7F7Fu);
    for (int py = 0; py < layer.h; ++py) {
      for (int px = 0; px < layer.w; ++px) {
        if (px == 0 || py == 0 || px == layer.w - 1 || py == layer.h - 1) pixels[py * layer.w + px] = border;
      }
    }
    const std::filesystem::path file = folder / (layer.name + ".png");
    // A name such as "walk/w1" holds a folder of its own, which must exist before the picture is
    // written.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(testimg::WritePng(file.string(), pixels.data(), layer.w, layer.h, layer.w)) << file;
  }
  xml << "</Layers>\n";
}

void ContentTest::SetUp() {
  mFolder = mScratch.Enter("content");
  file::FileManager::Instance()->mMounts.clear();
  render::RenderInitParam param;
  param.mWidth = kWidth;
  param.mHeight = kHeight;
  ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));
  setGamePictureRender(&render);
}

void ContentTest::TearDown() {
  TDResources::Instance()->clear();
  render::ParticleSystem::Instance()->ReleaseAtlases();
  setGamePictureRender(nullptr);
  mScratch.Leave();
}

} // namespace content_test
