#pragma once
// Plays one state of a set at a frame rate and places the frame due so that
// the set's shot point lands on a given position.
#include <string>

class AnimSet;
class TDFrameEntry;
namespace render {
class Graphics;
}

class AnimationPlayer {
 public:
  // The set comes from TDResources::getSet; the empty state is the root
  // frames.
  AnimationPlayer(const std::wstring& setName, const std::wstring& stateName);
  ~AnimationPlayer();
  AnimationPlayer(const AnimationPlayer&) = delete;
  AnimationPlayer& operator=(const AnimationPlayer&) = delete;

  // Time wraps by the number of root frames, whatever state plays.
  void step(float dt);
  int frameCount() const;
  // Root frames over the frame rate; 0 without a positive frame rate.
  float duration() const;
  // The frame due now, placed for (x, y) and turned by `angle` degrees about
  // its own centre; null when the state has no frames. The frame belongs to
  // the set and its placement is overwritten by the next call.
  TDFrameEntry* currentFrame(float x, float y, float angle);
  // The current frame centred through its placement, in the current colour.
  void draw(render::Graphics& graphics, float x, float y, float angle);

  AnimSet* set = nullptr; // not owned
  std::wstring stateName;
  float time = 0.0f;
  float shotX = 50.0f;
  float shotY = 30.0f;
  std::wstring setName;
  float fps = 30.0f;
};
