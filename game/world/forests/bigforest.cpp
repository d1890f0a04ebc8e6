/*
 * Keeps a big forest's wood store, its size and its place on the per-game list in step as wood is
 * taken. Create links the object, gives it a Forest with pointers both ways and fills the store.
 * WithdrawResource lowers the store, shrinks the scale in steps, sowing a tree into that Forest at
 * each step, and calls Remove when the wood runs out. PickUp goes through the same withdrawal
 * before it makes the tree for the hand. Remove and the destructor both unlink; listed_ makes the
 * second call do nothing.
 */
#include "game/world/forests/bigforest.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/forests/forest.h"
#include "game/world/gmap.h"
#include "game/world/trees/tree.h"

namespace {

struct BigForestList {
  BigForest* head = nullptr;
  int32_t count = 0;
};
const PerGame<BigForestList> kBigForests;

constexpr float kTwoPi = 6.2831853f;

}  // namespace

BigForest::BigForest(const MapCoords& at, GBigForestInfo* record, float newAngle, float newScale)
    : MultiMapFixed(at, record, newAngle, newScale, 0.0f, 0) {}

BigForest::~BigForest() { UnlinkFromList(); }

BigForest* BigForest::Create(const MapCoords& at, GBigForestInfo* record, float angle, float scale) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) BigForest(at, record, angle, scale);
  made->LinkInList();
  made->forest = Forest::Create(at, 0);
  if (made->forest != nullptr) made->forest->bigForest = made;
  made->InitDisplay(at);
  // Starting at scale times the full value lets the size test in WithdrawResource begin with no
  // gap between wood and scale.
  made->store = scale * made->InfoWoodValue();
  return made;
}

// ---------------------------------------------------------------- the list

BigForest* BigForest::ListHead() { return kBigForests->head; }
int32_t BigForest::ListCount() { return kBigForests->count; }

void BigForest::LinkInList() {
  if (listed_) return;
  next_ = kBigForests->head;
  kBigForests->head = this;
  ++kBigForests->count;
  listed_ = true;
}

