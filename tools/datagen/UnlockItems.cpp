/*
 * Turns an item's id into its unlock record: spell ids return early, while the rest yield a family
 * and tier that pick the message's words from the tables.
 */
#include "UnlockItems.h"

namespace datagen {

namespace {

const char* const kFamilies[] = {"", "Mortar tower", "Archer tower", "Cannon tower", "Banner tower"};
const char* const kFamilyNotes[] = {"", "Lobs shells that burst among the enemies.", "Quick arrows, and they reach flyers.",
                                    "A turning cannon that hits hard.", "Makes the towers around it stronger."};
// Indexed by tier; the first two entries stay blank because tier 1 shows its family's note
// instead.
const char* const kTiers[] = {"", "", "second tier", "third tier", "one-star branch", "two-star branch"};
const char* const kSpells[] = {"Fire rain: the ground burns where you cast it.", "Frost: enemies freeze in place.",
                               "Poison cloud: it eats at whoever walks through.",
                               "Rock fall: crushes and holds the enemies.", "War cry: every tower fights harder for a while."};

} // namespace

UnlockItem DescribeUnlock(int id) {
  UnlockItem item;
  item.id = id;
  if (id >= 3000 && id <= 3004) {
    item.spell = id - 3000;
    item.text = std::string("New spell!\\n") + kSpells[item.spell];
    return item;
  }
  if (id >= 36 && id <= 38) {
    item.family = id - 35;
  } else {
    item.family = id / 10000;
    // Keeps the table lookups in bounds: 50001, for one, would give family 5.
    if (item.family < 1 || item.family > 4) item.family = 1;
    const int rest = id % 10000;
    // So 20001 is family 2, tier 2, and 30200 is family 3, tier 5; an unlisted remainder counts as
    // tier 1.
    item.tier = rest == 1 ? 2 : rest == 2 ? 3 : rest == 100 ? 4 : rest == 200 ? 5 : 1;
  }
  item.text = kFamilies[item.family];
  if (item.tier == 1) {
    item.text += std::string("\\n") + kFamilyNotes[item.family];
  } else {
    item.text += std::string(", ") + kTiers[item.tier] + "\\nUpgrade your towers to it.";
  }
  return item;
}

} // namespace datagen
