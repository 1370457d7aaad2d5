// The boxes over "td/data/mm": the message and the yes/no dialog, their
// buttons and return state, and the name entry's typing rules and its own
// ok and cancel.
#include "hud/MenuFixture.h"

#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Screens/HUDConfirmProfileDeletionDialog.h"
#include "Screens/HUDModalDialog.h"
#include "Screens/HUDModalInput.h"

#include "Ostrane/Core/File/Profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using hud_test::MidX;
using hud_test::MidY;

// Cuts each character down to one char, which is enough for the plain ASCII names and labels used
// in the failure messages here.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

class ModalWindows : public hud_test::MenuTest {};

TEST_F(ModalWindows, AMessageShowsOnlyItsOkMovedRightAndADialogShowsBothInPlace) {
  HUDModalMessage message(L"Caption", L"Text", -1);
  ASSERT_EQ(message.hoverButtons.size(), 2u);
  EXPECT_EQ(message.drawLayer, 1);
  EXPECT_FALSE(message.cancelButton()->visible);
  EXPECT_FLOAT_EQ(message.okButton()->xOffset, 120.0f);
  // The move by 120 takes ok from 292-492 to 412-612, so 300 is now outside it and 600 inside. The
  // hidden cancel keeps 532-732: 540 lies in both and must give ok, while 700 lies in cancel alone
  // and gives nothing.
  EXPECT_EQ(message.click(300, 500), L"") << "ok is no longer at its art place";
  EXPECT_EQ(message.click(600, 500), L"ok");
  EXPECT_EQ(message.click(540, 500), L"ok") << "the hidden cancel under the moved ok never answers";
  EXPECT_EQ(message.click(700, 500), L"");
  for (const auto& frame : message.frames) {
    if (frame->name == L"input") {
      EXPECT_FALSE(frame->visible);
    }
  }
  ASSERT_EQ(message.texts.size(), 2u);
  EXPECT_EQ(message.texts[0].text, L"Caption");
  EXPECT_EQ(message.texts[1].text, L"Text");

  HUDModalDialog dialog(L"Caption", L"Text");
  EXPECT_TRUE(dialog.cancelButton()->visible);
  EXPECT_FLOAT_EQ(dialog.okButton()->xOffset, 0.0f);
  EXPECT_EQ(dialog.click(300, 500), L"ok");
  EXPECT_EQ(dialog.click(700, 500), L"cancel");
  // Inside the box but above the buttons, which start at y 484.
  EXPECT_EQ(dialog.click(512, 400), L"");
}

TEST_F(ModalWindows, AMessageGivesBackItsReturnStateWhenItGoesUnlessItIsMinusOne) {
  for (const int returnState : {-1, 13, 6}) {
    map->gameState = 16;
    // The state is given back by the destructor, so creating and deleting the box is the whole
    // test. With -1 the 16 set before must survive.
    delete new HUDModalMessage(L"c", L"m", returnState);
    EXPECT_EQ(map->gameState, returnState == -1 ? 16 : returnState) << returnState;
  }
  // In the stack, through the dispatcher: "ok" and "cancel" alike.
  for (const wchar_t* button : {L"ok", L"cancel"}) {
    map->hud->showModalDialog(L"c", L"m", 13);
    // A requested window is on the stack only after an update, so topWindow is asked after this
    // one.
    map->hud->update(0.0f);
    auto* dialog = dynamic_cast<HUDModalDialog*>(map->hud->topWindow());
    ASSERT_NE(dialog, nullptr);
    HUDButtonOver* pressed = std::wstring(button) == L"ok" ? dialog->okButton() : dialog->cancelButton();
    // The release goes through the controller, as in play, and the state is already back when it
    // returns. The stack is checked only after the next update.
    map->onMouseUp(MidX(*pressed), MidY(*pressed));
    EXPECT_EQ(map->gameState, 13) << Narrow(button);
    map->hud->update(0.0f);
    EXPECT_EQ(map->hud->topWindow(), nullptr);
  }
}

