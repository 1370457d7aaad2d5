#pragma once
// A box over whatever screen shows, from "td/data/mm": a caption, a message
// and one button (the art's second, "ok", 120 px right of its place, so a
// lone button stands in the middle). It gives back the state saved for it
// when it goes. The art's first button ("cancel") is hidden here; the
// dialog built on this shows both.
#include "Hud/HUDWindow.h"
#include "Hud/HoverButtons.h"

class HUDModalMessage : public HUDWindow {
 public:
  // A return state of -1 leaves the state alone when the message goes.
  HUDModalMessage(const std::wstring& caption, const std::wstring& message, int returnState);
  ~HUDModalMessage() override;

  void draw(render::Graphics* graphics) override;
  void update(float dt) override;
  void onMouseMove(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDown(int x, int y) override;
  std::wstring click(int x, int y) override;

  // The cancel button (first) and the ok button (second), when the art
  // has them.
  HUDButtonOver* cancelButton() const;
  HUDButtonOver* okButton() const;

  HoverButtonList hoverButtons;
  int returnState = -1;
};
