/*
 * Keeps a town's membership, belief, owner and offered spells, runs its turn, and saves, loads and
 * writes it out as set-up text. Everything gained from or given to an owner goes through
 * LeaveOwner and JoinOwner, which undo and redo the same links, so a change of owner calls them in
 * that order. Villagers and buildings pass through Add/Remove pairs that keep the counts in stats
 * in step with the lists. ProcessTurn then works from those lists and counts once a turn. After a
 * load, AfterLoad rebuilds the links that the record does not hold.
 */
#include "game/world/people/town.h"
#include "game/world/people/towndesireflags.h"
#include "game/core/kernel/gameosfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/world/magic/reward.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/missionarycontrol.h"
#include "game/world/people/townspellicon.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/globallists.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/plannedabode.h"

namespace {

const char* const kPlayerNames[kPeoplePlayers] = {"PLAYER_ONE", "PLAYER_TWO",   "PLAYER_THREE", "PLAYER_FOUR",
                                                  "PLAYER_FIVE", "PLAYER_SIX", "PLAYER_SEVEN", "NEUTRAL"};
// Indexed by the tribe number, so the order matters. The nine entries are the bound that Archive
// and WriteSetup test a tribe against.
const char* const kTribeKinds[] = {"CELTIC", "AFRICAN", "AZTEC", "JAPANESE", "INDIAN",
                                   "EGYPTIAN", "GREEK", "NORSE", "TIBETAN"};

// A number outside the table reads as NEUTRAL, so callers may pass an unchecked one.
const char* PlayerName(int32_t n) { return n >= 0 && n < kPeoplePlayers ? kPlayerNames[n] : "NEUTRAL"; }

// A list the record keeps: its count, then each reference in order.
template <class T>
void ArchiveList(GameArchive& ar, std::vector<T*>& list, const char* what) {
  // When reading, this size is only a start value: Count replaces it with the number in the file.
  int32_t n = static_cast<int32_t>(list.size());
  ar.Count(n, ar.EntryLimit(4), what);
  if (ar.Reading()) list.clear();
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    T* thing = ar.Reading() ? nullptr : list[static_cast<std::size_t>(i)];
    ar.Thing(thing);
    // A null reference is dropped on reading, so the list can end up shorter than the count in the
    // file. A number saved beside a list must therefore be taken again from the list, as Archive
    // does for the worship walkers.
    if (ar.Reading() && ar.Ok() && thing != nullptr) list.push_back(thing);
  }
}

// A list the record carries but no part built here fills: written empty;
// a read takes its references and drops them.
void UnkeptList(GameArchive& ar, const char* what) {
  int32_t n = 0;
  // Writing gives a count of 0, so the loop below runs only for a file that holds entries. They
  // still have to be read, or every later field would be taken from the wrong place.
  ar.Count(n, ar.EntryLimit(4), what);
  for (int32_t i = 0; i < n && ar.Ok(); ++i) ar.UnusedThing();
}

// A reference array of a fixed count.
template <size_t N>
void ArchiveArray(GameArchive& ar, GameThing* (&things)[N], const char* what) {
  auto n = static_cast<int32_t>(N);
  ar.Count(n, ar.EntryLimit(4), what);
  // The array cannot grow or shrink, so another count is refused before any entry is read into it.
  if (ar.Reading() && ar.Ok() && n != static_cast<int32_t>(N)) {
    ar.Fail(std::string(what) + ": " + std::to_string(n) + " entries, not " + std::to_string(N));
    return;
  }
  for (GameThing*& t : things) ar.Thing(t);
}


}  // namespace

// ---- belief ----

void TownBelief::Init() {
  // Pending belief is cleared along with belief and cap, so nothing added before a reset carries
  // over it.
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    belief[p] = 0.0f;
    cap[p] = kDefaultCap;
    pending[p] = 0.0f;
  }
  leader = kPeopleNeutralPlayer;
  InitLater();
}

// Only the upper end is limited: with a cap of 1.0, 1.3 is stored as 1.0, while a negative value
// is stored as it is. A player out of range is ignored.
void TownBelief::Set(int32_t player, float value) {
  if (player < 0 || player >= kPeoplePlayers) return;
  if (value > cap[player]) value = cap[player];
  belief[player] = value;
}

// The amount goes into pending and recent, and belief itself does not change here. A zero amount
// leaves the turn of the last change alone, so it does not count as activity.
void TownBelief::Add(int32_t player, float amount) {
  if (player < 0 || player >= kPeoplePlayers) return;
  pending[player] += amount;
  recent[player] += amount;
  if (amount != 0.0f) lastChangeTurn[player] = PeopleTurn();
}

// The >= lets a later player win a tie. With all beliefs equal the result is the last player, the
// one named NEUTRAL, so a town nobody leads in has no real player as leader.
int32_t TownBelief::Leader() const {
  int32_t best = 0;
  for (int32_t p = 1; p < kPeoplePlayers; ++p)
    if (belief[p] >= belief[best]) best = p;
  return best;
}

void TownBelief::Archive(GameArchive& ar) {
  ar.Constant<uint32_t>(0);
  ar.Fields(belief);
  ar.Fields(cap);
  ar.Fields(pending);
  ar.Field(leader);
  // The leader is a player index, so a bad one must fail the load before it can be used.
  if (ar.Reading() && ar.Ok() && (leader < 0 || leader >= kPeoplePlayers)) {
    ar.Fail("a town's belief leader " + std::to_string(leader) + " is not a player");
  }
}

// The order of the calls is the file layout. The two constants hold places in the record that no
// field here fills.
void TownPlayerRecord::Archive(GameArchive& ar) {
  ar.Constant<int32_t>(0);
  ar.Field(impression);
  ar.Field(lastEventTurn);
  ar.Constant<int32_t>(0);
  ar.Field(recovery);
  ar.Fields(categories);
  ar.Fields(lastEvent);
  ar.Field(lastArtifactTurn);
}

// ---- construction ----

Town::Town() {
  Reset();
  desires.SetTown(this);
}

