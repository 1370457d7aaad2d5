#include "TutorialGenerator.h"

#include "Art/Canvas.h"
#include "Art/PictureFolder.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

using namespace art;
using namespace art::palette;

// The build spot the first lesson points at (its "x" and "y" in the first
// level); the game knows the spot by this exact position.
constexpr int kSpotX = 896, kSpotY = 563;

// What a step shows: each row is one layer of its group. A row without a
// drawing is a text place, listed in "layers.xml" without a picture, which
// the script fills with a localised text.
enum class Draw { kText, kPanel, kArrowDown, kRing };

struct Layer {
  const char* name;  // below the step's group
  int x, y, w, h;
  Draw draw;
};

struct Step {
  const char* group;
  std::vector<Layer> layers;
};

// The panel sits at the top, right of the first level's wave hint and its
// countdown and clear of the lower half where the first spots are; arrows
// point at what the step is about.
const std::vector<Step> kSteps = {
    {"build",
     {{"panel", 400, 96, 500, 150, Draw::kPanel},
      {"ring", kSpotX - 60, kSpotY - 40, 120, 80, Draw::kRing},
      {"arrow", kSpotX - 30, kSpotY - 150, 60, 96, Draw::kArrowDown},
      {"text/title", 430, 110, 440, 40, Draw::kText},
      {"text/body", 430, 152, 440, 80, Draw::kText}}},
    {"choose",
     {{"panel", 400, 96, 500, 150, Draw::kPanel},
      {"text/title", 430, 110, 440, 40, Draw::kText},
      {"text/body", 430, 152, 440, 80, Draw::kText}}},
    {"play",
     {{"panel", 400, 96, 500, 150, Draw::kPanel},
      {"text/title", 430, 110, 440, 40, Draw::kText},
      {"text/body", 430, 152, 440, 80, Draw::kText}}},
    {"spell",
     {{"panel", 400, 96, 500, 150, Draw::kPanel},
      {"text/title", 430, 110, 440, 40, Draw::kText},
      {"text/body", 430, 152, 440, 80, Draw::kText}}},
    {"gems",
     {{"panel", 400, 96, 500, 150, Draw::kPanel},
      {"text/title", 430, 110, 440, 40, Draw::kText},
      {"text/body", 430, 152, 440, 80, Draw::kText}}},
    {"done",
     {{"panel", 450, 96, 400, 110, Draw::kPanel},
      {"text/body", 480, 110, 340, 82, Draw::kText}}},
};

// The skip button below the panel's right end: the lower plate is the hit
// area, the face is drawn over it.
constexpr int kSkipX = 774, kSkipY = 254, kSkipW = 126, kSkipH = 48;

void Panel(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.RoundedRect(6, 8, w - 10, h - 10, 16);
  c.Flat(Colour::Hex(0x000000, 0.35));
  c.RoundedRect(2, 2, w - 8, h - 8, 14);
  // Dark, so the game's white lettering reads on it.
  c.Vertical(kPanelRaised, kPanel, 2, h - 6, true);
  c.Stroke(kWood, 4);
  c.RoundedRect(10, 10, w - 24, h - 24, 9);
  c.Stroke(kGold.WithAlpha(0.8), 2);
}

void ArrowDown(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.Polygon({{w * 0.32, 2}, {w * 0.68, 2}, {w * 0.68, h * 0.55}, {w - 2, h * 0.55}, {w / 2, h - 2}, {2, h * 0.55},
             {w * 0.32, h * 0.55}});
  c.Shaded(kGold);
}

void Ring(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.Glow(w / 2, h / 2, w / 2, kGold.WithAlpha(0.35));
  c.Ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6);
  c.Stroke(kGold, 4);
}

void DrawLayer(Canvas& c, Draw draw) {
  switch (draw) {
  case Draw::kPanel: Panel(c); break;
  case Draw::kArrowDown: ArrowDown(c); break;
  case Draw::kRing: Ring(c); break;
  case Draw::kText: break;
  }
}

