// The generated art opens through the engine's own readers: every picture
// folder's list, every picture it names decoded by the texture loader at the
// size its rectangle gives, and the names the game asks for.
#include "Ostrane/Core/App/Application.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/DX9/RenderDX9.h"
#include "Ostrane/Core/Render/Image.h"
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

namespace fs = std::filesystem;

// Widens byte by byte, which is right for ASCII names only. A multi-byte UTF-8 character would
// turn into several wide ones.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
// Cuts each wide character down to one byte. Besides trace texts, its result serves as a lookup
// key for strings.csv, so group names have to be ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The size test comes first because the subtraction is unsigned and would wrap round for a text
// shorter than the ending.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A rectangle a screen reads without a picture.
bool IsPlace(const std::wstring& name) {
  // "button/b1_ok/pos" and "button/b1_ok/label" are places, while "button/b1_normal" is a picture
  // and must decode. "text/" counts anywhere in the name, "button/" only at its start.
  return name.find(L"text/") != std::wstring::npos || (name.rfind(L"button/", 0) == 0 && (EndsWith(name, L"/pos") || EndsWith(name, L"/label")));
}

// Gives every test its own renderer over one generated tree. The tests use paths relative to that
// tree, such as "td/ui", so they work only between EnterTree and LeaveTree.
class ArtFolders : public testsupport::DemoDataTest {
 protected:
  // Runs once for the whole suite, so all tests read the same files and none should change them.
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-art"); }

  void SetUp() override {
    // TearDown also runs when the ASSERT below fails, so LeaveTree still pairs with this call.
    EnterTree();
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }
  void TearDown() override { LeaveTree(); }

  // The caller owns the container. Tests check the result for null before they use it.
  static std::unique_ptr<file::ImageContainer> Open(const std::string& path) {
    return file::FileManager::Instance()->OpenImageContainer(Wide(path));
  }

  // The record of `name` in `folder` with its rectangle.
  static ::testing::AssertionResult HasLayer(file::ImageContainer& folder, const std::string& name, float x, float y,
                                             float width, float height) {
    // A missing layer and a misplaced one give different messages, and the second prints the
    // rectangle that was found.
    const base::ImageInfo* record = folder.FindImage(Wide(name));
    if (!record) return ::testing::AssertionFailure() << "no layer " << name;
    const math::RectF& r = record->mRect;
    // Exact comparison of floats works here because the expected values are whole pixels, which a
    // float holds exactly.
    if (r.x != x || r.y != y || r.width != width || r.height != height) {
      return ::testing::AssertionFailure() << name << " is at (" << r.x << ", " << r.y << ", " << r.width << ", "
                                           << r.height << ")";
    }
    return ::testing::AssertionSuccess();
  }

  render::RenderDX9 mRender;
};

TEST_F(ArtFolders, EveryFolderPictureDecodesAtItsRectangleSize) {
  int folders = 0, pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator("td")) {
    // A folder counts as a picture folder when it holds a layers.xml, so new art folders are
    // tested without being listed here.
    if (entry.path().filename() != "layers.xml") continue;
    // generic_string gives forward slashes on Windows too, the form of path the other tests pass
    // to Open.
    const std::string path = entry.path().parent_path().generic_string();
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    ASSERT_GT(folder->ImageCount(), 0u);
    ++folders;
    for (size_t i = 0; i < folder->ImageCount(); ++i) {
      const base::ImageInfo* record = folder->GetImage(i);
      // Areas and points of exported Photoshop samples, text places and
      // hover-button areas have no picture file.
      if (record->mName.find(L'|') != std::wstring::npos || record->mIsAtlas || IsPlace(record->mName)) continue;
      SCOPED_TRACE(Narrow(record->mName));
      std::unique_ptr<render::Image> image(mRender.LoadImage(record->mName, folder.get()));
      ASSERT_NE(image, nullptr);
      // The rectangle is in floats and the picture in whole pixels, so the cast drops any fraction
      // before the exact comparison.
      EXPECT_EQ(image->Width(), static_cast<int>(record->mRect.width));
      EXPECT_EQ(image->Height(), static_cast<int>(record->mRect.height));
      ++pictures;
    }
  }
  // Without these two counts the test would pass on a tree where the walk finds nothing to check.
  EXPECT_GT(folders, 1);
  EXPECT_GT(pictures, 2);
}

