#include "game/core/local/helpclock.h"

namespace {
int32_t g_helpClock = 0;
}  // namespace

int32_t& HelpClock() { return g_helpClock; }