// Joining the owner comes last because it acts on the finished town: it enters it in the player's
// list, counts its spells and asks for a worship site.
Town::Town(const MapCoords& at, GTownInfo* kind, int32_t owner_, int32_t newTribe, const char* newName,
           int32_t setupNumber, bool noInfluenceFlag) {
  Reset();
  desires.SetTown(this);
  position = at;
  info = kind;
  belief.Init();
  number = setupNumber;
  tribe = newTribe;
  noInfluence = noInfluenceFlag ? 1 : 0;
  // GetBaseInfluence reads info and noInfluence, so both must be set before this call.
  influence = GetBaseInfluence();
  if (newName != nullptr) name = newName;
  neutralBelief = kind != nullptr ? kind->StartingNeutralBelief() : 0.0f;
  balanceBeliefScale = 1.0f;
  // New towns go to the front, so this list runs newest first.
  if (People* people = BoundPeople()) people->towns.insert(people->towns.begin(), this);
  // An owner out of range becomes the neutral player instead of failing.
  JoinOwner(owner_ >= 0 && owner_ < kPeoplePlayers ? owner_ : kPeopleNeutralPlayer);
}

// Neither the villagers nor the buildings are touched: a world being wiped
// may have freed them.
Town::~Town() {
  // What still names the town forgets it (a discarded load deletes its
  // records in the order they were read: the icons and the site may go after).
  // A refused load's records all go in one pass and leave each other alone.
  if (!GameOSFile::Discarding()) {
    // A town deleted without being removed (the land set-up's towns, when
    // the world is wiped) leaves its owner's list all the same: the players
    // outlive the world, and the next land's set-up walks their lists.
    if (owner != nullptr) CurrentGame().World().PlayerRemovesTown(owner, this);
    for (TownSpellIcon* icon : spellIcons) icon->town = nullptr;
    // Its desire flags are on no list of the game's: they go with it.
    for (TownDesireFlags*& flag : desireFlags) {
      // The slot is emptied and the flag's town cleared before Remove, so the flag's removal
      // cannot reach back into a town that is being destroyed.
      TownDesireFlags* gone = flag;
      flag = nullptr;
      if (gone != nullptr && (gone->flags & kThingRemoved) == 0) {
        gone->town = nullptr;
        gone->Remove(true);
      }
    }
  }
  // The site's list holds plain pointers to towns, so this one must be taken out before its memory
  // goes.
  if (worshipSite != nullptr && !GameOSFile::Discarding()) {
    auto& linked = worshipSite->towns;
    linked.erase(std::remove(linked.begin(), linked.end(), this), linked.end());
  }
  // Remove may have taken the town out already. Erasing what is not there does nothing, so both
  // paths can end here.
  if (People* people = BoundPeople()) {
    auto& towns = people->towns;
    towns.erase(std::remove(towns.begin(), towns.end(), this), towns.end());
  }
}

// The town uses the first town record and has influence. It is also entered in the set-up list,
// where AfterLoad puts loaded towns too. Null comes back if the allocation gives none.
Town* MakeSetupTown(const MapCoords& at, int32_t owner, int32_t tribe, int32_t setupNumber) {
  auto* town = new (__FILE__, __LINE__) Town(at, &TownInfoTable()[0], owner, tribe, nullptr, setupNumber, false);
  if (town == nullptr) return nullptr;
  SetupTownStandIns().push_back(town);
  return town;
}

// The common start of both constructors. Tribe -1 means none, and novelty 1.0 is the full value
// that UpdateImpressions recovers towards.
void Town::Reset() {
  tribe = -1;
  noveltyForOthers = 1.0f;
  noveltyForOwner = 1.0f;
  for (int32_t& s : spells) s = 0;
  for (TownPlayerRecord& r : players) r = TownPlayerRecord{};
  for (TownHitRecord& h : hits) h = TownHitRecord{};
}

GPlayer* Town::GetPlayer() { return owner != nullptr ? owner->AsPlayer() : nullptr; }

// A second call does nothing, so the removed flag must not be set before the work below is done.
void Town::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // First, while the buildings, spells and worship site are still linked, since each of them has
  // something to take back from the owner. It also clears owner, so the destructor does not take
  // the town from the player's list again.
  LeaveOwner();
  // The town's reward chests go with it.
  Reward::ReleaseTown(this);
  for (TownDesireFlags*& flag : desireFlags) {
    TownDesireFlags* gone = flag;
    flag = nullptr;
    if (gone != nullptr && (gone->flags & kThingRemoved) == 0) gone->Remove(false);
  }
  // Unlinking moves the head on, which is what ends this loop. The villager's town is cleared
  // before AddToHomeless, so it no longer names this town when it is placed elsewhere.
  while (homeless != nullptr) {
    Villager* v = homeless;
    UnlinkHomeless(v);
    v->town = nullptr;
    if ((v->flags & kThingRemoved) == 0) v->AddToHomeless();
  }
  // Villagers() returns a list of its own, so RemoveVillager can change each villager's town while
  // the loop runs.
  for (Villager* v : Villagers()) RemoveVillager(v);
  std::vector<MultiMapFixed*> left;
  // The swap empties the town's list in one step, and the loop then works on a list nothing else
  // holds. Only abodes still naming this town are cleared; one that has moved to another town
  // keeps it.
  left.swap(buildings);
  for (MultiMapFixed* b : left)
    if (Abode* a = b->AsAbode(); a != nullptr && a->town == this) a->town = nullptr;
  centre = nullptr;
  buildingSites.clear();
  missionaries.clear();
  workshops.clear();
  if (People* people = BoundPeople()) {
    auto& towns = people->towns;
    towns.erase(std::remove(towns.begin(), towns.end(), this), towns.end());
  }
  CurrentGame().World().RequestInfluenceRingUpdate();
  TownStandIn::Remove(deleteNow);
}

// ---- membership ----

int Town::AddVillager(Villager* villager) {
  // Returns 1 when the villager belongs to the town afterwards, also if it did before, and 0 only
  // when it is refused. The early return for a member keeps it from being counted twice.
  if (villager == nullptr || uninhabitable != 0) return 0;
  if (villager->town == this) return 1;
  stats.CountVillager(villager, 1);
  if (villager->GetLife() < Villager::kIllLife) ++illVillagers;
  villager->SetTown(this);
  // Its states count for this town from now on.
  for (int32_t layer = 0; layer < 2; ++layer) {
    // A state of 0 means the layer holds none. SetTown must come first, so that the activity is
    // recorded for this town and not the old one.
    const int32_t s = villager->stateRecord[layer];
    if (s != 0 && villager->IsDominantState(s)) villager->RecordActivity(s, true);
  }
  // A home in another town is left for the best of this town's.
  if (Abode* home = villager->home; home != nullptr && home->town != this) home->RemoveInhabitant(villager);
  // A villager that still has a home here keeps it. Otherwise it gets the best one found or joins
  // the homeless, so it is never left with neither.
  if (villager->home == nullptr) {
    if (Abode* best = FindBestHome(villager, 0.0f)) best->AddInhabitant(villager);
    else villager->BecomeHomeless();
  }
  // Its first villager makes the town ask its owner's temple for a site.
  if (Population() == 1) RequestWorshipSite();
  return 1;
}

