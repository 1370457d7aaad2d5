// The picture folders of the episode select and the level select. Each
// screen is one table in the order of a layered picture's layer list: the
// top layer first, the bottom one last. A row without a drawing is a text
// place. Groups the screens read apart from their pictures ("plates/",
// "plate/", "stars_plate/", "tabs/") are drawn by the game where it needs
// them; their rectangles only give the pictures' sizes.
#include "Canvas.h"
#include "GameArt.h"
#include "Icons.h"
#include "PictureFolder.h"
#include "Random.h"
#include "ScreenTable.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace datagen::art {

namespace {

using namespace palette;

const Colour kButtonBlue = Colour::Hex(0x3b6fb0);
const Colour kButtonGreen = Colour::Hex(0x4f9a36);
const Colour kButtonRed = Colour::Hex(0xb53b3b);

// ---- pieces

// A rounded panel with a soft drop shadow, a gradient body and gold trim.
Canvas Board(int w, int h) { return TrimmedPanel(w, h, kPanelRaised.WithAlpha(0.92), kPanel.WithAlpha(0.92), 12); }

// A button body with its caption drawn in: the selects' buttons are plain
// pictures. A 6 px margin keeps room for the shadow.
Drawing LabelButton(const Colour& base, const std::string& label, Pictogram mark = Pictogram::kNone) {
  return [base, label, mark](int w, int h) {
    Canvas c = RaisedButton(w, h, base, false);
    const double m = 6, bh = h - 2 * m;
    double textX = w / 2.0;
    if (mark != Pictogram::kNone) {
      DrawPictogram(c, mark, m + bh / 2 + 6, h / 2.0, bh * 0.6, kTextOutline);
      textX += bh * 0.35;
    }
    const double size = std::fmin(30.0, bh * 0.55);
    c.Caption(label, textX, h / 2.0 + size * 0.36, size, kWhite, kTextOutline, 2, Canvas::Face::kSansBold);
    return c;
  };
}

// A round gold arrow button pointing left (-1) or right (+1).
Drawing ArrowButton(int direction) {
  return [direction](int w, int h) {
    Canvas c(w, h);
    const double m = w / 2.0, r = w / 2.0 - 6;
    c.Shadow(m, h - 8, w * 0.8);
    c.Ellipse(m, h / 2.0, r, r);
    c.Radial(m - r * 0.3, h / 2.0 - r * 0.3, r * 1.4, kGold.Lighter(0.3), kGold.Darker(0.35), true);
    c.Stroke(kGold.Darkest(), 2);
    const double d = direction, s = r * 0.55;
    c.Polygon({{m + d * s, h / 2.0}, {m - d * s * 0.6, h / 2.0 - s}, {m - d * s * 0.6, h / 2.0 + s}});
    c.FlatOutlined(kWhite, kTextOutline, 2);
    return c;
  };
}

// Sky, far hills, a castle ridge and near hills: the backdrop both selects
// share, tinted per screen.
Drawing Backdrop(const Colour& ground) {
  return [ground](int w, int h) {
    Canvas c(w, h);
    c.RoundedRect(0, 0, w, h, 0);
    c.Vertical(Colour::Hex(0x4a8fc7), Colour::Hex(0xcfe9fb), 0, h * 0.55);
    c.Glow(180, 110, 220, Colour::Hex(0xfff2c0, 0.7));
    cairo_t* cr = c.Cr();
    const double tops[] = {360, 470};
    const Colour tones[] = {ground.Lighter(0.25).Mix(Colour::Hex(0x9fc6dd), 0.45), ground};
    for (int layer = 0; layer < 2; ++layer) {
      const double top = tops[layer];
      cairo_new_path(cr);
      cairo_move_to(cr, 0, top + 40);
      cairo_curve_to(cr, 260, top - 50, 480, top + 20, 620, top + 10);
      cairo_curve_to(cr, 780, top - 30, 900, top - 40, w, top + 30);
      cairo_line_to(cr, w, h);
      cairo_line_to(cr, 0, h);
      cairo_close_path(cr);
      c.Vertical(tones[layer].Lighter(0.1), tones[layer].Darker(0.2), top - 50, h);
    }
    Random random(57);
    for (int i = 0; i < 16; ++i) {
      const double x = random.Range(0, w), y = random.Range(520, 740), s = random.Range(44, 70);
      c.Shadow(x + s * 0.1, y, s * 1.1);
      c.RoundedRect(x - s * 0.09, y - s * 0.55, s * 0.18, s * 0.55, 3);
      c.Shaded(kWood);
      c.Ellipse(x, y - s * 0.85, s * 0.48, s * 0.46);
      c.Shaded(ground.Darker(0.1));
    }
    return c;
  };
}

// A gold star and the room for the count beside it.
Canvas StarCounter(int w, int h) {
  Canvas c = Board(w, h);
  Star(c, 34, h / 2.0, 17, kCoin);
  return c;
}

Canvas GemCounter(int w, int h) {
  Canvas c = Board(w, h);
  Gem(c, 32, h / 2.0 - 2, 15, kGem);
  return c;
}

// One episode's plate: a framed view of its land with the number on a
// ribbon. The caption and lock are drawn over its middle.
struct Land {
  Colour sky, ground, accent;
};
const Land kLands[] = {
    {Colour::Hex(0x6fb7ea), kGrass, kStone},                        // green marches
    {Colour::Hex(0xa9cfe8), Colour::Hex(0xe8f2fa), kIce},            // frozen pass
    {Colour::Hex(0xf2b27a), Colour::Hex(0xc9874a), kFire},            // ember wastes
};

Drawing ChapterPlate(int number) {
  const Land& land = kLands[(number - 1) % 3];
  return [land, number](int w, int h) {
    Canvas c(w, h);
    c.RoundedRect(8, 12, w - 12, h - 14, 18);
    c.Flat(Colour{0, 0, 0, 0.35});
    c.RoundedRect(4, 4, w - 12, h - 14, 18);
    c.Vertical(land.sky.Lighter(0.2), land.sky, 4, h * 0.6, true);
    c.Stroke(kGold, 5);
    cairo_t* cr = c.Cr();
    // Hills inside the frame.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 10, 10, w - 24, h - 26);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h * 0.58);
    cairo_curve_to(cr, w * 0.3, h * 0.45, w * 0.6, h * 0.62, w, h * 0.5);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    c.Vertical(land.ground.Lighter(0.15), land.ground.Darker(0.25), h * 0.45, h);
    // A tower on the ridge and a winding road.
    const double tx = w * 0.68, ty = h * 0.52;
    c.RoundedRect(tx - 20, ty - 70, 40, 76, 3);
    c.Shaded(land.accent);
    c.Polygon({{tx - 28, ty - 68}, {tx + 28, ty - 68}, {tx, ty - 112}});
    c.Shaded(kLives);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h);
    cairo_curve_to(cr, w * 0.55, h * 0.8, w * 0.1, h * 0.68, tx, ty + 8);
    cairo_set_line_width(cr, 16);
    c.Stroke(kRoad, 16);
    cairo_restore(cr);
    // The number on a ribbon at the top.
    c.RoundedRect(w / 2.0 - 60, 18, 120, 44, 10);
    c.Vertical(kPanelRaised, kPanel, 18, 62, true);
    c.Stroke(kGold, 2);
    c.Caption(std::to_string(number), w / 2.0, 54, 34, kGold.Lighter(0.2), kTextOutline, 2);
    c.RoundedRect(4, 4, w - 12, h - 14, 18);
    c.Stroke(kGold.Darker(0.2), 5);
    return c;
  };
}

