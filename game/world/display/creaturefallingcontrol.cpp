/*
 * Keeps at most one falling sequence per game and drives it each frame. A start first ends the
 * running sequence, then needs an installed output, and records the new sequence only once its own
 * Start has succeeded, so the update never steps one that failed to start.
 */
#include "game/world/display/creaturefallingcontrol.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/display/creaturefalling.h"

namespace {

struct FallingControl {
  ~FallingControl() { delete sequence; }
  FallingSequence* sequence = nullptr;
};
const PerGame<FallingControl> kFalling;
// The drawn game's output outlives the worlds it shows (a new game drops the
// world's modules): it is the process's, not a world's.
FallingSequenceOutput* g_output = nullptr;

}  // namespace

void SetFallingSequenceOutput(FallingSequenceOutput* output) {
  // Stopped before the pointer is cleared, because the running sequence was constructed on that
  // output.
  if (output == nullptr) StopFallingSequence();
  g_output = output;
}

bool StartFallingSequence() {
  StopFallingSequence();
  FallingControl& f = *kFalling;
  if (g_output == nullptr) return false;
  auto* made = new FallingSequence(*g_output);
  if (!made->Start()) {
    delete made;
    return false;
  }
  f.sequence = made;
  return true;
}

void StopFallingSequence() {
  FallingControl& f = *kFalling;
  if (f.sequence == nullptr) return;
  FallingSequence* running = f.sequence;
  // Taken out of the record before Stop, so a call back into this module finds nothing running and
  // cannot delete it twice.
  f.sequence = nullptr;
  running->Stop();
  delete running;
}

void UpdateFallingSequence(float frameSeconds) {
  FallingSequence* running = kFalling->sequence;
  if (running == nullptr) return;
  running->UpdateTimeline();
  running->DrawBody(frameSeconds);
  running->DrawRings(frameSeconds);
}

FallingSequence* RunningFallingSequence() { return kFalling->sequence; }
