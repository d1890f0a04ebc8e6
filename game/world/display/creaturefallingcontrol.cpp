#include "game/world/display/creaturefallingcontrol.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/display/creaturefalling.h"

namespace {

struct FallingControl {
  ~FallingControl() { delete sequence; }
  FallingSequenceOutput* output = nullptr;
  FallingSequence* sequence = nullptr;
};
const PerGame<FallingControl> kFalling;

}  // namespace

void SetFallingSequenceOutput(FallingSequenceOutput* output) {
  if (output == nullptr) StopFallingSequence();
  kFalling->output = output;
}

bool StartFallingSequence() {
  StopFallingSequence();
  FallingControl& f = *kFalling;
  if (f.output == nullptr) return false;
  auto* made = new FallingSequence(*f.output);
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
