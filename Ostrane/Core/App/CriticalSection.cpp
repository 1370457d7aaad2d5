#include "Ostrane/Core/App/CriticalSection.h"

namespace app {

CriticalSection& GlobalCriticalSection() {
  // Built on first use and never destroyed, so it outlives every exit-time
  // destructor that might still take it.
  static CriticalSection* section = new CriticalSection;
  return *section;
}

} // namespace app
