#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/gameworldstate.h"

namespace {
struct SyncCounterState {
  uint32_t counts[kSyncCounterCount] = {};
};
const PerGame<SyncCounterState> kPerGame;
}  // namespace

void CountSync(SyncCounter counter, uint32_t amount) {
  if (counter < kSyncCounterCount) kPerGame->counts[counter] += amount;
}

uint32_t SyncCount(SyncCounter counter) { return counter < kSyncCounterCount ? kPerGame->counts[counter] : 0; }

void ClearSyncCounts() {
  for (uint32_t& c : kPerGame->counts) c = 0;
}
