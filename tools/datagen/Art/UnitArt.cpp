// The units: one shared folder per unit tier ("td/units/t1units" ...), one
// top-level group per unit kind, which the game turns into the set
// "td/<group>". Every kind faces right (the game mirrors it) and has the same
// layers:
//   layer                 place                 size        drawn
//   <kind>/base           the feet (anchor)     1 x 1       clear point: where the unit stands
//   <kind>/walk/00..07    (0, 0)                canvas      walk cycle, one clear step per half
//   <kind>/death/00..05   (0, 0)                canvas      falls back, sinks and fades
//   <kind>/special/00..03 (0, 0)                canvas      the kind's special move (raise, heal, ...)
// Ground kinds carry their soft shadow in every frame; flyers float above
// the anchor and leave their shadow to "shadows/wywern_shadow" or
// "shadows/dragon_shadow".
#include "Canvas.h"
#include "GameArt.h"
#include "PictureFolder.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace datagen::art {

namespace {

using namespace palette;

// Picks the drawing function in Figure. It also decides about the ground shadow: flyers get none,
// and bipeds get a narrower one than beasts and bugs.
enum class Body { kBiped, kBeast, kFlyer, kBug };
// Only Biped hands this to Weapon; for the other bodies the value has no effect on the picture.
enum class Gear { kNone, kClub, kSword, kStaff };
// kBones: a skull for a head and ribs on the body.
enum class Hat { kNone, kEars, kHood, kHelmet, kHorns, kCrystals, kBones };
// Sets how SpecialFrame moves the pose over its four frames. kHeal also changes the colour of the
// staff's orb and of the glow, and kRise takes a drawing path of its own.
enum class Special { kRoar, kRaise, kRise, kHeal, kOpen };

// The tables fill this struct by position, so a new or moved field must be matched in every row of
// both tables.
struct UnitKind {
  // First part of every layer name of the kind, and so the name of its group. It must be unique
  // within a folder, or two kinds would add layers under the same names.
  const char* group;
  // Must be one of the folder names listed in WriteUnitArt; a kind with any other value is skipped
  // without a message.
  const char* folder;
  Body body;
  Colour main;  // clothes, fur, shell or scales
  Colour skin;  // head and hands, belly of flyers
  Gear gear;
  // Read only by Biped, where it also selects robe or tunic, leg colour, chest decoration and
  // mouth. The beasts' ears and the flyers' horns are drawn whatever stands here.
  Hat hat;
  Special special;
  // Must leave room for raised arms, weapons and wings as well as for the figure, because all
  // frames of a kind share this one canvas.
  int width, height;  // canvas
  // Each drawing function divides this by its own base height to get its scale: 48 for bipeds, 44
  // for flyers, 40 for beasts and bugs. Equal sizes therefore give different scales for different
  // bodies.
  double size;        // figure height in px
};

// clang-format off
const UnitKind kKinds[] = {
  // group         folder     body          main                 skin                  gear          hat             special          canvas     figure
  {"goblin",      "t1units", Body::kBiped, Colour::Hex(0x8e5cc9), Colour::Hex(0xf0a050), Gear::kClub,  Hat::kEars,     Special::kRoar,  56, 64,   40},
  {"brute",       "t1units", Body::kBiped, Colour::Hex(0xc0392b), Colour::Hex(0xc08a62), Gear::kClub,  Hat::kHorns,    Special::kRoar,  68, 80,   52},
  {"wolf",        "t1units", Body::kBeast, Colour::Hex(0x7f72a8), Colour::Hex(0xe9e1c9), Gear::kNone,  Hat::kEars,     Special::kRoar,  72, 60,   40},
  {"wyvern",      "t1units", Body::kFlyer, Colour::Hex(0xd8433f), Colour::Hex(0xf2c43d), Gear::kNone,  Hat::kHorns,    Special::kRoar,  88, 100,  44},
  {"beetle",      "t1units", Body::kBug,   Colour::Hex(0x2f7bb3), Colour::Hex(0xf2c43d), Gear::kNone,  Hat::kNone,     Special::kOpen,  76, 64,   40},
  {"hatchling",   "t1units", Body::kBug,   Colour::Hex(0x55d6f0), Colour::Hex(0xf5e9c8), Gear::kNone,  Hat::kNone,     Special::kRoar,  48, 44,   24},
  {"knight",      "t2units", Body::kBiped, Colour::Hex(0x8a99ab), Colour::Hex(0xf0c49a), Gear::kSword, Hat::kHelmet,   Special::kRoar,  60, 76,   48},
  {"troll",       "t2units", Body::kBiped, Colour::Hex(0x6f8fc5), Colour::Hex(0x9fb7e0), Gear::kClub,  Hat::kEars,     Special::kRoar,  80, 92,   62},
  {"imp",         "t2units", Body::kFlyer, Colour::Hex(0xe0559c), Colour::Hex(0xf5e9c8), Gear::kNone,  Hat::kHorns,    Special::kRoar,  68, 84,   34},
  {"dragon",      "t2units", Body::kFlyer, Colour::Hex(0x7b4fc0), Colour::Hex(0xf08a24), Gear::kNone,  Hat::kHorns,    Special::kRoar,  116, 124, 60},
  {"necromancer", "t3units", Body::kBiped, Colour::Hex(0x4a2f73), Colour::Hex(0xe9e1c9), Gear::kStaff, Hat::kHood,     Special::kRaise, 64, 92,   50},
  {"skeleton",    "t3units", Body::kBiped, Colour::Hex(0xe9e1c9), Colour::Hex(0xe9e1c9), Gear::kSword, Hat::kBones,    Special::kRise,  56, 68,   44},
  {"shaman",      "t3units", Body::kBiped, Colour::Hex(0x2fb5a4), Colour::Hex(0xf0a050), Gear::kStaff, Hat::kHood,     Special::kHeal,  60, 88,   46},
  {"golem",       "t3units", Body::kBiped, Colour::Hex(0x6f767d), Colour::Hex(0xe0559c), Gear::kNone,  Hat::kCrystals, Special::kRoar,  80, 92,   60},
};
// The kinds that bring the remaining abilities and immunities.
const UnitKind kAbilityKinds[] = {
  // group         folder     body          main                 skin                  gear          hat             special          canvas     figure
  {"summoner",    "t3units", Body::kBiped, Colour::Hex(0x8f3fb5), Colour::Hex(0xf0c49a), Gear::kStaff, Hat::kHorns,    Special::kRaise, 64, 92,   50},
  {"wraith",      "t2units", Body::kBiped, Colour::Hex(0x5d6d8a), Colour::Hex(0xcfd8e6), Gear::kSword, Hat::kHood,     Special::kRoar,  58, 76,   44},
  {"veilcaster",  "t2units", Body::kBiped, Colour::Hex(0x3a5fa8), Colour::Hex(0xe9e1c9), Gear::kStaff, Hat::kHood,     Special::kRaise, 60, 88,   46},
  {"frostling",   "t1units", Body::kBeast, Colour::Hex(0x8fd3f0), Colour::Hex(0xf5fbff), Gear::kNone,  Hat::kCrystals, Special::kRoar,  72, 60,   40},
  {"slime",       "t1units", Body::kBug,   Colour::Hex(0x6fcf4a), Colour::Hex(0xd8f5a0), Gear::kNone,  Hat::kNone,     Special::kRoar,  64, 52,   32},
  {"charger",     "t2units", Body::kBeast, Colour::Hex(0xb5652f), Colour::Hex(0xf0d8a8), Gear::kNone,  Hat::kHorns,    Special::kRoar,  80, 66,   46},
};
// clang-format on

struct Pose {
  // One full cycle is 2 * pi. The default 0 is what the death and special frames use.
  double phase = 0;  // walk cycle, radians
  // Each body reads this in its own way: Biped lifts both arms, Beast its head, Flyer its wings
  // along with a fire glow, and Bug turns its near shell half.
  double raise = 0;  // arms up, 0..1
  // Only Biped reads this; the flyers' fire depends on raise instead.
  double glow = 0;   // special glow, 0..1
};

// Feet of a ground kind, anchor of a flyer.
Point Anchor(const UnitKind& k) { return {k.width / 2.0, k.height - 8.0}; }

void Eye(Canvas& c, double x, double y, double r) {
  c.Ellipse(x, y, r, r * 1.15);
  c.FlatOutlined(kWhite, kTextOutline, 1);
  // The pupil is shifted right by 0.35 of the radius, which makes the figure look the way it
  // faces. Its far edge reaches 0.8 of the radius and so stays inside the white.
  c.Ellipse(x + r * 0.35, y, r * 0.45, r * 0.55);
  c.Flat(kTextOutline);
}

// Draws the item from the hand position (hx, hy) in units of the figure's scale s. The argument up
// is the pose's raise and lifts the far end of the item a little more than the hand itself.
void Weapon(Canvas& c, const UnitKind& k, double hx, double hy, double s, double up) {
  switch (k.gear) {
    case Gear::kClub:
      c.Limb(hx, hy, hx + 10 * s, hy - 9 * s - up * 6 * s, 4 * s, kWoodLight);
      c.Ellipse(hx + 11 * s, hy - 10 * s - up * 6 * s, 4.2 * s, 4.2 * s);
      c.Shaded(kWood);
      break;
    case Gear::kSword:
      c.Limb(hx, hy, hx + 10 * s, hy - 13 * s - up * 3 * s, 2.2 * s, kMetal.Lighter(0.3));
      c.Limb(hx - 3 * s, hy - 1 * s, hx + 3 * s, hy + 1 * s, 1.6 * s, kGold);
      break;
    case Gear::kStaff: {
      // The staff runs from 10 units below the hand to 20 above it, and to 24 above it when fully
      // raised.
      const double top = hy - 20 * s - up * 4 * s;
      c.Limb(hx, hy + 10 * s, hx + 1 * s, top, 2.2 * s, kWoodLight);
      // Biped picks its glow colour by the same test; keep the two alike so that the orb and the
      // glow match.
      const Colour orb = k.special == Special::kHeal ? kHealth : kViolet;
      // The glow goes down before the orb so that the orb stays crisp on top. Its radius grows
      // from 7 to 13 units as the staff goes up.
      c.Glow(hx + 1 * s, top - 2 * s, 7 * s + 6 * s * up, orb.WithAlpha(0.8));
      c.Ellipse(hx + 1 * s, top - 2 * s, 3.4 * s, 3.4 * s);
      c.Shaded(orb, 1.5);
      break;
    }
    case Gear::kNone: break;
  }
}

// Paints from the far side to the near side: far leg and arm, near leg, body, head, hat, weapon,
// near arm. Nothing sorts the parts by depth, so moving a step changes what covers what. The point
// (fx, fy) is the ground between the feet.
void Biped(Canvas& c, const UnitKind& k, const Pose& p, double fx, double fy) {
  // Offsets below are written for a figure 48 px high: the knight has s = 1, the goblin 40 / 48 =
  // 0.83, the troll 62 / 48 = 1.29.
  const double s = k.size / 48.0;
  // Gives thicker limbs, a wider torso and a slightly larger head. With the present tables this
  // holds for the brute (52), the golem (60) and the troll (62).
  const bool heavy = k.size >= 52;
  // The absolute value makes the body rise twice per cycle, once for each step.
  const double bob = std::fabs(std::sin(p.phase)) * 1.6 * s;
  // Hip and shoulder carry the same bob, so the torso keeps its 15 units of length, while the feet
  // are measured from fy and stay on the ground.
  const double hip = fy - 16 * s - bob, shoulder = fy - 31 * s - bob;
  const Colour legs = k.hat == Hat::kHood ? k.main.Darker(0.25) : k.skin.Mix(k.main, 0.5);
  const double legW = (heavy ? 8 : 5) * s;
  auto leg = [&](double phase, const Colour& colour) {
    // The foot moves forward while the phase runs from -pi/2 to pi/2, and the cosine is positive
    // in just that range. So it is lifted on the way forward (highest at phase 0, under the body)
    // and flat on the ground on the way back.
    const double footX = fx + std::sin(phase) * 7 * s;
    const double lift = std::max(0.0, std::cos(phase)) * 3.5 * s;
    c.Limb(fx, hip, footX, fy - 2 * s - lift, legW, colour);
    c.Ellipse(footX + 1.5 * s, fy - 2 * s - lift, 3.8 * s, 2.2 * s);
    c.Shaded(colour.Darker(0.3), 1.5);
  };
  const double swing = std::sin(p.phase);
  // The two hands swing in opposite directions. Raising takes the near hand from 11 units below
  // the shoulder to 11 above it; the far hand's lift of 20 units is added where its arm is drawn.
  const Point backHand{fx - swing * 6 * s - 2 * s, shoulder + 11 * s};
  const Point frontHand{fx + swing * 6 * s + 6 * s - p.raise * 3 * s,
                        shoulder + 11 * s - p.raise * 22 * s};
  // Far side first, darker.
  leg(p.phase + M_PI, legs.Darker(0.25));
  c.Limb(fx - 1 * s, shoulder + 2 * s, backHand.x, backHand.y - p.raise * 20 * s, legW * 0.85, k.main.Darker(0.3));
  leg(p.phase, legs);
  // Body: a robe flares to the knees, a tunic stops at the hips.
  if (k.hat == Hat::kHood) {
    c.Polygon({{fx - 7 * s, shoulder}, {fx + 7 * s, shoulder}, {fx + 11 * s, fy - 5 * s - bob},
               {fx - 11 * s, fy - 5 * s - bob}});
  } else {
    // The height adds 6 units to the hip distance and the top starts 2 above the shoulder, so the
    // tunic ends 4 below the hip and hides where the legs begin.
    c.RoundedRect(fx - (heavy ? 11 : 8.5) * s, shoulder - 2 * s, (heavy ? 22 : 17) * s, (hip - shoulder) + 6 * s,
                  6 * s);
  }
  c.Shaded(k.main);
  if (k.hat == Hat::kCrystals) {
    c.Polygon({{fx - 3 * s, shoulder + 4 * s}, {fx + 1 * s, shoulder - 4 * s}, {fx + 5 * s, shoulder + 5 * s},
               {fx + 1 * s, shoulder + 12 * s}});
    c.Shaded(k.skin, 1.5);
  } else if (k.hat == Hat::kBones) {
    // Ribs sit 4, 8 and 12 units below the shoulder, all within the torso's 15.
    for (int r = 0; r < 3; ++r) {
      c.Limb(fx - 5 * s, shoulder + (4 + r * 4) * s, fx + 5 * s, shoulder + (4 + r * 4) * s, 0.8 * s,
             k.main.Darker(0.35));
    }
  } else {
    c.RoundedRect(fx - 8 * s, hip - 3 * s, 16 * s, 3 * s, 1.5 * s);
    c.Shaded(kWoodDark, 1);
  }
  // Head.
  const double hr = (heavy ? 8.5 : 8) * s;
  // The head's lower edge dips 1 unit below the shoulder line, so no gap opens at the neck, and
  // the head sits 2 units forward.
  const Point head{fx + 2 * s, shoulder - hr + 1 * s};
  // The ear comes before the head so that the head covers its root. That is why ears are not
  // handled in the switch below, which paints over the head.
  if (k.hat == Hat::kEars) {
    c.Polygon({{head.x - 5 * s, head.y - 3 * s}, {head.x - 14 * s, head.y - 8 * s}, {head.x - 4 * s, head.y + 2 * s}});
    c.Shaded(k.skin);
  }
  c.Ellipse(head.x, head.y, hr, hr);
  c.Shaded(k.skin);
  Eye(c, head.x + 3.5 * s, head.y - 1 * s, 2.2 * s);
  if (k.hat != Hat::kBones) {
    // Mouth, and a tusk for the horned and eared brutes.
    cairo_new_path(c.Cr());
    // In cairo y grows downward, so angles between 0 and pi lie on the lower half of the circle
    // and the arc curves like a smile.
    cairo_arc(c.Cr(), head.x + 3 * s, head.y + 2.5 * s, 2.6 * s, 0.2, M_PI * 0.8);
    c.Stroke(k.skin.Darkest(), 1.2);
    if (k.hat == Hat::kEars || k.hat == Hat::kHorns) {
      c.Polygon({{head.x + 4.5 * s, head.y + 4.5 * s}, {head.x + 6 * s, head.y + 1 * s}, {head.x + 6.5 * s, head.y + 4.5 * s}});
      c.FlatOutlined(kBone, kBone.Darkest(), 1);
    }
  } else {
    // The skull's teeth.
    c.RoundedRect(head.x + 1 * s, head.y + 3 * s, 5 * s, 2 * s, 0.8 * s);
    c.FlatOutlined(kBone, kBone.Darkest(), 1);
  }
  // These parts lie over the finished head. Ears and skull have been drawn by now, so they end in
  // the default branch along with kNone.
  switch (k.hat) {
    case Hat::kHood:
      c.Polygon({{head.x - hr - 2 * s, head.y + 3 * s}, {head.x - hr * 0.6, head.y - hr - 2 * s},
                 {head.x + 1 * s, head.y - hr - 9 * s}, {head.x + hr * 0.9, head.y - hr * 0.5},
                 {head.x + 1 * s, head.y - 3 * s}, {head.x - 2 * s, head.y + 6 * s}});
      c.Shaded(k.main.Lighter(0.1));
      break;
    case Hat::kHelmet:
      cairo_new_path(c.Cr());
      // The arc from pi to 2 * pi is the upper half of the circle, and closing the path gives the
      // helmet a straight rim. It is 1.5 units larger than the head so that it covers the crown.
      cairo_arc(c.Cr(), head.x, head.y - 1 * s, hr + 1.5 * s, M_PI, 2 * M_PI);
      cairo_close_path(c.Cr());
      c.Shaded(kMetal);
      c.Limb(head.x - 2 * s, head.y - hr - 2 * s, head.x - 6 * s, head.y - hr - 6 * s, 2.5 * s, kLives);
      break;
    case Hat::kHorns:
      c.Limb(head.x - 3 * s, head.y - hr + 2 * s, head.x - 7 * s, head.y - hr - 6 * s, 2.4 * s, kBone);
      c.Limb(head.x + 3 * s, head.y - hr + 2 * s, head.x + 6 * s, head.y - hr - 6 * s, 2.4 * s, kBone);
      break;
    case Hat::kCrystals:
      c.Polygon({{head.x - 3 * s, head.y - hr + 2 * s}, {head.x, head.y - hr - 7 * s}, {head.x + 3 * s, head.y - hr + 2 * s}});
      c.Shaded(k.skin, 1.5);
      break;
    default: break;
  }
  // Near arm and what it holds.
  Weapon(c, k, frontHand.x, frontHand.y, s, p.raise);
  c.Limb(fx + 1 * s, shoulder + 2 * s, frontHand.x, frontHand.y, legW * 0.85, k.main.Lighter(0.05));
  c.Ellipse(frontHand.x, frontHand.y, 2.6 * s, 2.6 * s);
  c.Shaded(k.skin, 1.5);
  if (p.glow > 0) {
    const Colour glow = k.special == Special::kHeal ? kHealth : kViolet;
    // Radius and opacity both grow with the glow: at 1/3 the radius is about 20.5 units, at 1 it
    // is 35.2 with opacity 0.8.
    c.Glow(frontHand.x, frontHand.y - 14 * s, 22 * s * (0.6 + p.glow), glow.WithAlpha(0.8 * p.glow));
  }
}

// Works like Biped, with far legs first and near legs after the torso, but on a scale based on 40
// px. The point (fx, fy) is the ground under the middle of the body.
void Beast(Canvas& c, const UnitKind& k, const Pose& p, double fx, double fy) {
  const double s = k.size / 40.0;
  const double bob = std::fabs(std::sin(p.phase)) * 1.5 * s;
  const double body = fy - 16 * s - bob;
  auto leg = [&](double x, double phase, const Colour& colour) {
    const double footX = x + std::sin(phase) * 6 * s;
    const double lift = std::max(0.0, std::cos(phase)) * 3 * s;
    c.Limb(x, body + 2 * s, footX, fy - 2 * s - lift, 4.2 * s, colour);
  };
  // The four legs run a quarter cycle apart: the far pair at 90 and 270 degrees, the near pair at
  // 0 and 180. No two feet are therefore at the same point of their step.
  leg(fx - 10 * s, p.phase + M_PI / 2, k.main.Darker(0.3));
  leg(fx + 9 * s, p.phase + M_PI * 1.5, k.main.Darker(0.3));
  // Doubling the phase makes the tail beat twice per walk cycle and still end where it began, so
  // the loop has no jump.
  c.Limb(fx - 16 * s, body - 2 * s, fx - 24 * s, body - 8 * s - std::sin(p.phase * 2) * 2 * s, 4 * s, k.main);
  c.Ellipse(fx, body, 17 * s, 9 * s);
  c.Shaded(k.main);
  c.Ellipse(fx + 2 * s, body + 4 * s, 10 * s, 3.5 * s);
  c.Flat(k.skin.WithAlpha(0.7));
  leg(fx - 8 * s, p.phase, k.main);
  leg(fx + 11 * s, p.phase + M_PI, k.main);
  const double headY = body - 8 * s - p.raise * 6 * s;
  const double headX = fx + 17 * s;
  c.Polygon({{headX - 4 * s, headY - 6 * s}, {headX - 1 * s, headY - 14 * s}, {headX + 3 * s, headY - 5 * s}});
  c.Shaded(k.main);
  // The muzzle's tip rises 3 units more than the head, which tilts the snout upward in a roar. The
  // nose below carries the same term; change both together, or the nose leaves the snout.
  c.Polygon({{headX + 2 * s, headY - 4 * s}, {headX + 14 * s, headY + 1 * s - p.raise * 3 * s},
             {headX + 12 * s, headY + 5 * s}, {headX + 2 * s, headY + 6 * s}});
  c.Shaded(k.main.Lighter(0.1));
  c.Ellipse(headX, headY, 7.5 * s, 6.5 * s);
  c.Shaded(k.main.Lighter(0.1));
  c.Ellipse(headX + 14 * s, headY + 1.5 * s - p.raise * 3 * s, 1.8 * s, 1.6 * s);
  c.Flat(kTextOutline);
  Eye(c, headX + 3 * s, headY - 1.5 * s, 1.9 * s);
}

// Here (fx, fy) is the ground point below the flyer, not its feet: the body hovers about 34 units
// above it. For the dragon, with s = 60 / 44, that is some 46 px.
void Flyer(Canvas& c, const UnitKind& k, const Pose& p, double fx, double fy) {
  const double s = k.size / 44.0;
  // Raising blends the wing beat toward a fixed upward position: at 0 this is the plain sine, at 1
  // it is -1 whatever the phase. The result stays within -1..1 for any raise from 0 to 1.
  const double flap = std::sin(p.phase) * (1 - p.raise) - p.raise;  // -1 wings up .. 1 down
  const double cy = fy - 34 * s - std::cos(p.phase) * 2 * s;
  auto wing = [&](double dx, const Colour& colour) {
    // The tip moves between 42 units above the body's centre (flap -1) and 2 above it (flap 1).
    // The top position decides how much canvas height a flyer needs.
    const double tipY = cy - 22 * s + flap * 20 * s;
    c.Polygon({{fx + dx - 6 * s, cy - 2 * s}, {fx + dx - 24 * s, tipY}, {fx + dx - 14 * s, tipY + 8 * s},
               {fx + dx - 4 * s, tipY + 12 * s}, {fx + dx + 8 * s, cy}});
    c.Shaded(colour);
  };
  // The far wing is shifted 6 units forward, darkened and drawn before the body; the near wing is
  // drawn after it, and that keeps the body between the two.
  wing(6 * s, k.main.Darker(0.3));
  // Tail, body, neck and head.
  c.Limb(fx - 8 * s, cy + 2 * s, fx - 22 * s, cy + 6 * s + flap * 2 * s, 4 * s, k.main);
  c.Polygon({{fx - 24 * s, cy + 2 * s + flap * 2 * s}, {fx - 30 * s, cy + 6 * s + flap * 2 * s},
             {fx - 23 * s, cy + 11 * s + flap * 2 * s}});
  c.Shaded(k.skin);
  c.Ellipse(fx, cy, 13 * s, 8 * s);
  c.Shaded(k.main);
  c.Ellipse(fx + 2 * s, cy + 4 * s, 8 * s, 3 * s);
  c.Flat(k.skin.WithAlpha(0.85));
  c.Limb(fx + 8 * s, cy - 3 * s, fx + 14 * s, cy - 11 * s, 5 * s, k.main);
  const Point head{fx + 17 * s, cy - 13 * s};
  c.Limb(head.x - 2 * s, head.y - 4 * s, head.x - 6 * s, head.y - 10 * s, 2 * s, k.skin);
  c.Polygon({{head.x - 2 * s, head.y - 5 * s}, {head.x + 12 * s, head.y - 1 * s}, {head.x + 11 * s, head.y + 3 * s},
             {head.x - 2 * s, head.y + 5 * s}});
  c.Shaded(k.main.Lighter(0.1));
  c.Ellipse(head.x, head.y, 6 * s, 5.5 * s);
  c.Shaded(k.main.Lighter(0.1));
  Eye(c, head.x + 2.5 * s, head.y - 1.5 * s, 1.8 * s);
  // Claws under the body.
  c.Limb(fx + 3 * s, cy + 6 * s, fx + 5 * s, cy + 12 * s, 2.2 * s, k.skin);
  c.Limb(fx - 4 * s, cy + 6 * s, fx - 3 * s, cy + 12 * s, 2.2 * s, k.skin);
  wing(0, k.main);
  // The glow sits at the snout and appears for any raise above 0, so it also shows faintly in a
  // flyer's death frames.
  if (p.raise > 0) c.Glow(head.x + 12 * s, head.y, 14 * s * p.raise, kFire.WithAlpha(0.9 * p.raise));
}

void Bug(Canvas& c, const UnitKind& k, const Pose& p, double fx, double fy) {
  const double s = k.size / 40.0;
  const double cy = fy - 13 * s - std::fabs(std::sin(p.phase)) * 1 * s;
  for (int i = 0; i < 3; ++i) {
    // Steps of 0.66 * pi put the three legs about a third of a cycle apart, so they do not move in
    // unison.
    const double x = fx - 9 * s + i * 9 * s, ph = p.phase + i * M_PI * 0.66;
    c.Limb(x, cy + 2 * s, x + std::sin(ph) * 5 * s - 3 * s, fy - 2 * s - std::max(0.0, std::cos(ph)) * 2.5 * s,
           2.4 * s, k.main.Darker(0.45));
  }
  c.Ellipse(fx + 15 * s, cy + 1 * s, 7 * s, 6 * s);
  c.Shaded(k.main.Darker(0.35));
  c.Limb(fx + 20 * s, cy + 3 * s, fx + 25 * s, cy + 6 * s, 2 * s, k.skin);
  Eye(c, fx + 17 * s, cy - 1 * s, 1.7 * s);
  const double open = p.raise;
  // Shell halves: the near one lifts when the shell opens.
  c.Ellipse(fx - 1 * s, cy - 1 * s, 16 * s, 11 * s);
  c.Shaded(k.main.Darker(0.2));
  // The gems go between the far and the near shell half, so the near half overlaps them. Any raise
  // above 0 draws them, including that of a bug whose special is kRoar.
  if (open > 0) {
    for (int i = 0; i < 3; ++i) {
      c.Ellipse(fx - 6 * s + i * 6 * s, cy - 6 * s - open * 4 * s, 3.5 * s, 3.5 * s);
      c.Shaded(kGem);
    }
  }
  cairo_save(c.Cr());
  // Turns the near half about the hinge at (fx + 10 * s, cy - 4 * s): the last translate acts on
  // the points first, moving the hinge to the origin, then comes the turn, then the way back. Seam
  // and spots are drawn before the restore so that they turn with the shell.
  cairo_translate(c.Cr(), fx + 10 * s, cy - 4 * s);
  cairo_rotate(c.Cr(), -open * 0.7);
  cairo_translate(c.Cr(), -(fx + 10 * s), -(cy - 4 * s));
  c.Ellipse(fx - 2 * s, cy - 3 * s, 15 * s, 10 * s);
  c.Shaded(k.main);
  c.Limb(fx - 2 * s, cy - 12 * s, fx - 2 * s, cy + 6 * s, 1 * s, k.main.Darkest());
  for (int i = 0; i < 3; ++i) {
    c.Ellipse(fx - 9 * s + i * 7 * s, cy - 4 * s + (i % 2) * 4 * s, 2 * s, 2 * s);
    c.Flat(k.skin);
  }
  cairo_restore(c.Cr());
}

// Draws the figure alone, without a ground shadow. The frame functions add the shadow first,
// because some of them need the bare figure on a canvas of its own.
void Figure(Canvas& c, const UnitKind& k, const Pose& p, double fx, double fy) {
  switch (k.body) {
    case Body::kBiped: Biped(c, k, p, fx, fy); break;
    case Body::kBeast: Beast(c, k, p, fx, fy); break;
    case Body::kFlyer: Flyer(c, k, p, fx, fy); break;
    case Body::kBug: Bug(c, k, p, fx, fy); break;
  }
}

// Gives 28 px for the goblin (40 * 0.7) and 40 px for the wolf. The callers leave flyers out
// before they ask.
double ShadowWidth(const UnitKind& k) { return k.body == Body::kBiped ? k.size * 0.7 : k.size * 1.0; }

Canvas WalkFrame(const UnitKind& k, int i) {
  Canvas c(k.width, k.height);
  const Point a = Anchor(k);
  if (k.body != Body::kFlyer) c.Shadow(a.x, a.y, ShadowWidth(k));
  Pose pose;
  // Eight frames at 45 degrees each. Frame 8 would equal frame 0, so the cycle closes without a
  // repeated picture.
  pose.phase = i * 2 * M_PI / 8;
  Figure(c, k, pose, a.x, a.y);
  return c;
}

Canvas DeathFrame(const UnitKind& k, int i) {
  const Point a = Anchor(k);
  // The figure is first drawn whole on its own canvas and then faded as one picture. Fading the
  // parts one by one would let overlapping limbs show through each other.
  Canvas body(k.width, k.height);
  Pose pose;
  pose.raise = k.body == Body::kFlyer ? 0.3 : 0;
  Figure(body, k, pose, a.x, a.y);
  Canvas c(k.width, k.height);
  // For i = 0..5, t runs from 0 to 1 and the opacity from 1 to 0.15, so the last frame is faint
  // but not empty. The divisor is one less than the frame count in WriteUnitFolder.
  const double t = i / 5.0, alpha = 1.0 - t * 0.85;
  if (k.body != Body::kFlyer) c.Shadow(a.x, a.y, ShadowWidth(k) * (1 - t * 0.4), 0.35 * alpha);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  // The steps act on the picture from the last to the first: feet to the origin, squash to at most
  // 75% of the height, turn by up to 1.2 radians, then back with a drop. The negative angle tips
  // the head to the left, which is backward for a figure facing right.
  cairo_translate(cr, a.x, a.y + t * k.size * 0.18);
  cairo_rotate(cr, -t * 1.2);
  cairo_scale(cr, 1.0, 1.0 - t * 0.25);
  cairo_translate(cr, -a.x, -a.y);
  c.Paint(body, 0, 0, alpha);
  cairo_restore(cr);
  return c;
}

Canvas SpecialFrame(const UnitKind& k, int i) {
  const Point a = Anchor(k);
  // Runs from 0 to 1 over the frames 0..3; the 3 is tied to the four special frames in
  // WriteUnitFolder.
  const double t = i / 3.0;
  Canvas c(k.width, k.height);
  Pose pose;
  switch (k.special) {
    // Rises and falls again: about 0.1, 0.88, 0.88, 0.1 over the four frames.
    case Special::kRoar: pose.raise = std::sin(t * M_PI) * 0.9 + 0.1; break;
    case Special::kOpen: pose.raise = std::sin(t * M_PI * 0.9 + 0.1); break;
    case Special::kRaise:
    case Special::kHeal:
      // Arms reach the top by the third frame (0, 0.53, 1, 1), while the glow keeps growing to the
      // end. The min is needed because 1.6 * t passes 1, and raise must stay in its range.
      pose.raise = std::min(1.0, t * 1.6);
      pose.glow = t;
      break;
    case Special::kRise: break;
  }
  if (k.special == Special::kRise) {
    // Climbs out of the ground: the figure is cut at the ground line.
    c.Ellipse(a.x, a.y, k.size * 0.5, k.size * 0.13);
    c.Shaded(kWood);
    // The figure needs its own canvas so that it can be pasted at an offset while the pit and the
    // clip stay fixed to the ground.
    Canvas body(k.width, k.height);
    Figure(body, k, pose, a.x, a.y);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, k.width, a.y);
    cairo_clip(cr);
    // The figure starts three quarters of its size too low and climbs in equal steps: for the
    // skeleton (44) the offsets are 33, 22, 11 and 0 px. The clip hides whatever is still below
    // the ground line.
    c.Paint(body, 0, (1 - t) * k.size * 0.75, 1.0);
    cairo_restore(cr);
    // The front mound comes after the restore because it reaches below the ground line, where the
    // clip would cut it off. It covers the edge at which the figure is cut.
    c.Ellipse(a.x, a.y + 1, k.size * 0.45, k.size * 0.09);
    c.Shaded(kWoodLight, 1.5);
    return c;
  }
  if (k.body != Body::kFlyer) c.Shadow(a.x, a.y, ShadowWidth(k));
  Figure(c, k, pose, a.x, a.y);
  return c;
}

