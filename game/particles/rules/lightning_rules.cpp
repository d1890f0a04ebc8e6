/*
 * Grows lightning bolts as trees of jointed forks, and handles the strike flashes and object arcs
 * that go with them. UR_Lightning searches for targets, builds a fixed pool of forks on its first
 * step, and then on each enabled step picks some targets and lets GenerateFork split them
 * recursively until each branch holds one and strikes it. A strike may mark its target, and
 * UR_ObjectArcer turns marked targets of the same manager's bolts into arcs over their surface.
 * UR_LightningStrike empties a separate queue of positions. The list of live bolts, the queues and
 * the atom counts are shared through kPerGame.
 */
#include "game/particles/rules/lightning_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/shapes.h"
#include "game/particles/shield.h"
#include "game/particles/target_list.h"
#include "game/particles/rules/event_conditions.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

// One scratch vector reused for each cell searched, which saves an allocation per cell. Its
// contents last until the next cell clears it, so no reference to it may be kept across cells.
std::vector<Object*>& CellThings() {
  static std::vector<Object*> things;
  return things;
}

}  // namespace

namespace {

// Multiplies the scale of the shared stretch of a joined bolt. Since that lifts a scale of 1 above
// 1, GenerateFork also draws it at full alpha.
constexpr float kJoinFactor = 3.0f;
constexpr float kShieldMargin = 2.5f;
// Counted over the strike atoms of the whole game state, not per effect.
constexpr int32_t kMostStrikeAtoms = 50;
// A bolt's recursion never goes deeper than its forks; this bounds it for
// a hostile saved record too.
constexpr int32_t kMostTargets = 1000;

// Bolts hang on an intrusive list through listPrev and listNext, newest first, and are not owned
// by it. The two atom counts follow the constructors and destructors of the atom data, so they
// stay right however an atom is removed.
struct LightningState {
  UR_Lightning::CollectionData* head = nullptr;
  int32_t count = 0;
  struct Strike {
    TW3DVector position;
    int32_t value;
  };
  std::vector<Strike> strikes;
  int32_t strikeAtoms = 0;
  struct ArcCandidate {
    int32_t stamp;
    GameThing* object;
  };
  std::vector<ArcCandidate> arcCandidates;
  int32_t arcAtoms = 0;
};
const PerGame<LightningState> kPerGame;

float Ground(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float t) {
  return TW3DVector{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// Leaves height out, and stays squared so that callers can compare distances without a square
// root.
float HorizontalSquared(const TW3DVector& a, const TW3DVector& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return dx * dx + dz * dz;
}

// The first point of the segment below the ground, sampled every 2.5 units
// from the start (the start itself is not tested).
bool GroundHit(const TW3DVector& a, const TW3DVector& b, TW3DVector* hit) {
  const float length = Length(TW3DVector{b.x - a.x, b.y - a.y, b.z - a.z});
  // A length of 10 gives 4 samples, the last one at b. Beyond 1000 units the cap of 400 holds and
  // the samples spread further apart. A zero length still tests one point, through the max below.
  const auto steps = static_cast<int32_t>(std::min(400.0f, std::ceil(length / 2.5f)));
  for (int32_t i = 1; i <= std::max(steps, 1); ++i) {
    const TW3DVector p = Lerp(a, b, static_cast<float>(i) / static_cast<float>(std::max(steps, 1)));
    if (p.y < Ground(p.x, p.z)) {
      *hit = p;
      return true;
    }
  }
  return false;
}

AtomCore* LastAtom(AtomCollection* c) {
  AtomCore* a = c != nullptr ? c->atoms : nullptr;
  while (a != nullptr && a->next != nullptr) a = a->next;
  return a;
}

// The loop rereads the list head each time round, so it relies on the detaching or the delete to
// take the subcollection off the atom.
void DeleteSubCollections(AtomCore* atom) {
  while (atom->subCollections != nullptr) {
    AtomCollection* s = atom->subCollections;
    s->SetParentAtom(nullptr);
    delete s;
  }
}

// Data with no predecessor that is not the head is not in the list, and leaves the count alone. A
// second call on the same data therefore does no harm.
void Unlink(UR_Lightning::CollectionData* d) {
  auto& own = *kPerGame;
  if (d->listPrev != nullptr) d->listPrev->listNext = d->listNext;
  else if (own.head == d) own.head = d->listNext;
  else return;
  if (d->listNext != nullptr) d->listNext->listPrev = d->listPrev;
  d->listPrev = d->listNext = nullptr;
  --own.count;
}

void LinkFront(UR_Lightning::CollectionData* d) {
  auto& own = *kPerGame;
  d->listNext = own.head;
  if (own.head != nullptr) own.head->listPrev = d;
  own.head = d;
  ++own.count;
}

PSysSpellEvent Event(int32_t kind, const TW3DVector& at, float value, GameThing* extra) {
  PSysSpellEvent e;
  e.kind = kind;
  e.position = at;
  e.value = value;
  e.extra = extra;
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Targets and the data

TW3DVector LightningTarget::GetPosition() const {
  // An object target is followed as it moves, and is aimed at by its display height above its
  // position. A ground target, or one whose object has been dropped, answers with the stored
  // point.
  if (isObject == 0 || object == nullptr) return position;
  TW3DVector p = TargetWorldPosition(object);
  if (auto* o = dynamic_cast<Object*>(object)) p.y += o->GetDisplayHeight();
  return p;
}

// Both constructors enter the list, so data built empty to be filled by Archive is found by list
// walks as well, and the destructor can unlink without asking how it was made.
UR_Lightning::CollectionData::CollectionData() { LinkFront(this); }

UR_Lightning::CollectionData::CollectionData(AtomCollectionModifier* owningRule, bool hand)
    : BaseCollectionModifierData(owningRule), fromHand(hand ? 1 : 0), createdTurn(PSysGame().GameTurn()) {
  LinkFront(this);
}

// Breaks the pairing from both ends first: the older bolt is told through SetGlowPartner, so that
// it also deletes its glow, and the newer one has its back pointer cleared. Then the forks are
// settled by ownership. A detached fork has no parent atom and is deleted here; an attached one
// belongs to the head atom, and deleting it as well would free it twice.
UR_Lightning::CollectionData::~CollectionData() {
  if (joinedTo != nullptr) joinedTo->SetGlowPartner(nullptr, -1);
  if (partner != nullptr) partner->joinedTo = nullptr;
  partner = joinedTo = nullptr;
  for (Fork& f : forks) {
    if (f.collection != nullptr && f.detached != 0) delete f.collection;
    f.collection = nullptr;
  }
  Unlink(this);
}

// Drops the pointers without following any of them. The destructor then finds no partner to notify
// and no fork to delete, which suits a moment when the things pointed at may not be valid.
void UR_Lightning::CollectionData::ForgetLinks() {
  BaseCollectionModifierData::ForgetLinks();
  partner = joinedTo = nullptr;
  forks.clear();
  randomFork = collection = nullptr;
  for (LightningTarget& t : targets) t.object = nullptr;
}

// Called on the older bolt of a pair: partner points to the newer one, whose joinedTo points back.
// The glow hangs on the last joint of fork 0, where the two bolts meet. It is made when a first
// partner arrives, kept when one partner replaces another, and deleted when the partner is cleared
// with null.
void UR_Lightning::CollectionData::SetGlowPartner(CollectionData* newer, int32_t glowGroup) {
  if (newer != nullptr && newer == partner) return;
  if (partner != nullptr) partner->joinedTo = nullptr;
  AtomCore* glow = !forks.empty() ? LastAtom(forks[0].collection) : nullptr;
  if (newer != nullptr) {
    newer->joinedTo = this;
    if (partner == nullptr && glow != nullptr && glow->subCollections == nullptr && glowGroup != -1) {
      glow->CreateSubCollection(glowGroup);
      if (glow->subCollections != nullptr) glow->subCollections->collectionFlags &= static_cast<uint8_t>(~kCollectionInterpolate);
    }
  } else if (partner != nullptr && glow != nullptr) {
    DeleteSubCollections(glow);
  }
  partner = newer;
}

// One function both writes and reads, so the order of the fields is the saved format. Each list
// stores its count first, checked against a limit; when reading has failed, the list is made
// empty, so the loops below do not run on a bad size.
void UR_Lightning::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ParticleRef(ar, partner);
  ParticleRef(ar, joinedTo);
  ar.Vector(origin);
  ar.Vector(searchOrigin);
  ar.Vector(targetCentre);
  ar.Field(heading);
  ar.Field(setupPending);
  ar.Field(fromHand);
  ar.Field(spare);
  ar.Field(sinceSearch);
  ar.Field(targetDistance);
  ar.Field(searchLimit);
  ar.Field(strikeLimit);
  auto n = static_cast<int32_t>(targets.size());
  ar.Count(n, kMostTargets, "a bolt's targets");
  if (ar.Reading()) targets.assign(static_cast<std::size_t>(ar.Ok() ? n : 0), LightningTarget());
  // A target removed in the turn just ended is let go as the next turn's
  // first step would (RefreshLightningTargets): written, it would come back
  // from a load as a removed thing that the game's lists still hold.
  if (!ar.Reading()) {
    for (LightningTarget& t : targets) {
      if (t.isObject != 0 && t.object != nullptr && (t.object->flags & kThingRemoved) != 0) {
        t.object = nullptr;
        t.valid = 0;
      }
    }
  }
  for (LightningTarget& t : targets) {
    ar.Field(t.stamp);
    ParticleRef(ar, t.object);
    ar.Vector(t.position);
    ar.Field(t.isObject);
    ar.Field(t.valid);
    ar.Field(t.arcMarked);
    ar.Field(t.lightCountdown);
  }
  auto lists = static_cast<int32_t>(branchLists.size());
  // The limit matches FindTargets, which makes two lists per possible strike and two more.
  ar.Count(lists, 2 * kMostTargets + 2, "a bolt's branch lists");
  if (ar.Reading()) branchLists.assign(static_cast<std::size_t>(ar.Ok() ? lists : 0), {});
  for (std::vector<int32_t>& list : branchLists) {
    auto k = static_cast<int32_t>(list.size());
    ar.Count(k, kMostTargets, "a bolt's branch list");
    if (ar.Reading()) list.assign(static_cast<std::size_t>(ar.Ok() ? k : 0), 0);
    for (int32_t& index : list) {
      ar.Field(index);
      // GenerateFork indexes targets with these numbers without a check of its own, so a number
      // outside the list just read has to fail the load here.
      if (ar.Reading() && (index < 0 || index >= n)) ar.Fail("a bolt's branch names no target");
    }
  }
  ar.Field(nextBranchList);
  auto f = static_cast<int32_t>(forks.size());
  ar.Count(f, 2 * kMostTargets, "a bolt's forks");
  if (ar.Reading()) forks.assign(static_cast<std::size_t>(ar.Ok() ? f : 0), Fork());
  for (Fork& fork : forks) {
    ParticleRef(ar, fork.collection);
    ar.Field(fork.detached);
  }
  ar.Field(nextFork);
  ParticleRef(ar, randomFork);
  ParticleRef(ar, collection);
  ar.Field(forkScale);
  ar.Field(createdTurn);
  ar.Vector(glowPoint);
}

// ---------------------------------------------------------------------------
// UR_Lightning

void UR_Lightning::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("ForkGroup", &forkGroup, -1, 25);
  map.AddIntegerProperty("CommonGlowGroup", &commonGlowGroup, -1, 25);
  map.AddIntegerProperty("MaxLightningObjects", &maxLightningObjects, 1, 30);
  map.AddIntegerProperty("MaxLightningObjectsAtOnce", &maxLightningObjectsAtOnce, 1, 30);
  map.AddIntegerProperty("MinLightningObjects", &minLightningObjects, 1, 30);
  map.AddIntegerProperty("MaxJointsPerFork", &maxJointsPerFork, 1, 20);
  map.AddPointerProperty("SearchRadius", &searchRadius);
  map.AddFloatProperty("DefaultSearchRadius", &defaultSearchRadius, 0, 100);
  map.AddFloatProperty("SplitAngle", &splitAngle, 0, kPSysPi);
  map.AddFloatProperty("RandomFrac", &randomFrac, 0, 0.2f);
  map.AddFloatProperty("ForkScale", &forkScale, 0, 5);
  map.AddPointerProperty("FP_ForkScale", &fpForkScale);
  map.AddPointerProperty("PCreatorLightMapAtom", &creatorLightMapAtom);
  map.AddIntegerProperty("LightMapGroup", &lightMapGroup, -1, 25);
  map.AddFloatProperty("AverageLightmapLife", &averageLightmapLife, 0, 2);
  map.AddBoolProperty("CastingFromHand", &castingFromHand);
  map.AddBoolProperty("RenewTargetsOnMove", &renewTargetsOnMove);
  map.AddFloatProperty("RenewTargetsOnMoveFrac", &renewTargetsOnMoveFrac, 0, 2);
  map.AddIntegerProperty("NumTexturesToTile", &numTexturesToTile, -1, 10);
  map.AddBoolProperty("TakeTargetsFromManager", &takeTargetsFromManager);
  map.AddFloatProperty("RenewSearchEvery", &renewSearchEvery, 0, 2);
  map.AddSoundActionProperty("SoundLightning", &soundLightning);
}

// Ranges are recorded, not enforced; what would make the bolt's arrays
// unbounded or its groups unknown is refused.
std::string UR_Lightning::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("ForkGroup", forkGroup);
  if (f.empty()) f = CheckGroup("CommonGlowGroup", commonGlowGroup);
  if (f.empty()) f = CheckGroup("LightMapGroup", lightMapGroup);
  // These limits are wider than the declared ranges, but they keep each search within the number
  // of targets that Archive accepts, so a bolt that passes can be saved and loaded.
  if (f.empty()) f = CheckRange("MaxLightningObjects", maxLightningObjects, 0, kMostTargets);
  if (f.empty()) f = CheckRange("MaxLightningObjectsAtOnce", maxLightningObjectsAtOnce, 0, kMostTargets);
  if (f.empty()) f = CheckRange("MinLightningObjects", minLightningObjects, 0, kMostTargets);
  if (f.empty()) f = CheckRange("MaxJointsPerFork", maxJointsPerFork, 1, 1000);
  return f;
}

float UR_Lightning::GetSearchRadius() const {
  return searchRadius != nullptr ? searchRadius->value : defaultSearchRadius;
}

// Turns a life in seconds into whole game turns, rounded down: 0.75 seconds at 100 milliseconds a
// turn gives 7. A turn length of zero gives 0 instead of a division by zero.
int32_t UR_Lightning::LifeUpdates() const {
  const float turn = static_cast<float>(PSysGame().MillisecondsPerTurn()) * 0.001f;
  return turn > 0.0f ? static_cast<int32_t>(averageLightmapLife / turn) : 0;
}

// One step of the bolt, in an order that matters. The origin is updated first, since the search,
// the pairing and the forks all start from it. Setup runs once and makes the head atom that
// everything after it needs. Pairing and renewal of targets come before the forks are detached and
// regrown, so that the new shape uses this step's partner and targets.
bool UR_Lightning::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  auto* d = static_cast<CollectionData*>(c->FindCollectionData(this));
  if (d == nullptr) {
    d = PSYS_NEW CollectionData(this, castingFromHand);
    if (d == nullptr) return true;
    c->AddCollectionData(d);
  }
  d->collection = c;
  if (m == nullptr) return true;
  if (m->HasSignal(kSignalCloseDown)) {
    // The forks go now: the attached ones with the head atom, the others
    // here, so that nothing keeps a fork that is gone.
    for (Fork& f : d->forks) {
      if (f.collection != nullptr && f.detached != 0) delete f.collection;
    }
    d->forks.clear();
    d->randomFork = nullptr;
    while (c->atoms != nullptr) c->RemoveAtom(c->atoms);
    return false;
  }
  if (castingFromHand) {
    d->origin = m->GetCastPosition();
    d->heading = m->GetEmitAngle();
  } else {
    d->origin = c->GetOrigin();
    d->heading = 0.0f;
  }
  if (d->setupPending != 0) {
    d->setupPending = 0;
    d->searchLimit = maxLightningObjects;
    FindTargets(d);
    // From now on the limit is the number actually found, because BuildForks makes two forks for
    // each of these targets and the pool is not enlarged later.
    d->searchLimit = static_cast<int32_t>(d->targets.size());
    BuildForks(c, d);
  }
  // Without a head atom there is nothing to hang forks or sound on. This happens when BuildForks
  // returned early on an empty collection.
  if (c->atoms == nullptr) return false;
  c->atoms->position = c->WorldToFrame(d->origin);
  LinkCommonGlow(d);
  RenewTargetsIfDue(d);
  const bool enabled = m->HasSignal(kSignalEnabled);
  // A sample of -1 means no sound. Otherwise the sound lives on the head atom, and looking for it
  // first keeps an enabled bolt from starting it again on each step.
  if (soundLightning.sample != -1) {
    PSysSound* playing = c->atoms->FindSound(soundLightning.sample);
    if (enabled && playing == nullptr) c->atoms->AddSound(soundLightning);
    else if (!enabled && playing != nullptr) c->atoms->DetachSound(playing);
  }
  // All forks come off the head atom at each step, and GenerateFork puts back the ones it uses. So
  // a disabled bolt shows none, and a smaller tree leaves no forks from the step before. While a
  // fork is off, the detached flag makes this data its owner.
  for (Fork& f : d->forks) {
    if (f.collection == nullptr) continue;
    f.collection->SetParentAtom(nullptr);
    f.detached = 1;
  }
  if (enabled) ChooseStrikeTargets(c, d);
  d->sinceSearch += PSysStepSeconds();
  return true;
}

