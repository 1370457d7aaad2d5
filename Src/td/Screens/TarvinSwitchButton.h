#pragma once
// One side of a two-way choice (window or full screen), skinned from three
// pictures: selected, not selected and hover. The selected side shows its
// selected picture and takes no clicks; only the other side can be pressed.
#include "Ostrane/Gui/Button.h"
#include "Ostrane/Gui/GameControl.h"

#include <string>

namespace file {
class ImageContainer;
}

class TarvinSwitchButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
 public:
  enum StatePicture { Selected = 0, NotSelected = 1, Hover = 2 };

  TarvinSwitchButton();
  ~TarvinSwitchButton() override;

  // The first failing step's result; what was built so far stays.
  OEResultEnum init(file::ImageContainer* source, const std::wstring& notSelectedName, const std::wstring& hoverName,
                    const std::wstring& selectedName, const std::wstring& bottomName);
  void setChecked(bool on);
  bool isChecked() const { return checked; }

  OEResultEnum SetVisualState(int32_t state) override { return onVisualState(state); }
  OEResultEnum OnUpdate(float dt) override { return update(dt); }
  OEResultEnum onVisualState(int32_t state);
  OEResultEnum update(float dt);

  float checkedFade() const { return checkedBlend; }

 private:
  layer::ImageLayer* states[3] = {nullptr, nullptr, nullptr};
  bool checked = false;
  float hover = 0.0f;
  float press = 0.0f;
  float checkedBlend = 0.0f;
};
