#pragma once
// The game's one board. It owns the level controller and the six game
// fonts, loads the effect file, and is where the engine's update, drawing
// and input enter the game: keys go to the HUD's windows (then the
// developer keys), mouse events to an open confirmation overlay or else to
// the level controller.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Gui/BaseBoard.h"

#include <string>
#include <vector>

class HUDWindow;
class TDMap;

class GameWindow : public widget::BaseBoard {
 public:
  using FontHandle = resource::ResourceHandle<render::Font>;

  GameWindow();
  ~GameWindow() override;

  OEResultEnum Init() override;

  OEResultEnum OnUpdate(float dt) override;
  OEResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
  OEResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer) override;
  OEResultEnum OnKeyDown(int32_t keyCode) override;
  OEResultEnum OnKeyUp(int32_t keyCode) override { return OE_OK; }
  OEResultEnum OnChar(int32_t character) override;

  using BaseBoard::OnMouseDown;
  using BaseBoard::OnMouseDrag;
  using BaseBoard::OnMouseMove;
  using BaseBoard::OnMouseUp;
  using BaseBoard::OnMouseWheel;
  OEResultEnum OnMouseDown(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseUp(const math::Point3& point, int32_t button) override;
  OEResultEnum OnMouseMove(const math::Point3& point) override;
  OEResultEnum OnMouseDrag(const math::Point3& point) override;
  OEResultEnum OnMouseWheel(const math::Point3& point, int32_t delta) override;

  // The overlays are owned from here on. A slot that still holds a window
  // has that window closed (alive cleared, onClose) and deleted at the next
  // update, as if it had closed itself.
  void openConfirmation(HUDWindow* window);
  void openBanner(HUDWindow* window);
  HUDWindow* confirmation() const { return confirmationOverlay; }
  HUDWindow* banner() const { return bannerOverlay; }

  TDMap* getMap() const { return map; }
  // One of the six fonts by its file name ("main_42_3"); an empty handle
  // for any other name.
  const FontHandle& font(const std::wstring& fileName) const;

  int pointerX = 0;
  int pointerY = 0;

 private:
  void place(HUDWindow*& slot, HUDWindow* window);
  // The slot's window updated, or deleted and the slot emptied when it has
  // cleared its alive flag.
  void tick(HUDWindow*& slot, float dt);
  void developerKey(int32_t keyCode);

  TDMap* map = nullptr;
  FontHandle fontMain32_1;
  FontHandle fontMain32_2;
  FontHandle fontMain42_1;
  FontHandle fontMain42_2;
  FontHandle fontMain80;
  FontHandle fontMain42_3;
  HUDWindow* confirmationOverlay = nullptr;
  HUDWindow* bannerOverlay = nullptr;
  std::vector<HUDWindow*> closedOverlays;
};