// A veil over a plate that cannot be played with a large faint padlock in
// its middle, so the caption drawn over it stays readable.
Canvas PlateLock(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(4, 4, w - 12, h - 14, 18);
  c.Flat(Colour{0.05, 0.06, 0.1, 0.62});
  Canvas lock(w, h);
  const double cx = w / 2.0 - 4, cy = h / 2.0;
  lock.RoundedRect(cx - 44, cy - 96, 88, 120, 40);
  lock.Stroke(kStoneLight, 16);
  lock.RoundedRect(cx - 72, cy - 24, 144, 116, 14);
  lock.Shaded(kGold.Darker(0.1));
  lock.Ellipse(cx, cy + 22, 14, 14);
  lock.Flat(kInk);
  lock.RoundedRect(cx - 6, cy + 26, 12, 36, 4);
  lock.Flat(kInk);
  c.Paint(lock, 0, 0, 0.3);
  return c;
}

// The red ribbon of a new episode or level; the text comes from the game.
Canvas NewRibbon(int w, int h) {
  Canvas c(w, h);
  c.Polygon({{2, 4}, {w - 2.0, 4}, {w - 12.0, h / 2.0}, {w - 2.0, h - 4.0}, {2, h - 4.0}, {12, h / 2.0}});
  c.Shaded(kLives);
  c.Polygon({{6, 8}, {w - 10.0, 8}, {w - 16.0, h * 0.35}, {10, h * 0.35}});
  c.Flat(kWhite.WithAlpha(0.18));
  return c;
}

