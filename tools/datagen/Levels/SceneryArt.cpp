/*
 * Paints the ground of a level and the props that stand on it, with cairo underneath. DrawProp
 * hands each kind to its own painter, which fills a fresh canvas from back to front and returns it
 * with the foot position and radius. Foliage goes through Leaves, which lays highlights over the
 * outlined shape Blob makes. DrawGround works in layers, grass first and the road over it, so
 * later layers hide what lies below. Randomness comes from generators seeded by the variant or the
 * level, so the order of the draws is part of the picture.
 */
#include "SceneryArt.h"

#include "Art/Random.h"

#include <cmath>

namespace datagen::levels {

namespace {

using art::Canvas;
using art::Colour;
using namespace art::palette;

constexpr Colour kLeaf = Colour::Hex(0x3f8a2e), kLeafDark = Colour::Hex(0x2f6b3a), kLeafLight = Colour::Hex(0x7cc24e);
constexpr Colour kRoof = Colour::Hex(0xb5523b), kRoofBlue = Colour::Hex(0x4f6fa8);
constexpr double kPi = 3.14159265358979;

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Several discs as one shape: a 2 px outline round the union in the
// colour's darkest tone, then the lit-from-top-left fill.
struct Disc {
  double x, y, r;
};

// The 4 px stroke lies half inside the discs. The fill comes second and covers that inner half,
// along with the arcs that cross other discs, which leaves 2 px round the union.
void Blob(Canvas& c, const std::vector<Disc>& discs, const Colour& base) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Disc& d : discs) {
    // Without a new sub-path, cairo would join each arc to the end of the previous one with a
    // straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, d.x, d.y, d.r, 0, 2 * kPi);
    x0 = std::min(x0, d.x - d.r);
    y0 = std::min(y0, d.y - d.r);
    x1 = std::max(x1, d.x + d.r);
    y1 = std::max(y1, d.y + d.r);
  }
  SetColour(cr, base.Darkest());
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  // The gradient spans the box round all the discs, so they share one light instead of each being
  // shaded as a ball.
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Colour stops[] = {base.Lighter(0.3), base, base.Darker(0.3)};
  const double at[] = {0.0, 0.5, 1.0};
  for (int i = 0; i < 3; ++i) cairo_pattern_add_color_stop_rgba(pattern, at[i], stops[i].r, stops[i].g, stops[i].b, 1);
  cairo_set_source(cr, pattern);
  // The arcs all turn the same way, so the winding rule fills their overlaps; the even-odd rule
  // would leave holes there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void Leaves(Canvas& c, const std::vector<Disc>& discs, const Colour& base, art::Random& rnd) {
  Blob(c, discs, base);
  // Clumps of leaves catching the light on the upper left of each disc.
  for (const Disc& d : discs) {
    for (int i = 0; i < 3; ++i) {
      // With y growing downwards, 1.05 pi points left and slightly up; for a Next() between 0 and
      // 1 the angle runs on to 1.4 pi, which is 252 degrees and closer to the top.
      const double a = kPi * (1.05 + 0.35 * rnd.Next());
      const double dist = d.r * rnd.Range(0.25, 0.55);
      c.Ellipse(d.x + std::cos(a) * dist, d.y + std::sin(a) * dist, d.r * 0.32, d.r * 0.24);
      c.Flat(kLeafLight.WithAlpha(0.45));
    }
  }
}

// The trunk goes down first so that the crown hides its top. The foot at y 116 is the trunk's
// lower end, 78 + 38.
PropPicture Tree(unsigned variant) {
  art::Random rnd(variant * 7 + 3);
  PropPicture p{Canvas(100, 124), 50, 116, 24};
  Canvas& c = p.canvas;
  c.Shadow(56, 114, 74);
  c.RoundedRect(44, 78, 13, 38, 4);
  c.Shaded(kWood);
  // Gives 0.88, 0.94 or 1.0 for variants 0, 1 and 2. Size repeats every three variants and leaf
  // tone every two, so the pairing repeats after six.
  const double s = 0.88 + 0.12 * (variant % 3) / 2.0;
  const Colour leaf = variant % 2 ? kLeaf : kLeaf.Mix(kLeafDark, 0.4);
  Leaves(c, {{50 - 17 * s, 62, 24 * s}, {50 + 17 * s, 60, 24 * s}, {50, 40, 28 * s}}, leaf, rnd);
  return p;
}

