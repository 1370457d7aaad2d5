// The picture folders of the HUD, the menus and the dialogs, and the splash
// logos. Each screen is one table in the order of a layered picture's layer
// list: the top layer first, the bottom one last. A row without a drawing
// is a place (a text place, or a hover button's "pos" and "label"): listed
// with its rectangle, no picture.
//
// The layer names are the screens' vocabulary: "button/<name>" clickable
// pictures, "button/<style>_<name>/pos" and "/label" hover buttons sharing
// "button/<style>_normal" and "_over", "text/<name>" text places,
// "spell/<name>" spell slots.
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

// ---- pieces

// A rounded panel with a soft drop shadow inside the canvas, a gradient body
// and the gold trim.
Canvas Panel(int w, int h, const Colour& top = kPanelRaised, const Colour& bottom = kPanel, double radius = 12) {
  return TrimmedPanel(w, h, top, bottom, radius);
}

Canvas DarkPanel(int w, int h) { return Panel(w, h); }

// Styles: "b1" the plain menu button, "b2" the big play button, "b3" the
// red one that deletes, "sel" the lit plate of the current profile.
const Colour kButtonBlue = Colour::Hex(0x3b6fb0);
const Colour kButtonGreen = Colour::Hex(0x4f9a36);
const Colour kButtonRed = Colour::Hex(0xb53b3b);

Drawing Button(const Colour& base, bool over) {
  return [base, over](int w, int h) { return RaisedButton(w, h, base, over); };
}

// A profile slot: a sunken plate, lit gold for the current profile.
Canvas SlotPlate(int w, int h, bool lit) {
  Canvas c(w, h);
  if (lit) {
    for (int i = 3; i >= 1; --i) {
      c.RoundedRect(6 - 2 * i, 6 - 2 * i, w - 12 + 4 * i, h - 12 + 4 * i, 12 + 2 * i);
      c.Flat(kGold.WithAlpha(0.16));
    }
  }
  c.RoundedRect(6, 6, w - 12, h - 12, 12);
  if (lit) {
    c.Vertical(kGold.Lighter(0.1), kGold.Darker(0.35), 6, h - 6, true);
    c.Stroke(kGold.Lighter(0.5), 3);
  } else {
    c.Vertical(kPanel.Darker(0.35), kPanelRaised, 6, h - 6, true);
    c.Stroke(kGold.WithAlpha(0.6), 2);
  }
  return c;
}

// The five empty slot plates as one picture, `step` px apart.
Drawing SlotColumn(int slotHeight, int step) {
  return [slotHeight, step](int w, int h) {
    Canvas c(w, h);
    for (int i = 0; i < 5; ++i) c.Paint(SlotPlate(w, slotHeight, false), 0, i * step);
    return c;
  };
}

// ---- HUD buttons: discs with their pictograms

void PlayMark(Canvas& c, double m, double s) {
  c.Polygon({{m - s * 0.3, m - s * 0.42}, {m + s * 0.42, m}, {m - s * 0.3, m + s * 0.42}});
}

enum class Mark { kPause, kPlay, kSpeed, kOptions };

Canvas HudDisc(int size, Mark mark, bool active) {
  const Colour base = active ? kGold.Darker(0.1) : kPanelRaised.Lighter(0.15);
  Canvas c(size, size);
  if (active) c.Glow(size / 2.0, size / 2.0, size / 2.0, kGold.WithAlpha(0.5));
  c.Paint(DiscIcon(size - 4, base, Pictogram::kNone, !active), 2, 2);
  const double m = size / 2.0, s = size * 0.5;
  const Colour ink = active ? kInk : kWhite;
  const Colour edge = active ? kGold.Darkest() : kTextOutline;
  switch (mark) {
    case Mark::kPause:
      c.RoundedRect(m - s * 0.34, m - s * 0.4, s * 0.24, s * 0.8, 2);
      c.FlatOutlined(ink, edge, 1.5);
      c.RoundedRect(m + s * 0.1, m - s * 0.4, s * 0.24, s * 0.8, 2);
      c.FlatOutlined(ink, edge, 1.5);
      break;
    case Mark::kPlay:
      PlayMark(c, m, s);
      c.FlatOutlined(ink, edge, 1.5);
      break;
    case Mark::kSpeed:
      PlayMark(c, m - s * 0.22, s * 0.8);
      c.FlatOutlined(ink, edge, 1.5);
      PlayMark(c, m + s * 0.2, s * 0.8);
      c.FlatOutlined(ink, edge, 1.5);
      break;
    case Mark::kOptions: {
      std::vector<Point> gear;
      for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8, r = (i % 2 ? 0.34 : 0.46) * s;
        gear.push_back({m + r * std::cos(a), m + r * std::sin(a)});
      }
      c.Polygon(gear);
      c.FlatOutlined(ink, edge, 1.5);
      c.Ellipse(m, m, s * 0.14, s * 0.14);
      c.Flat(active ? kGold.Darker(0.1) : base);
      break;
    }
  }
  return c;
}

