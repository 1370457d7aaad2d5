#pragma once
// Where the game's pictures come from: the game application's renderer, or
// a renderer named here by programs that run without an application (tests,
// tools).
#include <string>

namespace file {
class Container;
}
namespace render {
class Image;
class Render;
} // namespace render

// A new picture owned by the caller, or none; with a container the path
// names one of its images.
render::Image* loadGamePicture(const std::wstring& path, file::Container* container);
// Null goes back to the application's renderer.
void setGamePictureRender(render::Render* render);
// The renderer pictures load through; none without either.
render::Render* gamePictureRender();
