/*
 * Runs a player's temple: it founds the temple with its heart, keeps its parts and worship sites,
 * and takes everything down again. A temple holds its player's slot in the shared temple table
 * from construction until it is removed, and loading claims the slot again. Parts and plans enter
 * themselves with the temple when constructed and leave its lists when removed, so the loops that
 * may set off removals work on copies. Towns reach worship through a site of their tribe, made on
 * demand in a free slot around the heart. Damage to the parts is directed through the heart.
 */
#include "game/world/temple/citadel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/mapsearch.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"

namespace {

void EraseThing(std::vector<GameThing*>& list, GameThing* thing) {
  const auto it = std::find(list.begin(), list.end(), thing);
  if (it != list.end()) list.erase(it);
}

// Null counts as removed, so callers need no null test of their own.
bool Removed(GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// The farthest the heart's footprint reaches from its centre (its arms'
// last circle, world units): two hearts nearer than twice this overlap.
constexpr float kHeartReach = 32.465f + 2.365f;

}  // namespace

// ---------------------------------------------------------------- Citadel

Citadel::Citadel() : Container(MapCoords(), nullptr, nullptr) {}

Citadel::Citadel(const MapCoords& at, int32_t newPlayer)
    : Container(at, CitadelInfoTable(), CurrentGame().World().PlayerThing(newPlayer)), player(newPlayer) {
  // The slot is taken as soon as the temple exists, so Create makes its checks, the one for an
  // existing temple included, before constructing.
  if (Temples* t = BoundTemples(); t != nullptr && newPlayer >= 0 && newPlayer < kTemplePlayers)
    t->byPlayer[newPlayer] = this;
}

Citadel::~Citadel() {
  // Cleared only while the slot still names this temple: Remove frees it earlier, and another
  // temple may have taken it before this one is destroyed.
  if (Temples* t = BoundTemples(); t != nullptr && t->Of(player) == this) t->byPlayer[player] = nullptr;
}

int Citadel::Create(const MapCoords& at, GCitadelHeartInfo* heartRecord, int32_t newPlayer, float newAngle) {
  if (heartRecord == nullptr) return 0;
  // The number wraps into 0 to 255: 256 becomes 0, while -1 becomes 255 and so cannot index below
  // the table in the test that follows.
  const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(newPlayer) % 256u);
  if (number >= kTemplePlayers) return 0;
  if (!CanPlace(at, heartRecord)) return 0;
  // A player keeps one temple.
  if (Temples* t = BoundTemples(); t != nullptr && t->Of(number) != nullptr) return 0;
  auto* temple = new (__FILE__, __LINE__) Citadel(at, number);
  if (temple == nullptr) return 0;
  CitadelHeart* made = CitadelHeart::Create(at, heartRecord, temple, newAngle, 1.0f, 1.0f, 0);
  // A temple is not kept without its heart. The destructor gives the slot back, so the player can
  // still found one later.
  if (made == nullptr) {
    // Discarded at once: no deferred deletion, no ring update.
    delete temple;
    return 0;
  }
  CurrentGame().World().HomeInterfacesAtTemple(number, temple);
  return 1;
}

// The footprint test takes angle 0 whatever the temple's angle; another
// temple's heart within reach overlaps it too.
bool Citadel::CanPlace(const MapCoords& at, GCitadelHeartInfo* heartRecord) {
  if (heartRecord == nullptr || CanPlaceBuildingMesh(at, heartRecord->GetMeshIndex(), 0.0f, 1.0f) == 0) return false;
  if (Temples* t = BoundTemples()) {
    for (Citadel* other : t->byPlayer) {
      if (other == nullptr || other->heart == nullptr || Removed(other->heart)) continue;
      // The reach is 34.83 units, so hearts nearer than 69.66 are refused: 69 fails, 70 passes.
      if (other->heart->position.Distance(at) < 2.0f * kHeartReach) return false;
    }
  }
  return true;
}

