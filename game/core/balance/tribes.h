// The nine tribes: their kinds and names, the nine tribe records filled from
// the balance tables, and the look-ups by kind, by name and by a
// tribe-prefixed name.
// Contract: main thread. GAME STATE: the records are filled once at start-up
// and only read afterwards; the look-ups are pure.
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords.h"

enum TribeKind : int32_t {
  kTribeCeltic = 0,
  kTribeAfrican,
  kTribeAztec,
  kTribeJapanese,
  kTribeIndian,
  kTribeEgyptian,
  kTribeGreek,
  kTribeNorse,
  kTribeTibetan,
  kTribeCount
};

// The nine names in kind order and the end marker "LAST_ERROR" (index 9).
extern const char* const kTribeNames[kTribeCount + 1];

class GTribeInfo : public GBaseInfo {
  VELDMARK_INFO_ROOT(12)
  // The first of the nine records; count 9 (the end marker is no tribe).
  GBaseInfo* GetTable(int32_t* count) override;
  int32_t TribeKindValue() const { return own.I32(0); }
  int32_t SecondValue() const { return own.I32(4); }
  int32_t ThirdValue() const { return own.I32(8); }
  // The record's place in the table, which is its tribe kind.
  int32_t Kind() const;
};

GTribeInfo* TribeInfoTable();
// Record `kind`; null outside 0..8.
GTribeInfo* GetTribeInfo(int32_t kind);
// The record whose tribe name matches (any letter case); null for any other
// text, "LAST_ERROR" included.
GTribeInfo* GetTribeInfoByName(const char* name);
// For names "<TRIBE>_<entry>" of tables with `perTribe` entries per tribe:
// (tribe kind x perTribe) + the entry's place among `entries`; -1 when the
// name has no tribe prefix, no '_' after it, or no such entry.
int32_t FindTribePrefixedIndex(const char* name, const char* const* entries, int32_t perTribe);
