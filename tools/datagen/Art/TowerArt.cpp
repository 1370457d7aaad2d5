// The towers: one shared folder per family, one top-level group per tier,
// which the game turns into the set "td/tower<family>_<tier>":
//   folder               family  look                                  groups
//   td/towers/artillery  1       squat stone mortar                    tower1_1 .. tower1_3
//   td/towers/dart       2       tall wooden archer tower              tower2_1 .. tower2_3
//   td/towers/cannon     3       metal turret that turns (rotating)    tower3_1 .. tower3_3
//   td/towers/support    4       crystal spire with a glow             tower4_1 .. tower4_3
// Each tier adds parts: tier 2 a roof, rim or side crystals, tier 3 gold trim
// and banners. Layers of a standing (non-rotating) tier G:
//   layer                 place                size       drawn
//   G/base_point/00       the spot centre      1 x 1      clear point (anchor)
//   G/s_point/00          the muzzle           1 x 1      clear point: shots leave here
//   G/idle/00..07         (0, 0)               128 x 168  idle loop (flags, smoke, glow)
//   G/blast/00..05        (0, 0)               128 x 168  firing
// Layers of a rotating tier G (facing d = 0..31, d = 31 - facing / 11.25):
//   G/000..127            (0, 0)               128 x 168  facing d, recoil frame r at d x 4 + r
//   G/base_point/00       the spot centre      1 x 1      clear point (anchor)
//   G/s_point/00..31      muzzle, see below    1 x 1      frame k holds facing (32 - k) mod 32, x mirrored
#include "Canvas.h"
#include "GameArt.h"
#include "PictureFolder.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace datagen::art {

namespace {

using namespace palette;

// Every frame is drawn on this 128 x 168 canvas and placed at (0, 0), so the anchor (64, 144) is
// the same spot in each picture. The 24 px under it hold the front curve of the base, which drops
// at most 33 * 0.4 = 13.2 px below the anchor.
constexpr int kWidth = 128, kHeight = 168;
constexpr double kAnchorX = kWidth / 2.0, kAnchorY = 144;

// A standing cylinder seen from above at an angle: lit on the left.
void Cylinder(Canvas& c, double cx, double bottom, double rx, double height, const Colour& colour) {
  // The ellipse is flattened to 0.4 of its width to suggest the tilted view. StoneCourses and the
  // artillery crenels use the same factor, so they follow this curve.
  const double ry = rx * 0.4;
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - rx, bottom - height);
  cairo_line_to(cr, cx - rx, bottom);
  // The scale is undone before the path is stroked: the points are already transformed when added,
  // and the outline keeps an even 2 px width. With y pointing down, the negative arc from pi to 0
  // passes through pi / 2 and so draws the near, lower edge.
  cairo_save(cr);
  cairo_translate(cr, cx, bottom);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
  cairo_restore(cr);
  cairo_line_to(cr, cx + rx, bottom - height);
  cairo_close_path(cr);
  cairo_pattern_t* side = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
  const Colour light = colour.Lighter(0.3), dark = colour.Darker(0.35);
  cairo_pattern_add_color_stop_rgba(side, 0, light.r, light.g, light.b, 1);
  cairo_pattern_add_color_stop_rgba(side, 0.35, colour.r, colour.g, colour.b, 1);
  cairo_pattern_add_color_stop_rgba(side, 1, dark.r, dark.g, dark.b, 1);
  cairo_set_source(cr, side);
  // The path is kept after the fill because the outline below strokes the same shape. Destroying
  // the pattern right after is fine, as the context holds its own reference.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(side);
  c.Stroke(colour.Darkest(), 2);
  // The top face goes on last to cover the straight upper edge of the side.
  c.Ellipse(cx, bottom - height, rx, ry);
  c.Shaded(colour.Lighter(0.15));
}