void WritePictures(const DataTree& tree) {
  PictureFolder folder(tree, "td/data/tutorial");
  for (const Step& step : kSteps) {
    for (const Layer& l : step.layers) {
      const std::string name = std::string(step.group) + "/" + l.name;
      if (l.draw == Draw::kText) {
        folder.AddPlace(name, l.x, l.y, l.w, l.h);
        continue;
      }
      Canvas c(l.w, l.h);
      DrawLayer(c, l.draw);
      folder.Add(name, l.x, l.y, c);
    }
  }
  folder.Finish();

  PictureFolder skip(tree, "td/data/tutorial/skip");
  Canvas plate(kSkipW, kSkipH);
  plate.RoundedRect(2, 2, kSkipW - 4, kSkipH - 4, 12);
  plate.Shaded(kWood);
  Canvas face(kSkipW - 14, kSkipH - 14);
  face.RoundedRect(1, 1, face.Width() - 2, face.Height() - 2, 8);
  face.Vertical(kRed.Lighter(0.2), kRed.Darker(0.25), 1, face.Height() - 1, true);
  face.Stroke(kGold, 2);
  skip.Add("button/b4_over", kSkipX, kSkipY, plate);
  skip.Add("button/b4_normal", kSkipX + 7, kSkipY + 7, face);
  skip.Finish();
}

// The script. Steps 0-1 are the first lesson (build a tower) and 3-4 the
// second (a spell and a gem); the game starts an unfinished lesson again at
// every level start. The first lesson's spot is the spot at kSpotX, kSpotY:
// the seventh of the first level's table (index 6). Shop -1 ties a step to the first level of the first
// episode; the last step has no condition and may end anywhere.
const char* const kScript = R"(<?xml version="1.0" encoding="UTF-8"?>
<tutorial>
  <step id="0" activate="level_1_1_start" complete="tower_select">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="build">
      <text place="build/text/title" string="tutorial_build_title"/>
      <text place="build/text/body" string="tutorial_build_text"/>
    </show>
    <cmds>
      <cmd param="pause" value="1"/>
      <cmd param="blockUI" value="2"/>
      <cmd param="spot" value="6"/>
    </cmds>
  </step>
  <step id="1" activate="tower_select" complete="tower_built">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="choose">
      <text place="choose/text/title" string="tutorial_choose_title"/>
      <text place="choose/text/body" string="tutorial_choose_text"/>
    </show>
    <onComplete>
      <cmd param="spot" value="-1"/>
      <cmd param="blockUI" value="1"/>
    </onComplete>
  </step>
  <step id="2" activate="tower_built" complete="game_play">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="play">
      <text place="play/text/title" string="tutorial_play_title"/>
      <text place="play/text/body" string="tutorial_play_text"/>
    </show>
    <onComplete>
      <cmd param="blockUI" value="0"/>
    </onComplete>
  </step>
  <step id="3" activate="wave_1_spawned_2" complete="spell_casted">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="spell">
      <text place="spell/text/title" string="tutorial_spell_title"/>
      <text place="spell/text/body" string="tutorial_spell_text"/>
    </show>
    <cmds>
      <cmd param="pause" value="1"/>
      <cmd param="dropChanceOverride" value="1"/>
    </cmds>
    <onComplete>
      <cmd param="pause" value="0"/>
    </onComplete>
  </step>
  <step id="4" activate="spell_casted" complete="gem_collected">
    <condition shop="-1" level="0" episode="0"/>
    <show folder="gems">
      <text place="gems/text/title" string="tutorial_gems_title"/>
      <text place="gems/text/body" string="tutorial_gems_text"/>
    </show>
    <onComplete>
      <cmd param="dropChanceOverride" value="0"/>
      <cmd param="completeStep" value="3"/>
      <cmd param="addGems" value="5"/>
    </onComplete>
  </step>
  <step id="5" activate="gem_collected" complete="gem_collected">
    <show folder="done">
      <text place="done/text/body" string="tutorial_done_text"/>
    </show>
  </step>
</tutorial>
)";

} // namespace

void WriteTutorial(const DataTree& tree) {
  tree.WriteText("td/tutorial.xml", kScript);
  WritePictures(tree);
}

} // namespace datagen