// Mirrors AddVillager: the activities and counts are taken back while the villager still names
// this town, and only then is its town cleared.
void Town::RemoveVillager(Villager* villager) {
  if (villager == nullptr || villager->town != this) return;
  villager->FreeMothersChildren();
  for (int32_t layer = 0; layer < 2; ++layer) {
    const int32_t s = villager->stateRecord[layer];
    if (s != 0 && villager->IsDominantState(s)) villager->RecordActivity(s, false);
  }
  stats.CountVillager(villager, -1);
  if (villager->GetLife() < Villager::kIllLife && illVillagers > 0) --illVillagers;
  // A villager is either housed or on the homeless list, so one of the two links is undone.
  // Leaving the homeless link would keep a villager of no town in this town's list.
  if (villager->home != nullptr) {
    villager->home->UnlinkInhabitant(villager);
    villager->home = nullptr;
  } else if (IsHomeless(villager)) {
    UnlinkHomeless(villager);
  }
  RemoveWorshipWalker(villager);
  // A villager can be worshipping or waiting in the site's queue, so both are undone.
  if (worshipSite != nullptr) {
    if (worshipSite->IsWorshipper(villager)) worshipSite->RemoveWorshipper(villager);
    worshipSite->UnqueueTiredWorshipper(villager);
  }
  // The flag is cleared together with the count, so the same worshipper cannot be taken off twice.
  if ((villager->villagerFlags & kVillagerWorshipper) != 0) {
    villager->villagerFlags = static_cast<uint16_t>(villager->villagerFlags & ~kVillagerWorshipper);
    RemoveWorshipper();
  }
  villager->SetTown(nullptr);
  // The last villager's going starts the countdown that ProcessTurn runs. The town turns neutral
  // only if nobody has joined when it ends.
  if (Population() == 0) emptyCountdown = kEmptyTurns;
  villager->mother = nullptr;
}

void Town::VillagerGrewUp(Villager* villager) { stats.ChildGrewUp(villager->home != nullptr); }

// The list and its count move together, and a villager already walking is not added again.
void Town::AddWorshipWalker(Villager* villager) {
  if (std::find(worshipWalkers.begin(), worshipWalkers.end(), villager) != worshipWalkers.end()) return;
  worshipWalkers.push_back(villager);
  ++worshipWalkerCount;
}

void Town::RemoveWorshipWalker(Villager* villager) {
  const auto it = std::find(worshipWalkers.begin(), worshipWalkers.end(), villager);
  if (it == worshipWalkers.end()) return;
  worshipWalkers.erase(it);
  if (worshipWalkerCount > 0) --worshipWalkerCount;
}

void Town::AddBuildingSite(GameThing* site) {
  if (site == nullptr || std::find(buildingSites.begin(), buildingSites.end(), site) != buildingSites.end()) return;
  buildingSites.push_back(site);
  ++stats.buildingSites;
  changed = 1;
  // Clearing this makes the mark outlast the end of the present turn; ProcessTurn shows how.
  changedLastTurn = 0;
}

void Town::RemoveBuildingSite(GameThing* site) {
  const auto it = std::find(buildingSites.begin(), buildingSites.end(), site);
  if (it == buildingSites.end()) return;
  buildingSites.erase(it);
  if (stats.buildingSites > 0) --stats.buildingSites;
}

namespace {

// An abode's places and its kind's place in its tribe's list.
void CountAbodeOf(TownStats& stats, Abode* abode, int32_t sign) {
  // The record may be of another kind or missing. The abode then counts with no places and no
  // index rather than stopping the count.
  auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
  const int32_t adults = record != nullptr ? record->own.I32(64) : 0;
  const int32_t children = record != nullptr ? record->own.I32(88) : 0;
  const bool wonder = record != nullptr && record->AbodeKind() == kAbodeKindWonder;
  // The table runs tribe by tribe, so the remainder gives the kind's place within its tribe: with
  // 20 records a tribe, index 43 would be place 3 of the third tribe.
  const int32_t index = TribalAbodeIndex(record);
  stats.CountAbode(adults, children, index >= 0 ? index % kAbodeRecordsPerTribe : -1, wonder, sign);
}

}  // namespace

void Town::AddBuilding(MultiMapFixed* building) {
  if (building == nullptr || std::find(buildings.begin(), buildings.end(), building) != buildings.end()) return;
  TownStandIn::AddBuilding(building);
  // A new building can stand where the congregation was placed.
  ForgetCongregationNear(building);
  if (auto* pit = dynamic_cast<StoragePit*>(building)) SetStoragePit(pit);
  if (Abode* abode = building->AsAbode()) {
    CountAbodeOf(stats, abode, 1);
    stats.lastBuildingTurn = PeopleTurn();
  }
  // The box depends on the list, so it is measured after the building has joined it.
  UpdateExtent();
}

void Town::RemoveBuilding(MultiMapFixed* building) {
  if (building == nullptr || std::find(buildings.begin(), buildings.end(), building) == buildings.end()) return;
  if (Abode* abode = building->AsAbode(); abode != nullptr && abode->IsBuilt() != 0) CountAbodeOf(stats, abode, -1);
  RemoveWorkshop(building);
  TownStandIn::RemoveBuilding(building);
  UpdateExtent();
}

void Town::UpdateExtent() {
  // The box starts inside out, so the first building sets its low corner. Without buildings it
  // shrinks to the town's own position.
  extentMin = MapCoords(0x7FFFFFFF, 0x7FFFFFFF);
  extentMax = MapCoords(0, 0);
  for (MultiMapFixed* b : buildings) {
    // There are 6553.6 map units to one unit of radius: a radius of 10 reaches 65536 map units
    // each way.
    const auto r = static_cast<int32_t>(b->GetRadius() * 6553.6f);
    extentMin.x = std::min(extentMin.x, b->position.x - r);
    extentMin.z = std::min(extentMin.z, b->position.z - r);
    extentMax.x = std::max(extentMax.x, b->position.x + r);
    extentMax.z = std::max(extentMax.z, b->position.z + r);
  }
  if (buildings.empty()) extentMin = extentMax = position;
}

