#include "game/boot/particlelink.h"

#include "game/boot/game.h"
#include "game/particles/display/drawing.h"
#include "game/particles/interface.h"

int32_t GameParticleLink::FrameMilliseconds() {
  // The game clock counts hundredths of a 100 ms turn: one a millisecond.
  return game_.State().IsPaused() ? 0 : game_.frameElapsed;
}

float GameParticleLink::DrawFraction() { return game_.turnFraction; }

namespace {

RZPSysInterface* AsEffect(GameThing* thing) { return dynamic_cast<RZPSysInterface*>(thing); }

}  // namespace

bool GameParticleLink::DrawPosition(GameThing* effect, TW3DVector* out) {
  RZPSysInterface* e = AsEffect(effect);
  const TW3DVector* at = e != nullptr ? e->GetPosition() : nullptr;
  if (at == nullptr) return false;
  *out = *at;
  return true;
}

void GameParticleLink::DrawEffect(GameThing* effect, const TW3DVector& at) {
  if (RZPSysInterface* e = AsEffect(effect)) QueueDrawEffect(e, game_.turnFraction, at);
}
