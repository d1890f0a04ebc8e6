// GBaseInfo and the registry of info records: saved games name a balance
// record by its position in this registry.
// Contract: main (game) thread. GAME STATE: the loader registers the records
// in the same order at every start-up, so a position names the same record
// in every run and on every machine. The registry does not own the records.
//
// Stand-in: the game object holds the registry's head and count; until it
// exists they live here.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"

class GBaseInfo : public Base {
 public:
  // Not registered by construction: the loader registers each record once
  // it has filled the record's first block.
  GBaseInfo() = default;

  // The record's name; null unless the class has one.
  virtual const char* GetName() { return nullptr; }
  // Red, green, blue, alpha; white unless the class has a colour.
  virtual void GetColour(uint8_t rgba[4]) {
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
  }
  // The table that holds the class's records and their number; none here.
  virtual GBaseInfo* GetTable(int32_t* count) {
    *count = 0;
    return nullptr;
  }
  // Stores a value into the class's records; nothing here.
  virtual void SetTableValue(uint32_t /*value*/, int32_t /*offset*/, int32_t /*unused*/) {}

  GBaseInfo* nextInfo = nullptr;  // next record of the registry
  int32_t serial = 0;             // order of registration
};

// Gives the record the next serial number and pushes it at the head. A
// record already registered is left where it is.
void RegisterInfo(GBaseInfo* info);
// 0 for the most recently registered record; -1 when not registered (or null).
// Both lookups take constant time (a save and the state hash ask them for
// every object).
int32_t InfoPosition(const GBaseInfo* info);
// The record at a position; null for a negative position or past the end.
GBaseInfo* InfoAt(int32_t position);
int32_t InfoCount();
// A record a later save format added: a saved game of an earlier format
// named every record registered before it one position farther from the
// newest's. Marked once the tables are filled; forgotten with them.
void MarkInfoAddedInFormat(const GBaseInfo* info, int32_t format);
// Today's position of the record a saved game of `format` named at
// `position`.
int32_t InfoPositionFromFormat(int32_t position, int32_t format);
// Forgets every record (the game object's end); serials start again at 0.
void ClearInfoRegistry();
