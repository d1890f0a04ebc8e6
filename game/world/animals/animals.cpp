/*
 * Keeps the game's list of flocks and answers the rest of the game's questions about flocks and
 * animals. One Animals object is bound per game, and the free functions behind the global list
 * hooks reach the flocks through that binding, so with nothing bound they report an empty list and
 * accept nothing. The queries taking a GameThing check its type first and fall back to a neutral
 * answer when it is not a flock or an animal. Flocks flagged as removed can still be listed, so
 * the searches here skip them, while the count and collect hooks do not.
 */
#include "game/world/animals/animals.h"

#include <algorithm>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/things/globallists.h"
#include "game/world/things/listhooks.h"

namespace {
struct AnimalsBinding {
  Animals* animals = nullptr;
};
// The binding is held per game rather than as one plain global, so each game finds its own
// Animals.
const PerGame<AnimalsBinding> kBound;

Flock* AsFlock(GameThing* thing) { return thing != nullptr ? dynamic_cast<Flock*>(thing) : nullptr; }
}  // namespace

void BindAnimals(Animals* animals) { kBound->animals = animals; }
Animals* BoundAnimals() { return kBound->animals; }

void Animals::List(Flock* flock) {
  // Listing a flock twice has no effect, so a single Unlist is enough to take it out.
  if (std::find(flocks_.begin(), flocks_.end(), flock) == flocks_.end()) flocks_.push_back(flock);
}

void Animals::Unlist(Flock* flock) {
  auto it = std::find(flocks_.begin(), flocks_.end(), flock);
  // The remaining flocks keep their order, which decides ties in FindNearest and the order
  // CollectFlocks hands out.
  if (it != flocks_.end()) flocks_.erase(it);
}

Flock* Animals::FindNearest(const MapCoords& at, float distance) const {
  Flock* best = nullptr;
  float bestDistance = distance;
  for (Flock* f : flocks_) {
    if ((f->flags & kThingRemoved) != 0) continue;
    const float d = f->position.Distance(at);
    // Strictly nearer: a flock exactly at the given distance is not found, and of two equally near
    // the one listed first wins.
    if (d < bestDistance) {
      best = f;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<Animal*> Animals::LivestockOf(const Town* town) const {
  std::vector<Animal*> out;
  if (town == nullptr) return out;
  // Animals have no list of their own here, so this walks every living on the global list and its
  // cost grows with all of them.
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    auto* a = dynamic_cast<Animal*>(l);
    if (a != nullptr && a->town == town && (a->flags & kThingRemoved) == 0) out.push_back(a);
  }
  return out;
}

std::vector<Flock*> Animals::FlocksOf(const Town* town) const {
  std::vector<Flock*> out;
  if (town == nullptr) return out;
  for (Flock* f : flocks_)
    if (f->town == town && (f->flags & kThingRemoved) == 0) out.push_back(f);
  return out;
}

// ---- the global list of flocks ----

namespace {
int32_t CountFlocks() {
  Animals* a = BoundAnimals();
  return a != nullptr ? static_cast<int32_t>(a->Flocks().size()) : 0;
}
int32_t CollectFlocks(GameThing** out, int32_t capacity) {
  Animals* a = BoundAnimals();
  if (a == nullptr) return 0;
  int32_t n = 0;
  for (Flock* f : a->Flocks()) {
    // Counting goes on past the capacity without writing: with room for 2 and 5 flocks listed, two
    // are stored and 5 is returned, so a caller must not read that many entries unchecked.
    if (n < capacity) out[n] = f;
    ++n;
  }
  return n;
}
bool AcceptsFlock(GameThing* thing) {
  Flock* f = AsFlock(thing);
  Animals* a = BoundAnimals();
  if (f == nullptr || a == nullptr) return false;
  const auto& all = a->Flocks();
  // Only a flock not yet listed is accepted; one already in the list is turned down.
  return std::find(all.begin(), all.end(), f) == all.end();
}
// The factory's flocks join no list when they are made: the file's order.
void AppendFlock(GameThing* thing) {
  // The cast is unchecked, so the thing must already be known to be a flock, as AcceptsFlock
  // establishes.
  if (Animals* a = BoundAnimals()) a->List(static_cast<Flock*>(thing));
}
}  // namespace

void Animals::InstallListHooks() {
  SetGlobalListClassHooks(kGlobalListFlock, {&CountFlocks, &CollectFlocks, &AcceptsFlock, &AppendFlock});
}

// Empty hooks replace the four functions, so the global list no longer calls into this code.
void Animals::UninstallListHooks() { SetGlobalListClassHooks(kGlobalListFlock, {}); }

// ---- what the game asks of flocks and animals ----

// A flock its last member left goes, unless a script holds it.
void Animals::FlockRemoveMember(GameThing* flock, Living* living) {
  // The second argument tells the flock whether it may go once empty.
  if (Flock* f = AsFlock(flock)) f->RemoveMember(living, !f->IsScripted());
}

MapCoords Animals::FlockPosition(GameThing* flock) {
  Flock* f = AsFlock(flock);
  return f != nullptr ? f->position : MapCoords();
}

Living* Animals::FlockLeader(GameThing* flock) {
  Flock* f = AsFlock(flock);
  return f != nullptr ? f->Leader() : nullptr;
}

uint16_t Animals::FlockRadius(GameThing* flock, int32_t which) {
  Flock* f = AsFlock(flock);
  // Without a flock the defaults stand in, so callers still get a usable radius or spacing.
  if (f == nullptr) return which == 0 ? Flock::kDefaultRadius : Flock::kDefaultSpacing;
  return which == 0 ? f->radius : f->spacing;
}

MapCoords Animals::FlockFreeSpot(GameThing* /*flock*/, Living* living, const MapCoords& centre, float radius) {
  // The flock plays no part: the living searches around the given centre, and without a living the
  // centre itself is the answer.
  return living != nullptr ? living->FindFreeSpot(centre, 0.0f, radius) : centre;
}

bool Animals::IsAnimal(GameThing* thing) { return AsAnimal(thing) != nullptr; }

float Animals::AnimalSize(GameThing* thing) {
  Animal* a = AsAnimal(thing);
  return a != nullptr ? a->GetSpeed() : 0.0f;
}

bool Animals::IsFlock(GameThing* thing) { return AsFlock(thing) != nullptr; }

GameThing* Animals::FindNearestFlock(const MapCoords& at, float distance) { return FindNearest(at, distance); }

int32_t Animals::FlockMemberCount(GameThing* flock) {
  Flock* f = AsFlock(flock);
  return f != nullptr ? f->MemberCount() : 0;
}

Town* Animals::FlockTown(GameThing* flock) {
  Flock* f = AsFlock(flock);
  return f != nullptr ? f->town : nullptr;
}

void Animals::SetFlockCentre(GameThing* flock, const MapCoords& at) {
  if (Flock* f = AsFlock(flock)) f->SetCentre(at);
}

Living* Animals::FlockHerder(GameThing* flock) {
  Flock* f = AsFlock(flock);
  return f != nullptr ? f->herder : nullptr;
}

void Animals::SetFlockHerder(GameThing* flock, Living* herder) {
  if (Flock* f = AsFlock(flock)) f->herder = herder;
}
