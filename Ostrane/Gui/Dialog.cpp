/*
 * Ties a dialog's appearance and removal to its effects. OnManagerAttached looks them up by dialog
 * name, SetEffects makes them a child task of the manager and starts the show, and Close goes
 * through their Hide, which leads back to DoClose at its end.
 */
#include "Ostrane/Gui/Dialog.h"

#include "Ostrane/Gui/DialogEffects.h"
#include "Ostrane/Gui/DialogEffectsManager.h"
#include "Ostrane/Gui/FrameManager.h"
#include "Ostrane/Gui/Layer.h"

namespace widget {

Dialog::Dialog() : WidgetHitTestListener(this) {
  SetListener(this, true);
  mRootLayer->SetHitTestListener(static_cast<WidgetHitTestListener*>(this));
}

Dialog::~Dialog() {
  CancelEffects();
  // The listener sides go before the frame and widget parts do.
  SetListener(nullptr, false);
  if (mRootLayer) mRootLayer->SetHitTestListener(nullptr);
}

void Dialog::CancelEffects() {
  DialogEffects* effects = mEffects;
  // Emptied before Cancel, so whatever finishing the task sets off already finds a dialog without
  // effects.
  mEffects = nullptr;
  if (effects) effects->Cancel();
}

OEResultEnum Dialog::DoClose() {
  FrameManager* manager = GetManager();
  if (!manager) return OE_FAIL;
  return manager->RemoveFrame(this, mDeleteOnClose, true);
}

OEResultEnum Dialog::Close(bool deleteAfter) {
  // Kept in a field because DoClose may run much later, from the hide effect's last update;
  // another Close before then replaces the choice.
  mDeleteOnClose = deleteAfter;
  if (mEffects) return mEffects->Hide();
  return DoClose();
}

OEResultEnum Dialog::SetEffects(DialogEffects* effects) {
  CancelEffects();
  if (!effects) return OnShown();
  FrameManager* manager = GetManager();
  if (!manager) {
    // Nothing would ever run them.
    delete effects;
    return OE_FAIL;
  }
  mEffects = effects;
  manager->AddChild(effects);
  return effects->Show();
}

OEResultEnum Dialog::OnFrameDetached() {
  CancelEffects();
  return OE_OK;
}

OEResultEnum Dialog::OnManagerAttached() {
  // An unnamed dialog skips the lookup and, like one whose name is not configured, gets OnShown at
  // once.
  if (mName.empty()) return SetEffects(nullptr);
  DialogEffects* effects = nullptr;
  OE_RETURN_IF_FAILED(DialogEffectsManager::Instance()->CreateEffectsFor(this, &effects));
  return SetEffects(effects);
}

} // namespace widget
