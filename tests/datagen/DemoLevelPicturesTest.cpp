// The demo levels' pictures through the game's own loader: each level's
// background folder gives its ground, its props sorted by depth and its
// crowns on top, every picture decodes, the "fx" group holds the ambient
// points, and every spot gets its frame and the icons of its bonuses.
#include "Content/GamePictures.h"
#include "Content/TDFrameEntry.h"
#include "Content/TDResources.h"
#include "Level/LevelFile.h"
#include "Level/LevelLoader.h"
#include "Level/SpotSpriteSet.h"
#include "Level/TDSpot.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/File/Packer.h"
#include "Level/PathCache.h"
#include "Ostrane/Core/Render/ParticleSystem.h"
#include "content/ContentFixtures.h"
#include "support/DemoDataTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds one demo tree for the suite, then gives each test a small 64x48 render and the shared UI
// picture sets before any level is touched. The tests either fill a SpotSpriteSet by hand from a
// parsed LevelFile, or let loadLevelMap fill the file, map, sprites and result from one path while
// callbacks count what it hands out. Much of the state sits in singletons: TDResources,
// ParticleSystem, the registered render and the FileManager mounts. TearDown therefore undoes what
// SetUp did, and the archive test puts back the mounts and the folder it moved.
class DemoLevelPictures : public testsupport::DemoDataTest {
 protected:
  static void SetUpTestSuite() { WriteDemoData(DATAGEN_EXE, "datagen-level-pictures"); }

  // The render has to be up and registered before loadFolderSets, since that call brings in
  // pictures. The folder name is relative, as are the paths in the tests, so EnterTree comes
  // first.
  void SetUp() override {
    EnterTree();
    render::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    ASSERT_EQ(OE_OK, mRender.InitRender(nullptr, param));
    setGamePictureRender(&mRender);
    TDResources::Instance()->loadFolderSets(L"td/data/ui_parts");
  }
  // Undoes SetUp from the inside out: resources and atlases go while the render is still
  // registered, then the registration is cleared. mRender dies with the fixture, so a pointer kept
  // past this point would dangle.
  void TearDown() override {
    TDResources::Instance()->clear();
    render::ParticleSystem::Instance()->ReleaseAtlases();
    setGamePictureRender(nullptr);
    LeaveTree();
  }

