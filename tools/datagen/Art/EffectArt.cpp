// Short animations played by name: hit and state effects, the gem, spell
// pictures and bullets. Each is a picture folder of its own whose top-level
// layers are the set's root frames; its "s_point/00" point is where the
// game's position lands (the picture's centre unless noted). Loops played
// by a player at its default 30 fps get 24 frames, so they turn calmly.
//   folder            frames               size      point       drawn
//   td/mob_dot        00..09               48 x 56   bottom      green poison bubbles rising
//   td/mob_heal       00..11               56 x 72   bottom      green crosses rising in a soft glow
//   td/enemy_spot     00..23               72 x 36   centre      pulsing red ring under the selected unit
//   td/spell_cast     00..23               112 x 64  centre      turning gold rune ring at the pointer
//   td/disabletower   00..07               96 x 112  bottom      blue chains and sparks over a held tower
//   td/tower_debuff   00..07               96 x 112  bottom      purple smoke swirl over a weakened tower
//   td/crystall       00..07               32 x 40   centre      a spinning gem, played at 8 fps
//   td/tower3_1b      00..03, fire/00..03, shot/00..03   40 x 40  centre   fireball
//   td/spell_<name>   00..09               160 x 128 bottom      each spell's burst at the cast point
//   td/ammo/<name>    00..03, shot/00..03  size below  centre    bullets
#include "Canvas.h"
#include "GameArt.h"
#include "Icons.h"
#include "PictureFolder.h"
#include "Random.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace datagen::art {

