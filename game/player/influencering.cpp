/*
 * Answers how much influence a player has at a map point, and keeps the game's linked list of
 * influence rings that feed that answer. Create fills a ring and links it at the head, while a
 * loaded ring joins at the tail through AppendLoaded. GetOwnInfluence sums citadel, worship site,
 * towns and rings for one player; GetPlayerInfluence asks the hands' virtual influence before that
 * and the allies after it, and the net and dominant answers compare players through it. A walk
 * that may remove rings has to read next beforehand, because Unlink clears it.
 */
#include "game/player/influencering.h"

#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/player/virtualinfluence.h"
#include "game/world/things/groupbehaviour.h"

namespace {

// Records 0 to 6 are the game players and 7 the neutral one, so a loop that stops below
// kGamePlayers leaves the neutral record out.
constexpr int32_t kNeutralPlayerNumber = 7;
constexpr int32_t kGamePlayers = 7;
// A behaviour flagged so lends its rings no influence.
constexpr uint8_t kGroupLendsNoInfluence = 0x04;
// No game holds more rings than this; a larger saved count is a damaged file.

struct InfluenceRingState {
  InfluenceRing* head = nullptr;
  // Changed together with the chain by Link, Unlink and AppendLoaded, since Count returns it
  // without a walk.
  int32_t count = 0;
};
const PerGame<InfluenceRingState> kPerGame;

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// The towns that worship the player lend it their reach: the first of them,
// in the player's list order, whose reach holds the point gives its
// influence there (a town's influence is its reach, so any one of them
// within reach gives the player full influence once the sum is clamped).
float TownsInfluenceAt(const GPlayer& player, const MapCoords& at) {
  // A game of one module without the towns has no towns to lend any.
  TownSystem* towns = CurrentGame().InstalledTowns();
  if (towns == nullptr) return 0.0f;
  InfluenceSource source;
  for (int32_t t = 0; t < towns->TownCount(player); ++t)
    if (towns->TownInfluence(player, t, &source) && source.position.Distance(at) < source.radius) return source.radius;
  return 0.0f;
}

}  // namespace

// ---- the ring list ----

InfluenceRing::~InfluenceRing() { Unlink(); }

void InfluenceRing::Link() {
  auto& own = *kPerGame;
  // Linking a listed ring again would set its next to the present head and close the chain into a
  // cycle.
  if (listed) return;
  next = own.head;
  own.head = this;
  listed = true;
  ++own.count;
}

void InfluenceRing::Unlink() {
  auto& own = *kPerGame;
  if (!listed) return;
  // The walk holds the address of the pointer that leads to a ring, so the head and a middle ring
  // are cut out by the same assignment.
  for (InfluenceRing** link = &own.head; *link != nullptr; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      listed = false;
      --own.count;
      return;
    }
  }
}

InfluenceRing* InfluenceRing::First() { return kPerGame->head; }
int32_t InfluenceRing::Count() { return kPerGame->count; }

InfluenceRing* InfluenceRing::Create(const MapCoords& at, GPlayer* owner, float newRadius, int32_t isExclusive) {
  auto* made = new (__FILE__, __LINE__) InfluenceRing();
  if (made == nullptr) return nullptr;
  made->position = at;
  made->player = owner;
  made->radius = newRadius;
  // Any nonzero flag is stored as 1, because Archive accepts only 0 or 1 when the ring is read
  // back.
  made->exclusive = isExclusive != 0 ? 1 : 0;
  made->Link();
  return made;
}

InfluenceRing* InfluenceRing::CreateForGroup(GroupBehaviour* followed, GPlayer* owner, float newRadius,
                                             int32_t isExclusive) {
  if (followed == nullptr) return nullptr;
  InfluenceRing* made = Create(followed->position, owner, newRadius, isExclusive);
  if (made != nullptr) made->group = followed;
  return made;
}

