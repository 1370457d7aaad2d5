#pragma once
// Block-compressed texture decoding: DXT1 (with its one-bit alpha), DXT3
// (explicit 4-bit alpha) and DXT5 (interpolated alpha) into 0xAARRGGBB.
#include <cstddef>
#include <cstdint>

namespace d3d9 {

enum class DxtKind : uint8_t { Dxt1, Dxt3, Dxt5 };

// Bytes of one 4 x 4 block.
inline int DxtBlockBytes(DxtKind kind) { return kind == DxtKind::Dxt1 ? 8 : 16; }

// Decodes the blocks covering width x height pixels. `blockPitch` is the byte
// distance between block rows; `out` has `outPitch` pixels per row. Blocks
// on the right and bottom border are cut to the picture.
void DecodeDxt(DxtKind kind, const uint8_t* blocks, int blockPitch, int width, int height, uint32_t* out,
               int outPitch);

} // namespace d3d9
