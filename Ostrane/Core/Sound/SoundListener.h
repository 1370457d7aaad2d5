#pragma once
// Told about sounds by the objects that own them.
class Sound;

class SoundListener {
 public:
  virtual ~SoundListener() = default;
  virtual void ReleaseSound(Sound* sound) {}
  // Kept for listeners that want a second notification; nothing calls it.
  virtual void Reserved() {}
};
