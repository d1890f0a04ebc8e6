// A services record (game/core/kernel/gameservices.h) in force for a test's
// scope: every slot starts with its null implementation; a test puts its own
// neighbours in `record`. The record in force before comes back at the end.
#pragma once

#include "game/core/kernel/gameservices.h"

namespace testsupport {

class ScopedServices {
 public:
  ScopedServices() : previous_(InstallGameServices(&record)) {}
  ~ScopedServices() { InstallGameServices(previous_); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

  GameServices record;

 private:
  GameServices* previous_;
};

}  // namespace testsupport
