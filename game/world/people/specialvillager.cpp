#include "game/world/people/specialvillager.h"

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/people/people.h"

namespace {

// The hand's held bit of the map flags, and the thing flag that hides a
// villager's name.
constexpr uint16_t kHeldInHand = 0x0004;
constexpr uint8_t kNameHidden = 0x40;

SpecialVillager::RemovedHook g_removedHook = nullptr;

SpecialVillagerTable* Table() {
  People* people = BoundPeople();
  if (people == nullptr) return nullptr;
  people->specials.BuildFromInfo();
  return &people->specials;
}

void Use(int32_t index, int32_t step) {
  SpecialVillagerTable* table = Table();
  SpecialVillagerEntry* e = table != nullptr ? table->Entry(index) : nullptr;
  if (e == nullptr) return;
  e->inUse += step;
  if (e->inUse < 0) e->inUse = 0;  // a count cleared for a new world while its villager lived
}

}  // namespace

SpecialVillager::SpecialVillager(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag,
                                 int32_t entry)
    : Villager(at, kind, age, creationFlag), entryIndex_(entry) {
  Use(entryIndex_, 1);
  counted_ = true;
  if (age != 1)
    if (SpecialVillagerEntry* e = Entry()) SetAge(static_cast<uint32_t>(e->age > 0 ? e->age : 0));
}

SpecialVillager::~SpecialVillager() {
  // A world wiped whole deletes its things without removing them.
  if (g_removedHook != nullptr) g_removedHook(this);
  Uncount();
}

// A removed villager (saved by nobody) frees its entry at once, so a game
// loaded from a save chooses as the running one does.
void SpecialVillager::Uncount() {
  if (!counted_) return;
  counted_ = false;
  Use(entryIndex_, -1);
}

SpecialVillager* SpecialVillager::Create(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag,
                                         int32_t entry) {
  const bool network = CurrentGame().World().NetworkGame();
  if (network) return nullptr;
  SpecialVillagerTable* table = Table();
  if (table == nullptr) return nullptr;
  if (entry < 0) entry = table->Choose(kind != nullptr ? kind->Sex() : -1, 0, network);
  if (table->Entry(entry) == nullptr) return nullptr;
  auto* v = new (__FILE__, __LINE__) SpecialVillager(at, kind, age, creationFlag, entry);
  if (v == nullptr) return nullptr;
  v->InitDisplay(at);
  return v;
}

SpecialVillagerEntry* SpecialVillager::Entry() const {
  SpecialVillagerTable* table = Table();
  return table != nullptr ? table->Entry(entryIndex_) : nullptr;
}

void SpecialVillager::Remove(bool deleteNow) {
  if (g_removedHook != nullptr) g_removedHook(this);
  if ((flags & kThingRemoved) == 0) Uncount();
  Villager::Remove(deleteNow);
}

void SpecialVillager::Archive(GameArchive& ar) {
  Villager::Archive(ar);
  ar.Field(entryIndex_);
  if (!ar.Reading() || !ar.Ok()) return;
  // The entry is counted again for the reloaded villager; an index outside
  // the table is damage.
  SpecialVillagerTable* table = Table();
  if (table == nullptr || table->Entry(entryIndex_) == nullptr) {
    entryIndex_ = -1;
    ar.Fail("a special villager names no entry of the table");
    return;
  }
  Use(entryIndex_, 1);
  counted_ = true;
}

const char* SpecialVillager::GetSpecialName() {
  SpecialVillagerEntry* e = Entry();
  return e != nullptr ? e->name : nullptr;
}

bool SpecialVillager::IsNameShowable() const {
  return (mapFlags & kHeldInHand) == 0 && (flags & kNameHidden) == 0;
}

void SpecialVillager::SetRemovedHook(RemovedHook hook) { g_removedHook = hook; }