TEST_F(ArtFolders, SidePanelsAndLoadingPictureFitTheWideScreen) {
  auto sides = Open("td/data/sides");
  ASSERT_NE(sides, nullptr);
  EXPECT_TRUE(HasLayer(*sides, "l", 0, 0, 171, 768));
  // 1195 + 171 is 1366, the full width, and the gap between the panels, 1195 - 171, is 1024, the
  // width of the loading picture.
  EXPECT_TRUE(HasLayer(*sides, "r", 1195, 0, 171, 768));
  std::unique_ptr<render::Image> loading(mRender.LoadImage(L"td/data/loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->Width(), 1024);
  EXPECT_EQ(loading->Height(), 768);
}

// What the game's set loader sees of a group's state: the images directly
// inside "<group>/<state>" (the root frames for an empty state).
std::vector<std::wstring> StateFrames(file::ImageContainer& folder, const std::string& group, const std::string& state) {
  file::FileList list;
  // The first false keeps the list to images directly in the group. The last one asks for full
  // layer paths such as "goblin/walk/00", which can go straight back to FindImage; Listed passes
  // true and gets bare names.
  folder.ListImages(Wide(group + "/" + state), false, list, false);
  return list;
}

// The art size the game measures: the largest right and bottom edges.
math::RectF ArtSize(file::ImageContainer& folder, const std::string& group) {
  math::RectF size;
  for (size_t i = 0; i < folder.ImageCount(); ++i) {
    const base::ImageInfo* r = folder.GetImage(i);
    // The slash ends the group name, so "tower1_1" does not take in a group such as "tower1_10".
    // Layers of all the group's states count, its point layers too.
    if (r->mName.rfind(Wide(group + "/"), 0) != 0) continue;
    // Edges count, not sizes: a layer at x 10 that is 50 wide needs an art width of 60.
    size.width = std::max(size.width, r->mRect.x + r->mRect.width);
    size.height = std::max(size.height, r->mRect.y + r->mRect.height);
  }
  return size;
}

// An empty state stands for the frames directly in the group, and a frame count of 0 says that the
// state must hold no images.
struct StateCount {
  const char* state;
  size_t frames;
};

// Uses EXPECT, so one wrong state does not hide the others, and the trace names the group and
// state that failed.
void ExpectStates(file::ImageContainer& folder, const std::string& group, const std::vector<StateCount>& states) {
  for (const StateCount& s : states) {
    SCOPED_TRACE(group + " state \"" + s.state + "\"");
    EXPECT_EQ(StateFrames(folder, group, s.state).size(), s.frames);
  }
}

TEST_F(ArtFolders, UnitFoldersHoldEveryKindWithWalkDeathSpecialAndBase) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> folders = {
      {"td/units/t1units", {"goblin", "brute", "wolf", "wyvern", "beetle", "hatchling", "frostling", "slime"}},
      {"td/units/t2units", {"knight", "troll", "imp", "dragon", "wraith", "veilcaster", "charger"}},
      {"td/units/t3units", {"necromancer", "skeleton", "shaman", "golem", "summoner"}},
  };
  for (const auto& [path, kinds] : folders) {
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    file::FileList groups;
    folder->ListGroups(L"", groups, false);
    // Compares only the number of groups. Together with the checks of each kind below it also
    // rules out a kind that is not in the table.
    EXPECT_EQ(groups.size(), kinds.size());
    for (const std::string& kind : kinds) {
      // The single root frame is the kind's base, looked up again below. Units have no idle state,
      // so its count must be 0.
      ExpectStates(*folder, kind, {{"", 1}, {"walk", 8}, {"death", 6}, {"special", 4}, {"idle", 0}});
      // Frame names are full layer paths.
      EXPECT_NE(folder->FindImage(Wide(kind + "/walk/00")), nullptr) << kind;
      // The base frame (the feet) lies inside the art, near its bottom.
      const base::ImageInfo* base = folder->FindImage(Wide(kind + "/base"));
      ASSERT_NE(base, nullptr) << kind;
      const math::RectF art = ArtSize(*folder, kind);
      // The top edge of the base must lie below 70 percent of the art height, so under y 70 for
      // art 100 px tall. Its left edge may be at most 1 px off the middle.
      EXPECT_GT(base->mRect.y, art.height * 0.7f) << kind;
      EXPECT_NEAR(base->mRect.x, art.width / 2, 1.0f) << kind;
    }
  }
}

TEST_F(ArtFolders, StandingTowerTiersHaveIdleBlastAndTheirPoints) {
  // The number is the family in the group names, so the third tier in the dart folder is
  // "tower2_3". Family 3 is the rotating turret, which keeps its frames in another layout and has
  // its own test.
  for (const auto& [path, family] : std::vector<std::pair<std::string, int>>{
           {"td/towers/artillery", 1}, {"td/towers/dart", 2}, {"td/towers/support", 4}}) {
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr) << path;
    for (int tier = 1; tier <= 3; ++tier) {
      const std::string group = "tower" + std::to_string(family) + "_" + std::to_string(tier);
      ExpectStates(*folder, group, {{"", 0}, {"idle", 8}, {"blast", 6}, {"base_point", 1}, {"s_point", 1}});
      // The anchor sits on the art's centre line so that both muzzle
      // formulas of the game agree.
      const base::ImageInfo* base = folder->FindImage(Wide(group + "/base_point/00"));
      ASSERT_NE(base, nullptr);
      // There is no tolerance: art 120 px wide needs its anchor at exactly x 60.
      EXPECT_EQ(base->mRect.x * 2, ArtSize(*folder, group).width) << group;
    }
  }
}

