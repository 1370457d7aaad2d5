// Animation sets from picture folders: states, full-path lookups, shared
// folders split into sets, definition records, button frames.
#include "content/ContentFixtures.h"

#include "Content/FolderImages.h"
#include "Content/TDButtonFrame.h"
#include "Content/TDResources.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/File/ImageContainer.h"
#include "Ostrane/Core/Render/Image.h"
#include "Ostrane/Gui/ImageLayer.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <memory>

namespace content_test {
namespace {

// Keeps the order of the list, so comparing the result checks the frames' order as well as their
// names.
std::vector<std::wstring> Names(const TDFrameList& frames) {
  std::vector<std::wstring> out;
  for (const auto& frame : frames) out.push_back(frame->name);
  return out;
}

// Tests write their picture folders first and ask TDResources afterwards, since a set is kept once
// it has been made. The exact counts of allSets rely on each test starting with no sets loaded.
class AnimSetTest : public ContentTest {
 protected:
  // A unit: three root frames, a walk cycle and a death, as a set by path.
  void WriteUnit(const std::string& path) {
    // An entry gives name, x, y, width and height. "walk/deeper/x" lies one group too deep and
    // must not show up among the walk frames. "head" and "shadow" come after the groups, so the
    // root frames have to be gathered from both ends of the list.
    WritePictureFolder(path, {{"body", 0, 0, 40, 40},
                              {"walk/w1", 2, 3, 30, 30},
                              {"walk/w2", 4, 3, 30, 30},
                              {"walk/w3", 6, 3, 30, 30},
                              {"death/d1", 0, 10, 36, 20},
                              {"death/d2", 0, 12, 36, 18},
                              {"head", 10, 0, 16, 12},
                              {"walk/deeper/x", 0, 0, 4, 4},
                              {"shadow", 0, 30, 40, 10}});
  }
};

TEST_F(AnimSetTest, SetHasEveryStateWithRootWalkAndDeathFramesInListingOrder) {
  WriteUnit("td/units/grunt");
  AnimSet* set = TDResources::Instance()->getSet(L"td/units/grunt");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->animated);
  EXPECT_TRUE(set->container);
  // A set gets its full table of 28 states whether or not the folder has frames for them.
  EXPECT_EQ(set->states.size(), 28u);
  // The empty state name stands for the frames that lie in no group.
  EXPECT_EQ(Names(set->frames("")), (std::vector<std::wstring>{L"body", L"head", L"shadow"}));
  EXPECT_EQ(Names(set->frames("walk")), (std::vector<std::wstring>{L"walk/w1", L"walk/w2", L"walk/w3"}));
  EXPECT_EQ(Names(set->frames("death")), (std::vector<std::wstring>{L"death/d1", L"death/d2"}));
  size_t empty = 0;
  for (const auto& [state, frames] : set->states) empty += frames.empty() ? 1 : 0;
  // Just the root, walk and death states have frames here, which leaves 28 - 3 = 25 empty.
  EXPECT_EQ(empty, 25u);
  // A state outside the table gives an empty list, so callers can ask without checking first.
  EXPECT_TRUE(set->frames("no_such_state").empty());

  const TDFrameEntry* w2 = set->frames("walk")[1].get();
  EXPECT_EQ(w2->x, 4.0f);
  EXPECT_EQ(w2->y, 3.0f);
  EXPECT_EQ(w2->w, 30.0f);
  EXPECT_EQ(w2->h, 30.0f);
  // A set's frames do not own their pictures, unlike the frame that createFrameFromLayer makes.
  EXPECT_FALSE(w2->ownsPicture);
  ASSERT_NE(w2->picture, nullptr);
  EXPECT_EQ(w2->picture->Width(), 30);