void StoneCourses(Canvas& c, double cx, double bottom, double rx, double height, const Colour& colour) {
  // Courses lie 10 px apart from the rim down and stop short of the base outline. A height of 38
  // on base 144 gives lines at 116, 126 and 136; a height of 52 gives 102 to 132, since 142 fails
  // the strict test.
  for (double y = bottom - height + 10; y < bottom - 2; y += 10) {
    cairo_new_path(c.Cr());
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), cx, y);
    cairo_scale(c.Cr(), rx, rx * 0.4);
    // The arc is cut by 3% of pi at both ends so that the joint stays clear of the side outlines.
    cairo_arc_negative(c.Cr(), 0, 0, 1, M_PI * 0.97, M_PI * 0.03);
    cairo_restore(c.Cr());
    c.Stroke(colour.Darker(0.3).WithAlpha(0.55), 1.2);
  }
}

// The wave is a sine value from -1 to 1. Both long edges get the same offsets at the same x, -3 *
// wave at 0.4 and +3 * wave at 0.7 of the width, so the cloth ripples without changing its
// thickness. The point 3 px inside the free end makes the notch.
void Flag(Canvas& c, double x, double top, double wave, const Colour& cloth) {
  c.Limb(x, top + 30, x, top, 1.6, kWoodDark);
  const double w = 16, h = 10;
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x + 1, top);
  cairo_curve_to(cr, x + w * 0.4, top - 3 * wave, x + w * 0.7, top + 3 * wave, x + w, top + 1);
  cairo_line_to(cr, x + w - 3, top + h / 2 + wave);
  cairo_line_to(cr, x + w, top + h);
  cairo_curve_to(cr, x + w * 0.7, top + h + 3 * wave, x + w * 0.4, top + h - 3 * wave, x + 1, top + h);
  cairo_close_path(cr);
  c.Shaded(cloth, 1.5);
}

// Callers pass an alpha of 0 or less when there is no puff, and nothing is drawn then.
void Smoke(Canvas& c, double x, double y, double size, double alpha) {
  if (alpha <= 0) return;
  c.Ellipse(x, y, size, size * 0.8);
  c.FlatOutlined(kStoneLight.Lighter(0.4).WithAlpha(alpha), kStone.WithAlpha(alpha * 0.6), 1.5);
}

// The state of one standing frame. Idle frames vary t and leave the rest at 0; blast frames hold t
// at 0 and vary the others. The wave and bob terms use sin(2 * pi * t), so t = 1 would equal t = 0
// and the loop closes.
struct Look {
  int tier;          // 1..3
  double t;          // idle loop position 0..1
  double kick;       // firing: recoil 0..1
  double flash;      // firing: muzzle flash 0..1
  double smoke;      // firing: smoke puff 0..1
};

// --- artillery: squat stone mortar --------------------------------------------------------------
Point ArtilleryMouth(int tier) { return {kAnchorX + 8, kAnchorY - (tier == 3 ? 80 : tier == 2 ? 70 : 62)}; }

