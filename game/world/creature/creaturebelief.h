// What the creature's mind believes about the things it has noticed: one
// record a thing, naming it, remembering where it was last seen, describing
// it by its attribute list and linking it to the belief about the thing that
// contains it (a villager to its town, a tree to its forest). Beliefs live in
// fixed pools per object type, made with the mind; an exhausted pool
// recycles its first unprotected, unmarked belief from its cursor on. The
// two belief lists keep the newest first; plans take the first of equal
// scores along them, so their order is part of the game state.
// Contract: main (game) thread, inside the game turn. The mind owns its
// store, which owns every belief; beliefs are never freed while the mind
// lives. GAME STATE: saved and hashed with the creature; never ordered by
// address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creatureattribute.h"

class Creature;
class GameArchive;
class GameThing;
class GameThingWithPos;

// Object types 0..23 (24: any / none).
inline constexpr int32_t kBeliefTypes = 24;
inline constexpr int32_t kBeliefTypeAny = 24;
inline constexpr int32_t kBeliefTown = 0;
inline constexpr int32_t kBeliefForest = 1;
inline constexpr int32_t kBeliefCitadel = 2;
inline constexpr int32_t kBeliefAbode = 3;
inline constexpr int32_t kBeliefCitadelPart = 4;
inline constexpr int32_t kBeliefTree = 5;
inline constexpr int32_t kBeliefVillager = 6;
inline constexpr int32_t kBeliefAnimal = 7;
inline constexpr int32_t kBeliefCreature = 8;
inline constexpr int32_t kBeliefField = 11;
inline constexpr int32_t kBeliefMobileObject = 19;
inline constexpr int32_t kBeliefContext = 20;
inline constexpr int32_t kBeliefSmallObject = 21;
inline constexpr int32_t kBeliefFlock = 22;
inline constexpr int32_t kBeliefTotem = 23;
inline constexpr int32_t kBeliefDesireMarks = 40;

// The object type of a thing (24 for things the mind never believes in)
// and the belief list (0: towns, forests, flocks, citadels, creatures and
// building sites; 1: everything else) that holds its belief.
int32_t BeliefTypeOf(GameThing* thing);
int32_t BeliefListOf(GameThing* thing);
// Towns, forests, flocks, citadels and creatures contain other beliefs.
bool IsBeliefContainer(GameThing* thing);

// The record kinds of beliefs; each object type's pool holds one kind.
enum class BeliefKind : uint8_t {
  kSmall,
  kFlock,
  kCitadel,
  kTown,
  kVillager,
  kAbode,
  kCreature,
  kForest,
  kMobileObject,
  kContext
};

struct CreatureBelief {
  // Recently-used flag 1, its turn the current game turn.
  void MarkUsed();
  // True while used within 10 seconds of turns (60 for a thing with the
  // deletion-grace flag); clears the flag once the time has passed.
  bool WasRecentlyUsed();
  bool HasMark(int32_t desire) const { return (marks[desire >> 3] & (1u << (desire & 7))) != 0; }
  void SetMark(int32_t desire) { marks[desire >> 3] = static_cast<uint8_t>(marks[desire >> 3] | (1u << (desire & 7))); }
  void ClearMark(int32_t desire) {
    marks[desire >> 3] = static_cast<uint8_t>(marks[desire >> 3] & ~(1u << (desire & 7)));
  }
  bool AnyMark() const;
  // The object type: the pool's type (the context belief: 20).
  int32_t GetType() const { return type; }
  // 0: the attribute of the kind holds the value; 1: another; 2: none.
  int32_t CompareAttribute(int32_t kind, int32_t value) const;
  // 1 and the value of the attribute of the kind; 0 when there is none.
  int32_t GetAttributeValue(int32_t kind, int32_t* out) const;
  int32_t GetAttributeCount() const { return attributes.Count(); }
  // Every field from the links to the in-use word copied, no children, the
  // same attribute values; never in a list or a pool.
  std::unique_ptr<CreatureBelief> Clone() const;

  CreatureBelief* next = nullptr;
  CreatureBelief* prev = nullptr;
  CreatureBelief* poolNext = nullptr;
  CreatureBelief* parent = nullptr;
  // Newest first.
  std::vector<CreatureBelief*> children;
  uint32_t spare = 0;
  MapCoords remembered;
  GameThingWithPos* thing = nullptr;
  int32_t recentlyUsed = 0;
  int32_t usedTurn = 0;
  uint32_t containerBumpTurn = 0;
  uint8_t marks[5] = {};
  int32_t inUse = 0;
  CreatureAttributeList attributes;
  // Creature beliefs: the turn of the last reaction to that creature.
  int32_t lastReactionTurn = 0;
  // Fixed at creation: the pool's type, the record kind, the place in the
  // store (its save reference) and the list holding it (-1: none).
  int32_t type = kBeliefTypeAny;
  BeliefKind kind = BeliefKind::kSmall;
  int32_t storeIndex = -1;
  int32_t list = -1;
};

// A doubly linked list of beliefs through their list links, newest at the
// head.
struct CreatureBeliefList {
  void AddHead(CreatureBelief* b);
  // Also takes the belief out of its parent's children.
  void Remove(CreatureBelief* b);
  CreatureBelief* Find(const GameThing* thing) const;
  CreatureBelief* head = nullptr;
  CreatureBelief* tail = nullptr;
  int32_t count = 0;
};

