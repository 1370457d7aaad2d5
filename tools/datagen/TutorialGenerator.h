#pragma once
// The tutorial of the first level: its script "td/tutorial.xml" and its
// pictures "td/data/tutorial" with the skip button "td/data/tutorial/skip".
#include "DataTree.h"

namespace datagen {

void WriteTutorial(const DataTree& tree);

} // namespace datagen