void InfluenceRing::Remove(bool deleteNow) {
  // The removed flag makes a second call do nothing. Unlinking comes before the base class takes
  // over, so the ring is off the list whatever deleteNow does to the object.
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  GameThingWithPos::Remove(deleteNow);
}

void InfluenceRing::RemoveAll() {
  // Taking the head afresh needs no saved successor; the list shrinks because Remove unlinks the
  // ring it is called on.
  auto& own = *kPerGame;
  while (own.head != nullptr) own.head->Remove(false);
}

// The group is only compared against the live behaviours, never followed
// until found there, so a freed group is never read.
GroupBehaviour* InfluenceRing::LiveGroup() const {
  if (group == nullptr) return nullptr;
  for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour) {
    // A behaviour still in the list but already marked removed counts as gone, so its ring is
    // orphaned without waiting for the deletion.
    if (b == group) return (b->flags & kThingRemoved) == 0 ? b : nullptr;
  }
  return nullptr;
}

bool InfluenceRing::IsValid() {
  if (group == nullptr) return true;
  if (LiveGroup() != nullptr) return true;
  // The stale pointer is dropped before the removal; a false result tells the caller that the ring
  // has left the list.
  group = nullptr;
  Remove(false);
  return false;
}

void InfluenceRing::UpdateAllRings() {
  InfluenceRing* r = kPerGame->head;
  while (r != nullptr) {
    // Read before the ring is touched: IsValid may remove it, and its next is then null, which
    // would end the walk early.
    InfluenceRing* following = r->next;
    CountSync(kSyncRings);
    if (r->group != nullptr) {
      if (GroupBehaviour* g = r->LiveGroup()) r->position = g->position;
      else r->IsValid();
    }
    r = following;
  }
}

void InfluenceRing::RemoveRingsContaining(const MapCoords& at) {
  InfluenceRing* r = kPerGame->head;
  while (r != nullptr) {
    InfluenceRing* following = r->next;
    // Owner, group and exclusive flag play no part here; only the distance decides.
    if (r->IsInside(at)) r->Remove(false);
    r = following;
  }
}

// The edge belongs to the ring, so a ring of radius 0 still contains its own centre.
bool InfluenceRing::IsInside(const MapCoords& at) const { return position.Distance(at) <= radius; }

float InfluenceRing::GetRingInfluence(const MapCoords& at, const GPlayer* of) const {
  // An exclusive ring adds nothing here; its effect is to take influence away, which
  // GetOwnInfluence does on a branch of its own.
  if (of == nullptr || player != of || exclusive != 0) return 0.0f;
  return RingFalloff(position.Distance(at), radius);
}

// ---- saving ----

void InfluenceRing::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  // A read takes every field first and changes the ring only once they pass.
  const bool reading = ar.Reading();
  // A write stores the checked group, so a pointer to a deleted behaviour does not reach the
  // archive; a read starts from null.
  GroupBehaviour* loadedGroup = reading ? nullptr : LiveGroup();
  ar.Thing(loadedGroup);
  if (!ar.Ok()) return;
  GPlayer* loadedPlayer = player;
  ar.Thing(loadedPlayer);
  if (!ar.Ok()) return;
  float loadedRadius = radius;
  int32_t loadedExclusive = exclusive;
  ar.Field(loadedRadius);
  ar.Field(loadedExclusive);
  if (!reading || !ar.Ok()) return;
  // The finite test is needed beside the sign test, since a NaN compares false with 0 and would
  // pass as a radius.
  if (!std::isfinite(loadedRadius) || loadedRadius < 0.0f || (loadedExclusive != 0 && loadedExclusive != 1)) {
    ar.Fail("an influence ring's radius or exclusive flag is damaged");
    return;
  }
  group = loadedGroup;
  player = loadedPlayer;
  radius = loadedRadius;
  exclusive = loadedExclusive;
}

