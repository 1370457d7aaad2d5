// The upgrade shop "td/shop": one table in layer-list order (top layer
// first). The list of item plates scrolls between the header and the
// footer; the pictures of the group "item_plate" stand where they fall on
// the first plate ("item_plate/Layer_1"), which the game reads as their
// place on every plate. Text places are listed without a picture.
#include "Canvas.h"
#include "GameArt.h"
#include "Icons.h"
#include "PictureFolder.h"
#include "ScreenTable.h"
#include "SheetsGenerator.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace datagen::art {

namespace {

using namespace palette;

const Colour kButtonBlue = Colour::Hex(0x3b6fb0);
const Colour kButtonGreen = Colour::Hex(0x4f9a36);

// A button face with its label: gradient, gold trim, a light top edge; the
// active look lighter with a soft glow in the 6 px margin.
Canvas ButtonFace(int w, int h, const Colour& base, bool active, const std::string& label, double size) {
  Canvas c = RaisedButton(w, h, base, active);
  if (!label.empty()) {
    c.Caption(label, w / 2.0, h / 2.0 + size * 0.36, size, kWhite, kTextOutline, 2, Canvas::Face::kSansBold);
  }
  return c;
}

Drawing Button(const Colour& base, bool active, const std::string& label, double size) {
  return [=](int w, int h) { return ButtonFace(w, h, base, active, label, size); };
}

// A scroll arrow: a small raised disc with a white chevron.
Drawing Arrow(bool up) {
  return [up](int w, int h) {
    Canvas c = ButtonFace(w, h, kPanelRaised.Lighter(0.1), false, "", 0);
    const double cx = w / 2.0, cy = h / 2.0, s = std::fmin(w, h) * 0.22, d = up ? -1 : 1;
    c.Polygon({{cx - s * 1.3, cy - d * s * 0.6}, {cx, cy + d * s * 0.8}, {cx + s * 1.3, cy - d * s * 0.6}});
    c.FlatOutlined(kWhite, kTextOutline, 2);
    return c;
  };
}

// A rounded panel with the gold trim over a soft shadow.
Canvas Panel(int w, int h, const Colour& top, const Colour& bottom, double radius) {
  Canvas c(w, h);
  c.RoundedRect(5, 7, w - 8, h - 9, radius);
  c.Flat(Colour{0, 0, 0, 0.35});
  c.RoundedRect(3, 3, w - 8, h - 9, radius);
  c.Vertical(top, bottom, 3, h - 6, true);
  c.Stroke(kGold, 3);
  return c;
}

// The shop's backdrop: a wooden wall of planks with a dark inset board the
// plates scroll over.
Canvas Backdrop(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h, 0);
  c.Vertical(kWoodLight.Darker(0.15), kWoodDark, 0, h);
  for (int x = 0; x < w; x += 64) {
    c.RoundedRect(x, 0, 2, h, 0);
    c.Flat(kWoodDark.Darker(0.3).WithAlpha(0.6));
  }
  c.RoundedRect(44, 166, 900, 430, 14);
  c.Vertical(kPanel.Darker(0.35), kPanel.Darker(0.1), 166, 596, true);
  c.Stroke(kGold.WithAlpha(0.7), 2);
  return c;
}

// The top band: slate with a gold edge, the caption's plaque and the gem
// counter's badge.
Canvas Header(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, h - 6, 0);
  c.Vertical(kPanelRaised, kPanel, 0, h - 6);
  c.RoundedRect(0, h - 8, w, 4, 0);
  c.Flat(kGold);
  c.RoundedRect(0, h - 4, w, 4, 0);
  c.Flat(Colour{0, 0, 0, 0.35});
  c.RoundedRect(282, 22, 460, 86, 14);
  c.Vertical(kWoodLight, kWood, 22, 108, true);
  c.Stroke(kGold, 3);
  c.RoundedRect(792, 36, 206, 84, 14);
  c.Vertical(kPanel.Darker(0.3), kPanelRaised, 36, 120, true);
  c.Stroke(kGold, 2);
  Gem(c, 826, 78, 20, kGem);
  return c;
}

