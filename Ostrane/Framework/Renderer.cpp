#include "Ostrane/Framework/Renderer.h"

#include "Ostrane/Core/Render/RecordingRender.h"

#include <new>

namespace framework {

namespace {

// Stands in for the Direct3D 9 back end until it joins the build: replays
// every frame into nothing. The call log is dropped at each present, so a
// long run holds one frame's calls at most.
class DevicelessRender : public render::RecordingRender {
 public:
  OEResultEnum DoPresent() override {
    ClearCalls();
    mPrimitives.clear();
    return OE_OK;
  }
};

} // namespace

render::Render* CreateRenderer() { return new (std::nothrow) DevicelessRender(); }

} // namespace framework