// Half the longer side, in whole units: sides of 300000 and 200000 map units become 45 and 30, and
// the radius is 22.
int32_t Town::GetRadius() const {
  const auto w = static_cast<int32_t>(static_cast<float>(extentMax.x - extentMin.x) / 6553.6f);
  const auto d = static_cast<int32_t>(static_cast<float>(extentMax.z - extentMin.z) / 6553.6f);
  return std::max(w, d) / 2;
}

MapCoords Town::GetCentreMapCoords() const {
  // Each end is halved before adding, because the sum of two large 32-bit coordinates could
  // overflow. Two odd ends lose one unit: 3 and 5 give 3.
  return MapCoords(extentMin.x / 2 + extentMax.x / 2, extentMin.z / 2 + extentMax.z / 2);
}

// Without a centre the last building in the list stands in; a town with no buildings gives null.
MultiMapFixed* Town::GetMainBuilding() const {
  if (centre != nullptr) return centre;
  return buildings.empty() ? nullptr : buildings.back();
}

float Town::GetTotalLife() const {
  float total = 0.0f;
  for (MultiMapFixed* b : buildings) total += b->GetLife();
  for (Villager* v : Villagers()) total += v->GetLife();
  return total;
}

// A negative tribe accepts any town. The distance must be below the limit, and at equal distances
// the town met first stays, so the walking order decides ties the same way on each run.
Town* FindNearestTown(const MapCoords& at, float limit, int32_t tribe) {
  People* people = BoundPeople();
  if (people == nullptr) return nullptr;
  Town* best = nullptr;
  float bestDistance = limit;
  // Player by player, each player's towns in its list order.
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    for (Town* t : people->TownsOf(p)) {
      if (tribe >= 0 && t->tribe != tribe) continue;
      const float d = MapDistance(at, t->position);
      if (d < bestDistance) {
        best = t;
        bestDistance = d;
      }
    }
  }
  return best;
}

void Town::AddWorkshop(GameThing* workshop) {
  if (workshop == nullptr || std::find(workshops.begin(), workshops.end(), workshop) != workshops.end()) return;
  workshops.push_back(workshop);
}

void Town::RemoveWorkshop(GameThing* workshop) {
  workshops.erase(std::remove(workshops.begin(), workshops.end(), workshop), workshops.end());
}

bool Town::IsHomeless(Villager* villager) const {
  for (Villager* v = homeless; v != nullptr; v = v->nextInList)
    if (v == villager) return true;
  return false;
}

// The list runs through the villagers' own nextInList, so a villager can be on only one such list
// at a time. New ones go to the head.
void Town::LinkHomeless(Villager* villager) {
  if (IsHomeless(villager)) return;
  villager->nextInList = homeless;
  homeless = villager;
  ++homelessCount;
}

void Town::UnlinkHomeless(Villager* villager) {
  // Walking the links rather than the villagers lets the head and a middle entry be taken out by
  // the same assignment. A villager not on the list changes nothing.
  for (Villager** link = &homeless; *link != nullptr; link = &(*link)->nextInList) {
    if (*link == villager) {
      *link = villager->nextInList;
      villager->nextInList = nullptr;
      --homelessCount;
      return;
    }
  }
}

void Town::RecordDeath(Villager* /*villager*/, int32_t reason, GameThing* killer) {
  // A death without a killer is booked to the neutral player.
  const int32_t killerNumber =
      killer != nullptr ? CurrentGame().World().PlayerNumberOf(killer) : static_cast<int32_t>(kPeopleNeutralPlayer);
  stats.RecordDeath(reason, killerNumber, PeopleTurn());
  CurrentGame().Statistics().CountTownDeath(owner, killer);
  changed = 1;
  changedLastTurn = 0;
}

void Town::AddFoodEaten(float amount) {
  stats.foodThisPeriod += amount;
  CurrentGame().Statistics().CountFoodEaten(owner, amount);
}

void Town::AddBuildingWork(float amount) {
  stats.workThisPeriod += amount;
  CurrentGame().Statistics().CountWoodUsed(owner, amount);
}

void Town::AddCarried(int32_t kind, float amount) {
  if (kind == 0) stats.carriedFood += amount;
  else stats.carriedWood += amount;
}

int32_t Town::GetDeathsByReason(int32_t reason) const {
  return reason >= 0 && reason < 10 ? static_cast<int32_t>(stats.deathsByReason[reason]) : 0;
}

// Built afresh on each call by walking all livings in the world, so it costs more than
// Population(). The result is the caller's own and stays usable while villagers change towns.
std::vector<Villager*> Town::Villagers() const {
  std::vector<Villager*> out;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    auto* v = dynamic_cast<Villager*>(l);
    if (v != nullptr && v->town == this) out.push_back(v);
  }
  return out;
}

// ---- belief and owner ----

void Town::SetPlayerBelief(int32_t player, float value) {
  // Set may cut the value at the cap, while neutralBelief takes it uncut. ResetToNeutral later
  // gives that value to every player.
  belief.Set(player, value);
  if (player == kPeopleNeutralPlayer) neutralBelief = value;
}

void Town::SetBeliefCap(int32_t player, float cap) {
  if (player < 0 || player >= kPeoplePlayers) return;
  // A belief above a lowered cap stays until it is next set.
  belief.cap[player] = cap;
}

// Halves the highest belief and puts the player above its old value: with a highest of 0.8 and a
// margin of 0.1, the leader drops to 0.4 and the player gets 0.9. The cap still applies. Naming
// the neutral player clears all beliefs instead.
void Town::GiveBeliefLead(int32_t player, float margin) {
  if (player == kPeopleNeutralPlayer) {
    for (int32_t p = 0; p < kPeoplePlayers; ++p) belief.Set(p, 0.0f);
    return;
  }
  int32_t best = -1;
  for (int32_t p = 0; p < kPeoplePlayers; ++p)
    if (best < 0 || belief.belief[p] > belief.belief[best]) best = p;
  const float highest = belief.belief[best];
  // The order matters when the player already leads: its halved belief is then overwritten by the
  // raised one.
  belief.Set(best, highest * 0.5f);
  belief.Set(player, highest + margin);
}

int32_t Town::CountBelievers() const {
  int32_t n = 0;
  for (float b : belief.belief)
    if (b > 0.0f) ++n;
  return n;
}

// Rank 0 is the top. Beliefs are compared within 0..1, so 1.4 and 3.0 count as equal, and a tie
// goes to the higher player number: player 2 with 1.4 ranks 0 and player 0 with 3.0 ranks 1.
int32_t Town::GetBeliefRank(int32_t player) const {
  const auto clamped = [&](int32_t p) {
    const float b = belief.Get(p);
    return b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
  };
  const float mine = clamped(player);
  int32_t above = 0;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    if (p == player) continue;
    const float b = clamped(p);
    if (b > mine || (b == mine && p > player)) ++above;
  }
  return above;
}

