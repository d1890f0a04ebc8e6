/*
 * Runs a worship site: its linked towns decide which spell icons stand there, its dancers make
 * prayer, and that prayer charges the icons or goes into a reserve. During a turn callers draw
 * through UsePrayer, which adds up both what was asked and what was granted. ProcessPrayer then
 * settles the turn: it works out the overload, charges the icons if there is none, gives each live
 * icon its turn, grows artifacts and ends in UpdatePrayer, which moves the surplus or deficit into
 * the reserve and opens the next turn's budget. That order matters, because UpdatePrayer clears
 * the counters the earlier steps read. Food, tired worshippers and the save format are kept here
 * too.
 */
#include "game/world/temple/worshipsite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/world/features/townartifact.h"
#include "game/world/features/worshipsiteupgrade.h"
#include "game/world/landload.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/people/showneeds.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/mobile.h"
#include "game/world/things/objectdisplay.h"

namespace {

// Ten world units make 65536 map units. FramePoint works in world units and converts last.
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
constexpr float kUnlimited = 1000000.0f;

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

template <class T>
void EraseAll(std::vector<T*>& list, T* thing) {
  // Removes every copy of the pointer and keeps the order of the rest; a pointer not in the list
  // changes nothing.
  list.erase(std::remove(list.begin(), list.end(), thing), list.end());
}

// The site's mesh points in its own frame (world units), where the mesh
// has none (our meshes name no parts): arrival (7), dance and totem (8),
// centre (9), then the six icon spots (10..15; 10 is also the reference).
struct FramePointXZ {
  float x, z;
};
constexpr FramePointXZ kFramePoints[16] = {
    {0.0f, 0.0f},    {0.0f, 0.0f},    {0.0f, 0.0f},    {0.0f, 0.0f},    {0.0f, 0.0f},   {0.0f, 0.0f},
    {0.0f, 0.0f},    {12.0f, -24.0f}, {14.0f, -32.0f}, {14.0f, -30.0f}, {6.0f, -22.0f}, {9.0f, -21.0f},
    {12.0f, -20.5f}, {15.0f, -20.5f}, {18.0f, -21.0f}, {21.0f, -22.0f},
};
// These three points are never asked of the mesh: they come from the site's own frame whatever the
// display holds.
constexpr FramePointXZ kFrontPoint = {12.55f, -26.1f};
constexpr FramePointXZ kFoodPoint = {9.0f, -38.0f};
constexpr FramePointXZ kWaitingPoint = {20.0f, -36.0f};

}  // namespace

// Matches main spells only, so a power-up's type gives -1. Types of 0 or less are turned away
// first, since a row without a main spell could otherwise match them.
int32_t SpellSeedKindOf(int32_t magicType) {
  if (magicType <= 0) return -1;
  for (int32_t k = 0; k < kSpellSeedInfoCount; ++k)
    if (SpellSeedInfoTable()[k].MainMagicType() == magicType) return k;
  return -1;
}

// Tries every row's main spell before any power-up, so a type that is both counts as a main spell.
// The powerUp result is 0..2 only for a power-up match, and -1 for a main spell or no match.
int32_t SeedKindOfSpell(int32_t magicType, int32_t* powerUp) {
  if (powerUp != nullptr) *powerUp = -1;
  if (magicType <= 0) return -1;
  const int32_t main = SpellSeedKindOf(magicType);
  if (main >= 0) return main;
  for (int32_t k = 0; k < kSpellSeedInfoCount; ++k) {
    for (int32_t n = 0; n < 3; ++n) {
      if (SpellSeedInfoTable()[k].PowerUpMagicType(n) != magicType) continue;
      if (powerUp != nullptr) *powerUp = n;
      return k;
    }
  }
  return -1;
}

