/*
 * Creates the game for the engine; null when memory runs out.
 */
#include "App/Game.h"

#include <new>

app::Application* CreateApplication() { return new (std::nothrow) Game(); }