// One pool: its beliefs chained the last made first.
struct AllocatedBeliefList {
  void Add(CreatureBelief* b);
  // A free belief, or the first recyclable one from the cursor on (taken out
  // of its list, reset, still in use); null when every belief is protected
  // or marked.
  CreatureBelief* Allocate(Creature& c);
  void Release(CreatureBelief* b);
  uint32_t capacity = 0;
  uint32_t inUse = 0;
  CreatureBelief* chain = nullptr;
  CreatureBelief* cursor = nullptr;
};

class CreatureBeliefs {
 public:
  // Every pool filled in its fixed order (1,791 beliefs).
  CreatureBeliefs();
  CreatureBeliefs(const CreatureBeliefs&) = delete;
  CreatureBeliefs& operator=(const CreatureBeliefs&) = delete;

  CreatureBeliefList& List(int32_t i) { return lists_[i]; }
  const CreatureBeliefList& List(int32_t i) const { return lists_[i]; }
  AllocatedBeliefList& Pool(int32_t type) { return pools_[type]; }
  const AllocatedBeliefList& Pool(int32_t type) const { return pools_[type]; }
  int32_t CountOfType(int32_t type) const;
  int32_t Size() const { return static_cast<int32_t>(store_.size()); }
  CreatureBelief* At(int32_t index) { return index >= 0 && index < Size() ? store_[static_cast<size_t>(index)].get() : nullptr; }
  // Releases to the belief's pool (out of its list first).
  void Release(CreatureBelief* b);

  CreatureBelief* context = nullptr;
  CreatureBelief* home = nullptr;  // the belief about the creature's temple

  // Every belief handed out, the two lists' orders, the pools' cursors and
  // the context and home beliefs; on reading, the thing references resolve
  // through the archive and beliefs whose things are gone are dropped.
  void Archive(GameArchive& ar);
  // A belief as its save reference (-1 for none) and back.
  int32_t RefOf(const CreatureBelief* b) const { return b != nullptr ? b->storeIndex : -1; }
  void ArchiveRef(GameArchive& ar, CreatureBelief*& b);

 private:
  void Make(int32_t type, BeliefKind kind, int32_t count);
  std::vector<std::unique_ptr<CreatureBelief>> store_;
  CreatureBeliefList lists_[2];
  AllocatedBeliefList pools_[kBeliefTypes];
};

// The mind's handle on its store. The beliefs belong to the mind they were
// made in: a copy of a mind gets a fresh store of its own, assigning a mind
// keeps the store it has, and only a moved mind takes the other's.
struct CreatureBeliefStore {
  CreatureBeliefStore() : beliefs(std::make_unique<CreatureBeliefs>()) {}
  CreatureBeliefStore(const CreatureBeliefStore&) : CreatureBeliefStore() {}
  CreatureBeliefStore& operator=(const CreatureBeliefStore&) { return *this; }
  CreatureBeliefStore(CreatureBeliefStore&&) = default;
  CreatureBeliefStore& operator=(CreatureBeliefStore&&) = default;
  CreatureBeliefs* operator->() { return beliefs.get(); }
  const CreatureBeliefs* operator->() const { return beliefs.get(); }
  CreatureBeliefs& operator*() { return *beliefs; }
  std::unique_ptr<CreatureBeliefs> beliefs;
};

// ---- the mind's operations on its beliefs ----
// The belief about the thing: refreshed when there is one, made (from its
// pool, at the head of its list, linked to its parent) when there is none.
// Null for a null creature or thing, a type of 24 or more, or no belief.
CreatureBelief* CreatureGetBeliefAbout(Creature* c, GameThing* thing);
// The belief about the thing, made and refreshed nowhere.
CreatureBelief* CreatureFindBelief(const Creature& c, const GameThing* thing);
// Whether either list holds a belief about the thing, and the list searched
// last.
bool CreatureHasBeliefAbout(const Creature& c, const GameThing* thing, int32_t* listSearched);
// True while the current plan is valid and busy and the belief is its
// target, object or second object or a remaining sub-action's target.
bool CreatureIsBeliefInCurrentPlan(const Creature& c, const CreatureBelief* b);
// The parent belief (a creature belief is its own, unlinked), the belief
// relinked under it.
CreatureBelief* CreatureGetBeliefForPlanObject(Creature* c, CreatureBelief* b);
// The first contained belief with the best object score above 0 for the
// desire (and suiting the action when it is not 0); a town writes 0.1.
CreatureBelief* CreatureFindBestChild(Creature* c, CreatureBelief* b, int32_t desire, int32_t action, float* score);
// The turn's sweep: every belief whose thing is removed dropped, with the
// plans, the agenda and the references that named it.
void CreatureForgetRemovedThings(Creature* c);
// The belief about the creature itself (made on first use).
CreatureBelief* CreatureSelfBelief(Creature* c);
// The belief's fields as indented text lines (for the debug listings; local).
std::string CreatureBeliefDebugText(const CreatureBelief& b);
// The mind's beliefs in the creature's saved record: the store, the plans'
// beliefs, the vision state and the choice's memory.
void CreatureArchiveBeliefs(Creature& c, GameArchive& ar);
// The nearest thing (by its remembered place) among the beliefs of both
// lists that passes the test, other than the creature and the two left out;
// the earlier belief of equal distances. Null when none.
using CreatureBeliefTest = bool (*)(Creature& asking, GameThingWithPos* thing, const void* argument);
GameThing* CreatureNearestBelief(Creature& c, CreatureBeliefTest test, const void* argument, const GameThing* exclude1,
                                 const GameThing* exclude2);