// Draws from back to front: the drum, its crenels, the flags, then the tube, flash and smoke. The
// tube ends at ArtilleryMouth, which also supplies the shot point, so both move together when a
// tier's height changes.
void Artillery(Canvas& c, const Look& l) {
  const double h = l.tier == 3 ? 52 : l.tier == 2 ? 44 : 38, rx = l.tier == 1 ? 30 : 33;
  Cylinder(c, kAnchorX, kAnchorY, rx, h, kStoneLight.Mix(kStone, 0.3));
  StoneCourses(c, kAnchorX, kAnchorY, rx, h, kStone);
  const double top = kAnchorY - h;
  if (l.tier >= 2) {
    // Five crenels run from left to right along the near rim, at angles 0.1 pi to 0.9 pi. The
    // middle one, i = 2, has cosine 0 and sits centred on the anchor, at the lowest point of the
    // curve.
    for (int i = 0; i < 5; ++i) {
      const double a = M_PI * (0.1 + 0.2 * i);
      c.RoundedRect(kAnchorX - std::cos(a) * rx * 0.92 - 5, top + std::sin(a) * rx * 0.4 - 9, 10, 11, 2);
      c.Shaded(kStoneLight);
    }
  }
  if (l.tier == 3) {
    c.RoundedRect(kAnchorX - rx, kAnchorY - h * 0.45, rx * 2, 5, 2);
    c.Shaded(kGold, 1.5);
    Flag(c, kAnchorX - rx + 4, top - 34, std::sin(l.t * 2 * M_PI), kLives);
    // The phase shift of 1.5 keeps the two flags from waving in step.
    Flag(c, kAnchorX + rx - 4, top - 34, std::sin(l.t * 2 * M_PI + 1.5), kLives);
  } else if (l.tier == 2) {
    Flag(c, kAnchorX - rx + 6, top - 30, std::sin(l.t * 2 * M_PI), kLives);
  }
  // The mortar: a fat tube tilted up to the right, sunk by the recoil.
  const Point mouth = ArtilleryMouth(l.tier);
  // Recoil lowers the whole tube by up to 5 px. The flash and smoke stay at the unsunk mouth,
  // where the shot point is.
  const double sink = l.kick * 5;
  const Colour metal = l.tier == 3 ? kGold.Mix(kWoodLight, 0.3) : kMetalDark;
  const double r = l.tier == 3 ? 11 : 9.5;
  c.Polygon({{kAnchorX - 12, top + 4 + sink}, {kAnchorX + 10, top + 6 + sink}, {mouth.x + r, mouth.y + sink},
             {mouth.x - r, mouth.y - 2 + sink}});
  c.Shaded(metal);
  c.Ellipse(mouth.x, mouth.y - 1 + sink, r + 1, r * 0.55);
  c.Shaded(metal.Lighter(0.2));
  c.Ellipse(mouth.x, mouth.y - 1 + sink, r - 2.5, r * 0.35);
  c.Flat(kTextOutline);
  if (l.flash > 0) c.Glow(mouth.x, mouth.y - 6, 26 * l.flash, kFire.WithAlpha(l.flash));
  // The puff rises, grows and fades as smoke goes from 0 to 1: at 0.4 it is 7.2 px higher, has
  // radius 8.2 and alpha 0.54. The test for 0 is needed because 1 - smoke alone would draw a full
  // puff before the shot.
  Smoke(c, mouth.x + 2, mouth.y - 12 - l.smoke * 18, 5 + l.smoke * 8, (1 - l.smoke) * (l.smoke > 0 ? 0.9 : 0));
  // Idle: a thin wisp climbs from the mouth.
  if (l.kick == 0 && l.flash == 0) Smoke(c, mouth.x + 3, mouth.y - 8 - l.t * 18, 2.5 + l.t * 3, 0.55 * (1 - l.t));
}

// --- dart: tall wooden archer tower ------------------------------------------------------------
double DartDeck(int tier) { return kAnchorY - (tier == 3 ? 64 : tier == 2 ? 60 : 56); }
// This lies close to the bow in the finished picture: Archer puts the bow's centre at (8, -8),
// which Dart's scale of 1.35 and offset turn into x = 76.8 and deck - 19.8, against a muzzle at x
// = 78 and deck - 20.
Point DartMuzzle(int tier) { return {kAnchorX + 14, DartDeck(tier) - 20}; }

// The position (x, y) is the archer's feet, and draw runs from 0 for a slack string to 1 for a
// full pull. The bob shifts y first, so body, bow and arrow move as one.
void Archer(Canvas& c, double x, double y, double draw, double bob) {
  y += bob;
  c.Limb(x, y, x, y - 10, 5, kWaterDeep);
  c.Ellipse(x + 1, y - 14, 4.5, 4.5);
  c.Shaded(kSkin);
  c.Polygon({{x - 5, y - 16}, {x + 1, y - 22}, {x + 6, y - 16}});
  c.Shaded(kGrassShade.Lighter(0.1), 1.5);
  // Bow and string, drawn back by `draw`.
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_arc(cr, x + 8, y - 8, 8, -M_PI / 2 - 0.1, M_PI / 2 + 0.1);
  c.Stroke(kWoodDark, 2.2);
  // The two string halves meet at the nock, which moves back 7 px at full draw. The arrow and the
  // hand use the same draw value; below 0.05 the arrow is left out and the string looks empty.
  c.Limb(x + 8 - 0.5, y - 16, x + 8 - draw * 7, y - 8, 0.4, kBone);
  c.Limb(x + 8 - draw * 7, y - 8, x + 8 - 0.5, y, 0.4, kBone);
  if (draw > 0.05) c.Limb(x + 8 - draw * 7, y - 8, x + 16, y - 8, 0.8, kWoodLight);
  c.Limb(x + 2, y - 7, x + 8 - draw * 6, y - 8, 2, kSkin);
}