TEST_F(ArtFolders, RotatingTurretMuzzleFollowsItsFacing) {
  auto folder = Open("td/towers/cannon");
  ASSERT_NE(folder, nullptr);
  for (int tier = 1; tier <= 3; ++tier) {
    const std::string group = "tower3_" + std::to_string(tier);
    SCOPED_TRACE(group);
    // Unlike the standing towers, the turret has its frames directly in the group and none in
    // idle, and it has a shot point for each of 32 facings.
    ExpectStates(*folder, group, {{"", 128}, {"base_point", 1}, {"s_point", 32}, {"idle", 0}});
    const std::vector<std::wstring> shots = StateFrames(*folder, group, "s_point");
    // Stops here on a wrong count, because the muzzle formula indexes this list up to 31.
    ASSERT_EQ(shots.size(), 32u);
    const math::RectF art = ArtSize(*folder, group);
    const math::RectF b = folder->FindImage(Wide(group + "/base_point/00"))->mRect;
    // The game's muzzle for facing d: s_point frame k = 32 - d (0 past 31),
    // x = tower x + W - b.x - s.x, y = tower y + s.y - b.y.
    auto muzzle = [&](int d) {
      // d runs from 0 to 31. d = 0 would give 32, one past the last frame, and wraps to frame 0; d
      // = 1 gives 31 and d = 31 gives 1. The index is right only while the list is in frame order.
      const int k = 32 - d > 31 ? 0 : 32 - d;
      const math::RectF s = folder->FindImage(shots[k])->mRect;
      // The tower's own position is left out, so the result is an offset from it. x is mirrored:
      // with art 100 wide and the anchor at 50, a shot point at 20 lies 30 px to the right.
      return std::pair<float, float>(art.width - b.x - s.x, s.y - b.y);
    };
    // Facing d covers the game's angles from (31 - d) x 11.25 degrees: 0 is
    // down the screen, 90 to the right, 180 up, 270 to the left.
    const auto down = muzzle(31), right = muzzle(23), up = muzzle(15), left = muzzle(7);
    EXPECT_GT(right.first, 20.0f);
    EXPECT_LT(left.first, -20.0f);
    // y grows downwards, so facing down gives the larger value. The two are compared with each
    // other, so the height of the anchor cancels out.
    EXPECT_GT(down.second, up.second + 20.0f);
    EXPECT_NEAR(down.first, 0.0f, 6.0f);
    EXPECT_NEAR(up.first, 0.0f, 6.0f);
  }
}