void WriteUnitFolder(const DataTree& tree, const char* folderName) {
  PictureFolder folder(tree, std::string("td/units/") + folderName);
  char name[128];
  std::vector<UnitKind> kinds(std::begin(kKinds), std::end(kKinds));
  kinds.insert(kinds.end(), std::begin(kAbilityKinds), std::end(kAbilityKinds));
  for (const UnitKind& k : kinds) {
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    if (std::string(k.folder) != folderName) continue;
    const Point a = Anchor(k);
    // The cast drops fractions. All widths in the tables are even, so the point is exact; a width
    // of 57 would place it at 28 while the figure is drawn around 28.5.
    folder.AddPoint(std::string(k.group) + "/base", static_cast<int>(a.x), static_cast<int>(a.y));
    for (int i = 0; i < 8; ++i) {
      std::snprintf(name, sizeof(name), "%s/walk/%02d", k.group, i);
      // Every frame goes in at (0, 0) with the kind's full canvas size, so the single base point
      // holds for all of them.
      folder.Add(name, 0, 0, WalkFrame(k, i));
    }
    for (int i = 0; i < 6; ++i) {
      std::snprintf(name, sizeof(name), "%s/death/%02d", k.group, i);
      folder.Add(name, 0, 0, DeathFrame(k, i));
    }
    for (int i = 0; i < 4; ++i) {
      std::snprintf(name, sizeof(name), "%s/special/%02d", k.group, i);
      folder.Add(name, 0, 0, SpecialFrame(k, i));
    }
  }
  // Called once, after the layers of all kinds in this folder have been added.
  folder.Finish();
}

} // namespace

void WriteUnitArt(const DataTree& tree) {
  // A new folder name in the tables has to be added here too, otherwise its kinds are not written.
  for (const char* folder : {"t1units", "t2units", "t3units"}) WriteUnitFolder(tree, folder);
}

} // namespace datagen::art
