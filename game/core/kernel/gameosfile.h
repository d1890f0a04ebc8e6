// GameOSFile: the save-game stream's guarded field operations and running
// check value, as the game-thing base classes use them.
// Contract: main (game) thread; a stream belongs to the save or load that
// opened it. GAME STATE: the bytes are a saved game (little-endian, field by
// field). Every guarded write or read does nothing while its global ok flag
// is 0 and clears the flag when the file reports a failure (a short read
// counts as one), so one failure turns the rest of that save or load into
// no-ops. After n bytes the check value grows by the field's first byte + n.
//
// Stand-in: only the field layer of the save-game stream is here; the file
// header, thing and info references and the object factory belong to the
// save-game file's own code, which replaces this header.
#pragma once

#include <cstdint>
#include <vector>

#include "twfile/tw_os_file.h"

class GBaseInfo;
class GameThing;

class GameOSFile : public TWReleasedOSFile {
 public:
  // Saving and loading set their flag to 1 before they start.
  static void BeginSave() { writeOk = 1; }
  static void BeginLoad() { readOk = 1; }
  static int32_t writeOk;
  static int32_t readOk;

  void SaveBytes(const void* bytes, uint32_t count);
  void LoadBytes(void* bytes, uint32_t count);
  void Save1(uint8_t v);
  void Save2(uint16_t v);
  void Save4(uint32_t v);
  void Save4(int32_t v) { Save4(static_cast<uint32_t>(v)); }
  void SaveFloat(float v);
  // Bytes left untouched by a failed read stay as they were.
  void Load1(uint8_t* v);
  void Load2(uint16_t* v);
  void Load4(uint32_t* v);
  void Load4(int32_t* v);
  void LoadFloat(float* v);

  // The running check value as a guarded 4-byte field (never compared).
  void WriteCheckValue();
  void ReadCheckValue();

  // An info record as its position in the info registry; -1 for none or
  // unregistered. Reading gives null for -1 or a position past the end.
  void WriteInfoRef(const GBaseInfo* info);
  GBaseInfo* ReadInfoRef();
  // A thing as its 1-based place in `things` (4 bytes); 0 for null or a
  // thing not in the table. Stand-in: the save-game file's code fills
  // `things` with the things already written (or read) in stream order.
  void WriteThingRef(const GameThing* thing);
  GameThing* ReadThingRef();
  std::vector<GameThing*> things;

  uint32_t checkValue = 0;
};
