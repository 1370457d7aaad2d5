/*
 * Drives dialogs through a frame manager and checks how show and hide animations shape their life,
 * from being added to being removed and deleted. The fixture writes small animation files, loads a
 * configuration that ties dialog names to them, and moves time forward by hand through Update.
 * Adding a frame looks up effects by the dialog's name, so Configure has to run first. Two records
 * tell the tests what happened: the layer's position and opacity, and a log of events kept by the
 * fixture. The effects manager is one shared instance and is emptied after each test.
 */
#include "../animation/AnimFixtures.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Gui/Dialog.h"
#include "Ostrane/Gui/DialogEffects.h"
#include "Ostrane/Gui/DialogEffectsManager.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/Layer.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

app::Application* CreateApplication() { return nullptr; }

namespace {

using fixtures::AnimDesc;
using fixtures::ObjectDesc;

// Records what happens to it, in order, into a log that outlives it.
class TestDialog : public widget::Dialog {
 public:
  // The name picks the effects: it is matched against the element names under Dialogs in the
  // configuration.
  TestDialog(const std::string& name, std::vector<std::string>* log) : mLog(log) { mName = name; }
  ~TestDialog() override { mLog->push_back("deleted"); }

  OEResultEnum OnShown() override {
    mLog->push_back("shown");
    return OE_OK;
  }
  OEResultEnum DoClose() override {
    // Logged before the base class acts, so the entry stands ahead of "deleted" whatever the base
    // call leads to.
    mLog->push_back("removed");
    return widget::Dialog::DoClose();
  }

  // Borrowed from the fixture. The destructor writes to it, so it has to outlive the dialog.
  std::vector<std::string>* mLog;
};

// Data names pairs of show and hide files, and Dialogs maps a dialog's name to one of those
// entries. Two mappings are meant to fail when used: "ghost" points to an entry that does not
// exist, and "twice" uses a show with two objects. Loading the configuration still succeeds with
// both in it.
const char* const kConfig = R"(<DialogEffects>
  <Data>
    <Anim name="slide" show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>
    <Anim name="fade" show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim" preload="no"/>
    <Anim name="double" show_anim_data="fx/two.anim" hide_anim_data="fx/hide.anim"/>
  </Data>
  <Dialogs>
    <options effects="slide"/>
    <message effects="slide"/>
    <fading effects="fade"/>
    <again effects="fade"/>
    <ghost effects="nowhere"/>
    <twice effects="double"/>
  </Dialogs>
</DialogEffects>)";

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Show: x from 0 to 100 over one second, fading in. Hide: fading out
    // over half a second.
    AnimDesc show;
    show.start = 0.0f;
    show.end = 1.0f;
    ObjectDesc slide;
    slide.motion[0] = fixtures::Linear({{0.0f, 0.0f}, {1.0f, 100.0f}});
    // Motion 9 runs against opacity: a value of 1 gives opacity 0. At 0.25 s it is 0.75, so the
    // layer's opacity is 0.25.
    slide.motion[9] = fixtures::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
    show.objects = {slide};
    AnimDesc hide;
    hide.end = 0.5f;
    ObjectDesc fade;
    // Holds x at 100, where the show ends, so the dialog stays in place while it fades out.
    fade.motion[0] = fixtures::Constant(100.0f);
    fade.motion[9] = fixtures::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}});
    hide.objects = {fade};
    AnimDesc two = show;
    // A second object is the only difference from the plain show, so a refusal of this file comes
    // from the object count.
    two.objects.push_back(slide);
    mFolder.Write("fx/show.anim", fixtures::WriteAnim(show));
    mFolder.Write("fx/hide.anim", fixtures::WriteAnim(hide));
    mFolder.Write("fx/two.anim", fixtures::WriteAnim(two));
  }

  void TearDown() override {
    // Effects still queued to join the manager are deleted only once they
    // have joined and finished.
    mManager.Update(0.0f);
    // The instance is shared by all tests. Entries left behind would make the next Configure fail,
    // because a repeated name is refused.
    widget::DialogEffectsManager::Instance()->Clear();
  }

  // Returns the manager's own result, so tests can expect failure from it. A text that is not
  // well-formed XML is reported separately, as a failed expectation. The document is gone once
  // this returns.
  OEResultEnum Configure(const char* text) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text));
    return widget::DialogEffectsManager::Instance()->Load(document.RootElement());
  }

  static float X(widget::Dialog* dialog) { return dialog->GetLayer()->GetPosition().x; }
  static float Opacity(widget::Dialog* dialog) { return dialog->GetLayer()->GetOpacity(); }

  fixtures::ScratchFolder mFolder;
  widget::FrameManager mManager;
  std::vector<std::string> mLog;
};