// Replaces the whole target list and restarts the clock and the reference point that
// RenewTargetsIfDue measures from. The three searches differ in where targets come from, but each
// ends by topping up with ground points to the minimum.
void UR_Lightning::FindTargets(CollectionData* d) const {
  d->sinceSearch = 0.0f;
  d->targets.clear();
  d->searchOrigin = d->origin;
  const float r = GetSearchRadius();
  if (castingFromHand) {
    FindTargetsInMap(d, r, true);
  } else if (takeTargetsFromManager) {
    FindTargetsFromManager(d, r);
  } else {
    FindTargetsInMap(d, r, false);
  }
  const auto count = static_cast<int32_t>(d->targets.size());
  d->strikeLimit = std::min(count, maxLightningObjectsAtOnce);
  // Splitting down to single targets takes one list for the root and two for each split: 3 strikes
  // need 5 lists, and this makes 8. The outer vector must keep its size during the recursion,
  // since GenerateFork holds references into it.
  d->branchLists.assign(static_cast<std::size_t>(2 * d->strikeLimit + 2), {});
  for (std::vector<int32_t>& list : d->branchLists) list.reserve(static_cast<std::size_t>(d->strikeLimit));
  const int32_t life = LifeUpdates();
  TW3DVector sum{0, 0, 0};
  for (LightningTarget& t : d->targets) {
    t.lightCountdown = PSysRandInt(life);
    const TW3DVector p = t.GetPosition();
    sum.Set(sum.x + p.x, sum.y + p.y, sum.z + p.z);
  }
  // No target at all (only an effect file with no ground fill finds none):
  // the centre is the origin, so the distance stays finite.
  if (count > 0) {
    const float k = 1.0f / static_cast<float>(count);
    d->targetCentre.Set(sum.x * k, sum.y * k, sum.z * k);
  } else {
    d->targetCentre = d->origin;
  }
  // The distance is used later as the yardstick for how many texture pieces each fork gets.
  d->targetDistance =
      Length(TW3DVector{d->targetCentre.x - d->origin.x, d->targetCentre.y - d->origin.y, d->targetCentre.z - d->origin.z});
}

