// The windows of the level in play: the result window, the in-game menu and
// the unlock message. Each is one table in the order of a layered picture's
// layer list, the top layer first; a row without a drawing is a place (a
// text place, a hover button's "pos" and "label").
#include "Canvas.h"
#include "GameArt.h"
#include "Icons.h"
#include "PictureFolder.h"
#include "ScreenTable.h"
#include "SheetsGenerator.h"
#include "UnlockItems.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace datagen::art {

namespace {

using namespace palette;

// The game's panel: drop shadow, gradient body, gold trim.
Canvas Panel(int w, int h, const Colour& top, const Colour& bottom) { return TrimmedPanel(w, h, top, bottom, 14); }

Drawing PanelOf(const Colour& top, const Colour& bottom) {
  return [top, bottom](int w, int h) { return Panel(w, h, top, bottom); };
}

Canvas Shade(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h, 0);
  c.Flat(Colour{0, 0, 0, 0.5});
  return c;
}

// A button body with an optional caption drawn on it (the result window's
// buttons are plain pictures: their words are part of the art).
Canvas ButtonBody(int w, int h, const Colour& base, bool over, const std::string& caption = std::string()) {
  Canvas c = RaisedButton(w, h, base, over);
  const double bh = h - 12;
  if (!caption.empty()) {
    c.Caption(caption, w / 2.0, h / 2.0 + bh * 0.2, bh * 0.46, kParchment, kTextOutline, 3, Canvas::Face::kSansBold);
  }
  return c;
}

const Colour kButtonBlue = Colour::Hex(0x3b6fb0);
const Colour kButtonGreen = Colour::Hex(0x4f9a36);
const Colour kButtonRed = Colour::Hex(0xb53b3b);

Drawing Button(const Colour& base, bool over, const std::string& caption = std::string()) {
  return [base, over, caption](int w, int h) { return ButtonBody(w, h, base, over, caption); };
}

// A round close button with a white cross.
Canvas CloseButton(int w, int h) {
  Canvas c = DiscIcon(w, kButtonRed, Pictogram::kNone);
  const double m = w / 2.0, s = w * 0.2;
  c.Limb(m - s, m - s, m + s, m + s, w * 0.12, kWhite);
  c.Limb(m - s, m + s, m + s, m - s, w * 0.12, kWhite);
  return c;
}

Canvas BigStar(int w, int h) {
  Canvas c(w, h);
  c.Glow(w / 2.0, h / 2.0, w / 2.0, kGold.WithAlpha(0.45));
  Star(c, w / 2.0, h / 2.0 + 2, w * 0.42, kGold);
  return c;
}

// A plate the difficulty's name sits on.
Canvas Plate(int w, int h, const Colour& tone) {
  Canvas c(w, h);
  c.RoundedRect(2, 2, w - 4, h - 4, h / 2.0 - 2);
  c.Vertical(tone.Lighter(0.15), tone.Darker(0.3), 2, h - 2, true);
  c.Stroke(kGold, 2);
  return c;
}

Drawing PlateOf(const Colour& tone) {
  return [tone](int w, int h) { return Plate(w, h, tone); };
}

// A ribbon banner over the window's top with its word.
Canvas Ribbon(int w, int h, const Colour& tone, const std::string& word) {
  Canvas c(w, h);
  c.Polygon({{0, h * 0.2}, {w * 0.12, h * 0.2}, {w * 0.12, h * 0.9}, {0, h * 0.9}, {w * 0.05, h * 0.55}});
  c.Shaded(tone.Darker(0.3));
  c.Polygon({{w * 1.0, h * 0.2}, {w * 0.88, h * 0.2}, {w * 0.88, h * 0.9}, {w * 1.0, h * 0.9}, {w * 0.95, h * 0.55}});
  c.Shaded(tone.Darker(0.3));
  c.RoundedRect(w * 0.08, 2, w * 0.84, h * 0.78, 6);
  c.Vertical(tone.Lighter(0.2), tone.Darker(0.15), 2, h * 0.8, true);
  c.Stroke(kGold, 2);
  c.Caption(word, w / 2.0, h * 0.56, h * 0.42, kParchment, kTextOutline, 2, Canvas::Face::kSansBold);
  return c;
}

Drawing RibbonOf(const Colour& tone, const std::string& word) {
  return [tone, word](int w, int h) { return Ribbon(w, h, tone, word); };
}

// ---- the level's result

void WriteLevelResultFolder(const DataTree& tree) {
  // "td/ui_levelresult": one window for both outcomes; the level's end
  // hides the other outcome's background, plate and label.
  WriteFolder(tree, "td/ui_levelresult", {
      // layer                  x    y    w    h    drawn
      {"button/close",        712, 112,  44,  44, CloseButton},
      {"button/restart",      296, 566, 138,  62, Button(kButtonBlue, false, "Retry")},
      {"button/menu",         443, 566, 138,  62, Button(kButtonBlue, false, "Levels")},
      {"button/done",         590, 566, 138,  62, Button(kButtonGreen, false, "Continue")},
      {"text/levelResult",    292, 126, 440,  80, {}},
      {"text/levelName",      292, 206, 440,  40, {}},
      {"text/gameName",       412, 334, 200,  40, {}},
      {"text/killScore",      312, 384, 400,  36, {}},
      {"text/goldBonus",      312, 384, 400,  36, {}},
      {"text/lifeBonus",      312, 420, 400,  36, {}},
      {"text/totalScore",     312, 460, 400,  40, {}},
      {"text/gems",           302, 510, 210,  36, {}},
      {"text/bestScore",      512, 510, 210,  36, {}},
      {"star1",               474, 240,  76,  76, BigStar},               // the middle star
      {"star0",               394, 254,  66,  66, BigStar},
      {"star2",               564, 254,  66,  66, BigStar},
      {"victory_label",       372,  90, 280,  50, RibbonOf(kButtonGreen, "VICTORY")},
      {"defeat_label",        372,  90, 280,  50, RibbonOf(kButtonRed, "DEFEAT")},
      {"diffictly",           402, 332, 220,  44, PlateOf(kButtonGreen.Darker(0.2))},
      {"diffictly_lose",      402, 332, 220,  44, PlateOf(kButtonRed.Darker(0.2))},
      {"back_win",            262, 104, 500, 548, PanelOf(kPanelRaised, kPanel)},
      {"back_lose",           262, 104, 500, 548, PanelOf(kPanelRaised.Mix(kButtonRed, 0.25), kPanel.Darker(0.2))},
  });
}