// The painting order gives the depth: rear legs, front legs, deck, archer, then the railing over
// his lower body, and the roof last. Deck-relative coordinates let the upper parts rise with the
// tier, while the feet of the legs stay at the anchor height.
void Dart(Canvas& c, const Look& l) {
  const double deck = DartDeck(l.tier);
  const Colour wood = kWoodLight;
  if (l.tier == 3) {
    Cylinder(c, kAnchorX, kAnchorY, 30, 12, kStone);
  }
  // Legs and braces.
  const double spread = 26, top = 18;
  // The rear pair stands 6 px further in and 6 px higher than the front pair and is darker, which
  // makes it read as farther away.
  c.Limb(kAnchorX - spread + 6, kAnchorY - 6, kAnchorX - top + 4, deck, 5, wood.Darker(0.25));
  c.Limb(kAnchorX + spread - 6, kAnchorY - 6, kAnchorX + top - 4, deck, 5, wood.Darker(0.25));
  c.Limb(kAnchorX - spread + 8, kAnchorY - 10, kAnchorX + top - 6, deck + 8, 2.5, wood.Darker(0.2));
  c.Limb(kAnchorX + spread - 8, kAnchorY - 10, kAnchorX - top + 6, deck + 8, 2.5, wood.Darker(0.2));
  c.Limb(kAnchorX - spread, kAnchorY, kAnchorX - top, deck, 6, wood);
  c.Limb(kAnchorX + spread, kAnchorY, kAnchorX + top, deck, 6, wood);
  // Deck with a railing.
  c.RoundedRect(kAnchorX - 26, deck - 4, 52, 12, 3);
  c.Shaded(kWood);
  // The archer is drawn at the origin of a moved and enlarged system, so he grows from his feet
  // and stays on the deck. The restore must come before the arrow and railing, which use canvas
  // coordinates.
  cairo_save(c.Cr());
  cairo_translate(c.Cr(), kAnchorX + 2, deck - 9);
  cairo_scale(c.Cr(), 1.35, 1.35);
  // The recoil value doubles as the bow's draw.
  Archer(c, 0, 0, l.kick, std::sin(l.t * 2 * M_PI) * 0.8);
  cairo_restore(c.Cr());
  // With the flash values in WriteFamily, this shows the arrow on blast frames 2 and 3 (1.0 and
  // 0.6).
  if (l.flash > 0.5) {
    // The loosed arrow, just off the bow.
    const Point m = DartMuzzle(l.tier);
    c.Limb(m.x + 6, m.y, m.x + 20, m.y - 2, 1.2, kWoodLight);
  }
  c.RoundedRect(kAnchorX - 28, deck - 12, 56, 10, 3);
  c.Shaded(wood);
  for (int i = 0; i < 5; ++i) {
    c.RoundedRect(kAnchorX - 24 + i * 11, deck - 11, 3, 8, 1);
    c.Flat(kWoodDark.WithAlpha(0.7));
  }
  if (l.tier >= 2) {
    // Roof on two poles.
    c.Limb(kAnchorX - 24, deck - 12, kAnchorX - 24, deck - 44, 3, kWood);
    // The poles end 4 px above the eaves, where the roof polygon drawn next covers their tops.
    c.Limb(kAnchorX + 24, deck - 12, kAnchorX + 24, deck - 44, 3, kWood);
    c.Polygon({{kAnchorX - 34, deck - 40}, {kAnchorX + 34, deck - 40}, {kAnchorX, deck - 64}});
    c.Shaded(l.tier == 3 ? kWaterDeep : kLives);
    c.Polygon({{kAnchorX - 34, deck - 40}, {kAnchorX + 34, deck - 40}, {kAnchorX + 30, deck - 35}, {kAnchorX - 30, deck - 35}});
    c.Shaded(kWoodDark);
  }
  if (l.tier == 3) {
    c.Limb(kAnchorX, deck - 64, kAnchorX, deck - 70, 2, kGold);
    // This ball is the highest part of the tower: with the tier 3 deck at 80 its upper edge is at
    // y = 4, so the deck can rise very little before the picture is cut off.
    c.Ellipse(kAnchorX, deck - 72, 4, 4);
    c.Shaded(kGold);
    c.Polygon({{kAnchorX - 22, deck + 8}, {kAnchorX - 12, deck + 8}, {kAnchorX - 12, deck + 30}, {kAnchorX - 17, deck + 25},
               {kAnchorX - 22, deck + 30}});
    c.Shaded(kWaterDeep);
    c.Polygon({{kAnchorX + 12, deck + 8}, {kAnchorX + 22, deck + 8}, {kAnchorX + 22, deck + 30}, {kAnchorX + 17, deck + 25},
               {kAnchorX + 12, deck + 30}});
    c.Shaded(kWaterDeep);
  }
  if (l.flash > 0) c.Glow(DartMuzzle(l.tier).x + 4, DartMuzzle(l.tier).y + 8, 14 * l.flash, kWhite.WithAlpha(0.6 * l.flash));
}

