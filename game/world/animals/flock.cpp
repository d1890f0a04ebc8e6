/*
 * Moves livings between flocks while keeping two records in step: the flock's rank-sorted member
 * list and each living's own flock link. Joining, splitting and absorbing all come down to
 * AddMember, which takes the living out of its old flock first, and RemoveMember, which can retire
 * a flock it has emptied. Retiring runs through Remove, where Release cuts the ties to members,
 * herder and town before the base class takes over. The binary save record and the set-up text
 * line are written here too.
 */
#include "game/world/animals/flock.h"

#include <cstdio>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animals.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/living.h"

// The rank rides in the living's spare byte: nothing else of a living uses it.
uint8_t FlockRank(const Living* living) { return living->spareByte; }
// Changing the rank does not move the living within its flock's list. For a living already in a
// flock, take it out first and put it back afterwards, as MakeLeader does, or the list loses its
// order.
void SetFlockRank(Living* living, uint8_t rank) { living->spareByte = rank; }

namespace {
// The flock's neutral owner: the set-up's flocks and those made around an
// animal belong to no god.
constexpr int32_t kNeutralOwner = kPeopleNeutralPlayer;
}  // namespace

// Unlike the other two constructors, this one does not enter the flock in the Animals list.
Flock::Flock() = default;

Flock::Flock(const MapCoords& at, int32_t owner, int32_t setupNumber) : number(setupNumber), ownerPlayer(owner) {
  position = at;
  home = at;
  target = at;
  Join();
  Reset();
}

Flock::Flock(Living* first) : ownerPlayer(kNeutralOwner) {
  position = first->position;
  home = first->position;
  target = first->position;
  Join();
  Reset();
  // Joining comes last, when the new flock is listed and reset, because AddMember may also retire
  // the flock the living leaves.
  AddMember(first);
}

Flock::~Flock() {
  // A flock that went through Remove was already unlisted by Release, so this call can come a
  // second time for the same flock.
  if (Animals* a = BoundAnimals()) a->Unlist(this);
}

Flock* Flock::Create(const MapCoords& at, int32_t owner, int32_t setupNumber) {
  return new (__FILE__, __LINE__) Flock(at, owner, setupNumber);
}

Flock* Flock::CreateAround(Living* first) { return new (__FILE__, __LINE__) Flock(first); }

void Flock::Join() {
  if (Animals* a = BoundAnimals()) a->List(this);
}

GPlayer* Flock::GetPlayer() { return CurrentGame().World().PlayerRecord(ownerPlayer); }

// Radius, spacing, target size, arrival state and the members are left as they are.
void Flock::Reset() {
  dwellCounter = 0;
  flightHeight = 0.0f;
  memberState = kDefaultMemberState;
  flightPhase = 0;
  driven = 0;
  busy = 0;
}

bool Flock::IsMember(const Living* living) const {
  for (const Living* m : members_)
    if (m == living) return true;
  return false;
}

// With ranks 1, 3, 3, 5 a newcomer of rank 3 goes in at index 1, ahead of its equals; with
// afterEqualRanks it goes in at index 3, behind them.
void Flock::Insert(Living* living, bool afterEqualRanks) {
  const uint8_t rank = FlockRank(living);
  auto at = members_.begin();
  while (at != members_.end() && (FlockRank(*at) < rank || (afterEqualRanks && FlockRank(*at) == rank))) ++at;
  members_.insert(at, living);
}

int32_t Flock::AddMember(Living* living) {
  if (living == nullptr) return 0;
  if (IsMember(living)) return 0;
  if (auto* old = dynamic_cast<Flock*>(living->flock); old != nullptr && old != this) {
    // Only a herder that is itself the living moving away is dropped; a separate herder stays with
    // the old flock.
    if (old->herder == living) old->herder = nullptr;
    old->RemoveMember(living, true);
  }
  living->flock = nullptr;
  Insert(living, false);
  living->SetLeashOwner(this);
  return 1;
}

int32_t Flock::RemoveMember(Living* living, bool deleteWhenEmpty) {
  if (living == nullptr) return 0;
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (*it != living) continue;
    members_.erase(it);
    if (living->flock == this) living->flock = nullptr;
    // The member's link is cleared before this, and the function returns straight after, since
    // Remove clears the list being walked.
    if (members_.empty() && deleteWhenEmpty) Remove(false);
    return 1;
  }
  // A living that is not in the list can still carry a link to this flock; it is cleared, yet the
  // answer stays 0.
  if (living->flock == this) living->flock = nullptr;
  return 0;
}

