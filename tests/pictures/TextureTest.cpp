/*
 * Runs the renderer's image loading from picture files to textures, hit masks and texture
 * coordinates, using small pictures written on the spot. The fixture moves the process into a
 * scratch folder and starts a 64 x 48 renderer without a window, so a test writes files by name
 * and loads them by the same relative name. Records that no plain file can supply, such as atlas
 * members and raw layers, come from an in-memory container passed to LoadImage. Many tests also
 * count the renderer's textures above the number present after start-up, which shows both sharing
 * and complete release. The last test manages its own renderer, because it has to destroy it
 * before the images.
 */
#include "PictureFixtures.h"

#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/ImageInfo.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/DX9/TextureDX9.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/RenderTarget.h"
#include "Ostrane/Core/Render/ResourceTexture.h"
#include "Ostrane/Core/Render/VertexFormat.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::Picture;

// What an image container's open hands out: the file information with a
// copy of the image's record.
class TestImageFileInfo : public file::FileInfo, public base::ImageInfo {
 public:
  // The path serves as both names of the file information. The image record is copied, so a change
  // to the container's entry after Open does not reach an information object already handed out.
  TestImageFileInfo(const std::wstring& name, file::Container* container, const base::ImageInfo& info)
      : file::FileInfo(name, name, container, true), base::ImageInfo(info) {}
};

// An image source holding records and their bytes in memory, as a
// Photoshop file or a picture folder would.
class TestImageContainer : public file::Container {
 public:
  // Open answers from mInfo and mIndex, while OpenStream reads mBytes. An atlas member leaves
  // mBytes empty because its pixels come from the atlas picture.
  struct Entry {
    base::ImageInfo mInfo;
    Bytes mBytes;
    int mIndex = 0;
  };

  // Looks the path up exactly as given and ignores the extension list, so a test has to ask for
  // the same string it used as the key. The index is written only when an entry is found and the
  // caller passed a pointer.
  std::unique_ptr<file::FileInfo> Open(const std::wstring& path, const wchar_t* const* extensions, int count,
                                       int* index) override {
    auto found = mEntries.find(path);
    if (found == mEntries.end()) return nullptr;
    if (index) *index = found->second.mIndex;
    return std::make_unique<TestImageFileInfo>(path, this, found->second.mInfo);
  }
  // Finds the entry by the same key as Open. The length is narrowed to 32 bits, which is ample for
  // the few bytes these tests store.
  std::unique_ptr<base::Stream> OpenStream(const std::wstring& fullPath) override {
    auto found = mEntries.find(fullPath);
    if (found == mEntries.end()) return nullptr;
    const Bytes& bytes = found->second.mBytes;
    return std::make_unique<base::MemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  // This prefix becomes part of the resource's name: the entry "icon" is registered as
  // "menu.psd/icon", which the atlas test checks.
  std::wstring RootPath() override { return L"menu.psd/"; }

  // Keyed by the path given to LoadImage. Tests fill it before loading.
  std::map<std::wstring, Entry> mEntries;
};

// Gives each test its own folder and renderer. Images are locals of the test body, so they are
// gone before TearDown runs and before mRender is destroyed.
class TextureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array rather than a string literal pointer, because mkdtemp replaces the X's in
    // place with the name it picked.
    char scratch[] = "pictures-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    // The scratch name is relative, so it has to be made absolute before the working directory
    // changes. Afterwards it would resolve to a folder inside itself.
    mFolder = fs::absolute(scratch);
    mPrevious = fs::current_path();
    // LoadImage is given bare names such as "button", which are found relative to the working
    // directory.
    fs::current_path(mFolder);
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
    // Taken after InitRender, so any texture the renderer makes for itself is left out of
    // TexturesMade.
    mBaseTextures = mRender.Textures().size();
  }

  void TearDown() override {
    // The process leaves the folder before it is deleted. Otherwise the next test would start in a
    // directory that no longer exists, and its mkdtemp would fail.
    fs::current_path(mPrevious);
    fs::remove_all(mFolder);
  }

  // The stream is closed when the function returns, so the file is complete before a test loads
  // it.
  void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(mFolder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The subtraction is unsigned: a renderer holding fewer textures than at the start would give a
  // huge number, which also fails the comparisons with 0, 1 or 2.
  size_t TexturesMade() const { return mRender.Textures().size() - mBaseTextures; }

  // Returns the top mip level, which callers index as y * width + x. The cast is unchecked, so the
  // texture has to be one made by the Direct3D 9 renderer.
  static const uint32_t* Pixels(render::Texture* texture) {
    return static_cast<render::TextureDX9*>(texture)->GetDeviceTexture()->Level0()->Pixels();
  }

  render::RenderDX9 mRender;
  size_t mBaseTextures = 0;
  fs::path mFolder;
  fs::path mPrevious;
};

