#pragma once
// One playback channel of a sound sample. Made by SoundSystem::CreateSound
// and owned by the caller.
#include "Ostrane/Core/Resource/ResourceHandle.h"
#include "Ostrane/Core/Sound/ResourceSound.h"
#include "Platform/bass/Bass.h"

class Sound {
 public:
  // Takes a new channel of the sample, never one already playing.
  explicit Sound(const resource::ResourceHandle<resource::ResourceSound>& resource);
  // Stops the channel, removes the syncs that are set and drops the handle;
  // the last handle of the resource frees the sample.
  virtual ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // From the start; a playing channel restarts.
  void Play();
  bool IsPlaying() const;
  // seconds > 0 slides the volume there over that time, otherwise it is
  // set at once.
  void SetVolume(float volume, float seconds);

  bass::HCHANNEL Channel() const { return mChannel; }
  const resource::ResourceHandle<resource::ResourceSound>& Resource() const { return mResource; }

 private:
  resource::ResourceHandle<resource::ResourceSound> mResource;
  bass::HCHANNEL mChannel = 0;
  bass::HSYNC mSyncs[2] = {0, 0};
};