PropPicture Pine(unsigned variant) {
  PropPicture p{Canvas(76, 130), 38, 122, 18};
  Canvas& c = p.canvas;
  c.Shadow(42, 120, 56);
  c.RoundedRect(33, 100, 10, 22, 3);
  c.Shaded(kWoodDark.Lighter(0.2));
  // Gives -1, 0 or 1. Subtracting the double 1.0 matters: with an integer 1 the unsigned result
  // would wrap round at variant 0.
  const double lean = (variant % 3) - 1.0;
  // Tiers run from the top down, each widening by 9 px a side and painted over the hem of the one
  // above. The first ends at y 58 and the second starts at 34, so no gap shows between them.
  for (int tier = 0; tier < 3; ++tier) {
    const double top = 8 + tier * 26, bottom = 58 + tier * 24, half = 18 + tier * 9;
    c.Polygon({{38 + lean * 2, top}, {38 + half, bottom}, {38 - half, bottom}});
    c.Shaded(kLeafDark.Mix(kTeal, 0.12));
  }
  return p;
}

PropPicture Bush(unsigned variant) {
  art::Random rnd(variant * 11 + 5);
  PropPicture p{Canvas(60, 44), 30, 38, 15};
  Canvas& c = p.canvas;
  c.Shadow(32, 37, 50);
  Leaves(c, {{20, 26, 12}, {38, 25, 13}, {29, 16, 13}}, kLeaf.Mix(kGrassLight, 0.3), rnd);
  // Berries appear on odd variants only.
  if (variant % 2) {
    for (int i = 0; i < 4; ++i) {
      c.Ellipse(rnd.Range(16, 44), rnd.Range(12, 30), 2.6, 2.6);
      c.FlatOutlined(kRed.Lighter(0.1), kRed.Darkest(), 1);
    }
  }
  return p;
}

PropPicture Rock(unsigned variant) {
  PropPicture p{Canvas(64, 48), 32, 40, 18};
  Canvas& c = p.canvas;
  c.Shadow(35, 39, 54);
  // Scales the outline about its middle, x = 32: the full rock spans 6 to 59, the narrow one 11.2
  // to 53.6.
  const double w = variant % 2 ? 1.0 : 0.8;
  c.Polygon({{32 - 24 * w, 38},
             {32 - 26 * w, 26},
             {32 - 14 * w, 12},
             {32 + 4 * w, 8},
             {32 + 22 * w, 16},
             {32 + 27 * w, 32},
             {32 + 18 * w, 40}});
  c.Shaded(kStoneLight);
  c.Polygon({{32 - 10 * w, 14}, {32 + 4 * w, 11}, {32 + 14 * w, 17}, {32 - 2 * w, 20}});
  c.Flat(kStoneLight.Lighter(0.35));
  if (variant % 3 == 0) {
    c.Ellipse(32 + 24 * w, 38, 9, 6);
    c.Shaded(kStone);
  }
  return p;
}

// The variant changes only the roof colour. The roof is painted after the walls because it
// overlaps their upper edge, and its front reaches 10 px past them on both sides.
PropPicture House(unsigned variant) {
  PropPicture p{Canvas(132, 128), 66, 118, 52};
  Canvas& c = p.canvas;
  c.Shadow(72, 114, 126);
  // Walls: lit front, darker side.
  c.Polygon({{20, 66}, {96, 66}, {96, 116}, {20, 116}});
  c.Shaded(kParchment.Darker(0.05));
  c.Polygon({{96, 66}, {116, 56}, {116, 104}, {96, 116}});
  c.Shaded(kParchment.Darker(0.3));
  // Timber frame.
  c.Limb(20, 90, 96, 90, 3, kWoodDark);
  c.Limb(58, 66, 58, 116, 3, kWoodDark);
  // Door and window.
  c.RoundedRect(30, 92, 18, 24, 5);
  c.Shaded(kWood);
  c.RoundedRect(70, 74, 18, 12, 2);
  c.FlatOutlined(kWater.Lighter(0.3), kWoodDark, 2);
  // Roof, front and side slopes.
  const Colour roof = variant % 2 ? kRoofBlue : kRoof;
  c.Polygon({{10, 70}, {58, 20}, {106, 70}});
  c.Shaded(roof);
  c.Polygon({{58, 20}, {82, 10}, {124, 58}, {106, 70}});
  c.Shaded(roof.Darker(0.2));
  c.RoundedRect(86, 14, 10, 22, 2);
  c.Shaded(kStone);
  return p;
}