Drawing Disc(Mark mark, bool active) {
  return [mark, active](int w, int) { return HudDisc(w, mark, active); };
}

// An empty spell socket: a dark ring the spell button sits in.
Canvas SpellSocket(int w, int h) {
  Canvas c(w, h);
  const double m = w / 2.0, r = w / 2.0 - 2;
  c.Ellipse(m, h / 2.0, r, r);
  c.Radial(m, h / 2.0, r, kPanel.Darker(0.5), kPanelRaised, true);
  c.Stroke(kGold.WithAlpha(0.8), 2);
  return c;
}

// The counters panel: coin, gem and heart icons left of their numbers.
Canvas CountersPanel(int w, int h) {
  Canvas c = Panel(w, h);
  Coin(c, 30, h / 2.0 - 3, 15);
  Gem(c, 160, h / 2.0 - 3, 15, kGem);
  // A heart of two discs and a point.
  const double hx = 276, hy = h / 2.0 - 3;
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, hx, hy + 14);
  cairo_curve_to(cr, hx - 20, hy, hx - 12, hy - 16, hx, hy - 7);
  cairo_curve_to(cr, hx + 12, hy - 16, hx + 20, hy, hx, hy + 14);
  cairo_close_path(cr);
  c.Shaded(kLives);
  return c;
}

Canvas WavePlate(int w, int h) {
  Canvas c = Panel(w, h);
  // A small pennant at the left end.
  c.RoundedRect(18, 12, 3, h - 28, 1);
  c.Flat(kWoodDark);
  c.Polygon({{21, 13}, {40, 19}, {21, 25}});
  c.Shaded(kLives, 1.5);
  return c;
}

// ---- backgrounds

void Hills(Canvas& c, double top, const Colour& near, const Colour& far) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, 0, top + 60);
  cairo_curve_to(cr, 220, top - 30, 420, top + 10, 560, top + 40);
  cairo_curve_to(cr, 720, top - 10, 880, top - 20, 1024, top + 40);
  cairo_line_to(cr, 1024, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  c.Vertical(far, near, top - 30, 768);
}

// Sky, sun, two rows of hills with trees, a castle on the far ridge.
Canvas Landscape(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h, 0);
  c.Vertical(Colour::Hex(0x5fb2ea), Colour::Hex(0xd8f1ff), 0, h * 0.6);
  c.Glow(820, 120, 240, Colour::Hex(0xfff2c0, 0.8));
  Hills(c, 420, kGrass, kGrassLight.Mix(Colour::Hex(0x9fd0e0), 0.4));
  // Castle silhouette on the ridge.
  c.RoundedRect(760, 360, 200, 80, 2);
  c.Shaded(kStoneLight.Mix(kStone, 0.3));
  for (double x = 760; x < 960; x += 28) {
    c.RoundedRect(x, 346, 16, 16, 2);
    c.Shaded(kStoneLight.Mix(kStone, 0.3), 1.5);
  }
  for (double tx : {770.0, 930.0}) {
    c.RoundedRect(tx - 14, 300, 40, 140, 2);
    c.Shaded(kStoneLight);
    c.Polygon({{tx - 20, 302}, {tx + 32, 302}, {tx + 6, 250}});
    c.Shaded(kLives);
  }
  Hills(c, 540, kGrassShade, kGrassLight);
  Random random(31);
  for (int i = 0; i < 14; ++i) {
    const double x = random.Range(0, w), y = random.Range(560, 700), s = random.Range(50, 76);
    c.Shadow(x + s * 0.1, y, s * 1.1);
    c.RoundedRect(x - s * 0.09, y - s * 0.55, s * 0.18, s * 0.55, 3);
    c.Shaded(kWood);
    c.Ellipse(x, y - s * 0.85, s * 0.5, s * 0.48);
    c.Shaded(kGrass);
  }
  return c;
}