TEST_F(ArtFolders, InterfacePartsGiveTheFramesTheGameLooksUp) {
  auto folder = Open("td/data/ui_parts");
  ASSERT_NE(folder, nullptr);
  file::FileList groups;
  folder->ListGroups(L"", groups, false);
  // The comparison covers the order of the groups as well as their names.
  EXPECT_EQ(groups, (file::FileList{L"shadows", L"spots", L"ui"}));
  std::vector<std::string> names = {"immune", "money", "context_money", "context_gem", "bar", "radius", "l1", "l2",
                                    "l3", "lvl2", "lvl3", "sell", "buy", "brush", "power_buff", "radius_boost",
                                    "power_boost", "wave_hint", "acid_01", "beam_01", "aoe_01", "burn_01",
                                    "dazed_01", "hammer_01", "money_01", "portal_01", "wing_01", "might_01",
                                    "might_02"};
  // Numbers below ten get a leading zero: "tower_09" is followed by "tower_10".
  for (int i = 1; i <= 12; ++i) names.push_back((i < 10 ? "tower_0" : "tower_") + std::to_string(i));
  const std::vector<std::wstring> uiRoot = StateFrames(*folder, "ui", "");
  for (const std::string& name : names) {
    // Searches the list of images directly in "ui", so a layer of that name in a deeper group
    // would not do.
    EXPECT_NE(std::find(uiRoot.begin(), uiRoot.end(), Wide("ui/" + name)), uiRoot.end()) << name;
  }
  EXPECT_EQ(folder->FindImage(L"ui/radius")->mRect.width, 336.0f);
  for (const char* spot : {"spots/s", "spots/g", "spots/p"}) {
    const base::ImageInfo* record = folder->FindImage(Wide(spot));
    ASSERT_NE(record, nullptr) << spot;
    EXPECT_EQ(record->mRect.width, 80.0f);
    EXPECT_EQ(record->mRect.height, 48.0f);
  }
  ExpectStates(*folder, "shadows", {{"", 3}});
  // This is a folder of its own, not the "shadows" group of ui_parts. Its layer names carry a
  // "shadows/" prefix all the same.
  auto shadows = Open("td/shadows");
  ASSERT_NE(shadows, nullptr);
  EXPECT_NE(shadows->FindImage(L"shadows/money_shadow"), nullptr);
  // Pictures the game loads by path, without a container.
  for (const char* path : {"td/data/ui_parts/shadows/wywern_shadow", "td/data/ui_parts/shadows/dragon_shadow",
                           "td/data/ui_parts/shadows/money_shadow", "td/data/context/small_icons/income",
                           "td/data/spells/fire", "td/data/spells/fire_cd", "td/data/spells/boost_cd"}) {
    std::unique_ptr<render::Image> image(mRender.LoadImage(Wide(path)));
    EXPECT_NE(image, nullptr) << path;
  }
}

