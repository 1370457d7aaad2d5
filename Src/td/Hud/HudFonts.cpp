/*
 * Turns a bare font file name into a resource manager handle by putting the font folder in front.
 */
#include "Hud/HudFonts.h"

#include "Ostrane/Core/Render/BMFont.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

resource::ResourceHandle<render::Font> rootBoardFont(const std::wstring& fileName) {
  return resource::ResourceManager::Instance()->Get<render::BMFont>(L"td/data/fonts/" + fileName);
}