// The title art of one language.
Canvas Title(int w, int h) {
  Canvas c(w, h);
  c.Caption("Ramparton", w / 2.0, h * 0.68, 104, kGold, kTextOutline, 6);
  c.Caption("Ramparton", w / 2.0, h * 0.68, 104, kGold.Lighter(0.25), kTextOutline, 0);
  c.Caption("hold the walls", w / 2.0, h * 0.95, 28, kParchment, kTextOutline, 3, Canvas::Face::kSansBold);
  return c;
}

// The strip along the bottom of the main menu that opens the profiles:
// a dark bar with the greeting place in the middle and its own call.
Canvas ProfileStrip(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h, 0);
  c.Vertical(kPanelRaised, kPanel.Darker(0.3), 0, h);
  c.RoundedRect(0, 0, w, 3, 0);
  c.Flat(kGold);
  // A player bust at the left.
  c.Ellipse(150, h * 0.36, 8, 8);
  c.Shaded(kParchment, 1.5);
  c.Polygon({{138, h - 6.0}, {140, h * 0.62}, {160, h * 0.62}, {162, h - 6.0}});
  c.Shaded(kParchment, 1.5);
  c.Caption("Change profile  >", w - 130, h * 0.68, 20, kGold.Lighter(0.3), kTextOutline, 2, Canvas::Face::kSansBold);
  return c;
}

Canvas Shade(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h, 0);
  c.Flat(Colour{0, 0, 0, 0.5});
  return c;
}

// The name field: a light inset strip.
Canvas InputField(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(2, 2, w - 4, h - 4, 8);
  c.Vertical(kPanel.Darker(0.45), kPanel.Darker(0.15), 2, h - 2, true);
  c.Stroke(kGold, 2);
  return c;
}

// ---- the screens

void WriteHudFolder(const DataTree& tree) {
  // "td/ui": counters, speed and options buttons, spell sockets.
  WriteFolder(tree, "td/ui", {
      // layer                    x    y    w    h    drawn
      {"button/pause_btn",       812, 12,  48,  48, Disc(Mark::kPause, false)},
      {"button/pause_btn_ac",    812, 12,  48,  48, Disc(Mark::kPause, true)},
      {"button/play_btn",        862, 12,  48,  48, Disc(Mark::kPlay, false)},
      {"button/play_btn_ac",     862, 12,  48,  48, Disc(Mark::kPlay, true)},
      {"button/speed_btn",       912, 12,  48,  48, Disc(Mark::kSpeed, false)},
      {"button/speed_btn_ac",    912, 12,  48,  48, Disc(Mark::kSpeed, true)},
      {"button/options_btn",     962, 12,  48,  48, Disc(Mark::kOptions, false)},
      {"button/options_btn_ac",  962, 12,  48,  48, Disc(Mark::kOptions, true)},
      {"text/coins",              56, 12,  92,  44, {}},
      {"text/crystals",          184, 12,  72,  44, {}},
      {"text/mana",              300, 12,  96,  44, {}},
      {"text/waves",             452, 12, 154,  44, {}},
      {"spell/slot_1",            22, 700,  56,  56, SpellSocket},
      {"spell/slot_2",            86, 700,  56,  56, SpellSocket},
      {"spell/slot_3",           150, 700,  56,  56, SpellSocket},
      {"spell/slot_4",           214, 700,  56,  56, SpellSocket},
      {"spell/slot_5",           278, 700,  56,  56, SpellSocket},
      {"control_plate",          800,  4, 222,  66, DarkPanel},          // behind the four buttons
      {"wave_plate",             412,  4, 200,  62, WavePlate},          // pennant, wave counter
      {"counters",                 4,  4, 400,  62, CountersPanel},      // coin, gem, heart
      {"spell_bar",               10, 690, 338,  78, DarkPanel},          // behind the sockets
  });
}

// A faint shadow under a button: the options message box draws it below its ok.
Canvas FaintUnderlay(int w, int h) {
  Canvas c(w, h);
  for (int i = 4; i >= 1; --i) {
    c.RoundedRect(4 - i, 6 - i, w - 8 + 2 * i, h - 10 + 2 * i, 12 + i);
    c.Flat(Colour{0, 0, 0, 0.35 / 4});
  }
  return c;
}