float Town::GetBeliefMargin(int32_t player) const {
  float highest = 0.0f;
  bool any = false;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    if (p == player) continue;
    // The first other player is taken whatever its belief, so the highest is right even when all
    // of them are below zero.
    if (!any || belief.belief[p] > highest) highest = belief.belief[p];
    any = true;
  }
  return belief.Get(player) - highest;
}

// Belief counts in full up to 2, then a third of the rest, up to 4: a belief of 5 gives 2 + 3 / 3
// = 3, and 8 or more gives 4.
float Town::GetArtifactBeliefFactor() const {
  if (ownerNumber == kPeopleNeutralPlayer) return 1.0f;
  const float b = belief.Get(ownerNumber);
  if (b <= 2.0f) return b;
  const float c = 2.0f + (b - 2.0f) / 3.0f;
  return c < 4.0f ? c : 4.0f;
}

void Town::ChangeOwner(int32_t player) {
  if (player < 0 || player >= kPeoplePlayers || player == ownerNumber) return;
  // Dismissing the town's disciples belongs to the disciples (not built).
  LeaveOwner();
  // LeaveOwner does not change ownerNumber, so this call must follow it.
  JoinOwner(player);
}

void Town::LeaveOwner() {
  emptyCountdown = 0;
  // Its wonders' strength leaves the old owner's multipliers.
  for (MultiMapFixed* b : buildings)
    if (auto* w = dynamic_cast<Wonder*>(b)) w->WithdrawStrength();
  if (owner != nullptr) CurrentGame().World().PlayerRemovesTown(owner, this);
  // Must run before owner is cleared below, since without an owner it does nothing.
  TakeSpellsFromOwner(-1);
  // The temple's building sites are not built.
  if (worshipSite != nullptr) worshipSite->UnlinkTown(this);
  worshipSite = nullptr;
  citadelDistance = 0;
  owner = nullptr;
}

void Town::JoinOwner(int32_t player) {
  GameWorld& world = CurrentGame().World();
  // The range test comes before the cast: -1 would otherwise become 255.
  ownerNumber = static_cast<uint8_t>(player >= 0 && player < kPeoplePlayers ? player : kPeopleNeutralPlayer);
  owner = world.PlayerThing(ownerNumber);
  if (owner != nullptr) world.PlayerAddsTown(owner, this);
  // A rising number, so that towns can be ordered by when they last joined an owner.
  if (People* people = BoundPeople()) joinOrder = ++people->joinCounter;
  TakeSpellsFromOwner(1);
  for (MultiMapFixed* b : buildings)
    if (auto* w = dynamic_cast<Wonder*>(b)) w->ApplyStrength();
  stats.abodesSinceOwnerChange = 0;
  RequestWorshipSite();
}

// The delta is 1 when an owner gains the town and -1 when it loses it. The town's own spells do
// not change, so the next owner gets the same set.
void Town::TakeSpellsFromOwner(int32_t delta) {
  if (owner == nullptr) return;
  for (int32_t s = 0; s < kSpellTypes; ++s)
    if (spells[s] != 0) CurrentGame().World().ChangeSpellCount(owner, s, delta);
}

void Town::ResetToNeutral() {
  // Init also puts the caps back, so a cap lowered earlier does not cut the neutral belief set
  // next.
  belief.Init();
  for (int32_t p = 0; p < kPeoplePlayers; ++p) belief.Set(p, neutralBelief);
  if (ownerNumber != kPeopleNeutralPlayer) CurrentGame().World().AdoptTown(kPeopleNeutralPlayer, this);
}

int Town::AddSpell(int32_t type) {
  // A spell already offered gives 0, so the owner's count rises once per town and spell.
  if (type < 0 || type >= kSpellTypes || spells[type] != 0) return 0;
  spells[type] = 1;
  if (owner != nullptr) CurrentGame().World().ChangeSpellCount(owner, type, 1);
  if (worshipSite != nullptr) worshipSite->AddSpellIcon(SpellSeedKindOf(type));
  // The centre shows the spell's seed kind, and a power-up on its flag.
  if (auto* c = dynamic_cast<TownCentre*>(centre)) {
    // Stays -1 when the spell is a seed's main spell, and then only the icon is added.
    int32_t powerUp = -1;
    const int32_t kind = SeedKindOfSpell(type, &powerUp);
    if (kind >= 0) {
      c->AddSpellIcon(kind);
      if (powerUp >= 0) c->SetPowerUp(kind, powerUp);
    }
  }
  return 1;
}

void Town::RemoveSpell(int32_t type) {
  if (!IsSpellOffered(type)) return;
  spells[type] = 0;
  if (owner != nullptr) CurrentGame().World().ChangeSpellCount(owner, type, -1);
  if (worshipSite != nullptr) worshipSite->RemoveSpellIfUnused(SpellSeedKindOf(type));
  // A power-up lost clears its flag; the main spell lost takes its icon.
  if (auto* c = dynamic_cast<TownCentre*>(centre)) {
    int32_t powerUp = -1;
    const int32_t kind = SeedKindOfSpell(type, &powerUp);
    if (kind >= 0 && powerUp >= 0) c->ClearPowerUp(kind, powerUp);
    else if (kind >= 0) c->RemoveSpellIcon(kind);
  }
}

void Town::StampPlayerEvent(int32_t player, int32_t index) {
  if (player < 0 || player >= kPeoplePlayers || index < 0 || index > 1) return;
  playerStamps[player][index] = PeopleTurn();
}

// The cube makes recovery slow at first: halfway through the period it is 0.125, at the end 1. A
// stamp of 0 means no event yet and counts as fully recovered. The period is at least one turn, so
// there is no division by zero.
float Town::GetPlayerEventRecovery(int32_t player, int32_t index) const {
  if (player < 0 || player >= kPeoplePlayers || index < 0 || index > 1) return 0.0f;
  const int32_t stamp = playerStamps[player][index];
  if (stamp == 0) return 1.0f;
  const float period = info != nullptr && info->StampTurns() > 0 ? static_cast<float>(info->StampTurns()) : 1.0f;
  float t = static_cast<float>(PeopleTurn() - stamp) / period;
  if (t > 1.0f) t = 1.0f;
  if (t < 0.0f) t = 0.0f;
  return t * t * t;
}

