#pragma once
// The options dialog: music and effect volumes, window or full screen, and
// the developer keys. An engine dialog over everything (not a HUD window):
// opened with openOptionsDialog, it holds the mouse until it closes, and
// the game state below stays as it was.
#include "Screens/TarvinButton.h"
#include "Screens/TarvinDialog.h"
#include "Screens/TarvinSlider.h"
#include "Screens/TarvinSwitchButton.h"

#include <memory>

class PlayerProgress;

class OptionsDialog : public TarvinDialog, public widget::ButtonListener, public widget::SliderListener {
 public:
  static constexpr float kVolumeStep = 0.25f;

  OptionsDialog();
  ~OptionsDialog() override;

  // Builds the dialog from "td/options"; the first failing step's result.
  OEResultEnum Init() override;
  OEResultEnum OnClick(widget::Button* button) override;
  // Only a finished drag or glide reaches here: changing values are not
  // listened to, so the volume stays until the thumb is let go.
  OEResultEnum OnValueSet(widget::Slider* slider, float value) override;

  // Child widgets, made by Init and deleted with the dialog (or with the
  // frame tree when the application goes); null until built.
  TarvinButton* menuButton = nullptr;
  TarvinButton* okButton = nullptr;
  TarvinButton* cheatButton = nullptr;
  TarvinButton* musicDown = nullptr;
  TarvinButton* musicUp = nullptr;
  TarvinButton* soundDown = nullptr;
  TarvinButton* soundUp = nullptr;
  TarvinSlider* soundSlider = nullptr;
  TarvinSlider* musicSlider = nullptr;
  TarvinSwitchButton* windowSwitch = nullptr;
  TarvinSwitchButton* fullScreenSwitch = nullptr;

 private:
  OEResultEnum addButton(TarvinButton*& button, const wchar_t* normal, const wchar_t* over);
  OEResultEnum addSlider(TarvinSlider*& slider, const wchar_t* bar, const wchar_t* thumb, const wchar_t* back);
  OEResultEnum switchScreenMode();
  void showScreenMode();
  PlayerProgress& progress();

  // Used when no level controller holds the player's record.
  std::unique_ptr<PlayerProgress> ownProgress;
};
