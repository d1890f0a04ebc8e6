// A town's record of the attacks on it, player by player: the harm each
// player's attacks did in all, the turn of the last one and its parts (burn
// against crush and hit). Every harmful effect applied to one of the town's
// things reaches it here (spells, thrown things, fire counted for a player,
// a creature's blow that names its creature); the rival god's defence
// desires read the records.
#include <cmath>
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"

namespace {

// The players whose attacks make a threat (the neutral player's do not).
constexpr int32_t kThreatPlayers = 7;
// A threat fades over this many turns after the attack.
constexpr float kThreatTurns = 600.0f;

bool Sound(float v) { return std::isfinite(v) && v >= 0.0f; }

float Positive(float v) { return v > 0.0f ? v : 0.0f; }

}  // namespace

void TownHitRecord::Archive(GameArchive& ar) {
  ar.Field(harm);
  ar.Field(lastHitTurn);
  ar.Field(burn);
  ar.Field(physical);
  if (ar.Reading() && ar.Ok() && (!Sound(harm) || !Sound(burn) || !Sound(physical) || lastHitTurn < 0))
    ar.Fail("a town's hit record is damaged (harm " + std::to_string(harm) + ", turn " + std::to_string(lastHitTurn) +
            ")");
}

void Town::NoteAttack(const EffectValues& effect, float amount) {
  if (!(amount > 0.0f) || !std::isfinite(amount)) return;
  GPlayer* attacker = effect.GetSourcePlayer();
  if (attacker == nullptr) attacker = effect.GetCreditedPlayer();
  if (attacker == nullptr) return;
  const int32_t p = CurrentGame().World().PlayerNumber(attacker);
  if (p < 0 || p >= kPeoplePlayers) return;
  TownHitRecord& r = hits[p];
  r.harm += amount;
  r.lastHitTurn = PeopleTurn();
  r.burn = Positive(effect.values[kEffectHeat]);
  r.physical = Positive(effect.values[kEffectDamage]) + Positive(effect.values[kEffectDamage2]);
}

int Town::GetThreat(float* value, float* burn, float* physical) const {
  *value = 0.0f;
  *burn = 0.0f;
  *physical = 0.0f;
  const int32_t now = PeopleTurn();
  int32_t found = -1;
  float strongest = 0.0f;
  for (int32_t p = 0; p < kThreatPlayers; ++p) {
    const TownHitRecord& r = hits[p];
    if (r.lastHitTurn <= 0) continue;
    float age = static_cast<float>(now - r.lastHitTurn) / kThreatTurns;
    age = age < 0.0f ? 0.0f : (age > 1.0f ? 1.0f : age);
    const float s = 1.0f - age * age * age;
    if (found < 0 || s > strongest) {
      found = p;
      strongest = s;
    }
  }
  if (found < 0) return 0;
  *value = strongest;
  *burn = hits[found].burn;
  *physical = hits[found].physical;
  return *burn > 0.0f || *physical > 0.0f ? 1 : 0;
}

const TownHitRecord& Town::HitRecord(int32_t player) const {
  static const TownHitRecord kNone{};
  return player >= 0 && player < kPeoplePlayers ? hits[player] : kNone;
}
