#pragma once
// A sound file decoded into an audio-library sample, shared by every Sound
// made from the same name.
#include "Ostrane/Core/Resource/Resource.h"
#include "Platform/bass/Bass.h"

namespace resource {

class ResourceSound : public Resource {
 public:
  OEResultEnum Release() override;

  // 0 while not loaded, and when the library refused the file: such a
  // resource still counts as loaded, and its channels play nothing.
  bass::HSAMPLE Sample() const { return mSample; }

 protected:
  // The bare name first, then ".ogg" and ".wav"; 1 when none exists.
  OEResultEnum DoLoad() override;
  OEResultEnum DoUnLoad() override;

 private:
  bass::HSAMPLE mSample = 0;
};

} // namespace resource
