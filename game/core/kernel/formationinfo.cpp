/*
 * Copies fixed values into two static tables that the accessors hand out by address; until
 * FillFormationTables runs, the fields it sets are zero.
 */
#include "game/core/kernel/formationinfo.h"

namespace {
GRankInfo g_ranks[kRankInfoCount];
GSquadInfo g_squads[kSquadInfoCount];
}  // namespace

GRankInfo* RankInfoTable() { return g_ranks; }
GSquadInfo* SquadInfoTable() { return g_squads; }

void FillFormationTables() {
  struct RankValues {
    int32_t heading, first, second;
  };
  // Headings 512 and 1536 are a quarter and three quarters of a turn; 0x20000 is 2.0.
  constexpr RankValues kRanks[kRankInfoCount] = {
      {0, 0x10000, 0x10000}, {512, 0x10000, 0x10000}, {1536, 0x10000, 0x10000},
      {512, 0x20000, 0x10000}, {1536, 0x20000, 0x10000}};
  for (int i = 0; i < kRankInfoCount; ++i) {
    g_ranks[i].headingOffset = kRanks[i].heading;
    g_ranks[i].firstFactor = kRanks[i].first;
    g_ranks[i].secondFactor = kRanks[i].second;
  }
  g_squads[0].rankCount = 3;
  // The last two zeros are filler: rankCount 3 ends the list, and 0 is itself a valid rank index.
  const int32_t squad0[5] = {0, 1, 2, 0, 0};
  const int32_t squad1[5] = {0, 1, 2, 3, 4};
  g_squads[1].rankCount = 5;
  for (int i = 0; i < 5; ++i) {
    g_squads[0].ranks[i] = squad0[i];
    g_squads[1].ranks[i] = squad1[i];
  }
}
