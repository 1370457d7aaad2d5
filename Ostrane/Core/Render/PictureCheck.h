#pragma once
// Layout checks run before a picture reaches DevIL. DevIL's own readers
// trust the offsets, sizes and frame positions a file declares, so a
// damaged file could make them read or write outside their buffers, or
// allocate without bound; a file these checks refuse never reaches them.
#include "Ostrane/Core/Render/ImageLoader.h"

#include <cstddef>
#include <cstdint>

namespace render {

// True when the file's declared layout fits in `size` bytes and its sides
// are within kMaxImageSide. Only what the format's header and block
// structure declare is checked; the compressed data itself is DevIL's.
bool CheckPictureLayout(PictureFormat format, const uint8_t* data, size_t size);

} // namespace render
