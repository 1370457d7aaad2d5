#pragma once
// The message over "td/data/message" that presents, one by one, the items a
// level unlocks, each with its picture "icons/id<id>" and its text
// "unlock_<id>". Items without a picture are left out; "ok" shows the next
// item and is reported only after the last one.
#include "Hud/HUDWindow.h"

#include <vector>

class HUDUnlockMessage : public HUDWindow {
 public:
  explicit HUDUnlockMessage(const std::vector<int>& itemIds);
  ~HUDUnlockMessage() override;

  void showItem(int id);
  std::wstring click(int x, int y) override;
  int hitTest(int x, int y) override { return -1; }

  std::vector<int> items;
  int current = 0;
  // Owned by the image frames.
  std::vector<TDFrameEntry*> icons;

 protected:
  // The button's text in the large font, every other in "main_32_2".
  FontHandle textFont(const std::wstring& place) const override;
};