void Flock::MakeLeader(Living* living) {
  if (living == nullptr) return;
  Living* leader = Leader();
  if (leader == living) return;
  // A leader of rank 7 gives the newcomer 8.
  const uint8_t rank = leader != nullptr ? static_cast<uint8_t>(FlockRank(leader) + 1) : 5;
  if (IsMember(living)) {
    for (auto it = members_.begin(); it != members_.end(); ++it) {
      if (*it == living) {
        members_.erase(it);
        break;
      }
    }
    SetFlockRank(living, rank);
    // Ranked above every member: it goes last.
    members_.push_back(living);
    return;
  }
  // The rank must be set before AddMember, because Insert reads it to choose the place.
  SetFlockRank(living, rank);
  AddMember(living);
}

void Flock::SetCentre(const MapCoords& at) {
  position = at;
  if (Living* leader = Leader()) leader->destination = at;
}

MapCoords Flock::GetLeaderPos() const {
  if (Living* leader = Leader()) return leader->position;
  // Without members the flock's own centre stands in, so callers get a usable point for an empty
  // flock.
  return position;
}

Flock* Flock::SplitOff(Living* living, bool deleteWhenEmpty) {
  // Leaving first clears the living's flock link, so the new flock's AddMember finds no old flock
  // to handle. If the creation then fails, the living is left in no flock.
  RemoveMember(living, deleteWhenEmpty);
  Flock* made = CreateAround(living);
  if (made == nullptr) return nullptr;
  made->radius = radius;
  made->spacing = spacing;
  return made;
}

void Flock::Absorb(Flock* other) {
  if (other == nullptr || other == this) return;
  // Added once per member moved, not once per flock. With a target size of 4, an added 3, two
  // members and a largest size of 8, it goes 4, 7, then 10 held to 8. A negative largest size
  // means no cap.
  const uint32_t added = other->targetSize;
  // AddMember shortens this list through the member's flock link, so every member of the other
  // flock must link to it.
  while (!other->members_.empty()) {
    Living* m = other->members_.front();
    AddMember(m);  // leaves the other flock, which goes when emptied
    targetSize += added;
    if (auto* animal = dynamic_cast<Animal*>(m); animal != nullptr && animal->Kind() != nullptr) {
      const int32_t most = animalrecord::MaxFlockSize(*animal->Kind());
      if (most >= 0 && targetSize > static_cast<uint32_t>(most)) targetSize = static_cast<uint32_t>(most);
    }
    if ((other->flags & kThingRemoved) != 0) break;
  }
  // Moving the last member normally retires the other flock already; this covers one that had no
  // members to begin with.
  if ((other->flags & kThingRemoved) == 0) other->Remove(false);
}

Flock* Flock::Merge(Flock* first, Flock* second) {
  // On equal sizes the first stays, so argument order matters: 5 against 5 keeps the first, but 5
  // against a scripted 3 keeps the second.
  if (first->MemberCount() >= second->MemberCount() && !second->IsScripted()) {
    first->Absorb(second);
    return first;
  }
  second->Absorb(first);
  return second;
}