// Show, a Close during the show, the end of the show, the hide, the
// removal and the deletion, at exact layer values along the way.
TEST_F(DialogFixture, CloseDuringTheShowWaitsThenHidesRemovesAndDeletes) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  auto* dialog = new TestDialog("options", &mLog);
  ASSERT_EQ(OE_OK, mManager.AddFrame(dialog, false, true, false));
  // The cast holds because "options" maps to an Anim entry.
  auto* effects = static_cast<widget::DialogAnimEffects*>(dialog->GetEffects());
  ASSERT_NE(nullptr, effects);
  EXPECT_EQ(widget::DialogAnimEffects::StateShowing, effects->GetState());
  // The first values of the show are on the layer as soon as the frame is added, before any
  // Update.
  EXPECT_FLOAT_EQ(0.0f, X(dialog));
  EXPECT_FLOAT_EQ(0.0f, Opacity(dialog));

  // The effects task joins the manager at the end of this pass.
  ASSERT_EQ(OE_OK, mManager.Update(0.1f));
  EXPECT_FLOAT_EQ(0.0f, X(dialog));
  // Time starts to count with this pass, as the 0.1 s before it was spent on joining. A quarter of
  // the one-second slide gives x = 25.
  ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_FLOAT_EQ(25.0f, X(dialog));
  EXPECT_FLOAT_EQ(0.25f, Opacity(dialog));
  ASSERT_EQ(OE_OK, mManager.Update(0.5f));
  EXPECT_FLOAT_EQ(75.0f, X(dialog));

  ASSERT_EQ(OE_OK, dialog->Close(true));
  // The close is only noted. Nothing is logged yet, because the dialog is neither fully shown nor
  // removed.
  EXPECT_TRUE(effects->IsHidePending());
  EXPECT_TRUE(mLog.empty());

  // Overshooting the end applies the show exactly at its end, then the
  // hide starts at once.
  ASSERT_EQ(OE_OK, mManager.Update(0.5f));
  EXPECT_EQ(std::vector<std::string>{"shown"}, mLog);
  EXPECT_EQ(widget::DialogAnimEffects::StateHiding, effects->GetState());
  EXPECT_FLOAT_EQ(100.0f, X(dialog));
  EXPECT_FLOAT_EQ(1.0f, Opacity(dialog));

  // A quarter of the half-second hide: motion 9 is at 0.25, so opacity is 0.75.
  ASSERT_EQ(OE_OK, mManager.Update(0.125f));
  EXPECT_FLOAT_EQ(0.75f, Opacity(dialog));
  ASSERT_TRUE(mManager.IsManaged(dialog));

  // Hide end, removal and deletion all happen within this one pass. Both dialog and effects may be
  // gone afterwards, so only the log and the manager are read.
  ASSERT_EQ(OE_OK, mManager.Update(1.0f));
  EXPECT_EQ((std::vector<std::string>{"shown", "removed", "deleted"}), mLog);
  EXPECT_TRUE(mManager.GetFrames().empty());
  EXPECT_TRUE(mManager.Children().empty());
}

TEST_F(DialogFixture, CloseAfterTheShowKeepsTheDialogWhenNotDeleting) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  // This dialog lives on the stack, so it has to be closed with false; the manager must not delete
  // it.
  TestDialog dialog("message", &mLog);
  ASSERT_EQ(OE_OK, mManager.AddFrame(&dialog, false, true, false));
  // One pass for joining and five that count, 1.25 s in all, which takes the one-second show past
  // its end.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_EQ(std::vector<std::string>{"shown"}, mLog);
  ASSERT_EQ(OE_OK, dialog.Close(false));
  EXPECT_FLOAT_EQ(1.0f, Opacity(&dialog));
  // No joining pass is needed for the hide, since the effects are already in the manager; 0.75 s
  // covers its half second.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_EQ((std::vector<std::string>{"shown", "removed"}), mLog);
  EXPECT_FALSE(mManager.IsManaged(&dialog));
  EXPECT_EQ(nullptr, dialog.GetEffects());
  // The last value of the hide stays on the layer after removal.
  EXPECT_FLOAT_EQ(0.0f, Opacity(&dialog));
  mLog.clear();
}

