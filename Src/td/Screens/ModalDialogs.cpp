/*
 * Runs a dialog's Init first and queues it only if that succeeds, so a half-built dialog never
 * reaches the frame manager. A missing application or frame manager takes the same failure path.
 */
#include "Screens/ModalDialogs.h"

#include "Screens/OptionsDialog.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Framework/GameApplication.h"
#include "Ostrane/Gui/FrameManager.h"

OEResultEnum openModalDialog(TarvinDialog* dialog, const wchar_t* what) {
  if (!dialog) return OE_FAIL;
  framework::GameApplication* application = framework::GameApplication::Get();
  widget::FrameManager* frames = application ? application->Frames() : nullptr;
  OEResultEnum result = frames ? dialog->Init() : OE_FAIL;
  if (result == OE_OK) result = frames->AddTopFrame(dialog, true);
  if (result != OE_OK) {
    OE_LOG(L"The %s dialog could not be built (%d); it is not shown.\n", what, static_cast<int>(result));
    // After a failure the caller's pointer is dead; only the result may be used.
    delete dialog;
  }
  return result;
}

OEResultEnum openOptionsDialog() { return openModalDialog(new OptionsDialog(), L"options"); }
