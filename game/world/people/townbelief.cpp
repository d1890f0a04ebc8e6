// The rest of a town's belief record: the recent gains and the turn of each
// player's last change, the gains applied since the last tally, the losses
// gathered, the reaction weights and the desires' patience; losing belief,
// the reaction weights' fall and recovery, the patience's run-out, the
// ten-turn tally and the rivalry and threat questions.
#include <algorithm>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"

namespace {

// Stand-in: the balance records name none of the belief record's values: every town desire starts with a
// patience of 1 that shrinks by 0.0001 a turn down to the floor 0.5 and costs its owner 0.001 of belief per
// unit past it; every player's recent gains keep 0.99 of themselves a turn; every reaction kind's weight
// recovers by 0.001 a turn; the threat margin is 0.5. Replaced by: the town desires' (GTownDesireInfo)
// patience values, the player records' recent-belief decay, the reaction records' (ReactionInfo) recovery
// rate and the belief record's (GBeliefInfo) floor and margin.
constexpr float kStartingPatience = 1.0f;
constexpr float kPatienceDecay = 0.0001f;
constexpr float kPatienceFloor = 0.5f;
constexpr float kBeliefLossFactor = 0.001f;
constexpr float kRecentDecay = 0.99f;
constexpr float kReactionRecovery = 0.001f;
// Losses gathered past this are dropped (they are never shown).
constexpr float kLostLimit = 0.005f;
// The players whose rivalry counts.
constexpr int32_t kRivalryPlayers = 6;

bool Allied(int32_t a, int32_t b) {
  GameWorld& world = CurrentGame().World();
  GPlayer* pa = world.PlayerRecord(a);
  GPlayer* pb = world.PlayerRecord(b);
  return pa != nullptr && pb != nullptr && world.PlayersAllied(pa, pb) != 0;
}

bool InUse(int32_t p) {
  GameWorld& world = CurrentGame().World();
  GPlayer* player = world.PlayerRecord(p);
  return player != nullptr && world.PlayerKind(player) != 0;  // 0: unused
}

}  // namespace

void TownBelief::InitLater() {
  for (int32_t p = 0; p < kPeoplePlayers; ++p) recent[p] = gained[p] = lost[p] = 0.0f, lastChangeTurn[p] = 0;
  for (float& w : reactionWeight) w = 1.0f;
  for (float& k : patience) k = kStartingPatience;
}

void TownBelief::Lose(int32_t player, bool hasCentre, float amount) {
  if (player < 0 || player >= kPeoplePlayers) return;
  belief[player] -= amount;
  if (!hasCentre) return;
  lost[player] += amount;
  if (lost[player] > kLostLimit) lost[player] = 0.0f;
}

void TownBelief::ReduceReactionWeight(int32_t kind, float amount) {
  if (kind < 0 || kind >= kReactionKinds) return;
  reactionWeight[kind] = std::max(0.0f, reactionWeight[kind] + amount);
}

float TownBelief::HighestOther(int32_t number) const {
  float best = 0.0f;
  for (int32_t p = 0; p < kPeoplePlayers; ++p)
    if (p != number && belief[p] > best) best = belief[p];
  return best;
}

float TownBelief::RivalBelief(int32_t owner, int32_t player) const {
  if (player != owner) return Get(owner);
  float best = 0.0f;
  bool any = false;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    if (p == player) continue;
    if (!any || belief[p] > best) best = belief[p];
    any = true;
  }
  return best;
}

void TownBelief::ArchiveLater(GameArchive& ar) {
  ar.Fields(recent);
  ar.Fields(lastChangeTurn);
  ar.Fields(gained);
  ar.Fields(lost);
  ar.Fields(reactionWeight);
  ar.Fields(patience);
}

void TownBeliefRestorePatience(TownBelief& b) {
  for (float& k : b.patience) k = kStartingPatience;
}

void TownBeliefRecoverReactions(TownBelief& b, float beliefScale) {
  for (float& w : b.reactionWeight) {
    const float next = w + beliefScale * kReactionRecovery;
    if (next < 1.0f) w = next;
  }
}

void TownBeliefLosePatience(Town& town) {
  TownBelief& b = town.belief;
  const bool hasCentre = town.centre != nullptr;
  for (int32_t k = 0; k < kTownDesires; ++k) {
    const float s = town.desires.Total(k);
    if (s > b.patience[k]) b.Lose(town.ownerNumber, hasCentre, (s - b.patience[k]) * kBeliefLossFactor);
    if (b.patience[k] > kPatienceFloor) b.patience[k] -= kPatienceDecay;
  }
}

void TownBeliefDecayRecent(TownBelief& b) {
  for (float& r : b.recent) r *= kRecentDecay;
}

// Stand-in: the players' statistics keep no total of belief, the local player sees no floating number or tool
// tip of its gains and the spoken guidance gives no threat warnings. Replaced by: the statistics' belief total
// (GameStats), the value spinner and tool tip 3809, and the guidance's threat warning.
void TallyTownBeliefs(People& people, int32_t gameTurn) {
  if (gameTurn % 10 != 0) return;
  for (Town* town : people.towns)
    if (town != nullptr)
      for (float& g : town->belief.gained) g = 0.0f;
}

float TownBeliefRivalry(const TownBelief& b, int32_t player) {
  int32_t rival = -1;
  float largest = 0.008f;
  for (int32_t p = 0; p < kRivalryPlayers; ++p) {
    if (p == player || Allied(p, player)) continue;
    if (b.recent[p] > largest) largest = b.recent[p], rival = p;
  }
  const float own = b.Get(player);
  if (rival < 0 || own == 0.0f) return 0.0f;
  const float r = 2.0f * b.Get(rival) / own;
  return std::min(1.0f, r * r);
}

float TownBeliefThreatRatio(const TownBelief& b, int32_t player) {
  const float own = b.Get(player);
  if (own == 0.0f) return 0.0f;
  float highest = 0.0f;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    if (p == player || !InUse(p) || Allied(p, player)) continue;
    highest = std::max(highest, b.Get(p));
  }
  return highest / own;
}

float ReactionFalloff(float distance, float radius) {
  if (!(radius > 0.0f)) return 0.0f;
  return ResponseCurve41(-0.9f, -(distance / radius));
}
