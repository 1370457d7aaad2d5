/*
 * Checks that a mesh library is read from bytes and loaded from disk. The first tests feed written
 * libraries through a memory stream and look at the shared vertex and index arrays, the meshes
 * pointing into them, and the refusal of damaged input. The fixture tests go through the resource
 * manager with a real render, so that textures are found and bound as well. Both routes start from
 * the same library of two quads and a triangle, and a failed read or load has to leave nothing
 * behind.
 */
#include "AnimFixtures.h"

#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Render/ResourceTexture.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using fixtures::LibraryDesc;

// Reads without the resource manager or a render, so no texture is looked up and the result
// depends on the bytes alone.
OEResultEnum ReadBytes(lightwave::MeshLibrary& library, const Bytes& bytes) {
  base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return library.Read(stream);
}

TEST(MeshLibrary, ReadsSharedArraysMeshesBoxesAndRebasedIndices) {
  lightwave::MeshLibrary library;
  ASSERT_EQ(OE_OK, ReadBytes(library, fixtures::WriteLibrary(fixtures::TwoQuadLibrary())));
  // Two quads of 4 vertices and 6 indices plus a triangle of 3 and 3 make 11 and 15.
  ASSERT_EQ(11u, library.Vertices().size());
  ASSERT_EQ(15u, library.Indices().size());
  const render::SVertex2D& corner = library.Vertices()[3];
  EXPECT_FLOAT_EQ(0.75f, corner.v); // stored 0.25, counted from the bottom
  EXPECT_FLOAT_EQ(1.0f, corner.w);
  EXPECT_EQ(0xFFFFFFFFu, corner.diffuse);
  EXPECT_EQ(0xFFFFFFFFu, corner.specular);

  const lightwave::Mesh* quad = library.FindMesh("quadB");
  ASSERT_NE(nullptr, quad);
  // Names are matched with regard to case.
  EXPECT_EQ(nullptr, library.FindMesh("QuadB"));
  // The mesh points into the library's arrays and does not free them, so it is usable only as long
  // as the library keeps those arrays.
  EXPECT_FALSE(quad->mOwnsArrays);
  EXPECT_EQ(library.Vertices().data() + 4, quad->mVertices);
  EXPECT_EQ(library.Indices().data() + 6, quad->mIndices);
  // Indices count from the mesh's first vertex and name the same vertices.
  const uint32_t expected[] = {0, 1, 2, 0, 2, 3};
  // quadB starts at vertex 4, so the stored indices 4, 5, 6, 4, 6, 7 have become these by
  // subtracting 4.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], quad->mIndices[i]);
  EXPECT_FLOAT_EQ(14.0f, quad->mVertices[quad->mIndices[1]].x);
  // The box covers the mesh's own vertices, not the whole shared array.
  EXPECT_FLOAT_EQ(10.0f, quad->mBounds.min.x);
  EXPECT_FLOAT_EQ(14.0f, quad->mBounds.max.x);
  EXPECT_FLOAT_EQ(-1.0f, quad->mBounds.min.z);
  EXPECT_FLOAT_EQ(3.0f, quad->mBounds.max.y);
  EXPECT_EQ(L"sub\\other", library.FindMesh("tri")->mTextureName);
  // Three meshes but two entries, since the quads share one texture name.
  EXPECT_EQ(2u, library.Textures().size());
}

TEST(MeshLibrary, EndValuesAndAnEmptyLibrary) {
  // 2011 and 2012 are the two closing values accepted; a neighbour and zero are refused.
  for (uint32_t end : {2011u, 2012u, 2013u, 0u}) {
    LibraryDesc desc = fixtures::TwoQuadLibrary();
    desc.end = end;
    lightwave::MeshLibrary library;
    EXPECT_EQ(end == 2011u || end == 2012u ? OE_OK : OE_FAIL, ReadBytes(library, fixtures::WriteLibrary(desc)));
  }
  LibraryDesc empty;
  // Index 1 points past the single vertex, yet the read succeeds: indices are checked against the
  // mesh that uses them, and here there is none.
  empty.indices = {0, 1};
  empty.vertices = {{1, 2, 3, 0, 0}};
  lightwave::MeshLibrary library;
  ASSERT_EQ(OE_OK, ReadBytes(library, fixtures::WriteLibrary(empty)));
  EXPECT_TRUE(library.Meshes().empty());
  EXPECT_EQ(2u, library.Indices().size());
}

