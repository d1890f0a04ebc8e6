/*
 * Answers the particle code's questions about the running game (frame time, local hand, camera,
 * local player) and passes force effects and effect drawing on to it. Values are read afresh from
 * game_ or the global camera at each call, so a hand that appears or goes is noticed at the next
 * one. The queries that fill an out pointer leave it untouched when they return false, so test the
 * result before using it.
 */
#include "game/boot/particlelink.h"

#include "game/boot/game.h"
#include "game/particles/display/drawing.h"
#include "game/control/forcefeedback.h"
#include "game/hand/hand.h"
#include "game/particles/display/hand_fx.h"
#include "game/particles/game_link.h"
#include "game/particles/interface.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spellseed.h"
#include "tw3dlib/camera/camera.h"

int32_t GameParticleLink::FrameMilliseconds() {
  // The game clock counts hundredths of a 100 ms turn: one a millisecond.
  return game_.State().IsPaused() ? 0 : game_.frameElapsed;
}

float GameParticleLink::DrawFraction() { return game_.turnFraction; }

bool GameParticleLink::HasLocalHand() { return game_.hand.Hand() != nullptr; }

bool GameParticleLink::HandGlowRequested() {
  const GInterfaceStatus* status = game_.GetLocalInterfaceStatus();
  // The cast gives null for an empty hand as well as for a held object of another type, so the one
  // null test below covers both, and a missing status too.
  const auto* seed = status != nullptr ? dynamic_cast<const SpellSeed*>(status->GetHeldObject()) : nullptr;
  return seed != nullptr && seed->ready != 0 && (seed->flags & kThingRemoved) == 0;
}

bool GameParticleLink::LocalHandPosition(TW3DVector* out) {
  CHand* hand = game_.hand.Hand();
  if (hand == nullptr) return false;
  *out = hand->position;
  return true;
}

float GameParticleLink::LocalHandScale() {
  CHand* hand = game_.hand.Hand();
  return hand != nullptr ? hand->DisplayScale() : 1.0f;
}

bool GameParticleLink::CameraPosition(TW3DVector* out) {
  *out = TW3DCamera::Get().eye;
  return true;
}

GPlayer* GameParticleLink::LocalPlayer() { return game_.GetLocalPlayer(); }

bool GameParticleLink::IsLocalStatus(const void* status) {
  // Without the null test, a null status would match as local whenever there is no local status.
  return status != nullptr && status == game_.GetLocalInterfaceStatus();
}

void GameParticleLink::StartForceEffect(int32_t number, uint32_t iterations) {
  ::StartForceEffect(&game_.localControl, number, iterations);
}

void GameParticleLink::StopForceEffect(int32_t number) { ::StopForceEffect(&game_.localControl, number); }

bool GameParticleLink::LocalHandMatrix(TW3DMatrix* out) {
  CHand* hand = game_.hand.Hand();
  if (hand == nullptr) return false;
  *out = hand->world;
  return true;
}

bool GameParticleLink::CameraMatrix(TW3DMatrix* out) {
  *out = TW3DCamera::Get().cameraToWorld;
  return true;
}

float GameParticleLink::CameraNearDistance() { return TW3DCamera::Get().nearDistance; }

uint32_t GameParticleLink::LocalPlayerColour() {
  GPlayer* player = game_.GetLocalPlayer();
  return player != nullptr ? PSysGame().PlayerColourValue(player) : 0xFFFFFFFFu;
}

HandEffects* GameParticleLink::CreateHandEffects() { return CreatePHandFX(); }

namespace {

// Null for a null thing and for one that is not a particle effect.
RZPSysInterface* AsEffect(GameThing* thing) { return dynamic_cast<RZPSysInterface*>(thing); }

}  // namespace

bool GameParticleLink::DrawPosition(GameThing* effect, TW3DVector* out) {
  RZPSysInterface* e = AsEffect(effect);
  // A thing that is no effect and an effect without a position both end as null here.
  const TW3DVector* at = e != nullptr ? e->GetPosition() : nullptr;
  if (at == nullptr) return false;
  *out = *at;
  return true;
}

void GameParticleLink::DrawEffect(GameThing* effect, const TW3DVector& at) {
  // Draws at the caller's position, not the effect's own; other things are silently ignored.
  if (RZPSysInterface* e = AsEffect(effect)) QueueDrawEffect(e, game_.turnFraction, at);
}
