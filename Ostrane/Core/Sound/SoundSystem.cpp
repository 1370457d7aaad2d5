#include "Ostrane/Core/Sound/SoundSystem.h"

#include "Ostrane/Core/Base/Encoding.h"
#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr bass::DWORD kSlideEndSync = bass::BASS_SYNC_MIXTIME | bass::BASS_SYNC_SLIDE;

// Streams whose fade or end the library reported, oldest first. Outside the
// instance, so a report never reaches a sound system being destroyed; the
// lock is never held across a library call, which may wait for a sync.
std::mutex gSyncLock;
std::vector<bass::HSTREAM> gSyncQueue;

std::vector<bass::HSTREAM> TakeQueuedSyncs() {
  std::lock_guard<std::mutex> lock(gSyncLock);
  std::vector<bass::HSTREAM> taken;
  taken.swap(gSyncQueue);
  return taken;
}

// The music source behind the stream; the library calls these on its thread.
void CloseMusicSource(void*) {}

bass::QWORD MusicSourceLength(void* user) { return static_cast<base::Stream*>(user)->Size(); }

bass::DWORD ReadMusicSource(void* buffer, bass::DWORD length, void* user) {
  return static_cast<base::Stream*>(user)->Read(buffer, length);
}

bass::BOOL SeekMusicSource(bass::QWORD offset, void* user) {
  const uint32_t target = static_cast<uint32_t>(offset);
  return static_cast<base::Stream*>(user)->Seek(static_cast<int32_t>(target), base::SeekBegin) == target;
}

const bass::BASS_FILEPROCS kMusicSourceProcs = {CloseMusicSource, MusicSourceLength, ReadMusicSource,
                                                SeekMusicSource};

} // namespace

SoundSystem::SoundSystem() {
  // Made here so the dependency query never creates a singleton while the
  // registry sorts.
  resource::ResourceManager::Instance();
  if (!bass::BASS_Init(-1, 44100, 0, nullptr, nullptr) && bass::BASS_ErrorGetCode() != bass::BASS_ERROR_ALREADY) {
    OE_LOG(L"No audio output (audio library error %d); sound stays silent.\n", bass::BASS_ErrorGetCode());
  }
  bass::BASS_SetConfig(34, 4);
}

SoundSystem::~SoundSystem() {
  if (mMusicStream) StopMusic();
  // Freeing the stream waited for its syncs; nothing queues after this.
  TakeQueuedSyncs();
  for (Sound* sound : mLiveSounds) delete sound;
  mLiveSounds.clear();
  mPlaylist.clear();
  sInstance = nullptr;
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies() const {
  return {resource::ResourceManager::Instance()};
}

void SoundSystem::ReleaseSound(Sound* sound) {
  const auto found = std::find(mLiveSounds.begin(), mLiveSounds.end(), sound);
  if (found == mLiveSounds.end()) return;
  mLiveSounds.erase(found);
  delete sound;
}

void SoundSystem::Resume() { bass::BASS_Start(); }

void SoundSystem::Pause() { bass::BASS_Pause(); }

void SoundSystem::SetMusicVolume(float volume) {
  mMusicVolume = volume;
  if (mMusicStream) bass::BASS_ChannelSetAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, volume);
}

void SoundSystem::SetSoundVolume(float volume) {
  mSoundVolume = volume;
  for (Sound* sound : mLiveSounds) bass::BASS_ChannelSetAttribute(sound->Channel(), bass::BASS_ATTRIB_VOL, volume);
}

std::unique_ptr<Sound> SoundSystem::CreateSound(const std::string& name) {
  resource::ResourceHandle<resource::ResourceSound> resource =
      resource::ResourceManager::Instance()->Get<resource::ResourceSound>(base::ToWide(name, base::Utf8));
  if (resource && !resource->IsLoaded() && resource->Load() != OE_OK) {
    OE_LOG(L"Sound '%s' not found; it will play nothing.\n", resource->Name());
  }
  return std::make_unique<Sound>(resource);
}

void SoundSystem::PlayPlaylist(const std::vector<std::string>& names) {
  HandleQueuedSyncs();
  mPlaylist = names;
  if (!mPlaylist.empty()) DoChangeMusic(std::string(mPlaylist.front()));
}

