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

struct EnvelopeSpec {
  uint32_t pre = animation::BehaviourConstant;
  uint32_t post = animation::BehaviourConstant;
  std::vector<animation::Key> keys;
};

// A constant envelope of one key.
EnvelopeSpec Constant(float value);
// Linear keys (time, value) in order.
EnvelopeSpec Linear(const std::vector<std::pair<float, float>>& points);

struct ObjectSpec {
  std::string name = "root";
  std::string library = "screen_res";
  std::string mesh = "null";
  uint32_t parent = 0;
  uint32_t colourFlag = 0;
  EnvelopeSpec colour[4];
  // Position x, y, z, heading, pitch, bank, scale x, y, z, dissolve.
  EnvelopeSpec motion[10];
  ObjectSpec();
};

struct AnimSpec {
  std::string scene = "scene";
  float start = 0.0f;
  float end = 1.0f;
  std::vector<ObjectSpec> objects;
};

void PutEnvelope(Bytes& out, const EnvelopeSpec& envelope);
Bytes WriteAnim(const AnimSpec& anim);

struct MeshSpec {
  std::string name;
  std::string texture;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct LibrarySpec {
  std::vector<uint32_t> indices;
  // x, y, z, u, v per vertex.
  std::vector<std::vector<float>> vertices;
  std::vector<MeshSpec> meshes;
  uint32_t end = 2012;
};

Bytes WriteLibrary(const LibrarySpec& library);
// Two quads sharing the texture "quad", a third mesh with "sub\\other".
LibrarySpec TwoQuadLibrary();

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
