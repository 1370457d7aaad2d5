#pragma once
#include "Ostrane/Core/Base/Singletone.h"
#include "Ostrane/Core/File/Win32/UserDataFileContainerWin32.h"

namespace file {

// The per-user container as a singleton, made on first use.
class UserDataFileContainer : public UserDataFileContainerWin32, public base::Singletone<UserDataFileContainer> {
 public:
  UserDataFileContainer() = default;
  static UserDataFileContainer* Create() { return Instance(); }
};

} // namespace file