// Returns the full length even when out is null or too small, so a caller can ask for the size
// first. With 5 rings and capacity 3, three are stored and 5 is returned.
int32_t InfluenceRing::CollectList(GameThing** out, int32_t capacity) {
  int32_t n = 0;
  for (InfluenceRing* r = kPerGame->head; r != nullptr; r = r->next, ++n)
    if (out != nullptr && n < capacity) out[n] = r;
  return n;
}

bool InfluenceRing::AcceptsLoaded(GameThing* thing) {
  auto* r = dynamic_cast<InfluenceRing*>(thing);
  return r != nullptr && !r->listed;
}

void InfluenceRing::AppendLoaded(GameThing* thing) {
  auto& own = *kPerGame;
  // The unchecked cast relies on AcceptsLoaded having passed this thing first.
  auto* r = static_cast<InfluenceRing*>(thing);
  // Rings are saved newest first, so each is added at the tail to keep that order; Link would turn
  // a saved C, B, A into A, B, C.
  InfluenceRing** tail = &own.head;
  while (*tail != nullptr) tail = &(*tail)->next;
  r->next = nullptr;
  r->listed = true;
  *tail = r;
  ++own.count;
}

// ---- the set-up file ----

void InfluenceRing::WriteToSetup(std::string* out, const MapCoords* origin) {
  if (group != nullptr || player == nullptr) return;
  // A copy is shifted, so writing with an origin leaves the ring itself where it stands.
  MapCoords at = position;
  if (origin != nullptr) {
    at.x -= origin->x;
    at.z -= origin->z;
  }
  char where[64];
  at.ToText(where, sizeof where);
  char line[192];
  std::snprintf(line, sizeof line, "CREATE_INFLUENCE_RING(%s, %d, %f, %d)\n", where, player->GetPlayerNumber(),
                static_cast<double>(radius), exclusive);
  *out += line;
}

void InfluenceRing::WriteAllToSetup(std::string* out, const MapCoords* origin) {
  for (InfluenceRing* r = kPerGame->head; r != nullptr; r = r->next) r->WriteToSetup(out, origin);
}

// ---- influence ----

float RingFalloff(float d, float r) {
  // Take c 0.5, g 0.25, e 0.2 and radius 100 as an example: distance 50 gives 1, 62.5 gives 0.5 x
  // 0.8 = 0.4, 75 gives 0 and 87.5 gives 0.5 x 0.2 = 0.1. The tests run outwards, so a division is
  // reached only when its band has some width, and a zero radius divides nothing.
  const GInfluenceInfo& info = InfluenceInfoTable()[0];
  const float c = info.own.F32(0);
  const float g = info.own.F32(4);
  const float e = info.own.F32(8);
  const float full = c * r;
  const float fall = (c + g) * r;
  if (d <= full) return 1.0f;
  if (d <= fall) return (1.0f - (d - full) / (fall - full)) * (1.0f - e);
  if (d < r) return (1.0f - (d - fall) / (r - fall)) * 0.2f;
  return 0.0f;
}

float GetOwnInfluence(const MapCoords& at, GPlayer* player, GPlayer* /*other*/) {
  // No player at all counts as full influence here, whereas GetPlayerInfluence answers 0 for the
  // same case.
  if (player == nullptr) return 1.0f;
  if (CurrentGame().World().NetworkGame() && !player->hasCitadel) return 0.0f;
  if (CurrentGame().World().InfluenceEverywhere() || player->HasInfluenceEverywhere()) return 1.0f;
  float sum = CurrentGame().Temple().CitadelInfluence(player, at) + CurrentGame().Temple().WorshipSiteInfluence(player, at) +
              TownsInfluenceAt(*player, at);
  if (!CurrentGame().World().InsideForceField(at)) return 0.0f;
  for (InfluenceRing* r = kPerGame->head; r != nullptr; r = r->next) {
    if (r->group != nullptr) {
      const GroupBehaviour* g = r->LiveGroup();
      // The flag silences exclusive rings of the group too. A ring whose group is gone is not
      // removed by this question; it counts at its last position until UpdateAllRings drops it.
      if (g != nullptr && (g->flags & kGroupLendsNoInfluence) != 0) continue;
    }
    if (r->exclusive == 0) {
      sum += r->GetRingInfluence(at, player);
    } else if (r->player == player && r->IsInside(at)) {
      // One exclusive ring of the player outweighs whatever was summed so far, so the order of the
      // list does not change the result.
      return 0.0f;
    }
  }
  return Clamp1(sum);
}

