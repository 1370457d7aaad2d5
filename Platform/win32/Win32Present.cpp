#include "Platform/win32/Win32Present.h"

#include "Platform/win32/Win32Window.h"

#include <SDL.h>

namespace win32 {

bool PresentToWindow(HWND window, const uint32_t* pixels, int width, int height, int pitch) {
  SDL_Window* sdl = WindowToSdl(window);
  constexpr int kMaxSide = 16384;
  if (!sdl || !pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || pitch < width ||
      pitch > kMaxSide) {
    return false;
  }
  SDL_Surface* target = SDL_GetWindowSurface(sdl);
  if (!target) return false;
  // Wraps the caller's pixels; nothing is copied until the blit.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           pitch * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!source) return false;
  // The frame replaces the window's pixels; its alpha is not a blend.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const bool sameSize = target->w == width && target->h == height;
  const int blitted = sameSize ? SDL_BlitSurface(source, nullptr, target, nullptr)
                               : SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  return blitted == 0 && SDL_UpdateWindowSurface(sdl) == 0;
}

} // namespace win32