// Lists kinds in order of spell type, each once. An offered spell that is no row's main spell adds
// nothing, so a town offering only a power-up gets no icon for it.
std::vector<int32_t> TownSeedKinds(Town* town) {
  std::vector<int32_t> kinds;
  if (town == nullptr) return kinds;
  for (int32_t t = 0; t < Town::kSpellTypes; ++t) {
    if (!town->IsSpellOffered(t)) continue;
    const int32_t k = SpellSeedKindOf(t);
    if (k >= 0 && std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  }
  return kinds;
}

WorshipSite::WorshipSite(const MapCoords& at, GWorshipSiteInfo* record, Citadel* temple, uint8_t newSlot,
                         int32_t newTribe, float newAngle, float newScale, float progress, int startAsSite)
    : CitadelPart(at, record, temple, newAngle, newScale, progress, startAsSite), tribe(newTribe), slot(newSlot) {
  if (temple != nullptr) temple->RegisterWorshipSite(this);
}

// With a temple, the place asked for only helps to choose a free slot: the site itself stands at
// the temple's position, turned to the slot's angle. The frame points are therefore offsets from
// the temple, not from the place asked for. A bad tribe or a temple without a free slot gives
// null.
WorshipSite* WorshipSite::Create(const MapCoords& at, Citadel* temple, int32_t newTribe, float newAngle,
                                 float newScale, float progress, int startAsSite) {
  if (newTribe < 0 || newTribe >= kWorshipSiteInfoCount) return nullptr;
  MapCoords place = at;
  float placeAngle = newAngle;
  int32_t newSlot = 0;
  if (temple != nullptr) {
    MapCoords point;
    if (temple->FindFreeSiteSlot(at, &point, &placeAngle, &newSlot) == 0) return nullptr;
    place = temple->position;
  }
  auto* site = new (__FILE__, __LINE__) WorshipSite(place, &WorshipSiteInfoTable()[newTribe], temple,
                                                    static_cast<uint8_t>(newSlot), newTribe, placeAngle, newScale,
                                                    progress, startAsSite);
  if (site == nullptr) return nullptr;
  site->InitDisplay(place);
  // Linking comes after the display is set up, because it makes icons and their spots are first
  // looked for among the display's parts.
  site->LinkTownsOfTribe();
  site->totem = WorshipTotem::Create(site);
  // The dance and the first food pile are made only when there is a totem; StoreFood can still
  // make a pile later.
  if (site->totem != nullptr) site->CreateDance();
  return site;
}

GWorshipSiteInfo* WorshipSite::SiteInfo() const { return dynamic_cast<GWorshipSiteInfo*>(info); }

void WorshipSite::CreateDance() {
  dance = Dance::Create(GetTotemPos());
  if (dance != nullptr) {
    // The worship dance: one ring of the worshippers, as many as the site takes.
    DanceGroup* ring = dance->Group(0);
    if (ring != nullptr) {
      GWorshipSiteInfo* record = SiteInfo();
      // Holds at least one dancer, even with no record or a record capacity of 0.
      ring->capacity = record != nullptr ? std::max(1, record->GroupCapacity()) : 1;
      ring->kind = 0;
      dance->fixedGroups.push_back(ring);
      // No dance file names this dance's groups, so its count is set here:
      // the participant queries walk only the counted groups.
      dance->groupCount = 1;
    }
    // Each slot gets a row of its own, counted up from the first.
    dance->subclassValues[0] = kSiteFirstDanceRow + slot;
    // A middling start, which holds until the first UpdatePrayer works out the real intensity. The
    // dance must exist by now, or the call does nothing.
    SetChantIntensity(0.5f);
  }
  CreateFoodPile();
}

void WorshipSite::CreateFoodPile() {
  // Made at its scale, so its shape in the map is the one a load rebuilds.
  foodPile = MobileObject::Create(GetFoodPoint(), &PotInfoTable()[kSiteFoodPileRecord], this, angle + 1.5f,
                                  kSiteFoodPileScale);
}

// Turns the offset by the site's angle, scales it and adds it to the position. At angle 0 and
// scale 1 the arrival point (12, -24) becomes +78643 and -157286 map units, the fractions being
// cut off. The height is set to 0, not taken from the site.
MapCoords WorshipSite::FramePoint(float x, float z) {
  const float c = GameCos(angle), s = GameSin(angle);
  const float wx = (x * c - z * s) * scale, wz = (x * s + z * c) * scale;
  MapCoords out = position;
  out.x += static_cast<int32_t>(wx * kMapUnitsPerWorldUnit);
  out.z += static_cast<int32_t>(wz * kMapUnitsPerWorldUnit);
  out.height = 0.0f;
  return out;
}

// Asks the display first, then the table. Returns 1 for a real point; any other part gives the
// site's position and 0, so the output is filled in either way.
int WorshipSite::GetAttachmentPoint(int32_t part, MapCoords* out) {
  if (display != nullptr && GetPartMapCoords(display, part, out) != 0) return 1;
  if (part >= 0 && part < 16 && part >= kSiteArrivalPoint) {
    *out = FramePoint(kFramePoints[part].x, kFramePoints[part].z);
    return 1;
  }
  *out = position;
  return 0;
}

int32_t WorshipSite::GetDancerCount() const { return dance != nullptr ? dance->participants : 0; }

MapCoords WorshipSite::GetTotemPos() {
  MapCoords p;
  GetAttachmentPoint(kSiteDancePoint, &p);
  return p;
}
MapCoords WorshipSite::GetArrivalPoint() {
  MapCoords p;
  GetAttachmentPoint(kSiteArrivalPoint, &p);
  return p;
}
MapCoords WorshipSite::GetCentrePoint() {
  MapCoords p;
  GetAttachmentPoint(kSiteCentrePoint, &p);
  return p;
}
MapCoords WorshipSite::GetFrontPoint() { return FramePoint(kFrontPoint.x, kFrontPoint.z); }
MapCoords WorshipSite::GetFoodPoint() { return FramePoint(kFoodPoint.x, kFoodPoint.z); }
MapCoords WorshipSite::GetWaitingPoint() { return FramePoint(kWaitingPoint.x, kWaitingPoint.z); }

// ---- lifecycle ----

WorshipSite::~WorshipSite() {
  // A refused load's records go in one pass: its towns may be gone already.
  if (GameOSFile::Discarding()) return;
  // Its needs display is on no list of the game's: it goes with the site.
  if (ShowNeeds* shown = needs) {
    // Cleared before the display goes, and the display's owner is cleared too, so neither can
    // reach the other during the removal. After a normal Remove this pointer is already null and
    // the town list empty.
    needs = nullptr;
    if (IsLive(shown)) {
      shown->owner = nullptr;
      shown->Remove(true);
    }
  }
  // A town may since have been given to another site, so only a link that still points here is
  // cut.
  for (Town* t : towns)
    if (t->worshipSite == this) t->worshipSite = nullptr;
}

void WorshipSite::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // A copy is walked because removing an icon may change the site's own list.
  const std::vector<WorshipSpellIcon*> copy = icons;
  for (WorshipSpellIcon* icon : copy)
    if (IsLive(icon)) icon->Remove(false);
  icons.clear();
  if (dance != nullptr && IsLive(dance)) dance->Remove(false);
  dance = nullptr;
  if (ShowNeeds* shown = needs) {
    needs = nullptr;
    if (IsLive(shown)) shown->Remove(false);
  }
  if (totem != nullptr) {
    WorshipTotem* t = totem;
    totem = nullptr;
    // The totem loses its link to the site before it is removed, so its removal cannot call back
    // into a half-dismantled site.
    t->site = nullptr;
    if (IsLive(t)) t->Remove(false);
  }
  // Its upgrades stay as scenery of nobody's, its artifacts with their things.
  ReleaseUpgrades(this);
  ForgetSiteArtifacts(this);
  for (Town* t : towns)
    if (t->worshipSite == this) t->worshipSite = nullptr;
  towns.clear();
  if (citadel != nullptr) citadel->UnregisterWorshipSite(this);
  if (foodPile != nullptr && IsLive(foodPile)) foodPile->Remove(false);
  foodPile = nullptr;
  // The base removal comes last: the steps above still need the site's own links, and the removed
  // flag tested at the top must not be set before they run.
  CitadelPart::Remove(deleteNow);
}

