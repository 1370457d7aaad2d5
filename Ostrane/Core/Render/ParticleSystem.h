#pragma once
// The particle-effect library's one file: its prototype emitters by name
// and its static atlases as images. Loaded once by the game; instances come
// from CreateEmitter.
#include "Ostrane/Core/Base/NoCopy.h"
#include "Ostrane/Core/Base/Singletone.h"
#include "Platform/particles/MagicParticles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render {

class Image;
class ParticleEmitter;
class Render;

class ParticleSystem : public base::Singletone<ParticleSystem> {
 public:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  static ParticleSystem* GetInstance() { return Instance(); }

  // Reads the file (`mFolder` + name, then with ".ptc" appended) and loads
  // its atlases on `render`. A file that cannot be read or parsed is logged
  // and loads nothing.
  void Load(const std::string& fileName, Render* render);
  // Loads from a description already in memory.
  void LoadFromMemory(const char* data, size_t size, Render* render);
  // None for an unknown name; owned by the caller.
  ParticleEmitter* CreateEmitter(const std::string& name) const;
  // Must run before the renderer goes away.
  void ReleaseAtlases();

  // None when the index names no atlas, or one that failed to load.
  const Image* GetAtlas(int32_t index) const;
  size_t AtlasCount() const { return mAtlases.size(); }
  const std::map<std::string, ParticleEmitter*>& Emitters() const { return mEmitters; }

  std::string mFolder;        // prefix of the file and its atlases ("td/fx/")
  int32_t mInterpolation = 1; // 0 as the file says, 1 on, other values off
  int32_t mLoopMode = 0;

 private:
  void WalkFolder(particles::HM_FILE file, const char* folder);

  std::map<std::string, ParticleEmitter*> mEmitters;
  std::vector<Image*> mAtlases;
  particles::HM_FILE mFile = 0;
};

} // namespace render
