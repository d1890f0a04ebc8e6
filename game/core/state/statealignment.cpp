#include "game/core/state/statealignment.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/animals/animal.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturealignment.h"
#include "game/world/people/specialvillager.h"
#include "game/world/things/object.h"

namespace {

// Stand-in: the player balance record names no alignment deed values: the effect base amount is 0.1 and a
// tree planted or uprooted is worth 0.1; a thing's burn amount counts 0. Replaced by: the player info's
// effect base and tree amounts and the things' burn amount (GetBurnAmount).
constexpr float kEffectBase = 0.1f;
constexpr float kTreeAmount = 0.1f;
float BurnAmount(Object* /*thing*/, const EffectValues& /*effect*/) { return 0.0f; }

// The player's alignment as a GAlignment, written back when done.
struct PlayerAlignmentRef {
  explicit PlayerAlignmentRef(GPlayer& p) : player(p) {
    a.value = p.alignment;
    a.pending = p.alignmentPending;
  }
  ~PlayerAlignmentRef() {
    player.alignment = a.value;
    player.alignmentPending = a.pending;
  }
  PlayerAlignmentRef(const PlayerAlignmentRef&) = delete;
  PlayerAlignmentRef& operator=(const PlayerAlignmentRef&) = delete;
  GPlayer& player;
  GAlignment a;
};

}  // namespace

void StateAlignment::BookDeed(GameThing* creature, GPlayer* player, Object* thing, const EffectValues& effect,
                              float lifeBefore) {
  if (thing == nullptr) return;
  const float lost = lifeBefore - thing->GetLife();
  if (lost == 0.0f) return;
  const int32_t kind = AlignmentKindOf(thing);
  const float burn = BurnAmount(thing, effect);
  if (Creature* c = creature != nullptr ? creature->AsCreature() : nullptr) {
    c->alignment.AddEffectChange(effect, kind, lost, burn, kEffectBase);
  } else if (player != nullptr) {
    PlayerAlignmentRef ref(*player);
    ref.a.AddEffectChange(effect, kind, lost, burn, kEffectBase);
  }
}

void StateAlignment::AlignmentTurn(GPlayer& player) {
  float change = 0.0f;
  {
    PlayerAlignmentRef ref(player);
    const float rate = player.GetAlignmentRate();
    change = std::isnan(ref.a.pending) ? 0.0f : ref.a.ScaledPending(rate);
    ref.a.ApplyPending(rate);
  }
  // The local help hears the change; nothing it does comes back here.
  CurrentGame().Help().AlignmentGuidance(player, change);
}

float StateAlignment::PlayerAlignment(const GPlayer* player) { return player != nullptr ? player->alignment : 0.0f; }

void StateAlignment::NoteTreeDeed(GPlayer* player, Object* /*tree*/, bool good) {
  if (player == nullptr) return;
  PlayerAlignmentRef ref(*player);
  ref.a.AddTreeChange(good, kTreeAmount);
}

// Each player's alignment counts by the strength of its influence at the
// point (its rings', its hands' and its allies').
float StateAlignment::LandAlignmentAt(const MapCoords& at) {
  GameWorld& world = CurrentGame().World();
  PlayerWorld* influence = ThePlayerWorld();
  if (influence == nullptr) return 0.0f;
  float sum = 0.0f;
  for (int32_t p = 0; p < 8; ++p) {
    GPlayer* player = world.PlayerRecord(p);
    if (player == nullptr || player->type == kPlayerUnused) continue;
    const float strength = influence->InfluenceAt(p, at);
    if (std::isfinite(strength)) sum += strength * player->alignment;
  }
  return std::isfinite(sum) ? std::clamp(sum, -1.0f, 1.0f) : 0.0f;
}

void StateAlignment::TownNeglectChange(GameThing* owner, GameThing* /*town*/, int32_t /*desire*/, float amount) {
  GPlayer* player = owner != nullptr ? owner->AsPlayer() : nullptr;
  if (player == nullptr) return;
  PlayerAlignmentRef ref(*player);
  ref.a.AddTownChange(amount);
}

void StateAlignment::ResourceGiftChange(GPlayer* player, float change, float amount, float giving, float taking) {
  if (player == nullptr || !std::isfinite(change)) return;
  PlayerAlignmentRef ref(*player);
  ref.a.AddStoragePitChange(amount, change, giving, taking);
}

void StateAlignment::DeathChange(GPlayer* player, Object* thing, int32_t reason) {
  if (player == nullptr) return;
  const float amount = PlayerInfoTable()[0].DeathAmount(reason);
  // A balance value that is no number would wipe every deed pending with it.
  if (amount == 0.0f || !std::isfinite(amount)) return;
  PlayerAlignmentRef ref(*player);
  ref.a.AddDeathChange(amount, dynamic_cast<SpecialVillager*>(thing) != nullptr, dynamic_cast<Animal*>(thing) != nullptr);
}