// One routine reads, writes and hashes, so the order of the calls is the save format: moving a
// field breaks existing saves.
void WorshipSite::Archive(GameArchive& ar) {
  CitadelPart::Archive(ar);
  // The tribe is stored as its info record and turned back into an index on reading; a missing
  // record fails the load.
  GTribeInfo* tribeInfo = GetTribeInfo(tribe);
  ar.Info(tribeInfo, "worship site tribe");
  if (ar.Reading() && ar.Ok()) {
    if (tribeInfo == nullptr) {
      ar.Fail("a worship site has no tribe");
      return;
    }
    tribe = tribeInfo->Kind();
  }
  ar.Thing(needs);  // null in older files
  ar.Thing(dance);
  ar.ThingList(towns, "worship site towns");
  ar.Thing(foodPile);
  ar.Field(worshipTotals[0]);
  ar.Field(worshipTotals[1]);
  ar.Field(reservedByte);
  ar.Field(worshipperCount);
  ar.Field(reserved);
  ar.Field(nextSeedKind);
  ar.ThingList(worshippers, "worship site worshippers");
  ar.ThingList(icons, "worship site icons");
  // The count is written ahead of the two promises and must read back as 2, or the fields after it
  // would be read from the wrong place.
  int32_t promised = 2;
  ar.Field(promised);
  if (ar.Reading() && ar.Ok() && promised != 2) {
    ar.Fail("a worship site's food promises are " + std::to_string(promised) + ", not 2");
    return;
  }
  ar.Fields(foodPromised);
  ar.Field(prayerReserve);
  ar.Field(reservedFloat);
  ar.Field(prayerAvailable);
  ar.Field(prayerUsed);
  ar.Field(prayerRequested);
  ar.Field(prayerPerDancer);
  ar.Field(unlimitedPrayer);
  ar.Field(freePrayer);
  ar.Field(slot);
  ar.Field(chargedThisTurn);
  ar.ThingList(tiredQueue, "worship site tired queue");
  ar.Thing(totem);
  ar.Field(overload);
  ar.UnusedThing();  // the spell points' effect (the particles')
  // The pulse is each machine's drawing: saved, never hashed.
  if (!ar.Hashing()) {
    ar.Field(pulseAngle);
    ar.Field(pulseLevel);
  }
  // The pile's food: the pots' contents are not built, the site keeps them.
  ar.Field(food);
  ar.Field(chantIntensity);
  // The slot comes from the file, so it is checked against the number of slots before the load is
  // accepted.
  if (ar.Reading() && ar.Ok() && slot >= kWorshipSlots) ar.Fail("a worship site's slot is past the sixth");
}