// ---- level plates

enum class PlateLook { kSuper, kComplete, kIncomplete, kLocked };

Drawing LevelPlateArt(PlateLook look) {
  return [look](int w, int h) {
    Canvas c(w, h);
    const double m = w / 2.0, r = w / 2.0 - 8;
    c.Shadow(m, h - 10, w * 0.8);
    Colour body = kButtonBlue;
    Colour rim = kGold;
    switch (look) {
      case PlateLook::kSuper: body = kGold.Darker(0.15); rim = kGold.Lighter(0.45); break;
      case PlateLook::kComplete: body = kButtonBlue; break;
      case PlateLook::kIncomplete: body = kButtonGreen; break;
      case PlateLook::kLocked: body = kStone; rim = kStoneLight; break;
    }
    if (look == PlateLook::kSuper) c.Glow(m, h / 2.0, r + 6, kGold.WithAlpha(0.45));
    // A shield-shaped plate.
    c.RoundedRect(m - r, 8, 2 * r, h - 22, 22);
    c.Radial(m - r * 0.35, h * 0.3, r * 1.6, body.Lighter(0.3), body.Darker(0.3), true);
    c.Stroke(rim, 4);
    c.RoundedRect(m - r + 8, 16, 2 * r - 16, (h - 22) * 0.35, 16);
    c.Flat(kWhite.WithAlpha(0.14));
    if (look == PlateLook::kLocked) DrawPictogram(c, Pictogram::kLock, m, h / 2.0 - 4, r * 0.95, kTextOutline);
    if (look == PlateLook::kSuper) DrawPictogram(c, Pictogram::kStars, m, h / 2.0 - 4, r * 1.0, kGold.Darkest());
    return c;
  };
}

Canvas StarsStrip(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(1, 4, w - 2, h - 6, (h - 6) / 2.0);
  c.Flat(Colour{0.08, 0.09, 0.12, 0.8});
  c.Stroke(kGold.WithAlpha(0.7), 1.5);
  // The empty places the stars fill.
  for (int k = 0; k < 3; ++k) Star(c, 16 + 33 * k, h / 2.0 + 1, 10, kStone.Darker(0.4));
  return c;
}

Canvas StarPicture(int w, int h) {
  Canvas c(w, h);
  Star(c, w / 2.0, h / 2.0 + 1, w / 2.0 - 2, kCoin);
  return c;
}

// A tab: a panel rounded at the top, its foot open to the board below.
Drawing Tab(bool active) {
  return [active](int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.Cr();
    const double r = 14, x0 = 4, x1 = w - 4, y0 = 4, y1 = h;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y1);
    cairo_line_to(cr, x0, y0 + r);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, x1 - r, y0);
    cairo_arc(cr, x1 - r, y0 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, x1, y1);
    cairo_close_path(cr);
    const Colour base = active ? kPanelRaised.Lighter(0.12) : kPanel.Darker(0.2);
    c.Vertical(base.Lighter(0.15), base, y0, y1, true);
    c.Stroke(active ? kGold : kGold.WithAlpha(0.45), 3);
    return c;
  };
}

// The hardcore door: a skull disc, closed with a padlock until unlocked.
Drawing HardcoreButton(bool unlocked) {
  return [unlocked](int w, int h) {
    Canvas c(w, h);
    const double m = w / 2.0;
    if (unlocked) c.Glow(m, h / 2.0, w / 2.0, kLives.WithAlpha(0.5));
    c.Paint(DiscIcon(w - 12, unlocked ? kRed : kStoneDark, Pictogram::kSkull), 6, 6);
    if (!unlocked) {
      c.Paint(DiscIcon(44, kGold.Darker(0.1), Pictogram::kLock), w - 50, h - 50);
    }
    return c;
  };
}

// Skulls over the board's top corners in hardcore mode, where the tabs
// stand otherwise.
Canvas SkullBand(int w, int h) {
  Canvas c(w, h);
  for (double x : {120.0, w - 120.0}) {
    c.Glow(x, h / 2.0, 60, kLives.WithAlpha(0.35));
    c.Paint(DiscIcon(84, kRed.Darker(0.2), Pictogram::kSkull), x - 42, h / 2.0 - 42);
  }
  return c;
}

