#pragma once
// The base of every game screen and dialog: a plain object (no widget tree)
// that its owner updates, draws and hands input to. A window asks to be
// closed by clearing `alive`; its owner then calls onClose and deletes it.
namespace render {
class Graphics;
}

class HUDWindow {
 public:
  HUDWindow() = default;
  HUDWindow(const HUDWindow&) = delete;
  HUDWindow& operator=(const HUDWindow&) = delete;
  virtual ~HUDWindow() = default;

  virtual void draw(render::Graphics* graphics) {}
  virtual void update(float dt) { time += dt; }
  virtual void refresh() {}
  virtual void onClose() {}
  virtual void onMouseMove(int x, int y) {
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
  }
  virtual void onMouseUp(int x, int y) {}
  virtual void onMouseDown(int x, int y) {}
  virtual void onWheel(int delta) {}
  virtual void onChar(int character) {}
  virtual void onKeyDown(int keyCode) {}

  float time = 0.0f;
  float pointerX = 0.0f;
  float pointerY = 0.0f;
  bool alive = true;
  int phase = 0;
};