// Walks map cells in a spiral out from the origin, so near things fill the limit first. A radius
// of 25 gives n = 3 and so 9 cells, or 36 for a bolt from the hand. Free searches keep things
// within the radius; hand-cast ones keep things within splitAngle on either side of the heading,
// with the cell count as their bound on distance.
void UR_Lightning::FindTargetsInMap(CollectionData* d, float r, bool fromHand) const {
  const auto n = static_cast<int32_t>(std::ceil(r / 10.0f));
  const int32_t cells = fromHand ? 4 * n * n : n * n;
  const float cosSplit = PSysCos(splitAngle);
  const float hx = PSysCos(d->heading), hz = PSysSin(d->heading);
  GMap* map = TheGameMap();
  MapCoords current(ConditionMapUnits(d->origin.x), ConditionMapUnits(d->origin.z), 0.0f);
  int32_t turn = 1, leg = 1;
  const int32_t gameTurn = PSysGame().GameTurn();
  for (int32_t i = 0; i < cells && static_cast<int32_t>(d->targets.size()) < d->searchLimit; ++i) {
    // A cell off the map gives null and is passed over, but it still counts as a step, so the
    // spiral keeps its shape at the map's edge.
    MapCell* cell = map != nullptr && current.IsOnMap() != 0 ? map->GetCell(current) : nullptr;
    for (int list = 0; cell != nullptr && list < 2; ++list) {
      // A cell's things in the order they were made: its list's order is how
      // they came into the cell, which a loaded game lays out afresh.
      std::vector<Object*>& inCell = CellThings();
      inCell.clear();
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell))
        inCell.push_back(o);
      std::stable_sort(inCell.begin(), inCell.end(),
                       [](const Object* a, const Object* b) { return a->uniqueId < b->uniqueId; });
      for (Object* o : inCell) {
        if (static_cast<int32_t>(d->targets.size()) >= d->searchLimit) break;
        // A thing is taken in the cell that holds its own position, so one that is listed in
        // several cells does not become several targets.
        if (o->IsActive() != 1 || o->position.IsInCell(current.CellRow(), current.CellColumn()) == 0) continue;
        if (PSysGame().IsSpellSeed(o)) continue;
        const TW3DVector p = TargetWorldPosition(o);
        const float dx = p.x - d->origin.x, dz = p.z - d->origin.z;
        const float h2 = dx * dx + dz * dz;
        if (fromHand) {
          const float len = std::sqrt(h2);
          // The dot of two unit vectors is the cosine of the angle between them: with a splitAngle
          // of 60 degrees it must exceed 0.5. A thing exactly at the origin has no direction and
          // counts as 0, at right angles to the heading.
          const float dot = len > 0.0f ? (dx * hx + dz * hz) / len : 0.0f;
          if (!(dot > cosSplit)) continue;
        } else if (!(h2 < r * r)) {
          continue;
        }
        LightningTarget t;
        t.stamp = gameTurn;
        t.object = o;
        t.isObject = 1;
        t.valid = 1;
        d->targets.push_back(t);
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  FillWithGround(d, r, fromHand ? d->heading : 0.0f, fromHand ? kPSysPi / 4.0f : kPSysTwoPi);
  if (!fromHand) return;
  // A creature hard to see draws every strike of a hand-cast bolt.
  std::vector<GameThing*> creatures;
  for (const LightningTarget& t : d->targets) {
    if (t.isObject != 0 && t.object != nullptr && t.object->AsCreature() != nullptr &&
        PSysGame().ThingOpacity(t.object) < 0.5f)
      creatures.push_back(t.object);
  }
  if (creatures.empty()) return;
  // Ground points are overwritten too, and the creatures are dealt out in turn: 5 targets and 2
  // creatures give 0, 1, 0, 1, 0. The number of targets does not change, so the limits already set
  // still fit.
  for (std::size_t i = 0; i < d->targets.size(); ++i) {
    LightningTarget& t = d->targets[i];
    t.object = creatures[i % creatures.size()];
    t.isObject = 1;
    t.stamp = gameTurn;
  }
}

void UR_Lightning::FindTargetsFromManager(CollectionData* d, float r) const {
  PSysManager* m = d->collection != nullptr ? d->collection->manager : nullptr;
  // The manager's list is emptied even when targets are out of range or the limit is reached;
  // those are popped and discarded. What is kept is a fixed point, not an object, so these targets
  // do not move.
  while (m != nullptr && m->targets.Count() > 0) {
    const TW3DVector p = m->targets.PopPosition();
    if (!(HorizontalSquared(d->origin, p) < r * r)) continue;
    if (static_cast<int32_t>(d->targets.size()) >= kMostTargets) continue;
    LightningTarget t;
    t.position = p;
    t.valid = 1;
    d->targets.push_back(t);
  }
  FillWithGround(d, r, 0.0f, kPSysTwoPi);
}

void UR_Lightning::FillWithGround(CollectionData* d, float r, float from, float spread) const {
  // Tops the list up to minLightningObjects and does nothing if the search already found enough.
  // Points lie within 60 percent of the radius, so a radius of 50 keeps them within 30 units, and
  // they sit 2 units up so that the ground test does not catch the bolt's end. Angle and distance
  // are drawn in separate statements, which fixes the order of the random numbers.
  while (static_cast<int32_t>(d->targets.size()) < minLightningObjects) {
    const float angle = from + PSysRandFloat(spread);
    const float distance = PSysRandFloat(0.6f * r);
    LightningTarget t;
    const float x = d->origin.x + PSysCos(angle) * distance, z = d->origin.z + PSysSin(angle) * distance;
    t.position.Set(x, Ground(x, z) + 2.0f, z);
    t.valid = 1;
    d->targets.push_back(t);
  }
}

// Makes the head atom with one subcollection per fork, two for each target, and strings a chain of
// joints in each. The joints are only created here; GenerateFork gives them their positions, so
// the same atoms serve every later step.
void UR_Lightning::BuildForks(AtomCollection* c, CollectionData* d) const {
  const auto count = static_cast<int32_t>(2 * d->targets.size());
  d->forks.clear();
  d->forks.reserve(static_cast<std::size_t>(count));
  // With the same group, the forks would be collections of the very group this rule runs in, each
  // nesting another bolt.
  if (forkGroup == c->group) return;
  while (c->atoms != nullptr) c->RemoveAtom(c->atoms);
  if (!MayAddAtom(c)) return;
  AtomCore* head = AtomCore::NewAtom();
  if (head == nullptr) return;
  const std::vector<int32_t> groups(static_cast<std::size_t>(count), forkGroup);
  c->AddAtomWithSubCollections(head, groups.data(), count);
  ParticleChainCreator* chains = creator != nullptr ? creator->AsChainCreator() : nullptr;
  if (chains == nullptr) return;
  // Joints get a draw offset when the spell is still held in the hand. GenerateFork expects one on
  // every joint in that state and gives up on a fork without them.
  const bool offsets = castingFromHand && c->manager != nullptr && c->manager->IsSpellHeld();
  for (AtomCollection* fork = head->subCollections; fork != nullptr; fork = fork->next) {
    d->forks.push_back(Fork{fork, 0});
    fork->collectionFlags &= static_cast<uint8_t>(~kCollectionInterpolate);
    // A chain the fork may already have is freed first, as the pointer is about to be replaced.
    delete fork->chain;
    fork->chain = chains->CreateChain(maxJointsPerFork);
    if (fork->chain == nullptr) break;
    for (int32_t i = 0; i < maxJointsPerFork && MayAddAtom(fork); ++i) {
      AtomCore* joint = AtomCore::NewAtom();
      if (joint == nullptr) break;
      fork->AddAtomWithSubCollection(joint, -1);
      joint->renderParticle = chains->CreateChainJoint(joint, fork->chain, i);
      if (offsets) joint->SetDrawOffset(PSYS_NEW DrawOffsetLT());
    }
  }
}

// Lets a hand-cast bolt join an older one, so that both run into a common point and one bolt goes
// on from there. It is tried at each step, so the meeting point moves with the two origins, and
// the pair parts when the conditions no longer hold. A bolt that already has a newer one joined to
// it does not look for another.
void UR_Lightning::LinkCommonGlow(CollectionData* d0) const {
  if (d0->fromHand == 0 || d0->partner != nullptr) return;
  d0->glowPoint.Set(0, 0, 0);
  const float r = GetSearchRadius();
  const float c0 = PSysCos(d0->heading), s0 = PSysSin(d0->heading);
  CollectionData* joined = nullptr;
  TW3DVector g{0, 0, 0};
  for (CollectionData* d = kPerGame->head; d != nullptr;) {
    CollectionData* following = d->listNext;
    if (d == d0 || d->fromHand == 0 || d->targets.empty() || (d->partner != nullptr && d->partner != d0)) {
      d = following;
      continue;
    }
    // Age decides the roles: only the later bolt joins the earlier one, so the two cannot each try
    // to join the other. Bolts made on the same turn do not pair.
    if (d->createdTurn < d0->createdTurn) {
      TW3DVector u1{d->targetCentre.x - d->origin.x, d->targetCentre.y - d->origin.y, d->targetCentre.z - d->origin.z};
      TW3DVector u2{d->targetCentre.x - d0->origin.x, d->targetCentre.y - d0->origin.y,
                    d->targetCentre.z - d0->origin.z};
      const float l1 = Length(u1), l2 = Length(u2);
      if (l1 > 0.0f) u1.Set(u1.x / l1, u1.y / l1, u1.z / l1);
      const float c1 = PSysCos(d->heading), s1 = PSysSin(d->heading);
      // This is the cosine of the angle between the two headings, so bolts more than a right angle
      // apart do not join.
      if (s0 * s1 + c0 * c1 > 0.0f) {
        // The meeting point is pulled back from the older bolt's target centre along both
        // directions. If both lengths are 20 and both bolts point along x, k is 7 and the point
        // lies 14 units short of the centre.
        const float k = 0.35f * std::min(l1, l2);
        const TW3DVector p{d->targetCentre.x - k * (c0 + u1.x), d->targetCentre.y - k * u1.y,
                           d->targetCentre.z - k * (s0 + u1.z)};
        TW3DVector w{p.x - d0->origin.x, p.y - d0->origin.y, p.z - d0->origin.z};
        const float len = Length(w);
        if (len > 0.0f) w.Set(w.x / len, w.y / len, w.z / len);
        // The point must be nearer to the new bolt than its search radius and within about 59.4
        // degrees of its heading.
        if (r > len && c0 * w.x + s0 * w.z > PSysCos(1.0367256f)) {
          joined = d;
          g = p;
          break;
        }
      }
    }
    // Reached by bolts that did not qualify. One that was paired with d0 until now is released
    // here, and its glow goes with it.
    if (d->partner != nullptr) d->SetGlowPartner(nullptr, -1);
    d = following;
  }
  if (joined == nullptr) return;
  d0->glowPoint = g;
  joined->SetGlowPartner(d0, commonGlowGroup);
}

void UR_Lightning::RenewTargetsIfDue(CollectionData* d) const {
  const float r = GetSearchRadius() * renewTargetsOnMoveFrac;
  const bool byTime = renewSearchEvery > 0.0f && d->sinceSearch > renewSearchEvery;
  const TW3DVector moved{d->origin.x - d->searchOrigin.x, d->origin.y - d->searchOrigin.y,
                         d->origin.z - d->searchOrigin.z};
  // Compares squares, so no root is needed. With a radius of 50 and a fraction of 0.5, the origin
  // must move more than 25 units from where the last search was made.
  const bool byMove = renewTargetsOnMove && moved.x * moved.x + moved.y * moved.y + moved.z * moved.z > r * r;
  if (!byTime && !byMove) return;
  // The forks and the branch lists were sized by the first search: a new
  // search keeps to that many targets.
  const std::size_t lists = d->branchLists.size();
  const int32_t limit = d->strikeLimit;
  FindTargets(d);
  if (static_cast<int32_t>(d->targets.size()) > d->searchLimit) d->targets.resize(static_cast<std::size_t>(d->searchLimit));
  // Takes the smaller of the old and new limits, so it can shrink but not grow: after 4, a search
  // that allows 3 sets 3, and 3 is then the most for later searches too. The number of lists goes
  // back to what the first search made.
  d->strikeLimit = std::min(limit, d->strikeLimit);
  d->branchLists.assign(lists, {});
}

// Picks the targets for this step into list 0 and starts the recursion from it. Because the choice
// is random at each step, the tree changes shape all the time. If the draw picks none, no fork is
// attached and the bolt is missing for that step.
void UR_Lightning::ChooseStrikeTargets(AtomCollection* c, CollectionData* d) const {
  d->forkScale = forkScale * (fpForkScale != nullptr ? fpForkScale->value : 1.0f);
  if (c->atoms == nullptr || d->branchLists.empty()) return;
  // Clearing the lists one by one keeps the room reserved in each, so refilling them at each step
  // seldom allocates.
  for (std::vector<int32_t>& list : d->branchLists) list.clear();
  for (LightningTarget& t : d->targets) {
    if (t.lightCountdown > 0) --t.lightCountdown;
  }
  const auto count = static_cast<int32_t>(d->targets.size());
  if (count == 0) return;
  std::vector<int32_t>& first = d->branchLists[0];
  if (d->partner != nullptr || d->joinedTo != nullptr) {
    // Either half of a pair carries one target. The scan starts at a random place and wraps round,
    // so it finds a valid target if there is one.
    const int32_t start = PSysRandInt(count);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t i = (start + k) % count;
      if (d->targets[static_cast<std::size_t>(i)].valid != 0) {
        first.push_back(i);
        break;
      }
    }
  } else {
    // A single bolt aims at up to half its targets, rounded up. With 5 targets and a strike limit
    // of 4, want is 3 and each valid target is taken with a chance of 0.6 until 3 are chosen.
    const int32_t want = std::min((count + 1) / 2, d->strikeLimit);
    const float p = static_cast<float>(want) / static_cast<float>(count);
    for (int32_t i = 0; i < count && static_cast<int32_t>(first.size()) < want; ++i) {
      if (d->targets[static_cast<std::size_t>(i)].valid != 0 && PSysRandFloat(1.0f) < p) first.push_back(i);
    }
  }
  if (d->forks.empty() || first.empty()) return;
  // List 0 and fork 0 belong to the root, so the recursion hands out both from 1 upwards.
  d->nextBranchList = 1;
  d->nextFork = 1;
  const auto forks = static_cast<int32_t>(d->forks.size());
  // The draw covers twice the number of forks, so about half the time none is chosen.
  const int32_t k = PSysRandInt(2 * forks);
  d->randomFork = k < forks ? d->forks[static_cast<std::size_t>(k)].collection : nullptr;
  GenerateFork(d, 0, 0, d->origin, 0, 1.0f);
}