Canvas TitleRibbon(int w, int h) {
  Canvas c(w, h);
  c.Polygon({{0, 14}, {w, 14}, {w - 30.0, h / 2.0 + 7}, {w, h - 0.0}, {0, h - 0.0}, {30, h / 2.0 + 7}});
  c.Shaded(kWood);
  c.RoundedRect(24, 0, w - 48, h - 14, 10);
  c.Vertical(kWoodLight, kWood, 0, h - 14, true);
  c.Stroke(kGold, 3);
  return c;
}

// ---- the screens

void WriteEpisodeSelectFolder(const DataTree& tree) {
  // "td/episode_select": the carousel turns between the arrows, its
  // centred plate (378 x 368 around the middle) is the one to play.
  WriteFolder(tree, "td/episode_select", {
      // layer                  x    y    w    h    drawn
      {"button/play",          402, 596, 220,  76, LabelButton(kButtonGreen, "Play")},
      {"button/arrow_left",     48, 344,  80,  80, ArrowButton(-1)},
      {"button/arrow_right",   896, 344,  80,  80, ArrowButton(1)},
      {"button/back",           24, 690, 180,  64, LabelButton(kButtonBlue, "Back")},
      {"button/shop",          820, 690, 180,  64, LabelButton(kButtonBlue, "Shop", Pictogram::kGem)},
      {"text/caption",         212,  18, 600,  70, {}},
      {"text/levelName",       262, 112, 500,  56, {}},
      {"text/stars",           862,  28, 124,  44, {}},
      {"plates/lock",            0,   0, 300, 360, PlateLock},
      {"plates/new",             0,   0, 210,  84, NewRibbon},
      {"plates/chapter_01",      0,   0, 300, 360, ChapterPlate(1)},
      {"plates/chapter_02",      0,   0, 300, 360, ChapterPlate(2)},
      {"plates/chapter_03",      0,   0, 300, 360, ChapterPlate(3)},
      {"stars_panel",          814,  24, 184,  52, StarCounter},       // star, then the count
      {"title_ribbon",         242, 100, 540,  84, TitleRibbon},        // under the episode's name
      {"bg",                     0,   0, 1024, 768, Backdrop(kGrass)},
  });
}

void WriteLevelSelectFolder(const DataTree& tree) {
  // "td/level_select": plates seven to a row from (77, 188), 130 px apart;
  // the tabs stand on y 178 at x 336, 526, 716; the hardcore door moves to
  // (857, 448).
  WriteFolder(tree, "td/level_select", {
      // layer                  x    y    w    h    drawn
      {"button/back",           24, 690, 180,  64, LabelButton(kButtonBlue, "Back")},
      {"button/upgrade",       800, 690, 200,  64, LabelButton(kButtonGreen, "Upgrades")},
      {"button/locked_d",      857, 448, 110, 110, HardcoreButton(false)},
      {"button/unlocked_d",    857, 448, 110, 110, HardcoreButton(true)},
      {"text/episode",         212,  34, 600,  70, {}},
      {"text/gems",            880,  30, 110,  44, {}},
      {"plate/super",            0,   0, 110, 110, LevelPlateArt(PlateLook::kSuper)},
      {"plate/complete",         0,   0, 110, 110, LevelPlateArt(PlateLook::kComplete)},
      {"plate/incomplete",       0,   0, 110, 110, LevelPlateArt(PlateLook::kIncomplete)},
      {"plate/locked",           0,   0, 110, 110, LevelPlateArt(PlateLook::kLocked)},
      {"plate/new",              0,   0, 100,  42, NewRibbon},
      {"stars_plate/plate",      0,   0, 100,  34, StarsStrip},
      {"stars_plate/star",       0,   0,  32,  32, StarPicture},
      {"tabs/up_button_ac",    246, 120, 180,  58, Tab(true)},
      {"tabs/up_button_in",    246, 120, 180,  58, Tab(false)},
      {"skulls",                 0,  80, 1024, 110, SkullBand},          // hardcore mode only
      {"gems_panel",           826,  26, 172,  52, GemCounter},        // gem, then the count
      {"title_ribbon",         192,  24, 640,  90, TitleRibbon},
      {"board",                 48, 172, 928, 420, Board},              // behind three rows of plates
      {"bg",                     0,   0, 1024, 768, Backdrop(kGrassShade)},
  });
}

} // namespace

void WriteSelectsArt(const DataTree& tree) {
  WriteEpisodeSelectFolder(tree);
  WriteLevelSelectFolder(tree);
}

} // namespace datagen::art
