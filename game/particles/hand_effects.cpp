/*
 * Keeps one hand effect set per game and runs its share of each game turn. UpdateTurn sends six
 * members through TurnStep, which makes a missing effect from its table slot, steps it and deletes
 * it once it has finished, so the next turn makes it anew. Pick-up and put-down effects start on
 * request instead, each start replacing the one before. StopAll empties the set, and ShutDown also
 * drops the loaded effect files.
 */
#include "game/particles/hand_effects.h"

#include <memory>

#include "game/core/kernel/gameworldstate.h"
#include "game/particles/effect_file.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "game/particles/interface.h"

namespace {

struct HandEffectsState {
  std::unique_ptr<LocalHandEffectSet> set;
};
const PerGame<HandEffectsState> kPerGame;

// Made when missing; updated with default parameters and the turn's length;
// deleted once it has finished.
void TurnStep(RZPSysInterface*& effect, int32_t slot, int32_t synchronised, bool oneTurn) {
  if (effect == nullptr) {
    // A missing file is not asked for an effect every turn: its refusal is
    // reported once.
    if (GetEffectFile(slot) == nullptr) return;
    effect = LocalHandEffectSet::Make(slot, synchronised);
  }
  // When creation gave nothing, the member stays null and the next turn tries again.
  if (effect == nullptr) return;
  const PSysUpdateParams params;
  const int answer = oneTurn ? effect->UpdateOneTurn(&params)
                             : effect->Update(&params, PSysGame().MillisecondsPerTurn());
  if (answer == 5) LocalHandEffectSet::Delete(effect);
}

}  // namespace

int32_t PickUpEffectSlot(int32_t kind) {
  switch (kind) {
    case 1: return 108;
    case 2: return 110;
    case 3: return 109;
    default: return 107;
  }
}

int32_t PutDownEffectSlot(bool wood, int32_t poisoned) {
  if (wood) return 112;
  // Only the low byte counts: 256 gives 113, while 257 gives 111.
  return (poisoned & 0xFF) != 0 ? 111 : 113;
}

LocalHandEffectSet::~LocalHandEffectSet() { StopAll(); }

RZPSysInterface* LocalHandEffectSet::Make(int32_t slot, int32_t synchronised) {
  return RZPSysInterface::Create(nullptr, slot, nullptr, nullptr, 1.0f, synchronised);
}

void LocalHandEffectSet::Delete(RZPSysInterface*& effect) {
  delete effect;
  effect = nullptr;
}

// The fire and the lightning strike are made synchronised and draw from the shared random
// generator, so their order must be the same on every machine. The explosion alone is stepped by
// UpdateOneTurn; the others receive the turn's length in milliseconds.
void LocalHandEffectSet::UpdateTurn() {
  TurnStep(explosion, kHandExplosionEffect, 0, true);
  TurnStep(fire, kHandFireEffect, 1, false);
  TurnStep(manaPath, kHandManaPathEffect, 0, false);
  TurnStep(beliefSprites, kHandBeliefSpriteEffect, 0, false);
  TurnStep(gesture, kHandGestureEffect, 0, false);
  TurnStep(lightningStrike, kHandLightningStrikeEffect, 1, false);
}

void LocalHandEffectSet::LoadTurnEffectFiles() {
  // These slots must match the ones UpdateTurn uses, or a file is first read in the middle of a
  // turn. The results are dropped because the table keeps the files.
  for (const int32_t slot : {kHandExplosionEffect, kHandFireEffect, kHandManaPathEffect, kHandBeliefSpriteEffect,
                             kHandGestureEffect, kHandLightningStrikeEffect})
    GetEffectFile(slot);
}

void LocalHandEffectSet::StartPickUp(int32_t kind) {
  Delete(pickUp);
  pickUp = Make(PickUpEffectSlot(kind), 0);
}

void LocalHandEffectSet::StopPickUp() { Delete(pickUp); }

void LocalHandEffectSet::StartPutDown(bool wood, int32_t poisoned, float maximumAge, const TW3DVector& hand) {
  Delete(putDown);
  putDown = Make(PutDownEffectSlot(wood, poisoned), 0);
  putDownMaximumAge = maximumAge;
  putDownHand = hand;
}

// The set keeps ownership. UpdateTurn deletes this effect when it finishes, so callers should ask
// again rather than hold the pointer across turns.
RZPSysInterface* LocalHandEffectSet::GetManaPathEffect() {
  if (manaPath == nullptr) manaPath = Make(kHandManaPathEffect, 0);
  return manaPath;
}

void LocalHandEffectSet::StopAll() {
  Delete(fire);
  Delete(pickUp);
  Delete(putDown);
  Delete(glow);
  glowOn = false;
  Delete(gesture);
  Delete(lightningStrike);
  Delete(manaPath);
  Delete(beliefSprites);
  Delete(selection);
  selectionOn = false;
  Delete(explosion);
}

void LocalHandEffectSet::ShutDown() {
  // The effects go first, while the files they were made from are still loaded.
  StopAll();
  ClearEffectFileTable();
}

LocalHandEffectSet* PSysHandEffects() { return kPerGame->set.get(); }

void PSysCreateHandEffects() {
  if (kPerGame->set != nullptr) return;
  kPerGame->set = std::make_unique<LocalHandEffectSet>();
  kPerGame->set->Start();
}

void PSysDeleteHandEffects() {
  if (kPerGame->set == nullptr) return;
  kPerGame->set->End();
  kPerGame->set->ShutDown();
  kPerGame->set.reset();
}
