/*
 * Keeps a creature's memory of the things it has seen as beliefs drawn from fixed pools, one pool
 * per object type. Looking at a thing either refreshes the belief already linked for it or takes
 * one from the pool, describes the thing in full and ties the belief to that of its container,
 * such as a villager's town. Linked beliefs sit in two lists: list 0 for containers and building
 * sites, list 1 for the rest; a lookup depends on a thing always answering the same list. When a
 * pool is full, a belief that neither the current plan nor a desire's mark holds is reused.
 * Removed things have to be swept out so that plans, agenda and pools stop naming them, and saves
 * refer to beliefs by their index in the store.
 */
#include "game/world/creature/creaturebelief.h"

#include <algorithm>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/creature/creaturevision.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/object.h"
#include "game/world/trees/tree.h"

namespace {

// The things' save classes, by the object type the mind gives them.
int32_t TypeOfSaveClass(int32_t saveType) {
  // Single numbers are settled here and the two ranges below the switch. Building sites (92 to 94)
  // count as abodes by type, although BeliefListOf files them apart from finished ones.
  switch (saveType) {
    case 40: return kBeliefTown;
    case 77: case 78: return kBeliefForest;
    case 53: return kBeliefCitadel;
    case 7: case 8: case 60: case 80: case 81: case 82: case 96: case 92: case 93: case 94: return kBeliefAbode;
    case 54: return kBeliefCitadelPart;
    case 79: return kBeliefTree;
    case 6: case 118: return kBeliefVillager;
    case 105: return kBeliefCreature;
    case 29: return 9;  // a living miracle
    case 50: return kBeliefField;
    case 111: case 247: return 12;  // rocks
    case 107: return 13;             // poo
    case 30: case 89: case 108: return 14;  // food
    case 116: case 117: case 266: return 15;  // features
    case 88: return 16;                       // pots
    case 85: case 86: case 120: return 17;    // spell icons
    case 35: case 36: case 37: return 18;     // spell seeds
    case 83: return kBeliefMobileObject;
    case 31: case 68: case 69: case 84: case 90: case 112: case 113: case 114: return kBeliefSmallObject;
    case 126: return kBeliefFlock;
    case 43: case 127: case 152: return kBeliefTotem;
    default: break;
  }
  // No case above falls inside either range, so the order of the tests does not matter. The
  // neighbours do: 8 is an abode and 152 a totem, so widening a range by one would need care.
  if (saveType >= 9 && saveType <= 21) return 10;  // spells
  if (saveType >= 130 && saveType <= 151) return kBeliefAnimal;
  return kBeliefTypeAny;
}

// BeliefListOf asks this before it looks at the type, because by type alone a site would pass for
// an abode and go to list 1.
bool IsBuildingSite(int32_t saveType) { return saveType >= 92 && saveType <= 94; }

int32_t TurnsOf(int32_t seconds) { return seconds * DesireTurnsPerSecond(); }

// Clears the marks and the use and notice turns of a belief changing hands. Thing, position and
// attributes are left alone; CreatureGetBeliefAbout overwrites them after an allocation.
void ResetForUse(CreatureBelief* b) {
  for (uint8_t& m : b->marks) m = 0;
  b->spare = 0;
  b->recentlyUsed = 0;
  b->usedTurn = 0;
  b->containerBumpTurn = 0;
}

// The thing that contains the thing of a belief of the type (null: none).
GameThing* ContainerOf(CreatureBelief* b) {
  // Which question is asked depends on the belief's type. Types without a case have no container,
  // and that includes towns, flocks, forests and citadels, so following containers upward stops
  // after one step.
  GameThingWithPos* x = b->thing;
  if (x == nullptr) return nullptr;
  GameThing* parent = nullptr;
  switch (b->type) {
    case kBeliefAbode:
    case kBeliefVillager:
    case kBeliefField:
    case kBeliefTotem:
      parent = x->GetTown();
      break;
    case kBeliefCitadelPart:
      // The cast may fail, as the type comes from a save number and not from the class; the part
      // then simply has no container.
      if (auto* part = dynamic_cast<CitadelPart*>(x)) parent = part->GetCitadel();
      break;
    case kBeliefTree:
      // Stand-in: a tree without a forest finds no nearest forest with wood (the forests offer no such search
      // to the mind yet). Replaced by: Forest::FindNearest within 1000 map units.
      if (Tree* tree = x->AsTree()) parent = tree->GetForest();
      break;
    case kBeliefAnimal:
      if (auto* animal = dynamic_cast<Animal*>(x)) parent = animal->GetFlock();
      break;
    default:
      break;
  }
  // A container already removed from the game counts as none, so no new belief is made about it.
  if (parent != nullptr && (parent->flags & kThingRemoved) != 0) return nullptr;
  return parent;
}

// The base rule of a refresh: the remembered position, the dynamic
// attributes, the container's notice and the toy's call.
void RefreshBase(Creature* c, CreatureBelief* b, GameThingWithPos* x, int32_t player) {
  // From here on distance tests use this position, which stays put until the next refresh even if
  // the thing walks off.
  b->remembered = x->position;
  // With true, just the kinds that can change are read again; the fixed ones keep the value read
  // when the belief was made.
  b->attributes.Evaluate(*x, player, true);
  const uint32_t now = static_cast<uint32_t>(CurrentGameTurn());
  // At most one notice per container in 200 turns: after one at turn 1000 the next can come at
  // 1201, not at 1200. The unsigned difference stays right when the turn counter wraps. The
  // creature takes no notice of itself.
  if (IsBeliefContainer(x) && x != c && now - b->containerBumpTurn > 200u) {
    // Stored before the call, so if the notice leads back to this belief in the same turn, no
    // second one is due.
    b->containerBumpTurn = now;
    CreatureNoticeTarget(c, b);
  }
  // Unlike the notice above, these two additions have no turn limit and are made at each refresh
  // for which the test holds.
  if (AskSuitability(Suitability::kIsToy, x, c) != 0) c->mind.desires.AddToSource(12, 0.5f);
  if (CanBePlayedWith(x, c) != 0) c->mind.desires.AddToSource(60, 0.3f);
}

// Raises the event level at the sight of a villager from another player's town. It passes three
// gates first: the creature's stage and lock, the desire it is now planning for, and the owner of
// the town.
void RefreshVillager(Creature* c, CreatureBelief* b) {
  if (c->developmentStage < 3 || (c->mapFlags & kCreatureLockedFlag) != 0) return;
  // An action left in a plan that is no longer valid still counts as being busy, so the desire is
  // checked in that case too.
  if (c->mind.plan.IsValid() || c->mind.plan.action != 0) {
    switch (c->mind.plan.desire) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 11: case 14: case 15: case 16:
      case 19: case 20: case 21: case 22: case 23: case 25: case 26: case 39:
        return;
      default:
        break;
    }
  }
  // Stand-in: the villager state table names no creature action for a villager's activity, so no villager
  // shows the creature an action it does not know and none is examined at once. Replaced by: the villager
  // state table's creature action and CreatureActionsKnownAbout::IsKnown.
  GameThing* townThing = b->thing->GetTown();
  if (townThing == nullptr) return;
  // (The event is raised for a town of another player than the creature's
  // own; whether the town is the local player's is never asked: it differs
  // between the machines of a networked game.)
  GPlayer* townPlayer = townThing->GetPlayer();
  // A town without a player raises nothing.
  if (townPlayer != nullptr && townPlayer != c->Owner()) {
    float& level = c->mind.desires.eventLevel;
    // Each sighting adds 0.5 and the level stops at 1: from 0.2 it goes to 0.7, then to 1.0 and
    // not 1.2.
    level = std::clamp(level + 0.5f, 0.0f, 1.0f);
  }
}