  // Asked again, the same set.
  EXPECT_EQ(TDResources::Instance()->getSet(L"td/units/grunt"), set);
  EXPECT_EQ(TDResources::Instance()->allSets().size(), 1u);
}

TEST_F(AnimSetTest, FramesAreFoundByTheirFullLayerPath) {
  WriteUnit("td/units/grunt");
  TDResources* resources = TDResources::Instance();
  // Loads the set, so that the lookups below have frames to search.
  resources->getSet(L"td/units/grunt");
  // A frame is found by set, state and full layer path together: the bare "w2" fails, and so does
  // the right path under the wrong state.
  EXPECT_NE(resources->findFrame(L"td/units/grunt", L"walk/w2", "walk"), nullptr);
  EXPECT_EQ(resources->findFrame(L"td/units/grunt", L"w2", "walk"), nullptr);
  EXPECT_EQ(resources->findFrame(L"td/units/grunt", L"walk/w2", "death"), nullptr);
  EXPECT_NE(resources->findFrame(L"td/units/grunt", L"head", ""), nullptr);
  EXPECT_EQ(resources->findFrame(L"td/units/other", L"head", ""), nullptr);
}

TEST_F(AnimSetTest, MissingPictureGivesAnEmptySet) {
  AnimSet* set = TDResources::Instance()->getSet(L"td/units/none");
  // A missing folder still gives a set, never null here, so callers can ask it for frames at once.
  // The container flag tells that no folder was opened.
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->container);
  EXPECT_TRUE(set->frames("").empty());
  EXPECT_TRUE(set->frames("walk").empty());
}

TEST_F(AnimSetTest, SharedFolderGivesOneSetPerTopLevelGroup) {
  // The groups ui, shadows and spots each become a set. "loose" lies in no group and makes none,
  // and "ui/sub/skip" lies in a subgroup that is no state, so it is left out of the ui frames.
  WritePictureFolder("td/data/ui_parts", {{"ui/immune", 0, 0, 12, 12},
                                          {"ui/money", 20, 0, 14, 14},
                                          {"ui/sub/skip", 0, 0, 2, 2},
                                          {"shadows/money_shadow", 0, 0, 20, 8},
                                          {"spots/s", 0, 0, 30, 20},
                                          {"spots/walk/a", 0, 0, 4, 4},
                                          {"loose", 0, 0, 4, 4}});
  // The HUD's picture folder of the same name is another thing.
  WritePictureFolder("td/ui", {{"hud_only", 0, 0, 8, 8}});
  TDResources* resources = TDResources::Instance();
  resources->loadFolderSets(L"td/data/ui_parts");
  ASSERT_EQ(resources->allSets().size(), 3u);
  // The set is named "td/" plus the group's name, without the shared folder's own path.
  AnimSet* ui = resources->findSet(L"td/ui");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->imgPath, L"td/ui");
  EXPECT_TRUE(ui->animated);
  // This flag is false although the set has frames, so it must not be read as a sign that the set
  // is empty.
  EXPECT_FALSE(ui->container);
  // The frame names keep their group prefix, so lookups have to ask for "ui/money" and not
  // "money".
  EXPECT_EQ(Names(ui->frames("")), (std::vector<std::wstring>{L"ui/immune", L"ui/money"}));
  EXPECT_NE(resources->findFrame(L"td/ui", L"ui/money", ""), nullptr);
  EXPECT_EQ(resources->findFrame(L"td/ui", L"hud_only", ""), nullptr);
  // Inside a shared folder the state is the second part of the path: "spots/walk/a" is a walk
  // frame of the set td/spots.
  EXPECT_EQ(Names(resources->findSet(L"td/spots")->frames("walk")), (std::vector<std::wstring>{L"spots/walk/a"}));
  EXPECT_NE(resources->findFrame(L"td/shadows", L"shadows/money_shadow", ""), nullptr);
  // getSet finds the shared folder's set rather than opening the folder.
  EXPECT_EQ(resources->getSet(L"td/ui"), ui);

  // A shared folder that does not exist adds no sets and leaves those already loaded alone.
  resources->loadFolderSets(L"td/data/missing");
  EXPECT_EQ(resources->allSets().size(), 3u);
}

