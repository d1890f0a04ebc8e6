/*
 * Holds the leak tracker as a function-local static, built on the first StartGameLeakLog call, and
 * reports recording only once it exists.
 */
#include "game/core/local/leaklog.h"

#include "twlib/memory/memoryleak.h"

namespace {
TWMemoryLeak* g_tracker = nullptr;
bool g_recording = false;
}  // namespace

TWMemoryLeak& StartGameLeakLog() {
  static TWMemoryLeak tracker;
  g_tracker = &tracker;
  return tracker;
}

TWMemoryLeak* GameLeakTracker() { return g_tracker; }
void SetGameLeakRecording(bool on) { g_recording = on; }
bool GameLeakRecording() { return g_recording && g_tracker != nullptr; }