// A second Close while hiding starts the hide again; the dialog still
// goes exactly once.
TEST_F(DialogFixture, CloseWhileHidingRestartsTheHide) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  auto* dialog = new TestDialog("options", &mLog);
  ASSERT_EQ(OE_OK, mManager.AddFrame(dialog, false, true, false));
  for (int i = 0; i < 6; ++i) ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  ASSERT_EQ(OE_OK, dialog->Close(true));
  ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_FLOAT_EQ(0.5f, Opacity(dialog));
  ASSERT_EQ(OE_OK, dialog->Close(true));
  // The restart puts the first hide value back at once, without waiting for an Update.
  EXPECT_FLOAT_EQ(1.0f, Opacity(dialog));
  ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_FLOAT_EQ(0.5f, Opacity(dialog));
  // The two passes since the restart add up to exactly 0.5 s. Reaching the end is enough to
  // finish; it need not be passed.
  ASSERT_EQ(OE_OK, mManager.Update(0.25f));
  EXPECT_EQ((std::vector<std::string>{"shown", "removed", "deleted"}), mLog);
}

TEST_F(DialogFixture, UnnamedOrUnconfiguredDialogsAreShownAtOnce) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  for (const char* name : {"", "stranger"}) {
    SCOPED_TRACE(name);
    mLog.clear();
    auto* dialog = new TestDialog(name, &mLog);
    ASSERT_EQ(OE_OK, mManager.AddFrame(dialog, false, true, false));
    // Without effects, OnShown runs inside AddFrame.
    EXPECT_EQ(std::vector<std::string>{"shown"}, mLog);
    EXPECT_EQ(nullptr, dialog->GetEffects());
    ASSERT_EQ(OE_OK, dialog->Close(true));
    // A pass of zero length is enough to complete the close. The dialog must not be touched from
    // here on.
    ASSERT_EQ(OE_OK, mManager.Update(0.0f));
    EXPECT_EQ((std::vector<std::string>{"shown", "removed", "deleted"}), mLog);
  }
}

TEST_F(DialogFixture, MissingDataOrAnimationsWithMoreObjectsGiveNoEffects) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  for (const char* name : {"ghost", "twice"}) {
    SCOPED_TRACE(name);
    mLog.clear();
    TestDialog dialog(name, &mLog);
    EXPECT_EQ(OE_FAIL, mManager.AddFrame(&dialog, false, true, false));
    EXPECT_EQ(nullptr, dialog.GetEffects());
    EXPECT_TRUE(mLog.empty());
    // The failed AddFrame still leaves the dialog with the manager, as this successful removal
    // shows. It has to be taken out before the local object goes away.
    ASSERT_EQ(OE_OK, mManager.RemoveFrame(&dialog, false, false));
  }
}

