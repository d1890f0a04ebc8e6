/*
 * Keeps the game's forests on a per-game linked list and carries the trees of each one through
 * growth, planting and removal. Each turn ProcessAll steps the forests; ProcessTurn moves trees
 * from the growing list to the grown list and sometimes calls Plant, which starts a new tree near
 * a grown one. Insert keeps both lists in order of distance, and GetCentralTree and Plant rely on
 * that order. The listed_ mark guards the links, so a forest joins and leaves the list only
 * through LinkInList and UnlinkFromList.
 */
#include "game/world/forests/forest.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/forests/bigforest.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/trees/tree.h"

namespace {

// The last planting turn is shared, so a planting in one forest delays the next one in the others.
// Numbers start at 1 because the constructor takes 0 as a request for a free number.
struct ForestList {
  Forest* head = nullptr;
  int32_t count = 0;
  int32_t lastPlantingTurn = 0;
  int32_t nextNumber = 1;
};
const PerGame<ForestList> kForests;

int32_t GameTurn() {
  GData* d = GetGameData();
  return d != nullptr ? static_cast<int32_t>(d->gameTurn) : 0;
}

constexpr float kTwoPi = 6.2831853f;

}  // namespace

Forest::Forest() = default;

Forest::Forest(const MapCoords& at, int32_t givenNumber) {
  position = at;
  ForestList& own = *kForests;
  if (givenNumber == 0) {
    number = own.nextNumber++;
  } else {
    number = givenNumber;
    // With nextNumber at 3, a given 7 raises it to 8, while a given 2 leaves it at 3.
    if (own.nextNumber <= givenNumber) own.nextNumber = givenNumber + 1;
  }
  LinkInList();
}

Forest::~Forest() { UnlinkFromList(); }

Forest* Forest::Create(const MapCoords& at, int32_t number) { return new (__FILE__, __LINE__) Forest(at, number); }

// ---------------------------------------------------------------- the list

Forest* Forest::ListHead() { return kForests->head; }
int32_t Forest::ListCount() { return kForests->count; }
int32_t Forest::LastPlantingTurn() { return kForests->lastPlantingTurn; }
int32_t Forest::NextNumber() { return kForests->nextNumber; }

// The list itself is left alone, so RemoveAll empties it before calling this.
void Forest::ResetGame() {
  kForests->lastPlantingTurn = 0;
  kForests->nextNumber = 1;
}

void Forest::LinkInList() {
  // Linking a forest a second time would make the list loop and count it twice.
  if (listed_) return;
  ForestList& own = *kForests;
  next_ = own.head;
  own.head = this;
  ++own.count;
  listed_ = true;
}