// Shapes one fork from start towards the targets in its list, then continues from its far end.
// With several targets it splits them into two smaller lists and calls itself for each; with one
// it strikes. Both halves of a split are non-empty, so every level has fewer targets and the
// recursion ends. The index checks at the top also end it when the forks or lists run out.
void UR_Lightning::GenerateFork(CollectionData* d, int32_t depth, int32_t forkIndex, TW3DVector start,
                                int32_t listIndex, float scale) const {
  if (forkIndex < 0 || forkIndex >= static_cast<int32_t>(d->forks.size())) return;
  if (listIndex < 0 || listIndex >= static_cast<int32_t>(d->branchLists.size())) return;
  Fork& fork = d->forks[static_cast<std::size_t>(forkIndex)];
  const std::vector<int32_t>& list = d->branchLists[static_cast<std::size_t>(listIndex)];
  AtomCollection* fc = fork.collection;
  if (fc == nullptr || list.empty() || d->collection == nullptr || d->collection->atoms == nullptr) return;
  // The head atom owns the fork again from here, so the flag has to change together with the
  // parent, or the destructor would delete a fork that its parent also deletes.
  fork.detached = 0;
  fc->SetParentAtom(d->collection->atoms);
  const int32_t n = fc->atomCount;
  PSysManager* m = d->collection->manager;
  if (castingFromHand && m != nullptr && m->IsSpellHeld()) {
    // Ties the root fork to the moving hand: the weight falls from 1 at the origin to 0 at the far
    // end, for 5 joints 1, 0.75, 0.5, 0.25, 0. Deeper forks get 0 throughout, so they meet the
    // root's end without a gap.
    const float a = depth == 0 ? 1.0f : 0.0f;
    int32_t i = 0;
    for (AtomCore* joint = fc->atoms; joint != nullptr; joint = joint->next, ++i) {
      if (joint->drawOffset == nullptr) return;
      const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
      joint->drawOffset->Set(d->origin, a * (1.0f - t));
    }
  }
  TW3DVector centre{0, 0, 0};
  for (int32_t index : list) {
    const LightningTarget& t = d->targets[static_cast<std::size_t>(index)];
    if (t.valid == 0) continue;
    const TW3DVector p = t.GetPosition();
    centre.Set(centre.x + p.x, centre.y + p.y, centre.z + p.z);
  }
  const float inv = 1.0f / static_cast<float>(list.size());
  centre.Set(centre.x * inv, centre.y * inv, centre.z * inv);
  bool stop = false, join = false;
  TW3DVector e;
  // Chooses the far end. The newer bolt of a pair stops at the common point; the older one goes to
  // the same point, thicker, and carries on from it. Otherwise a single target is reached in one
  // stretch, and several are approached by 20 to 60 percent of the way to their centre before the
  // fork splits. The pair cases apply at depth 0 alone, so the next fork after the meeting point
  // heads for the target.
  if (depth == 0 && d->joinedTo != nullptr) {
    e = d->glowPoint;
    stop = true;
  } else if (depth == 0 && d->partner != nullptr) {
    e = d->partner->glowPoint;
    scale *= kJoinFactor;
    join = true;
  } else if (list.size() == 1) {
    e = centre;
  } else {
    e = Lerp(start, centre, 0.2f + PSysRandFloat(0.4f));
  }
  TW3DVector hit;
  // A bolt that meets the ground short of its end neither strikes nor splits. A hit at the end
  // point itself is no nearer than the end, so it does not count and ground targets can still be
  // struck.
  if (GroundHit(start, e, &hit) && HorizontalSquared(start, hit) < HorizontalSquared(start, e)) return;
  const float value = d->partner != nullptr ? 2.0f : 1.0f;
  if (DefensiveShield* shield = FindShieldContaining(e, kShieldMargin)) {
    // Starts as the fork's end, so there is a usable point even if the intersection leaves it
    // unset.
    TW3DVector at = e;
    shield->Intersect(start, e, kShieldMargin, &at);
    const int answer = m != nullptr ? m->SendSpellEvent(Event(4, at, value, shield->GetSpell())) : 1;
    // An answer of 0 halts the bolt where it meets the shield, with no strike and no further
    // forks. With any other answer it passes through; without a manager the answer is 1. The hit
    // is recorded on the shield in both cases.
    if (answer == 0) {
      e = at;
      stop = true;
    }
    shield->AddHitPoint(at);
  }
  // The width at a fork's end equals the width at the start of its children, so the tree tapers
  // without steps. With scale and fork scale 1, the root runs from 1 to 0.5 and the next level
  // from 0.5 to a third.
  const float width0 = scale * d->forkScale / static_cast<float>(depth + 1);
  const float width1 = scale * d->forkScale / static_cast<float>(depth + 2);
  const float length = Length(TW3DVector{e.x - start.x, e.y - start.y, e.z - start.z});
  // Keeps the texture at an even density over forks of different length. With 4 textures to tile,
  // a fork of 10 units in a bolt whose targets lie 20 away gets 2 pieces, and a short one at least
  // 1. A setting of -1 leaves the chain's own number.
  if (fc->chain != nullptr && numTexturesToTile != -1 && d->targetDistance > 0.0f)
    fc->chain->texturePieces =
        std::max(1, static_cast<int32_t>(static_cast<float>(numTexturesToTile) * length / d->targetDistance));
  int32_t i = 0;
  TW3DVector last = start;
  for (AtomCore* joint = fc->atoms; joint != nullptr; joint = joint->next, ++i) {
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    TW3DVector p = Lerp(start, e, t);
    // Inner joints are shaken sideways by up to randomFrac of the fork's length, 2 units for 0.1
    // and 20. The two end joints stay put, because the next forks start exactly where the last
    // joint lies.
    if (i != 0 && i != n - 1) {
      p.x += (PSysRandFloat(2.0f * randomFrac) - randomFrac) * length;
      p.z += (PSysRandFloat(2.0f * randomFrac) - randomFrac) * length;
    }
    joint->position = fc->WorldToFrame(p);
    joint->baseScale = width0 + t * (width1 - width0);
    joint->SetAlpha(scale > 1.0f ? 255 : 128 + PSysRandInt(127));
    last = p;
  }
  if (list.size() > 1 && !stop) {
    // A split needs two free lists; if there are not two left, the fork is drawn but ends here.
    if (d->nextBranchList + 1 >= static_cast<int32_t>(d->branchLists.size())) return;
    const int32_t a = d->nextBranchList, b = d->nextBranchList + 1;
    d->nextBranchList += 2;
    std::vector<int32_t>& listA = d->branchLists[static_cast<std::size_t>(a)];
    std::vector<int32_t>& listB = d->branchLists[static_cast<std::size_t>(b)];
    const float dx = centre.x - start.x, dz = centre.z - start.z;
    // Sorts the targets by a plane through the fork's end, square to the direction from start to
    // centre: those beyond it go to listA, those level with it or behind to listB.
    for (int32_t index : d->branchLists[static_cast<std::size_t>(listIndex)]) {
      const TW3DVector p = d->targets[static_cast<std::size_t>(index)].GetPosition();
      ((p.x - e.x) * dx + (p.z - e.z) * dz > 0.0f ? listA : listB).push_back(index);
    }
    // If all fell on one side, one target is moved across. There are at least two at this point,
    // so the giving list keeps one, and neither call below starts with an empty list.
    if (listA.empty()) {
      listA.push_back(listB.back());
      listB.pop_back();
    } else if (listB.empty()) {
      listB.push_back(listA.back());
      listA.pop_back();
    }
    const int32_t forkA = d->nextFork++;
    if (forkA >= static_cast<int32_t>(d->forks.size()) || d->forks[static_cast<std::size_t>(forkA)].collection == nullptr)
      return;
    GenerateFork(d, depth + 1, forkA, last, a, scale);
    // Numbered after the whole first branch is done, because that branch takes as many forks as it
    // needs. If listA holds 2 of 3 targets, the root is fork 0, the first branch is 1 with 2 and 3
    // below it, and the second branch is 4.
    const int32_t forkB = d->nextFork++;
    if (forkB < static_cast<int32_t>(d->forks.size()) && d->forks[static_cast<std::size_t>(forkB)].collection != nullptr)
      GenerateFork(d, depth + 1, forkB, last, b, scale);
  } else if (join) {
    // Carries the shared bolt on from the meeting point. A paired bolt has a single target, so
    // copying that one index into a fresh list is enough. The enlarged scale is passed along, and
    // depth 1 keeps it from being enlarged again.
    if (d->nextBranchList >= static_cast<int32_t>(d->branchLists.size())) return;
    const int32_t next = d->nextBranchList++;
    d->branchLists[static_cast<std::size_t>(next)].assign(1, list[0]);
    const int32_t forkNext = d->nextFork++;
    if (forkNext >= static_cast<int32_t>(d->forks.size()) ||
        d->forks[static_cast<std::size_t>(forkNext)].collection == nullptr)
      return;
    GenerateFork(d, depth + 1, forkNext, last, next, scale);
  } else if (!stop) {
    Strike(d, d->targets[static_cast<std::size_t>(list[0])], centre);
  }
}