TEST_F(ArtFolders, EffectSetsHaveRootFramesAndAShotPoint) {
  for (const char* path : {"td/mob_dot", "td/mob_heal", "td/enemy_spot", "td/spell_cast", "td/disabletower",
                           "td/tower_debuff", "td/crystall", "td/tower3_1b", "td/spell_fire", "td/spell_ice",
                           "td/spell_poison", "td/spell_stone", "td/spell_boost", "td/ammo/arrow", "td/ammo/shell",
                           "td/ammo/ball", "td/ammo/bolt"}) {
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    file::FileList root;
    folder->ListImages(L"", false, root, false);
    EXPECT_GE(root.size(), 1u);
    file::FileList shot;
    folder->ListImages(L"s_point", false, shot, false);
    // Expects exactly one shot point, named "00", with its full path because the last argument of
    // ListImages is false.
    EXPECT_EQ(shot, file::FileList{L"s_point/00"});
  }
  auto fireball = Open("td/tower3_1b");
  ASSERT_NE(fireball, nullptr);
  file::FileList fire, shot;
  fireball->ListImages(L"fire", false, fire, false);
  fireball->ListImages(L"shot", false, shot, false);
  EXPECT_EQ(fire.size(), 4u);
  EXPECT_EQ(shot.size(), 4u);
}

} // namespace

namespace {

// Returns bare names such as "pause_btn". To look a layer up, callers put the group in front
// again, as in "spell/" plus the slot name.
std::vector<std::wstring> Listed(file::ImageContainer& folder, const std::string& group, bool recursive = false) {
  file::FileList list;
  folder.ListImages(Wide(group), recursive, list, true);
  return list;
}

// Lists the groups inside a group by bare name. Pictures that stand directly in the group are not
// among them.
std::vector<std::wstring> Groups(file::ImageContainer& folder, const std::string& group) {
  file::FileList list;
  folder.ListGroups(Wide(group), list, true);
  return list;
}

using Names = std::vector<std::wstring>;

TEST_F(ArtFolders, TheHudHoldsItsButtonsSpellSlotsAndCounters) {
  auto ui = Open("td/ui");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Listed(*ui, "button"), (Names{L"pause_btn", L"pause_btn_ac", L"play_btn", L"play_btn_ac", L"speed_btn",
                                          L"speed_btn_ac", L"options_btn", L"options_btn_ac"}));
  // The HUD buttons are plain pictures, without the pos and label groups that the hover buttons of
  // the other screens have.
  EXPECT_TRUE(Groups(*ui, "button").empty());
  const Names slots = Listed(*ui, "spell");
  ASSERT_EQ(slots.size(), 5u);
  // Listed left to right, named like no play-state click.
  for (size_t i = 1; i < slots.size(); ++i) {
    // The comparison is strict, so two slots at the same x fail too.
    EXPECT_LT(ui->FindImage(L"spell/" + slots[i - 1])->mRect.x, ui->FindImage(L"spell/" + slots[i])->mRect.x);
  }
  for (const std::wstring& slot : slots) EXPECT_EQ(slot.find(L"btn"), std::wstring::npos);
  EXPECT_EQ(Listed(*ui, "text"), (Names{L"coins", L"crystals", L"mana", L"waves"}));
}

TEST_F(ArtFolders, TheDialogBoxHasItsFieldTextsAndCancelBeforeOk) {
  auto mm = Open("td/data/mm");
  ASSERT_NE(mm, nullptr);
  // The order is part of the check. "b1_normal" and "b1_over" are pictures directly in "button",
  // so they do not appear as groups.
  EXPECT_EQ(Groups(*mm, "button"), (Names{L"b1_cancel", L"b1_ok"}));
  for (const char* name : {"input", "back", "box", "button/b1_normal", "button/b1_over", "button/b1_ok/pos",
                           "button/b1_cancel/pos", "button/b1_ok/label"}) {
    EXPECT_NE(mm->FindImage(Wide(name)), nullptr) << name;
  }
  EXPECT_EQ(Listed(*mm, "text"), (Names{L"caption", L"message"}));
  // A message shows "ok" alone, 120 px right of its place: centred on the box.
  const math::RectF ok = mm->FindImage(L"button/b1_ok/pos")->mRect;
  const math::RectF box = mm->FindImage(L"box")->mRect;
  // For a box centred at x 600 and a button 100 wide, the place should be near x 430, as 430 + 120
  // + 50 is 600. Up to 8 px off is accepted.
  EXPECT_NEAR(ok.x + 120 + ok.width / 2, box.x + box.width / 2, 8.0f);
}