void WriteDialogFolder(const DataTree& tree) {
  // "td/data/mm": one box for messages, yes/no dialogs and the name entry.
  // A message shows only "ok", 120 px right of its place: centred.
  WriteFolder(tree, "td/data/mm", {
      // layer                    x    y    w    h    drawn
      {"button/b1_normal",       292, 484, 200,  64, Button(kButtonBlue, false)},
      {"button/b1_over",         292, 484, 200,  64, Button(kButtonBlue, true)},
      {"button/b1_cancel/pos",   532, 484, 200,  64, {}},
      {"button/b1_cancel/label", 532, 484, 200,  60, {}},
      {"button/b1_ok/pos",       292, 484, 200,  64, {}},
      {"button/b1_ok/label",     292, 484, 200,  60, FaintUnderlay},     // also the message box's button bottom
      {"text/caption",           266, 206, 492,  76, {}},
      {"text/message",           292, 292, 440, 172, {}},
      {"input",                  312, 346, 400,  64, InputField},        // the typed name goes here
      {"box",                    252, 190, 520, 400, DarkPanel},
      {"back",                     0,   0, 1024, 768, Shade},            // dims the screen below
  });
}

void WriteProfilesFolder(const DataTree& tree) {
  // "td/data/profiles": five slots, the lit plate of the current one, the
  // buttons below. "caption" and "hint" sort before "profile1".
  WriteFolder(tree, "td/data/profiles", {
      // layer                     x    y    w    h    drawn
      {"button/sel_normal",       312, 218, 400,  58, [](int w, int h) { return SlotPlate(w, h, true); }},
      {"button/sel_over",         312, 218, 400,  58, [](int w, int h) { return SlotPlate(w, h, true); }},
      {"button/sel_p1/pos",       312, 218, 400,  58, {}},
      {"button/sel_p1/label",     312, 218, 400,  58, {}},
      {"button/sel_p2/pos",       312, 282, 400,  58, {}},
      {"button/sel_p2/label",     312, 282, 400,  58, {}},
      {"button/sel_p3/pos",       312, 346, 400,  58, {}},
      {"button/sel_p3/label",     312, 346, 400,  58, {}},
      {"button/sel_p4/pos",       312, 410, 400,  58, {}},
      {"button/sel_p4/label",     312, 410, 400,  58, {}},
      {"button/sel_p5/pos",       312, 474, 400,  58, {}},
      {"button/sel_p5/label",     312, 474, 400,  58, {}},
      {"button/b1_normal",        232, 560, 180,  62, Button(kButtonBlue, false)},
      {"button/b1_over",          232, 560, 180,  62, Button(kButtonBlue, true)},
      {"button/b3_normal",        612, 560, 180,  62, Button(kButtonRed, false)},
      {"button/b3_over",          612, 560, 180,  62, Button(kButtonRed, true)},
      {"button/b2_normal",        612, 630, 180,  62, Button(kButtonGreen, false)},
      {"button/b2_over",          612, 630, 180,  62, Button(kButtonGreen, true)},
      {"button/b1_create/pos",    232, 560, 180,  62, {}},
      {"button/b1_create/label",  232, 560, 180,  58, {}},
      {"button/b1_rename/pos",    422, 560, 180,  62, {}},
      {"button/b1_rename/label",  422, 560, 180,  58, {}},
      {"button/b3_delete/pos",    612, 560, 180,  62, {}},
      {"button/b3_delete/label",  612, 560, 180,  58, {}},
      {"button/b1_back/pos",      232, 630, 180,  62, {}},
      {"button/b1_back/label",    232, 630, 180,  58, {}},
      {"button/b2_confirm/pos",   612, 630, 180,  62, {}},
      {"button/b2_confirm/label", 612, 630, 180,  58, {}},
      {"text/caption",            232, 100, 560,  70, {}},
      {"text/hint",               422, 634, 180,  54, {}},                // free for a note
      {"text/select",             232, 168, 560,  44, {}},
      {"text/profile1",           312, 218, 400,  58, {}},
      {"text/profile2",           312, 282, 400,  58, {}},
      {"text/profile3",           312, 346, 400,  58, {}},
      {"text/profile4",           312, 410, 400,  58, {}},
      {"text/profile5",           312, 474, 400,  58, {}},
      {"slots",                   312, 218, 400, 314, SlotColumn(58, 64)}, // five empty plates
      {"board",                   202,  86, 620, 626, DarkPanel},
      {"bg",                        0,   0, 1024, 768, Landscape},
  });
}