void Town::UpdateImpressions() {
  ownerImpressions = 0.0f;
  othersImpressions = 0.0f;
  const float step = info != nullptr ? info->RecoveryStep() : 0.0f;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    TownPlayerRecord& r = players[p];
    // Each turn keeps 99.9 percent, so an impression halves in about 693 turns.
    r.impression *= 0.999f;
    if (r.recovery < 1.0f) {
      r.recovery += step;
      if (r.recovery > 1.0f) r.recovery = 1.0f;
    }
    // A neutral town has no owner to impress, so all players count as others there.
    if (p == ownerNumber && ownerNumber != kPeopleNeutralPlayer) ownerImpressions += r.impression;
    else othersImpressions += r.impression;
  }
  const auto recover = [](float& n) {
    // Novelty grows by 1.001 twice a turn, so 0.5 becomes about 0.501. It recovers only while the
    // matching sum of impressions is below 0.1.
    const float c = n * 1.001f;
    n = c < 1.0f ? c * 1.001f : 1.0f;
  };
  if (othersImpressions < 0.1f) recover(noveltyForOthers);
  if (ownerImpressions < 0.1f) recover(noveltyForOwner);
}

// ---- the turn ----

float Town::GetBaseInfluence() {
  if (noInfluence != 0 || info == nullptr) return 0.0f;
  return info->Influence(CurrentGame().World().MapMode());
}

// The order counts: influence starts from its base each turn, so the buildings' share does not
// pile up, and the desires are worked out before the flags that show them.
void Town::ProcessTurn() {
  planStarted = 0;
  influence = GetBaseInfluence();
  influence += ProcessBuildings();
  if (owner != nullptr) influence *= CurrentGame().World().InfluenceScale();
  UpdateDesires();
  CreateDesireFlags();
  UpdateDesireFlags();
  ProcessArtifacts();
  CallWorshippers();
  PruneVillagerList();
  ProcessSpellIcons();
  UpdateImpressions();
  UpdateCreatureAttitudes();
  ProcessMissionaries();
  StartBestPlannedBuilding();
  CheckForDamage();
  UpdateBelief();
  const int32_t overlap = info != nullptr ? info->OverlapPeriod() : 0;
  // The town's number spreads this work over the turns: with a period of 100, town 1 runs it on
  // turn 80 and town 2 on turn 60. A period of 0 turns it off and must not reach the remainder.
  if (overlap > 0 && (PeopleTurn() + 20 * number) % overlap == 0) {
    RefreshForests();
    BalanceHouseholds();
  }
  // A change sets changed to 1 and changedLastTurn to 0. The first turn end keeps changed and sets
  // changedLastTurn; the second clears both. The mark is thus seen through one whole turn after
  // the change.
  if (changedLastTurn != 0) changed = 0;
  changedLastTurn = changed;
  if (emptyCountdown > 0) {
    // A villager who joins in time stops the countdown and the town keeps its owner.
    if (Population() > 0) {
      emptyCountdown = 0;
    } else if (--emptyCountdown == 0) {
      ResetToNeutral();
    }
  }
  // The rings are redrawn only when influence has moved by more than 0.01 since they were last
  // asked for, and not for a neutral town.
  if (ownerNumber != kPeopleNeutralPlayer && std::fabs(influence - drawnInfluence) > 0.01f) {
    CurrentGame().World().RequestInfluenceRingUpdate();
    drawnInfluence = influence;
  }
}

// ---- the desire flags ----

void Town::CreateDesireFlags() {
  for (int32_t i = 0; i < kActivities && i < kTownDesireInfoCount; ++i) {
    TownDesireFlags*& flag = desireFlags[i];
    // A removed or inactive flag is only forgotten here, and its slot can be filled again in the
    // same turn.
    if (flag != nullptr && ((flag->flags & kThingRemoved) != 0 || flag->IsActive() == 0)) flag = nullptr;
    // A negative place means this desire shows no flag.
    const int32_t place = TownDesireInfoTable()[i].FlagPlace();
    if (flag == nullptr && place >= 0) flag = TownDesireFlags::Create(this, i, place);
  }
}

void Town::UpdateDesireFlags() {
  for (int32_t i = 0; i < kActivities; ++i) {
    TownDesireFlags* flag = desireFlags[i];
    if (flag == nullptr) continue;
    flag->ProcessTurn();
    // Written after the flag's own turn, so during that turn it still holds the previous value.
    flag->wanted = desires.RawTotal(i);
  }
}

void Town::DrawDesireFlags(float seconds, const TW3DVector* camera) {
  for (TownDesireFlags* flag : desireFlags)
    if (flag != nullptr && (flag->flags & kThingRemoved) == 0) flag->Animate(seconds, camera);
}

// ---- the saved record ----