void Forest::UnlinkFromList() {
  if (!listed_) return;
  ForestList& own = *kForests;
  // The walk holds the address of the link that leads to each forest, so the head and a later
  // entry come off in the same way. The count falls only when the forest is found, which matters
  // for one that ArchiveList marked as listed but had not linked when its read failed.
  for (Forest** at = &own.head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --own.count;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

Forest* Forest::FindByNumber(int32_t wanted) {
  for (Forest* f = kForests->head; f != nullptr; f = f->next_)
    if (f->number == wanted && (f->flags & kThingRemoved) == 0) return f;
  return nullptr;
}

Forest* Forest::FindNearest(const MapCoords& from, float within, bool wantEmpty) {
  Forest* best = nullptr;
  float bestDistance = within;
  for (Forest* f = kForests->head; f != nullptr; f = f->next_) {
    if ((f->flags & kThingRemoved) != 0) continue;
    const bool qualifies = wantEmpty ? f->TreeCount() == 0 && f->bigForest == nullptr : f->TreeCount() > 0;
    if (!qualifies) continue;
    const float d = MapDistance(from, f->position);
    // Of two forests at equal distance, the one nearer the head of the list is kept.
    if (d < bestDistance) {
      bestDistance = d;
      best = f;
    }
  }
  return best;
}

void Forest::RemoveAll() {
  while (Forest* f = kForests->head) {
    // Unlinking first moves the head on, so the loop ends even for a forest that already carries
    // the removed flag and gets no Remove call.
    f->UnlinkFromList();
    f->growing_.clear();
    f->grown_.clear();
    if ((f->flags & kThingRemoved) == 0) f->Remove(true);
  }
  ResetGame();
}

void Forest::ProcessAll() {
  for (Forest* f = kForests->head; f != nullptr;) {
    // Read before the turn, because a forest that removes itself has its next_ set to null.
    Forest* next = f->next_;
    if ((f->flags & kThingRemoved) == 0) f->ProcessTurn();
    f = next;
  }
}

void Forest::WriteAllSetupLines(std::string* out, const MapCoords* origin) {
  std::vector<Forest*> all;
  for (Forest* f = kForests->head; f != nullptr; f = f->next_) all.push_back(f);
  for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->WriteSetupLine(out, origin);
}

// ---------------------------------------------------------------- trees

// A tree goes in front of the first that is strictly farther: ties keep
// the order they came in.
void Forest::Insert(std::vector<Tree*>& list, Tree* tree) {
  const float d = MapDistance(tree->position, position);
  // With listed trees at distances 2, 5 and 9, a new tree at 5 goes in just before the 9.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](Tree* other) { return MapDistance(other->position, position) > d; });
  list.insert(at, tree);
}

bool Forest::Take(std::vector<Tree*>& list, Tree* tree) {
  auto at = std::find(list.begin(), list.end(), tree);
  if (at == list.end()) return false;
  list.erase(at);
  return true;
}

// The tree must already be off any other forest's lists, since only its forest pointer is changed
// here.
void Forest::AddTree(Tree* tree) {
  if (tree == nullptr) return;
  tree->forest = this;
  if (tree->IsGrowing() && tree->scale < tree->maxScale) Insert(growing_, tree);
  else Insert(grown_, tree);
}

void Forest::RemoveTree(Tree* tree) {
  if (tree == nullptr) return;
  // The same test as in AddTree picks the likelier list, but the tree may have reached full scale
  // since it was added, so the other list is tried as well.
  if (tree->IsGrowing() && tree->scale < tree->maxScale) {
    if (!Take(growing_, tree)) Take(grown_, tree);
  } else if (!Take(grown_, tree)) {
    Take(growing_, tree);
  }
}

Tree* Forest::GetTreeByIndex(int32_t i) const {
  if (i < 0) return nullptr;
  const auto n = static_cast<std::size_t>(i);
  if (n < growing_.size()) return growing_[n];
  // With 3 growing and 2 grown trees, index 4 gives grown_[1]. The unsigned subtraction cannot
  // wrap, because the line above has handled every smaller index.
  if (n - growing_.size() < grown_.size()) return grown_[n - growing_.size()];
  return nullptr;
}

Tree* Forest::GetCentralTree() const {
  Tree* a = growing_.empty() ? nullptr : growing_.front();
  Tree* b = grown_.empty() ? nullptr : grown_.front();
  if (a == nullptr || b == nullptr) return a != nullptr ? a : b;
  // The front of each list is its nearest tree, so comparing the two fronts is enough. A tie goes
  // to the grown tree.
  return MapDistance(a->position, position) < MapDistance(b->position, position) ? a : b;
}

float Forest::GetTotalWood() {
  float total = 0.0f;
  if (auto* big = dynamic_cast<BigForest*>(bigForest)) total += big->GetWood();
  for (Tree* t : growing_) total += t->GetWoodValue();
  for (Tree* t : grown_) total += t->GetWoodValue();
  return total;
}

float Forest::GetTallestTreeHeight() {
  float tallest = 0.0f;
  for (Tree* t : growing_) tallest = std::max(tallest, t->GetDisplayHeight());
  for (Tree* t : grown_) tallest = std::max(tallest, t->GetDisplayHeight());
  return tallest;
}

// ---------------------------------------------------------------- the turn

void Forest::ProcessTurn() {
  if (IsEmpty()) {
    // Zero means that no countdown is running yet. The first empty turn only sets 2000, and the
    // 1999th turn after it brings the count to 1 and removes the forest.
    if (emptyCountdown == 0) {
      emptyCountdown = kEmptyCountdown;
    } else {
      --emptyCountdown;
      if (emptyCountdown < 2) Remove(false);
    }
    return;
  }
  // Stops both growth and planting, but the countdown of an empty forest above still runs.
  if (growthStopped == 1) return;
  // The step may remove the tree (and so take it off the list): walk a copy.
  const std::vector<Tree*> growing = growing_;
  for (Tree* t : growing) {
    if ((t->flags & kThingRemoved) != 0 || (t->mapFlags & kMapFlagInFlight) != 0) continue;
    if (t->ProcessTurn() != 0) continue;
    // A zero answer means the tree is done growing. If its step took it off the list, Take fails
    // and it is not put among the grown trees.
    if (Take(growing_, t)) Insert(grown_, t);
  }
  // Drawn before anything is known about the chance of planting, so the number of draws does not
  // depend on how many grown trees there are.
  const float r = GameFloatRand(1000.0f, __FILE__, __LINE__);
  const auto n = static_cast<float>(grown_.size());
  ++plantingCounter;
  const float wait = static_cast<float>(GameTurn() - kForests->lastPlantingTurn);
  // The chance rises with the turns since any forest planted, with this forest's own counter and
  // with its grown trees up to 20. If wait and counter climb together from 0 with 20 trees, the
  // product is turns squared / 300: it passes 2000 after about 775 turns and 3000 after about 949.
  // With no grown trees it stays 0.
  if (r + 2000.0f < wait * 0.0033333334f * std::min(n * 0.05f, 1.0f) * static_cast<float>(plantingCounter)) {
    // The counter restarts even if Plant finds no place, whereas the shared planting turn changes
    // only when a tree is made.
    plantingCounter = 0;
    Plant();
  }
}

void Forest::Plant() {
  // The parent comes from the half nearest the forest's position: 10 grown trees give a draw below
  // 6, so indices 0 to 5. An empty list gives index 0, which the check below turns away.
  const auto halves = static_cast<uint32_t>(grown_.size() / 2 + 1);
  const uint32_t k = GameRand(halves, __FILE__, __LINE__);
  if (k >= grown_.size()) return;
  Tree* parent = grown_[k];
  float a = GameFloatRand(kTwoPi, __FILE__, __LINE__);
  for (int32_t turn = 0; turn < 32; ++turn) {
    // Five distances are tried in each direction, stepping by 2 and wrapping at 10: a start of 5
    // gives 5, 7, 9, 1, 3 and a start of 6 gives 6, 8, 0, 2, 4.
    int32_t d = 5 + static_cast<int32_t>(GameRand(5, __FILE__, __LINE__));
    for (int32_t attempt = 0; attempt < 5; ++attempt) {
      const MapCoords offset = MapOffsetByAngle(a, static_cast<float>(d));
      MapCoords at = parent->position;
      at.x += offset.x;
      at.z += offset.z;
      if (Tree::IsPlantable(at)) {
        kForests->lastPlantingTurn = GameTurn();
        // Separate statements fix the order of the two draws; as call arguments their order would
        // be unspecified in C++.
        const float angle = GameFloatRand(kTwoPi, __FILE__, __LINE__);
        const float target = 0.8f + GameFloatRand(0.4f, __FILE__, __LINE__);
        Tree::Create(at, parent->Kind(), this, target, angle, 0.1f);
        return;
      }
      d = (d + 2) % 10;
    }
    // A 32nd of a full circle, so the 32 turns go round the parent once from the random start.
    a += 0.19634955f;
  }
}

// ---------------------------------------------------------------- removal, save, set-up

void Forest::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Each removal takes the tree off its list: walk copies.
  const std::vector<Tree*> trees = [&] {
    std::vector<Tree*> all = growing_;
    all.insert(all.end(), grown_.begin(), grown_.end());
    return all;
  }();
  // Emptied first, so nothing that happens while the trees are removed can find them on this
  // forest's lists.
  growing_.clear();
  grown_.clear();
  for (Tree* t : trees) {
    if (t->forest == this) t->forest = nullptr;
    t->Remove(false);
  }
  UnlinkFromList();
  // No town keeps a forest that is gone.
  if (People* people = BoundPeople())
    for (Town* t : people->towns) t->RemoveForest(this);
  // Comes last, because the object may be deleted in it and no member may be used afterwards.
  GameThingWithPos::Remove(deleteNow);
}

// One routine both reads and writes, so the order of the calls is the save format. A new field
// needs a version check like the one for townForest.
void Forest::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(emptyCountdown);
  ar.Field(plantingCounter);
  ar.Field(growthStopped);
  ar.UnusedThing();  // the footpath link: forests make none
  ar.Field(number);
  // The town-forest mark (older files have no town forests).
  if (ar.Since(kSaveFormatTownPlaces)) ar.Field(townForest);
  for (std::vector<Tree*>* list : {&grown_, &growing_}) {
    int32_t n = static_cast<int32_t>(list->size());
    ar.Count(n, ar.EntryLimit(4), "a forest's trees");
    if (!ar.Reading()) {
      for (Tree* t : *list) ar.Thing(t);
      continue;
    }
    list->clear();
    for (int32_t i = 0; i < n && ar.Ok(); ++i) {
      Tree* t = nullptr;
      ar.Thing(t);
      if (!ar.Ok()) return;
      if (t == nullptr) {
        ar.Fail("a forest names no tree");
        return;
      }
      list->push_back(t);
    }
  }
  ar.Thing(bigForest);
  // The shared values go with every forest: the last one read wins.
  ForestList& own = *kForests;
  ar.Field(own.lastPlantingTurn);
  ar.Field(own.nextNumber);
}