// Ignores the variant, so all stumps look alike.
PropPicture Stump(unsigned) {
  PropPicture p{Canvas(44, 34), 22, 28, 12};
  Canvas& c = p.canvas;
  c.Shadow(24, 27, 38);
  c.RoundedRect(10, 10, 24, 18, 5);
  c.Shaded(kWood);
  c.Ellipse(22, 12, 12, 5);
  c.FlatOutlined(kWoodLight.Lighter(0.2), kWoodDark, 2);
  return p;
}

} // namespace

// The switch has no default label, which lets a compiler warn about a kind without a case. A value
// outside the enum ends up as a stump.
PropPicture DrawProp(Prop kind, unsigned variant) {
  switch (kind) {
    case Prop::kTree: return Tree(variant);
    case Prop::kPine: return Pine(variant);
    case Prop::kBush: return Bush(variant);
    case Prop::kRock: return Rock(variant);
    case Prop::kHouse: return House(variant);
    case Prop::kStump: return Stump(variant);
  }
  return Stump(variant);
}

PropPicture DrawCanopyTrunk() {
  PropPicture p{Canvas(40, 96), 20, 88, 14};
  Canvas& c = p.canvas;
  c.Shadow(24, 86, 40);
  c.Polygon({{13, 90}, {15, 20}, {25, 20}, {28, 90}});
  c.Shaded(kWood);
  c.Limb(20, 40, 34, 6, 5, kWood);
  return p;
}

Canvas DrawCrown(unsigned variant) {
  art::Random rnd(variant * 13 + 1);
  // The leaves are painted solid on their own canvas and faded once as a whole. Fading each shape
  // by itself would let the outlines and overlaps show through.
  Canvas leaves(170, 130);
  Leaves(leaves, {{50, 62, 38}, {112, 58, 40}, {82, 40, 36}, {80, 84, 34}, {132, 84, 24}, {34, 88, 24}},
         kLeaf.Mix(kLeafDark, 0.25), rnd);
  // A little see-through, so units walking under it still show.
  Canvas crown(170, 130);
  crown.Paint(leaves, 0, 0, 0.88);
  return crown;
}