// Chosen around the hit threshold of 50 for decoded files. Handed out in turn, they give pixel (1,
// 0) alpha 49, a miss, and pixel (2, 0) alpha 50, a hit.
const std::vector<uint8_t> kAlphas = {0, 49, 50, 255, 200, 7, 90};

TEST_F(TextureFixture, BareNameFindsThePictureWithItsSizeAndMask) {
  const Picture picture = fixtures::MakePicture(5, 3, kAlphas);
  Write("button.png", fixtures::WritePng(picture));
  std::unique_ptr<render::Image> image(mRender.LoadImage(L"button"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 5);
  EXPECT_EQ(image->Height(), 3);
  EXPECT_EQ(image->OffsetX(), 0);
  EXPECT_FLOAT_EQ(image->ScaleU(), 1.0f);
  ASSERT_NE(image->GetTexture(), nullptr);
  EXPECT_EQ(image->GetTexture()->Width(), 5u);
  // The plain file's record takes the decoded size.
  EXPECT_FLOAT_EQ(image->Resource()->mRect.width, 5.0f);
  EXPECT_FLOAT_EQ(image->Resource()->mRect.height, 3.0f);
  const uint32_t* pixels = Pixels(image->GetTexture());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // The fixture's rows run from the top, so equality here also proves that the decoder did not
      // flip the picture.
      EXPECT_EQ(pixels[y * 5 + x], picture.At(x, y));
      EXPECT_EQ(image->HitTest(x, y), (picture.At(x, y) >> 24) >= 50) << x << "," << y;
    }
  }
  // One point just beyond each of the four edges. They must miss instead of reading outside the 5
  // x 3 mask.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 3}}) EXPECT_FALSE(image->HitTest(x, y));
}

// The order is the search order. The empty string in front makes a name that already has its
// extension match first, and ".bmp" is absent, which is why a bitmap needs its full name.
TEST(ImageExtensions, NameItselfThenTheFivePictureKinds) {
  ASSERT_EQ(resource::GetImageExtensionCount(), 6);
  const wchar_t* const expected[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(resource::GetImageExtensions()[i], expected[i]);
}

TEST_F(TextureFixture, ExactNameWinsOverAnAddedExtension) {
  Write("logo.tga", fixtures::WriteTga32(fixtures::MakePicture(2, 2, {}), false));
  Write("logo.tga.png", fixtures::WritePng(fixtures::MakePicture(7, 7, {})));
  std::unique_ptr<render::Image> image(mRender.LoadImage(L"logo.tga"));
  ASSERT_NE(image, nullptr);
  // The two files differ in size, so a width of 2 proves that "logo.tga" was taken and not the
  // 7-pixel-wide "logo.tga.png".
  EXPECT_EQ(image->Width(), 2);

  // A file of the bare name decodes by its own (missing) extension: it fails
  // even though "panel.png" is there.
  Write("panel", fixtures::WritePng(fixtures::MakePicture(3, 3, {})));
  Write("panel.png", fixtures::WritePng(fixtures::MakePicture(3, 3, {})));
  EXPECT_EQ(mRender.LoadImage(L"panel"), nullptr);

  // ".dds" comes before ".png".
  Write("both.png", fixtures::WritePng(fixtures::MakePicture(3, 3, {})));
  // An uncompressed 4 x 4 picture takes 4 * 4 * 4 = 64 bytes. Its width of 4 tells it from the
  // 3-pixel PNG of the same base name.
  Write("both.dds", fixtures::WriteDds(4, 4, 1, "", Bytes(64, 0xFF)));
  std::unique_ptr<render::Image> both(mRender.LoadImage(L"both"));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->Width(), 4);
  // Only the two live images, "logo.tga" and "both", hold textures; the failed "panel" left none
  // behind.
  EXPECT_EQ(TexturesMade(), 2u);
}

