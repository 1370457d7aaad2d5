#pragma once
// Ogg Vorbis encoding of float samples, for the demo music and for the
// sound tests' fixtures.
#include <cstdint>
#include <vector>

namespace datagen {

// Encodes interleaved samples in -1..1 at the given VBR quality; `serial`
// is the Ogg stream's serial number, so equal arguments give equal bytes.
// False, with `out` empty, when the encoder refuses the format.
bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality, int serial,
                     std::vector<uint8_t>& out);

} // namespace datagen
