// The rest of a town's belief record: the recent gains and the turn of each
// player's last change, the gains applied since the last tally, the losses
// gathered, the reaction weights and the desires' patience; losing belief,
// showing a change, the reaction weights' fall and recovery, the patience's
// run-out, the ten-turn tally and the rivalry and threat questions.
#include <algorithm>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/world/landload.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Stand-in: the players' balance records keep no recent-belief decay: every player's recent gains keep 0.99
// of themselves a turn. Replaced by: the player record's recent-belief decay factor.
constexpr float kRecentDecay = 0.99f;
// Losses gathered past this are dropped (they are never shown).
constexpr float kLostLimit = 0.005f;
// The players whose rivalry counts (six, not eight).
constexpr int32_t kRivalryPlayers = 6;
// A change is shown as the amount times this, the ten-turn gains times the second.
constexpr float kShownScale = 10000.0f;
constexpr float kTallyScale = 1000.0f;
constexpr int32_t kTallyToolTip = 3809;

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

float StartingPatience(int32_t desire) {
  GTownDesireInfo* table = TownDesireInfoTable();
  return table != nullptr ? table[desire].StartingPatience() : 0.0f;
}

uint32_t ColourOf(int32_t player) {
  if (player < 0 || player >= kPeoplePlayers) return 0xFFFFFFFFu;  // the sprite's "no player" (-1)
  return CurrentGame().World().PlayerColour(player);
}

}  // namespace

void TownBelief::InitLater() {
  for (int32_t p = 0; p < kPeoplePlayers; ++p) recent[p] = gained[p] = lost[p] = 0.0f, lastChangeTurn[p] = 0;
  for (float& w : reactionWeight) w = 1.0f;
  for (int32_t k = 0; k < kTownDesires; ++k) patience[k] = StartingPatience(k);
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

void ShowBeliefChange(Object* at, int32_t player, float amount) {
  const int32_t n = static_cast<int32_t>(amount * kShownScale);
  if (n <= 0 || at == nullptr) return;
  TW3DVector where{0, 0, 0};
  at->GetWorldPosition(&where);
  LocalDisplay& display = CurrentGame().Display();
  where.y += display.DisplayHeight(at);
  display.ShowBeliefChange(where, n, ColourOf(player));
}

void Town::AddBelief(int32_t player, float amount, Object* source, bool show, int32_t cue) {
  if (player < 0 || player >= kPeoplePlayers) return;
  belief.Add(player, amount);
  if (source == nullptr) return;
  if (show) ShowBeliefChange(source, player, amount);
  float highest = 0.0f;
  for (float b : belief.belief) highest = std::max(highest, b);
  const float own = belief.belief[player];
  if (own < highest)
    CurrentGame().Help().BeliefGuidance(player, (own + 0.0001f) / (highest + 0.0001f), source->position, cue);
}

void Town::UpdateBelief() {
  GTownDesireInfo* desireInfo = TownDesireInfoTable();
  // 1. The pending gains come in scaled, shown at the centre; any gain
  // restores every desire's patience.
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    const float f = balanceBeliefScale * belief.pending[p];
    if (f == 0.0f) continue;
    belief.gained[p] += f;
    if (centre != nullptr) ShowBeliefChange(centre, p, f);
    for (int32_t k = 0; k < kTownDesires; ++k) belief.patience[k] = StartingPatience(k);
    belief.Set(p, belief.belief[p] + f);
    belief.pending[p] = 0.0f;
  }
  // 2. The reaction kinds' weights recover, never to 1, at the game's belief
  // speed (a town's own scale weighs only the gains it is given).
  ReactionInfo* reactions = ReactionInfoTable();
  const float speed = GetBeliefScale();
  for (int32_t k = 0; k < TownBelief::kReactionKinds; ++k) {
    const float rate = reactions != nullptr ? reactions[k].RecoveryRate() : 0.0f;
    const float w = belief.reactionWeight[k] + speed * rate;
    if (w < 1.0f) belief.reactionWeight[k] = w;
  }
  // 3. An owner's town runs out of patience with its unmet desires.
  GBeliefInfo* kind = &BeliefInfoTable()[0];
  if (ownerNumber != kPeopleNeutralPlayer && desireInfo != nullptr) {
    for (int32_t k = 0; k < kTownDesires; ++k) {
      const float s = desires.Total(k);
      float& patience = belief.patience[k];
      if (s > patience) LoseBelief(ownerNumber, (s - patience) * desireInfo[k].BeliefLossFactor());
      if (patience > kind->PatienceFloor()) patience -= desireInfo[k].PatienceDecay();
    }
  }
  // 4, 5. The neutral belief; the leader, the recent gains' decay.
  belief.Set(kPeopleNeutralPlayer, neutralBelief);
  for (float& r : belief.recent) r *= kRecentDecay;
  const int32_t leader = belief.Leader();
  belief.leader = leader;
  if (leader == ownerNumber) return;
  // 6. The leader takes the town; the old owner loses some belief in all its towns.
  belief.Set(leader, kind->TakeoverFactor() * belief.belief[leader]);
  const int32_t old = ownerNumber;
  if (old != kPeopleNeutralPlayer) {
    if (People* people = BoundPeople()) {
      for (Town* t : people->TownsOf(old))
        t->belief.Set(old, kind->OldOwnerFactor() * t->belief.belief[old] * speed);
    }
  }
  GameWorld& world = CurrentGame().World();
  CurrentGame().Help().TownChangedHands(this, owner, world.PlayerThing(leader));
  world.AdoptTown(leader, this);
}

void TallyTownBeliefs(People& people, int32_t gameTurn, int32_t landNumber) {
  if (gameTurn % 10 != 0) return;
  GameContext& game = CurrentGame();
  const int32_t local = game.Control().LocalPlayerNumber();
  float localGains = 0.0f;
  for (int32_t i = 0; i < kPeoplePlayers; ++i) {
    float total = 0.0f;
    for (Town* town : people.towns) {
      if (town == nullptr) continue;
      const float g = town->belief.gained[i];
      if (i == local && g > 0.0f) localGains += g;
      // LOCAL: the advisers may remark on the local player's gain there.
      if (i == local && g > 0.001f) game.Help().BeliefGainedIn(town);
      town->belief.gained[i] = 0.0f;
      total += town->belief.belief[i];
    }
    game.Statistics().RecordTotalBelief(i, total);
  }
  // LOCAL from here: what the local player sees and hears.
  if (localGains > 0.001f) {
    const float t = localGains * kTallyScale;
    ToolTip tip;
    tip.text = kTallyToolTip;
    tip.extra = static_cast<int32_t>(t);
    game.Help().ShowToolTip(tip);
    game.Display().ShowBeliefTally(t);
  }
  if (landNumber == 1 || local < 0 || local >= kPeoplePlayers) return;
  const float margin = BeliefInfoTable()[0].ThreatMargin();
  for (Town* town : people.TownsOf(local)) {
    const float own = town->belief.Get(local);
    for (int32_t p = 0; p < kPeoplePlayers; ++p) {
      if (p == local || !(town->belief.Get(p) > own - margin)) continue;
      game.Help().TownThreatened(town);
      return;
    }
  }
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
