// The turn's synchronisation counters: sixteen counts that the simulation
// adds to as it runs, sent with every networked turn (words 3..18 of the
// sync record) so that machines whose worlds part are found at the turn they
// part, and cleared once each turn's packets are read.
// Contract: main (game) thread, no locks. GAME STATE: only the simulation
// counts, alike on every machine; nothing local (drawing, sound, the
// interface's own effects) may add to a counter.
#pragma once

#include <cstdint>

#include "game/core/kernel/gameworldstate.h"

inline constexpr uint32_t kSyncCounterCount = 16;

// What each counter counts, in the record's fixed order.
enum SyncCounter : uint32_t {
  kSyncLivings = 0,          // living things' turns
  kSyncCreatures = 1,        // creatures given their share of the turn, and their turns' own sums
  kSyncTowns = 2,            // the towns' desire evaluations (the towns are not built)
  kSyncCommands = 3,         // commands the dispatcher ran
  kSyncRefused = 4,          // commands and blocks the dispatcher refused
  kSyncMobiles = 5,          // mobile objects whose positions joined the sync check
  kSyncDeletions = 6,        // things the deferred deletion deleted
  kSyncDraws = 7,            // draws from the synchronized generator
  kSyncPhysics = 8,          // physics records stepped
  kSyncPlayers = 9,          // player turns
  kSyncGroups = 10,          // group behaviours updated
  kSyncPathSteps = 11,       // path followers' steps
  kSyncFish = 12,            // fish schools updated
  kSyncRings = 13,           // influence rings followed
  kSyncNatives = 14,         // native functions the script machine called
  kSyncFootpathFinders = 15, // footpath finders' steps
};

namespace synccounters_detail {
// The game's counts (counted in the hottest loops of the turn: inline).
struct Counts {
  uint32_t counts[kSyncCounterCount] = {};
};
extern const PerGame<Counts> kCounts;
}  // namespace synccounters_detail

inline void CountSync(SyncCounter counter, uint32_t amount = 1) {
  if (counter < kSyncCounterCount) synccounters_detail::kCounts->counts[counter] += amount;
}
uint32_t SyncCount(SyncCounter counter);
void ClearSyncCounts();