// One generator serves every layer, so an extra draw in one of them shifts everything random that
// follows. The same seed and road give the same ground.
Canvas DrawGround(const LevelTable& level, const std::vector<RoadSample>& road) {
  Canvas c(1024, 768);
  cairo_t* cr = c.Cr();
  art::Random rnd(level.seed);
  SetColour(cr, kGrass);
  cairo_paint(cr);

  // Light and shade patches, soft-edged.
  for (int i = 0; i < 46; ++i) {
    // Centres may lie up to 40 px outside the picture, so patches also run across its borders.
    const double x = rnd.Range(-40, 1064), y = rnd.Range(-40, 808), r = rnd.Range(40, 120);
    const Colour tone = i % 3 == 0 ? kGrassShade : kGrassLight;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Flattens the circle and its gradient together; the restore below keeps the squash from
    // affecting later layers.
    cairo_scale(cr, 1.0, 0.6);
    c.Ellipse(0, 0, r, r);
    c.Radial(0, 0, r, tone.WithAlpha(0.55), tone.WithAlpha(0.0));
    cairo_restore(cr);
  }
  // Tufts of grass.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 900; ++i) {
    const double x = rnd.Range(0, 1024), y = rnd.Range(0, 768);
    const Colour tone = rnd.Next() < 0.6 ? kGrassShade : kGrassHighlight.WithAlpha(0.8);
    SetColour(cr, tone);
    cairo_set_line_width(cr, 1.6);
    // Three blades fan out from one root, the middle one 7 px tall and the others 5. They share a
    // single stroke, so a translucent tone does not build up at the root.
    for (int blade = -1; blade <= 1; ++blade) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + blade * 2.5, y - 5 - (blade == 0 ? 2 : 0));
    }
    cairo_stroke(cr);
  }
  // Flower clusters and pebbles.
  const Colour petals[] = {Colour::Hex(0xffffff), Colour::Hex(0xffe26b), Colour::Hex(0xf29ac2), Colour::Hex(0xb9a4f0)};
  for (int i = 0; i < 26; ++i) {
    const double cx = rnd.Range(20, 1004), cy = rnd.Range(20, 748);
    const Colour petal = petals[i % 4];
    const int count = 5 + static_cast<int>(rnd.Next() * 6);
    for (int f = 0; f < count; ++f) {
      const double x = cx + rnd.Range(-26, 26), y = cy + rnd.Range(-14, 14);
      for (int k = 0; k < 5; ++k) {
        // Five petals 72 degrees apart, on a slightly flattened ring; the centre is painted after
        // them to cover where they meet.
        const double a = k * 2 * kPi / 5;
        c.Ellipse(x + std::cos(a) * 2.4, y + std::sin(a) * 2.0, 1.9, 1.6);
        c.Flat(petal);
      }
      c.Ellipse(x, y, 1.3, 1.3);
      c.Flat(kCoin);
    }
  }
  for (int i = 0; i < 70; ++i) {
    const double x = rnd.Range(0, 1024), y = rnd.Range(0, 768), r = rnd.Range(1.5, 3.5);
    c.Ellipse(x, y, r, r * 0.7);
    c.FlatOutlined(kStoneLight, kStone, 1);
  }

  // The road: a shaded verge, the worn edge, the surface and its lighter
  // middle; each pass as one shape so overlapping discs do not darken.
  struct Pass {
    double grow;
    Colour colour;
  };
  // Widest first, since each pass covers the middle of the last. On a straight stretch with half
  // width 30 the radii are 40, 34, 30 and 21.
  const Pass passes[] = {{10, kGrassShade.WithAlpha(0.5)}, {4, kRoadEdge}, {0, kRoadMid}, {-9, kRoad}};
  for (const Pass& pass : passes) {
    // Inside the group the discs are drawn opaque; the pass's own alpha is applied once, when the
    // finished group is painted.
    cairo_push_group(cr);
    SetColour(cr, pass.colour.WithAlpha(1));
    for (const RoadSample& s : road) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, s.x, s.y, s.halfWidth + pass.grow, 0, 2 * kPi);
    }
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, pass.colour.a);
  }
  // Grit on the road, and grass reaching over its edge.
  for (size_t i = 0; i < road.size(); i += 2) {
    const RoadSample& s = road[i];
    for (int k = 0; k < 2; ++k) {
      const double a = rnd.Range(0, 2 * kPi), d = rnd.Range(0, s.halfWidth - 4);
      c.Ellipse(s.x + std::cos(a) * d, s.y + std::sin(a) * d, rnd.Range(1.0, 2.4), rnd.Range(0.8, 1.6));
      c.Flat((k ? kRoadEdge : kRoad.Lighter(0.3)).WithAlpha(0.7));
    }
    // i takes only even values here, so this holds for every tenth sample: 0, 10, 20 and so on.
    if (i % 5 == 0) {
      const double a = rnd.Range(0, 2 * kPi), d = s.halfWidth + 2;
      const double x = s.x + std::cos(a) * d, y = s.y + std::sin(a) * d;
      // Only where it is the edge, not inside the road further along.
      bool edge = true;
      // The sample the tuft belongs to cannot rule it out, as the tuft stands 2 px beyond its half
      // width. The angle is drawn before this test, so a dropped tuft leaves the random sequence
      // unchanged.
      for (const RoadSample& o : road) {
        if (std::hypot(o.x - x, o.y - y) < o.halfWidth - 1) {
          edge = false;
          break;
        }
      }
      // This skips the rest of the sample's turn, so a step added below the tuft would be skipped
      // as well.
      if (!edge) continue;
      SetColour(cr, kGrassShade);
      cairo_set_line_width(cr, 1.6);
      for (int blade = -1; blade <= 1; ++blade) {
        cairo_move_to(cr, x, y + 2);
        cairo_line_to(cr, x + blade * 3, y - 5);
      }
      cairo_stroke(cr);
    }
  }
  return c;
}

} // namespace datagen::levels