// Brings a known belief up to date by its kind, which Make fixed when the store was built. A
// belief just allocated does not come through here, as CreatureGetBeliefAbout has already read
// everything.
void Refresh(Creature* c, CreatureBelief* b, GameThingWithPos* x) {
  const int32_t player = c->OwnerNumber();
  switch (b->kind) {
    case BeliefKind::kAbode:
      // An abode keeps the place and description it had when first seen.
      // Stand-in: a town centre names no object of its own. Replaced by: the centre's object, refreshed.
      return;
    case BeliefKind::kTown:
      RefreshBase(c, b, x, player);
      // Stand-in: a town reports no most-needed thing to the mind. Replaced by: the town's need query.
      return;
    case BeliefKind::kVillager:
      RefreshBase(c, b, x, player);
      RefreshVillager(c, b);
      return;
    case BeliefKind::kCreature:
      RefreshBase(c, b, x, player);
      // Stand-in: another mind's protecting its belief about this creature raises nothing in the attitude
      // records. Replaced by: the attitude record's decaying value (+0.02, CreatureAttitudes::AddToValueB).
      return;
    default:
      RefreshBase(c, b, x, player);
      return;
  }
}

// Looks from the current sub-action onward, so a thing named just by finished steps no longer
// holds its belief. The test on i skips the slots below 0 when current is negative.
bool SubActionNames(const Creature& c, const CreatureBelief* b) {
  for (int32_t i = c.agenda.current; i < c.agenda.count && i < CreatureSubActionAgenda::kSlots; ++i)
    if (i >= 0 && c.agenda.slots[i].object != nullptr && c.agenda.slots[i].object == b->thing) return true;
  return false;
}

}  // namespace

