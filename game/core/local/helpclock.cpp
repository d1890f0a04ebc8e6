/*
 * Measures ages against one shared millisecond count and pulls stamps that lie ahead of it back,
 * so an age does not come out negative.
 */
#include "game/core/local/helpclock.h"

namespace {
int32_t g_helpClock = 0;
}  // namespace

int32_t& HelpClock() { return g_helpClock; }

void ClampHelpStamps(int32_t* stamps, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (stamps[i] > g_helpClock) stamps[i] = g_helpClock;
}

float HelpSecondsSince(int32_t newest, int32_t* stamps, int32_t count) {
  if (newest <= g_helpClock) return static_cast<float>(g_helpClock - newest) * 0.001f;
  ClampHelpStamps(stamps, count);
  return 0.0f;
}
