#pragma once
// What the unlock message says and shows of each item a demo level
// introduces: towers by family and tier, the hardcore intro's 36-38 and the
// spells' records.
#include <string>

namespace datagen {

struct UnlockItem {
  int id = 0;
  // 1 artillery, 2 archers, 3 cannon, 4 support; 0 for a spell.
  int family = 0;
  // Spells: 0 fire, 1 ice, 2 poison, 3 stone, 4 boost.
  int spell = 0;
  // Tiers: 1 the base tower, 2 and 3 its straight tiers; 4 and 5 the one-
  // and two-star branches.
  int tier = 1;
  std::string text;
};

UnlockItem DescribeUnlock(int id);

} // namespace datagen