TEST_F(ArtFolders, TheProfilesScreenHasTwoTextsBeforeItsFiveSlots) {
  auto profiles = Open("td/data/profiles");
  ASSERT_NE(profiles, nullptr);
  Names texts = Listed(*profiles, "text");
  // After sorting, the expected order is caption, one more text, profile1 to profile5 and select,
  // which makes eight.
  std::sort(texts.begin(), texts.end());
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[0], L"caption");
  // The second text has no fixed name here. It only has to sort before "profile1", so that the
  // slots start at index 2.
  EXPECT_LT(texts[1], L"profile1");
  // Slot n sits at index n + 1, so profile1 is at 2 and profile5 at 6.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(texts[static_cast<size_t>(n + 1)], L"profile" + std::to_wstring(n));
  EXPECT_EQ(texts[7], L"select");
  Names clicks;
  for (const std::wstring& group : Groups(*profiles, "button")) {
    EXPECT_NE(profiles->FindImage(L"button/" + group + L"/pos"), nullptr) << Narrow(group);
    // Keeps what follows the first underscore, so "b1_ok" gives "ok". A name without one stays
    // whole, because npos + 1 is 0.
    clicks.push_back(group.substr(group.find(L'_') + 1));
  }
  std::sort(clicks.begin(), clicks.end());
  EXPECT_EQ(clicks, (Names{L"back", L"confirm", L"create", L"delete", L"p1", L"p2", L"p3", L"p4", L"p5", L"rename"}));
}

