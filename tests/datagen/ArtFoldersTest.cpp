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
#include <memory>
#include <string>
#include <vector>

// The renderer's back end links the application shell, which asks for the
// program's factory.
app::Application* CreateApplication() { return nullptr; }

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class ArtFolders : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-art"); }

  void SetUp() override {
    mPrevious = fs::current_path();
    fs::current_path(sRoot);
    file::FileManager::Instance()->mMounts.clear();
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
  }
  void TearDown() override { fs::current_path(mPrevious); }

  static std::unique_ptr<file::ImageContainer> Open(const std::string& path) {
    return file::FileManager::Instance()->OpenImageContainer(Wide(path));
  }

  // The record of `name` in `folder` with its rectangle.
  static ::testing::AssertionResult HasLayer(file::ImageContainer& folder, const std::string& name, float x, float y,
                                             float width, float height) {
    const base::ImageInfo* record = folder.FindImage(Wide(name));
    if (!record) return ::testing::AssertionFailure() << "no layer " << name;
    const math::RectF& r = record->mRect;
    if (r.x != x || r.y != y || r.width != width || r.height != height) {
      return ::testing::AssertionFailure() << name << " is at (" << r.x << ", " << r.y << ", " << r.width << ", "
                                           << r.height << ")";
    }
    return ::testing::AssertionSuccess();
  }

  render::RenderDX9 mRender;
  fs::path mPrevious;
};

TEST_F(ArtFolders, EveryFolderPictureDecodesAtItsRectangleSize) {
  int folders = 0, pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator("td")) {
    if (entry.path().filename() != "layers.xml") continue;
    const std::string path = entry.path().parent_path().generic_string();
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    ASSERT_GT(folder->ImageCount(), 0u);
    ++folders;
    for (size_t i = 0; i < folder->ImageCount(); ++i) {
      const base::ImageInfo* record = folder->GetImage(i);
      // Areas and points of exported Photoshop samples have no picture file.
      if (record->mName.find(L'|') != std::wstring::npos || record->mIsAtlas) continue;
      // Text places ("text/" groups) are listed without a picture.
      if (record->mName.find(L"text/") != std::wstring::npos) continue;
      SCOPED_TRACE(Narrow(record->mName));
      std::unique_ptr<render::Image> image(mRender.LoadImage(record->mName, folder.get()));
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->Width(), static_cast<int>(record->mRect.width));
      EXPECT_EQ(image->Height(), static_cast<int>(record->mRect.height));
      ++pictures;
    }
  }
  EXPECT_GT(folders, 1);
  EXPECT_GT(pictures, 2);
}

TEST_F(ArtFolders, SidePanelsAndLoadingPictureFitTheWideScreen) {
  auto sides = Open("td/data/sides");
  ASSERT_NE(sides, nullptr);
  EXPECT_TRUE(HasLayer(*sides, "l", 0, 0, 171, 768));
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
  folder.ListImages(Wide(group + "/" + state), false, list, false);
  return list;
}

// The art size the game measures: the largest right and bottom edges.
math::RectF ArtSize(file::ImageContainer& folder, const std::string& group) {
  math::RectF size;
  for (size_t i = 0; i < folder.ImageCount(); ++i) {
    const base::ImageInfo* r = folder.GetImage(i);
    if (r->mName.rfind(Wide(group + "/"), 0) != 0) continue;
    size.width = std::max(size.width, r->mRect.x + r->mRect.width);
    size.height = std::max(size.height, r->mRect.y + r->mRect.height);
  }
  return size;
}

struct StateCount {
  const char* state;
  size_t frames;
};

void ExpectStates(file::ImageContainer& folder, const std::string& group, const std::vector<StateCount>& states) {
  for (const StateCount& s : states) {
    SCOPED_TRACE(group + " state \"" + s.state + "\"");
    EXPECT_EQ(StateFrames(folder, group, s.state).size(), s.frames);
  }
}

TEST_F(ArtFolders, UnitFoldersHoldEveryKindWithWalkDeathSpecialAndBase) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> folders = {
      {"td/units/t1units", {"goblin", "brute", "wolf", "wyvern", "beetle", "hatchling"}},
      {"td/units/t2units", {"knight", "troll", "imp", "dragon"}},
      {"td/units/t3units", {"necromancer", "skeleton", "shaman", "golem"}},
  };
  for (const auto& [path, kinds] : folders) {
    SCOPED_TRACE(path);
    auto folder = Open(path);
    ASSERT_NE(folder, nullptr);
    file::FileList groups;
    folder->ListGroups(L"", groups, false);
    EXPECT_EQ(groups.size(), kinds.size());
    for (const std::string& kind : kinds) {
      ExpectStates(*folder, kind, {{"", 1}, {"walk", 8}, {"death", 6}, {"special", 4}, {"idle", 0}});
      // Frame names are full layer paths.
      EXPECT_NE(folder->FindImage(Wide(kind + "/walk/00")), nullptr) << kind;
      // The base frame (the feet) lies inside the art, near its bottom.
      const base::ImageInfo* base = folder->FindImage(Wide(kind + "/base"));
      ASSERT_NE(base, nullptr) << kind;
      const math::RectF art = ArtSize(*folder, kind);
      EXPECT_GT(base->mRect.y, art.height * 0.7f) << kind;
      EXPECT_NEAR(base->mRect.x, art.width / 2, 1.0f) << kind;
    }
  }
}

TEST_F(ArtFolders, StandingTowerTiersHaveIdleBlastAndTheirPoints) {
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
    ExpectStates(*folder, group, {{"", 128}, {"base_point", 1}, {"s_point", 32}, {"idle", 0}});
    const std::vector<std::wstring> shots = StateFrames(*folder, group, "s_point");
    ASSERT_EQ(shots.size(), 32u);
    const math::RectF art = ArtSize(*folder, group);
    const math::RectF b = folder->FindImage(Wide(group + "/base_point/00"))->mRect;
    // The game's muzzle for facing d: s_point frame k = 32 - d (0 past 31),
    // x = tower x + W - b.x - s.x, y = tower y + s.y - b.y.
    auto muzzle = [&](int d) {
      const int k = 32 - d > 31 ? 0 : 32 - d;
      const math::RectF s = folder->FindImage(shots[k])->mRect;
      return std::pair<float, float>(art.width - b.x - s.x, s.y - b.y);
    };
    // Facing d covers the game's angles from (31 - d) x 11.25 degrees: 0 is
    // down the screen, 90 to the right, 180 up, 270 to the left.
    const auto down = muzzle(31), right = muzzle(23), up = muzzle(15), left = muzzle(7);
    EXPECT_GT(right.first, 20.0f);
    EXPECT_LT(left.first, -20.0f);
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
  EXPECT_EQ(groups, (file::FileList{L"shadows", L"spots", L"ui"}));
  std::vector<std::string> names = {"immune", "money", "context_money", "context_gem", "bar", "radius", "l1", "l2",
                                    "l3", "lvl2", "lvl3", "sell", "buy", "brush", "power_buff", "radius_boost",
                                    "power_boost", "wave_hint", "acid_01", "beam_01", "aoe_01", "burn_01",
                                    "dazed_01", "hammer_01", "money_01", "portal_01", "wing_01", "might_01",
                                    "might_02"};
  for (int i = 1; i <= 12; ++i) names.push_back((i < 10 ? "tower_0" : "tower_") + std::to_string(i));
  const std::vector<std::wstring> uiRoot = StateFrames(*folder, "ui", "");
  for (const std::string& name : names) {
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
