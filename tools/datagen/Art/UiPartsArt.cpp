// The shared folder "td/data/ui_parts": its top-level groups become the sets
// "td/ui", "td/shadows" and "td/spots" (frames named "ui/...", "shadows/...",
// "spots/..."), and the pictures the game loads by path from the folder
// ("td/data/ui_parts/shadows/wywern_shadow"). Also the spot icon
// "td/data/context/small_icons/income" and the spell buttons' pictures.
#include "Canvas.h"
#include "GameArt.h"
#include "Icons.h"
#include "PictureFolder.h"

#include <cmath>
#include <functional>
#include <string>

namespace datagen::art {

namespace {

using namespace palette;

// Runs the callback once on a fresh canvas of the given size and hands the canvas back by value.
// The callbacks get it by reference, so they must not keep that reference after they return.
Canvas Sized(int w, int h, const std::function<void(Canvas&)>& draw) {
  Canvas c(w, h);
  draw(c);
  return c;
}

// A build spot, 80 x 48: an earth pad in a stone ring; the trim tells the
// kind (plain, gold, gem).
Canvas Spot(int kind) {
  // The pad is built up from back to front: shadow, ring, earth, rim line, stones, and last the
  // mark in the middle. A later shape covers an earlier one, so the order of these steps is part
  // of the picture.
  return Sized(80, 48, [kind](Canvas& c) {
    // The shadow's centre is 2 px right of and 4 px below the pad's centre (40, 24), so it shows
    // at the lower right edge.
    c.Shadow(42, 28, 82, 0.3);
    c.Ellipse(40, 24, 38, 21);
    c.Shaded(kind == 1 ? kGold : kind == 2 ? kGem.Mix(kWaterDeep, 0.3) : kStoneLight);
    // The earth covers the middle of the ring and leaves a band of stone 38 - 29 = 9 px wide at
    // the sides and 21 - 15 = 6 px at top and bottom.
    c.Ellipse(40, 24, 29, 15);
    // The Stroke on the next line names no shape of its own and follows this same ellipse. The
    // final true is passed in this file wherever such a Stroke comes right after a gradient fill.
    c.Radial(34, 19, 34, kWood.Lighter(0.15), kWoodDark, true);
    c.Stroke(kWoodDark.Darkest(), 2);
    // Stones set in the ring.
    for (int i = 0; i < 10; ++i) {
      // Ten stones at steps of 36 degrees make one full turn; the 0.3 radians turn the whole set
      // so that no stone sits exactly at the right end.
      const double a = i * M_PI / 5 + 0.3;
      // The radii 33.5 and 18 lie midway between the ring's outer (38, 21) and inner (29, 15)
      // edges, so the stones stay centred on the band. Stone 0 lands near (72, 29.3). Change these
      // together with the two ellipses above.
      c.Ellipse(40 + std::cos(a) * 33.5, 24 + std::sin(a) * 18, 3.2, 2.2);
      c.Flat((kind == 1 ? kGold : kind == 2 ? kGem : kStoneLight).Lighter(0.4).WithAlpha(0.8));
    }
    // Each kind gets one mark at the centre. A kind other than 0, 1 or 2 would fall back to the
    // stone trim and get no mark.
    if (kind == 1) Coin(c, 40, 24, 8);
    if (kind == 2) Gem(c, 40, 24, 8, kGem);
    if (kind == 0) {
      c.Ellipse(40, 24, 9, 5);
      c.Stroke(kRoad.WithAlpha(0.6), 2);
    }
  });
}

// All measures are fractions of w and h, so one outline serves both the 64 x 24 and the 88 x 32
// flyer. Without wings the result is a single soft shadow across 95% of the width.
Canvas ShadowShape(int w, int h, bool wings) {
  return Sized(w, h, [w, h, wings](Canvas& c) {
    if (!wings) {
      c.Shadow(w / 2.0, h / 2.0, w * 0.95, 0.35);
      return;
    }
    // A flyer seen from below: body and spread wings, soft-edged.
    cairo_t* cr = c.Cr();
    // The eight points mirror each other about the middle (0.03 and 0.97, 0.14 and 0.86, 0.3 and
    // 0.7). Move a point only together with its partner, or the wings become uneven.
    c.Polygon({{w * 0.5, h * 0.3}, {w * 0.03, h * 0.12}, {w * 0.14, h * 0.55}, {w * 0.3, h * 0.5}, {w * 0.5, h * 0.75},
               {w * 0.7, h * 0.5}, {w * 0.86, h * 0.55}, {w * 0.97, h * 0.12}});
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    // The fill must preserve the path, because the stroke below draws its rim along the same
    // outline; a plain cairo_fill would clear it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    // A 3 px line is centred on the outline, so 1.5 px of faint black reaches outside the fill and
    // softens the edge.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.1);
    cairo_stroke(cr);
    c.Shadow(w / 2.0, h * 0.5, w * 0.4, 0.3);
  });
}

Canvas Bar() {
  // Drawn tinted red, then green over it: kept white.
  return Sized(40, 7, [](Canvas& c) {
    // The bar ends at x = 39 and y = 6, which leaves 1 px on each side for the outer half (0.6 px)
    // of the 1.2 px outline. The gradient's 1 and 6 are the bar's own top and bottom.
    c.RoundedRect(1, 1, 38, 5, 2.5);
    c.Vertical(kWhite, Colour::Hex(0xd0d0d0), 1, 6, true);
    c.Stroke(Colour::Hex(0x404040), 1.2);
  });
}

Canvas Radius() {
  return Sized(336, 336, [](Canvas& c) {
    // Radius 166 plus half of the 3 px rim reaches 167.5, just inside the 168 px half width. A
    // thicker rim needs a smaller ellipse or a larger canvas.
    c.Ellipse(168, 168, 166, 166);
    c.Radial(168, 168, 166, kWhite.WithAlpha(0.06), kWhite.WithAlpha(0.22), true);
    c.Stroke(kWhite.WithAlpha(0.75), 3);
  });
}

Canvas Stars(int count) {
  // Each star after the first adds 14 px: three stars give a width of 44 with centres at 8, 22 and
  // 36. The count must be at least 1, since 0 would leave a canvas only 2 px wide.
  return Sized(16 + (count - 1) * 14, 16, [count](Canvas& c) {
    for (int i = 0; i < count; ++i) Star(c, 8 + i * 14, 8.5, 7, kGold);
  });
}

Canvas Brush() {
  return Sized(96, 96, [](Canvas& c) {
    c.Ellipse(48, 48, 47, 47);
    // The colour fades to fully clear at the rim, so the disc has no visible edge and needs no
    // outline.
    c.Radial(48, 48, 47, kPanel.WithAlpha(0.55), kPanel.WithAlpha(0));
  });
}

Canvas Small(const std::function<void(Canvas&)>& draw, int size = 24) { return Sized(size, size, draw); }

// Tower icons by family colour and pictogram, tier shown by gold pips.
Canvas TowerIcon(const Colour& colour, Pictogram p, int pips) {
  Canvas c = DiscIcon(56, colour, p);
  // Pips stand 12 px apart and are centred on x = 28, the middle of the disc: one sits at 28, two
  // at 22 and 34, three at 16, 28 and 40.
  for (int i = 0; i < pips; ++i) Star(c, 28 - (pips - 1) * 6 + i * 12, 48, 5, kGold);
  return c;
}

// Uses the same pip layout as TowerIcon, but with white stars, which stand out on the gold disc.
// The two formulas are separate, so a change of spacing has to be made in both.
Canvas Upgrade(int tier) {
  Canvas c = DiscIcon(56, kGold.Darker(0.1), Pictogram::kUpArrow);
  for (int i = 0; i < tier; ++i) Star(c, 28 - (tier - 1) * 6 + i * 12, 48, 5, kWhite);
  return c;
}

// One row of the folder: where the picture goes and how to make it. The picture is drawn only when
// draw is called, so building the list costs no drawing.
struct UiLayer {
  std::string name;
  int x, y;
  std::function<Canvas()> draw;
};

// Four families share the twelve tower icons, three each. Pips do not follow the icon numbers:
// "ui/tower_02" has three and "ui/tower_03" has two.
const Colour kArtilleryColour = kStone, kDartColour = kWood, kCannonColour = kWaterDeep, kSupportColour = kPurple;

// The places are set by hand so that no two pictures overlap: "ui/l2" starts at 210 and is 30
// wide, and "ui/l3" starts at 245. When a picture grows or a row is added, check its neighbours to
// the right and below.
std::vector<UiLayer> UiParts() {
  using P = Pictogram;
  // clang-format off
  return {
    // layer                      place         what is drawn (size)
    {"ui/immune",                 0,   0,   [] { return DiscIcon(32, kStone, P::kShield); }},          // 32: shield
    {"ui/money",                  40,  0,   [] { return Small([](Canvas& c) { Coin(c, 16, 16, 14); }, 32); }},
    {"ui/context_money",          80,  0,   [] { return Small([](Canvas& c) { Coin(c, 12, 12, 10.5); }); }},
    {"ui/context_gem",            110, 0,   [] { return Small([](Canvas& c) { Gem(c, 12, 12, 10.5, kGem); }); }},
    {"ui/bar",                    140, 0,   Bar},                                                          // 40 x 7 white, tinted
    {"ui/l1",                     190, 0,   [] { return Stars(1); }},
    {"ui/l2",                     210, 0,   [] { return Stars(2); }},
    {"ui/l3",                     245, 0,   [] { return Stars(3); }},
    {"ui/power_buff",             300, 0,   [] { return DiscIcon(28, kLives, P::kUpArrow); }},
    {"ui/radius_boost",           330, 0,   [] { return DiscIcon(28, kWaterDeep, P::kRing); }},
    {"ui/power_boost",            360, 0,   [] { return DiscIcon(28, kRed, P::kSword); }},
    {"ui/brush",                  400, 0,   Brush},                                                        // 96: soft dark disc
    {"ui/lvl2",                   0,   100, [] { return Upgrade(2); }},                                    // 56: arrow, 2 stars
    {"ui/lvl3",                   60,  100, [] { return Upgrade(3); }},
    {"ui/sell",                   120, 100, [] { return DiscIcon(56, kCoin.Darker(0.25), P::kCoin); }},
    {"ui/buy",                    180, 100, [] { return DiscIcon(56, kHealth.Darker(0.35), P::kLock); }},
    {"ui/wave_hint",              240, 100, [] { return DiscIcon(56, kLives, P::kSkull); }},
    {"ui/tower_01",               0,   160, [] { return TowerIcon(kArtilleryColour, P::kMortar, 1); }},
    {"ui/tower_02",               60,  160, [] { return TowerIcon(kArtilleryColour, P::kMortar, 3); }},
    {"ui/tower_03",               120, 160, [] { return TowerIcon(kArtilleryColour, P::kMortar, 2); }},
    {"ui/tower_04",               180, 160, [] { return TowerIcon(kDartColour, P::kArrow, 2); }},
    {"ui/tower_05",               240, 160, [] { return TowerIcon(kDartColour, P::kArrow, 1); }},
    {"ui/tower_06",               300, 160, [] { return TowerIcon(kDartColour, P::kArrow, 3); }},
    {"ui/tower_07",               360, 160, [] { return TowerIcon(kSupportColour, P::kCrystal, 3); }},
    {"ui/tower_08",               420, 160, [] { return TowerIcon(kSupportColour, P::kCrystal, 1); }},
    {"ui/tower_09",               480, 160, [] { return TowerIcon(kCannonColour, P::kCannon, 1); }},
    {"ui/tower_10",               540, 160, [] { return TowerIcon(kCannonColour, P::kCannon, 3); }},
    {"ui/tower_11",               600, 160, [] { return TowerIcon(kCannonColour, P::kCannon, 2); }},
    {"ui/tower_12",               660, 160, [] { return TowerIcon(kSupportColour, P::kCrystal, 2); }},
    {"ui/acid_01",                0,   220, [] { return DiscIcon(28, kPoison.Darker(0.2), P::kDrop); }},   // feature icons, 28
    {"ui/beam_01",                30,  220, [] { return DiscIcon(28, kGem.Darker(0.2), P::kBolt); }},
    {"ui/aoe_01",                 60,  220, [] { return DiscIcon(28, kOrange, P::kBurst); }},
    {"ui/burn_01",                90,  220, [] { return DiscIcon(28, kRed, P::kFlame); }},
    {"ui/dazed_01",               120, 220, [] { return DiscIcon(28, kCoin.Darker(0.2), P::kStars); }},
    {"ui/hammer_01",              150, 220, [] { return DiscIcon(28, kWood, P::kHammer); }},
    {"ui/money_01",               180, 220, [] { return DiscIcon(28, kCoin.Darker(0.3), P::kCoin); }},
    {"ui/portal_01",              210, 220, [] { return DiscIcon(28, kPurple, P::kSwirl); }},
    {"ui/wing_01",                240, 220, [] { return DiscIcon(28, kWaterDeep, P::kWing); }},
    {"ui/might_01",               270, 220, [] { return DiscIcon(28, kLives, P::kSword); }},
    {"ui/might_02",               300, 220, [] { return DiscIcon(28, kLives, P::kTwoSwords); }},
    {"ui/radius",                 0,   260, Radius},                                                       // 336 across
    {"shadows/money_shadow",      340, 260, [] { return ShadowShape(28, 10, false); }},
    {"shadows/wywern_shadow",     380, 260, [] { return ShadowShape(64, 24, true); }},
    {"shadows/dragon_shadow",     460, 260, [] { return ShadowShape(88, 32, true); }},
    {"spots/s",                   340, 300, [] { return Spot(0); }},                                   // 80 x 48, stone trim
    {"spots/g",                   430, 300, [] { return Spot(1); }},                                   // gold trim, coin
    {"spots/p",                   520, 300, [] { return Spot(2); }},                                   // gem trim, gem
  };
  // clang-format on
}

// Declared here because the function is defined after its caller. Both unnamed namespace blocks
// are the same namespace within this source file, so this names the later definition.
void WriteSpellIcons(const DataTree& tree);

} // namespace

void WriteUiPartsArt(const DataTree& tree) {
  PictureFolder folder(tree, "td/data/ui_parts");
  // The list is a temporary that lives until the loop ends, so the references to its rows stay
  // valid. Each picture is drawn just as it is added.
  for (const UiLayer& layer : UiParts()) folder.Add(layer.name, layer.x, layer.y, layer.draw());
  folder.Finish();
  // The gem's shadow is also read as a layer of a picture folder of its own.
  PictureFolder shadows(tree, "td/shadows");
  // Same 28 x 10 shape as in the shared folder, but drawn anew and placed at the origin. A change
  // of size there must be repeated here.
  shadows.Add("shadows/money_shadow", 0, 0, ShadowShape(28, 10, false));
  shadows.Finish();
  // Same arguments as "ui/money_01", so the two pictures match. The bytes are held in a named
  // vector because WriteBytes gets only a pointer and a size.
  const std::vector<uint8_t> income = DiscIcon(28, kCoin.Darker(0.3), Pictogram::kCoin).EncodePng();
  tree.WriteBytes("td/data/context/small_icons/income.png", income.data(), income.size());
  WriteSpellIcons(tree);
}

namespace {

// Spell buttons: "td/data/spells/<name>.png" is the face, "<name>_cd.png"
// the cooldown curtain (and spell 4's face while no tower stands).
//   spell id  name     colour    pictogram
//   0         fire     red       flame
//   1         ice      water     snowflake
//   2         poison   green     drop
//   3         stone    stone     rock
//   4         boost    gold      hammer
void WriteSpellIcons(const DataTree& tree) {
  struct SpellIcon {
    const char* name;
    Colour colour;
    Pictogram pictogram;
  };
  // File names come from the name column, not from the position, so reordering rows changes only
  // the order of writing. The "_cd" picture is derived from the same row.
  const SpellIcon icons[] = {{"fire", kRed, Pictogram::kFlame},
                             {"ice", kWaterDeep, Pictogram::kSnowflake},
                             {"poison", kPoison.Darker(0.25), Pictogram::kDrop},
                             {"stone", kStone, Pictogram::kRock},
                             {"boost", kGold.Darker(0.2), Pictogram::kHammer}};
  for (const SpellIcon& icon : icons) {
    const std::vector<uint8_t> face = DiscIcon(64, icon.colour, icon.pictogram).EncodePng();
    tree.WriteBytes(std::string("td/data/spells/") + icon.name + ".png", face.data(), face.size());
    Canvas curtain(64, 64);
    // The curtain is a sandwich: a dark disc, the pictogram, then a second disc over both, so that
    // the pictogram shows only dimly. Beside the pictogram the two layers add up to an opacity of
    // 1 - 0.28 * 0.45, about 0.87.
    curtain.Ellipse(32, 32, 30.5, 30.5);
    curtain.Flat(Colour{0.08, 0.09, 0.12, 0.72});
    DrawPictogram(curtain, icon.pictogram, 32, 32, 64 * 0.55, kTextOutline);
    // The disc has to be set as the shape again, since the earlier one was already filled and the
    // pictogram was drawn in between.
    curtain.Ellipse(32, 32, 30.5, 30.5);
    curtain.Flat(Colour{0.1, 0.1, 0.14, 0.55});
    const std::vector<uint8_t> cd = curtain.EncodePng();
    tree.WriteBytes(std::string("td/data/spells/") + icon.name + "_cd.png", cd.data(), cd.size());
  }
}

} // namespace

} // namespace datagen::art