TEST_F(AnimSetTest, ElementsFindSharedSetsAndNeverAnotherRecordsArt) {
  WritePictureFolder("td/data/ui_parts", {{"crystall/c1", 0, 0, 10, 10}});
  WriteUnit("td/units/grunt");
  WriteUnit("td/units/brute");
  WritePictureFolder("td/pics", {{"coin", 0, 0, 8, 8}});
  TDResources* resources = TDResources::Instance();
  resources->loadFolderSets(L"td/data/ui_parts");

  tinyxml2::XMLDocument doc;
  // The records give their paths without "td/", and the first one ends in a slash. The last has
  // neither "psd" nor "img".
  doc.Parse(
      "<r><a id='7' psd='crystall'/><b id='3' psd='units/grunt'/><c id='4' psd='units/brute'/>"
      "<d id='5' img='pics/coin'/><e id='6' img='pics/other'/><f id='8'/></r>");
  const tinyxml2::XMLElement* root = doc.RootElement();
  // "crystall/" loses its slash and gains the prefix, which makes it td/crystall, the set already
  // made from the shared folder.
  EXPECT_EQ(resources->getSetForElement(root->FirstChildElement("a")), resources->findSet(L"td/crystall"));

  AnimSet* grunt = resources->getSetForElement(root->FirstChildElement("b"));
  ASSERT_NE(grunt, nullptr);
  // A set made for a record takes the record's id, and its name is the "psd" path with the prefix.
  EXPECT_EQ(grunt->id, 3);
  EXPECT_EQ(grunt->name, L"td/units/grunt");
  EXPECT_EQ(grunt->frames("walk").size(), 3u);
  // Another "psd" and no "img": its own set, not the grunt's.
  AnimSet* brute = resources->getSetForElement(root->FirstChildElement("c"));
  ASSERT_NE(brute, nullptr);
  EXPECT_NE(brute, grunt);
  EXPECT_EQ(brute->name, L"td/units/brute");
  EXPECT_EQ(brute->id, 4);

  AnimSet* coin = resources->getSetForElement(root->FirstChildElement("d"));
  ASSERT_NE(coin, nullptr);
  // A set made from a single picture is not animated, and its image path is the "img" value with
  // the prefix.
  EXPECT_FALSE(coin->animated);
  EXPECT_EQ(coin->imgPath, L"td/pics/coin");
  // Only an "img": its own set too, not the other picture-only record's.
  AnimSet* other = resources->getSetForElement(root->FirstChildElement("e"));
  // No picture of this name was written, yet the record still gets a set.
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, coin);
  // With neither attribute there is nothing to make a set from, so the result is null.
  EXPECT_EQ(resources->getSetForElement(root->FirstChildElement("f")), nullptr);
  // The same record gives its first set again, even after other records were asked in between.
  EXPECT_EQ(resources->getSetForElement(root->FirstChildElement("b")), grunt);
}

TEST_F(AnimSetTest, FolderImageHelpers) {
  // The last value, 9, is the layer's index and comes back as the frame's draw order.
  WritePictureFolder("td/menu", {{"title", 30, 40, 20, 10, 0xFFFFFFFFu, 9}});
  std::unique_ptr<file::ImageContainer> folder = file::FileManager::Instance()->OpenImageContainer(L"td/menu");
  ASSERT_TRUE(folder);
  EXPECT_NE(findFolderImage(folder.get(), L"title"), nullptr);
  EXPECT_EQ(findFolderImage(folder.get(), L"none"), nullptr);
  // A null folder is allowed and simply finds nothing.
  EXPECT_EQ(findFolderImage(nullptr, L"title"), nullptr);
  // The frame is returned as a raw pointer that the caller must delete, hence the unique_ptr
  // around it.
  std::unique_ptr<TDFrameEntry> frame(createFrameFromLayer(folder.get(), L"title"));
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->ownsPicture);
  EXPECT_TRUE(frame->visible);
  EXPECT_EQ(frame->drawOrder, 9);
  EXPECT_EQ(frame->x, 30.0f);
  ASSERT_NE(frame->picture, nullptr);
  EXPECT_EQ(createFrameFromLayer(folder.get(), L"none"), nullptr);

  layer::ImageLayer image;
  // The point is subtracted from the layer's position: 30 - 10 = 20 across and 40 - 15 = 25 down.
  setLayerImage(&image, folder.get(), L"title", math::Point2(10, 15));
  EXPECT_EQ(image.GetPosition().x, 20.0f);
  EXPECT_EQ(image.GetPosition().y, 25.0f);
  EXPECT_NE(image.GetImage(), nullptr);

  TDFrameEntry a, b;
  a.drawOrder = 1;
  b.drawOrder = 2;
  EXPECT_TRUE(byDrawOrder(&a, &b));
  EXPECT_FALSE(byDrawOrder(&b, &a));
  // Equal draw orders must compare false both ways, as std::sort and its kin need a strict order.
  EXPECT_FALSE(byDrawOrder(&a, &a));
}