// Upkeep only; prayer is settled separately in ProcessPrayer. A pile that has been removed is
// forgotten here, and StoreFood makes a new one when food next arrives.
int WorshipSite::ProcessTurn() {
  if (foodPile != nullptr && !IsLive(foodPile)) foodPile = nullptr;
  if (needs != nullptr && IsLive(needs)) needs->UpdateValues();
  return 1;
}

// The totem gets the same amount of work as the site, so the two rise together.
void WorshipSite::AddBuildWork(float amount) {
  MultiMapFixed::AddBuildWork(amount);
  if (totem != nullptr && IsLive(totem)) totem->AddBuildWork(amount);
}

int WorshipSite::CompleteConstruction() { return MultiMapFixed::CompleteConstruction(); }

// Writes nothing for a site still being built or not ready. The line gives the centre point, not
// the position, less the offset if there is one; angle and scale are whole thousandths, so 1.5 is
// written as 1500.
int WorshipSite::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return 0;
  if ((stateFlags & kFixedUnderConstruction) != 0 || !IsReady()) return 0;
  MapCoords centre = GetCentrePoint();
  if (offset != nullptr) centre = centre.Minus(*offset);
  char where[64];
  centre.ToText(where, static_cast<int>(sizeof where));
  const int32_t p = PlayerNumber();
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_WORSHIP_SITE(%s, %d, \"%s\", \"%s\", %d, %d)\n", where, tribe,
                TempleSetupPlayerName(p), VillagerTribeName(tribe),
                static_cast<int32_t>(angle * 1000.0f), static_cast<int32_t>(scale * 1000.0f));
  *out += line;
  return MultiMapFixed::WriteSetupLine(out, offset);
}

// ---- towns and spells ----

bool WorshipSite::IsLinked(Town* town) const { return std::find(towns.begin(), towns.end(), town) != towns.end(); }

void WorshipSite::LinkTownsOfTribe() {
  People* people = BoundPeople();
  if (people == nullptr) return;
  for (Town* t : people->TownsOf(PlayerNumber()))
    if (t->tribe == tribe) LinkTown(t);
}

// The newest town goes to the front of the list. Its spells add icons only for kinds the site does
// not already show.
void WorshipSite::LinkTown(Town* town) {
  if (town == nullptr) return;
  town->SetWorshipSite(this);
  AddTownSpells(town);
  towns.insert(towns.begin(), town);
}

void WorshipSite::UnlinkTown(Town* town) {
  if (town == nullptr) return;
  // The town must leave the list before its spells are tested, or RemoveSpellIfUnused would find
  // it still offering them and keep every icon.
  EraseAll(towns, town);
  for (int32_t kind : TownSeedKinds(town)) RemoveSpellIfUnused(kind);
  if (town->worshipSite == this) town->worshipSite = nullptr;
}