// Takes down sites, parts, pens and plans, then frees the player's slot, and calls the base last.
// `removing_` stops a second entry while the members are being removed, before the base call has
// been reached.
void Citadel::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0 || removing_) return;
  removing_ = true;
  for (WorshipSite*& site : worshipSites) {
    if (site != nullptr && !Removed(site)) site->Remove(false);
    site = nullptr;
  }
  for (std::vector<GameThing*>* list : {&parts, &pens, &planned, &extra}) {
    // A removed part or plan erases itself from the temple's list, which would upset a loop over
    // the list itself.
    const std::vector<GameThing*> copy = *list;
    for (GameThing* thing : copy)
      if (!Removed(thing)) thing->Remove(false);
    list->clear();
  }
  // Cleared only after the parts are gone, so the heart can still be reached while they are being
  // removed.
  heart = nullptr;
  if (Temples* t = BoundTemples(); t != nullptr && t->Of(player) == this) t->byPlayer[player] = nullptr;
  GameWorld& world = CurrentGame().World();
  if (world.NetworkGame()) world.LockInterfaces(player);
  world.RequestInfluenceRingUpdate();
  Container::Remove(deleteNow);
}

// Reading and writing share this one sequence, so moving a field changes the save format.
void Citadel::Archive(GameArchive& ar) {
  Container::Archive(ar);
  ar.Thing(heart);
  int32_t slots = kWorshipSlots;
  ar.Field(slots);
  // Tested before the sites are read: with another number of slots, the references below would be
  // read out of step.
  if (ar.Reading() && ar.Ok() && slots != kWorshipSlots) {
    ar.Fail("a temple's worship-site slots are " + std::to_string(slots) + ", not 6");
    return;
  }
  for (WorshipSite*& site : worshipSites) ar.Thing(site);
  ar.ThingList(parts, "temple parts");
  ar.ThingList(pens, "temple pens");
  ar.ThingList(planned, "temple planned parts");
  ar.ThingList(extra, "temple extra parts");
  ar.Field(influenceRadius);
  ar.Field(worshipLevel);
  ar.Field(worshipSitesDisabled);
  // The player by number too (the owner reference is null without players).
  ar.Field(player);
  if (ar.Reading() && ar.Ok() && (player < 0 || player >= kTemplePlayers)) ar.Fail("a temple's player is past the eighth");
}

void Citadel::AfterLoad() {
  Container::AfterLoad();
  // The save-game form is constructed without a player, so the slot can be claimed only here, once
  // the number has been read.
  if (Temples* t = BoundTemples(); t != nullptr && player >= 0 && player < kTemplePlayers) t->byPlayer[player] = this;
}

MapCoords Citadel::GetHeartPosition() {
  MapCoords out = position;
  if (heart != nullptr) heart->GetCentrePoint(&out);
  return out;
}

float Citadel::GetInfluenceRadius() const { return influenceRadius * CurrentGame().World().InfluenceScale(); }

float Citadel::GetInfluenceAt(const MapCoords& at) const {
  const float r = GetInfluenceRadius();
  // There is no fall-off: within the radius the answer is the whole radius. With a radius of 100,
  // a place 99 away gets 100 and one exactly 100 away gets 0.
  return position.Distance(at) < r ? r : 0.0f;
}

// ---- worship sites ----

WorshipSite* Citadel::FindWorshipSite(int32_t tribe) const {
  for (WorshipSite* site : worshipSites)
    if (site != nullptr && site->tribe == tribe) return site;
  return nullptr;
}

WorshipSite* Citadel::FindOrCreateWorshipSite(int32_t tribe) {
  WorshipSite* site = FindWorshipSite(tribe);
  return site != nullptr ? site : CreateWorshipSite(tribe);
}

// Null when the town is missing or does not qualify, or when the temple's sites are disabled; a
// disabled temple does not hand out its existing sites here either.
WorshipSite* Citadel::FindOrCreateWorshipSiteForTown(Town* town) {
  if (town == nullptr || worshipSitesDisabled != 0 || !town->QualifiesForWorshipSite()) return nullptr;
  return FindOrCreateWorshipSite(town->tribe);
}

// More than a lookup: it may create the site, links the town if it is not linked yet, and sets the
// heart's life to 1.
WorshipSite* Citadel::GetWorshipSiteForTown(Town* town) {
  WorshipSite* site = FindOrCreateWorshipSiteForTown(town);
  if (site != nullptr && !site->IsLinked(town)) site->LinkTown(town);
  if (heart != nullptr) heart->SetLife(1.0f);
  return site;
}

WorshipSite* Citadel::CreateWorshipSite(int32_t tribe) {
  if (tribe < 0 || tribe >= kWorshipSiteInfoCount) return nullptr;
  // The site is asked for at the tribe's nearest town, whatever the distance, or at the temple
  // itself when the tribe has none.
  Town* nearest = FindNearestTown(position, std::numeric_limits<float>::max(), tribe);
  const MapCoords at = nearest != nullptr ? nearest->position : position;
  return WorshipSite::Create(at, this, tribe, 0.0f, 1.0f, 0.0f, 0);
}