// Damaged ranges: each is refused and leaves the library empty.
TEST(MeshLibrary, DamagedRangesAndCountsFailCleanly) {
  struct Damage {
    const char* name;
    void (*apply)(LibraryDesc&);
  };
  // quadB covers vertices 4 to 7 and indices 6 to 11, so 8 is one too far and 1 too early. The
  // wrapping starts are chosen so that start plus count comes out small in 32 bits: 0xFFFFFFFE + 4
  // gives 2, which would pass a plain comparison with the array size. Sharing is refused because
  // indices are rebased per mesh, and one stored index cannot count from two first vertices.
  const Damage damages[] = {
      {"index past the mesh's vertices", [](LibraryDesc& s) { s.indices[7] = 8; }},
      {"index before the mesh's first vertex", [](LibraryDesc& s) { s.indices[6] = 1; }},
      {"index past every vertex", [](LibraryDesc& s) { s.indices[0] = 0xFFFFFFFFu; }},
      {"vertex range past the array", [](LibraryDesc& s) { s.meshes[2].vertexCount = 4; }},
      {"vertex range wrapping", [](LibraryDesc& s) { s.meshes[1].firstVertex = 0xFFFFFFFEu; }},
      {"index range wrapping", [](LibraryDesc& s) { s.meshes[1].firstIndex = 0xFFFFFFFFu; }},
      {"index range past the array", [](LibraryDesc& s) { s.meshes[2].indexCount = 4; }},
      {"two meshes sharing indices", [](LibraryDesc& s) { s.meshes[1] = s.meshes[0]; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    LibraryDesc desc = fixtures::TwoQuadLibrary();
    damage.apply(desc);
    lightwave::MeshLibrary library;
    EXPECT_EQ(OE_FAIL, ReadBytes(library, fixtures::WriteLibrary(desc)));
    EXPECT_TRUE(library.Meshes().empty());
    EXPECT_TRUE(library.Vertices().empty());
    EXPECT_TRUE(library.Textures().empty());
  }

  const Bytes whole = fixtures::WriteLibrary(fixtures::TwoQuadLibrary());
  // Cuts the file at every length short of the whole, so the closing value is required too. The
  // first length that is wrongly accepted is printed.
  for (size_t size = 0; size < whole.size(); ++size) {
    lightwave::MeshLibrary library;
    ASSERT_EQ(OE_FAIL, ReadBytes(library, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))))
        << size;
  }
  // 0x40000000 elements of four bytes make 2^32, which is 0 in 32 bits. Such counts have to be
  // refused against the few bytes that follow.
  for (uint32_t count : {0xFFFFFFFFu, 0x40000000u}) {
    Bytes huge;
    fixtures::PutU32(huge, count);
    fixtures::PutU32(huge, 0);
    lightwave::MeshLibrary library;
    EXPECT_EQ(OE_FAIL, ReadBytes(library, huge));
  }
}

// The folder is declared before the render, so the render is destroyed first, while the folder
// still exists.
class MeshLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    // A fatal failure here makes GoogleTest skip the test body, so the tests need not check the
    // render again.
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }

  resource::ResourceHandle<lightwave::MeshLibrary> Get(const std::wstring& path) {
    auto handle = resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(path);
    // Set before the caller's Load, which needs the render to create the pictures.
    handle->SetRender(&mRender);
    return handle;
  }

  fixtures::ScratchFolder mFolder;
  render::RenderDX9 mRender;
};

TEST_F(MeshLoad, TexturesComeFromTheImagesFolderOncePerName) {
  mFolder.Write("meshes/set.lib", fixtures::WriteLibrary(fixtures::TwoQuadLibrary()));
  // The pictures have different widths, 4 and 2, so the checks can tell which one a mesh was
  // given.
  mFolder.Write("meshes/images/quad.tga", fixtures::WriteTga(4, 2, 0xFF336699u));
  mFolder.Write("meshes/images/sub/other.tga", fixtures::WriteTga(2, 2, 0xFF000000u));
  auto library = Get(L"meshes/set.lib");
  ASSERT_EQ(OE_OK, library->Load());
  const lightwave::Mesh* a = library->FindMesh("quadA");
  const lightwave::Mesh* b = library->FindMesh("quadB");
  const lightwave::Mesh* tri = library->FindMesh("tri");
  ASSERT_NE(nullptr, a->mImage);
  EXPECT_EQ(a->mImage, b->mImage);
  EXPECT_EQ(4, a->mImage->Width());
  ASSERT_NE(nullptr, tri->mImage);
  // The stored name sub\other is appended to the images folder beside the library, with forward
  // slashes and no extension.
  EXPECT_EQ(L"meshes/images/sub/other", tri->mImage->Resource()->Name());
  EXPECT_EQ(2, tri->mImage->Width());

  // Unloading empties the mesh list that a, b and tri came from, so they are not used after this.
  EXPECT_EQ(OE_OK, library->UnLoad());
  EXPECT_TRUE(library->Meshes().empty());
  EXPECT_TRUE(library->Textures().empty());
}

TEST_F(MeshLoad, MissingFileOrTextureLeavesTheLibraryUnloaded) {
  EXPECT_EQ(OE_FAIL, Get(L"meshes/none.lib")->Load());
  mFolder.Write("meshes/set.lib", fixtures::WriteLibrary(fixtures::TwoQuadLibrary()));
  // Only the quads' picture exists. The triangle's is missing, so the load has to undo what it
  // already read instead of keeping a library with some meshes bound.
  mFolder.Write("meshes/images/quad.tga", fixtures::WriteTga(4, 2, 0xFF336699u));
  auto library = Get(L"meshes/set.lib");
  EXPECT_EQ(OE_FAIL, library->Load());
  EXPECT_FALSE(library->IsLoaded());
  EXPECT_TRUE(library->Meshes().empty());
  EXPECT_TRUE(library->Textures().empty());
}

} // namespace
