// One thing's saved record as bytes, and bytes loaded into a fresh thing:
// for the tests that save a record, load it back and compare, and that feed
// a damaged record to a load.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// The thing's record (its save type and instance words first).
inline std::vector<char> SavedRecord(GameThing* thing, const TempDir& dir, const char* name) {
  const std::string path = (dir.Path() / name).string();
  {
    GameOSFile file;
    if (file.Open(path.c_str(), 0) != TW_OK) return {};
    GameOSFile::BeginSave();
    thing->Save(&file);
    file.Close();
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the bytes into `into`; the stream's verdict and its error text.
inline bool LoadedRecord(const std::vector<char>& bytes, GameThing* into, const TempDir& dir, std::string* error) {
  const std::string path = (dir.Path() / "in.sav").string();
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  GameOSFile file;
  if (file.Open(path.c_str(), 2) != TW_OK) return false;
  GameOSFile::BeginLoad();
  int32_t type = 0, index = 0;
  file.Load4(&type);
  file.Load4(&index);
  const bool ok = into->Load(&file) == 1 && GameOSFile::readOk != 0;
  *error = file.LastError();
  return ok;
}

}  // namespace testsupport