TEST_F(ModalWindows, AMessageEmptiedWithTheStackGivesNoStateBack) {
  map->hud->showModalMessage(L"c", L"m", 6);
  map->hud->update(0.0f);
  // A restart empties the stack and sets the state it leads to.
  map->hud->clearWindows();
  // Set between the emptying and the update: if the removed box still gave back its 6 on deletion,
  // it would overwrite this 7.
  map->gameState = 7;
  map->hud->update(0.0f);
  EXPECT_TRUE(map->hud->windows().empty());
  EXPECT_EQ(map->gameState, 7);
}

// Notes each answer and then passes it on to the real dialog, so that the box still closes and its
// alive flag can be checked together with the answers.
class RecordingDialog : public HUDModalDialog {
 public:
  RecordingDialog() : HUDModalDialog(L"c", L"m") {}
  void confirm() override {
    answers.push_back("confirm");
    HUDModalDialog::confirm();
  }
  void cancel() override {
    answers.push_back("cancel");
    HUDModalDialog::cancel();
  }
  std::vector<std::string> answers;
};

TEST_F(ModalWindows, ADialogsReleaseOverTheFirstButtonCancelsOverTheSecondConfirms) {
  struct Case {
    int x, y;
    std::vector<std::string> answers;
  };
  // Cancel covers x 532-732 and ok 292-492, both at y 484-548. The point 700,500 is in cancel and
  // 300,500 in ok; 512,300 is above both, and 512,516 is in the 40 px gap between them. The last
  // two give no answer and leave the dialog alive.
  for (const Case& c : {Case{700, 500, {"cancel"}}, Case{300, 500, {"confirm"}}, Case{512, 300, {}},
                        Case{512, 516, {}}}) {
    RecordingDialog dialog;
    dialog.onMouseUp(c.x, c.y);
    EXPECT_EQ(dialog.answers, c.answers) << c.x << "," << c.y;
    EXPECT_EQ(dialog.alive, c.answers.empty());
  }
}

TEST_F(ModalWindows, ArtWithoutButtonsOrNameFieldIsSkippedAndADialogStillCloses) {
  // The full art written by the fixture has to go first, so that no button picture remains beside
  // the reduced set.
  std::filesystem::remove_all("td/data/mm");
  hud_test::WritePictureFolder("td/data/mm", {{"text/caption", 266, 206, 492, 76, 0, false},
                                              {"box", 252, 190, 520, 400, 1}});
  RecordingDialog dialog;
  EXPECT_TRUE(dialog.hoverButtons.empty());
  EXPECT_EQ(dialog.click(300, 500), L"");
  // Even a release outside the box counts as cancel when the art has no buttons, as no press could
  // otherwise close it.
  dialog.onMouseUp(10, 10);
  EXPECT_EQ(dialog.answers, std::vector<std::string>{"cancel"}) << "never a box with no way out";

  // State 13 offers no name. Without art for the field nameField stays null, and typing,
  // Backspace, drawing and clicking must all cope with that.
  map->gameState = 13;
  HUDModalInput input;
  EXPECT_EQ(input.nameField, nullptr);
  input.onChar('a');
  input.onKeyDown(8);
  input.draw(graphics.get());
  EXPECT_EQ(input.click(300, 500), L"");

  std::filesystem::remove_all("td/data/mm");
  HUDModalMessage nothing(L"c", L"m", -1);
  EXPECT_TRUE(nothing.frames.empty()) << "a folder that cannot be opened leaves the box empty";
}

