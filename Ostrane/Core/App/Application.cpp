#include "Ostrane/Core/App/Application.h"

#include <algorithm>

namespace app {

Application::Application(bool finishWhenNotKeptAlive, bool quitWhenNoThreads)
    : ApplicationWin32(finishWhenNotKeptAlive), mQuitWhenNoThreads(quitWhenNoThreads) {
  // Anything the derived constructors create may already ask for the
  // application; it must find this object, not build a second one.
  sInstance = this;
}

Application::~Application() = default;

Application* Application::Instance() {
  if (!sInstance) sInstance = CreateApplication();
  return sInstance;
}

OEResultEnum Application::OnUpdate(float) {
  OE_RETURN_IF_FAILED(PumpMessage());
  for (auto it = mThreads.begin(); it != mThreads.end();) {
    Thread* thread = *it;
    // A thread that has finished may still be inside its own loop; it is
    // dropped (and perhaps deleted) only once that loop has returned.
    if (!thread->IsRunning() && thread->IsFinished() && thread->HasNoChildren()) {
      it = mThreads.erase(it);
      if (thread->DeletesWhenFinished()) delete thread;
    } else {
      ++it;
    }
  }
  if (mThreads.empty()) {
    if (mQuitWhenNoThreads) Finish();
    SetFinished(true);
  }
  return OE_OK;
}

void Application::Stop() {
  for (Thread* thread : mThreads) thread->Finish();
}

} // namespace app
