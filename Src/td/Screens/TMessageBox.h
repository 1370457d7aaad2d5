#pragma once
// A one-button message over everything, built from "td/data/mm": says why
// the window mode cannot be used.
#include "Screens/TarvinButton.h"
#include "Screens/TarvinDialog.h"

class TMessageBox : public TarvinDialog, public widget::ButtonListener {
 public:
  TMessageBox();
  ~TMessageBox() override;

  OEResultEnum Init() override;
  OEResultEnum OnClick(widget::Button* button) override;

  // Made by Init, deleted with the box.
  TarvinButton* okButton = nullptr;
};
