// The formation records: five ranks (a heading offset and two distance
// factors each) and two squads (a rank count and five rank indices).
// Contract: main (game) thread. GAME STATE: static tables that the game data
// record's constructor fills with fixed values, identical on every machine.
//
// Stand-in: the formation records belong to the magic and spells code; the
// least of them that the game data record fills lives here until it exists.
#pragma once

#include <cstdint>

#include "game/core/kernel/inforegistry.h"

class GRankInfo : public GBaseInfo {
 public:
  int32_t headingOffset = 0;  // 2048ths of a turn
  int32_t firstFactor = 0;    // 16.16
  int32_t secondFactor = 0;   // 16.16
};

class GSquadInfo : public GBaseInfo {
 public:
  int32_t rankCount = 0;
  int32_t ranks[5] = {};
};

inline constexpr int kRankInfoCount = 5;
inline constexpr int kSquadInfoCount = 2;

GRankInfo* RankInfoTable();    // kRankInfoCount records
GSquadInfo* SquadInfoTable();  // kSquadInfoCount records

// Gives both tables their fixed values (done by the game data record's constructor).
void FillFormationTables();
