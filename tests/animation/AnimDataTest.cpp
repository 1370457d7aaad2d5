/*
 * Checks that animation bytes parse into objects and envelopes, that cut or absurd input is
 * refused, and that evaluated channels reach a layer. The input comes from descriptions which the
 * fixtures serialise, mostly starting from TwoObjects, so a change to its numbers moves expected
 * values in several tests. The AnimData and LayerAnim groups parse from memory. The AnimLoad group
 * writes files to a scratch folder and loads them through the resource manager with a renderer
 * set, which is where meshes are bound to their libraries.
 */
#include "AnimFixtures.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Animation/LayerAnim.h"
#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/Base/MemoryStream.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/Layer.h"

#include <gtest/gtest.h>

#include <cmath>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

using fixtures::AnimDesc;
using fixtures::Bytes;
using fixtures::ObjectDesc;

// Runs the parser alone on bytes in memory, without files, libraries or a renderer.
OEResultEnum ReadBytes(animation::AnimData& anim, const Bytes& bytes) {
  base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return anim.Read(stream);
}

AnimDesc TwoObjects() {
  AnimDesc desc;
  desc.start = 0.5f;
  desc.end = 2.5f;
  ObjectDesc first;
  first.name = "panel";
  // Position x climbs from 0 to 100 in two seconds, so time 1 must give 50.
  first.motion[0] = fixtures::Linear({{0.0f, 0.0f}, {2.0f, 100.0f}});
  // The dissolve channel starts above 1 and ends below 0 on purpose, so that both ends of the
  // opacity clamp are reached.
  first.motion[9] = fixtures::Linear({{0.0f, 1.3f}, {2.0f, -0.5f}});
  ObjectDesc second;
  second.name = "child";
  // The file counts parents from 1 and uses 0 for none; the reader is expected to turn this 1 into
  // index 0.
  second.parent = 1;
  // With the flag at 1 WriteAnim emits the four colour envelopes. Green at 1.5 and blue at -1 lie
  // outside the valid range to exercise the clamp, and the fourth envelope is the tint.
  second.colourFlag = 1;
  second.colour[0] = fixtures::Constant(0.25f);
  second.colour[1] = fixtures::Constant(1.5f);
  second.colour[2] = fixtures::Constant(-1.0f);
  second.colour[3] = fixtures::Constant(0.75f);
  desc.objects = {first, second};
  return desc;
}

TEST(AnimData, ReadsScenesObjectsAndEnvelopes) {
  animation::AnimData anim;
  ASSERT_EQ(OE_OK, ReadBytes(anim, fixtures::WriteAnim(TwoObjects())));
  EXPECT_EQ("scene", anim.SceneName());
  EXPECT_FLOAT_EQ(0.5f, anim.StartTime());
  EXPECT_FLOAT_EQ(2.5f, anim.EndTime());
  ASSERT_EQ(2u, anim.Objects().size());
  const animation::AnimObject& first = *anim.Objects()[0];
  const animation::AnimObject& second = *anim.Objects()[1];
  EXPECT_EQ("panel", first.mName);
  EXPECT_FALSE(first.mHasParent);
  EXPECT_TRUE(first.mFirstFlag);
  EXPECT_FALSE(first.mSecondFlag);
  EXPECT_FALSE(first.mHasColour);
  // The first object has no colour block in the file, so its colour envelopes must stay null.
  EXPECT_EQ(nullptr, first.mColour[0]);
  EXPECT_FLOAT_EQ(50.0f, first.mMotion[animation::ChannelPositionX].Evaluate(1.0f));
  EXPECT_TRUE(second.mHasParent);
  EXPECT_EQ(0u, second.mParentIndex);
  ASSERT_TRUE(second.mHasColour);
  // A single key has to yield its value at a time where no key lies.
  EXPECT_FLOAT_EQ(0.75f, second.mColour[animation::ChannelTint]->Evaluate(3.0f));
}

// Every cut of a valid file is a short read somewhere: each must fail and
// leave nothing behind.
TEST(AnimData, EveryTruncationFailsCleanly) {
  const Bytes whole = fixtures::WriteAnim(TwoObjects());
  // Starts with the empty file and stops one byte short of the whole, which would parse.
  for (size_t size = 0; size < whole.size(); ++size) {
    animation::AnimData anim;
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    // The printed size tells at which cut the parser accepted too little.
    ASSERT_EQ(OE_FAIL, ReadBytes(anim, cut)) << size;
    EXPECT_TRUE(anim.Objects().empty());
  }
}

