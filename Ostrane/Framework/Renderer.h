#pragma once
// The renderer the game application draws with.
namespace render {
class Render;
}

namespace framework {

// A new renderer owned by the caller, not yet initialised.
render::Render* CreateRenderer();

} // namespace framework