// A set keeps the states it last found: what it answers must still follow
// the states themselves, whatever was asked before.
TEST(AnimSetLookups, FollowTheStatesWhateverWasAskedBefore) {
  AnimSet set;
  // Asking before the state exists matters: if the set remembered this miss, the frame added next
  // would stay hidden.
  EXPECT_TRUE(set.frames("walk").empty());
  set.states["walk"].push_back(std::make_unique<TDFrameEntry>());
  EXPECT_EQ(set.frames("walk").size(), 1u);
  // The list grows after it was last asked for, so an answer kept as a copy would still show one
  // frame.
  set.states["walk"].push_back(std::make_unique<TDFrameEntry>());
  EXPECT_EQ(set.frames("walk").size(), 2u);
  // More states than it keeps, asked in turn: each gives its own frames.
  const char* const names[] = {"", "walk", "death", "special", "idle", "blast"};
  // Tops up each state to a size of its own, from 1 for the root to 6 for "blast", so the size
  // alone tells which state answered. "walk" already has its 2 frames and gets no more.
  for (size_t i = 0; i < std::size(names); ++i)
    while (set.states[names[i]].size() < i + 1) set.states[names[i]].push_back(std::make_unique<TDFrameEntry>());
  // Several rounds make sure that states pushed out by later ones are asked for again.
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(set.frames(names[i]).size(), i + 1) << names[i];
  // Names that merely begin alike must not match a remembered "walk", whether longer or shorter.
  EXPECT_TRUE(set.frames("walking").empty());
  EXPECT_TRUE(set.frames("wal").empty());
}

TEST(ButtonFrame, ShrinksWhileHoveredAndGrowsBack) {
  TDButtonFrame button;
  button.x = 10;
  button.y = 20;
  button.w = 100;
  button.h = 50;
  // The bounds are exclusive: with x 10 and width 100, both 10 and 110 are outside, while 11 is
  // inside.
  button.hoverTest(10, 40);
  EXPECT_FALSE(button.hovered); // the left edge is outside
  button.hoverTest(110, 40);
  EXPECT_FALSE(button.hovered);
  button.hoverTest(11, 21);
  EXPECT_TRUE(button.hovered);
  // Shrinking runs at 0.5 per second, so 0.1 seconds take off 0.05 and two such steps reach the
  // lower limit of 0.9.
  button.update(0.1f);
  EXPECT_NEAR(button.hoverScale, 0.95f, 1e-6f);
  button.update(0.1f);
  EXPECT_NEAR(button.hoverScale, 0.9f, 1e-6f);
  // Half a second would take off 0.25, but the scale stops at exactly 0.9, so the comparison needs
  // no tolerance.
  button.update(0.5f);
  EXPECT_EQ(button.hoverScale, 0.9f);
  button.hoverTest(0, 0);
  // Growing back runs at 1.0 per second, twice as fast as shrinking: 0.05 seconds add 0.05.
  button.update(0.05f);
  EXPECT_NEAR(button.hoverScale, 0.95f, 1e-6f);
  button.update(0.05f);
  EXPECT_NEAR(button.hoverScale, 1.0f, 1e-6f);
  // Growth stops at exactly 1, however long the step.
  button.update(1.0f);
  EXPECT_EQ(button.hoverScale, 1.0f);
}

