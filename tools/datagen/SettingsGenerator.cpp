#include "SettingsGenerator.h"

#include "AnimationGenerator.h"

#include <tinyxml2.h>

#include <stdexcept>

namespace datagen {

void WriteGameSettings(const DataTree& tree) {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(document.NewDeclaration());
  tinyxml2::XMLElement* game = document.NewElement("Game");
  document.InsertEndChild(game);
  tinyxml2::XMLElement* effects = game->InsertNewChildElement("DialogEffects");
  // "Data": one element per effect entry ("Anim" with name, show_anim_data
  // and hide_anim_data); "Dialogs": one element per dialog naming its entry
  // in "effects".
  AddDialogEffects(effects);
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  if (printer.CStrSize() <= 1) throw std::runtime_error("game settings: nothing printed");
  tree.WriteText("data/game.xml", std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)));
}

} // namespace datagen