void WorshipSite::AddTownSpells(Town* town) {
  for (int32_t kind : TownSeedKinds(town)) AddSpellIcon(kind);
}

// The icon stays as long as one linked town still offers the kind.
void WorshipSite::RemoveSpellIfUnused(int32_t seedKind) {
  for (Town* t : towns) {
    const std::vector<int32_t> kinds = TownSeedKinds(t);
    if (std::find(kinds.begin(), kinds.end(), seedKind) != kinds.end()) return;
  }
  const std::vector<WorshipSpellIcon*> copy = icons;
  for (WorshipSpellIcon* icon : copy)
    if (icon->seedKind == seedKind && IsLive(icon)) icon->Remove(false);
}

void WorshipSite::AddSpellIcon(int32_t seedKind) {
  if (seedKind < 0 || seedKind >= kSpellSeedInfoCount) return;
  if (WorshipSpellIcon* existing = FindSpellIconOfSeed(seedKind)) {
    // An icon already on its way out is kept, with its charge and spot, rather than doubled.
    existing->CancelRemoval();
    return;
  }
  MapCoords at;
  const int spot = FindIconSpot(&at);
  // Icons of an unfinished site start as building sites too, though with full progress.
  WorshipSpellIcon::Create(at, seedKind, this, spot, 1.0f, (stateFlags & kFixedUnderConstruction) != 0 ? 1 : 0);
}

WorshipSpellIcon* WorshipSite::FindSpellIconOfSeed(int32_t seedKind) const {
  for (WorshipSpellIcon* icon : icons)
    if (icon->seedKind == seedKind) return icon;
  return nullptr;
}

// Finds by main spell only: a power-up's type becomes kind -1, for which AddSpellIcon makes no
// icon.
WorshipSpellIcon* WorshipSite::FindSpellIcon(int32_t magicType) const {
  return FindSpellIconOfSeed(SpellSeedKindOf(magicType));
}

// Tries the six spots as they are, then pushed 15 and then 30 units further out from the site. A
// spot 30 units away is pushed by a factor of 45/30 = 1.5 on the second pass. A place is taken if
// an icon stands less than 1 unit from it. When all eighteen are taken, the output is the last one
// tried and the result is -1.
int WorshipSite::FindIconSpot(MapCoords* out) {
  MapCoords candidate = position;
  for (float d : {0.0f, 15.0f, 30.0f}) {
    for (int32_t spot = kSiteFirstIconSpot; spot < kSiteFirstIconSpot + kSiteIconSpots; ++spot) {
      MapCoords p;
      GetAttachmentPoint(spot, &p);
      const float length = position.Distance(p);
      candidate = p;
      if (d > 0.0f && length > 0.0f) {
        const float f = (length + d) / length;
        candidate.x = position.x + static_cast<int32_t>(static_cast<float>(p.x - position.x) * f);
        candidate.z = position.z + static_cast<int32_t>(static_cast<float>(p.z - position.z) * f);
      }
      bool taken = false;
      for (WorshipSpellIcon* icon : icons)
        if (icon->position.Distance(candidate) < 1.0f) taken = true;
      if (!taken) {
        *out = candidate;
        return spot;
      }
    }
  }
  *out = candidate;
  return -1;
}

// Unlimited and free prayer are switched on whatever the flag; only a non-zero flag also replaces
// the icons.
int WorshipSite::ResetSpells(int flag) {
  unlimitedPrayer = 1;
  freePrayer = 1;
  if (flag == 0) return 0;
  const std::vector<WorshipSpellIcon*> copy = icons;
  for (WorshipSpellIcon* icon : copy)
    if (IsLive(icon)) icon->Remove(false);
  icons.clear();
  for (int32_t n = 0; n < 6; ++n) {
    // Brings any stored value into 0..29, negatives included: -1 becomes 29. The loop below then
    // skips rows without a main spell and gives up after one full round.
    int32_t kind = ((nextSeedKind % 30) + 30) % 30;
    for (int32_t tries = 0; tries < 30 && SpellSeedInfoTable()[kind].MainMagicType() <= 0; ++tries)
      kind = (kind + 1) % 30;
    nextSeedKind = kind;
    AddSpellIcon(kind);
    // The next call goes on where this one stopped. If every row has a main spell, a start at 27
    // gives 27, 28, 29, 0, 1, 2 and leaves 3.
    nextSeedKind = (nextSeedKind + 1) % 30;
  }
  return 1;
}

