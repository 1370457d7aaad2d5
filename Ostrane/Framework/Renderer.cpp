/*
 * Creates the Direct3D 9 renderer; a failed allocation gives null instead of throwing.
 */
#include "Ostrane/Framework/Renderer.h"

#include "Ostrane/Core/Render/DX9/RenderDX9.h"

#include <new>

namespace framework {

render::Render* CreateRenderer() { return new (std::nothrow) render::RenderDX9(); }

} // namespace framework
