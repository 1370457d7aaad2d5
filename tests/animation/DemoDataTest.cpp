// The dialog animations and mesh library of the demo data load through the
// engine as the game loads them.
#include "AnimFixtures.h"
#include "AnimationGenerator.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Animation/MeshLibrary.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Core/Resource/ResourceManager.h"
#include "Ostrane/Gui/DialogEffectsManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// Runs the generator's output through the engine's own loaders: first the show and hide
// animations, then the glint with its mesh and picture, and last the effect settings.
TEST(DemoData, DialogAnimationsMeshesAndSettingsLoad) {
  fixtures::ScratchFolder folder;
  // The scratch folder has already become the current one, so the relative td/dialogs paths below
  // resolve to the files generated here.
  datagen::WriteDialogAnimations(datagen::DataTree(folder.Path().string()));
  render::RenderDX9 render;
  render::RenderInitParam param;
  param.mWidth = 64;
  param.mHeight = 48;
  ASSERT_EQ(OE_OK, render.InitRender(nullptr, param));

  // Show and hide are loaded with no render set on them; the glint further down gets one before
  // Load, because its object must end up with a bound mesh and picture.
  for (const wchar_t* path : {L"td/dialogs/dialog_show.anim", L"td/dialogs/dialog_hide.anim"}) {
    SCOPED_TRACE(path);
    auto anim = resource::ResourceManager::Instance()->Get<animation::AnimData>(path);
    ASSERT_EQ(OE_OK, anim->Load());
    ASSERT_EQ(1u, anim->Objects().size());
    const animation::AnimObject& object = *anim->Objects()[0];
    // Settled at the end: in place and fully visible, or gone.
    const float end = anim->EndTime();
    EXPECT_GT(end, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, object.mMotion[animation::ChannelScaleX].Evaluate(end));
    const float dissolve = object.mMotion[animation::ChannelDissolve].Evaluate(end);
    // Compared exactly, without a tolerance: a last key of 0.999 would leave the dialog neither
    // settled nor gone.
    EXPECT_TRUE(dissolve == 0.0f || dissolve == 1.0f);
  }

  auto glint = resource::ResourceManager::Instance()->Get<animation::AnimData>(L"td/dialogs/dialog_glint.anim");
  glint->SetRender(&render);
  ASSERT_EQ(OE_OK, glint->Load());
  const lightwave::Mesh* mesh = glint->Objects()[0]->mBoundMesh;
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ(6u, mesh->mIndexCount);
  ASSERT_NE(nullptr, mesh->mImage);
  EXPECT_EQ(64, mesh->mImage->Width());

  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* effects = document.NewElement("DialogEffects");
  document.InsertEndChild(effects);
  datagen::AddDialogEffects(effects);
  widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
  // The manager is a singleton, so it is emptied before and after to keep entries from passing
  // between tests.
  manager->Clear();
  EXPECT_EQ(OE_OK, manager->Load(effects));
  EXPECT_EQ("slide", manager->Dialogs().at("Options"));
  manager->Clear();
}

} // namespace