TEST_F(TextureFixture, BmpIsFoundOnlyByItsFullName) {
  Write("back.bmp", fixtures::WriteBmp24(fixtures::MakePicture(3, 2, {})));
  EXPECT_EQ(mRender.LoadImage(L"back"), nullptr);
  std::unique_ptr<render::Image> image(mRender.LoadImage(L"back.bmp"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  // The last pixel of the picture. A 24-bit bitmap has no alpha, and its pixels count as solid for
  // hits.
  EXPECT_TRUE(image->HitTest(2, 1));
}

TEST_F(TextureFixture, MissingAndDamagedPicturesGiveNoImageAndNoTexture) {
  EXPECT_EQ(mRender.LoadImage(L"nothing"), nullptr);
  Bytes png = fixtures::WritePng(fixtures::MakePicture(4, 4, {}));
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so 7 bytes remain of the next
  // chunk. The size can be read but no pixel data can.
  png.resize(40);
  Write("cut.png", png);
  EXPECT_EQ(mRender.LoadImage(L"cut"), nullptr);
  // An 8 x 8 DXT1 picture needs 4 blocks of 8 bytes, and its 4 x 4, 2 x 2 and 1 x 1 levels one
  // block each: 32 + 24 = 56 bytes. One byte is held back, so only the smallest level is
  // incomplete.
  Bytes dds = fixtures::WriteDds(8, 8, 4, "DXT1", Bytes(8 * 4 + 8 * 3 - 1, 0));
  Write("short.dds", dds);
  EXPECT_EQ(mRender.LoadImage(L"short"), nullptr);
  // Larger than the device takes: the decode succeeds, the texture does not.
  Write("wide.dds", fixtures::WriteDds(8192, 4, 1, "DXT1", Bytes(8 * 2048, 0)));
  // The pixel data is complete, 8192 / 4 = 2048 blocks of 8 bytes, so the width is the only reason
  // to refuse it.
  EXPECT_EQ(mRender.LoadImage(L"wide"), nullptr);
  EXPECT_EQ(TexturesMade(), 0u);
  // A failed load must not stay registered, or a later load of the same path would find a resource
  // without a texture.
  EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().empty());
}

TEST_F(TextureFixture, ImagesOfOnePathShareOneTexture) {
  Write("gem.png", fixtures::WritePng(fixtures::MakePicture(4, 4, {})));
  std::unique_ptr<render::Image> first(mRender.LoadImage(L"gem"));
  std::unique_ptr<render::Image> second(mRender.LoadImage(L"gem"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The images are separate objects, but both refer to one resource and through it to one texture.
  // That texture goes only with the last of them, as the counts below show.
  EXPECT_EQ(first->GetTexture(), second->GetTexture());
  EXPECT_EQ(first->Resource().Get(), second->Resource().Get());
  EXPECT_EQ(TexturesMade(), 1u);
  first.reset();
  EXPECT_EQ(TexturesMade(), 1u);
  second.reset();
  EXPECT_EQ(TexturesMade(), 0u);
  EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().empty());
}

TEST_F(TextureFixture, DdsLevelsReachTheTextureAsStored) {
  // 8 x 8 DXT1 with its chain: 4 blocks, then 1, 1, 1. Level 0 is opaque
  // on the left column of blocks and transparent (index 3 in three-colour
  // mode) on the right; the small levels are opaque red.
  auto block = [](uint16_t c0, uint16_t c1, uint32_t indices) {
    Bytes out;
    fixtures::AppendLE16(out, c0);
    fixtures::AppendLE16(out, c1);
    fixtures::AppendLE32(out, indices);
    return out;
  };
  // With the first colour above the second, the block is in four-colour mode. Index 0 selects
  // 0x07E0, pure green in 5-6-5, which expands to 0xFF00FF00.
  const Bytes opaque = block(0x07E0, 0x001F, 0);
  // The first colour is not above the second, which selects three-colour mode. There index 3, set
  // here for all 16 pixels, means transparent.
  const Bytes clear = block(0x0000, 0xFFFF, 0xFFFFFFFFu);
  const Bytes red = block(0xF800, 0x0000, 0);
  Bytes data;
  // Blocks are stored row by row, so the alternating pairs put the opaque blocks on the left and
  // the clear ones on the right. The three red blocks are levels 1 to 3.
  for (const Bytes* b : {&opaque, &clear, &opaque, &clear, &red, &red, &red}) data.insert(data.end(), b->begin(), b->end());
  Write("chain.dds", fixtures::WriteDds(8, 8, 4, "DXT1", data));
  std::unique_ptr<render::Image> image(mRender.LoadImage(L"chain"));
  ASSERT_NE(image, nullptr);
  d3d9::IDirect3DTexture9* device = static_cast<render::TextureDX9*>(image->GetTexture())->GetDeviceTexture();
  ASSERT_EQ(device->GetLevelCount(), 4u);
  const uint32_t* level0 = device->Level0()->Pixels();
  EXPECT_EQ(level0[0], 0xFF00FF00u);
  EXPECT_EQ(level0[7 * 8 + 7] >> 24, 0u);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(image->HitTest(x, y), x < 4) << x << "," << y;
  }
  // Reading the small levels back as red shows they came from the file. Levels shrunk from level 0
  // would be green or transparent.
  for (d3d9::UINT level = 1; level < 4; ++level) {
    d3d9::IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->GetSurfaceLevel(level, &surface), d3d9::D3D_OK);
    EXPECT_EQ(surface->Pixels()[0], 0xFFFF0000u) << level;
    // GetSurfaceLevel returns a counted reference, which has to be given back or the texture
    // outlives its image.
    surface->Release();
  }
}