// ---- worshippers ----

void WorshipSite::AddWorshipper(Villager* villager) {
  if (IsWorshipper(villager)) return;
  // The newest worshipper goes first. The count is a separate saved field and has to change along
  // with the list.
  worshippers.insert(worshippers.begin(), villager);
  ++worshipperCount;
}

void WorshipSite::RemoveWorshipper(Villager* villager) {
  if (worshipperCount == 0) return;
  EraseAll(worshippers, villager);
  --worshipperCount;
}

bool WorshipSite::IsWorshipper(Villager* villager) const {
  return std::find(worshippers.begin(), worshippers.end(), villager) != worshippers.end();
}

namespace {

// 0 at full life, 1 at or below the rest threshold, rising slowly at first because of the square.
// With a threshold of 0.3, life 0.65 gives r = 0.5 and a tiredness of 0.75. A threshold of 1 or
// more returns early, which avoids dividing by zero.
float Tiredness(Living* living) {
  auto* v = dynamic_cast<Villager*>(living);
  const float t = v != nullptr && v->Kind() != nullptr ? v->Kind()->RestLifeThreshold() : 0.3f;
  const float life = living->life;
  if (t >= 1.0f) return 1.0f;
  const float r = (life - std::min(t, life)) / (1.0f - t);
  return 1.0f - r * r;
}

}  // namespace

void WorshipSite::QueueTiredWorshipper(Living* living) {
  if (std::find(tiredQueue.begin(), tiredQueue.end(), living) != tiredQueue.end()) return;
  const float mine = Tiredness(living);
  // Keeps the most tired in front; equals go behind those already waiting. Places are fixed on
  // joining: a later change of life does not reorder the queue.
  auto it = tiredQueue.begin();
  while (it != tiredQueue.end() && Tiredness(*it) >= mine) ++it;
  tiredQueue.insert(it, living);
}

void WorshipSite::UnqueueTiredWorshipper(Living* living) { EraseAll(tiredQueue, living); }

// An empty queue answers yes to anyone, so nobody waits when there is no queue.
bool WorshipSite::IsFirstTired(Living* living) const { return tiredQueue.empty() || tiredQueue.front() == living; }

// Adds up what would fill each dancing villager: one at food level 0.25 with a meal size of 40
// needs 30. Dancers that are not villagers are left out.
float WorshipSite::GetDanceFoodNeed() const {
  float need = 0.0f;
  if (dance == nullptr) return need;
  for (DanceGroup* g : dance->groups)
    for (Living* l : g->members)
      if (auto* v = dynamic_cast<Villager*>(l)) need += (1.0f - v->foodLevel) * v->Kind()->MealSize();
  return need;
}

// Takes off food already promised as well as food in store, so the same gap is not filled twice. A
// need of 120.7 with 30 promised and 50.9 stored gives 120 - 30 - 50 = 40.
int32_t WorshipSite::GetFoodShortfall() const {
  const int32_t need = static_cast<int32_t>(GetDanceFoodNeed()) - foodPromised[0] -
                       static_cast<int32_t>(GetFoodAvailable());
  return std::max(0, need);
}

// Returns what was accepted: all of it, or 0 if the amount is not positive or no pile can be made.
// The amount is kept in the site's own counter, not in the pile.
float WorshipSite::StoreFood(float amount) {
  if (amount <= 0.0f) return 0.0f;
  if (foodPile == nullptr || !IsLive(foodPile)) CreateFoodPile();
  if (foodPile == nullptr) return 0.0f;
  food += amount;
  return amount;
}

// Gives no more than is there, and nothing for a negative amount.
float WorshipSite::TakeFood(float amount) {
  const float taken = std::clamp(amount, 0.0f, GetFoodAvailable());
  food -= taken;
  return taken;
}

// ---- prayer ----

float WorshipSite::GetPrayerRate() const {
  GWorshipSiteInfo* record = SiteInfo();
  const float per = record != nullptr ? record->PrayerPerWorshipper() : 0.0f;
  // Counts those in the dance, not the worshipper list, so a worshipper who is not dancing brings
  // no prayer.
  return static_cast<float>(GetDancerCount()) * per * CurrentGame().World().PrayerMultiplier(PlayerNumber());
}

