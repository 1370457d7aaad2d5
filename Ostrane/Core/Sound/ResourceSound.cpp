/*
 * Loads a sound file into an audio-library sample and frees it again. DoLoad finds the file by
 * name, reads it whole into memory and hands the bytes to the library; DoUnLoad frees the
 * resulting handle. Only a missing file fails the load: one that cannot be opened or is refused
 * leaves mSample at 0 and still reports success.
 */
#include "Ostrane/Core/Sound/ResourceSound.h"

#include "Ostrane/Core/Base/Log.h"
#include "Ostrane/Core/Base/Stream.h"
#include "Ostrane/Core/File/FileContainer.h"
#include "Ostrane/Core/File/FileManager.h"
#include "Ostrane/Core/Resource/ResourceManager.h"

#include <vector>

namespace resource {

namespace {

const wchar_t* const kSoundExtensions[] = {L"", L".ogg", L".wav"};

} // namespace

OEResultEnum ResourceSound::Release() { return ResourceManager::Instance()->Release(this); }

OEResultEnum ResourceSound::DoLoad() {
  int found = 0;
  std::unique_ptr<file::FileInfo> info = file::FileManager::Instance()->Open(Name(), kSoundExtensions, 3, &found);
  if (!info) return OE_FAIL;
  // The path only serves the log messages; an index outside the table falls back to the bare name.
  const std::wstring path = Name() + kSoundExtensions[found >= 0 && found < 3 ? found : 0];
  std::unique_ptr<base::Stream> stream = info->OpenStream();
  if (!stream) {
    OE_LOG(L"Sound '%s' could not be opened.\n", path);
    return OE_OK;
  }
  const uint32_t size = stream->Size();
  // The spare byte keeps data() non-null when the file is empty.
  std::vector<uint8_t> buffer(static_cast<size_t>(size) + 1, 0);
  const uint32_t got = size > 0 ? stream->Read(buffer.data(), size) : 0;
  // A damaged entry may deliver less than its size; only the bytes that
  // came are handed on.
  if (got < size) OE_LOG(L"Sound '%s' is short: %u of %u bytes read.\n", path, got, size);
  mSample = bass::BASS_SampleLoad(1, buffer.data(), 0, got, 65535, 0);
  // Without an output device every sample is refused; that was logged once.
  if (!mSample && bass::BASS_ErrorGetCode() != bass::BASS_ERROR_INIT) {
    OE_LOG(L"Sound '%s' was refused by the audio library (error %d); it will play nothing.\n", path,
           bass::BASS_ErrorGetCode());
  }
  return OE_OK;
}

OEResultEnum ResourceSound::DoUnLoad() {
  if (mSample) bass::BASS_SampleFree(mSample);
  // Zeroed so that a second unload frees nothing.
  mSample = 0;
  return OE_OK;
}

} // namespace resource