// Picks the free slot whose point round the heart lies nearest the target. Without a heart the
// points all fall on the temple's position, and the lowest free slot wins. When it answers 0 the
// outputs are left unchanged.
int Citadel::FindFreeSiteSlot(const MapCoords& target, MapCoords* point, float* slotAngle, int32_t* slot) {
  float best = 999999.0f;
  int32_t bestSlot = -1;
  for (int32_t i = 0; i < kWorshipSlots; ++i) {
    if (worshipSites[i] != nullptr) continue;
    MapCoords p = position;
    if (heart != nullptr) heart->GetMeshPoint(kHeartSlotPoint, GetSiteSlotAngle(static_cast<uint32_t>(i)), &p);
    const float d = target.Distance(p);
    if (d < best) {
      best = d;
      bestSlot = i;
    }
  }
  if (bestSlot < 0) return 0;
  *slot = bestSlot;
  *slotAngle = GetSiteSlotAngle(static_cast<uint32_t>(bestSlot));
  *point = position;
  if (heart != nullptr) heart->GetMeshPoint(kHeartSlotPoint, *slotAngle, point);
  return 1;
}

// Slots are spaced evenly, starting from the heart's own angle, so they turn with it. The sum is
// not wrapped to a single turn.
float Citadel::GetSiteSlotAngle(uint32_t slot) const {
  const float turn = static_cast<float>(slot) * kSlotSpacing;
  return heart != nullptr ? heart->angle + turn : turn;
}

void Citadel::RegisterWorshipSite(WorshipSite* site) {
  if (site == nullptr || site->slot >= kWorshipSlots) return;
  worshipSites[site->slot] = site;
  // The player's towns refresh their distance only after the site is in its slot.
  if (People* people = BoundPeople())
    for (Town* town : people->TownsOf(player)) town->UpdateCitadelDistance();
}

void Citadel::UnregisterWorshipSite(WorshipSite* site) {
  // A site that is not the one in the slot must not clear it for the one that is.
  if (site != nullptr && site->slot < kWorshipSlots && worshipSites[site->slot] == site)
    worshipSites[site->slot] = nullptr;
}

WorshipSpellIcon* Citadel::FindSpellIcon(int32_t magicType) const {
  for (WorshipSite* site : worshipSites)
    if (site != nullptr)
      if (WorshipSpellIcon* icon = site->FindSpellIcon(magicType)) return icon;
  return nullptr;
}

WorshipSite* Citadel::FindNearestActiveWorshipSite(const MapCoords& at, float limit) const {
  WorshipSite* best = nullptr;
  for (WorshipSite* site : worshipSites) {
    // A site without dancers is passed over, however near.
    if (site == nullptr || site->GetDancerCount() == 0) continue;
    const float d = at.Distance(site->GetTotemPos());
    if (d < limit) {
      // The limit shrinks to the best distance so far, so later sites have to be strictly nearer.
      limit = d;
      best = site;
    }
  }
  return best;
}

int Citadel::ContainsThing(GameThing* thing) const {
  // Planned parts are not looked through, so something that is only planned answers 0.
  for (const std::vector<GameThing*>* list : {&parts, &pens, &extra})
    if (std::find(list->begin(), list->end(), thing) != list->end()) return 1;
  return 0;
}

int Citadel::ResetWorshipSpells(int flag) {
  int result = 0;
  for (WorshipSite* site : worshipSites)
    if (site != nullptr) result = site->ResetSpells(flag);
  return result;
}

void Citadel::RemovePart(GameThing* part) { EraseThing(parts, part); }
void Citadel::RemovePlanned(GameThing* plan) { EraseThing(planned, plan); }
void Citadel::RemovePen(GameThing* pen) { EraseThing(pens, pen); }

// ---- the turn ----

int Citadel::ProcessTurn() {
  if (heart != nullptr && !Removed(heart)) heart->TempleStep();
  for (const std::vector<GameThing*>* list : {&parts, &extra}) {
    // Looped over as a copy, since a thing's turn may change the lists; one removed meanwhile is
    // skipped by the test below.
    const std::vector<GameThing*> copy = *list;
    for (GameThing* thing : copy)
      if (!Removed(thing))
        if (auto* o = dynamic_cast<Object*>(thing)) o->ProcessTurn();
  }
  // Compared with the radius last drawn, not last turn's, so slow growth adds up: at 0.004 a turn,
  // the third turn passes 0.01 and asks for new rings. The neutral player's temple asks for none.
  if (player != kPeopleNeutralPlayer && std::fabs(GetInfluenceRadius() - drawnRadius) > 0.01f) {
    CurrentGame().World().RequestInfluenceRingUpdate();
    drawnRadius = GetInfluenceRadius();
  }
  return 1;
}

