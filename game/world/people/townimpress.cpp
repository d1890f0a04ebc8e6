// A town's impressions: the impressive events each player makes at it (a
// thing thrown into it, a miracle cast in it), what the next one is worth
// (the town's novelty, which each event wears down and quiet restores) and
// the record of the last. The impressions fade every turn
// (Town::UpdateImpressions); the belief such a show wins comes from the
// onlookers' reactions, not from here.
#include <bit>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"

namespace {

// Each event leaves this share of the novelty for the next.
constexpr float kNoveltyKept = 0.9f;

}  // namespace

void Town::Impress(const EffectValues& effect, float amount) {
  if (!(amount > 0.0f) || !std::isfinite(amount)) return;
  int32_t p = kPeopleNeutralPlayer;
  if (GPlayer* credited = effect.GetCreditedPlayer()) {
    const int32_t n = CurrentGame().World().PlayerNumber(credited);
    if (n >= 0 && n < kPeoplePlayers) p = n;
  }
  TownPlayerRecord& r = players[p];
  if (r.impression == 0.0f && info != nullptr) amount += info->FirstImpressionBonus();
  float& novelty = p == ownerNumber ? noveltyForOwner : noveltyForOthers;
  const float n = novelty;
  novelty = n * kNoveltyKept;
  GameThing* creature = effect.source != nullptr && effect.source->AsCreature() != nullptr ? effect.source : nullptr;
  CurrentGame().Help().TownImpressed(this, effect, p, creature);
  lastImpressingPlayer = p;
  lastImpressionTurn = PeopleTurn();
  r.lastEventTurn = lastImpressionTurn;
  // The event's values and reach, kept as the record's words.
  for (int32_t k = 0; k < kEffectValueCount; ++k) r.lastEvent[k] = std::bit_cast<int32_t>(effect.values[k]);
  r.lastEvent[kEffectValueCount] = std::bit_cast<int32_t>(effect.radius);
  r.impression += amount * n;
}

float Town::GetImpressionNovelty(int32_t player) const {
  return player == ownerNumber ? noveltyForOwner : noveltyForOthers;
}

float Town::GetImpression(int32_t player) const {
  return player >= 0 && player < kPeoplePlayers ? players[player].impression : 0.0f;
}
