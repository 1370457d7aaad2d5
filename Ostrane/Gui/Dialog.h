#pragma once
// A named frame that appears and disappears with the effects configured
// for its name. Joining the frame manager starts the show effect; Close
// plays the hide effect and only then removes the dialog from the manager
// (and deletes it when asked), so the removal always happens at the
// manager's next update, never during event dispatch.
#include "Ostrane/Gui/Frame.h"
#include "Ostrane/Gui/WidgetHitTestListener.h"
#include "Ostrane/Gui/WidgetListener.h"

#include <string>

namespace widget {

class DialogEffects;

class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener {
 public:
  Dialog();
  // Running effects are cancelled; they leave the dialog alone from then on.
  ~Dialog() override;

  // Derived dialogs build their content here.
  OEResultEnum Init() override { return OE_OK; }
  // Once per appearance: after the last frame of the show effect, or at
  // once when the dialog has no effects.
  virtual OEResultEnum OnShown() { return OE_OK; }
  // Queues the dialog's removal from its manager, deleting it when
  // deleteOnClose is set. 1 when the dialog is in no manager.
  virtual OEResultEnum DoClose();
  // Plays the hide effect first when there is one; a Close during the show
  // effect waits for the show to end.
  virtual OEResultEnum Close(bool deleteAfter);
  // Cancels the running effects; new ones are started as a task of the
  // dialog's manager, and without any OnShown runs at once.
  virtual OEResultEnum SetEffects(DialogEffects* effects);

  OEResultEnum OnFrameDetached() override;
  OEResultEnum OnManagerAttached() override;

  const std::string& GetDialogName() const { return mName; }
  void SetDialogName(const std::string& name) { mName = name; }
  DialogEffects* GetEffects() const { return mEffects; }
  bool DeletesOnClose() const { return mDeleteOnClose; }

  // Both bases offer mouse entries: the widget's by coordinates, the
  // listener's by point.
  using Widget::OnMouseDown;
  using Widget::OnMouseUp;
  using Widget::OnMouseMove;
  using Widget::OnMouseDrag;
  using Widget::OnMouseWheel;
  using WidgetHitTestListener::OnMouseDown;
  using WidgetHitTestListener::OnMouseUp;
  using WidgetHitTestListener::OnMouseMove;
  using WidgetHitTestListener::OnMouseDrag;
  using WidgetHitTestListener::OnMouseWheel;

 protected:
  std::string mName;

 private:
  friend class DialogEffects;

  void CancelEffects();

  DialogEffects* mEffects = nullptr;
  bool mDeleteOnClose = false;
};

} // namespace widget
