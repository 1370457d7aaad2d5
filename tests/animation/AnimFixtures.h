#pragma once
// Animation files, mesh libraries and pictures written by code, and a
// scratch data folder the file manager reads them from.
#include "Ostrane/Animation/Envelope.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& out, uint32_t value);
void PutF32(Bytes& out, float value);
void PutString(Bytes& out, const std::string& text);

struct EnvelopeDesc {
  uint32_t pre = animation::BehaviourConstant;
  uint32_t post = animation::BehaviourConstant;
  std::vector<animation::Key> keys;
};

// A constant envelope of one key.
EnvelopeDesc Constant(float value);
// Linear keys (time, value) in order.
EnvelopeDesc Linear(const std::vector<std::pair<float, float>>& points);

struct ObjectDesc {
  std::string name = "root";
  std::string library = "screen_res";
  std::string mesh = "null";
  uint32_t parent = 0;
  uint32_t colourFlag = 0;
  EnvelopeDesc colour[4];
  // Position x, y, z, heading, pitch, bank, scale x, y, z, dissolve.
  EnvelopeDesc motion[10];
  ObjectDesc();
};

struct AnimDesc {
  std::string scene = "scene";
  float start = 0.0f;
  float end = 1.0f;
  std::vector<ObjectDesc> objects;
};

void PutEnvelope(Bytes& out, const EnvelopeDesc& envelope);
Bytes WriteAnim(const AnimDesc& anim);

struct MeshDesc {
  std::string name;
  std::string texture;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct LibraryDesc {
  std::vector<uint32_t> indices;
  // x, y, z, u, v per vertex.
  std::vector<std::vector<float>> vertices;
  std::vector<MeshDesc> meshes;
  uint32_t end = 2012;
};

Bytes WriteLibrary(const LibraryDesc& library);
// Two quads sharing the texture "quad", a third mesh with "sub\\other".
LibraryDesc TwoQuadLibrary();

// An uncompressed 32-bit TGA of one colour.
Bytes WriteTga(int width, int height, uint32_t argb);

// A fresh folder made the current one for the test's lifetime.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  void Write(const std::string& path, const Bytes& bytes) const;
  const std::filesystem::path& Path() const { return mFolder; }

 private:
  std::filesystem::path mFolder;
  std::filesystem::path mPrevious;
};

} // namespace fixtures
