#include "Ostrane/Gui/DialogEffects.h"

#include "Ostrane/Animation/AnimData.h"
#include "Ostrane/Animation/LayerAnim.h"
#include "Ostrane/Gui/Dialog.h"
#include "Ostrane/Gui/DialogEffectsManager.h"

namespace widget {

DialogEffects::~DialogEffects() {
  if (mDialog && mDialog->mEffects == this) mDialog->mEffects = nullptr;
}

OEResultEnum DialogEffects::Cancel() {
  Finish();
  mDialog = nullptr;
  return OE_OK;
}

DialogAnimEffects::DialogAnimEffects() : DialogEffects(true, false, true, false) {}

DialogAnimEffects::~DialogAnimEffects() { delete mAnim; }

OEResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData& data) {
  mDialog = dialog;
  if (data.mPreload) {
    mShowAnim = data.mPreloadedShow;
    mHideAnim = data.mPreloadedHide;
  } else {
    OE_RETURN_IF_FAILED(FetchDialogAnimation(data.mShowPath, mShowAnim));
    OE_RETURN_IF_FAILED(FetchDialogAnimation(data.mHidePath, mHideAnim));
  }
  if (!mShowAnim || mShowAnim->Objects().size() != 1) return OE_FAIL;
  if (!mHideAnim || mHideAnim->Objects().size() != 1) return OE_FAIL;
  return OE_OK;
}

OEResultEnum DialogAnimEffects::Start(const resource::ResourceHandle<animation::AnimData>& anim, int32_t state) {
  if (!mDialog || !anim || anim->Objects().empty()) return OE_FAIL;
  // A hide restarted while hiding drops the animation it replaces.
  delete mAnim;
  mAnim = new animation::LayerAnim(mDialog->GetLayer(), anim->Objects().front().get());
  mTime = anim->StartTime();
  mEndTime = anim->EndTime();
  mAnim->Apply(mTime);
  mState = state;
  return OE_OK;
}

OEResultEnum DialogAnimEffects::Show() { return Start(mShowAnim, StateShowing); }

OEResultEnum DialogAnimEffects::Hide() {
  if (mState == StateShowing) {
    mHidePending = true;
    return OE_OK;
  }
  // The task has finished: nothing would play a new hide.
  if (mState == StateDone) return OE_OK;
  return Start(mHideAnim, StateHiding);
}

OEResultEnum DialogAnimEffects::OnUpdate(float dt) {
  if ((mState != StateShowing && mState != StateHiding) || !mAnim || !mDialog) return OE_OK;
  mTime += dt;
  // Written so that a NaN time ends the animation too.
  const bool ended = !(mTime < mEndTime);
  if (ended) mTime = mEndTime;
  mAnim->Apply(mTime);
  if (!ended) return OE_OK;
  delete mAnim;
  mAnim = nullptr;
  // The state moves on before the dialog is called back, so a failing
  // callback is reported once and never replays a deleted animation.
  if (mState == StateShowing) {
    mState = StateShown;
    OE_RETURN_IF_FAILED(mDialog->OnShown());
    if (mHidePending && mDialog) {
      mHidePending = false;
      return Hide();
    }
    return OE_OK;
  }
  mState = StateDone;
  Dialog* dialog = mDialog;
  Finish();
  return dialog->DoClose();
}

} // namespace widget