// --- support: crystal spire ----------------------------------------------------------------------
Colour CrystalColour(int tier) { return tier == 3 ? kViolet : tier == 2 ? kMagenta.Mix(kViolet, 0.4) : kGem; }
double CrystalTop(int tier) { return kAnchorY - (tier == 3 ? 110 : tier == 2 ? 98 : 88); }
// The shot point uses the crystal's resting height. Blast frames have t = 0 and thus no bob, so
// the white flash in Support falls on the same spot.
Point SupportMuzzle(int tier) { return {kAnchorX, CrystalTop(tier) + 4}; }

void Crystal(Canvas& c, double cx, double top, double w, double h, const Colour& colour) {
  c.Polygon({{cx, top}, {cx + w / 2, top + h * 0.25}, {cx + w / 2, top + h * 0.75}, {cx, top + h},
             {cx - w / 2, top + h * 0.75}, {cx - w / 2, top + h * 0.25}});
  c.Shaded(colour);
  // A pale facet on the left half, inset 2 px from the outline, makes the flat shape look cut.
  c.Polygon({{cx, top + 2}, {cx - w / 2 + 2, top + h * 0.27}, {cx - w / 2 + 2, top + h * 0.7}, {cx - 1, top + h * 0.5}});
  c.Flat(kWhite.WithAlpha(0.35));
}