// Typing from an empty name (state 13 offers none): characters, "\b" for
// Backspace.
TEST_F(ModalWindows, TypingRules) {
  // Makes "Anna" a taken name for the first and the last row. The last one reaches it by
  // Backspace, which shows that ok is judged again on deleting as well as on typing.
  map->progress->createProfile(L"Anna");
  struct Case {
    std::wstring typed;
    std::wstring name;
    bool ok;
  };
  const Case cases[] = {
      {L"Anna", L"Anna", false},           // taken
      {L"anna", L"anna", true},            // case counts
      {L"a n", L"an", true},               // spaces never
      {L" ", L"", false},
      {L"aBc", L"ac", true},               // no glyph in the name font
      {std::wstring(16, L'a'), std::wstring(16, L'a'), true},
      {std::wstring(17, L'a'), std::wstring(16, L'a'), true},
      {std::wstring(16, L'a') + L"\bv", std::wstring(15, L'a') + L"v", true},
      {L"\b", L"", false},                 // Backspace on empty
      {L"ab\b\b\b", L"", false},
      {L"Annaa\b", L"Anna", false},
  };
  for (const Case& c : cases) {
    // The entry picks its offered name by the state when it is built, so the state is set first. A
    // new entry also empties the typed name left by the row before: the row with a single space
    // expects "" after "an".
    map->gameState = 13;
    HUDModalInput input;
    for (wchar_t ch : c.typed) {
      if (ch == L'\b') {
        input.onKeyDown(8);
      } else {
        input.onChar(ch);
      }
    }
    input.onKeyDown(13); // Return does nothing
    EXPECT_EQ(input.name, c.name) << Narrow(c.typed);
    EXPECT_EQ(map->typedName, c.name) << Narrow(c.typed);
    // Button 1 is ok and button 0 is cancel. Ok shows only for a name that is not empty and not
    // taken. At the length limit a 17th character is dropped and the name stays valid.
    EXPECT_EQ(input.hoverButtons[1]->visible, c.ok) << Narrow(c.typed);
  }
}

TEST_F(ModalWindows, TheOfferedNameByState) {
  map->progress->createProfile(L"Anna");
  struct Case {
    int state;
    std::wstring name;
    bool ok;
  };
  // "default_player" is not loaded here: "???", then the store's count
  // with the default profile.
  for (const Case& c : {Case{14, L"???2", true}, Case{15, L"Anna", false}, Case{7, L"", false}}) {
    map->gameState = c.state;
    HUDModalInput input;
    EXPECT_EQ(input.name, c.name) << c.state;
    EXPECT_EQ(map->typedName, c.name) << c.state;
    EXPECT_EQ(input.hoverButtons[1]->visible, c.ok) << c.state;
  }
  map->progress->createProfile(L"???3");
  map->gameState = 14;
  HUDModalInput taken;
  EXPECT_EQ(taken.name, L"???3");
  EXPECT_FALSE(taken.hoverButtons[1]->visible) << "an offered name that exists waits for a change";
}

// Outside the windows, because it has to be readable after they are deleted. It also outlives a
// test, so each test that reads it clears it first.
std::vector<std::string> gGone;

// A screen below the entry that logs its refresh and its deletion.
class Below : public HUDWindow {
 public:
  explicit Below(std::string tag) : mTag(std::move(tag)) {}
  ~Below() override { gGone.push_back("~" + mTag); }
  void refresh() override { gGone.push_back(mTag + " refresh"); }

 private:
  std::string mTag;
};

// Makes the moment of the entry's deletion visible in the same log as the window below it.
class LoggedInput : public HUDModalInput {
 public:
  ~LoggedInput() override { gGone.push_back("~input"); }
};

