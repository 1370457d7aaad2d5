// Fuzz entry: "data/game.xml" with its "DialogEffects" element, read the
// way the application reads it at start-up. Whatever it configures, every
// dialog it names must open, play its effects, close and be deleted; a
// configuration that fails must leave no dialog pointing at missing data.
#include "FuzzScratch.h"
#include "FuzzSideFiles.h"
#include "Ostrane/Gui/Dialog.h"
#include "Ostrane/Gui/DialogEffects.h"
#include "Ostrane/Gui/DialogEffectsManager.h"
#include "Ostrane/Gui/FrameManager.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::ScratchFolder();
    fuzz::WriteDialogAnimations();
    widget::DialogEffectsManager::Instance()->SetRender(fuzz::SideRender());
    return true;
  }();
  (void)ready;

  tinyxml2::XMLDocument settings;
  if (settings.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
  const tinyxml2::XMLElement* game = settings.FirstChildElement("Game");
  const tinyxml2::XMLElement* effects = game ? game->FirstChildElement("DialogEffects") : nullptr;
  if (!effects) return 0;
  widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
  manager->Clear();
  manager->Load(effects);

  std::vector<std::string> names;
  for (const auto& [name, entry] : manager->Dialogs()) names.push_back(name);
  names.push_back("unconfigured");
  {
    widget::FrameManager frames;
    for (const std::string& name : names) {
      auto* dialog = new widget::Dialog();
      dialog->SetDialogName(name);
      if (frames.AddFrame(dialog, false, true, false) != OE_OK) {
        // A dialog whose effects failed is still listed; removing it deletes it.
        if (dialog->GetManager()) {
          frames.RemoveFrame(dialog, true, false);
        } else {
          delete dialog;
        }
        continue;
      }
      frames.Update(0.1f);
      frames.Update(0.6f);
      dialog->Close(true);
      for (int i = 0; i < 4; ++i) frames.Update(0.5f);
    }
    frames.Update(0.0f);
  }
  manager->Clear();
  return 0;
}