void Support(Canvas& c, const Look& l) {
  const Colour crystal = CrystalColour(l.tier);
  Cylinder(c, kAnchorX, kAnchorY, 30, 16, kStone);
  Cylinder(c, kAnchorX, kAnchorY - 16, 22, 16 + l.tier * 4, kStoneLight);
  // This must equal the top of the upper cylinder, 128 - (16 + tier * 4): 108, 104 and 100 for
  // tiers 1 to 3. The ring, the posts and the crystal's height are measured from it.
  const double plinth = kAnchorY - 32 - l.tier * 4;
  if (l.tier >= 2) {
    c.Ellipse(kAnchorX, plinth, 24, 9);
    c.Stroke(kGold, 3);
  }
  if (l.tier == 3) {
    for (int side : {-1, 1}) {
      c.Limb(kAnchorX + side * 26, kAnchorY - 8, kAnchorX + side * 24, plinth - 30, 4, kGold);
      c.Ellipse(kAnchorX + side * 24, plinth - 32, 4, 4);
      c.Shaded(crystal);
    }
  }
  const double float_ = std::sin(l.t * 2 * M_PI) * 3;
  // Idle alpha swings between 0.2 and 0.7. A flash adds up to 0.5, hence the cap at 1 where the
  // glow is drawn.
  const double glow = 0.45 + 0.25 * std::sin(l.t * 2 * M_PI) + l.flash * 0.5;
  const double top = CrystalTop(l.tier) + float_;
  // Taken from the resting top, not the bobbing one, so the crystal moves without stretching. Tier
  // 1 gives 108 - 8 - 56 = 44 px, and the gap above the plinth varies from 5 to 11 px.
  const double height = plinth - 8 - CrystalTop(l.tier);
  c.Glow(kAnchorX, top + height * 0.5, 30 + l.tier * 6 + l.flash * 18, crystal.WithAlpha(std::min(1.0, glow)));
  Crystal(c, kAnchorX, top, 16 + l.tier * 4, height, crystal);
  if (l.tier >= 2) {
    // The side crystals hang from the bobbing top and so float together with the main one.
    Crystal(c, kAnchorX - 16, top + height * 0.4, 8, height * 0.45, crystal.Lighter(0.2));
    Crystal(c, kAnchorX + 16, top + height * 0.35, 8, height * 0.45, crystal.Lighter(0.2));
  }
  if (l.flash > 0) c.Glow(kAnchorX, top + 4, 20 * l.flash, kWhite.WithAlpha(l.flash));
}

// --- cannon: rotating metal turret ---------------------------------------------------------------
// Facing d points along the game's facing angle (0 down the screen, 90 right).
Point FacingVector(int d) {
  // The half step aims at the middle of each 11.25 degree sector: d = 31 is 5.625 degrees, d = 24
  // is 84.375 and d = 0 is 354.375. No facing falls exactly on an axis, so v.y is never 0 and
  // Cannon's test for a barrel pointing away has no tie.
  const double degrees = (31.5 - d) * 11.25;
  const double a = degrees * M_PI / 180;
  // The y part is shortened to 0.7 for the tilted view, so this is not a unit vector: barrels look
  // shorter when they point up or down the screen.
  return {std::sin(a), std::cos(a) * 0.7};
}
double TurretY(int tier) { return kAnchorY - (tier == 3 ? 58 : tier == 2 ? 52 : 46); }
double BarrelLength(int tier) { return tier == 3 ? 40 : tier == 2 ? 36 : 34; }
// The barrel tip at rest, ignoring recoil. It starts from the same point as Barrels, 4 px above
// TurretY; change both together or shots leave beside the barrel.
Point CannonMuzzle(int tier, int d) {
  const Point v = FacingVector(d);
  return {kAnchorX + v.x * BarrelLength(tier), TurretY(tier) - 4 + v.y * BarrelLength(tier)};
}

void Barrels(Canvas& c, int tier, int d, double recoil) {
  const Point v = FacingVector(d);
  const double len = BarrelLength(tier) - recoil * 6;
  const double cy = TurretY(tier) - 4;
  // A quarter turn of the facing vector, used to set the twin barrels of tier 2 4.5 px to either
  // side. The muzzle point then lies midway between them.
  const Point n{-v.y, v.x};
  const int count = tier == 2 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    const double off = count == 2 ? (i == 0 ? -4.5 : 4.5) : 0;
    const double x0 = kAnchorX + n.x * off, y0 = cy + n.y * off;
    c.Limb(x0, y0, x0 + v.x * len, y0 + v.y * len, tier == 3 ? 10 : count == 2 ? 6 : 8, Colour::Hex(0x3a3f47));
    c.Ellipse(x0 + v.x * len, y0 + v.y * len, tier == 3 ? 5.5 : 4.5, tier == 3 ? 5.5 : 4.5);
    c.Shaded(tier == 3 ? kGold : kMetal, 1.5);
  }
}

