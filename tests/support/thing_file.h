// One thing (and the records it names) written to a saved-game stream file
// (or to memory) and read back, for the tests that check a record's bytes round-trip and
// that a damaged one is refused.
#pragma once

#include <fstream>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"

namespace testsupport {

// The file's bytes after writing the thing's reference (and its record).
inline std::string SaveThingFile(GameThing* thing, const std::string& path) {
  {
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(thing);
    EXPECT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The thing's reference (and its record) written alone into memory.
inline std::vector<uint8_t> SaveThingMemory(GameThing* thing) {
  GameOSFile file;
  GameOSFile::BeginSave();
  file.StartMemoryOnly();
  file.WriteThingRef(thing);
  EXPECT_NE(GameOSFile::writeOk, 0);
  return file.TakeBuffer();
}

// The thing read from the file, each loaded record's AfterLoad run when
// asked; a refused file leaves nothing behind and answers null, `error`
// holding the reason.
inline GameThing* LoadThingFile(const std::string& path, std::string* error, bool afterLoad) {
  GameOSFile file;
  EXPECT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  GameThing* t = file.ReadThingRef();
  *error = file.LastError();
  if (t == nullptr || GameOSFile::readOk == 0) {
    file.DeleteUnclaimedRecords();
    return nullptr;
  }
  if (afterLoad)
    for (GameThing* thing : file.loaded) thing->AfterLoad();
  return t;
}

}  // namespace testsupport