// The class is asked before the save number, so whatever answers as an abode is typed as one,
// whatever its number.
int32_t BeliefTypeOf(GameThing* thing) {
  if (thing == nullptr) return kBeliefTypeAny;
  if (thing->AsAbode() != nullptr) return kBeliefAbode;
  return TypeOfSaveClass(thing->GetSaveType());
}

// CreatureFindBelief and CreatureGetBeliefAbout search no list but the one named here. If the
// answer for a thing changed while its belief was linked, the belief would not be found and a
// second one would be made.
int32_t BeliefListOf(GameThing* thing) {
  if (thing == nullptr) return 1;
  if (IsBuildingSite(thing->GetSaveType())) return 0;
  switch (BeliefTypeOf(thing)) {
    case kBeliefTown: case kBeliefForest: case kBeliefFlock: case kBeliefCitadel: case kBeliefCreature: return 0;
    default: return 1;
  }
}

// The same types as list 0, but without building sites: those share the list and contain nothing.
bool IsBeliefContainer(GameThing* thing) {
  switch (BeliefTypeOf(thing)) {
    case kBeliefTown: case kBeliefForest: case kBeliefFlock: case kBeliefCitadel: case kBeliefCreature: return true;
    default: return false;
  }
}

// ---- one belief ----

void CreatureBelief::MarkUsed() {
  recentlyUsed = 1;
  usedTurn = CurrentGameTurn();
}

// The flag lapses when asked, not by a timer. The window is 10 seconds, or 60 while the thing is
// in its deletion grace, with the last turn included: at 10 turns a second, a belief used at turn
// 500 still counts at 600 and lapses at 601. Once cleared, it takes MarkUsed to set it again.
bool CreatureBelief::WasRecentlyUsed() {
  if (recentlyUsed == 0) return false;
  const bool graced = thing != nullptr && (thing->flags & kThingDeletionGrace) != 0;
  if (CurrentGameTurn() - usedTurn <= TurnsOf(graced ? 60 : 10)) return true;
  recentlyUsed = 0;
  return false;
}

// A marked belief is one a desire still refers to; Allocate passes it over when it looks for one
// to reuse.
bool CreatureBelief::AnyMark() const {
  for (const uint8_t m : marks)
    if (m != 0) return true;
  return false;
}

// Three answers: 0 when the value matches, 1 when it differs, 2 when the belief does not carry the
// kind. It is not a truth value: 0 means equal.
int32_t CreatureBelief::CompareAttribute(int32_t kindNumber, int32_t value) const {
  for (int32_t i = 0; i < attributes.Count(); ++i)
    if (attributes.KindAt(i) == kindNumber) return attributes.ValueAt(i) == value ? 0 : 1;
  return 2;
}

// Returns 0 and leaves out untouched when the kind is not carried, so the caller must test the
// result before using it.
int32_t CreatureBelief::GetAttributeValue(int32_t kindNumber, int32_t* out) const {
  for (int32_t i = 0; i < attributes.Count(); ++i)
    if (attributes.KindAt(i) == kindNumber) {
      *out = attributes.ValueAt(i);
      return 1;
    }
  return 0;
}

// The copy belongs to its holder and to no store or list, hence the two -1 values. The children
// stay with the original, whose parent links they still follow.
std::unique_ptr<CreatureBelief> CreatureBelief::Clone() const {
  auto clone = std::make_unique<CreatureBelief>(*this);
  clone->children.clear();
  clone->storeIndex = -1;
  clone->list = -1;
  return clone;
}

// ---- lists and pools ----

void CreatureBeliefList::AddHead(CreatureBelief* b) {
  // Newest first, which is the order in which walks over the list meet the beliefs. The list
  // number in b->list is left to the caller.
  b->prev = nullptr;
  b->next = head;
  if (head != nullptr) head->prev = b;
  head = b;
  if (tail == nullptr) tail = b;
  ++count;
}

void CreatureBeliefList::Remove(CreatureBelief* b) {
  // The belief must be linked in this very list, since the count drops without a check. It also
  // leaves its parent's children here, while its own children are the caller's concern.
  if (b->prev != nullptr) b->prev->next = b->next;
  else if (head == b) head = b->next;
  if (b->next != nullptr) b->next->prev = b->prev;
  else if (tail == b) tail = b->prev;
  b->next = b->prev = nullptr;
  --count;
  b->list = -1;
  if (b->parent != nullptr) {
    std::vector<CreatureBelief*>& siblings = b->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), b), siblings.end());
    b->parent = nullptr;
  }
}

CreatureBelief* CreatureBeliefList::Find(const GameThing* thing) const {
  for (CreatureBelief* b = head; b != nullptr; b = b->next)
    if (b->thing == thing) return b;
  return nullptr;
}

