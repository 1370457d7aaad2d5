#pragma once
// Parsed form of a ".ptc" document. Everything here has been range-checked
// by ParseParticleFile, so the simulation indexes it without further checks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace particles {

// Bounds of what a file may ask for; documented in docs/particles-format.md.
namespace limits {
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxAtlases = 256;
constexpr int kMaxGrid = 256;      // columns and rows of an atlas
constexpr int kMaxFolderDepth = 16;
constexpr int kMaxEntries = 4096;  // effects plus folders in a file
constexpr int kMaxEmittersPerEffect = 64;
constexpr int kMaxParticlesPerEffect = 65536;
constexpr int kMaxKeys = 32;       // colour or alpha keys of one emitter
constexpr size_t kMaxNameBytes = 255;
constexpr float kMaxDuration = 3600.0f;
constexpr float kMaxRate = 100000.0f;
constexpr float kMaxMagnitude = 1.0e6f;
} // namespace limits

struct AtlasDef {
  std::string file;
  int columns = 1;
  int rows = 1;
};

struct ColorKey {
  float t = 0;
  float r = 1, g = 1, b = 1;
};

struct AlphaKey {
  float t = 0;
  float a = 1;
};

struct Range {
  float lo = 0, hi = 0;
};

enum class FrameMode { Life, Random };

struct EmitterDef {
  std::string name;
  int atlas = 0;
  int frameFirst = 0;
  int frameLast = 0;
  FrameMode frameMode = FrameMode::Life;
  bool additive = false;
  int maxParticles = 1000;
  int burst = 0;
  float rate = 0;
  float offsetX = 0, offsetY = 0;
  float radius = 0;
  Range life{1, 1};
  Range speed{0, 0};
  float direction = 0; // degrees
  float spread = 0;    // degrees, full width of the cone
  float gravityX = 0, gravityY = 0;
  Range rotation{0, 0}; // degrees
  Range spin{0, 0};     // degrees per second
  float sizeStart = 16, sizeEnd = 16;
  std::vector<ColorKey> colors;
  std::vector<AlphaKey> alphas;

  // Derived at parse time.
  uint32_t colorTable[256] = {}; // packed ARGB over life, index = t * 255
  std::vector<float> frameUv;   // 4 floats (u0, v0, u1, v1) per frame of the range
};

struct EffectDef {
  std::string name;
  float duration = 1;
  bool loop = false;
  bool interpolation = true;
  double stepMs = 1000.0 / 60.0;
  float scale = 1;
  float prerun = 0;
  uint32_t seed = 0;
  std::vector<EmitterDef> emitters;
};

struct FolderDef {
  std::string name;
  FolderDef* parent = nullptr;
  // Listing order of the folder: children and effects as they appear.
  struct Entry {
    bool isFolder = false;
    size_t index = 0; // into folders or effects
  };
  std::vector<Entry> entries;
  std::vector<std::unique_ptr<FolderDef>> folders;
  std::vector<std::shared_ptr<const EffectDef>> effects;
};

struct ParticleFileData {
  std::string name;
  std::vector<AtlasDef> atlases;
  FolderDef root;
};

// Parses a document of `size` bytes. On failure returns null and puts a
// one-line reason (with the line number when there is one) into `error`.
std::unique_ptr<ParticleFileData> ParseParticleFile(const char* data, size_t size, std::string& error);

} // namespace particles