TEST_F(ModalWindows, TheEntrysOwnOkAndCancelLeaveEveryWindowWholeUntilTheHudsNextUpdate) {
  struct Case {
    int state;
    const wchar_t* entryReturn;
    const char* button;
    int next;
    size_t stackLeft;
    std::vector<std::string> atRelease;
    std::vector<std::wstring> names;
    std::wstring current;
  };
  // With a return name the whole stack goes and the state follows the name: 5 for "mmenu", 8 for
  // "shop". With an empty one only the entry leaves, the state is 13, and the window below is
  // refreshed on ok but not on cancel. State 14 adds a profile and state 15 renames the current
  // one.
  const Case cases[] = {
      {14, L"mmenu", "ok", 5, 0, {}, {L"Anna", L"anna"}, L"anna"},
      {14, L"shop", "ok", 8, 0, {}, {L"Anna", L"anna"}, L"anna"},
      {14, L"", "ok", 13, 1, {"below refresh"}, {L"Anna", L"anna"}, L"anna"},
      {15, L"", "ok", 13, 1, {"below refresh"}, {L"anna"}, L"anna"},
      {15, L"", "cancel", 13, 1, {}, {L"Anna"}, L"Anna"},
      {14, L"", "cancel", 13, 1, {}, {L"Anna"}, L"Anna"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + Narrow(c.entryReturn) + " " + c.button);
    // Each row needs a store without profiles, as the names are compared exactly. The old
    // controller goes first, then the file, then the profiles are loaded again for the new one.
    map.reset();
    std::filesystem::remove(mFolder / "user" / "profiles.xml");
    file::Profiles::Instance()->Load();
    map = std::make_unique<TDMap>();
    map->progress->createProfile(L"Anna");
    ShopReturn.clear();
    // Cleared after the old controller is gone, so that whatever its windows logged on the way out
    // does not count for this row.
    gGone.clear();
    HUD& hud = *map->hud;
    hud.pushWindow(new Below("below"));
    map->nameEntryReturn = c.entryReturn;
    // State and return name are both in place before the entry is built, as it chooses its offered
    // name by the state.
    map->gameState = c.state;
    auto* input = new LoggedInput();
    hud.pushWindow(input);
    hud.update(0.0f);
    // The offered name is emptied first, or "anna" would be added to its end. A cancelled rename
    // skips the typing and leaves the offered "Anna" as it is.
    if (c.state == 14) {
      while (!input->name.empty()) input->onKeyDown(8);
      for (wchar_t ch : std::wstring(L"anna")) input->onChar(ch);
    } else if (std::string(c.button) == "ok") {
      while (!input->name.empty()) input->onKeyDown(8);
      for (wchar_t ch : std::wstring(L"anna")) input->onChar(ch);
    }
    HUDButtonOver* button = std::string(c.button) == "ok" ? input->hoverButtons[1] : input->hoverButtons[0];
    map->onMouseUp(MidX(*button), MidY(*button));
    EXPECT_EQ(map->gameState, c.next);
    // The release is still running inside the entry's own button when the answer is carried out,
    // so deleting a window there would pull it away under its caller. The log may hold a refresh
    // at most, while the stack has already shrunk.
    EXPECT_EQ(gGone, c.atRelease) << "nothing deleted under the release";
    EXPECT_EQ(hud.windows().size(), c.stackLeft);
    // Ok uses up the typed name and must clear it; nothing is asked of it after a cancel.
    EXPECT_TRUE(map->typedName.empty() || std::string(c.button) == "cancel");
    EXPECT_EQ(map->progress->profileNames(), c.names);
    EXPECT_EQ(map->progress->currentName(), c.current);
    // The entry is deleted here, so neither input nor button may be used from this line on.
    hud.update(0.0f);
    EXPECT_NE(std::find(gGone.begin(), gGone.end(), "~input"), gGone.end()) << "deleted at the update";
  }
}

TEST_F(ModalWindows, ConfirmingADeletionDeletesTheCurrentProfileAndRefreshesTheTopWindow) {
  for (const wchar_t* name : {L"Anna", L"Bert", L"Cleo"}) map->progress->createProfile(name);
  // The middle one of three, so that the deletion is seen to go by the current profile and not by
  // the first or last in the list.
  map->progress->selectProfile(L"Bert");
  gGone.clear();
  map->hud->pushWindow(new Below("profiles"));
  map->hud->update(0.0f);
  // Both dialogs live in the test and not on the stack, so the top window that gets the refresh is
  // the one pushed above.
  HUDConfirmProfileDeletionDialog cancelled;
  cancelled.onMouseUp(700, 500);
  EXPECT_FALSE(cancelled.alive);
  EXPECT_EQ(map->progress->profileNames().size(), 3u);
  EXPECT_TRUE(gGone.empty());

  HUDConfirmProfileDeletionDialog dialog;
  dialog.onMouseUp(300, 500);
  EXPECT_FALSE(dialog.alive);
  EXPECT_EQ(map->progress->profileNames(), (std::vector<std::wstring>{L"Anna", L"Cleo"}));
  // With Bert gone the current name must be one that still exists, here Anna.
  EXPECT_EQ(map->progress->currentName(), L"Anna");
  // Exactly one entry: the window below is refreshed once and not deleted.
  EXPECT_EQ(gGone, std::vector<std::string>{"profiles refresh"});
}

} // namespace