// Called while the store is being built. Adding at the front means the belief made last is handed
// out first.
void AllocatedBeliefList::Add(CreatureBelief* b) {
  b->inUse = 0;
  b->poolNext = chain;
  chain = b;
  ++capacity;
}

CreatureBelief* AllocatedBeliefList::Allocate(Creature& c) {
  // Unused beliefs go first; nothing is forgotten while the pool still has room.
  if (inUse < capacity) {
    for (CreatureBelief* b = chain; b != nullptr; b = b->poolNext) {
      if (b->inUse != 0) continue;
      // The first belief handed out from an empty pool becomes the place where the search for one
      // to reuse will start.
      if (cursor == nullptr) cursor = b;
      b->inUse = 1;
      ++inUse;
      return b;
    }
    return nullptr;
  }
  CreatureBelief* b = cursor != nullptr ? cursor : chain;
  CreatureBeliefs& store = *c.mind.beliefs;
  // One round at most, wrapping from the end of the chain to its start. If the plan or the marks
  // hold all of them, the result is null and the new thing goes unremembered.
  for (uint32_t n = 0; n < capacity && b != nullptr; ++n) {
    // Taking a belief of the current plan would leave the plan pointing at a different thing.
    if (!CreatureIsBeliefInCurrentPlan(c, b) && !b->AnyMark()) {
      ResetForUse(b);
      if (b->list >= 0) {
        // Its children keep naming it until they are refreshed or relinked.
        std::vector<CreatureBelief*> kept = b->children;
        store.List(b->list).Remove(b);
        b->children = kept;
      }
      return b;
    }
    b = b->poolNext != nullptr ? b->poolNext : chain;
  }
  return nullptr;
}

void AllocatedBeliefList::Release(CreatureBelief* b) {
  // Releasing twice does nothing, so the count cannot drop twice for one belief.
  if (b->inUse == 0) return;
  b->inUse = 0;
  if (inUse > 0) --inUse;
  // The cursor moves off the belief just freed, and is cleared when the pool empties so that the
  // next allocation sets it afresh.
  if (cursor == b) cursor = b->poolNext != nullptr ? b->poolNext : chain;
  if (inUse == 0) cursor = nullptr;
}

CreatureBeliefs::CreatureBeliefs() {
  // 1791 is the sum of the counts below, so the vector does not grow while filling. Their order
  // fixes the store indices: towns take 0 to 39, flocks 40 to 79, forests 80 to 129. Saves refer
  // to beliefs by these indices, so changing a count or the order shifts what an existing save
  // names.
  store_.reserve(1791);
  Make(kBeliefTown, BeliefKind::kTown, 40);
  Make(kBeliefFlock, BeliefKind::kFlock, 40);
  Make(kBeliefForest, BeliefKind::kForest, 50);
  Make(kBeliefCitadel, BeliefKind::kCitadel, 20);
  Make(kBeliefAbode, BeliefKind::kAbode, 100);
  Make(kBeliefCitadelPart, BeliefKind::kSmall, 50);
  Make(kBeliefTree, BeliefKind::kSmall, 100);
  Make(kBeliefVillager, BeliefKind::kVillager, 100);
  Make(kBeliefAnimal, BeliefKind::kSmall, 100);
  Make(kBeliefCreature, BeliefKind::kCreature, 100);
  Make(9, BeliefKind::kSmall, 30);
  Make(10, BeliefKind::kSmall, 100);
  Make(kBeliefField, BeliefKind::kSmall, 40);
  for (int32_t t = 12; t <= 19; ++t) Make(t, BeliefKind::kSmall, 100);
  Make(kBeliefContext, BeliefKind::kContext, 1);
  Make(kBeliefSmallObject, BeliefKind::kSmall, 100);
  Make(kBeliefTotem, BeliefKind::kSmall, 20);
}

void CreatureBeliefs::Make(int32_t type, BeliefKind kind, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto b = std::make_unique<CreatureBelief>();
    b->type = type;
    b->kind = kind;
    b->storeIndex = static_cast<int32_t>(store_.size());
    // The context belief describes no thing and keeps an empty attribute list.
    if (kind != BeliefKind::kContext) b->attributes.MakeForType(type);
    // The pool keeps a plain pointer while the store owns the belief. Each belief is allocated on
    // its own, so its address holds when the owning pointer moves into the vector.
    pools_[type].Add(b.get());
    store_.push_back(std::move(b));
  }
}

int32_t CreatureBeliefs::CountOfType(int32_t type) const {
  int32_t n = 0;
  for (const CreatureBeliefList& list : lists_)
    for (const CreatureBelief* b = list.head; b != nullptr; b = b->next)
      if (b->GetType() == type) ++n;
  return n;
}

