// The profiles screen: its slots, the sign on the current profile's slot,
// selection by a press, and what it does with "delete".
#include "hud/MenuFixture.h"

#include "Content/PlayerProgress.h"
#include "Hud/HUD.h"
#include "Screens/HUDProfiles.h"

#include <gtest/gtest.h>

#include "Ostrane/Core/File/Profiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

class ProfilesScreen : public hud_test::MenuTest {
 protected:
  void Create(const Names& names) {
    for (const std::wstring& name : names) map->progress->createProfile(name);
  }
  static std::wstring Slot(const HUDProfiles& screen, int n) {
    for (const HUDTextEntry& entry : screen.texts) {
      if (entry.name == L"profile" + std::to_wstring(n)) return entry.text;
    }
    return L"(none)";
  }
  static std::wstring Signs(const HUDProfiles& screen) {
    std::wstring shown;
    for (const HUDButtonOver* button : screen.hoverButtons) {
      if (button->visible && button->name.size() == 2 && button->name[0] == L'p') shown += button->name;
    }
    return shown;
  }
  static bool Visible(const HUDProfiles& screen, const wchar_t* name) {
    for (const HUDButtonOver* button : screen.hoverButtons) {
      if (button->name == name) return button->visible;
    }
    return false;
  }
  // The middle of slot N.
  static int SlotY(int n) { return 218 + 64 * (n - 1) + 29; }
};

TEST_F(ProfilesScreen, SlotsSignAndConfirmFollowTheList) {
  struct Case {
    Names names;
    std::wstring current;
    Names slots;
    std::wstring signs;
    bool confirm;
  };
  // "empty_profile" is not loaded here: "???".
  const Case cases[] = {
      {{}, L"", {L"???", L"???", L"???", L"???", L"???"}, L"", false},
      {{L"Anna", L"Bert", L"Cleo"}, L"Bert", {L"Anna", L"Bert", L"Cleo", L"???", L"???"}, L"p2", true},
      {{L"a", L"b", L"c", L"d", L"e"}, L"e", {L"a", L"b", L"c", L"d", L"e"}, L"p5", true},
      // Named like the empty slots: only the profile's own slot is lit.
      {{L"???"}, L"???", {L"???", L"???", L"???", L"???", L"???"}, L"p1", true},
  };
  for (const Case& c : cases) {
    map.reset();
    std::filesystem::remove(mFolder / "user" / "profiles.xml");
    file::Profiles::Instance()->Load();
    map = std::make_unique<TDMap>();
    Create(c.names);
    if (!c.current.empty()) map->progress->selectProfile(c.current);
    HUDProfiles screen;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(Slot(screen, n), c.slots[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(Signs(screen), c.signs);
    EXPECT_EQ(Visible(screen, L"confirm"), c.confirm);
    EXPECT_EQ(screen.drawLayer, 0);
  }
}

TEST_F(ProfilesScreen, APressInsideASlotSelectsItsProfileAtOnceWhateverTheArtsOtherTexts) {
  // Three text layers sort before "profile1" here: counting places in name
  // order would take slot 1 for the second profile.
  std::vector<hud_test::Layer> layers = hud_test::ProfilesLayers();
  layers.push_back({"text/aside", 20, 20, 40, 40, 40, false});
  std::filesystem::remove_all("td/data/profiles");
  hud_test::WritePictureFolder("td/data/profiles", layers);
  Create({L"Anna", L"Bert", L"Cleo"});
  HUDProfiles screen;
  ASSERT_EQ(Signs(screen), L"p3");
  struct Press {
    int x, y;
    std::wstring current;
    std::wstring signs;
  };
  const Press presses[] = {
      {500, SlotY(1), L"Anna", L"p1"},
      {500, SlotY(2), L"Bert", L"p2"},
      {500, 218 + 64 * 2, L"Bert", L"p2"},   // on slot 3's top edge: not inside
      {312, SlotY(3), L"Bert", L"p2"},       // on its left edge
      {500, SlotY(4), L"Bert", L"p2"},       // an empty slot
      {500, SlotY(3), L"Cleo", L"p3"},
      {30, 30, L"Cleo", L"p3"},              // another text place
  };
  for (const Press& p : presses) {
    screen.onMouseDown(p.x, p.y);
    EXPECT_EQ(map->progress->currentName(), p.current) << p.x << "," << p.y;
    EXPECT_EQ(Signs(screen), p.signs) << p.x << "," << p.y;
  }
}

TEST_F(ProfilesScreen, ClickNamesAndDeleteWithTheDefaultProfileCurrent) {
  HUDProfiles screen;
  struct Case {
    int x, y;
    const wchar_t* name;
  };
  for (const Case& c : {Case{322, 591, L"create"}, Case{512, 591, L"rename"}, Case{702, 591, L"delete"},
                        Case{322, 661, L"back"}, Case{702, 661, L""} /* confirm, hidden */,
                        Case{500, SlotY(1), L""} /* a sign, hidden */}) {
    EXPECT_EQ(screen.click(c.x, c.y), c.name);
  }
  // "delete" with the default profile current deletes nothing.
  EXPECT_EQ(screen.click(702, 591), L"delete");
  EXPECT_TRUE(map->progress->profileNames().empty());
}

TEST_F(ProfilesScreen, ArtWithoutSignsOrConfirmIsLoggedAndSkipped) {
  std::vector<hud_test::Layer> layers;
  for (const hud_test::Layer& layer : hud_test::ProfilesLayers()) {
    if (layer.name.rfind("button/sel_p", 0) != 0 && layer.name != "button/b1_confirm/pos") layers.push_back(layer);
  }
  std::filesystem::remove_all("td/data/profiles");
  hud_test::WritePictureFolder("td/data/profiles", layers);
  Create({L"Anna"});
  HUDProfiles screen;
  EXPECT_EQ(screen.hoverButtons.size(), 4u);
  screen.refresh();
  screen.onMouseDown(500, SlotY(1));
  EXPECT_EQ(map->progress->currentName(), L"Anna");
}

} // namespace
