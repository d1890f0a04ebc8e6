#include "game/core/kernel/synccounters.h"

namespace {
uint32_t g_counts[kSyncCounterCount] = {};
}  // namespace

void CountSync(SyncCounter counter, uint32_t amount) {
  if (counter < kSyncCounterCount) g_counts[counter] += amount;
}

uint32_t SyncCount(SyncCounter counter) { return counter < kSyncCounterCount ? g_counts[counter] : 0; }

void ClearSyncCounts() {
  for (uint32_t& c : g_counts) c = 0;
}