// Unlinks the belief, cuts its ties to parent, children and home, and hands it back to its pool.
// Plans that still name it are not touched: the caller clears those first, as
// CreatureForgetRemovedThings does.
void CreatureBeliefs::Release(CreatureBelief* b) {
  if (b == nullptr) return;
  if (b->list >= 0) lists_[b->list].Remove(b);
  // Beliefs it contained lose their parent with it.
  for (CreatureBelief* child : b->children)
    if (child->parent == b) child->parent = nullptr;
  b->children.clear();
  ResetForUse(b);
  b->thing = nullptr;
  if (home == b) home = nullptr;
  pools_[b->type].Release(b);
}

// Saves a pointer as its index in the store. With 1791 beliefs a reference read back may be -1 to
// 1790, where -1 stands for none; anything else fails the archive and leaves the pointer null.
void CreatureBeliefs::ArchiveRef(GameArchive& ar, CreatureBelief*& b) {
  int32_t ref = RefOf(b);
  ar.Field(ref);
  if (!ar.Reading()) return;
  if (ref < -1 || ref >= Size()) {
    ar.Fail("creature belief reference " + std::to_string(ref) + " is not a belief");
    b = nullptr;
    return;
  }
  b = At(ref);
}

// One routine for saving and loading, so the order of the fields is the save format. Each list is
// written as a count and its beliefs, then come the context, the home and the pools' cursors. Free
// beliefs are not written; the pool chains are those the constructor built.
void CreatureBeliefs::Archive(GameArchive& ar) {
  if (ar.Reading()) {
    // Every belief free before the saved ones are handed out again.
    for (CreatureBeliefList& list : lists_) list = CreatureBeliefList{};
    for (AllocatedBeliefList& pool : pools_) {
      pool.inUse = 0;
      pool.cursor = nullptr;
    }
    for (auto& b : store_) {
      b->next = b->prev = b->parent = nullptr;
      b->children.clear();
      b->inUse = 0;
      b->list = -1;
      b->thing = nullptr;
      ResetForUse(b.get());
    }
  }
  for (int32_t l = 0; l < 2 && ar.Ok(); ++l) {
    int32_t count = lists_[l].count;
    ar.Count(count, Size(), "creature beliefs");
    CreatureBelief* at = lists_[l].head;
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      CreatureBelief* b = at;
      ArchiveRef(ar, b);
      if (!ar.Ok()) return;
      // Loading marks a belief as in use as soon as it is met, so a second mention in either list
      // is caught here. The context belief lives outside the lists and is refused.
      if (b == nullptr || (ar.Reading() && (b->inUse != 0 || b->kind == BeliefKind::kContext))) {
        ar.Fail("creature belief list names a belief twice or none");
        return;
      }
      if (ar.Reading()) {
        // Kept in the saved order: appended at the tail.
        b->inUse = 1;
        ++pools_[b->type].inUse;
        b->list = l;
        b->prev = lists_[l].tail;
        if (lists_[l].tail != nullptr) lists_[l].tail->next = b;
        else lists_[l].head = b;
        lists_[l].tail = b;
        ++lists_[l].count;
      } else {
        // Just saving walks the list; loading takes each belief from its stored reference.
        at = at->next;
      }
      ar.Thing(b->thing);
      ar.Coords(b->remembered);
      ar.Field(b->spare);
      ar.Field(b->recentlyUsed);
      ar.Field(b->usedTurn);
      ar.Field(b->containerBumpTurn);
      ar.Fields(b->marks);
      ar.Field(b->lastReactionTurn);
      b->attributes.Archive(ar);
      // The parent may be a belief further on that is not loaded yet, so whether it is in use is
      // checked after both lists are read.
      ArchiveRef(ar, b->parent);
      int32_t children = static_cast<int32_t>(b->children.size());
      ar.Count(children, Size(), "creature belief children");
      if (ar.Reading()) b->children.assign(static_cast<size_t>(children), nullptr);
      for (CreatureBelief*& child : b->children) ArchiveRef(ar, child);
      if (ar.Reading() && b->thing == nullptr) ar.Fail("creature belief names no thing");
    }
  }
  ArchiveRef(ar, context);
  ArchiveRef(ar, home);
  for (AllocatedBeliefList& pool : pools_) ArchiveRef(ar, pool.cursor);
  if (!ar.Reading() || !ar.Ok()) return;
  // The context is in neither list, so its use has to be restored by hand; its pool holds just
  // this one.
  if (context != nullptr) {
    if (context->kind != BeliefKind::kContext) {
      ar.Fail("creature context belief is not the context belief");
      return;
    }
    context->inUse = 1;
    pools_[kBeliefContext].inUse = 1;
  }
  // Every reference the lists make must name a belief handed out.
  for (CreatureBeliefList& list : lists_)
    for (CreatureBelief* b = list.head; b != nullptr; b = b->next) {
      // A parent that was not handed out is dropped quietly, while such a child fails the load.
      if (b->parent != nullptr && b->parent->inUse == 0) b->parent = nullptr;
      for (CreatureBelief* child : b->children)
        if (child == nullptr || child->inUse == 0) {
          ar.Fail("creature belief child is not a belief in use");
          return;
        }
    }
  if (home != nullptr && home->inUse == 0) home = nullptr;
  // A cursor is kept if its pool has beliefs in use and the belief comes from that pool; otherwise
  // the next allocation from the empty pool, or the chain's start, takes its place.
  for (AllocatedBeliefList& pool : pools_)
    if (pool.cursor != nullptr && (pool.inUse == 0 || &pools_[pool.cursor->type] != &pool)) pool.cursor = nullptr;
}

