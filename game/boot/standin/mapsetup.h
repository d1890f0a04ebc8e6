// Stand-in for the map set-up files' reader: the least a new game asks of
// ".\Scripts\Map.txt". It follows the start-up file's LOAD_FEATURE_SCRIPT
// to the land set-up file and takes its SET_LAND_NUMBER and
// LOAD_LANDSCAPE; the commands that create things belong to the full reader.
// Contract: main thread. The land number is game state.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kMapStartupFile[] = ".\\Scripts\\Map.txt";

struct NewLandResult {
  bool ok = false;            // the start-up file and its land file were read
  int32_t landNumber = 0;
  std::string landFile;       // the land set-up file named by the start-up file
  std::string landscapeFile;  // LOAD_LANDSCAPE of the land file ("" when none)
};

// SetupNewLand: runs the start-up file.
NewLandResult SetupNewLand();
// The quoted first argument of `command(...)` on a line of `text`; "" when absent.
std::string FindCommandText(const std::string& text, const char* command);
