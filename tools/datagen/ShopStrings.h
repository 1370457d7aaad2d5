#pragma once
#include <string>
#include <utility>
#include <vector>

namespace datagen {

// Key and English text of every shop upgrade's name, step descriptions
// ("upgrade_<id>_step<k>", k from 0) and its fully bought text, for every
// upgrade of the demo's "td/upgrades.xml".
std::vector<std::pair<std::string, std::string>> UpgradeTexts();

} // namespace datagen
