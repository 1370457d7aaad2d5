#pragma once
// Round icons: a coloured disc with a white pictogram and a dark outline.
#include "Canvas.h"

namespace datagen::art {

enum class Pictogram {
  kNone, kMortar, kArrow, kCannon, kCrystal, kDrop, kBolt, kBurst, kFlame, kStars, kHammer, kCoin, kSwirl,
  kWing, kSword, kTwoSwords, kUpArrow, kLock, kSkull, kShield, kRing, kSnowflake, kRock, kGem, kPlus
};

// The white pictogram, `size` px across, centred on (cx, cy); `outline`
// is the tone of its 2 px edge.
void DrawPictogram(Canvas& c, Pictogram p, double cx, double cy, double size, const Colour& outline);
// A disc of `colour` filling a `size` x `size` canvas (less the outline),
// with a gold rim when `trim` is set, and the pictogram on it.
Canvas DiscIcon(int size, const Colour& colour, Pictogram p, bool trim = true);
// A five-pointed star.
void Star(Canvas& c, double cx, double cy, double radius, const Colour& colour);
// A coin and a cut gem, as the purse shows them.
void Coin(Canvas& c, double cx, double cy, double radius);
void Gem(Canvas& c, double cx, double cy, double radius, const Colour& colour);

} // namespace datagen::art
