#pragma once
// The running show/hide effects of one dialog appearance: a task of the
// dialog's frame manager, deleted by the task tree once finished.
#include "Ostrane/Core/Base/Task.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

namespace animation {
class AnimData;
class LayerAnim;
} // namespace animation

namespace widget {

class Dialog;
class DialogAnimEffectsData;

class DialogEffects : public base::Task {
 public:
  DialogEffects(bool deleteWhenFinished, bool finishWhenNotKeptAlive, bool keepsParentAlive, bool withLock)
      : base::Task(deleteWhenFinished, finishWhenNotKeptAlive, keepsParentAlive, withLock) {}
  // Still knowing its dialog, it clears the dialog's effects field.
  ~DialogEffects() override;

  virtual OEResultEnum Attach(Dialog* dialog) {
    mDialog = dialog;
    return OE_OK;
  }
  virtual OEResultEnum Show() = 0;
  virtual OEResultEnum Hide() = 0;
  // Finishes the task and forgets the dialog, which it then never touches.
  virtual OEResultEnum Cancel();

  Dialog* GetDialog() const { return mDialog; }

 protected:
  Dialog* mDialog = nullptr;
};

// Plays the first object of a show and a hide animation on the dialog's
// root layer.
class DialogAnimEffects : public DialogEffects {
 public:
  enum State : int32_t {
    StateIdle = 0,
    StateShowing = 1,
    StateShown = 2,
    StateHiding = 3,
    StateDone = 4,
  };

  DialogAnimEffects();
  ~DialogAnimEffects() override;

  // Takes the dialog and the entry's animations (preloaded or fetched now);
  // 1 unless both hold exactly one object.
  OEResultEnum Init(Dialog* dialog, DialogAnimEffectsData& data);
  OEResultEnum Attach(Dialog* dialog) override { return OE_FAIL; }
  OEResultEnum Show() override;
  // During the show only remembered; played when the show has ended. A
  // second Hide while hiding starts the hide again; after the end it is
  // ignored.
  OEResultEnum Hide() override;

  int32_t GetState() const { return mState; }
  float GetTime() const { return mTime; }
  float GetEndTime() const { return mEndTime; }
  bool IsHidePending() const { return mHidePending; }
  const resource::ResourceHandle<animation::AnimData>& ShowAnim() const { return mShowAnim; }
  const resource::ResourceHandle<animation::AnimData>& HideAnim() const { return mHideAnim; }

 protected:
  OEResultEnum OnUpdate(float dt) override;

 private:
  OEResultEnum Start(const resource::ResourceHandle<animation::AnimData>& anim, int32_t state);

  resource::ResourceHandle<animation::AnimData> mShowAnim;
  resource::ResourceHandle<animation::AnimData> mHideAnim;
  int32_t mState = StateIdle;
  animation::LayerAnim* mAnim = nullptr;
  float mTime = 0.0f;
  float mEndTime = 0.0f;
  bool mHidePending = false;
};

} // namespace widget