namespace {

using namespace palette;

// t runs 0..1 over the loop or the burst.
using Frame = std::function<void(Canvas&, double t)>;

void WriteSet(const DataTree& tree, const std::string& folderName, int w, int h, int frames, Point point,
              const Frame& draw, const std::vector<std::pair<std::string, Frame>>& states = {}) {
  PictureFolder folder(tree, folderName);
  char name[64];
  for (int i = 0; i < frames; ++i) {
    Canvas c(w, h);
    draw(c, static_cast<double>(i) / frames);
    std::snprintf(name, sizeof(name), "%02d", i);
    folder.Add(name, 0, 0, c);
  }
  for (const auto& state : states) {
    for (int i = 0; i < 4; ++i) {
      Canvas c(w, h);
      state.second(c, i / 4.0);
      std::snprintf(name, sizeof(name), "%s/%02d", state.first.c_str(), i);
      folder.Add(name, 0, 0, c);
    }
  }
  folder.AddPoint("s_point/00", static_cast<int>(point.x), static_cast<int>(point.y));
  folder.Finish();
}

void Bubble(Canvas& c, double x, double y, double r, const Colour& colour, double alpha) {
  if (alpha <= 0 || r <= 0) return;
  c.Ellipse(x, y, r, r);
  c.FlatOutlined(colour.WithAlpha(0.55 * alpha), colour.Darkest().WithAlpha(alpha), 1.5);
  c.Ellipse(x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.3);
  c.Flat(kWhite.WithAlpha(0.8 * alpha));
}

void MobDot(Canvas& c, double t) {
  for (int i = 0; i < 5; ++i) {
    const double p = std::fmod(t + i * 0.2, 1.0);
    Bubble(c, 12 + i * 6 + std::sin((p + i) * 6) * 3, 50 - p * 44, 3 + i % 3 + p * 2, kPoison, 1 - p * p);
  }
}

void MobHeal(Canvas& c, double t) {
  c.Glow(28, 48, 28, kHealth.WithAlpha(0.35 + 0.2 * std::sin(t * 2 * M_PI)));
  for (int i = 0; i < 3; ++i) {
    const double p = std::fmod(t + i / 3.0, 1.0);
    const double x = 14 + i * 14, y = 64 - p * 56, s = 9 + p * 3;
    Canvas cross(24, 24);
    DrawPictogram(cross, Pictogram::kPlus, 12, 12, s * 1.6, kHealth.Darkest());
    c.Paint(cross, x - 12, y - 12, 1 - p * p);
    c.Glow(x, y, 8, kHealth.WithAlpha(0.5 * (1 - p)));
  }
}

void EnemySpot(Canvas& c, double t) {
  const double pulse = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
  c.Ellipse(36, 18, 30 + pulse * 3, 13 + pulse * 1.5);
  c.Stroke(kLives.Darkest(), 5);
  c.Ellipse(36, 18, 30 + pulse * 3, 13 + pulse * 1.5);
  c.Stroke(kLives.Lighter(0.2 * pulse), 3);
  for (int i = 0; i < 4; ++i) {
    const double a = t * 2 * M_PI + i * M_PI / 2;
    c.Ellipse(36 + std::cos(a) * 33, 18 + std::sin(a) * 14.5, 3, 2);
    c.Flat(kWhite);
  }
}

void SpellCast(Canvas& c, double t) {
  c.Glow(56, 32, 50, kGold.WithAlpha(0.35));
  c.Ellipse(56, 32, 50, 26);
  c.Stroke(kGold.Darkest(), 5);
  c.Ellipse(56, 32, 50, 26);
  c.Stroke(kGold, 3);
  c.Ellipse(56, 32, 34, 17);
  c.Stroke(kGold.Lighter(0.3), 2);
  for (int i = 0; i < 6; ++i) {
    const double a = t * M_PI / 3 + i * M_PI / 3;
    const double x = 56 + std::cos(a) * 42, y = 32 + std::sin(a) * 21.5;
    c.Polygon({{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}});
    c.FlatOutlined(kWhite, kGold.Darkest(), 1.5);
  }
}

void DisableTower(Canvas& c, double t) {
  for (int i = 0; i < 2; ++i) {
    const double y0 = 40 + i * 22, tilt = (i ? -1 : 1) * 10;
    for (int k = 0; k < 7; ++k) {
      const double x = 14 + k * 11, y = y0 + tilt * (k - 3) / 3.0 + std::sin(t * 2 * M_PI + k) * 1.5;
      c.Ellipse(x, y, 6, 3.5);
      c.Stroke(kMetal.Darkest(), 4);
      c.Ellipse(x, y, 6, 3.5);
      c.Stroke(kIce, 2);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const double p = std::fmod(t + i / 3.0, 1.0);
    c.Glow(20 + i * 28, 30 + std::fmod(i * 37.0, 50) + p * 10, 10 * (1 - p), kGem.WithAlpha(0.9));
  }
}

void TowerDebuff(Canvas& c, double t) {
  for (int i = 0; i < 7; ++i) {
    const double p = std::fmod(t + i / 7.0, 1.0);
    const double a = p * 2 * M_PI * 1.2 + i;
    const double x = 48 + std::cos(a) * (24 - p * 8), y = 104 - p * 90;
    c.Ellipse(x, y, 8 + p * 6, 6 + p * 4);
    c.FlatOutlined(kViolet.WithAlpha(0.75 * (1 - p)), kPurple.Darkest().WithAlpha(0.8 * (1 - p)), 1.5);
  }
  c.Glow(48, 70, 40, kViolet.WithAlpha(0.25));
}

void Crystall(Canvas& c, double t) {
  // A turning gem: its width follows the turn, the highlight swaps sides.
  const double turn = std::cos(t * 2 * M_PI);
  const double w = 4 + 9 * std::fabs(turn);
  c.Glow(16, 20, 16, kGem.WithAlpha(0.45));
  c.Polygon({{16 - w, 15}, {16 - w * 0.55, 7}, {16 + w * 0.55, 7}, {16 + w, 15}, {16, 33}});
  c.Shaded(kGem);
  const double side = turn > 0 ? -1 : 1;
  c.Polygon({{16 + side * w * 0.55, 8}, {16 + side * w * 0.1, 15}, {16, 31}, {16 + side * w * 0.8, 15}});
  c.Flat(kWhite.WithAlpha(0.5));
}

void Fireball(Canvas& c, double t, double stretch) {
  c.Glow(20, 20, 19, kOrange.WithAlpha(0.8));
  const double wob = std::sin(t * 2 * M_PI) * 1.5;
  c.Polygon({{30, 20}, {22, 12 - wob}, {6 - stretch * 4, 20 + wob}, {22, 28 + wob}});
  c.Flat(kFire.WithAlpha(0.9));
  c.Ellipse(23, 20, 7, 6.5);
  c.Shaded(kFire.Lighter(0.3), 1.5);
  c.Ellipse(24, 19, 3.5, 3);
  c.Flat(kWhite.WithAlpha(0.9));
}

// A spell's burst at the cast point: a ring spreads and fades over the
// ground, the spell's own shapes rise from it.
void SpellBurst(Canvas& c, double t, const Colour& colour, Pictogram p, uint32_t seed) {
  const double fade = t < 0.7 ? 1.0 : (1 - t) / 0.3;
  const double cx = 80, ground = 104;
  c.Ellipse(cx, ground, 20 + t * 56, 8 + t * 20);
  c.Radial(cx, ground, 20 + t * 56, colour.WithAlpha(0.55 * fade), colour.WithAlpha(0.05 * fade), true);
  c.Stroke(colour.Lighter(0.3).WithAlpha(0.9 * fade), 3);
  c.Glow(cx, ground - 20, 40 + t * 20, colour.WithAlpha(0.6 * fade));
  Random random(seed);
  for (int i = 0; i < 7; ++i) {
    const double a = random.Range(0, 2 * M_PI), d = random.Range(10, 50) * (0.3 + t);
    const double x = cx + std::cos(a) * d, y = ground + std::sin(a) * d * 0.35 - t * random.Range(30, 70);
    const double size = random.Range(20, 30) * (1 - t * 0.4);
    Canvas piece(48, 48);
    DrawPictogram(piece, p, 24, 24, size, colour.Darker(0.45));
    c.Paint(piece, x - 24, y - 24, fade);
  }
}

struct SpellLook {
  const char* name;
  Colour colour;
  Pictogram pictogram;
};
const SpellLook kSpells[] = {{"fire", kOrange, Pictogram::kFlame},
                             {"ice", kIce.Mix(kWater, 0.4), Pictogram::kSnowflake},
                             {"poison", kPoison, Pictogram::kDrop},
                             {"stone", kStoneLight, Pictogram::kRock},
                             {"boost", kGold, Pictogram::kHammer}};

void Arrow(Canvas& c, double t) {
  c.Limb(6, 8, 30, 8, 1.6, kWoodLight);
  c.Polygon({{36, 8}, {29, 4.5}, {29, 11.5}});
  c.Shaded(kMetal, 1.5);
  c.Polygon({{4, 8}, {10, 3 + t}, {12, 8}, {10, 13 - t}});
  c.Shaded(kLives, 1.5);
}

void Shell(Canvas& c, double t) {
  c.Shadow(14, 26, 18, 0.25);
  c.Ellipse(14, 13, 8, 8);
  c.Shaded(Colour::Hex(0x3a3f47));
  c.Glow(14 + std::cos(t * 6) * 6, 5 + std::sin(t * 6) * 2, 4, kFire.WithAlpha(0.9));
}

void Ball(Canvas& c, double) {
  c.Ellipse(10, 10, 6.5, 6.5);
  c.Shaded(Colour::Hex(0x3a3f47));
  c.Ellipse(8, 8, 2, 2);
  c.Flat(kWhite.WithAlpha(0.6));
}

void Bolt(Canvas& c, double t) {
  c.Glow(16, 16, 15, kViolet.WithAlpha(0.9));
  c.Polygon({{28, 16}, {16, 10 + t * 2}, {6, 16}, {16, 22 - t * 2}});
  c.Shaded(kViolet.Lighter(0.4), 1.5);
  c.Ellipse(18, 16, 3, 3);
  c.Flat(kWhite);
}

} // namespace

void WriteEffectArt(const DataTree& tree) {
  WriteSet(tree, "td/mob_dot", 48, 56, 10, {24, 52}, MobDot);
  WriteSet(tree, "td/mob_heal", 56, 72, 12, {28, 66}, MobHeal);
  WriteSet(tree, "td/enemy_spot", 72, 36, 24, {36, 18}, EnemySpot);
  WriteSet(tree, "td/spell_cast", 112, 64, 24, {56, 32}, SpellCast);
  WriteSet(tree, "td/disabletower", 96, 112, 8, {48, 104}, DisableTower);
  WriteSet(tree, "td/tower_debuff", 96, 112, 8, {48, 104}, TowerDebuff);
  WriteSet(tree, "td/crystall", 32, 40, 8, {16, 20}, Crystall);
  const Frame fire = [](Canvas& c, double t) { Fireball(c, t, 1); };
  const Frame still = [](Canvas& c, double t) { Fireball(c, t, 0); };
  WriteSet(tree, "td/tower3_1b", 40, 40, 4, {20, 20}, still, {{"fire", fire}, {"shot", fire}});
  uint32_t seed = 1;
  for (const SpellLook& spell : kSpells) {
    const uint32_t s = seed++;
    WriteSet(tree, std::string("td/spell_") + spell.name, 160, 128, 10, {80, 104},
             [&spell, s](Canvas& c, double t) { SpellBurst(c, t, spell.colour, spell.pictogram, s); });
  }
  WriteSet(tree, "td/ammo/arrow", 40, 16, 1, {20, 8}, Arrow, {{"shot", Arrow}});
  WriteSet(tree, "td/ammo/shell", 28, 32, 4, {14, 13}, Shell, {{"shot", Shell}});
  WriteSet(tree, "td/ammo/ball", 20, 20, 1, {10, 10}, Ball, {{"shot", Ball}});
  WriteSet(tree, "td/ammo/bolt", 32, 32, 4, {16, 16}, Bolt, {{"shot", Bolt}});
}

} // namespace datagen::art
