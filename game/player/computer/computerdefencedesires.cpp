// The computer player's answer to attacks on its own towns: which town a
// rival's attacks threaten most (from the towns' hit records), which town
// needs a shield, and how much a shield miracle is worth there. Ratings
// only: they read the towns' records and name their targets.
#include "game/core/kernel/mapgeometry.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipicon.h"

namespace {

constexpr int32_t kPlayerSlots = 8;
// The shield against fire, and the one against crushing and blows.
constexpr int32_t kTownShield = 19;
constexpr int32_t kPhysicalShield = 20;
// A hit's threat fades to nothing over 1200 turns.
constexpr float kHitFadePerTurn = 0.00083333335f;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// Null when there is no player world yet, so callers must test the result.
GPlayer* PlayerNumbered(int32_t n) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(n) : nullptr;
}

float Min1(float v) { return v < 1.0f ? v : 1.0f; }

Town* TownOf(GameThing* thing) {
  if (Gone(thing)) return nullptr;
  Town* town = thing->GetTown();
  return Gone(town) ? nullptr : town;
}

}  // namespace

float GComputerPlayer::FindThreatenedTown(Town** town, GPlayer** attacker) {
  *town = nullptr;
  *attacker = nullptr;
  if (player_ == nullptr) return 0.0f;
  const int32_t self = player_->GetPlayerNumber();
  const auto now = static_cast<int32_t>(DesireTreeTurn());
  float best = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* candidate = TownOf(t);
    if (candidate == nullptr) continue;
    for (int32_t i = 0; i < kPlayerSlots; ++i) {
      if (i == self) continue;
      GPlayer* p = PlayerNumbered(i);
      if (p == nullptr || (p->type != kPlayerHuman && p->type != kPlayerComputer)) continue;
      const TownHitRecord& hit = candidate->HitRecord(i);
      if (!(hit.harm > 0.0f)) continue;
      const float o = Min1(2.0f * hit.harm);
      // Capped so that a hit older than 1200 turns gives k = 0; uncapped, k would turn negative
      // and so would its cube.
      const float w = Min1(static_cast<float>(now - hit.lastHitTurn) * kHitFadePerTurn);
      const float k = 1.0f - w;
      const float value = o * k * k * k;
      // The first harmful record is taken even at value 0, so a town can be named with a rating of
      // 0. Equal values keep the earlier pair.
      if (*town == nullptr || value > best) {
        *town = candidate;
        *attacker = p;
        best = value;
      }
    }
  }
  return best;
}

float GComputerPlayer::RateDefendTown(CPDesireNode& node) {
  Town* town = nullptr;
  GPlayer* attacker = nullptr;
  const float v = FindThreatenedTown(&town, &attacker);
  if (town == nullptr) return 0.0f;
  node.target = town;
  // The attacker is handed up to the parent only if it has no target yet, so an earlier choice is
  // kept.
  if (CPDesireNode* parent = node.Parent(); parent != nullptr && parent->target == nullptr) parent->target = attacker;
  return v;
}

// Picks the most threatened town whose matching shield is not already cast near its centre. The
// larger of burning and physical threat selects the shield: physical 0.4 against burning 0.1 asks
// for kPhysicalShield.
float GComputerPlayer::RateTownProtection(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  Town* best = nullptr;
  float bestValue = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = TownOf(t);
    if (town == nullptr) continue;
    float v = 0.0f, burn = 0.0f, physical = 0.0f;
    if (town->GetThreat(&v, &burn, &physical) == 0) continue;
    const int32_t shield = physical > burn ? kPhysicalShield : kTownShield;
    // bestValue starts at 0, so a town needs a positive threat to be chosen, and ties keep the
    // earlier town.
    if (v <= bestValue || IsSpellCastNear(town->GetCentreMapCoords(), shield, 0.0f)) continue;
    best = town;
    bestValue = v;
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue;
}

// Reads the town from the parent because this node's own target becomes the icon that will supply
// the shield.
float GComputerPlayer::RateTownShieldSpell(CPDesireNode& node) {
  Town* town = TownOf(node.GetParentTarget());
  if (town == nullptr) return 0.0f;
  float v = 0.0f, burn = 0.0f, physical = 0.0f;
  if (town->GetThreat(&v, &burn, &physical) == 0) return 0.0f;
  const int32_t shield = burn > physical ? kTownShield : kPhysicalShield;
  const MapCoords centre = town->GetCentreMapCoords();
  if (IsSpellCastNear(centre, shield, 0.0f)) return 0.0f;
  WorshipSpellIcon* icon = nullptr;
  const float r = RateSpell(shield, &centre, &icon);
  // RateSpell reports its icon through the pointer; without one there is nothing to cast from,
  // whatever the rating.
  if (icon == nullptr) return 0.0f;
  node.target = icon;
  // A spell rating of 0.4 at threat 0.5 gives 0.4. The product is not capped, so it passes 1 once
  // r * v exceeds 0.5.
  return r * v * 2.0f;
}