Living* Flock::FindNearestMember(const MapCoords& at, float distance, const Living* except) const {
  Living* best = nullptr;
  float bestDistance = distance;
  for (Living* m : members_) {
    if (m == except || m->IsVillager() != 0) continue;
    const float d = m->position.Distance(at);
    // The comparison is strict: a member exactly at the distance is not found, and of two equally
    // near the lower in the list wins.
    if (d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

bool Flock::IsGathered() const {
  const MapCoords leader = GetLeaderPos();
  for (Living* m : members_)
    if (m->position.Distance(leader) > static_cast<float>(spacing)) return false;
  // An empty flock counts as gathered.
  return true;
}

Living* Flock::PickRandomMember(const Living* except) {
  if (members_.empty()) return nullptr;
  const uint32_t n = static_cast<uint32_t>(members_.size());
  const uint32_t below = except != nullptr && n > 1 ? n - 1 : n;
  const uint32_t k = GameRand(below, __FILE__, __LINE__);
  Living* pick = members_[k];
  if (pick != except) return pick;
  return k + 1 < n ? members_[k + 1] : nullptr;
}

// The test is run on Animal members alone, so it may cast its living to Animal.
Living* Flock::FindMember(bool (*test)(Living*, int32_t, int32_t), int32_t a, int32_t b) const {
  for (Living* m : members_)
    if (dynamic_cast<Animal*>(m) != nullptr && test(m, a, b)) return m;
  return nullptr;
}

Living* Flock::FindAnyMember(bool (*test)(Living*, int32_t, int32_t), int32_t a, int32_t b) const {
  for (Living* m : members_)
    if (test(m, a, b)) return m;
  return nullptr;
}

void Flock::RemoveAllMembers() {
  // Each removal takes the member off this list (and the last may remove
  // the flock): walk a copy.
  const std::vector<Living*> all = members_;
  for (Living* m : all) m->Remove(false);
}

void Flock::Release() {
  town = nullptr;
  // Its herder's tie goes with it, as each member's does: a flock its last
  // animal left (taken up by a hand) must not stay named by its shepherd.
  if (herder != nullptr && herder->flock == this) herder->flock = nullptr;
  herder = nullptr;
  if (Animals* a = BoundAnimals()) a->Unlist(this);
  // Members live on without a flock; a link that already names another flock is left alone.
  for (Living* m : members_)
    if (m->flock == this) m->flock = nullptr;
  members_.clear();
  // No holding object keeps a back link yet (the spells that will hold
  // flocks are not built): the flock forgets its holder.
  ownerObject = nullptr;
}

void Flock::Remove(bool deleteNow) {
  // Makes a repeated removal harmless, which matters because emptying a flock can remove it from
  // inside another call.
  if ((flags & kThingRemoved) != 0) return;
  Release();
  GameThingWithPos::Remove(deleteNow);
}

int Flock::WriteSetupLine(std::string* out, const MapCoords* origin, int32_t writtenNumber) {
  const int visited = MarkVisited();
  // The visit is marked and answered even when no line is written.
  if (visited == 0 || out == nullptr || ownerObject != nullptr || members_.empty()) return visited;
  MapCoords leader = GetLeaderPos();
  MapCoords centre = position;
  // The shift is applied to copies, so the flock stays put: a leader at x 250 with origin x 100 is
  // written as 150.
  if (origin != nullptr) {
    leader.x -= origin->x;
    leader.z -= origin->z;
    centre.x -= origin->x;
    centre.z -= origin->z;
  }
  char leaderText[64];
  char centreText[64];
  leader.ToText(leaderText, sizeof leaderText);
  centre.ToText(centreText, sizeof centreText);
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_FLOCK(%d, %s, %s, %u, %u, %d)\n", writtenNumber, leaderText,
                centreText, radius, spacing, town != nullptr ? town->number : -1);
  *out += line;
  return visited;
}

// ---- the saved record ----

void Flock::Archive(GameArchive& ar) {
  // Reading and writing share this one sequence, so adding, dropping or reordering a field changes
  // the save format.
  GameThingWithPos::Archive(ar);
  ar.Field(ownerPlayer);
  ar.Constant<int32_t>(0);
  ar.Constant<int32_t>(-1);
  ar.Constant<int32_t>(-1);
  ar.Thing(herder);
  ar.Thing(town);
  ar.Thing(ownerObject);
  int32_t n = MemberCount();
  ar.Count(n, ar.EntryLimit(4), "a flock's members");
  if (!ar.Reading()) {
    for (Living* m : members_) ar.Thing(m);
  } else {
    members_.clear();
    // A failed archive ends the loop early, and null or repeated references are skipped, so fewer
    // than n members may result.
    for (int32_t i = 0; i < n && ar.Ok(); ++i) {
      Living* m = nullptr;
      ar.Thing(m);
      // The member's own record restores its flock link. The file's list is
      // in rank order already: a member goes after those of its rank, so a
      // load keeps the order and the leader (put before them, as a newcomer
      // is, every load would turn members of one rank round).
      if (m != nullptr && !IsMember(m)) Insert(m, true);
    }
  }
  ar.Field(targetSize);
  ar.Field(dwellCounter);
  ar.Field(radius);
  ar.Field(spacing);
  ar.Field(flightHeight);
  ar.Field(driven);
  ar.Field(busy);
  ar.Coords(home);
  ar.Coords(target);
  ar.Field(memberState);
  ar.Field(arrivalState);
  ar.Field(flightPhase);
  ar.Thing(targetObject);
  ar.Field(number);
  // GetPlayer looks up the player record by this number, so a loaded value outside 0 to
  // kPeoplePlayers - 1 fails the load.
  if (ar.Reading() && ar.Ok() && (ownerPlayer < 0 || ownerPlayer >= kPeoplePlayers))
    ar.Fail("a flock's owner " + std::to_string(ownerPlayer) + " is not a player");
}
