/*
 * Holds, reads and clears the per-game synchronisation counts; a counter outside the table reads
 * as 0.
 */
#include "game/core/kernel/synccounters.h"

namespace synccounters_detail {
const PerGame<Counts> kCounts;
}  // namespace synccounters_detail

using synccounters_detail::kCounts;

uint32_t SyncCount(SyncCounter counter) { return counter < kSyncCounterCount ? kCounts->counts[counter] : 0; }

void ClearSyncCounts() {
  for (uint32_t& c : kCounts->counts) c = 0;
}
