/*
 * Routes picture loading to an explicitly set renderer, or to the running application's when none
 * is set. With neither, both lookups give null.
 */
#include "Content/GamePictures.h"

#include "Ostrane/Core/Render/Render.h"
#include "Ostrane/Framework/GameApplication.h"

namespace {
// Not owned: whoever sets it has to reset it to null before destroying that renderer.
render::Render* gRender = nullptr;
}

render::Image* loadGamePicture(const std::wstring& path, file::Container* container) {
  if (gRender) return gRender->LoadImage(path, container);
  framework::GameApplication* application = framework::GameApplication::Get();
  return application ? application->LoadImage(path, container) : nullptr;
}

void setGamePictureRender(render::Render* render) { gRender = render; }

render::Render* gamePictureRender() {
  if (gRender) return gRender;
  framework::GameApplication* application = framework::GameApplication::Get();
  return application ? application->Renderer() : nullptr;
}
