/*
 * Draws small vector icons onto a Canvas by building a path and then filling or stroking it. The
 * star, coin and gem are coloured shapes placed by centre and radius, while the pictograms are
 * mostly white marks edged in a tone the caller picks. A disc icon joins the two ideas: it makes
 * its own square canvas, paints a shaded disc, then has the pictogram drawn over its middle.
 * Nothing is kept between calls except what is already on the canvas, so paint order alone decides
 * which part covers which.
 */
#include "Icons.h"

#include <cmath>

namespace datagen::art {

using namespace palette;

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The start angle
// of -90 degrees puts corner 0 straight up, as y grows downwards: with radius 20 it lies at (cx,
// cy - 20), and corner 5, an inner one, at (cx, cy + 9).
void Star(Canvas& c, double cx, double cy, double radius, const Colour& colour) {
  std::vector<Point> points;
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? radius * 0.45 : radius;
    points.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  c.Polygon(points);
  c.Shaded(colour, 1.5);
}

void Coin(Canvas& c, double cx, double cy, double radius) {
  c.Ellipse(cx, cy, radius, radius);
  c.Shaded(kCoin);
  c.Ellipse(cx, cy, radius * 0.7, radius * 0.7);
  // The inner ring scales with the coin but stays at least 1 wide: radius 20 gives 2.4, while
  // anything below about 8.3 gets the minimum.
  c.Stroke(kCoin.Darker(0.25), std::fmax(1.0, radius * 0.12));
  c.Caption("$", cx, cy + radius * 0.36, radius * 1.05, kCoin.Darker(0.35), kCoin, 0, Canvas::Face::kSansBold);
}

void Gem(Canvas& c, double cx, double cy, double radius, const Colour& colour) {
  const double w = radius, h = radius;
  c.Polygon({{cx - w, cy - h * 0.3}, {cx - w * 0.5, cy - h * 0.85}, {cx + w * 0.5, cy - h * 0.85}, {cx + w, cy - h * 0.3},
             {cx, cy + h}});
  c.Shaded(colour);
  // This facet lies wholly inside the outline above, so the translucent white lightens part of the
  // body without spilling past its edge.
  c.Polygon({{cx - w * 0.5, cy - h * 0.3}, {cx - w * 0.25, cy - h * 0.8}, {cx + w * 0.1, cy - h * 0.3}, {cx, cy + h * 0.7}});
  c.Flat(kWhite.WithAlpha(0.45));
}

// Every offset below is a fraction of s, half the size, so a shape scales as a whole; the 2 px
// edge does not scale. Parts are painted back to front, and moving a later part earlier would let
// the one beneath show through. A value without a case draws nothing.
void DrawPictogram(Canvas& c, Pictogram p, double cx, double cy, double size, const Colour& outline) {
  const double s = size / 2;
  // Finishes whatever path was built last, so it has to follow directly after the shape it belongs
  // to.
  auto white = [&]() { c.FlatOutlined(kWhite, outline, 2); };
  // Draws a white bar with an edge by stroking the same segment twice, the wider dark one first.
  // The extra 4 leaves 2 on each side: at size 100 the arrow's shaft is 8 wide over a dark stroke
  // of 12.
  auto line = [&](double x0, double y0, double x1, double y1, double w) {
    cairo_new_path(c.Cr());
    cairo_move_to(c.Cr(), x0, y0);
    cairo_line_to(c.Cr(), x1, y1);
    c.Stroke(outline, w + 4);
    cairo_move_to(c.Cr(), x0, y0);
    cairo_line_to(c.Cr(), x1, y1);
    c.Stroke(kWhite, w);
  };
  switch (p) {
    // Leaves the disc bare, which lets a caller such as the close button add its own mark.
    case Pictogram::kNone: break;
    case Pictogram::kMortar: {
      // A round bomb with a lit fuse.
      cairo_t* cr = c.Cr();
      // The fuse goes first because the cap, painted later, hides its lower end. Both strokes must
      // use the same curve or the dark edge becomes uneven.
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * 0.3, cy - s * 0.45);
      cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.8, cx + s * 0.65, cy - s * 0.75, cx + s * 0.7, cy - s * 0.62);
      c.Stroke(outline, s * 0.12 + 4);
      cairo_move_to(cr, cx + s * 0.3, cy - s * 0.45);
      cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.8, cx + s * 0.65, cy - s * 0.75, cx + s * 0.7, cy - s * 0.62);
      c.Stroke(kWhite, s * 0.12);
      c.Ellipse(cx - s * 0.08, cy + s * 0.15, s * 0.65, s * 0.65);
      white();
      c.RoundedRect(cx + s * 0.1, cy - s * 0.55, s * 0.32, s * 0.25, s * 0.06);
      white();
      // The spark sits on the fuse's far end. It is coloured by Star itself, so the outline
      // argument has no effect on it.
      Star(c, cx + s * 0.72, cy - s * 0.66, s * 0.26, kCoin);
      break;
    }
    case Pictogram::kArrow:
      line(cx - s * 0.7, cy + s * 0.7, cx + s * 0.5, cy - s * 0.5, s * 0.16);
      // The head and the tail feathers come after the shaft to cover its two ends.
      c.Polygon({{cx + s * 0.75, cy - s * 0.75}, {cx + s * 0.15, cy - s * 0.55}, {cx + s * 0.55, cy - s * 0.15}});
      white();
      c.Polygon({{cx - s * 0.7, cy + s * 0.7}, {cx - s * 0.8, cy + s * 0.3}, {cx - s * 0.5, cy + s * 0.5},
                 {cx - s * 0.3, cy + s * 0.8}});
      white();
      break;
    case Pictogram::kCannon:
      // A barrel on a wheel, aimed up to the right.
      c.Polygon({{cx - s * 0.8, cy + s * 0.2}, {cx - s * 0.7, cy - s * 0.12}, {cx + s * 0.75, cy - s * 0.62},
                 {cx + s * 0.85, cy - s * 0.3}});
      white();
      c.Ellipse(cx - s * 0.15, cy + s * 0.38, s * 0.42, s * 0.42);
      white();
      c.Ellipse(cx - s * 0.15, cy + s * 0.38, s * 0.12, s * 0.12);
      c.Flat(outline);
      break;
    case Pictogram::kCrystal:
      c.Polygon({{cx, cy - s * 0.9}, {cx + s * 0.42, cy - s * 0.35}, {cx + s * 0.42, cy + s * 0.4}, {cx, cy + s * 0.9},
                 {cx - s * 0.42, cy + s * 0.4}, {cx - s * 0.42, cy - s * 0.35}});
      white();
      break;
    case Pictogram::kDrop: {
      cairo_t* cr = c.Cr();
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy - s * 0.85);
      cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.35, cx + s * 0.65, cy, cx + s * 0.6, cy + s * 0.3);
      // The curve before ends exactly where this arc starts, at (cx + 0.6s, cy + 0.3s), and the
      // next one begins where it stops; change the radius alone and cairo bridges the gap with a
      // straight line. With y downwards, 0 to pi runs through the bottom, at cy + 0.9s.
      cairo_arc(cr, cx, cy + s * 0.3, s * 0.6, 0, M_PI);
      cairo_curve_to(cr, cx - s * 0.65, cy, cx - s * 0.3, cy - s * 0.35, cx, cy - s * 0.85);
      cairo_close_path(cr);
      white();
      break;
    }
    case Pictogram::kBolt:
      c.Polygon({{cx + s * 0.15, cy - s * 0.9}, {cx - s * 0.55, cy + s * 0.1}, {cx - s * 0.05, cy + s * 0.1},
                 {cx - s * 0.2, cy + s * 0.9}, {cx + s * 0.55, cy - s * 0.15}, {cx + s * 0.05, cy - s * 0.15}});
      white();
      break;
    case Pictogram::kBurst: {
      std::vector<Point> points;
      // Sixteen corners at 22.5 degree steps, long and short in turn, make eight spikes.
      for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8, r = i % 2 ? s * 0.42 : s * 0.88;
        points.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
      }
      c.Polygon(points);
      white();
      break;
    }
    case Pictogram::kFlame: {
      cairo_t* cr = c.Cr();
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy + s * 0.85);
      // Each of the four curves starts at the previous end point, and the last returns to the
      // bottom centre. The tip is the end of the second, at cy - 0.9s.
      cairo_curve_to(cr, cx - s * 0.8, cy + s * 0.8, cx - s * 0.7, cy - s * 0.1, cx - s * 0.25, cy - s * 0.45);
      cairo_curve_to(cr, cx - s * 0.2, cy - s * 0.1, cx, cy - s * 0.05, cx + s * 0.05, cy - s * 0.9);
      cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.4, cx + s * 0.85, cy + s * 0.2, cx + s * 0.5, cy + s * 0.7);
      cairo_curve_to(cr, cx + s * 0.35, cy + s * 0.85, cx + s * 0.2, cy + s * 0.85, cx, cy + s * 0.85);
      cairo_close_path(cr);
      white();
      break;
    }
    case Pictogram::kStars:
      // Star picks its own edge, so the outline argument is not used for this pictogram.
      Star(c, cx - s * 0.35, cy + s * 0.2, s * 0.45, kWhite);
      Star(c, cx + s * 0.4, cy - s * 0.3, s * 0.38, kWhite);
      break;
    case Pictogram::kHammer:
      line(cx - s * 0.55, cy + s * 0.65, cx + s * 0.2, cy - s * 0.1, s * 0.22);
      c.Polygon({{cx - s * 0.1, cy - s * 0.45}, {cx + s * 0.35, cy - s * 0.9}, {cx + s * 0.85, cy - s * 0.4},
                 {cx + s * 0.4, cy + s * 0.05}});
      white();
      break;
    case Pictogram::kCoin:
      c.Ellipse(cx, cy, s * 0.8, s * 0.8);
      white();
      c.Caption("$", cx, cy + s * 0.38, s * 1.15, outline, kWhite, 0, Canvas::Face::kSansBold);
      break;
    case Pictogram::kSwirl: {
      cairo_t* cr = c.Cr();
      cairo_new_path(cr);
      // Forty short segments of 0.3 radians each wind through 12 radians, nearly two turns, while
      // the radius grows evenly from 0.08s to 0.88s. The second loop must repeat the same numbers
      // to keep the white centred on its dark edge.
      for (int i = 0; i <= 40; ++i) {
        const double a = i * 0.3, r = s * 0.08 + s * 0.8 * i / 40.0;
        const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
      }
      c.Stroke(outline, s * 0.22 + 4);
      for (int i = 0; i <= 40; ++i) {
        const double a = i * 0.3, r = s * 0.08 + s * 0.8 * i / 40.0;
        const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
      }
      c.Stroke(kWhite, s * 0.22);
      break;
    }
    case Pictogram::kWing:
      c.Polygon({{cx - s * 0.7, cy + s * 0.5}, {cx - s * 0.5, cy - s * 0.4}, {cx + s * 0.1, cy - s * 0.85},
                 {cx + s * 0.85, cy - s * 0.8}, {cx + s * 0.5, cy - s * 0.45}, {cx + s * 0.7, cy - s * 0.3},
                 {cx + s * 0.3, cy}, {cx + s * 0.45, cy + s * 0.15}, {cx, cy + s * 0.35}});
      white();
      break;
    case Pictogram::kSword:
      line(cx - s * 0.55, cy + s * 0.55, cx + s * 0.7, cy - s * 0.7, s * 0.24);
      // The guard crosses the blade at right angles at (cx - 0.35s, cy + 0.35s); the piece of
      // blade left below it reads as the grip.
      line(cx - s * 0.6, cy + s * 0.1, cx - s * 0.1, cy + s * 0.6, s * 0.18);
      break;
    case Pictogram::kTwoSwords:
      line(cx - s * 0.65, cy + s * 0.65, cx + s * 0.65, cy - s * 0.65, s * 0.2);
      line(cx + s * 0.65, cy + s * 0.65, cx - s * 0.65, cy - s * 0.65, s * 0.2);
      break;
    case Pictogram::kUpArrow:
      c.Polygon({{cx, cy - s * 0.85}, {cx + s * 0.7, cy}, {cx + s * 0.28, cy}, {cx + s * 0.28, cy + s * 0.8},
                 {cx - s * 0.28, cy + s * 0.8}, {cx - s * 0.28, cy}, {cx - s * 0.7, cy}});
      white();
      break;
    case Pictogram::kLock:
      // cairo_arc joins on to an existing current point with a straight line, so the path has to
      // be empty before the shackle.
      cairo_new_path(c.Cr());
      cairo_arc(c.Cr(), cx, cy - s * 0.15, s * 0.4, M_PI, 2 * M_PI);
      c.Stroke(outline, s * 0.2 + 4);
      cairo_arc(c.Cr(), cx, cy - s * 0.15, s * 0.4, M_PI, 2 * M_PI);
      c.Stroke(kWhite, s * 0.2);
      // The body's top is level with the arc's centre, so it covers the shackle's open ends.
      c.RoundedRect(cx - s * 0.62, cy - s * 0.15, s * 1.24, s * 0.95, s * 0.15);
      white();
      break;
    case Pictogram::kSkull:
      c.Ellipse(cx, cy - s * 0.15, s * 0.7, s * 0.62);
      white();
      c.RoundedRect(cx - s * 0.38, cy + s * 0.25, s * 0.76, s * 0.5, s * 0.12);
      white();
      // The eyes use the outline tone without an edge and come last, on top of the white.
      c.Ellipse(cx - s * 0.28, cy - s * 0.12, s * 0.17, s * 0.2);
      c.Flat(outline);
      c.Ellipse(cx + s * 0.28, cy - s * 0.12, s * 0.17, s * 0.2);
      c.Flat(outline);
      break;
    case Pictogram::kShield:
      c.Polygon({{cx - s * 0.7, cy - s * 0.65}, {cx, cy - s * 0.9}, {cx + s * 0.7, cy - s * 0.65}, {cx + s * 0.6, cy + s * 0.2},
                 {cx, cy + s * 0.9}, {cx - s * 0.6, cy + s * 0.2}});
      white();
      break;
    case Pictogram::kRing:
      // The band is centred on radius 0.7s, so the white reaches from 0.575s to 0.825s, with 2
      // more of edge on either side.
      c.Ellipse(cx, cy, s * 0.7, s * 0.7);
      c.Stroke(outline, s * 0.25 + 4);
      c.Ellipse(cx, cy, s * 0.7, s * 0.7);
      c.Stroke(kWhite, s * 0.25);
      c.Ellipse(cx, cy, s * 0.14, s * 0.14);
      white();
      break;
    case Pictogram::kSnowflake:
      for (int i = 0; i < 3; ++i) {
        // Three full-length bars at 0, 60 and 120 degrees give six arms.
        const double a = i * M_PI / 3;
        line(cx - std::cos(a) * s * 0.8, cy - std::sin(a) * s * 0.8, cx + std::cos(a) * s * 0.8,
             cy + std::sin(a) * s * 0.8, s * 0.14);
      }
      break;
    case Pictogram::kRock:
      c.Polygon({{cx - s * 0.8, cy + s * 0.5}, {cx - s * 0.55, cy - s * 0.3}, {cx - s * 0.05, cy - s * 0.7},
                 {cx + s * 0.6, cy - s * 0.4}, {cx + s * 0.8, cy + s * 0.4}, {cx + s * 0.2, cy + s * 0.75}});
      white();
      break;
    case Pictogram::kGem:
      c.Polygon({{cx - s * 0.8, cy - s * 0.25}, {cx - s * 0.4, cy - s * 0.7}, {cx + s * 0.4, cy - s * 0.7},
                 {cx + s * 0.8, cy - s * 0.25}, {cx, cy + s * 0.8}});
      white();
      break;
    case Pictogram::kPlus:
      c.Polygon({{cx - s * 0.25, cy - s * 0.8}, {cx + s * 0.25, cy - s * 0.8}, {cx + s * 0.25, cy - s * 0.25},
                 {cx + s * 0.8, cy - s * 0.25}, {cx + s * 0.8, cy + s * 0.25}, {cx + s * 0.25, cy + s * 0.25},
                 {cx + s * 0.25, cy + s * 0.8}, {cx - s * 0.25, cy + s * 0.8}, {cx - s * 0.25, cy + s * 0.25},
                 {cx - s * 0.8, cy + s * 0.25}, {cx - s * 0.8, cy - s * 0.25}, {cx - s * 0.25, cy - s * 0.25}});
      white();
      break;
  }
}

Canvas DiscIcon(int size, const Colour& colour, Pictogram p, bool trim) {
  Canvas c(size, size);
  // The 1.5 inset keeps the 2 px outline on the canvas: at size 92 the radius is 44.5, the stroke
  // reaches 45.5 and the border is at 46.
  const double r = size / 2.0 - 1.5, m = size / 2.0;
  c.Ellipse(m, m, r, r);
  c.Radial(m - r * 0.35, m - r * 0.35, r * 1.6, colour.Lighter(0.3), colour.Darker(0.3), true);
  // No new path is built here, so this stroke relies on the gradient fill having left the ellipse
  // in place.
  c.Stroke(colour.Darkest(), 2);
  // Discs under 40 px get no gold rim even when trim is set. At size 44 the rim covers radii 16.5
  // to 18.5 and the outline 19.5 to 21.5, leaving a thin band of the disc between them.
  if (trim && size >= 40) {
    c.Ellipse(m, m, r - 3, r - 3);
    c.Stroke(kGold, 2);
  }
  DrawPictogram(c, p, m, m, size * 0.55, colour.Darkest());
  return c;
}

} // namespace datagen::art