// ---- the mind's operations ----

CreatureBelief* CreatureFindBelief(const Creature& c, const GameThing* thing) {
  // Looks without touching anything: no refresh, no glance and no new belief, unlike
  // CreatureGetBeliefAbout.
  if (thing == nullptr) return nullptr;
  return c.mind.beliefs->List(BeliefListOf(const_cast<GameThing*>(thing))).Find(thing);
}

// Tries both lists instead of asking BeliefListOf. listSearched ends as the list where the belief
// was found, or 1 when there is none.
bool CreatureHasBeliefAbout(const Creature& c, const GameThing* thing, int32_t* listSearched) {
  for (int32_t l = 0; l < 2; ++l) {
    if (listSearched != nullptr) *listSearched = l;
    if (c.mind.beliefs->List(l).Find(thing) != nullptr) return true;
  }
  return false;
}

// Answers false once the agenda has run out or its part has reached 3, even if the plan still
// names the belief. Allocate relies on this to decide what may be reused.
bool CreatureIsBeliefInCurrentPlan(const Creature& c, const CreatureBelief* b) {
  if (b == nullptr) return false;
  const CreaturePlan& plan = c.mind.plan;
  if (!plan.IsValid() || c.agenda.count <= 0 || c.agenda.current >= c.agenda.count || c.agenda.part >= 3) return false;
  if (plan.targetBelief == b || plan.objectBelief == b || plan.secondBelief == b) return true;
  return SubActionNames(c, b);
}

// Looking at a thing and remembering it are one step here. The result is null for a thing without
// a position, for a type outside the pools and for a pool with nothing to spare, so callers must
// check it.
CreatureBelief* CreatureGetBeliefAbout(Creature* c, GameThing* thing) {
  if (c == nullptr || thing == nullptr) return nullptr;
  auto* x = dynamic_cast<GameThingWithPos*>(thing);
  if (x == nullptr) return nullptr;
  CreatureVisionState& vision = c->mind.visionState;
  // The glance: a thing that moved this turn draws the eye.
  if (x != c && vision.glanceWeight <= 0.5f) {
    auto* o = dynamic_cast<Object*>(x);
    if (o != nullptr && o->HasMoved() != 0) {
      vision.glancePoint = x->position;
      vision.glancePoint.height = o->GetDisplayHeight();
      vision.glanceTurn = CurrentGameTurn();
      vision.glanceWeight = 0.5f;
    }
  }
  const CreaturePlan& plan = c->mind.plan;
  if (plan.objectBelief != nullptr && plan.objectBelief->thing == x) vision.planObjectSeen = 1;
  if (plan.secondBelief != nullptr && plan.secondBelief->thing == x) vision.secondObjectSeen = 1;
  CreatureBeliefs& store = *c->mind.beliefs;
  const int32_t l = BeliefListOf(x);
  if (CreatureBelief* known = store.List(l).Find(x)) {
    Refresh(c, known, x);
    return known;
  }
  const int32_t t = BeliefTypeOf(x);
  if (t >= kBeliefTypes) return nullptr;
  CreatureBelief* b = store.Pool(t).Allocate(*c);
  if (b == nullptr) return nullptr;
  b->remembered = x->position;
  b->thing = x;
  // The first look reads all the kinds, with false for dynamicOnly, since a recycled belief still
  // holds the values of its former thing.
  b->attributes.Evaluate(*x, c->OwnerNumber(), false);
  // Linked before its container is looked up, so a search for this thing during that lookup finds
  // the belief instead of allocating another.
  store.List(l).AddHead(b);
  b->list = l;
  CreatureGetBeliefForPlanObject(c, b);
  return b;
}

