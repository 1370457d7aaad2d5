#pragma once
// The one palette every generated picture is drawn in, and the tone rules:
// lit top-left, shaded bottom-right, outlines in the darkest tone of their
// own colour.
#include <cstdint>

namespace datagen::art {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;

  static constexpr Colour Hex(uint32_t rgb, double alpha = 1.0) {
    return Colour{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
  }
  constexpr Colour WithAlpha(double alpha) const { return Colour{r, g, b, alpha}; }
  // Towards white by t (0..1).
  constexpr Colour Lighter(double t) const { return Colour{r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a}; }
  // Towards black by t (0..1).
  constexpr Colour Darker(double t) const { return Colour{r * (1 - t), g * (1 - t), b * (1 - t), a}; }
  // The outline tone of this colour.
  constexpr Colour Darkest() const { return Darker(0.62); }
  constexpr Colour Mix(const Colour& o, double t) const {
    return Colour{r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
};

namespace palette {
constexpr Colour kGrass = Colour::Hex(0x5d9c3b), kGrassLight = Colour::Hex(0x78b84a),
                 kGrassShade = Colour::Hex(0x4a7f2e), kGrassHighlight = Colour::Hex(0xa3d16b);
constexpr Colour kRoad = Colour::Hex(0xd6b47a), kRoadMid = Colour::Hex(0xc29a5b), kRoadEdge = Colour::Hex(0x9c7841);
constexpr Colour kStoneLight = Colour::Hex(0x9aa0a6), kStone = Colour::Hex(0x6f767d), kStoneDark = Colour::Hex(0x4b5157);
constexpr Colour kWoodLight = Colour::Hex(0xa8703c), kWood = Colour::Hex(0x7d4f26), kWoodDark = Colour::Hex(0x553317);
constexpr Colour kWater = Colour::Hex(0x4fa3d9), kWaterDeep = Colour::Hex(0x2f7bb3), kIce = Colour::Hex(0xbfe6ff);
constexpr Colour kPanel = Colour::Hex(0x2b2f3a), kPanelRaised = Colour::Hex(0x3c4252), kGold = Colour::Hex(0xe8c15a),
                 kParchment = Colour::Hex(0xf5e9c8);
constexpr Colour kTextOutline = Colour::Hex(0x1e2128), kInk = Colour::Hex(0x3a2a14), kWhite = Colour::Hex(0xffffff);
constexpr Colour kCoin = Colour::Hex(0xf2c43d), kGem = Colour::Hex(0x55d6f0), kLives = Colour::Hex(0xe5484d),
                 kHealth = Colour::Hex(0x6ee36a);
// Creature and effect colours that are not in the scenery: kept saturated
// so units stand out from grass and road.
constexpr Colour kRed = Colour::Hex(0xd8433f), kOrange = Colour::Hex(0xf08a24), kPurple = Colour::Hex(0x8e5cc9),
                 kViolet = Colour::Hex(0xb36ee0), kTeal = Colour::Hex(0x2fb5a4), kBone = Colour::Hex(0xe9e1c9),
                 kSkin = Colour::Hex(0xf0c49a), kMetal = Colour::Hex(0x8a99ab), kMetalDark = Colour::Hex(0x56626f),
                 kPoison = Colour::Hex(0x9be23a), kFire = Colour::Hex(0xffb02e), kMagenta = Colour::Hex(0xe0559c);
} // namespace palette

} // namespace datagen::art
