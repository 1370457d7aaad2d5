#pragma once
// The level file the game reads: "map" with "li", "budget", "points",
// "links", "spots" and "waves".
#include "LevelTable.h"

#include <string>

namespace datagen::levels {

std::string LevelXml(const LevelTable& level);

} // namespace datagen::levels