TEST_F(TextureFixture, AtlasMemberDrawsFromTheAtlasTexture) {
  // 8 x 8 atlas: only pixel (4, 2) and (7, 5) are opaque.
  Picture atlas = fixtures::MakePicture(8, 8, {0});
  // The OR sets only the alpha byte, so the pixel keeps its colour. Index 2 * 8 + 4 is pixel (4,
  // 2).
  atlas.pixels[2 * 8 + 4] |= 0xFF000000u;
  atlas.pixels[5 * 8 + 7] |= 0xFF000000u;
  Write("atlas.png", fixtures::WritePng(atlas));
  TestImageContainer container;
  base::ImageInfo icon(L"icon", math::RectI(10, 20, 4, 4), 255, 1, true, false, 1.0f);
  icon.mIsAtlas = true;
  icon.mAtlasPath = L"atlas";
  // Given in fractions of the atlas: on 8 x 8 pixels it starts at (0.5 * 8, 0.25 * 8) = (4, 2) and
  // covers 4 x 4.
  icon.mAtlasRegion = math::RectF(0.5f, 0.25f, 0.5f, 0.5f);
  container.mEntries[L"icon"] = {icon, {}, 0};

  std::unique_ptr<render::Image> image(mRender.LoadImage(L"icon", &container));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(TexturesMade(), 1u);
  // The member owns no texture. Its image takes the one of the atlas parent, so only a single
  // texture exists.
  EXPECT_EQ(image->Resource()->GetTexture(), nullptr);
  ASSERT_TRUE(image->Resource()->AtlasParent());
  EXPECT_EQ(image->GetTexture(), image->Resource()->AtlasParent()->GetTexture());
  EXPECT_EQ(image->Resource()->Name(), L"menu.psd/icon");
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->OffsetX(), 4);
  EXPECT_EQ(image->OffsetY(), 2);
  EXPECT_FLOAT_EQ(image->ScaleU(), 1.0f);
  // Points are relative to the region, so (0, 0) tests atlas pixel (4, 2) and (3, 3) tests (7, 5),
  // the two opaque ones. (1, 0) lands on a transparent pixel, and (4, 4) lies outside the 4 x 4
  // region.
  EXPECT_TRUE(image->HitTest(0, 0));
  EXPECT_TRUE(image->HitTest(3, 3));
  EXPECT_FALSE(image->HitTest(1, 0));
  EXPECT_FALSE(image->HitTest(4, 4));

  render::SVertex2D quad[4] = {};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    quad[i].u = uv[i][0];
    quad[i].v = uv[i][1];
  }
  // Each coordinate is scaled by the region's size and moved by its start. Corner (1, 1) becomes
  // 0.5 + 1 * 0.5 = 1.0 and 0.25 + 1 * 0.5 = 0.75.
  ASSERT_EQ(image->RemapAtlasUV(quad, 4, 0, render::SVertex2D::Format()), OE_OK);
  EXPECT_FLOAT_EQ(quad[0].u, 0.5f);
  EXPECT_FLOAT_EQ(quad[0].v, 0.25f);
  EXPECT_FLOAT_EQ(quad[2].u, 1.0f);
  EXPECT_FLOAT_EQ(quad[2].v, 0.75f);
  // For an atlas member the third argument 1 is refused. The same call succeeds below on the whole
  // atlas, which is not a member.
  EXPECT_EQ(image->RemapAtlasUV(quad, 4, 1, render::SVertex2D::Format()), OE_FAIL);

  // The member keeps its atlas alive; the last image takes both.
  std::unique_ptr<render::Image> whole(mRender.LoadImage(L"atlas"));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetTexture(), image->GetTexture());
  EXPECT_EQ(whole->RemapAtlasUV(quad, 4, 1, render::SVertex2D::Format()), OE_OK);
  whole.reset();
  EXPECT_EQ(TexturesMade(), 1u);
  image.reset();
  EXPECT_EQ(TexturesMade(), 0u);
}