// Ties the belief to that of its container and returns the container's belief, making one if
// needed. A creature stands for itself. Looking up the container also refreshes it, so a glance at
// a villager updates its town.
CreatureBelief* CreatureGetBeliefForPlanObject(Creature* c, CreatureBelief* b) {
  if (c == nullptr || b == nullptr) return nullptr;
  if (b->type == kBeliefCreature) return b;
  GameThing* container = ContainerOf(b);
  CreatureBelief* parent = container != nullptr ? CreatureGetBeliefAbout(c, container) : nullptr;
  if (parent == b) parent = nullptr;
  // Leaves the old parent first, so that a thing that changed container is not listed under two.
  if (b->parent != nullptr) {
    std::vector<CreatureBelief*>& siblings = b->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), b), siblings.end());
  }
  b->parent = parent;
  if (parent != nullptr && std::find(parent->children.begin(), parent->children.end(), b) == parent->children.end())
    parent->children.insert(parent->children.begin(), b);
  return parent;
}

// For a creature the answer is the belief itself; for a town, flock, forest or citadel it is the
// child with the highest score. Other kinds give null. score is written just when a belief is
// returned.
CreatureBelief* CreatureFindBestChild(Creature* c, CreatureBelief* b, int32_t desire, int32_t action, float* score) {
  if (c == nullptr || b == nullptr) return nullptr;
  switch (b->kind) {
    case BeliefKind::kCreature:
      if (score != nullptr) *score = CreatureObjectScore(c, b, desire);
      return b;
    case BeliefKind::kTown:
    case BeliefKind::kFlock:
    case BeliefKind::kForest:
    case BeliefKind::kCitadel:
      break;
    default:
      return nullptr;
  }
  CreatureBelief* best = nullptr;
  float bestScore = 0.0f;
  for (CreatureBelief* child : b->children) {
    if (!CreatureIsUsableObject(c, child, desire)) continue;
    // Action 0 means no particular action, and the suitability test is skipped.
    if (action != 0 && !CreatureObjectSuitsAction(c, child->thing, action)) continue;
    const float s = CreatureObjectScore(c, child, desire);
    // Starting from 0 with a strict comparison, a child scoring 0 or less is not chosen, and of
    // two equal ones the earlier stays.
    if (s > bestScore) {
      bestScore = s;
      best = child;
    }
  }
  // A town reports a flat 0.1 whatever its child scored: a best child of 0.8 gives 0.1 under a
  // town but 0.8 under a flock.
  if (best != nullptr && score != nullptr) *score = b->kind == BeliefKind::kTown ? 0.1f : bestScore;
  return best;
}

CreatureBelief* CreatureSelfBelief(Creature* c) { return CreatureGetBeliefAbout(c, c); }