TEST(AnimData, HugeCountsAreRefusedBeforeAnyAllocation) {
  Bytes objects;
  fixtures::PutString(objects, "s");
  fixtures::PutF32(objects, 0.0f);
  fixtures::PutF32(objects, 1.0f);
  // Announces 4,294,967,295 objects with no byte behind the count.
  fixtures::PutU32(objects, 0xFFFFFFFFu);
  animation::AnimData anim;
  EXPECT_EQ(OE_FAIL, ReadBytes(anim, objects));

  // A key count whose records would wrap 32 bits.
  Bytes keys;
  // A key record is nine 4-byte fields, 36 bytes. 0x71C71C72 * 36 is 68,719,476,744, which leaves
  // only 8 in 32 bits, so a size check done in 32 bits would be satisfied by the 72 bytes that
  // follow.
  fixtures::PutU32(keys, 0x71C71C72u);
  fixtures::PutU32(keys, 0);
  fixtures::PutU32(keys, 0);
  keys.resize(keys.size() + 72, 0);
  animation::Envelope envelope;
  base::MemoryStream stream(keys.data(), static_cast<uint32_t>(keys.size()));
  EXPECT_EQ(OE_FAIL, envelope.Read(stream));
  EXPECT_TRUE(envelope.mKeys.empty());

  Bytes name;
  // A name length near the 32-bit limit, again with nothing behind it.
  fixtures::PutU32(name, 0xFFFFFFF0u);
  animation::AnimData named;
  EXPECT_EQ(OE_FAIL, ReadBytes(named, name));
}

TEST(LayerAnim, WritesPlacementOnlyWhenChangedAndClampsOpacityAndColour) {
  animation::AnimData anim;
  AnimDesc desc = TwoObjects();
  desc.objects[1].motion[3] = fixtures::Constant(0.5f);  // heading: rotation about y
  desc.objects[1].motion[4] = fixtures::Constant(0.25f); // pitch: about x
  desc.objects[1].motion[5] = fixtures::Constant(1.5f);  // bank: about z
  desc.objects[1].motion[7] = fixtures::Constant(2.0f);
  ASSERT_EQ(OE_OK, ReadBytes(anim, fixtures::WriteAnim(desc)));

  layer::Layer panel;
  animation::LayerAnim first(&panel, anim.Objects()[0].get());
  // At time 0 the animated placement equals that of a fresh layer, so the change flag must stay
  // down. Opacity is one minus dissolve: 1 - 1.3 is below 0 and clamps to 0.
  EXPECT_EQ(OE_OK, first.Apply(0.0f));
  EXPECT_FALSE(panel.IsTransformChanged());  // nothing moved
  EXPECT_FLOAT_EQ(0.0f, panel.GetOpacity()); // dissolve 1.3
  // Now x is 100, which must raise the flag and drop the cached outer bounds. Opacity would be 1 +
  // 0.5 and clamps to 1.
  ASSERT_EQ(OE_OK, first.Apply(2.0f));
  EXPECT_TRUE(panel.IsTransformChanged());
  EXPECT_FALSE(panel.IsOuterBoundsValid());
  EXPECT_FLOAT_EQ(100.0f, panel.GetPosition().x);
  EXPECT_FLOAT_EQ(1.0f, panel.GetOpacity()); // dissolve -0.5

  layer::Layer child;
  // The alpha of 0.4 is a marker: the animation carries red, green, blue and tint but no alpha, so
  // the layer's own value must survive.
  child.SetColor(render::Color(0.0f, 0.0f, 0.0f, 0.4f));
  animation::LayerAnim second(&child, anim.Objects()[1].get());
  ASSERT_EQ(OE_OK, second.Apply(1.0f));
  EXPECT_FLOAT_EQ(0.25f, child.GetRotation().x);
  EXPECT_FLOAT_EQ(0.5f, child.GetRotation().y);
  EXPECT_FLOAT_EQ(1.5f, child.GetRotation().z);
  EXPECT_FLOAT_EQ(2.0f, child.GetScale().y);
  EXPECT_FLOAT_EQ(0.25f, child.GetColor().r);
  // 1.5 is clamped to 1, and the blue value of -1 below to 0.
  EXPECT_FLOAT_EQ(1.0f, child.GetColor().g);
  EXPECT_FLOAT_EQ(0.0f, child.GetColor().b);
  EXPECT_FLOAT_EQ(0.4f, child.GetColor().a);
  EXPECT_FLOAT_EQ(0.75f, child.GetTint());

}