void UR_Lightning::Strike(CollectionData* d, LightningTarget& t, const TW3DVector& centre) const {
  PSysManager* m = d->collection != nullptr ? d->collection->manager : nullptr;
  t.lightCountdown = PSysRandInt(LifeUpdates());
  CreateLightMapAtom(m, centre);
  // The mark keeps an object from being handed to the arcs twice in one
  // search; only a thing with a mesh can carry them.
  // The arcs take it at their next step (the next turn's, as the arcs step
  // before the bolt): the mark waits on the target, saved with the bolt, so
  // that a game saved between the two goes on alike after its load.
  if (t.arcMarked == 0 && d->sinceSearch > 0.2f) {
    auto* o = t.isObject != 0 ? dynamic_cast<Object*>(t.object) : nullptr;
    t.arcMarked = o != nullptr && MeshShapeOfPack(o->GetMeshIndex()) != nullptr ? kArcPending : kArcTaken;
  }
  const TW3DVector p = t.GetPosition();
  const PSysSpellEvent event = Event(3, p, d->partner != nullptr ? 2.0f : 1.0f, nullptr);
  // With a spell, the strike is reported and the spell decides what follows; without one, the
  // effect is applied directly at the point. The value doubles when two bolts have joined, and the
  // partner's manager is sent the same event.
  if (m != nullptr && m->GetSpell() != nullptr) {
    m->SendSpellEvent(event);
  } else {
    PSysGame().ApplyEffectRow(11, p);
  }
  if (d->partner != nullptr && d->partner->collection != nullptr && d->partner->collection->manager != nullptr)
    d->partner->collection->manager->SendSpellEvent(event);
}