Canvas Footer(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, 4, 0);
  c.Flat(Colour{0, 0, 0, 0.35});
  c.RoundedRect(0, 4, w, h - 4, 0);
  c.Vertical(kPanel, kPanelRaised.Darker(0.2), 4, h);
  c.RoundedRect(0, 4, w, 4, 0);
  c.Flat(kGold);
  c.Caption("Gems come from fallen enemies and won levels", w / 2.0 + 110, 112, 20, kParchment, kTextOutline, 2,
            Canvas::Face::kSansBold);
  return c;
}

// One plate of the list: a raised slate strip (the white texts read on
// it) with the icon's socket and a sunken well behind the price.
Canvas Plate(int w, int h) {
  Canvas c = Panel(w, h, kPanelRaised.Lighter(0.12), kPanelRaised.Darker(0.1), 12);
  c.Ellipse(58, 58, 38, 38);
  c.Radial(58, 58, 38, kPanel.Darker(0.4), kPanel, true);
  c.Stroke(kGold.WithAlpha(0.8), 2);
  c.RoundedRect(718, 34, 92, 50, 10);
  c.Flat(kPanel.Darker(0.3).WithAlpha(0.8));
  return c;
}

// The empty stars strip: five sunken star shapes on a dark bar.
Canvas ClearStars(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(1, 1, w - 2, h - 2, h / 2.0 - 1);
  c.Flat(kPanel.Darker(0.35));
  for (int k = 0; k < 5; ++k) Star(c, 15 + 30 * k, h / 2.0, 11, kPanelRaised.Lighter(0.2));
  return c;
}

Canvas LitStar(int w, int h) {
  Canvas c(w, h);
  Star(c, w / 2.0, h / 2.0, 13, kGold);
  return c;
}

Canvas SmallGem(int w, int h) {
  Canvas c(w, h);
  Gem(c, w / 2.0, h / 2.0, w * 0.42, kGem);
  return c;
}

// A tab with a rounded top; the active one gold-trimmed and lit.
Drawing Tab(bool active) {
  return [active](int w, int h) {
    Canvas c(w, h);
    cairo_t* cr = c.Cr();
    const double r = 14;
    cairo_new_path(cr);
    cairo_move_to(cr, 3, h);
    cairo_line_to(cr, 3, r + 3);
    cairo_arc(cr, r + 3, r + 3, r, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, w - r - 3, 3);
    cairo_arc(cr, w - r - 3, r + 3, r, 1.5 * M_PI, 0);
    cairo_line_to(cr, w - 3, h);
    cairo_close_path(cr);
    const Colour base = active ? kWood.Lighter(0.1) : kPanelRaised.Darker(0.1);
    c.Vertical(base.Lighter(0.25), base.Darker(0.2), 3, h, true);
    c.Stroke(active ? kGold.Lighter(0.2) : kGold.WithAlpha(0.55), 3);
    return c;
  };
}

Canvas ScrollBar(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(w / 2.0 - 7, 2, 14, h - 4, 7);
  c.Vertical(kPanel.Darker(0.5), kPanel, 2, h - 2, true);
  c.Stroke(kGold.WithAlpha(0.7), 2);
  return c;
}

Canvas Slider(int w, int h) {
  Canvas c(w, h);
  c.RoundedRect(3, 3, w - 6, h - 6, 10);
  c.Vertical(kGold.Lighter(0.3), kGold.Darker(0.3), 3, h - 3, true);
  c.Stroke(kGold.Darkest(), 2);
  for (int i = -1; i <= 1; ++i) {
    c.RoundedRect(w / 2.0 - 10, h / 2.0 + i * 7 - 1, 20, 2, 1);
    c.Flat(kGold.Darkest());
  }
  return c;
}

