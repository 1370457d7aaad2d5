#pragma once
// The dialogs' show and hide animations, the mesh library beside them with
// its texture, and the "DialogEffects" settings that use them.
#include "DataTree.h"

namespace tinyxml2 {
class XMLElement;
}

namespace datagen {

// "td/dialogs/*.anim", "td/dialogs/dialog_meshes.lib" and its picture under
// "td/dialogs/images/".
void WriteDialogAnimations(const DataTree& tree);

// Fills the "DialogEffects" element of the game settings: its "Data" and
// "Dialogs" children (made when missing) get the entries for the files
// above. The options dialog ("Options") slides and fades in and out.
void AddDialogEffects(tinyxml2::XMLElement* dialogEffects);

} // namespace datagen
