/*
 * Turns plain descriptions of animations, mesh libraries and images into the bytes the loaders
 * read, and supplies a scratch folder to put them in. The larger writers are built on the Put
 * helpers, which append to the end of a buffer, so the order of the calls is the file layout and
 * must match the order in which the readers take the fields. Counts come from the sizes of the
 * described lists. ScratchFolder changes the working directory of the whole process while it
 * lives.
 */
#include "AnimFixtures.h"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fixtures {

void PutU32(Bytes& out, uint32_t value) {
  // Lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutF32(Bytes& out, float value) {
  uint32_t bits;
  // Copies the bit pattern, because reading the float through an integer pointer would be
  // undefined.
  std::memcpy(&bits, &value, sizeof(bits));
  PutU32(out, bits);
}

void PutString(Bytes& out, const std::string& text) {
  // A length and then the characters, without a terminator: "panel" takes 9 bytes.
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

EnvelopeDesc Constant(float value) {
  // One key is enough for a channel that does not change; its time stays at the default of Key.
  EnvelopeDesc desc;
  animation::Key key;
  key.value = value;
  key.shape = animation::ShapeLinear;
  desc.keys.push_back(key);
  return desc;
}

EnvelopeDesc Linear(const std::vector<std::pair<float, float>>& points) {
  EnvelopeDesc desc;
  for (const auto& [time, value] : points) {
    animation::Key key;
    key.time = time;
    key.value = value;
    key.shape = animation::ShapeLinear;
    desc.keys.push_back(key);
  }
  return desc;
}

ObjectDesc::ObjectDesc() {
  // Channels 6 to 8 are the scale, which must be 1 for an object to keep its size. The other
  // channels keep the default envelope.
  for (int i = 6; i < 9; ++i) motion[i] = Constant(1.0f);
}

void PutEnvelope(Bytes& out, const EnvelopeDesc& envelope) {
  // A 12-byte head of key count and the two end behaviours, then 36 bytes per key.
  PutU32(out, static_cast<uint32_t>(envelope.keys.size()));
  PutU32(out, envelope.pre);
  PutU32(out, envelope.post);
  for (const animation::Key& key : envelope.keys) {
    // The value goes before the time, the reverse of the pairs that Linear takes.
    PutF32(out, key.value);
    PutF32(out, key.time);
    PutU32(out, key.shape);
    PutF32(out, key.p1);
    PutF32(out, key.p2);
    PutF32(out, key.p3);
    PutF32(out, key.p4);
    PutF32(out, key.p5);
    PutF32(out, key.p6);
  }
}

Bytes WriteAnim(const AnimDesc& anim) {
  Bytes out;
  PutString(out, anim.scene);
  PutF32(out, anim.start);
  PutF32(out, anim.end);
  PutU32(out, static_cast<uint32_t>(anim.objects.size()));
  for (const ObjectDesc& object : anim.objects) {
    PutString(out, object.name);
    PutString(out, object.library);
    PutString(out, object.mesh);
    PutU32(out, object.parent);
    // The two flags are fixed at 1 and 0 for all objects; the reading test expects exactly this
    // pair.
    PutU32(out, 1);
    PutU32(out, 0);
    PutU32(out, object.colourFlag);
    // The colour envelopes are present only when the flag is exactly 1 and stand before the
    // motion; any other value is written without them.
    if (object.colourFlag == 1) {
      for (const EnvelopeDesc& envelope : object.colour) PutEnvelope(out, envelope);
    }
    for (const EnvelopeDesc& envelope : object.motion) PutEnvelope(out, envelope);
  }
  return out;
}

Bytes WriteLibrary(const LibraryDesc& library) {
  Bytes out;
  PutU32(out, static_cast<uint32_t>(library.indices.size()));
  for (uint32_t index : library.indices) PutU32(out, index);
  // The count is in vertices, while each vertex writes as many floats as its list holds; the
  // two-quad library uses five.
  PutU32(out, static_cast<uint32_t>(library.vertices.size()));
  for (const std::vector<float>& vertex : library.vertices) {
    for (float value : vertex) PutF32(out, value);
  }
  PutU32(out, static_cast<uint32_t>(library.meshes.size()));
  for (const MeshDesc& mesh : library.meshes) {
    PutString(out, mesh.name);
    PutString(out, mesh.texture);
    PutU32(out, mesh.firstVertex);
    PutU32(out, mesh.vertexCount);
    PutU32(out, mesh.firstIndex);
    PutU32(out, mesh.indexCount);
  }
  // The closing word comes from the description, so a test can write a different one.
  PutU32(out, library.end);
  return out;
}

LibraryDesc TwoQuadLibrary() {
  LibraryDesc library;
  // Quad A: vertices 0-3; quad B: 4-7; the third mesh one triangle of 8-10.
  for (int q = 0; q < 2; ++q) {
    // Quad B lies 10 units to the right of quad A, so the two can be told apart by position.
    const float x = 10.0f * q;
    library.vertices.push_back({x, 0.0f, 0.0f, 0.0f, 0.0f});
    library.vertices.push_back({x + 4.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    library.vertices.push_back({x + 4.0f, 3.0f, -1.0f, 1.0f, 1.0f});
    library.vertices.push_back({x, 3.0f, 0.0f, 0.0f, 0.25f});
    // Indices refer to the vertex array shared by all meshes, so quad B gets 4, 5, 6, 4, 6, 7.
    const uint32_t b = 4u * q;
    for (uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) library.indices.push_back(i);
  }
  library.vertices.push_back({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  library.vertices.push_back({1.0f, 0.0f, 0.0f, 1.0f, 0.0f});
  library.vertices.push_back({0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
  for (uint32_t i : {8u, 9u, 10u}) library.indices.push_back(i);
  // The numbers are first vertex, vertex count, first index and index count. The index ranges 0 to
  // 5, 6 to 11 and 12 to 14 together use all 15 indices.
  library.meshes.push_back({"quadA", "quad", 0, 4, 0, 6});
  library.meshes.push_back({"quadB", "quad", 4, 4, 6, 6});
  library.meshes.push_back({"tri", "sub\\other", 8, 3, 12, 3});
  return library;
}

Bytes WriteTga(int width, int height, uint32_t argb) {
  // The 18-byte TGA header. Fields not set below stay 0, which means no identification text and no
  // colour map.
  Bytes out(18, 0);
  // Type 2 is uncompressed true colour. Width and height follow as 16-bit values, low byte first,
  // then 32 bits per pixel with 8 of them alpha.
  out[2] = 2;
  out[12] = static_cast<uint8_t>(width);
  out[13] = static_cast<uint8_t>(width >> 8);
  out[14] = static_cast<uint8_t>(height);
  out[15] = static_cast<uint8_t>(height >> 8);
  out[16] = 32;
  out[17] = 8;
  for (int i = 0; i < width * height; ++i) {
    // TGA stores blue first, so 0xFF336699 becomes 99 66 33 FF.
    out.push_back(static_cast<uint8_t>(argb));
    out.push_back(static_cast<uint8_t>(argb >> 8));
    out.push_back(static_cast<uint8_t>(argb >> 16));
    out.push_back(static_cast<uint8_t>(argb >> 24));
  }
  return out;
}

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char scratch[] = "anim-XXXXXX";
  if (!mkdtemp(scratch)) throw std::runtime_error("no scratch folder");
  // The name is relative, so it is made absolute before the working directory changes; afterwards
  // it would resolve to a place inside itself.
  mFolder = std::filesystem::absolute(scratch);
  mPrevious = std::filesystem::current_path();
  std::filesystem::current_path(mFolder);
}

ScratchFolder::~ScratchFolder() {
  // Goes back first, so that the process is not left standing in a directory that has been
  // deleted.
  std::filesystem::current_path(mPrevious);
  std::filesystem::remove_all(mFolder);
}

void ScratchFolder::Write(const std::string& path, const Bytes& bytes) const {
  const std::filesystem::path full = mFolder / path;
  // Creates the missing parents, so a path such as fx/images/sub/other.tga works in an empty
  // folder.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fixtures