void Town::Archive(GameArchive& ar) {
  // The calls below are the file layout for reading and writing alike. A new field needs its own
  // format test with a start value for older files, and a place no longer used must still be read.
  GameThing::Archive(ar);
  ar.Coords(position);
  ar.Info(info, "town kind");
  // The owner is a player record: named by its number below.
  ar.UnusedThing();
  ar.UnusedThing();  // the storage pit (registered again by the pit)
  // The desires' record; older files carry none (their towns start with
  // no boost and evaluate afresh).
  if (ar.Since(kSaveFormatTownDesires)) {
    desires.Archive(ar);
    desires.SetTown(this);
  } else {
    ar.Constant<int32_t>(0);
  }
  ar.Fields(view);
  ar.Field(number);
  ar.Field(tribe);
  ar.Field(ownerNumber);
  ar.Field(worshipLevel);
  ar.Field(worshippers);
  ar.Field(influence);
  ar.Field(worshipWalkerCount);
  ar.Field(citadelDistance);
  ar.Field(homeChance);
  ar.Field(neutralBelief);
  ar.Field(climateFlag);
  ar.Field(planStarted);
  ar.Field(changed);
  ar.Field(changedLastTurn);
  ar.Field(noWorshipSite);
  ar.Field(uninhabitable);
  if (ar.Reading() && ar.Ok()) {
    // These are used as table indices later, so the load stops here before anything relies on
    // them. Tribe -1 is allowed and means none.
    if (ownerNumber >= kPeoplePlayers) ar.Fail("a town's owner " + std::to_string(ownerNumber) + " is not a player");
    if (tribe < -1 || tribe >= 9) ar.Fail("a town's tribe " + std::to_string(tribe) + " is not in the tribe table");
    if (!ar.Ok()) return;
  }
  ArchiveArray(ar, piles, "town piles");
  ArchiveList(ar, forests, "town forests");
  stats.Archive(ar);
  ar.Coords12(extentMin);
  ar.Coords12(extentMax);
  ar.Thing(currentCreche);  // null in older files
  ar.Thing(currentGraveyard);
  ArchiveList(ar, workshops, "town workshops");
  ArchiveList(ar, buildings, "town buildings");
  // The homeless, head first.
  std::vector<Villager*> list;
  // Collected only when writing; when reading, the list is filled from the file.
  for (Villager* v = homeless; v != nullptr && !ar.Reading(); v = v->nextInList) list.push_back(v);
  ArchiveList(ar, list, "town homeless");
  if (ar.Reading() && ar.Ok()) {
    homeless = nullptr;
    homelessCount = 0;
    // Linking puts each villager at the head, so the list is read backwards: saved A, B, C are
    // linked C, B, A, and A is the head again.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      // A villager of another town on this list would join two lists.
      if ((*it)->town != this) {
        ar.Fail("a town's homeless villager belongs to another town");
        return;
      }
      // A villager listed twice is skipped before its link is cleared; clearing it would cut off
      // everyone behind it.
      if (IsHomeless(*it)) continue;
      (*it)->nextInList = nullptr;
      LinkHomeless(*it);
    }
  }
  UnkeptList(ar, "town roaming villagers");
  ArchiveList(ar, spellIcons, "town spell icons");
  // Its fields and fish farms (older files wrote both empty).
  ArchiveList(ar, fields, "town fields");
  ArchiveList(ar, fishFarms, "town fish farms");
  ArchiveList(ar, buildingSites, "town building sites");
  if (ar.Since(kSaveFormatDances)) ArchiveList(ar, artifacts, "town artifacts");
  else UnkeptList(ar, "town artifacts");
  belief.Archive(ar);
  UnkeptList(ar, "town spare things");
  ar.UnusedThing();  // the nearest town (found again)
  UnkeptList(ar, "town balls");
  UnkeptList(ar, "town animals");
  ar.Thing(worshipSite);
  ar.Thing(centre);
  ArchiveList(ar, plannedBuildings, "town planned buildings");
  // Its plans (from the abodes' format on; an older file's town has none).
  if (ar.Since(kAbodeRecordVersion)) ArchiveList(ar, plans, "town plans");
  for (TownPlayerRecord& r : players) r.Archive(ar);
  ArchiveList(ar, worshipWalkers, "town worship walkers");
  ar.Fields(spells);
  ar.Thing(footballPitch);
  if (ar.Since(kSaveFormatTownImpressor)) {
    ar.Field(lastImpressingPlayer);
    if (ar.Reading() && ar.Ok() && (lastImpressingPlayer < -1 || lastImpressingPlayer >= kPeoplePlayers))
      ar.Fail("a town's last impressing player " + std::to_string(lastImpressingPlayer) + " is not a player");
  } else {
    ar.UnusedThing();  // an older file's last impressing player (a player record)
    if (ar.Reading()) lastImpressingPlayer = -1;
  }
  ar.Field(lastImpressionTurn);
  ar.Field(noveltyForOthers);
  ar.Field(noveltyForOwner);
  ar.Field(ownerImpressions);
  ar.Field(othersImpressions);
  ar.Field(savedWorshipLevel);
  int32_t rows = kPeoplePlayers;
  int32_t columns = 2;
  ar.Field(rows);
  ar.Field(columns);
  // The stamps are read straight into a fixed table, so any other shape is refused first.
  if (ar.Reading() && ar.Ok() && (rows != kPeoplePlayers || columns != 2)) {
    ar.Fail("a town's player stamps are " + std::to_string(rows) + " x " + std::to_string(columns) + ", not 8 x 2");
    return;
  }
  for (auto& row : playerStamps) ar.Fields(row);
  UnkeptList(ar, "town flocks");
  // Its desire flags (older files wrote 17 empty slots).
  int32_t slots = kActivities;
  ar.Count(slots, ar.EntryLimit(4), "town desire flags");
  if (ar.Reading() && ar.Ok() && slots != kActivities) {
    ar.Fail("town desire flags: " + std::to_string(slots) + " entries, not " + std::to_string(kActivities));
    return;
  }
  for (TownDesireFlags*& flag : desireFlags) ar.Thing(flag);
  ArchiveList(ar, missionaries, "town missionaries");
  ar.Field(balanceBeliefScale);
  ar.Field(emptyCountdown);
  // The alarm's turns: a loaded game goes on with the alarm the saved one had.
  ar.Field(alarmTurn);
  ar.Field(lastHitTurn);
  // Its attitudes to creatures (older files hold none: every creature is new).
  if (ar.Since(kSaveFormatCreatureAttitudes)) ArchiveCreatureRecords(ar);
  // Its congregation position (older files keep none: computed again).
  if (ar.Since(kSaveFormatTownPlaces)) ar.Coords(congregation);
  // The rest of its belief record (older files: the start values).
  if (ar.Since(kSaveFormatTownBelief))
    belief.ArchiveLater(ar);
  else if (ar.Reading())
    belief.InitLater();
  // Each player's attacks on it (older files: none remembered).
  if (ar.Since(kSaveFormatTownHits))
    for (TownHitRecord& h : hits) h.Archive(ar);
  // The list drops null references when it is read, so the saved count may be too high.
  if (ar.Reading() && ar.Ok()) worshipWalkerCount = static_cast<int32_t>(worshipWalkers.size());
}

