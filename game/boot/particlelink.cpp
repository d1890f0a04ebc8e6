#include "game/boot/particlelink.h"

#include "game/boot/game.h"
#include "game/core/kernel/savefactory.h"
#include "game/particles/hooks.h"
#include "game/particles/interface.h"

int32_t GameParticleLink::FrameMilliseconds() {
  // The game clock counts hundredths of a 100 ms turn: one a millisecond.
  return game_.IsPaused() ? 0 : game_.frameElapsed;
}

bool GameParticleLink::IsPaused() { return game_.IsPaused(); }
float GameParticleLink::DrawFraction() { return game_.turnFraction; }
GPlayer* GameParticleLink::NeutralPlayer() { return game_.GetPlayer(game_.neutralPlayer); }
GPlayer* GameParticleLink::PlayerByNumber(int32_t number) { return game_.GetPlayer(number); }

int32_t GameParticleLink::PlayerNumber(GPlayer* player) {
  for (int32_t n = 0; n < kPlayerCount; ++n)
    if (player == &game_.players[n]) return n;
  return -1;
}

uint32_t GameParticleLink::PlayerColourValue(GPlayer* player) {
  return PlayerNumber(player) >= 0 ? player->colour : 0xFFFFFFFFu;
}

uint32_t GameParticleLink::PlayerColourOfNumber(int32_t number) {
  const GPlayer* player = game_.GetPlayer(number);
  return player != nullptr ? player->colour : 0xFFFFFFFFu;
}

void GameParticleLink::PreTurn() { PSysUpdateTurnEarly(); }
void GameParticleLink::Turn() { PSysUpdateTurn(); }

namespace {

RZPSysInterface* AsEffect(GameThing* thing) { return dynamic_cast<RZPSysInterface*>(thing); }

GameThing* MakeEffectForLoad() { return PSYS_NEW RZPSysInterface(); }

}  // namespace

void RegisterParticleEffectSaveClass() { RegisterSaveClass(165, &MakeEffectForLoad, "RZPSysInterface"); }

GameThing* GameParticleLink::CreateEffect(int32_t kind, const TW3DVector& at, float scale) {
  return RZPSysInterface::Create(nullptr, kind, &at, nullptr, scale, 1);
}

int GameParticleLink::StopEffect(GameThing* effect) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr) return 0;
  e->CloseDown();
  return 1;
}

// The option of a spot visual's effect is its alpha (0..255).
void GameParticleLink::SetEffectOption(GameThing* effect, int32_t value) {
  if (RZPSysInterface* e = AsEffect(effect)) e->SetAlpha(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
}

int GameParticleLink::AttachEffect(GameThing* effect, GameThing* thing) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr || thing == nullptr) return 0;
  e->AddTargetObject(thing);
  return 1;
}

void GameParticleLink::MoveEffect(GameThing* effect, const TW3DVector& at) {
  if (RZPSysInterface* e = AsEffect(effect)) e->MoveTo(at);
}

int GameParticleLink::ProcessEffect(GameThing* effect, float strength) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr) return kPSysFinished;
  PSysUpdateParams params;
  params.scale = strength;
  params.value = 0.0f;
  params.enabled = 1;
  return e->UpdateOneTurn(&params);
}

bool GameParticleLink::EffectPosition(GameThing* effect, bool, TW3DVector* out) {
  RZPSysInterface* e = AsEffect(effect);
  const TW3DVector* at = e != nullptr ? e->GetPosition() : nullptr;
  if (at == nullptr) return false;
  *out = *at;
  return true;
}

void GameParticleLink::DrawEffect(GameThing* effect, const TW3DVector& at) {
  if (RZPSysInterface* e = AsEffect(effect)) e->QueueDraw(game_.turnFraction, at);
}

void GameParticleLink::ReleaseEffect(GameThing* effect) { delete AsEffect(effect); }