// Loads through real files. The scratch folder is constructed before SetUp runs, so relative paths
// already resolve inside it, and the renderer, declared after it, is destroyed while the folder
// still exists.
class AnimLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }

  // The renderer is handed over before Load is called. The returned handle keeps the resource
  // alive for the caller's checks, and the expected result is compared here.
  resource::ResourceHandle<animation::AnimData> Load(const std::wstring& path, OEResultEnum expected) {
    auto handle = resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
    EXPECT_TRUE(handle);
    handle->SetRender(&mRender);
    EXPECT_EQ(expected, handle->Load());
    return handle;
  }

  fixtures::ScratchFolder mFolder;
  render::RenderDX9 mRender;
};

TEST_F(AnimLoad, ScreenObjectsNeedNoLibraryAndMeshesBindThroughTheirLibrary) {
  AnimDesc desc = TwoObjects();
  desc.objects[1].library = "shapes";
  desc.objects[1].mesh = "quadB";
  mFolder.Write("fx/show.anim", fixtures::WriteAnim(desc));
  // The library name in the object has neither folder nor extension; the file is looked for beside
  // the animation as fx/shapes.lib.
  mFolder.Write("fx/shapes.lib", fixtures::WriteLibrary(fixtures::TwoQuadLibrary()));
  mFolder.Write("fx/images/quad.tga", fixtures::WriteTga(2, 2, 0xFF336699u));
  // The library's third mesh names its texture with a backslash, sub\other, and that has to find
  // this file in a subfolder of images.
  mFolder.Write("fx/images/sub/other.tga", fixtures::WriteTga(2, 2, 0xFF000000u));

  auto anim = Load(L"fx/show.anim", OE_OK);
  ASSERT_TRUE(anim->IsLoaded());
  // The first object names no library, so it loads with no mesh bound.
  EXPECT_EQ(nullptr, anim->Objects()[0]->mBoundMesh);
  const lightwave::Mesh* mesh = anim->Objects()[1]->mBoundMesh;
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ("quadB", mesh->mName);
  ASSERT_EQ(1u, anim->Libraries().size());
  const auto& library = anim->Libraries().at("shapes");
  EXPECT_EQ(L"fx/shapes.lib", library->Name());

  // Unloading drops the library with its last handle.
  const int before = library.Count();
  EXPECT_EQ(1, before);
  EXPECT_EQ(OE_OK, anim->UnLoad());
  EXPECT_TRUE(anim->Libraries().empty());
  EXPECT_TRUE(anim->Objects().empty());
}

TEST_F(AnimLoad, MissingFilesLibrariesAndMeshesFailTheLoad) {
  Load(L"fx/none.anim", OE_FAIL);

  AnimDesc desc = TwoObjects();
  // The animation itself is valid here; only the library file it names does not exist.
  desc.objects[0].library = "absent";
  desc.objects[0].mesh = "quadA";
  mFolder.Write("fx/nolib.anim", fixtures::WriteAnim(desc));
  EXPECT_FALSE(Load(L"fx/nolib.anim", OE_FAIL)->IsLoaded());

  desc.objects[0].library = "shapes";
  // The library is found this time but has no mesh of that name. Objects and libraries read up to
  // then must be dropped again, not left half loaded.
  desc.objects[0].mesh = "nothere";
  mFolder.Write("fx/nomesh.anim", fixtures::WriteAnim(desc));
  mFolder.Write("fx/shapes.lib", fixtures::WriteLibrary(fixtures::TwoQuadLibrary()));
  mFolder.Write("fx/images/quad.tga", fixtures::WriteTga(2, 2, 0xFF336699u));
  mFolder.Write("fx/images/sub/other.tga", fixtures::WriteTga(2, 2, 0xFF000000u));
  auto anim = Load(L"fx/nomesh.anim", OE_FAIL);
  EXPECT_FALSE(anim->IsLoaded());
  EXPECT_TRUE(anim->Objects().empty());
  EXPECT_TRUE(anim->Libraries().empty());

  // Three bytes are too few even for the length of the scene name.
  mFolder.Write("fx/damaged.anim", Bytes{1, 0, 0});
  Load(L"fx/damaged.anim", OE_FAIL);
}

} // namespace
