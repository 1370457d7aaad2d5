// The side panels beside the 1024-pixel design area and the loading picture.
#include "Canvas.h"
#include "GameArt.h"
#include "PictureFolder.h"
#include "Random.h"

#include <cmath>

namespace datagen::art {

namespace {

using namespace palette;

// Stone blocks in staggered rows, each block a shaded rounded rectangle of
// a slightly different tone.
void BrickWall(Canvas& c, double x0, double y0, double w, double h, uint32_t seed) {
  Random random(seed);
  c.RoundedRect(x0, y0, w, h, 0);
  c.Flat(kStoneDark);
  const double row = 26, brick = 44;
  int r = 0;
  for (double y = y0; y < y0 + h; y += row, ++r) {
    for (double x = x0 - (r % 2 ? brick / 2 : 0); x < x0 + w; x += brick) {
      const Colour tone = kStone.Mix(kStoneLight, random.Range(0.0, 0.6));
      c.RoundedRect(x + 2, y + 2, brick - 4, row - 4, 4);
      c.Shaded(tone, 1.5);
    }
  }
}

void Merlons(Canvas& c, double x0, double y, double w, double size) {
  for (double x = x0; x < x0 + w; x += size * 2) {
    c.RoundedRect(x + 2, y, size, size, 3);
    c.Shaded(kStoneLight.Mix(kStone, 0.3));
  }
}

// A hanging banner with a gold hem and a tower emblem, `colour` its cloth.
void Banner(Canvas& c, double cx, double top, double w, double h, const Colour& colour) {
  c.RoundedRect(cx - w / 2 - 10, top - 8, w + 20, 12, 5);
  c.Shaded(kWood);
  const double x0 = cx - w / 2, x1 = cx + w / 2, bottom = top + h;
  c.Polygon({{x0, top}, {x1, top}, {x1, bottom}, {cx, bottom - w * 0.35}, {x0, bottom}});
  c.Shaded(colour);
  c.Polygon({{x0 + 7, top + 6}, {x1 - 7, top + 6}, {x1 - 7, bottom - 12}, {cx, bottom - w * 0.35 - 9},
             {x0 + 7, bottom - 12}});
  c.Stroke(kGold, 3);
  // Emblem: a little tower on a disc.
  const double ey = top + h * 0.38;
  c.Ellipse(cx, ey, w * 0.3, w * 0.3);
  c.Shaded(kGold);
  const double tw = w * 0.22;
  c.Polygon({{cx - tw / 2, ey + tw * 0.8}, {cx - tw / 2, ey - tw * 0.4}, {cx - tw * 0.7, ey - tw * 0.4},
             {cx - tw * 0.7, ey - tw * 0.85}, {cx - tw * 0.25, ey - tw * 0.85}, {cx - tw * 0.25, ey - tw * 0.6},
             {cx + tw * 0.25, ey - tw * 0.6}, {cx + tw * 0.25, ey - tw * 0.85}, {cx + tw * 0.7, ey - tw * 0.85},
             {cx + tw * 0.7, ey - tw * 0.4}, {cx + tw / 2, ey - tw * 0.4}, {cx + tw / 2, ey + tw * 0.8}});
  c.Shaded(colour.Darker(0.2));
}

void Torch(Canvas& c, double cx, double y) {
  c.Glow(cx, y - 14, 60, kFire.WithAlpha(0.55));
  c.Polygon({{cx - 9, y}, {cx + 9, y}, {cx + 4, y + 26}, {cx - 4, y + 26}});
  c.Shaded(kWood);
  c.RoundedRect(cx - 12, y - 4, 24, 8, 3);
  c.Shaded(kMetalDark);
  c.Polygon({{cx - 8, y - 4}, {cx - 10, y - 16}, {cx - 3, y - 30}, {cx + 1, y - 22}, {cx + 6, y - 36},
             {cx + 10, y - 16}, {cx + 8, y - 4}});
  c.Shaded(kOrange, 1.5);
  c.Polygon({{cx - 4, y - 4}, {cx - 5, y - 13}, {cx, y - 22}, {cx + 5, y - 13}, {cx + 4, y - 4}});
  c.Flat(kFire.Lighter(0.5));
}

void GrassStrip(Canvas& c, double x0, double y, double w, double h, uint32_t seed) {
  Random random(seed);
  c.RoundedRect(x0, y, w, h, 0);
  c.Vertical(kGrassLight, kGrassShade, y, y + h);
  for (int i = 0; i < 28; ++i) {
    const double x = x0 + random.Range(0, w), ty = y + random.Range(6, h - 4), s = random.Range(4, 8);
    c.Polygon({{x - s, ty}, {x - s * 0.3, ty - s * 1.6}, {x, ty - s * 0.4}, {x + s * 0.4, ty - s * 1.8}, {x + s, ty}});
    c.Flat(random.Next() < 0.5 ? kGrassHighlight : kGrass.Darker(0.1));
  }
  for (int i = 0; i < 6; ++i) {
    const double x = x0 + random.Range(8, w - 8), fy = y + random.Range(12, h - 8);
    c.Ellipse(x, fy, 3.5, 3.5);
    c.FlatOutlined(i % 2 ? kWhite : kCoin, kGrassShade, 1);
  }
}

// One side panel, 171 x 768: a castle wall column, its inner edge trimmed
// in gold where it meets the design area.
//   part              place (x from the outer edge)   size       drawn
//   sky               0..110                           171 x 110  pale sky gradient
//   wall              110..700                         171 x 590  stone blocks, merlons on top
//   banner            centre, 150..470                 84 x 320   cloth in `cloth`, gold hem, tower emblem
//   torch             centre, 560                      24 x 70    flame with a warm glow
//   grass             700..768                         171 x 68   tufts and flowers
//   trim              inner edge                       12 x 768   dark pillar and gold line
Canvas SidePanel(bool left, const Colour& cloth, uint32_t seed) {
  const int w = 171, h = 768;
  Canvas c(w, h);
  c.RoundedRect(0, 0, w, 120, 0);
  c.Vertical(Colour::Hex(0x8fcdf2), Colour::Hex(0xd9f0ff), 0, 120);
  Merlons(c, -8, 86, w + 16, 26);
  BrickWall(c, 0, 110, w, 600, seed);
  c.RoundedRect(0, 110, w, 6, 0);
  c.Flat(kStoneDark.WithAlpha(0.6));
  const double cx = left ? w / 2.0 - 6 : w / 2.0 + 6;
  Banner(c, cx, 160, 84, 310, cloth);
  Torch(c, cx, 570);
  GrassStrip(c, 0, 700, w, 68, seed + 7);
  const double trimX = left ? w - 12 : 0;
  c.RoundedRect(trimX, 0, 12, h, 0);
  c.Vertical(kPanelRaised, kPanel, 0, h);
  c.RoundedRect(left ? w - 9 : 5, 0, 4, h, 0);
  c.Flat(kGold);
  return c;
}

void WriteSidePanels(const DataTree& tree) {
  PictureFolder sides(tree, "td/data/sides");
  // layer  place (1366-wide screen)  size       drawn
  sides.Add("l", 0, 0, SidePanel(true, kLives, 11));           // 171 x 768  red banner, gold trim on the right
  sides.Add("r", 1195, 0, SidePanel(false, kWaterDeep, 23));   // 171 x 768  blue banner, gold trim on the left
  sides.Finish();
}

void Tree(Canvas& c, double x, double y, double size) {
  c.Shadow(x + size * 0.1, y, size * 1.1);
  c.RoundedRect(x - size * 0.09, y - size * 0.55, size * 0.18, size * 0.55, 3);
  c.Shaded(kWood);
  c.Ellipse(x, y - size * 0.85, size * 0.5, size * 0.48);
  c.Shaded(kGrass);
  c.Ellipse(x - size * 0.15, y - size * 0.98, size * 0.22, size * 0.18);
  c.Flat(kGrassHighlight.WithAlpha(0.6));
}

void CastleTower(Canvas& c, double cx, double base, double w, double h, const Colour& roof) {
  c.RoundedRect(cx - w / 2, base - h, w, h, 3);
  c.Shaded(kStoneLight);
  for (double y = base - h + 14; y < base - 6; y += 16) {
    c.RoundedRect(cx - w / 2 + 3, y, w - 6, 2, 1);
    c.Flat(kStone.WithAlpha(0.6));
  }
  c.RoundedRect(cx - w * 0.12, base - h * 0.62, w * 0.24, h * 0.18, w * 0.12);
  c.Flat(kPanel);
  c.Polygon({{cx - w / 2 - 8, base - h + 2}, {cx + w / 2 + 8, base - h + 2}, {cx, base - h - w * 1.1}});
  c.Shaded(roof);
  c.RoundedRect(cx - 1.5, base - h - w * 1.1 - 26, 3, 28, 1);
  c.Flat(kWoodDark);
  c.Polygon({{cx + 1.5, base - h - w * 1.1 - 26}, {cx + 26, base - h - w * 1.1 - 19}, {cx + 1.5, base - h - w * 1.1 - 12}});
  c.Shaded(kGold, 1.5);
}

// The loading picture, 1024 x 768:
//   part        place               drawn
//   sky         0..768              blue to pale gradient, sun glow top left
//   hills       y 360..768          two rows of rolling green hills
//   castle      centre, y 300..490  wall with gate and three roofed towers, flags
//   road        gate to bottom      a winding road in the road colours
//   trees       both sides          round canopies with shadows
//   title       centre, y 150       "Ramparton" in gold with a dark outline
//   panel       centre, y 640..712  dark rounded panel, gold trim, "Loading..."
Canvas LoadingPicture() {
  Canvas c(1024, 768);
  cairo_t* cr = c.Cr();
  c.RoundedRect(0, 0, 1024, 768, 0);
  c.Vertical(Colour::Hex(0x5fb2ea), Colour::Hex(0xd8f1ff), 0, 480);
  c.Glow(170, 110, 260, Colour::Hex(0xfff2c0, 0.8));
  // Far hills.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 430);
  cairo_curve_to(cr, 200, 330, 380, 360, 520, 400);
  cairo_curve_to(cr, 680, 350, 860, 320, 1024, 400);
  cairo_line_to(cr, 1024, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  c.Vertical(kGrassLight.Mix(Colour::Hex(0x9fd0e0), 0.35), kGrass, 330, 560);
  // Castle on the ridge.
  const double wallTop = 400, wallBase = 490;
  c.RoundedRect(330, wallTop, 364, wallBase - wallTop, 2);
  c.Shaded(kStoneLight.Mix(kStone, 0.2));
  Merlons(c, 330, wallTop - 14, 364, 16);
  c.RoundedRect(330, wallTop, 364, 6, 0);
  c.Flat(kStone);
  cairo_new_path(cr);
  cairo_move_to(cr, 482, wallBase);
  cairo_line_to(cr, 482, 445);
  cairo_arc(cr, 512, 445, 30, M_PI, 2 * M_PI);
  cairo_line_to(cr, 542, wallBase);
  cairo_close_path(cr);
  c.Shaded(kWoodDark);
  CastleTower(c, 345, wallBase, 56, 150, kLives);
  CastleTower(c, 679, wallBase, 56, 150, kLives);
  CastleTower(c, 512, wallTop - 10, 70, 110, kWaterDeep);
  // Near hills in front of the castle's foot.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 540);
  cairo_curve_to(cr, 240, 470, 420, 500, 512, 488);
  cairo_curve_to(cr, 640, 500, 820, 460, 1024, 520);
  cairo_line_to(cr, 1024, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  c.Vertical(kGrassLight, kGrassShade, 470, 768);
  // The road from the gate down to the bottom edge.
  cairo_new_path(cr);
  cairo_move_to(cr, 512, 489);
  cairo_curve_to(cr, 512, 540, 640, 570, 570, 645);
  cairo_curve_to(cr, 500, 700, 380, 720, 360, 790);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_save(cr);
  cairo_set_source_rgb(cr, kRoadEdge.r, kRoadEdge.g, kRoadEdge.b);
  cairo_set_line_width(cr, 74);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, kRoad.r, kRoad.g, kRoad.b);
  cairo_set_line_width(cr, 64);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgba(cr, kRoadMid.r, kRoadMid.g, kRoadMid.b, 0.5);
  cairo_set_line_width(cr, 20);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Random random(5);
  const Point trees[] = {{90, 560}, {170, 610}, {60, 690}, {250, 540}, {230, 700}, {780, 560}, {870, 610},
                         {950, 540}, {840, 700}, {960, 690}, {700, 650}, {300, 500}, {740, 520}};
  for (const Point& t : trees) Tree(c, t.x, t.y, random.Range(56, 80));
  c.Caption("Ramparton", 512, 170, 110, kGold, kTextOutline, 5);
  c.Caption("Ramparton", 512, 170, 110, kGold.Lighter(0.25), kTextOutline, 0);
  // Loading panel.
  c.RoundedRect(352 + 6, 640 + 8, 320, 72, 12);
  c.Flat(Colour{0, 0, 0, 0.3});
  c.RoundedRect(352, 640, 320, 72, 12);
  c.Vertical(kPanelRaised, kPanel, 640, 712, true);
  c.Stroke(kGold, 3);
  c.Caption("Loading...", 512, 688, 34, kWhite, kTextOutline, 2);
  return c;
}

void WriteLoadingPicture(const DataTree& tree) {
  const std::vector<uint8_t> png = LoadingPicture().EncodePng();
  tree.WriteBytes("td/data/loading.png", png.data(), png.size());
}

} // namespace

void WriteScreenArt(const DataTree& tree) {
  WriteSidePanels(tree);
  WriteLoadingPicture(tree);
}

} // namespace datagen::art