// Every set the generator writes loads, with a picture for every frame.
TEST_F(AnimSetTest, EveryGeneratedSetLoads) {
  // Runs the generator with its output discarded. Anything but a zero result ends the test, as
  // there would be no data to load.
  ASSERT_EQ(0, std::system((std::string(DATAGEN_EXE) + " gamedata >/dev/null").c_str()));
  // The paths below are relative and begin with "td", so the generated folder has to be the
  // working directory until the end of the test.
  std::filesystem::current_path("gamedata");
  std::vector<std::wstring> shared, byPath;
  for (const char* name : {"td/units/t1units", "td/units/t2units", "td/units/t3units", "td/towers/artillery",
                           "td/towers/dart", "td/towers/cannon", "td/towers/support", "td/data/ui_parts"}) {
    // Folders that the generator did not write are left out of the shared list and so are not
    // asked for.
    if (std::filesystem::exists(std::filesystem::path(name) / "layers.xml")) {
      // Widens the name character by character, which is enough because these paths are plain
      // ASCII.
      shared.push_back(std::wstring(name, name + std::char_traits<char>::length(name)));
    }
  }
  TDResources* resources = TDResources::Instance();
  // Shared folders come first: getSet then returns a set already made from one of their groups
  // instead of opening a folder of the same name.
  for (const std::wstring& path : shared) resources->loadFolderSets(path);
  for (const auto& entry : std::filesystem::recursive_directory_iterator("td")) {
    if (entry.path().filename() != "layers.xml") continue;
    // The generic form uses forward slashes on every platform, so the path can be compared with
    // the shared names.
    const std::string folder = entry.path().parent_path().generic_string();
    bool isShared = false;
    // Shared folders are kept out of this list, since they are split into sets by group and are
    // not one set themselves.
    for (const std::wstring& path : shared) isShared |= std::wstring(folder.begin(), folder.end()) == path;
    if (!isShared) byPath.emplace_back(folder.begin(), folder.end());
  }
  // With no folders at all there is nothing to check, so the test is reported as skipped and not
  // as passed.
  if (shared.empty() && byPath.empty()) GTEST_SKIP() << "the generator writes no picture folders";
  for (const std::wstring& path : byPath) resources->getSet(path);
  size_t frames = 0;
  for (const auto& set : resources->allSets()) {
    size_t own = 0;
    for (const auto& [state, list] : set->states) {
      for (const auto& frame : list) {
        ++own;
        // Layers that mark an area or a point are no pictures.
        if (frame->name.find(L'|') != std::wstring::npos || frame->w <= 0.0f || frame->h <= 0.0f) continue;
        EXPECT_NE(frame->picture, nullptr) << std::string(frame->name.begin(), frame->name.end());
      }
    }
    // Sets from shared folders carry the full table of states too, just like those loaded by path.
    EXPECT_EQ(set->states.size(), 28u);
    frames += own;
  }
  // Guards against a run in which the sets load but hold no frames, so that no picture was
  // checked.
  EXPECT_GT(frames, 0u);

  // The sets the game asks for by name, with the states it reads.
  struct Named {
    const wchar_t* set;
    const char* state;
    size_t atLeast;
  } named[] = {
      {L"td/goblin", "walk", 6},       {L"td/goblin", "death", 1},     {L"td/goblin", "", 1},
      {L"td/tower1_1", "idle", 1},     {L"td/tower1_1", "blast", 1},   {L"td/tower1_1", "s_point", 1},
      {L"td/tower1_1", "base_point", 1}, {L"td/tower3_1", "", 128},    {L"td/tower3_1", "s_point", 32},
      {L"td/ui", "", 1},               {L"td/shadows", "", 1},         {L"td/spots", "", 3},
      {L"td/crystall", "", 1},         {L"td/enemy_spot", "", 1},      {L"td/spell_cast", "", 1},
      {L"td/disabletower", "", 1},     {L"td/tower_debuff", "", 1},    {L"td/mob_dot", "", 1},
      {L"td/mob_heal", "", 1},         {L"td/tower3_1b", "", 1},       {L"td/tower3_1b", "fire", 1},
      {L"td/tower3_1b", "shot", 1},
  };
  for (const Named& n : named) {
    // A set whose folder is missing comes back empty, so it fails here with a count of 0 and the
    // name of the set and state.
    AnimSet* set = resources->getSet(n.set);
    EXPECT_GE(set->frames(n.state).size(), n.atLeast) << std::string(n.set, n.set + wcslen(n.set)) << " " << n.state;
  }
  // This count must be exact, while the table above asks for at least 128.
  EXPECT_EQ(resources->findSet(L"td/tower3_1")->rootCount(), 128u);
  for (const wchar_t* frame : {L"ui/immune", L"ui/money", L"ui/context_money", L"ui/context_gem", L"ui/bar"}) {
    EXPECT_NE(resources->findFrame(L"td/ui", frame, ""), nullptr) << std::string(frame, frame + wcslen(frame));
  }
  EXPECT_NE(resources->findFrame(L"td/shadows", L"shadows/money_shadow", ""), nullptr);
  for (const wchar_t* frame : {L"spots/s", L"spots/g", L"spots/p"}) {
    EXPECT_NE(resources->findFrame(L"td/spots", frame, ""), nullptr);
  }
  // Goes back to the test's own folder, undoing the change of directory made above.
  std::filesystem::current_path(mFolder);
}

} // namespace
} // namespace content_test