// Works in a fixed order: beliefs about removed things, with the plans and held objects naming
// them, then the agenda, vision, reaction and saved plan. The changed flag gathers whether what
// the creature was doing was hit, and its consequences are applied once after the agenda check.
void CreatureForgetRemovedThings(Creature* c) {
  CreatureBeliefs& store = *c->mind.beliefs;
  CreatureAgendaPlans& plans = c->mind.plans;
  bool changed = false;
  for (int32_t l = 0; l < 2; ++l) {
    CreatureBelief* b = store.List(l).head;
    while (b != nullptr) {
      // Taken now because releasing the belief clears its links.
      CreatureBelief* following = b->next;
      GameThingWithPos* x = b->thing;
      if (x == nullptr || (x->flags & kThingRemoved) == 0) {
        b = following;
        continue;
      }
      // Has to be asked before the plans are cleared below, or the answer would be no.
      if (CreatureIsBeliefInCurrentPlan(*c, b)) changed = true;
      bool cleared = false;
      for (int32_t d = 0; d < kBeliefDesireMarks; ++d)
        if (b->HasMark(d)) {
          c->ClearDesirePlan(d);
          cleared = true;
        }
      // The chosen desire may be one of those just cleared, so the choice is dropped and the queue
      // refilled.
      if (cleared) {
        plans.bestIndex = kDesireNone;
        plans.currentDesire = kDesireNone;
        CreatureAgenda(c).RefillQueue();
      }
      if (c->physique.held == x || c->body.heldObject == x) {
        c->physique.held = nullptr;
        c->body.heldObject = nullptr;
        changed = true;
      }
      if (plans.routineObject == x) {
        plans.routine = CreatureWhatNext::kNone;
        plans.routineObject = nullptr;
        plans.routineInteger = 0;
      }
      // No plan keeps naming a belief handed back to its pool.
      for (CreaturePlan* p : {&c->mind.plan, &plans.secondPlan, &c->savedPlan}) {
        if (p->targetBelief == b) p->targetBelief = nullptr;
        if (p->objectBelief == b) p->objectBelief = nullptr;
        if (p->secondBelief == b) p->secondBelief = nullptr;
      }
      for (CreaturePlan& p : plans.desirePlans) {
        if (p.targetBelief == b) p.targetBelief = nullptr;
        if (p.objectBelief == b) p.objectBelief = nullptr;
        if (p.secondBelief == b) p.secondBelief = nullptr;
      }
      store.Release(b);
      b = following;
    }
  }
  // A remaining sub-action whose thing left the game ends the agenda.
  for (int32_t i = c->agenda.current; i >= 0 && i < c->agenda.count && i < CreatureSubActionAgenda::kSlots; ++i) {
    const CreatureSubAction& slot = c->agenda.slots[i];
    if ((slot.object != nullptr && slot.object->IsActive() == 0) ||
        (slot.orderCreature != nullptr && (slot.orderCreature->flags & kThingRemoved) != 0)) {
      c->agenda.Clear();
      changed = true;
      break;
    }
  }
  if (changed) {
    if (c->mind.plan.desire == 5) c->mind.desires.Suppress(5, 1.3f);
    CreatureGiveHelp(*c, 40, 8);
    c->SetActivityText("Object deleted", 1, 1);
    // Stand-in: learning is not told that the plan's object was deleted (no lesson is dropped). Replaced
    // by: CreatureMental::OnPlanObjectDeleted.
  }
  CreatureVisionForgetRemoved(c);
  // A reaction whose thing left the game is left.
  if (ReactionRecord* reaction = c->GetReaction()) {
    GameThing* object = reaction->ReactionObject();
    if (object != nullptr && object->IsActive() == 0) {
      c->EndReaction();
      c->SetActivityText("lost reaction object", 1, 1);
    }
  }
  // A stored previous plan naming a removed thing is reset.
  CreaturePlan& saved = c->savedPlan;
  // The braces hold copies of the three pointers, so resetting the plan inside the loop is
  // harmless. One removed thing is enough to reset it all except the desire.
  for (GameThing* t : {saved.desireObject, saved.target, saved.extra})
    if (t != nullptr && (t->flags & kThingRemoved) != 0) {
      const int32_t desire = saved.desire;
      saved = CreaturePlan{};
      saved.desire = desire;
      break;
    }
}

// Picks the nearest thing among those remembered that pass the test. The creature itself, the two
// excluded things and removed ones are left out; null means nothing fits.
GameThing* CreatureNearestBelief(Creature& c, CreatureBeliefTest test, const void* argument, const GameThing* exclude1,
                                 const GameThing* exclude2) {
  GameThing* best = nullptr;
  float bestDistance = 0.0f;
  for (int32_t l = 0; l < 2; ++l)
    for (CreatureBelief* b = c.mind.beliefs->List(l).head; b != nullptr; b = b->next) {
      GameThingWithPos* x = b->thing;
      if (x == nullptr || x == &c || x == exclude1 || x == exclude2 || (x->flags & kThingRemoved) != 0) continue;
      if (!test(c, x, argument)) continue;
      // Measured to where the thing was last seen, not to where it is now: one seen 10 units away
      // that has since gone to 50 still beats one remembered at 20.
      const float d = MapDistance(c.position, b->remembered);
      // Equal distances keep the one found first, and list 0 is walked before list 1.
      if (best == nullptr || d < bestDistance) {
        best = x;
        bestDistance = d;
      }
    }
  return best;
}

std::string CreatureBeliefDebugText(const CreatureBelief& b) {
  std::string out;
  auto line = [&out](const std::string& text) { out += "\t" + text + "\n"; };
  line("Type " + std::to_string(b.type) + " list " + std::to_string(b.list) + " store " + std::to_string(b.storeIndex));
  line("Position " + std::to_string(b.remembered.x) + " " + std::to_string(b.remembered.z));
  // The parent appears as its store index, or -1 for none, and can be matched with the store
  // number on the first line of another belief's text.
  line("Parent " + std::to_string(b.parent != nullptr ? b.parent->storeIndex : -1) + " children " +
       std::to_string(b.children.size()));
  std::string marks;
  for (int32_t d = 0; d < kBeliefDesireMarks; ++d)
    if (b.HasMark(d)) marks += " " + std::to_string(d);
  line("Marks" + marks);
  line("Used " + std::to_string(b.recentlyUsed) + " at " + std::to_string(b.usedTurn) + ", noticed " +
       std::to_string(b.containerBumpTurn));
  for (int32_t i = 0; i < b.attributes.Count(); ++i)
    line("\tAttribute " + std::to_string(b.attributes.KindAt(i)) + " = " + std::to_string(b.attributes.ValueAt(i)));
  return out;
}