// Only a whole load gets here: the buildings name their town again (a
// refused load leaves them without one, so nothing names a freed town).
void Town::AfterLoad() {
  TownStandIn::AfterLoad();
  // The record does not hold this flag, so a loaded town has influence.
  noInfluence = 0;
  // A building another town listed first stays that town's; the centre and
  // the graveyard must be buildings of this town.
  std::vector<MultiMapFixed*> kept;
  for (MultiMapFixed* b : buildings) {
    Abode* a = b->AsAbode();
    // The first town to claim an abode keeps it, so the order in which towns are finished decides
    // a double claim.
    if (a != nullptr && a->town != nullptr && a->town != this) continue;
    if (std::find(kept.begin(), kept.end(), b) != kept.end()) continue;
    kept.push_back(b);
    if (a != nullptr) a->town = this;
    // Fills the graveyard table that the check of currentGraveyard below relies on.
    if (auto* yard = dynamic_cast<Graveyard*>(b)) AddGraveyard(yard);
  }
  buildings.swap(kept);
  // Its fields are fields among its buildings; its fish farms name it.
  std::vector<MultiMapFixed*> ownFields;
  // A field must also be in the cleaned building list, so this has to come after the swap above.
  for (MultiMapFixed* f : fields)
    if (dynamic_cast<Field*>(f) != nullptr && std::find(buildings.begin(), buildings.end(), f) != buildings.end() &&
        std::find(ownFields.begin(), ownFields.end(), f) == ownFields.end())
      ownFields.push_back(f);
  fields.swap(ownFields);
  std::vector<MultiMapFixed*> ownFarms;
  for (MultiMapFixed* f : fishFarms) {
    auto* farm = dynamic_cast<FishFarm*>(f);
    if (farm != nullptr && farm->town == this && std::find(ownFarms.begin(), ownFarms.end(), f) == ownFarms.end())
      ownFarms.push_back(f);
  }
  fishFarms.swap(ownFarms);
  if (centre != nullptr && std::find(buildings.begin(), buildings.end(), centre) == buildings.end()) centre = nullptr;
  bool yardListed = false;
  for (int32_t i = 0; i < graveyardCount; ++i) yardListed = yardListed || graveyards[i] == currentGraveyard;
  // A saved graveyard that is not this town's is replaced by its first one, or by none.
  if (!yardListed) currentGraveyard = graveyardCount > 0 ? graveyards[0] : nullptr;
  if (People* people = BoundPeople()) {
    if (std::find(people->towns.begin(), people->towns.end(), this) == people->towns.end())
      people->towns.insert(people->towns.begin(), this);
    // Join orders are not saved; loaded towns are numbered anew as they are finished.
    joinOrder = ++people->joinCounter;
  }
  GameWorld& world = CurrentGame().World();
  // Only the owner's number is saved, so the pointer is looked up again here.
  owner = world.PlayerThing(ownerNumber);
  if (owner != nullptr) world.PlayerAddsTown(owner, this);
  if (std::find(SetupTownStandIns().begin(), SetupTownStandIns().end(), this) == SetupTownStandIns().end())
    SetupTownStandIns().push_back(this);
}

// ---- set-up text ----

int Town::WriteSetup(std::string* out, const MapCoords* origin) {
  // A town already marked in this pass writes nothing and gives 0, which also keeps WriteSetupAll
  // from writing its villagers twice.
  const int visited = MarkVisited();
  if (visited == 0 || out == nullptr) return visited;
  MapCoords at = position;
  // With an origin the positions are written relative to it; the congregation position is treated
  // the same way.
  if (origin != nullptr) {
    at.x -= origin->x;
    at.z -= origin->z;
  }
  char pos[64];
  at.ToText(pos, sizeof pos);
  char line[256];
  // A town without a tribe is written as kind 0, CELTIC, because the line needs a valid name.
  const int32_t kindIndex = tribe >= 0 && tribe < 9 ? tribe : 0;
  std::snprintf(line, sizeof line, "CREATE_TOWN(%d, %s, \"%s\", %d, \"%s\")\n", number, pos, PlayerName(ownerNumber),
                kindIndex, kTribeKinds[kindIndex]);
  *out += line;
  WriteSetupValues(out, origin);
  return visited;
}

void Town::WriteSetupValues(std::string* out, const MapCoords* origin) {
  char line[256];
  // Its offered spells in magic-type order, by the magic's names; while the
  // magic names none, each spell that is a seed's main spell by its seed's
  // name, so that a written land keeps the town's spells.
  const char* const* magicNames = CurrentGame().Magic().MagicTypeNames();
  // Starts at 1, so magic type 0 is not written.
  for (int32_t s = 1; s < kSpellTypes; ++s) {
    if (spells[s] == 0) continue;
    if (magicNames != nullptr && magicNames[s] != nullptr) {
      std::snprintf(line, sizeof line, "CREATE_NEW_TOWN_SPELL(%d, \"%s\")\n", number, magicNames[s]);
      *out += line;
      continue;
    }
    const int32_t kind = SpellSeedKindOf(s);
    const char* seedName = kind >= 0 ? SpellSeedInfoTable()[kind].GetName() : nullptr;
    // A spell that has neither a magic name nor a seed name leaves no line.
    if (seedName == nullptr || seedName[0] == '\0') continue;
    std::snprintf(line, sizeof line, "CREATE_TOWN_SPELL(%d, \"%s\")\n", number, seedName);
    *out += line;
  }
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    // Only values that differ from a new town's are written, here and for the settings below.
    if (belief.belief[p] != 0.0f) {
      std::snprintf(line, sizeof line, "SET_TOWN_BELIEF(%d, \"%s\", %f)\n", number, PlayerName(p),
                    static_cast<double>(belief.belief[p]));
      *out += line;
    }
    if (belief.cap[p] != TownBelief::kDefaultCap) {
      std::snprintf(line, sizeof line, "SET_TOWN_BELIEF_CAP(%d, \"%s\", %f)\n", number, PlayerName(p),
                    static_cast<double>(belief.cap[p]));
      *out += line;
    }
  }
  if (uninhabitable != 0) {
    std::snprintf(line, sizeof line, "SET_TOWN_UNINHABITABLE(%d)\n", number);
    *out += line;
  }
  if (balanceBeliefScale != 1.0f) {
    std::snprintf(line, sizeof line, "SET_TOWN_BALANCE_BELIEF_SCALE(%d, %f)\n", number,
                  static_cast<double>(balanceBeliefScale));
    *out += line;
  }
  // A position of 0, 0 stands for none set.
  if (congregation.x != 0 || congregation.z != 0) {
    MapCoords c = congregation;
    if (origin != nullptr) {
      c.x -= origin->x;
      c.z -= origin->z;
    }
    char cpos[64];
    c.ToText(cpos, sizeof cpos);
    std::snprintf(line, sizeof line, "SET_TOWN_CONGREGATION_POS(%d, %s)\n", number, cpos);
    *out += line;
  }
  desires.WriteSetup(out, number);
}

int Town::WriteSetupAll(std::string* out, const MapCoords* origin) {
  if (WriteSetup(out, origin) == 0) return 0;
  WriteVillagerLines(out, origin);
  return 1;
}

void Town::WriteVillagerLines(std::string* out, const MapCoords* origin) {
  // The villagers oldest first (the list of livings runs newest first).
  std::vector<Villager*> all = Villagers();
  // Dead villagers still on the list are left out.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (((*it)->livingFlags & kLivingDead) == 0) (*it)->WriteSetupLine(out, origin);
}