TEST_F(DialogFixture, DialogsOfOneEntryShareTheirAnimationData) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  auto* fade = static_cast<widget::DialogAnimEffectsData*>(widget::DialogEffectsManager::Instance()->Data().at("fade"));
  // The entry says preload="no" and is preloaded all the same: the value "no" does not switch it
  // off.
  EXPECT_TRUE(fade->mPreload);
  ASSERT_TRUE(fade->mPreloadedShow);
  EXPECT_TRUE(fade->mPreloadedShow->IsLoaded());

  for (const auto& [first, second] : {std::pair<const char*, const char*>{"options", "message"}, {"fading", "again"}}) {
    TestDialog a(first, &mLog);
    TestDialog b(second, &mLog);
    ASSERT_EQ(OE_OK, mManager.AddFrame(&a, false, true, false));
    ASSERT_EQ(OE_OK, mManager.AddFrame(&b, false, true, false));
    auto* ea = static_cast<widget::DialogAnimEffects*>(a.GetEffects());
    auto* eb = static_cast<widget::DialogAnimEffects*>(b.GetEffects());
    ASSERT_TRUE(ea && eb);
    EXPECT_EQ(ea->ShowAnim().Get(), eb->ShowAnim().Get());
    EXPECT_EQ(ea->HideAnim().Get(), eb->HideAnim().Get());
    // This holds for the "slide" pair too. Both entries name fx/show.anim, so the data is shared
    // by file and not just by entry.
    EXPECT_EQ(fade->mPreloadedShow.Get(), ea->ShowAnim().Get());
    // Both dialogs are locals, so the manager has to let go of them before the scope ends.
    ASSERT_EQ(OE_OK, mManager.RemoveAllFrames(false, false));
  }
  mLog.clear();
}

// A dialog deleted while its show runs leaves effects that touch nothing.
TEST_F(DialogFixture, DeletingARunningDialogCancelsItsEffects) {
  ASSERT_EQ(OE_OK, Configure(kConfig));
  auto* dialog = new TestDialog("options", &mLog);
  ASSERT_EQ(OE_OK, mManager.AddFrame(dialog, false, true, false));
  // Lets the effects join the manager, which keeps them alive after the dialog is deleted. That is
  // why the pointer can still be read below.
  ASSERT_EQ(OE_OK, mManager.Update(0.1f));
  widget::DialogEffects* effects = dialog->GetEffects();
  ASSERT_NE(nullptr, effects);
  delete dialog;
  EXPECT_TRUE(effects->IsFinished());
  EXPECT_EQ(nullptr, effects->GetDialog());
  ASSERT_EQ(OE_OK, mManager.Update(0.5f));
  ASSERT_EQ(OE_OK, mManager.Update(0.5f));
  EXPECT_TRUE(mManager.Children().empty());
  // Neither "shown" nor "removed" appears: the cancelled show never reports its end to the dialog.
  EXPECT_EQ(std::vector<std::string>{"deleted"}, mLog);
}

TEST_F(DialogFixture, BrokenConfigurationsFail) {
  // Each text breaks one rule: a repeated entry name, a dialog without effects, a dialog listed
  // twice, an unknown kind of entry, then a lacking name, show file or hide file, and last a
  // preloaded file that does not exist.
  const char* const broken[] = {
      "<E><Data><Anim name='a' show_anim_data='fx/show.anim' hide_anim_data='fx/hide.anim'/>"
      "<Anim name='a' show_anim_data='fx/show.anim' hide_anim_data='fx/hide.anim'/></Data></E>",
      "<E><Dialogs><options/></Dialogs></E>",
      "<E><Dialogs><options effects='a'/><options effects='b'/></Dialogs></E>",
      "<E><Data><Sparkle name='a'/></Data></E>",
      "<E><Data><Anim show_anim_data='fx/show.anim' hide_anim_data='fx/hide.anim'/></Data></E>",
      "<E><Data><Anim name='a' hide_anim_data='fx/hide.anim'/></Data></E>",
      "<E><Data><Anim name='a' show_anim_data='fx/show.anim'/></Data></E>",
      "<E><Data><Anim name='a' show_anim_data='fx/none.anim' hide_anim_data='fx/hide.anim' preload=''/></Data></E>",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    // Several texts reuse the name 'a', so leftovers from the one before could cause the failure
    // instead of the text under test.
    widget::DialogEffectsManager::Instance()->Clear();
    EXPECT_EQ(OE_FAIL, Configure(text));
  }
  // Entries before the failure stay; both parts are optional.
  widget::DialogEffectsManager::Instance()->Clear();
  // The first 'a' is stored before the second is refused. A failed load is not rolled back, so
  // loading again calls for a Clear first.
  EXPECT_EQ(OE_FAIL, Configure(broken[0]));
  EXPECT_EQ(1u, widget::DialogEffectsManager::Instance()->Data().size());
  widget::DialogEffectsManager::Instance()->Clear();
  EXPECT_EQ(OE_OK, Configure("<E/>"));
}

} // namespace
