// The footpath files (game/world footpaths): 1 when the file was loaded.
// Contract: main (game) thread. GAME STATE: the game state installs its own
// loader; NoFootpathFiles loads nothing (one module's tests).
#pragma once

#include <cstdint>

class FootpathFiles {
 public:
  virtual ~FootpathFiles() = default;

  virtual int Load(const char* path) = 0;
};
