#pragma once
// A push button skinned from two pictures of a layered picture: the normal
// picture cross-fades into the over picture while the pointer is on it, and
// the button squeezes a little while pressed. The engine button does the
// clicking; this is its mediator and its own picture holder.
#include "Ostrane/Gui/Button.h"
#include "Ostrane/Gui/GameControl.h"

#include <string>

namespace file {
class ImageContainer;
}

class TarvinButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
 public:
  TarvinButton();
  ~TarvinButton() override;

  // The first failing step's result; what was built so far stays.
  OEResultEnum init(file::ImageContainer* source, const std::wstring& normalName, const std::wstring& overName,
                    const std::wstring& bottomName);

  OEResultEnum SetVisualState(int32_t state) override { return onVisualState(state); }
  OEResultEnum OnUpdate(float dt) override { return update(dt); }
  OEResultEnum onVisualState(int32_t state);
  OEResultEnum update(float dt);

  float hoverBlend() const { return hover; }
  float pressBlend() const { return press; }

 private:
  layer::ImageLayer* states[2] = {nullptr, nullptr};
  float hover = 0.0f;
  float press = 0.0f;
};