void UR_Lightning::CreateLightMapAtom(PSysManager* m, const TW3DVector& at) const {
  if (lightMapGroup == -1 || m == nullptr) return;
  AtomCore* atom = m->CreateAtomInGroup(lightMapGroup, -1);
  if (atom == nullptr) return;
  if (creatorLightMapAtom != nullptr) atom->renderParticle = creatorLightMapAtom->CreateRenderParticle(atom);
  // Atom positions are kept in their collection's frame, so the world position is converted when
  // there is a collection.
  atom->position = atom->collection != nullptr ? atom->collection->WorldToFrame(at) : at;
}

// ---------------------------------------------------------------------------
// UR_LightningStrike

UR_LightningStrike::AtomData::AtomData(AtomCollectionModifier* owningRule) : BaseAtomModifierData(owningRule) {
  ++kPerGame->strikeAtoms;
}

UR_LightningStrike::AtomData::~AtomData() { --kPerGame->strikeAtoms; }

void UR_LightningStrike::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddSoundActionProperty("SoundLightning", &soundLightning);
}

// Empties the shared queue from the back, newest first, so the first strike rule to step takes
// everything waiting. A strike that finds the atom limit reached is dropped, not kept for later.
// Older atoms are then removed once they outlive the life drawn for them, from 0.4 to 0.8.
bool UR_LightningStrike::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  auto& own = *kPerGame;
  while (!own.strikes.empty()) {
    const LightningState::Strike strike = own.strikes.back();
    own.strikes.pop_back();
    if (own.strikeAtoms >= kMostStrikeAtoms || !MayAddAtom(c)) continue;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) continue;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    atom->renderParticle = creator->CreateRenderParticle(atom);
    if (AtomData* data = FindOrMakeAtomData<AtomData>(atom, this)) {
      data->position = strike.position;
      data->life = PSysRandRange(0.4f, 0.8f);
    }
    atom->position = c->WorldToFrame(strike.position);
    // Works on a copy, so the random choice does not change the rule's own property. The roll
    // gives 3 in 30 percent of cases, 2 in 45 percent and 1 in 25 percent.
    SoundAction thunder = soundLightning;
    const float roll = PSysRandFloat(1.0f);
    thunder.words[1] = roll < 0.3f ? 3 : roll < 0.75f ? 2 : 1;
    thunder.flags |= 0x22;
    atom->AddSound(thunder);
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    // Read before the atom may be removed, since its next pointer cannot be used after that.
    AtomCore* following = atom->next;
    AtomData* data = FindOrMakeAtomData<AtomData>(atom, this);
    if (data != nullptr && atom->GetAge() > data->life) c->RemoveAtom(atom);
    atom = following;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The per-game lists