void BigForest::UnlinkFromList() {
  if (!listed_) return;
  // The walk holds the address of the link rather than the node, so the head and a middle entry
  // are unlinked alike.
  for (BigForest** at = &kBigForests->head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --kBigForests->count;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

BigForest* BigForest::FindNearest(const MapCoords& at) {
  BigForest* best = nullptr;
  float bestDistance = 0.0f;
  for (BigForest* b = kBigForests->head; b != nullptr; b = b->next_) {
    if ((b->flags & kThingRemoved) != 0) continue;
    const float d = MapDistance(at, b->position);
    if (best == nullptr || d < bestDistance) {
      best = b;
      bestDistance = d;
    }
  }
  return best;
}

void BigForest::ArchiveList(GameArchive& ar) {
  std::vector<BigForest*> list;
  int32_t count = kBigForests->count;
  if (!ar.Reading())
    for (BigForest* b = kBigForests->head; b != nullptr; b = b->next_) list.push_back(b);
  ar.Count(count, ar.EntryLimit(4), "the big forests");
  if (!ar.Reading()) {
    for (BigForest* b : list) ar.Thing(b);
    return;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    BigForest* b = nullptr;
    ar.Thing(b);
    if (!ar.Ok()) return;
    // While reading, listed_ serves as a mark for entries already seen, which catches a duplicate.
    if (b == nullptr || b->listed_) {
      ar.Fail(b == nullptr ? "the big-forest list names no big forest" : "the big-forest list names one twice");
      return;
    }
    b->listed_ = true;
    list.push_back(b);
  }
  // LinkInList pushes at the head, so the entries go in from the back: for a saved A, B, C it
  // links C, B, A and the head is A again. The mark is dropped first, or LinkInList would return
  // at once.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    (*it)->listed_ = false;
    (*it)->LinkInList();
  }
}

void BigForest::WriteAllSetupLines(std::string* out, const MapCoords* origin) {
  std::vector<BigForest*> all;
  for (BigForest* b = kBigForests->head; b != nullptr; b = b->next_) all.push_back(b);
  // Oldest first, so that creating them again in line order rebuilds the newest-first list.
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->WriteSetupLine(out, origin);
}

// ---------------------------------------------------------------- wood

// The balance record gives the number of trees it stands for; each holds
// the wood of a grown tree of the grabbed kind.
float BigForest::InfoWoodValue() {
  const auto* record = dynamic_cast<GBigForestInfo*>(info);
  // A record of another type counts as no trees; the resulting 0 makes WithdrawResource skip its
  // division by the value.
  const int32_t trees = record != nullptr ? record->own.I32(4) : 0;
  return static_cast<float>(trees) * TreeInfoTable()[kGrabbedTreeKind].WoodFactor();
}

int32_t BigForest::WithdrawResource(int32_t kind, int32_t amount) {
  if (kind != 1 || (flags & kThingRemoved) != 0) return 0;
  const float l = life > 0.0f ? life : 1.0f;
  // The store is counted as at full life: at life 0.5, taking 100 lowers store by 200 and GetWood
  // by 100.
  const float need = static_cast<float>(amount) / l;
  if (!(GetWood() > need)) {
    const auto had = static_cast<int32_t>(GetWood());
    store = 0.0f;
    Remove(false);
    return had;
  }
  store -= need;
  const float value = InfoWoodValue();
  // The size follows the wood in steps, not at each withdrawal. With life 1, scale 1 and a full
  // value of 2000, a store of 1800 leaves the scale alone (gap 200), while 1700 makes a gap of
  // 300, sets scale 0.85 and sows one tree.
  if (value > 0.0f && std::abs(GetWood() - l * scale * value) > 250.0f) {
    SetScale(GetWood() / (l * value));
    SowTree();
  }
  return amount;
}

void BigForest::SowTree() {
  GMap* map = TheGameMap();
  for (int32_t attempt = 0; attempt < 10; ++attempt) {
    // A rejected spot costs one draw and a sown tree two more, so changing the tests or their
    // order shifts the synchronised generator for whatever draws next.
    const float a = GameFloatRand(kTwoPi, __FILE__, __LINE__);
    const MapCoords offset = MapOffsetByAngle(a, GetRadius());
    MapCoords at = position;
    at.x += offset.x;
    at.z += offset.z;
    if (at.IsLand() == 0) continue;
    bool clear = true;
    MapCell* cell = map != nullptr ? map->GetCellAt(at.CellRow(), at.CellColumn()) : nullptr;
    for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr && clear; o = o->GetNextInCell(cell))
      if (MapDistance(o->position, at) + o->GetRadius() < 4.0f) clear = false;
    for (Object* o = cell != nullptr ? cell->mobileHead : nullptr; o != nullptr && clear; o = o->GetNextInCell(cell))
      if (MapDistance(o->position, at) + o->GetRadius() < 4.0f) clear = false;
    if (!clear) continue;
    const float target = 0.75f + GameFloatRand(0.5f, __FILE__, __LINE__);
    const float treeAngle = GameFloatRand(kTwoPi, __FILE__, __LINE__);
    Tree::Create(at, &TreeInfoTable()[kSownTreeKind], forest, target, treeAngle, 0.05f);
    return;
  }
}

// ---------------------------------------------------------------- the hand and queries

int BigForest::PickUp(GInterfaceStatus* status) {
  GTreeInfo* kind = &TreeInfoTable()[kGrabbedTreeKind];
  // Forest and position are copied before the withdrawal, which may take the last wood and remove
  // this object.
  Forest* into = forest;
  const MapCoords at = position;
  WithdrawResource(1, static_cast<int32_t>(kind->WoodFactor()));
  if (Tree* tree = Tree::Create(at, kind, into != nullptr && (into->flags & kThingRemoved) == 0 ? into : nullptr,
                                1.0f, 0.0f, 1.0f))
    CurrentGame().World().HandPicksUp(status, tree);
  return 0;
}

int32_t BigForest::GetInteraction(GameThing* other, Living* /*living*/) {
  return other != nullptr && other->GetPlayer() == GetPlayer() ? 2 : 0;
}

void BigForest::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  UnlinkFromList();
  // The Forest outlives this object, so its back pointer has to be cleared.
  if (forest != nullptr) forest->bigForest = nullptr;
  MultiMapFixed::Remove(deleteNow);
}

void BigForest::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Thing(forest);
  ar.Field(store);
}

int32_t BigForest::RecordNumber() {
  const auto* record = dynamic_cast<GBigForestInfo*>(info);
  // The number is the record's index in the table; a wrong type or an index out of range gives 0.
  const int32_t n = record != nullptr ? static_cast<int32_t>(record - BigForestInfoTable()) : -1;
  return n >= 0 && n < kBigForestInfoCount ? n : 0;
}

int BigForest::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (out == nullptr || (flags & kThingRemoved) != 0) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[192];
  std::snprintf(line, sizeof line, "CREATE_NEW_BIG_FOREST(%s, %d, 0, %f, %f)\n", where, RecordNumber(),
                static_cast<double>(angle), static_cast<double>(scale));
  *out += line;
  return 0;
}