TEST_F(TextureFixture, ContainerEntriesThatCannotLoad) {
  TestImageContainer container;
  base::ImageInfo orphan(L"orphan", math::RectI(0, 0, 4, 4), 255, 0, true, false, 1.0f);
  orphan.mIsAtlas = true;
  orphan.mAtlasPath = L"no-such-atlas";
  container.mEntries[L"orphan"] = {orphan, {}, 0};
  // The container does have this record, but its atlas is neither an entry nor a file in the
  // folder, so the member fails with it.
  EXPECT_EQ(mRender.LoadImage(L"orphan", &container), nullptr);
  EXPECT_EQ(mRender.LoadImage(L"absent", &container), nullptr);
  base::ImageInfo raw(L"layer", math::RectI(0, 0, 2, 2), 255, 0, true, true, 1.0f);
  // A 2 x 2 layer needs 4 bytes per pixel, 16 in all. One byte is missing.
  container.mEntries[L"layer"] = {raw, fixtures::Bytes(15, 0xFF), 0};
  EXPECT_EQ(mRender.LoadImage(L"layer", &container), nullptr);
  EXPECT_EQ(TexturesMade(), 0u);
  EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().empty());
}

TEST_F(TextureFixture, RawLayerPixelsFromAContainer) {
  TestImageContainer container;
  base::ImageInfo layer(L"menu/bg", math::RectI(10, 20, 3, 2), 255, 4, true, true, 1.0f);
  // The first two alphas, 9 and 10, lie on either side of the hit threshold for container layers.
  // Written little-endian, each value gives its bytes in the order blue, green, red, alpha.
  const std::vector<uint32_t> values = {0x09FF0000u, 0x0A00FF00u, 0xFF0000FFu, 0x00FFFFFFu, 0x80123456u, 0xFF000000u};
  Bytes bytes;
  for (uint32_t v : values) fixtures::AppendLE32(bytes, v);
  container.mEntries[L"menu/bg"] = {layer, bytes, 0};
  std::unique_ptr<render::Image> image(mRender.LoadImage(L"menu/bg", &container));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  // The container's record stays: its position is not the decoded size.
  EXPECT_FLOAT_EQ(image->Resource()->mRect.x, 10.0f);
  const uint32_t* pixels = Pixels(image->GetTexture());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pixels[i], values[i]);
    // The threshold is 10 here, against 50 for a decoded file. The index runs along rows of 3, so
    // i = 4 is pixel (1, 1).
    EXPECT_EQ(image->HitTest(i % 3, i / 3), (values[i] >> 24) >= 10) << i;
  }
}

