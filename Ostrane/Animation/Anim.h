#pragma once
// An animation instance: something that can be set to a time.
#include "Ostrane/Core/Base/Result.h"

namespace animation {

class Anim {
 public:
  virtual ~Anim() = default;
  virtual OEResultEnum Apply(float time) = 0;
};

} // namespace animation
