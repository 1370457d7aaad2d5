#pragma once
// The root board's six fonts, by file name ("main_42_3"), for windows and
// buttons. The handle shares the resource the root board loads; without a
// root board it is the same resource, never loaded, and draws nothing.
#include "Ostrane/Core/Render/Font.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <string>

resource::ResourceHandle<render::Font> rootBoardFont(const std::wstring& fileName);
