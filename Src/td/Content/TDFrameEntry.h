#pragma once
// One frame of art: a picture, its rectangle in the layered picture it came
// from, its full layer name and the settings the level's depth-sorted
// drawing and the screens draw it with.
#include "Ostrane/Core/Base/Math/Transform2D.h"

#include <cstdint>
#include <string>

namespace render {
class Graphics;
class Image;
class ParticleEmitter;
class ShaderTextured;
} // namespace render

class TDFrameEntry {
 public:
  TDFrameEntry() = default;
  // A copy shares the picture and never owns it.
  TDFrameEntry(const TDFrameEntry& other);
  TDFrameEntry& operator=(const TDFrameEntry&) = delete;

  virtual void draw(render::Graphics& graphics, float scale) {}
  virtual void hoverTest(float x, float y) {}
  virtual void update(float dt) {}
  virtual ~TDFrameEntry();

  render::ShaderTextured* shader = nullptr; // not owned
  float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // handed to the shader
  bool ownsPicture = false;
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  render::Image* picture = nullptr;
  std::wstring name; // group names and layer name joined by "/"
  bool additive = false;
  bool mirrored = false;
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  int32_t drawOrder = 0;
  math::Transform2D transform;
  float depth = 0.0f;
  void* userData = nullptr;                   // not owned
  render::ParticleEmitter* emitter = nullptr; // not owned; drawn instead of the picture
  bool visible = true;
};

// The order screens sort their picture frames in.
bool byDrawOrder(const TDFrameEntry* a, const TDFrameEntry* b);
