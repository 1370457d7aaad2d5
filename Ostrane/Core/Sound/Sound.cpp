/*
 * Ties one library channel to a shared sample for the life of the object and passes play, query
 * and volume calls to it. Without a resource or a sample the channel request fails and mChannel is
 * 0, so nothing is heard.
 */
#include "Ostrane/Core/Sound/Sound.h"

#include <algorithm>
#include <cmath>

Sound::Sound(const resource::ResourceHandle<resource::ResourceSound>& resource) : mResource(resource) {
  const bass::HSAMPLE sample = mResource ? mResource->Sample() : 0;
  mChannel = bass::BASS_SampleGetChannel(sample, 1);
}

Sound::~Sound() {
  // Stopped before the handle is dropped, because dropping the last one frees the sample this
  // channel plays.
  bass::BASS_ChannelStop(mChannel);
  for (bass::HSYNC& sync : mSyncs) {
    if (sync) bass::BASS_ChannelRemoveSync(mChannel, sync);
    sync = 0;
  }
  mResource.Reset();
}

void Sound::Play() { bass::BASS_ChannelPlay(mChannel, 1); }

bool Sound::IsPlaying() const { return bass::BASS_ChannelIsActive(mChannel) == bass::BASS_ACTIVE_PLAYING; }

void Sound::SetVolume(float volume, float seconds) {
  if (seconds > 0.0f) {
    // Rounded, so 0.7 s is 700 ms and not 699; capped to the library's range.
    const double milliseconds = std::min(std::round(static_cast<double>(seconds) * 1000.0), 4294967295.0);
    bass::BASS_ChannelSlideAttribute(mChannel, bass::BASS_ATTRIB_VOL, volume, static_cast<bass::DWORD>(milliseconds));
  } else {
    bass::BASS_ChannelSetAttribute(mChannel, bass::BASS_ATTRIB_VOL, volume);
  }
}