TEST_F(ArtFolders, TheMainMenuKeepsItsButtonsAboveTheProfilesStrip) {
  auto menu = Open("td/main_menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->FindImage(L"en"), nullptr);
  EXPECT_EQ(Listed(*menu, "text"), Names{L"greet"});
  Names clicks;
  for (const std::wstring& group : Groups(*menu, "button")) {
    const base::ImageInfo* pos = menu->FindImage(L"button/" + group + L"/pos");
    ASSERT_NE(pos, nullptr) << Narrow(group);
    // The bottom edge counts here. Buttons must end above y 721 and the strip may start there at
    // the earliest, so the two cannot overlap.
    EXPECT_LT(pos->mRect.y + pos->mRect.height, 721.0f) << Narrow(group);
    clicks.push_back(group.substr(group.find(L'_') + 1));
  }
  std::sort(clicks.begin(), clicks.end());
  EXPECT_EQ(clicks, (Names{L"cloze", L"options", L"play", L"shop"}));
  const base::ImageInfo* strip = menu->FindImage(L"profile_strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_GE(strip->mRect.y, 721.0f);
}

TEST_F(ArtFolders, TheSplashListsItsLogosOnTwoLinesOneEndingInCrLf) {
  // Binary mode keeps the carriage returns, which text mode on Windows would drop before they
  // could be checked.
  std::ifstream in("logo/logo.ini", std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // A CRLF also holds one line feed, so both kinds of line end count once.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  for (const char* logo : {"logo/quillo", "logo/ostrane", "logo/ramparton"}) {
    std::unique_ptr<render::Image> image(mRender.LoadImage(Wide(logo)));
    ASSERT_NE(image, nullptr) << logo;
    EXPECT_EQ(image->Width(), 1024);
  }
}

TEST_F(ArtFolders, EveryHoverButtonLabelAndScreenTextHasAString) {
  std::ifstream in("td/strings.csv", std::ios::binary);
  std::vector<std::string> keys;
  // The key is the text before the first semicolon. A line without one is taken whole.
  for (std::string line; std::getline(in, line);) keys.push_back(line.substr(0, line.find(';')));
  auto has = [&](const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  for (const char* path : {"td/data/mm", "td/data/profiles", "td/main_menu"}) {
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr) << path;
    // The string key is the full group name, "b1_ok", not the shortened click name used in the
    // screen tests.
    for (const std::wstring& group : Groups(*folder, "button")) EXPECT_TRUE(has(Narrow(group))) << Narrow(group);
  }
  for (const char* key : {"greet_1", "greet_2", "unnamed_player", "default_player", "profile_edit_caption",
                          "profile_delete_caption", "profile_delete_message", "tutorial_skip_caption",
                          "tutorial_skip_message", "profiles_caption", "profiles_select", "empty_profile",
                          "profiles_error", "profiles_maxcount", "game_wave"}) {
    EXPECT_TRUE(has(key)) << key;
  }
}

TEST_F(ArtFolders, TheSelectsHoldTheLayersTheyLookUpAndTheirStrings) {
  auto episodes = Open("td/episode_select");
  ASSERT_NE(episodes, nullptr);
  EXPECT_EQ(Listed(*episodes, "button"), (Names{L"play", L"arrow_left", L"arrow_right", L"back", L"shop"}));
  EXPECT_EQ(Listed(*episodes, "text"), (Names{L"caption", L"levelName", L"stars"}));
  for (const char* name : {"plates/lock", "plates/new", "plates/chapter_01", "plates/chapter_02"}) {
    EXPECT_NE(episodes->FindImage(Wide(name)), nullptr) << name;
  }
  // The centred plate fits the area that plays it.
  const math::RectF plate = episodes->FindImage(L"plates/chapter_01")->mRect;
  EXPECT_LE(plate.width, 378.0f);
  EXPECT_LE(plate.height, 368.0f);

  auto levels = Open("td/level_select");
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(Listed(*levels, "button"), (Names{L"back", L"upgrade", L"locked_d", L"unlocked_d"}));
  EXPECT_EQ(Listed(*levels, "text"), (Names{L"episode", L"gems"}));
  for (const char* name : {"skulls", "plate/super", "plate/complete", "plate/incomplete", "plate/locked", "plate/new",
                           "stars_plate/plate", "stars_plate/star", "tabs/up_button_ac", "tabs/up_button_in"}) {
    EXPECT_NE(levels->FindImage(Wide(name)), nullptr) << name;
  }
  // The tabs stand above the first row of plates.
  const math::RectF tab = levels->FindImage(L"tabs/up_button_ac")->mRect;
  // Checks the bottom edge of the tab, so a taller tab would have to start higher up.
  EXPECT_LE(tab.y + tab.height, 188.0f);

  std::ifstream in("td/strings.csv", std::ios::binary);
  std::map<std::string, std::string> strings;
  for (std::string line; std::getline(in, line);) {
    const size_t cut = line.find(';');
    // Cuts at the first semicolon only, so later ones stay in the text. Lines without one are
    // skipped, and a repeated key keeps its last text.
    if (cut != std::string::npos) strings[line.substr(0, cut)] = line.substr(cut + 1);
  }
  for (const char* key : {"level_tab_0", "level_tab_1", "level_tab_2", "episodeSelectNew", "HardcoreTitle",
                          "HardcoreDescMessage", "HardcoreUnlockMessage", "episodes_caption", "comingSoon",
                          "unlockEpisodeText", "episode0", "episode1", "episodeHardcore0", "episodeHardcore1"}) {
    EXPECT_EQ(strings.count(key), 1u) << key;
  }
  // A missing key would be added here with an empty text, and the checks below would then fail on
  // it.
  const std::string& unlock = strings["unlockEpisodeText"];
  // One percent sign in all, and it belongs to "%d", so the text takes exactly one number when it
  // is formatted.
  EXPECT_EQ(std::count(unlock.begin(), unlock.end(), '%'), 1) << unlock;
  EXPECT_NE(unlock.find("%d"), std::string::npos) << unlock;
}

} // namespace