// ---- the in-game menu

// A small house: the main menu's mark on its button.
Canvas HouseIcon(int w, int h) {
  Canvas c(w, h);
  c.Polygon({{w * 0.5, h * 0.08}, {w * 0.95, h * 0.5}, {w * 0.05, h * 0.5}});
  c.Shaded(kLives);
  c.RoundedRect(w * 0.18, h * 0.48, w * 0.64, h * 0.44, 2);
  c.Shaded(kParchment);
  c.RoundedRect(w * 0.42, h * 0.62, w * 0.16, h * 0.3, 1);
  c.Shaded(kWood, 1.5);
  return c;
}

void WriteIngameFolder(const DataTree& tree) {
  // "td/data/ingame": six hover buttons of one style down the box.
  std::vector<Row> rows = {
      // layer                    x    y    w    h    drawn
      {"main_menu_ico",         386, 487,  40,  40, HouseIcon},          // over the main-menu button
      {"button/b3_normal",      372, 186, 280,  66, Button(kButtonBlue, false)},
      {"button/b3_over",        372, 186, 280,  66, Button(kButtonBlue, true)},
  };
  const char* const names[] = {"resume", "restart", "options", "levels", "mmenu", "close"};
  for (int i = 0; i < 6; ++i) {
    const int y = 186 + i * 72;
    rows.push_back({std::string("button/b3_") + names[i] + "/pos", 372, y, 280, 66, {}});
    rows.push_back({std::string("button/b3_") + names[i] + "/label", 372, y, 280, 62, {}});
  }
  rows.push_back({"text/caption", 322, 108, 380, 72, {}});
  rows.push_back({"box", 302, 92, 420, 548, PanelOf(kPanelRaised, kPanel)});
  rows.push_back({"back", 0, 0, 1024, 768, Shade});                         // dims the level
  WriteFolder(tree, "td/data/ingame", rows);
}

// ---- the unlock message

Canvas UnlockIcon(const UnlockItem& item, int size) {
  static const Colour kFamilyColours[] = {kGold, kStone, kWood, kWaterDeep, kPurple};
  static const Pictogram kFamilyMarks[] = {Pictogram::kNone, Pictogram::kMortar, Pictogram::kArrow, Pictogram::kCannon,
                                           Pictogram::kCrystal};
  static const Colour kSpellColours[] = {kRed, kWaterDeep, kPoison.Darker(0.25), kStone, kGold.Darker(0.2)};
  static const Pictogram kSpellMarks[] = {Pictogram::kFlame, Pictogram::kSnowflake, Pictogram::kDrop, Pictogram::kRock,
                                          Pictogram::kHammer};
  Canvas c(size, size);
  c.Glow(size / 2.0, size / 2.0, size / 2.0, kGold.WithAlpha(0.4));
  if (item.family == 0) {
    c.Paint(DiscIcon(size - 16, kSpellColours[item.spell], kSpellMarks[item.spell]), 8, 8);
    return c;
  }
  c.Paint(DiscIcon(size - 16, kFamilyColours[item.family], kFamilyMarks[item.family]), 8, 8);
  // Tiers as pips: one to three, the branches as one or two bright stars.
  const int pips = item.tier <= 3 ? item.tier : item.tier - 3;
  const Colour pip = item.tier <= 3 ? kGold : kWhite;
  for (int i = 0; i < pips; ++i) Star(c, size / 2.0 - (pips - 1) * 9 + i * 18, size - 16, 8, pip);
  return c;
}

void WriteMessageFolder(const DataTree& tree) {
  // "td/data/message": the box, its button and texts, one icon per item a
  // level introduces, all on one place (only the current one shows). The
  // box stays below the tutorial's panel and skip button (y 96 to 302).
  std::vector<Row> rows = {
      // layer                    x    y    w    h    drawn
      // Its label is drawn in the title font: the button is sized for it.
      {"button/ok",             392, 526, 240,  78, Button(kButtonGreen, false)},
      {"text/button",           392, 526, 240,  74, {}},
      {"text/caption",          282, 330, 460,  72, {}},
      {"text/message",          414, 404, 320, 120, {}},
  };
  for (int id : DemoIntroducedIds()) {
    const UnlockItem item = DescribeUnlock(id);
    rows.push_back({"icons/id" + std::to_string(id), 294, 408, 108, 108,
                    [item](int w, int) { return UnlockIcon(item, w); }});
  }
  rows.push_back({"box", 262, 312, 500, 310, PanelOf(kPanelRaised, kPanel)});
  WriteFolder(tree, "td/data/message", rows);
}

} // namespace

void WriteLevelScreensArt(const DataTree& tree) {
  WriteLevelResultFolder(tree);
  WriteIngameFolder(tree);
  WriteMessageFolder(tree);
}

} // namespace datagen::art