void QueueLightningStrike(const TW3DVector& position, int32_t value) {
  auto& strikes = kPerGame->strikes;
  if (strikes.size() == strikes.capacity()) strikes.reserve(strikes.capacity() + 10);
  strikes.push_back(LightningState::Strike{position, value});
}

int32_t QueuedLightningStrikes() { return static_cast<int32_t>(kPerGame->strikes.size()); }

// Lets go of objects that are no longer active, clearing pointer and valid flag together so that
// the choice of targets skips them. The target itself stays in the list, because branch lists
// refer to targets by index.
void RefreshLightningTargets() {
  const int32_t turn = PSysGame().GameTurn();
  for (UR_Lightning::CollectionData* d = kPerGame->head; d != nullptr; d = d->listNext) {
    for (LightningTarget& t : d->targets) {
      if (t.valid == 0 || t.isObject == 0 || t.object == nullptr) continue;
      if (t.object->IsActive() == 1) {
        t.stamp = turn;
      } else {
        t.object = nullptr;
        t.valid = 0;
      }
    }
  }
}

// Empties the two queues only. The bolt list and the atom counts belong to live data and correct
// themselves as that data is destroyed.
void ResetLightningQueues() {
  kPerGame->strikes.clear();
  kPerGame->arcCandidates.clear();
}

void AddObjectArcCandidate(GameThing* thing) {
  auto& own = *kPerGame;
  // The limit counts arcs already alive, not candidates still waiting, so the queue itself may
  // grow past it within a step.
  if (own.arcAtoms >= UR_ObjectArcer::kMostArcs) return;
  auto& list = own.arcCandidates;
  if (list.size() == list.capacity()) list.reserve(list.capacity() + 10);
  list.push_back(LightningState::ArcCandidate{thing != nullptr ? PSysGame().GameTurn() : 0, thing});
}

int32_t ObjectArcCandidateCount() { return static_cast<int32_t>(kPerGame->arcCandidates.size()); }
int32_t LiveObjectArcCount() { return kPerGame->arcAtoms; }

int32_t LightningDataCount() { return kPerGame->count; }

// ---------------------------------------------------------------------------
// UR_ObjectArcer

