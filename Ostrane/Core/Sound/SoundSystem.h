#pragma once
// The sound singleton: effects as sample channels (Sound) and one music
// track streamed from the data files, with a fade-out when the track
// changes and a playlist that moves on when a track ends.
//
// Threads: every operation belongs to the application thread. The audio
// library reports the end of a fade or of a track from its mixing thread;
// OnMusicSync only queues that report, and the application thread acts on
// it in Update (once per frame) or at the start of its next music call, so
// the names, the stream and the music source are never changed by two
// threads. The music source is read by the library's thread alone while its
// stream exists.
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/Sound/Sound.h"
#include "Ostrane/Core/Sound/SoundListener.h"
#include "Platform/bass/Bass.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace base {
class Stream;
}

class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener {
 public:
  static constexpr bass::DWORD kFadeOutMilliseconds = 1000;

  // Opens the default output; without a device the library's calls fail
  // and everything stays silent.
  SoundSystem();
  // Stops and frees the music and deletes the live sounds; the output device
  // stays open.
  ~SoundSystem() override;

  // Sounds hold resources, so the resource manager must outlive them.
  std::vector<base::SingletoneBase*> GetDependencies() const override;

  void ReleaseSound(Sound* sound) override;

  void Resume();
  void Pause();

  void SetMusicVolume(float volume);
  // Applies to the live sounds only; sounds from CreateSound keep their own
  // volume, which their owner sets.
  void SetSoundVolume(float volume);
  float MusicVolume() const { return mMusicVolume; }
  float SoundVolume() const { return mSoundVolume; }

  // name: a UTF-8 path inside the data, tried bare, then with ".ogg" and
  // ".wav". Never null: a sound whose file is missing or refused plays
  // nothing.
  std::unique_ptr<Sound> CreateSound(const std::string& name);

  // Replaces the playlist and starts its first entry (when it has one).
  void PlayPlaylist(const std::vector<std::string>& names);
  // Empties the playlist and changes to the one track.
  void PlayMusic(const std::string& name);
  // A different track while one plays fades that one out first; the empty
  // name stops the music at once. The name is opened exactly as written.
  void ChangeMusic(const std::string& name);
  // The track that follows the fade or the end of the current one.
  std::string NextMusicName();

  // Acts on the fades and track ends the audio library has reported since
  // the last call. Application thread, once per frame.
  void Update();

  const std::string& CurrentMusicName() const { return mCurrentMusic; }
  bass::HSTREAM MusicStream() const { return mMusicStream; }

  // The audio library's sync procedure for the end of a fade and the end of
  // a track. Runs on the library's thread: it only queues the stream.
  static void OnMusicSync(bass::HSYNC handle, bass::DWORD channel, bass::DWORD data, void* user);

 private:
  void HandleQueuedSyncs();
  void DoChangeMusic(const std::string& name);
  void StartMusic(const std::string& name);
  void StopMusic();

  std::vector<std::string> mPlaylist;
  std::string mCurrentMusic;
  std::string mPendingMusic;
  bass::HSTREAM mMusicStream = 0;
  std::unique_ptr<base::Stream> mMusicSource;
  float mMusicVolume = 1.0f;
  float mSoundVolume = 1.0f;
  std::list<Sound*> mLiveSounds;
};