// The icon of each upgrade: its colour and pictogram by the table's icon
// name; one the list does not know shows stars.
struct IconLook {
  Colour colour;
  Pictogram pictogram;
};
IconLook LookOf(const std::string& icon) {
  static const std::map<std::string, IconLook> kLooks = {
      {"upgrades/arrows", {kWood, Pictogram::kArrow}},
      {"upgrades/shells", {kStone, Pictogram::kMortar}},
      {"upgrades/masonry", {kStoneDark, Pictogram::kHammer}},
      {"upgrades/longbow", {kGrassShade, Pictogram::kArrow}},
      {"upgrades/gunpowder", {kRed, Pictogram::kBurst}},
      {"upgrades/quickhands", {kOrange, Pictogram::kBolt}},
      {"upgrades/crystals", {kPurple, Pictogram::kCrystal}},
      {"upgrades/fire", {kOrange, Pictogram::kFlame}},
      {"upgrades/frost", {kWaterDeep, Pictogram::kSnowflake}},
      {"upgrades/warcry", {kRed, Pictogram::kTwoSwords}},
      {"upgrades/walls", {kStone, Pictogram::kShield}},
      {"upgrades/bounty", {kCoin.Darker(0.2), Pictogram::kCoin}},
      {"upgrades/chest", {kTeal, Pictogram::kGem}},
  };
  const auto found = kLooks.find(icon);
  return found == kLooks.end() ? IconLook{kViolet, Pictogram::kStars} : found->second;
}

Drawing UpgradeIcon(const std::string& icon) {
  const IconLook look = LookOf(icon);
  return [look](int w, int) { return DiscIcon(w, look.colour, look.pictogram); };
}

// The first plate's top-left corner; the group's pictures are placed from it.
constexpr int kPlateX = 60, kPlateY = 178;

Row OnPlate(const std::string& name, int x, int y, int w, int h, Drawing draw) {
  return Row{name, kPlateX + x, kPlateY + y, w, h, std::move(draw)};
}

std::vector<Row> ShopRows() {
  std::vector<Row> rows = {
      // layer                       x    y    w    h    drawn
      {"button/back_ac",            40, 676, 200,  64, Button(kButtonBlue, false, "Back", 26)},
      {"button/return_ac",          40, 676, 200,  64, Button(kButtonGreen, false, "Continue", 24)},
      {"button/up_in",             890, 174,  52,  48, Arrow(true)},
      {"button/down_in",           890, 534,  52,  48, Arrow(false)},
      {"text/caption",             297,  40, 429,  84, {}},
      {"text/gems",                800,  40, 200,  80, {}},
      {"tabs/up_button_ac",        246, 120, 180,  54, Tab(true)},        // bottom edge: the tabs' base line
      {"tabs/up_button_in",        246, 120, 180,  54, Tab(false)},
      {"scroll/slider_in",         894, 228,  44,  52, Slider},           // the track: top 228 to 470
      {"scroll/bar",               902, 224,  28, 308, ScrollBar},
  };
  // The pictures of one plate, relative to its corner.
  const std::vector<Row> plate = {
      OnPlate("item_plate/buy_ac",          625, 27,  90,  50, Button(kButtonGreen, true, "Buy", 22)),
      OnPlate("item_plate/buy_in",          625, 27,  90,  50, Button(kButtonGreen, false, "Buy", 22)),
      OnPlate("item_plate/grem",            785, 45,  30,  30, SmallGem),
      OnPlate("item_plate/stars/star_01",   460, 31,  30,  30, LitStar),
      OnPlate("item_plate/stars/star_02",   490, 31,  30,  30, LitStar),
      OnPlate("item_plate/stars/star_03",   520, 31,  30,  30, LitStar),
      OnPlate("item_plate/stars/star_04",   550, 31,  30,  30, LitStar),
      OnPlate("item_plate/stars/star_05",   580, 31,  30,  30, LitStar),
      OnPlate("item_plate/stars/clear_star", 460, 30, 150,  32, ClearStars),
      OnPlate("item_plate/Layer_1",           0,  0, 820, 104, Plate),
  };
  rows.insert(rows.end(), plate.begin(), plate.end());
  // Every upgrade's icon, drawn where the first plate shows it.
  for (const DemoUpgrade& upgrade : DemoUpgrades()) {
    rows.push_back(OnPlate("icons/" + upgrade.icon, 26, 28, 64, 64, UpgradeIcon(upgrade.icon)));
  }
  const std::vector<Row> frames = {
      {"back_header",                0,   0, 1024, 176, Header},
      {"back_footer",                0, 588, 1024, 180, Footer},
      {"background",                 0,   0, 1024, 768, Backdrop},
  };
  rows.insert(rows.end(), frames.begin(), frames.end());
  return rows;
}

} // namespace

void WriteShopArt(const DataTree& tree) {
  WriteFolder(tree, "td/shop", ShopRows());
}

} // namespace datagen::art