void Forest::ArchiveList(GameArchive& ar) {
  std::vector<Forest*> list;
  int32_t count = kForests->count;
  if (!ar.Reading())
    for (Forest* f = kForests->head; f != nullptr; f = f->next_) list.push_back(f);
  ar.Count(count, ar.EntryLimit(4), "the forests");
  if (!ar.Reading()) {
    for (Forest* f : list) ar.Thing(f);
    return;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    Forest* f = nullptr;
    ar.Thing(f);
    if (!ar.Ok()) return;
    if (f == nullptr || f->listed_) {
      ar.Fail(f == nullptr ? "the forest list names no forest" : "the forest list names a forest twice");
      return;
    }
    list.push_back(f);
    // Set early as a mark, so that a second mention of the same forest is caught above. It is
    // cleared again before linking, or LinkInList would do nothing.
    f->listed_ = true;
  }
  // Linked at the head one by one from the last: the saved order comes back.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    (*it)->listed_ = false;
    (*it)->LinkInList();
  }
}

int Forest::WriteSetupLine(std::string* out, const MapCoords* origin) {
  if (out == nullptr || growthStopped == 1 || bigForest != nullptr || (flags & kThingRemoved) != 0 || !(GetTotalWood() != 0.0f)) return 0;
  const MapCoords at = origin != nullptr ? position.Minus(*origin) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[128];
  std::snprintf(line, sizeof line, "CREATE_FOREST(%d, %s)\n", number, where);
  *out += line;
  return 1;
}