void WriteMainMenuFolder(const DataTree& tree) {
  // "td/main_menu": title, the menu buttons above y 721, and the strip
  // below it that opens the profiles (the menu reports "profile" there).
  WriteFolder(tree, "td/main_menu", {
      // layer                     x    y    w    h    drawn
      {"button/b2_normal",        372, 290, 280,  84, Button(kButtonGreen, false)},
      {"button/b2_over",          372, 290, 280,  84, Button(kButtonGreen, true)},
      {"button/b1_normal",        412, 392, 200,  64, Button(kButtonBlue, false)},
      {"button/b1_over",          412, 392, 200,  64, Button(kButtonBlue, true)},
      {"button/b2_play/pos",      372, 290, 280,  84, {}},
      {"button/b2_play/label",    372, 290, 280,  80, {}},
      {"button/b1_shop/pos",      412, 392, 200,  64, {}},
      {"button/b1_shop/label",    412, 392, 200,  60, {}},
      {"button/b1_options/pos",   412, 466, 200,  64, {}},
      {"button/b1_options/label", 412, 466, 200,  60, {}},
      {"button/b1_cloze/pos",     412, 540, 200,  64, {}},
      {"button/b1_cloze/label",   412, 540, 200,  60, {}},
      {"text/greet",              242, 724, 520,  42, {}},
      {"profile_strip",             0, 721, 1024,  47, ProfileStrip},
      {"en",                      192,  40, 640, 170, Title},
      {"bg",                        0,   0, 1024, 768, Landscape},
  });
}

// ---- splash logos, 1024 x 768 on black

Canvas StudioLogo() {
  Canvas c(1024, 768);
  c.RoundedRect(0, 0, 1024, 768, 0);
  c.Flat(Colour::Hex(0x000000));
  // A quill over an ink drop.
  c.Ellipse(512, 330, 70, 70);
  c.Shaded(kWaterDeep);
  c.Polygon({{470, 420}, {600, 210}, {620, 222}, {494, 430}});
  c.Shaded(kParchment);
  c.Caption("QUILLO", 512, 500, 64, kParchment, kTextOutline, 3, Canvas::Face::kSansBold);
  c.Caption("games", 512, 548, 30, kGold, kTextOutline, 2, Canvas::Face::kSansBold);
  return c;
}

Canvas EngineLogo() {
  Canvas c(1024, 768);
  c.RoundedRect(0, 0, 1024, 768, 0);
  c.Flat(Colour::Hex(0x000000));
  // A gear ring around an "O".
  std::vector<Point> gear;
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12, r = i % 2 ? 96 : 112;
    gear.push_back({512 + r * std::cos(a), 320 + r * std::sin(a)});
  }
  c.Polygon(gear);
  c.Shaded(kMetal);
  c.Ellipse(512, 320, 62, 62);
  c.Flat(Colour::Hex(0x000000));
  c.Caption("made with OSTRANE", 512, 520, 40, kWhite, kTextOutline, 2, Canvas::Face::kSansBold);
  return c;
}

Canvas GameLogo() {
  Canvas c(1024, 768);
  c.RoundedRect(0, 0, 1024, 768, 0);
  c.Flat(Colour::Hex(0x000000));
  c.Glow(512, 360, 360, kGold.WithAlpha(0.25));
  c.Caption("Ramparton", 512, 400, 120, kGold, kTextOutline, 6);
  c.Caption("Ramparton", 512, 400, 120, kGold.Lighter(0.25), kTextOutline, 0);
  return c;
}

void WriteSplashLogos(const DataTree& tree) {
  // Two lines, the first with a CRLF ending; the first field is ignored.
  tree.WriteText("logo/logo.ini", "studio;quillo\r\nengine;ostrane, ramparton\n");
  const std::pair<const char*, Canvas> logos[] = {
      {"logo/quillo.png", StudioLogo()}, {"logo/ostrane.png", EngineLogo()}, {"logo/ramparton.png", GameLogo()}};
  for (const auto& logo : logos) {
    const std::vector<uint8_t> png = logo.second.EncodePng();
    tree.WriteBytes(logo.first, png.data(), png.size());
  }
}

} // namespace

void WriteHudScreensArt(const DataTree& tree) {
  WriteHudFolder(tree);
  WriteDialogFolder(tree);
  WriteProfilesFolder(tree);
  WriteMainMenuFolder(tree);
  WriteSplashLogos(tree);
}

} // namespace datagen::art