void Citadel::ProcessWorshipSites() {
  // Only the highest overload counts, not the sum. With no sites the target is 0 and the level
  // sinks back.
  float most = 0.0f;
  for (WorshipSite* site : worshipSites) {
    if (site == nullptr || Removed(site)) continue;
    site->ProcessPrayer();
    most = std::max(most, site->overload);
  }
  EaseWorshipLevel(most);
}

// Every temple eases its level (it is saved: a level only one machine moved
// would part the machines' games); the music reads the local one.
void Citadel::EaseWorshipLevel(float target) {
  if (worshipLevel == target) return;
  const float step = 100.0f * 0.001f;  // the turn's length in ms x 0.001
  // Within one step the level lands on the target instead of swinging about it: from 0 to 0.25 it
  // goes 0.1, 0.2, 0.25.
  if (std::fabs(target - worshipLevel) <= step) worshipLevel = target;
  else worshipLevel += worshipLevel < target ? step : -step;
}

// ---------------------------------------------------------------- CitadelPart

CitadelPart::CitadelPart(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale,
                         float progress, int startAsSite)
    : MultiMapFixed(at, record, newAngle, newScale, progress, startAsSite), citadel(temple) {
  // Our balance records give a temple part no starting life of its own: it starts whole.
  SetLife(1.0f);
  // Only a heart's record sets the influence factor here; with another kind of record the cast
  // gives null and the factor keeps its default.
  if (auto* heartInfo = dynamic_cast<GCitadelHeartInfo*>(record)) influenceFactor = heartInfo->InfluenceFactor();
  if (citadel != nullptr) citadel->AddPart(this);
}

void CitadelPart::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Leaves the temple's list before the base removal, so the temple does not go on naming a
  // removed part.
  if (citadel != nullptr) citadel->RemovePart(this);
  MultiMapFixed::Remove(deleteNow);
}

void CitadelPart::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Field(influenceFactor);
  ar.Thing(citadel);
  ar.Thing(attachedThing);
}

// Both are needed: the construction flag cleared and the progress at 1 or more.
bool CitadelPart::IsReady() { return (stateFlags & kFixedUnderConstruction) == 0 && buildProgress >= 1.0f; }

// The heart chooses who takes the damage. If it chooses itself, this part takes the blow while it
// has life left, and the heart only once the part has none. A part without a heart, or the heart
// itself, is its own target.
Object* CitadelPart::GetDamageTarget(int32_t attacker, bool draw) {
  CitadelHeart* h = citadel != nullptr ? citadel->heart : nullptr;
  if (h == nullptr || h == this) return this;
  Object* chosen = h->ChooseDamageTarget(attacker, draw);
  if (chosen == h && life > 0.0f) return this;
  return chosen;
}

// The part passes the knock on and takes nothing itself; without a heart the knock has no effect.
void CitadelPart::HitBy(PhysicsObject* record, int) {
  CitadelHeart* h = citadel != nullptr ? citadel->heart : nullptr;
  if (h != nullptr && h != this) h->TakeHit(record, 1);
}

// ---------------------------------------------------------------- PlannedCitadelPart

PlannedCitadelPart::PlannedCitadelPart(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle,
                                       float newScale)
    : PlannedMultiMapFixed(at, record, newAngle, newScale), citadel(temple) {
  if (citadel != nullptr) citadel->AddPlanned(this);
}

void PlannedCitadelPart::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (citadel != nullptr) citadel->RemovePlanned(this);
  GameThingWithPos::Remove(deleteNow);
}

void PlannedCitadelPart::Archive(GameArchive& ar) {
  PlannedMultiMapFixed::Archive(ar);
  ar.Thing(citadel);
}

// Tests only the mesh's footprint, at angle 0 and scale 1; the distance to other temples' hearts
// is tested by Citadel::CanPlace alone.
bool CitadelPartCanPlaceAt(GObjectInfo* record, const MapCoords& at) {
  return record != nullptr && CanPlaceBuildingMesh(at, record->GetMeshIndex(), 0.0f, 1.0f) != 0;
}