// Recoil frame 0 is at rest, 1 is the full kick of 6 px, and 2 and 3 ease back. The flash shows on
// frames 1 and 2 and the smoke on 2 and 3, so frame 2 has both.
void Cannon(Canvas& c, int tier, int d, int recoilFrame) {
  const double recoil = recoilFrame == 1 ? 1.0 : recoilFrame == 2 ? 0.6 : recoilFrame == 3 ? 0.25 : 0;
  Cylinder(c, kAnchorX, kAnchorY, 32, 14, kWood);
  for (int i = 0; i < 7; ++i) {
    const double a = M_PI * (0.08 + i * 0.14);
    c.Ellipse(kAnchorX - std::cos(a) * 28, kAnchorY - 7 + std::sin(a) * 11, 2, 2);
    c.Flat(kGold);
  }
  // The column ends 4 px above TurretY, level with the barrel's root, and the dome then covers its
  // top face.
  Cylinder(c, kAnchorX, kAnchorY - 14, 26, (kAnchorY - 14) - TurretY(tier) + 4, kMetalDark);
  if (tier == 3) {
    c.Ellipse(kAnchorX, kAnchorY - 26, 26, 10.4);
    c.Stroke(kGold, 2.5);
  }
  const Point v = FacingVector(d);
  const bool behind = v.y < 0;  // barrel points away: the dome covers its root
  // Facings 8 to 23 point up the screen and draw the barrel before the dome; the other half draw
  // it after, over the dome.
  if (behind) Barrels(c, tier, d, recoil);
  const double dome = tier == 3 ? 22 : 19;
  c.Ellipse(kAnchorX, TurretY(tier) - 2, dome, dome * 0.75);
  c.Shaded(kMetal.Mix(kWaterDeep, tier == 2 ? 0.55 : 0.35));
  c.Ellipse(kAnchorX - dome * 0.35, TurretY(tier) - 2 - dome * 0.3, dome * 0.3, dome * 0.18);
  c.Flat(kWhite.WithAlpha(0.35));
  if (tier == 3) {
    c.Ellipse(kAnchorX, TurretY(tier) - 2, dome * 0.55, dome * 0.4);
    c.Stroke(kGold, 2);
  }
  if (!behind) Barrels(c, tier, d, recoil);
  if (recoilFrame == 1 || recoilFrame == 2) {
    const Point m = CannonMuzzle(tier, d);
    c.Glow(m.x + v.x * 6, m.y + v.y * 6, recoilFrame == 1 ? 22 : 12, kFire.WithAlpha(0.95));
  }
  if (recoilFrame >= 2) {
    const Point m = CannonMuzzle(tier, d);
    // From frame 2 to 3 the puff rises from 6 to 9 px, grows from 8 to 10 and thins from alpha 0.4
    // to 0.2.
    Smoke(c, m.x + v.x * 10, m.y + v.y * 10 - recoilFrame * 3, 4 + recoilFrame * 2, 0.8 - recoilFrame * 0.2);
  }
}

// --- writing -------------------------------------------------------------------------------------
enum class Family { kArtillery = 1, kDart, kCannon, kSupport };

struct FamilyEntry {
  Family family;
  const char* folder;
};
const FamilyEntry kFamilies[] = {
    {Family::kArtillery, "td/towers/artillery"},
    {Family::kDart, "td/towers/dart"},
    {Family::kCannon, "td/towers/cannon"},
    {Family::kSupport, "td/towers/support"},
};

// The shadow goes down first, with the same numbers as in the cannon loop. The cannon case draws
// nothing because WriteFamily paints that family itself.
Canvas StandingFrame(Family family, const Look& look) {
  Canvas c(kWidth, kHeight);
  c.Shadow(kAnchorX + 4, kAnchorY + 2, 84);
  switch (family) {
    case Family::kArtillery: Artillery(c, look); break;
    case Family::kDart: Dart(c, look); break;
    case Family::kSupport: Support(c, look); break;
    case Family::kCannon: break;
  }
  return c;
}

Point StandingMuzzle(Family family, int tier) {
  switch (family) {
    case Family::kArtillery: return ArtilleryMouth(tier);
    case Family::kDart: return DartMuzzle(tier);
    default: return SupportMuzzle(tier);
  }
}