void SoundSystem::PlayMusic(const std::string& name) {
  HandleQueuedSyncs();
  mPlaylist.clear();
  DoChangeMusic(name);
}

void SoundSystem::ChangeMusic(const std::string& name) {
  HandleQueuedSyncs();
  DoChangeMusic(name);
}

std::string SoundSystem::NextMusicName() {
  HandleQueuedSyncs();
  return mPendingMusic;
}

void SoundSystem::Update() { HandleQueuedSyncs(); }

void SoundSystem::OnMusicSync(bass::HSYNC, bass::DWORD channel, bass::DWORD, void*) {
  std::lock_guard<std::mutex> lock(gSyncLock);
  gSyncQueue.push_back(channel);
}

void SoundSystem::HandleQueuedSyncs() {
  for (bass::HSTREAM stream : TakeQueuedSyncs()) {
    // Only a report about the stream still playing moves the music on. The
    // end and the fade of one track can both be reported, and so can several
    // fades of it: the first report replaces the stream, the rest are stale.
    if (stream == 0 || stream != mMusicStream) continue;
    const std::string next = mPendingMusic;
    DoChangeMusic(std::string());
    DoChangeMusic(next);
  }
}

void SoundSystem::DoChangeMusic(const std::string& name) {
  if (name == mCurrentMusic) {
    if (mMusicStream && bass::BASS_ChannelIsActive(mMusicStream)) return;
    if (name.empty()) return;
    if (mMusicStream) {
      bass::BASS_ChannelPlay(mMusicStream, 1);
      return;
    }
    // No stream under the current name (it was freed before a track that
    // failed to open, or the file was refused): open it again.
  } else if (mMusicStream) {
    if (bass::BASS_ChannelIsActive(mMusicStream) && !name.empty()) {
      // The current name stays until the fade has been reported.
      bass::BASS_ChannelSlideAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, 0.0f, kFadeOutMilliseconds);
      bass::BASS_ChannelSetSync(mMusicStream, kSlideEndSync, 0, &SoundSystem::OnMusicSync, nullptr);
      mPendingMusic = name;
      return;
    }
    StopMusic();
  }
  if (name.empty()) {
    mCurrentMusic.clear();
    return;
  }
  StartMusic(name);
}

void SoundSystem::StartMusic(const std::string& name) {
  const std::wstring path = base::ToWide(name, base::Utf8);
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(path);
  if (!info) return;
  std::unique_ptr<base::Stream> source = info->OpenStream();
  if (!source) {
    OE_LOG(L"Music '%s' could not be opened.\n", path);
    return;
  }
  mMusicSource = std::move(source);
  mMusicStream = bass::BASS_StreamCreateFileUser(bass::STREAMFILE_BUFFER, 0, &kMusicSourceProcs, mMusicSource.get());
  if (mMusicStream) {
    // The volume goes on before the first mix, so quiet music never starts
    // with a burst at full volume.
    bass::BASS_ChannelSetAttribute(mMusicStream, bass::BASS_ATTRIB_VOL, mMusicVolume);
    bass::BASS_ChannelPlay(mMusicStream, 1);
  } else if (bass::BASS_ErrorGetCode() != bass::BASS_ERROR_INIT) {
    OE_LOG(L"Music '%s' cannot be played (audio library error %d).\n", path, bass::BASS_ErrorGetCode());
  }
  if (!mMusicStream) mMusicSource.reset();
  if (!mPlaylist.empty()) {
    if (mMusicStream) {
      bass::BASS_ChannelSetSync(mMusicStream, bass::BASS_SYNC_END, 0, &SoundSystem::OnMusicSync, nullptr);
    }
    const auto found = std::find(mPlaylist.begin(), mPlaylist.end(), name);
    mPendingMusic = (found == mPlaylist.end() || found + 1 == mPlaylist.end()) ? mPlaylist.front() : *(found + 1);
  }
  mCurrentMusic = name;
}

void SoundSystem::StopMusic() {
  bass::BASS_ChannelStop(mMusicStream);
  // Waits for a file read or sync under way; the source is safe to delete
  // afterwards.
  bass::BASS_StreamFree(mMusicStream);
  mMusicSource.reset();
  mMusicStream = 0;
}