TEST_F(TextureFixture, RenderTargetIsAnImageThatHitsNothing) {
  render::RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, mRender.CreateRenderTarget(32, 16, &target, true));
  std::unique_ptr<render::RenderTarget> owned(target);
  EXPECT_EQ(target->mImage.Width(), 32);
  EXPECT_EQ(target->mImage.Height(), 16);
  EXPECT_FALSE(target->mImage.Resource());
  // The scale maps 32 pixels onto the 2 units from -1 to 1. The vertical one is negative because
  // pixel rows count downwards while the projected axis points up.
  EXPECT_FLOAT_EQ(target->mProjection[0], 2.0f / 32);
  EXPECT_FLOAT_EQ(target->mProjection[5], -2.0f / 16);
  // A target has no resource and therefore no mask to answer from. Steps of 5 sample the area
  // without testing all 512 pixels.
  for (int y = 0; y < 16; y += 5) {
    for (int x = 0; x < 32; x += 5) EXPECT_FALSE(target->mImage.HitTest(x, y));
  }
  render::RenderTarget* plain = nullptr;
  ASSERT_EQ(OE_OK, mRender.CreateRenderTarget(8, 8, &plain, false));
  // With the last argument false the target gets no pixel projection, and the horizontal scale
  // stays 1.
  EXPECT_FLOAT_EQ(plain->mProjection[0], 1.0f);
  EXPECT_EQ(TexturesMade(), 2u);
  // The caller owns the targets that CreateRenderTarget hands out. The checks in between are
  // EXPECTs, which do not leave the test, so this delete is reached.
  delete plain;
  owned.reset();
  EXPECT_EQ(TexturesMade(), 0u);
}

} // namespace

namespace {

// Images held by objects torn down after the renderer (fonts, animation
// sets kept by singletons) release their textures last.
TEST(TextureLifetime, ImagesMayOutliveTheirRenderer) {
  char scratch[] = "pictures-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const fs::path folder = fs::absolute(scratch);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  {
    const Bytes png = fixtures::WritePng(fixtures::MakePicture(4, 4, {}));
    std::ofstream(folder / "late.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // Held by pointer, unlike in the fixture, so that it can be destroyed in the middle of the test.
  auto renderer = std::make_unique<render::RenderDX9>();
  render::RenderInitParam param;
  param.mWidth = 32;
  param.mHeight = 32;
  ASSERT_EQ(OE_OK, renderer->InitRender(nullptr, param));
  std::unique_ptr<render::Image> image(renderer->LoadImage(L"late"));
  render::RenderTarget* target = nullptr;
  ASSERT_EQ(OE_OK, renderer->CreateRenderTarget(8, 8, &target, true));
  std::unique_ptr<render::RenderTarget> ownedTarget(target);
  ASSERT_NE(image, nullptr);
  // Destroyed while the image and the target still hold their textures, which is the order under
  // test.
  renderer.reset();
  // The textures are detached from the renderer, so releasing them later does not call into a
  // destroyed object. The hit mask does not depend on the renderer and still answers.
  EXPECT_EQ(image->GetTexture()->GetRender(), nullptr);
  EXPECT_TRUE(image->HitTest(1, 1));
  // There is no value to compare here; the test passes when both releases run without a crash.
  image.reset();
  ownedTarget.reset();
  fs::current_path(previous);
  fs::remove_all(folder);
}

} // namespace
