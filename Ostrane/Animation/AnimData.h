#pragma once
// Layer animation files: a scene with a start and an end time and a list of
// objects, each with ten motion envelopes, optionally four colour envelopes,
// and optionally a mesh of a mesh library beside the file.
#include "Ostrane/Animation/Envelope.h"
#include "Ostrane/Core/Resource/Resource.h"
#include "Ostrane/Core/Resource/ResourceHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace base {
class Stream;
}

namespace render {
class Render;
}

namespace lightwave {
class Mesh;
class MeshLibrary;
} // namespace lightwave

namespace animation {

class AnimData;

enum MotionChannel : size_t {
  ChannelPositionX = 0,
  ChannelPositionY,
  ChannelPositionZ,
  ChannelHeading,
  ChannelPitch,
  ChannelBank,
  ChannelScaleX,
  ChannelScaleY,
  ChannelScaleZ,
  ChannelDissolve,
  kMotionChannelCount,
};

enum ColourChannel : size_t {
  ChannelRed = 0,
  ChannelGreen,
  ChannelBlue,
  ChannelTint,
  kColourChannelCount,
};

class AnimObject {
 public:
  explicit AnimObject(AnimData* owner) : mOwner(owner) {}

  // Fields in file order; 1 on any short read or impossible count.
  OEResultEnum Read(base::Stream& stream);
  // Library "null" or "screen_res", or mesh "null": no mesh to bind.
  bool HasMesh() const;

  AnimData* mOwner;
  std::string mName;
  std::string mLibrary;
  std::string mMesh;
  bool mHasParent = false;
  uint32_t mParentIndex = 0;
  bool mFirstFlag = false;
  bool mSecondFlag = false;
  bool mHasColour = false;
  // Present only when mHasColour is set.
  std::unique_ptr<Envelope> mColour[kColourChannelCount];
  Envelope mMotion[kMotionChannelCount];
  const lightwave::Mesh* mBoundMesh = nullptr;
};

class AnimData : public resource::Resource {
 public:
  AnimData();
  ~AnimData() override;

  OEResultEnum Release() override;
  // Handed to the mesh libraries for their textures; set before loading.
  OEResultEnum SetRender(render::Render* render);
  render::Render* GetRender() const { return mRender; }

  // The whole file; the objects are left empty when it fails.
  OEResultEnum Read(base::Stream& stream);

  const std::string& SceneName() const { return mSceneName; }
  float StartTime() const { return mStartTime; }
  float EndTime() const { return mEndTime; }
  const std::vector<std::unique_ptr<AnimObject>>& Objects() const { return mObjects; }
  const std::map<std::string, resource::ResourceHandle<lightwave::MeshLibrary>>& Libraries() const {
    return mLibraries;
  }

 protected:
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;

 private:
  OEResultEnum BindMeshes();
  void Clear();

  render::Render* mRender = nullptr;
  std::string mSceneName;
  float mStartTime = 0.0f;
  float mEndTime = 0.0f;
  std::vector<std::unique_ptr<AnimObject>> mObjects;
  std::map<std::string, resource::ResourceHandle<lightwave::MeshLibrary>> mLibraries;
};

} // namespace animation