namespace {

TW3DVector RandInBall() {
  TW3DVector q;
  PSysRandInUnitSphere(&q);
  return q;
}

TW3DVector Plus(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Times(const TW3DVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TW3DVector Normalised(const TW3DVector& v) {
  const float l = Length(v);
  // A zero vector stays zero, which covers a vertex that no usable triangle touches.
  return l > 0.0f ? Times(v, 1.0f / l) : TW3DVector{0, 0, 0};
}

// The thing's stamp renewed while it is active, else the thing dropped.
void RefreshArcObject(UR_ObjectArcer::AtomData* d) {
  if (d->object == nullptr) return;
  if (d->object->IsActive() == 1) d->stamp = PSysGame().GameTurn();
  else d->object = nullptr;
}

}  // namespace

UR_ObjectArcer::AtomData::AtomData(AtomCollectionModifier* owningRule) : BaseAtomModifierData(owningRule) {
  ++kPerGame->arcAtoms;
}

UR_ObjectArcer::AtomData::~AtomData() { --kPerGame->arcAtoms; }

void UR_ObjectArcer::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RandomFrac", &randomFrac, 0, 0.2f);
  map.AddFloatProperty("ScaleTangents", &scaleTangents, 0, 5);
  map.AddFloatProperty("RandomTangents", &randomTangents, 0, 0.8f);
  map.AddIntegerProperty("JointsPerArc", &jointsPerArc, 5, 20);
  map.AddIntegerProperty("AverageTicksPerUpdate", &averageTicksPerUpdate, 0, 50);
  map.AddPointerProperty("ChainCreator", &chainCreator);
}

// Picks one part and one primitive of the mesh at random and stores kSurfacePoints of its
// vertices, with normals, in world space. The same vertex may be drawn more than once. It returns
// false before writing to the data if the thing has no usable shape, and the caller then removes
// the atom.
bool UR_ObjectArcer::SampleSurface(GameThing* thing, AtomData* d) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return false;
  // The shape of the thing's mesh stands for its engine object, so that a
  // headless game samples the same points.
  const PSysMeshShape* shape = MeshShapeOfPack(object->GetMeshIndex());
  if (shape == nullptr || shape->parts.empty()) return false;
  std::size_t vertices = 0;
  for (const PSysMeshShape::Part& part : shape->parts)
    for (const PSysMeshShape::Primitive& prim : part.primitives) vertices += prim.vertices.size();
  if (vertices < 1) return false;
  const PSysMeshShape::Part& part =
      shape->parts[static_cast<std::size_t>(PSysRandInt(static_cast<int32_t>(shape->parts.size())))];
  if (part.primitives.empty()) return false;
  const PSysMeshShape::Primitive& prim =
      part.primitives[static_cast<std::size_t>(PSysRandInt(static_cast<int32_t>(part.primitives.size())))];
  if (prim.vertices.empty()) return false;
  DisplayMatrix m;
  object->BuildDisplayMatrix(&m);
  TW3DVector origin;
  // The image of the model's origin is the matrix's translation. Subtracting it from a transformed
  // normal leaves the turning and scaling, as a direction must not be shifted.
  m.Transform(0, 0, 0, &origin.x, &origin.y, &origin.z);
  d->points.assign(kSurfacePoints, TW3DVector{0, 0, 0});
  d->normals.assign(kSurfacePoints, TW3DVector{0, 0, 0});
  for (int32_t e = 0; e < kSurfacePoints; ++e) {
    const auto v = static_cast<std::size_t>(PSysRandInt(static_cast<int32_t>(prim.vertices.size())));
    const TW3DVector& p = prim.vertices[v];
    TW3DVector& out = d->points[static_cast<std::size_t>(e)];
    m.Transform(p.x, p.y, p.z, &out.x, &out.y, &out.z);
    // The mesh keeps no normals: the vertex's is its triangles' own.
    TW3DVector n{0, 0, 0};
    // Adds up the cross products of the triangles that use this vertex. Each is as long as twice
    // its triangle's area, so large triangles weigh more, and the sum is brought to length 1 at
    // the end. Triangles with an index outside the vertex list are passed over.
    for (std::size_t k = 0; k + 2 < prim.triangles.size(); k += 3) {
      const std::size_t a = prim.triangles[k], b = prim.triangles[k + 1], c = prim.triangles[k + 2];
      if (a != v && b != v && c != v) continue;
      if (a >= prim.vertices.size() || b >= prim.vertices.size() || c >= prim.vertices.size()) continue;
      const TW3DVector& pa = prim.vertices[a];
      const TW3DVector& pb = prim.vertices[b];
      const TW3DVector& pc = prim.vertices[c];
      n = Plus(n, Cross(TW3DVector{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, TW3DVector{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z}));
    }
    TW3DVector turned;
    m.Transform(n.x, n.y, n.z, &turned.x, &turned.y, &turned.z);
    d->normals[static_cast<std::size_t>(e)] =
        Normalised(TW3DVector{turned.x - origin.x, turned.y - origin.y, turned.z - origin.z});
  }
  return true;
}

// Works in three stages: collects the marked targets of bolts under the same manager, turns
// waiting candidates into atoms with sampled surface points, then updates every arc. Arcs redraw
// their path at each step but keep their end points for a random while.
bool UR_ObjectArcer::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  auto& own = *kPerGame;
  // The struck things of this effect's own bolts waiting for their arcs.
  for (UR_Lightning::CollectionData* bolt = own.head; bolt != nullptr; bolt = bolt->listNext) {
    if (bolt->collection == nullptr || bolt->collection->manager != c->manager) continue;
    for (LightningTarget& t : bolt->targets) {
      if (t.arcMarked != kArcPending) continue;
      // Marked as taken before the validity test, so a target that has gone is not looked at again
      // on the next step.
      t.arcMarked = kArcTaken;
      if (t.valid != 0 && t.object != nullptr && t.object->IsActive() == 1) AddObjectArcCandidate(t.object);
    }
  }
  while (!own.arcCandidates.empty()) {
    const LightningState::ArcCandidate candidate = own.arcCandidates.back();
    own.arcCandidates.pop_back();
    // A candidate no arcer took within a turn of its strike (its effect
    // ended first) is let go unasked: its thing may be gone by now.
    if (candidate.stamp < PSysGame().GameTurn() - 1 || !MayAddAtom(c)) continue;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) continue;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    atom->renderParticle = creator->CreateRenderParticle(atom);
    AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
    if (d == nullptr) {
      c->RemoveAtom(atom);
      continue;
    }
    d->stamp = candidate.stamp;
    d->object = candidate.object;
    RefreshArcObject(d);
    // The atom is made before the thing is checked, because the sampled points are stored in data
    // attached to the atom. If the thing is inactive or has no shape, the atom is taken out again.
    if (d->object == nullptr || !SampleSurface(d->object, d)) c->RemoveAtom(atom);
    else atom->position = c->WorldToFrame(d->points[0]);  // its own particle sits on the thing
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    AtomCore* following = atom->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
    if (d == nullptr) {
      atom = following;
      continue;
    }
    RefreshArcObject(d);
    --d->hold;
    if (d->object == nullptr || d->points.empty()) {
      c->RemoveAtom(atom);
      atom = following;
      continue;
    }
    // New ends are drawn when the count falls below zero: a hold of 3 keeps the same ends for this
    // step and the 3 after it. Both draws may pick the same point, and the arc then shrinks to
    // that point.
    if (d->hold < 0) {
      d->hold = PSysRandInt(averageTicksPerUpdate);
      const auto n = static_cast<int32_t>(d->points.size());
      const auto a = static_cast<std::size_t>(PSysRandInt(n));
      const auto b = static_cast<std::size_t>(PSysRandInt(n));
      d->endA = d->points[a];
      d->tangentA = d->normals[a];
      d->endB = d->points[b];
      d->tangentB = d->normals[b];
    }
    AtomCollection* s = atom->subCollections;
    if (s == nullptr) return false;
    // The chain is built on the first step that finds the subcollection empty. If no joint could
    // be added, the next step tries again, which is why an earlier chain is deleted before a new
    // one is made.
    if (s->atoms == nullptr) {
      ParticleChainCreator* cc = chainCreator != nullptr ? chainCreator->AsChainCreator() : nullptr;
      if (cc != nullptr) {
        s->collectionFlags &= static_cast<uint8_t>(~kCollectionInterpolate);
        delete s->chain;
        s->chain = cc->CreateChain(jointsPerArc);
        if (s->chain != nullptr) {
          for (int32_t i = 0; i < jointsPerArc && MayAddAtom(s); ++i) {
            AtomCore* joint = AtomCore::NewAtom();
            if (joint == nullptr) break;
            s->AddAtomWithSubCollection(joint, -1);
            joint->renderParticle = cc->CreateChainJoint(joint, s->chain, i);
          }
        }
      }
    }
    PlaceArc(s, d);
    atom = following;
  }
  return true;
}

// Lays the joints along a cubic curve from a to b with the surface normals as tangents, so the arc
// bows away from the surface where it starts. At t = 0 the polynomial gives a with velocity t1; at
// t = 1 the terms add up to b with velocity t2. The tangents scale with the distance between the
// ends, so short and long arcs have the same shape.
void UR_ObjectArcer::PlaceArc(AtomCollection* s, AtomData* d) const {
  const TW3DVector& a = d->endA;
  const TW3DVector& b = d->endB;
  const float len = Length(TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z});
  const TW3DVector t1 = Times(Plus(d->tangentA, Times(RandInBall(), randomTangents)), len * scaleTangents);
  const TW3DVector t2 = Times(Plus(d->tangentB, Times(RandInBall(), randomTangents)), len * scaleTangents);
  const TW3DVector c3 = Plus(Plus(Times(a, 2.0f), Times(b, -2.0f)), Plus(t1, t2));
  const TW3DVector c2 = Plus(Plus(Times(a, -3.0f), Times(b, 3.0f)), Plus(Times(t1, -2.0f), Times(t2, -1.0f)));
  const int32_t n = s->atomCount;
  int32_t i = 0;
  for (AtomCore* joint = s->atoms; joint != nullptr; joint = joint->next, ++i) {
    // Spaces the joints evenly in t; a lone joint goes to the middle of the curve.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
    const TW3DVector p = Plus(Plus(Plus(Times(c3, t * t * t), Times(c2, t * t)), Times(t1, t)), a);
    // Unlike a bolt's forks, the end joints are shaken too, in all directions. The offset is drawn
    // anew at each step, so an arc flickers even while its ends are held.
    joint->position = s->WorldToFrame(Plus(p, Times(RandInBall(), randomFrac * len)));
  }
}