  // Binary mode keeps the bytes as they are on disk. A missing file gives an empty string, not an
  // error, so it shows up as a failed parse in the caller.
  static std::string Read(const std::string& relative) {
    std::ifstream in(sRoot / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  content_test::TestRenderDX9 mRender;
};

TEST_F(DemoLevelPictures, EveryLevelShowsItsGroundPropsCrownsAndSpots) {
  for (const char* name : {"td/levels_normal/level_01_01.xml", "td/levels_normal/level_01_02.xml",
                           "td/levels_normal/level_01_03.xml", "td/levels_hardcore/level_01_01.xml"}) {
    SCOPED_TRACE(name);
    LevelFile file;
    ASSERT_TRUE(file.parse(Read(name), std::wstring(name, name + std::char_traits<char>::length(name))));
    const std::string& background = file.backgroundPath();
    size_t ambient = 0;
    // The callback writes to ambient by reference, and the check straight after expects it to have
    // run before the constructor returned.
    SpotSpriteSet set(std::wstring(background.begin(), background.end()), [&](file::ImageContainer& folder) {
      file::FileList points;
      folder.ListImages(L"fx", false, points, false);
      ambient = points.size();
    });
    EXPECT_GE(ambient, 1u);

    int plain = 0, props = 0, crowns = 0;
    float lastPropDepth = 0;
    for (const TDFrameEntry* frame : set.drawList) {
      ASSERT_NE(frame->picture, nullptr) << std::string(frame->name.begin(), frame->name.end());
      // The first character of the name sorts the frames: '$' is a prop, '^' a crown, anything
      // else counts as ground.
      if (frame->name[0] == L'$') {
        ++props;
        lastPropDepth = frame->depth;
        // Depth is y plus height: a prop at y 200 that is 50 high has depth 250. Both sides do the
        // same float sum, so exact equality holds.
        EXPECT_EQ(frame->depth, frame->y + frame->h);
      } else if (frame->name[0] == L'^') {
        ++crowns;
      } else {
        ++plain;
        // The ground covers the screen.
        EXPECT_EQ(frame->w, 1024.0f);
        EXPECT_EQ(frame->h, 768.0f);
      }
    }
    EXPECT_EQ(plain, 1);
    EXPECT_GE(props, 10);
    EXPECT_GE(crowns, 1);
    EXPECT_GT(lastPropDepth, 0.0f);

    TDSpotList spots;
    spots.load(file.spots());
    ASSERT_GE(spots.size(), 10u);
    // Spots go in by list order with their own index, so that spotFrames[i] belongs to spots[i].
    // The size check and the loop below depend on this pairing.
    for (size_t i = 0; i < spots.size(); ++i) set.addSpot(*spots[i], static_cast<int>(i), false);
    ASSERT_EQ(set.spotFrames.size(), spots.size());
    for (size_t i = 0; i < spots.size(); ++i) {
      TDSpot& spot = *spots[i];
      ASSERT_NE(set.spotFrames[i]->picture, nullptr);
      EXPECT_EQ(set.spotFrames[i]->picture, set.spotPicture(spot.type));
      // Plain spots show no icon; a bonus spot shows one per bonus.
      size_t bonuses = 0;
      // A multiplier of exactly 1 means no bonus. With radius_mult 1.2 and the other two at 1, one
      // icon is expected.
      for (const char* value : {"radius_mult", "damage_mult", "income_mult"}) {
        if (spot.values.getFloat(value) != 1.0f) ++bonuses;
      }
      EXPECT_EQ(spot.icons.size(), bonuses) << "spot " << i;
      // Together with the count above, this also forces all three multipliers of a type 0 spot to
      // be 1.
      if (spot.type == 0) {
        EXPECT_TRUE(spot.icons.empty());
      }
      for (const TDFrameEntry* icon : spot.icons) EXPECT_NE(icon->picture, nullptr);
    }
  }
}

TEST_F(DemoLevelPictures, EveryLevelLoadsWithItsWavesMoneyAndPrebuiltTowers) {
  // Summed over all the levels, because a single level may have no prebuilt tower; only the total
  // is checked, after the loop.
  int prebuilt = 0;
  for (const char* name : {"td/levels_normal/level_01_01.xml", "td/levels_normal/level_01_02.xml",
                           "td/levels_normal/level_01_03.xml", "td/levels_hardcore/level_01_01.xml"}) {
    SCOPED_TRACE(name);
    LevelLoadContext context;
    int waves = 0, money = 0, ambient = 0;
    context.loadWaves = [&](const tinyxml2::XMLElement* element) {
      for (const tinyxml2::XMLElement* w = element->FirstChildElement("wave"); w; w = w->NextSiblingElement()) ++waves;
    };
    // Adds up instead of storing, so a budget paid out twice would show: two calls of 500 give
    // 1000 against a levelBudget of 500.
    context.addStartMoney = [&](int amount) { money += amount; };
    context.readAmbient = [&](file::ImageContainer&) { ++ambient; };
    context.buildPrebuiltTower = [&](TDSpot&, TDFrameEntry* frame, int32_t towerId) {
      EXPECT_NE(frame, nullptr);
      EXPECT_TRUE(towerId == 10000 || towerId == 20000 || towerId == 30000 || towerId == 40000) << towerId;
      ++prebuilt;
    };
    LevelFile file;
    LevelMap map;
    std::unique_ptr<SpotSpriteSet> sprites;
    LevelLoadResult result;
    const std::string path(name);
    ASSERT_TRUE(loadLevelMap(std::wstring(path.begin(), path.end()), context, file, map, sprites, result));
    EXPECT_GE(waves, 8);
    EXPECT_GT(result.levelBudget, 0);
    EXPECT_EQ(money, result.levelBudget);
    EXPECT_EQ(ambient, 1);
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->spotFrames.size(), map.spots.size());
  }
  EXPECT_GE(prebuilt, 1);
}

// Shipped the way the game ships: the tree packed into "data.dat" and only
// the path cache left loose, since the game reads it from the file system.
TEST_F(DemoLevelPictures, LevelsLoadFromTheArchiveAndTheCacheStaysLoose) {
  // Packing must come before the rename, while the loose files still stand under td/.
  ASSERT_EQ(file::PackFolder(L"td/", L"data.dat"), OE_OK);
  const std::wstring cacheName = PathCache::cacheFileName(0, 0, 1);
  const fs::path cache(std::string(cacheName.begin(), cacheName.end()));
  ASSERT_TRUE(fs::exists(cache));
  fs::rename("td", "td-loose");
  fs::create_directories(cache.parent_path());
  // The rename took the cache's folder away too, so it is created anew first. The relative path
  // drops the leading "td", which turns td/a/b.cache into td-loose/a/b.cache as the source.
  fs::copy_file(fs::path("td-loose") / fs::relative(cache, "td"), cache);
  file::FileManager::Instance()->mMounts[L"td/"] = L"data.dat";

  for (int mode : {0, 3}) {
    // Mode 3 has one level and mode 0 has three, so four levels are loaded in all.
    for (int level = 0; level < (mode == 3 ? 1 : 3); ++level) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(level));
      LevelLoadContext context;
      LevelFile file;
      LevelMap map;
      std::unique_ptr<SpotSpriteSet> sprites;
      LevelLoadResult result;
      ASSERT_TRUE(loadLevelMap(levelFileName(mode, 0, level), context, file, map, sprites, result));
      ASSERT_NE(sprites, nullptr);
      EXPECT_GE(sprites->drawList.size(), sprites->spotFrames.size() + 10);
      PathCache tracks;
      const bool shipped = mode == 0 && level == 1;
      // Works both ways: the read must succeed for the one level with a cache and must fail for
      // the other three.
      EXPECT_EQ(tracks.readCache(PathCache::cacheFileName(mode, 0, level), map.links) == OE_OK, shipped);
      if (shipped) {
        EXPECT_EQ(tracks.entries().size(), map.links.size());
      }
    }
  }
  file::FileManager::Instance()->mMounts.clear();
  fs::remove_all("td");
  fs::rename("td-loose", "td");
}

} // namespace
