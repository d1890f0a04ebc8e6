// The folder two minds cross through when creatures swap minds
// (Creature::SwapMinds, creature.h): made fresh in the system's temporary
// folder for this process alone (mode 0700, a unique name), so no other
// process or player can read, replace or race the files, and taken away
// with its two files when the swap is over.
// Contract: main (game) thread, inside the game turn. The files are
// scratch: written and read back within one call, never game state.
#pragma once

#include <string>

inline constexpr const char* kSwapMindFileA = "temp1";
inline constexpr const char* kSwapMindFileB = "temp2";

class SwapMindFolder {
 public:
  SwapMindFolder();
  ~SwapMindFolder();
  SwapMindFolder(const SwapMindFolder&) = delete;
  SwapMindFolder& operator=(const SwapMindFolder&) = delete;

  // False when no folder could be made (no mind crosses then).
  bool Ok() const { return !folder_.empty(); }
  const std::string& Path() const { return folder_; }
  // A file of the folder.
  std::string File(const char* name) const;

 private:
  std::string folder_;
};