// The base part holds even with no dancers, so a site whose dance has emptied can still keep a
// reserve.
float WorshipSite::GetMaxReserve() const {
  GWorshipSiteInfo* record = SiteInfo();
  if (record == nullptr) return 0.0f;
  return static_cast<float>(GetDancerCount()) * record->ReservePerWorshipper() + record->ReserveBase();
}

float WorshipSite::GetPrayerRoom() const { return unlimitedPrayer != 0 ? kUnlimited : prayerAvailable - prayerUsed; }

float WorshipSite::GetPrayerCapacity() const { return unlimitedPrayer != 0 ? kUnlimited : prayerAvailable; }

// With holdBack, the record's held-back amount is kept out of reach, and the result never falls
// below 0.
float WorshipSite::GetPrayerAvailable(bool holdBack) const {
  GWorshipSiteInfo* record = SiteInfo();
  float room = GetPrayerRoom();
  if (holdBack && record != nullptr) room -= record->PrayerHeldBack();
  return std::max(0.0f, room);
}

float WorshipSite::UsePrayer(float amount) {
  if (amount < 0.0f) return 0.0f;
  // The whole wish is counted, not just what is granted, because the overload is measured from it.
  // With 100 available and 80 used, asking for 50 grants 20 and brings the used prayer to 100, yet
  // adds 50 here.
  prayerRequested += amount;
  const float room = GetPrayerRoom();
  float granted = amount;
  if (room < amount) {
    granted = room;
    prayerUsed = prayerAvailable;
  } else {
    prayerUsed += amount;
  }
  CurrentGame().Statistics().AddPrayerStatistic(PlayerNumber(), granted);
  return granted;
}

// When prayer is free the call skips UsePrayer altogether, so it adds nothing to the overload or
// the statistics.
float WorshipSite::UsePrayerUnlessFree(float amount) { return freePrayer != 0 ? amount : UsePrayer(amount); }

float WorshipSite::UsePrayerUnlessUnlimited(float amount) {
  return unlimitedPrayer != 0 ? amount : UsePrayer(amount);
}

float WorshipSite::GetInfluencePrayer() const {
  const float room = GetPrayerRoom();
  if (room == 0.0f) return 0.0f;
  GWorshipSiteInfo* record = SiteInfo();
  const float held = record != nullptr ? record->PrayerHeldBack() : 0.0f;
  // The second limit is what is left of this turn's own rate, so influence does not eat into the
  // reserve. With room 150, 10 held back, rate 100 and 20 used, the smaller of 140 and 80 is 80;
  // two interfaces get 40 each.
  float d = std::min(room - held, GetPrayerRate() - prayerUsed);
  if (d < 0.0f) d = 0.0f;
  const int32_t interfaces = std::max(1, CurrentGame().World().InterfacesInUse(PlayerNumber()));
  return d / static_cast<float>(interfaces);
}

void WorshipSite::ProcessPrayer() {
  const float rate = GetPrayerRate();
  // The demand beyond the rate, as a share of it: 150 asked at a rate of 100 gives 0.5, and no
  // demand gives -1. Without any rate, any demand counts as a full overload. What the icons draw
  // below is cleared by UpdatePrayer, so their charging never adds to a later overload.
  if (rate != 0.0f) overload = (prayerRequested - rate) / rate;
  else overload = prayerRequested != 0.0f ? 1.0f : 0.0f;
  // Icons come last in line: they charge only when the turn's other demands stayed within the
  // rate.
  if (overload <= 0.0f) {
    chargedThisTurn = 0;
    int32_t n = 0;
    float s = 0.0f;
    bool holdBack = false;
    for (WorshipSpellIcon* icon : icons) {
      if (icon->HasLiveSeed()) holdBack = true;
      if (icon->GetChargingFlagFor(nullptr) != 0 && icon->GetCostRemaining() > 0.0f) {
        ++n;
        s += icon->GetCostRemaining();
      }
    }
    if (n != 0) {
      const float x = std::min(GetPrayerAvailable(holdBack), s);
      // Equal shares, not shares by need. With 60 available and icons needing 10 and 90, each is
      // offered 30; the first needs only 10, and the other 20 are not offered again this turn.
      const float share = x / static_cast<float>(n);
      if (share != 0.0f) {
        for (WorshipSpellIcon* icon : icons) {
          if (icon->GetChargingFlagFor(nullptr) == 0 || icon->GetCostRemaining() <= 0.0f) continue;
          // Only what the icon reports as taken is drawn, so an unused part of its share stays
          // with the site.
          UsePrayerUnlessUnlimited(icon->Charge(share));
          chargedThisTurn = 1;
        }
      }
    }
  }
  // A copy, so that an icon leaving the list during its turn does not upset the loop.
  const std::vector<WorshipSpellIcon*> copy = icons;
  for (WorshipSpellIcon* icon : copy)
    if (IsLive(icon)) icon->ProcessTurn();
  GrowArtifacts();
  // Must come last, since it clears the used and requested prayer that everything above depends
  // on.
  UpdatePrayer();
}