float GetPlayerInfluence(const MapCoords& at, GPlayer* player, GPlayer* other, float virtualValue,
                         bool withAllies) {
  if (player == nullptr) return 0.0f;
  if (CurrentGame().World().InfluenceEverywhere() || player->HasInfluenceEverywhere()) return 1.0f;
  const int32_t mode = static_cast<int32_t>(virtualValue);
  for (GInterfaceStatus* s = player->GetFirstInterfaceStatus(); s != nullptr;
       s = player->GetNextInterfaceStatus(s)) {
    const float v = s->VirtualInfluence().InfluenceAt(at, mode);
    // The first hand with a nonzero value settles the answer, before rings, towns or allies are
    // asked.
    if (v != 0.0f) return v;
  }
  const float own = GetOwnInfluence(at, player, other);
  // Allies only fill in where the player has nothing of its own; the first strong ally with
  // influence is taken, not the highest.
  if (!withAllies || own > 0.0f) return own;
  for (GPlayer* ally = player->GetNextAlly(nullptr); ally != nullptr; ally = player->GetNextAlly(ally)) {
    if (!player->IsStronglyAlliedWith(ally)) continue;
    const float v = GetOwnInfluence(at, ally, nullptr);
    if (v > 0.0f) return v;
  }
  return 0.0f;
}

bool IsInPlayerInfluence(const MapCoords& at, GPlayer* player) { return GetOwnInfluence(at, player, nullptr) > 0.0f; }

bool IsInsideExclusionRing(const MapCoords& at, const GPlayer* player) {
  for (InfluenceRing* r = kPerGame->head; r != nullptr; r = r->next)
    if (r->exclusive != 0 && r->player == player && r->IsInside(at)) return true;
  return false;
}

float GetStrongestOtherInfluence(const MapCoords& at, GPlayer* player) {
  float best = 0.0f;
  bool any = false;
  for (int32_t i = 0; i < kPlayerRecords; ++i) {
    GPlayer* p = CurrentGame().World().PlayerRecord(i);
    if (p == nullptr || p == player || p->type == kPlayerUnused) continue;
    const float v = GetPlayerInfluence(at, p, nullptr, 0.0f, true);
    // The first player asked sets the value even if it is negative; without the flag the starting
    // 0 would hide it.
    if (!any || v > best) best = v;
    any = true;
  }
  return best;
}

float GetNetInfluence(const MapCoords& at, GPlayer* player) {
  // Allied reach counts on both sides: if two players are strongly allied with each other and only
  // one has influence 1 here, both answers are 1 and the net is 0.
  return GetPlayerInfluence(at, player, nullptr, 0.0f, true) - GetStrongestOtherInfluence(at, player);
}

GPlayer* GetDominantPlayer(const MapCoords& at, float* strength) {
  GPlayer* best = CurrentGame().World().PlayerRecord(kNeutralPlayerNumber);
  float bestValue = 0.0f;
  for (int32_t i = 0; i < kGamePlayers; ++i) {
    GPlayer* p = CurrentGame().World().PlayerRecord(i);
    if (p == nullptr) continue;
    const float v = GetPlayerInfluence(at, p, nullptr, 0.0f, true);
    // The strict comparison gives a tie to the lower record number and leaves a point where nobody
    // is above 0 to the neutral player.
    if (v > bestValue) {
      best = p;
      bestValue = v;
    }
  }
  if (strength != nullptr) *strength = bestValue;
  return best;
}