// One folder collects all three tiers and is finished once, after the last layer has been added.
// The cannon takes its own branch, as its frames are numbered by facing and recoil instead of by
// idle and blast.
void WriteFamily(const DataTree& tree, const FamilyEntry& entry) {
  PictureFolder folder(tree, entry.folder);
  char name[96];
  const int f = static_cast<int>(entry.family);
  for (int tier = 1; tier <= 3; ++tier) {
    char group[32];
    std::snprintf(group, sizeof(group), "tower%d_%d", f, tier);
    const std::string g = group;
    if (entry.family == Family::kCannon) {
      for (int d = 0; d < 32; ++d) {
        for (int r = 0; r < 4; ++r) {
          Canvas c(kWidth, kHeight);
          c.Shadow(kAnchorX + 4, kAnchorY + 2, 84);
          Cannon(c, tier, d, r);
          // Four recoil frames follow each other per facing: d = 5, r = 2 becomes 022, and d = 31,
          // r = 3 becomes 127.
          std::snprintf(name, sizeof(name), "%s/%03d", group, d * 4 + r);
          folder.Add(name, 0, 0, c);
        }
      }
      folder.AddPoint(g + "/base_point/00", static_cast<int>(kAnchorX), static_cast<int>(kAnchorY));
      for (int k = 0; k < 32; ++k) {
        // The game reads frame k for facing (32 - k) mod 32 and mirrors its x
        // about the anchor.
        const Point m = CannonMuzzle(tier, (32 - k) % 32);
        std::snprintf(name, sizeof(name), "%s/s_point/%02d", group, k);
        // Mirroring about x = 64 turns m.x into 128 - m.x. For tier 1, k = 8 takes facing 24 with
        // its muzzle near (97.8, 96.3) and stores (30, 96). The modulo sends k = 0 to facing 0.
        folder.AddPoint(name, static_cast<int>(std::lround(2 * kAnchorX - m.x)), static_cast<int>(std::lround(m.y)));
      }
      continue;
    }
    folder.AddPoint(g + "/base_point/00", static_cast<int>(kAnchorX), static_cast<int>(kAnchorY));
    const Point m = StandingMuzzle(entry.family, tier);
    folder.AddPoint(g + "/s_point/00", static_cast<int>(std::lround(m.x)), static_cast<int>(std::lround(m.y)));
    for (int i = 0; i < 8; ++i) {
      std::snprintf(name, sizeof(name), "%s/idle/%02d", group, i);
      // Dividing by 8.0 keeps the fraction, and the last frame stops at 0.875, so the loop returns
      // to frame 0 without showing one pose twice.
      folder.Add(name, 0, 0, StandingFrame(entry.family, Look{tier, i / 8.0, 0, 0, 0}));
    }
    for (int i = 0; i < 6; ++i) {
      // Wind up, fire on frame 2, settle.
      static const double kick[] = {0.4, 0.9, 1.0, 0.5, 0.2, 0};
      // The three tables are read with the same index and need one entry for each of the six
      // frames. Frame 3, for example, has kick 0.5, flash 0.6 and smoke 0.4.
      static const double flash[] = {0, 0, 1.0, 0.6, 0.2, 0};
      static const double smoke[] = {0, 0, 0.1, 0.4, 0.7, 0.95};
      std::snprintf(name, sizeof(name), "%s/blast/%02d", group, i);
      // With t at 0 the flags and the bob hold the pose of idle/00, so the change between the two
      // loops does not jump. In the last frame kick and flash are both 0, and the mortar's idle
      // wisp is back.
      folder.Add(name, 0, 0, StandingFrame(entry.family, Look{tier, 0, kick[i], flash[i], smoke[i]}));
    }
  }
  folder.Finish();
}

} // namespace

void WriteTowerArt(const DataTree& tree) {
  for (const FamilyEntry& entry : kFamilies) WriteFamily(tree, entry);
}

} // namespace datagen::art