// Growth follows the share of the player's whole population dancing here: 20 of 100 people give
// 0.2 of the full growth. No people means no growth, which also avoids dividing by zero.
float WorshipSite::ArtifactGrowthNow() const {
  const auto* record = dynamic_cast<const GWorshipSiteInfo*>(info);
  const int32_t people = CurrentGame().World().PlayerPopulation(PlayerNumber());
  if (record == nullptr || people <= 0) return 0.0f;
  const float share = static_cast<float>(GetDancerCount()) / static_cast<float>(people);
  return GetGlobalLandBalance(kArtifactLandBalance) * record->ArtifactGrowth() * share;
}

void WorshipSite::GrowArtifacts() {
  const GData* data = GetGameData();
  // Growth comes once every 1000 game turns, so the amount passed on covers that whole span.
  if (data == nullptr || data->gameTurn % 1000 != 0) return;
  GrowSiteArtifacts(this, ArtifactGrowthNow());
}

// The dance works as hard as demand (c) and an unfilled reserve (e) call for. At rate 100, 50 used
// and an empty reserve, c and e are both 0.5, so f is 1, 100 is made and 50 goes into the reserve;
// the next turn has 150 available. Use above the rate is taken from the reserve.
void WorshipSite::UpdatePrayer() {
  const float rate = GetPrayerRate();
  const float c = rate != 0.0f ? prayerUsed / rate : 1.0f;
  const float maxReserve = GetMaxReserve();
  // The drive to save falls from 0.5 when the reserve is empty to 0 when it is full, but is at
  // least 0.2 in between, so filling does not stall near the top. The maximum slows saving rather
  // than cutting it off: the last step may carry the reserve a little past it.
  float e = 0.5f - 0.5f * (maxReserve != 0.0f ? prayerReserve / maxReserve : 0.0f);
  if (e <= 0.0f) e = 0.0f;
  else if (e < 0.2f) e = 0.2f;
  const float f = std::min(1.0f, e + c);
  SetChantIntensity(f);
  const float h = rate * f;
  const int32_t w = GetDancerCount();
  prayerPerDancer = w != 0 ? h / static_cast<float>(w) : 0.0f;
  prayerReserve = std::max(0.0f, prayerReserve - (prayerUsed - h));
  prayerUsed = 0.0f;
  prayerRequested = 0.0f;
  prayerAvailable = prayerReserve + rate;
}

// The dance's own modes and intensity are the dances' (not built): the site
// keeps the intensity it gives the dance.
void WorshipSite::SetChantIntensity(float f) {
  // Without a dance the stored intensity keeps its old value as well.
  if (dance == nullptr) return;
  chantIntensity = f;
  dance->rateFactor = f;
}

// Turns at 5 to 10 radians a second, faster with more overload: 0.5 gives 7.5. The level swings
// between 0 and 1 and stays where it was once the overload ends.
void WorshipSite::UpdatePulse(float frameMilliseconds) {
  if (overload <= 0.0f) return;
  const float b = std::min(1.0f, overload);
  pulseAngle = std::fmod(pulseAngle + (5.0f * b + 5.0f) * frameMilliseconds * 0.001f, 6.2831855f);
  pulseLevel = (GameCos(pulseAngle) + 1.0f) / 2.0f;
}

// The charges are simply dropped: nothing goes back to the reserve, and the icons' charging state
// is left alone.
void WorshipSite::ClearIconCharges() {
  for (WorshipSpellIcon* icon : icons) icon->storedCharge = 0.0f;
}
