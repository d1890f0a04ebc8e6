#include "game/world/people/people.h"

#include <algorithm>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"

namespace {
// The game's record, bound in the game's world (null: none), so two games
// side by side each find their own.
struct PeopleBinding {
  People* people = nullptr;
};
const PerGame<PeopleBinding> kBound;
}  // namespace

void BindPeople(People* people) { kBound->people = people; }
People* BoundPeople() { return kBound->people; }

int32_t PeopleTurn() {
  GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}

std::vector<Town*> People::TownsOf(int32_t player) const {
  std::vector<Town*> out;
  for (Town* t : towns)
    if (t->OwnerNumber() == player && (t->flags & kThingRemoved) == 0) out.push_back(t);
  std::stable_sort(out.begin(), out.end(), [](const Town* a, const Town* b) { return a->joinOrder < b->joinOrder; });
  return out;
}

Town* People::FindTown(int32_t number) const {
  for (Town* t : towns)
    if (t->number == number && (t->flags & kThingRemoved) == 0) return t;
  return nullptr;
}

void People::ProcessTowns() {
  // The lists as the turn begins: a town that changes hands in its step is
  // stepped once this turn.
  std::vector<Town*> order;
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    const std::vector<Town*> of = TownsOf(p);
    order.insert(order.end(), of.begin(), of.end());
  }
  for (Town* t : order)
    if ((t->flags & kThingRemoved) == 0) t->ProcessTurn();
}

void People::Clear() {
  towns.clear();
  homelessHead = nullptr;
  homelessCount = 0;
  joinCounter = 0;
  desireSyncCounter = 0;
  specials.ClearUse();
}

int32_t People::CountVillagers() const {
  int32_t n = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    auto* v = dynamic_cast<Villager*>(l);
    if (v != nullptr && (v->villagerFlags & kVillagerUncounted) == 0) ++n;
  }
  return n;
}
