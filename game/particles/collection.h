// AtomCollection: the atoms of one group number with the rules of that group
// attached, held by the manager (top level) or by a parent atom. A collection
// of a hierarchical group makes the atoms under it live in its atoms' frames.
//
// Contract: main thread only. A collection lives in the particle pool and
// owns its atoms, its rule data and its chain; its rules belong to the effect
// file. GAME STATE for synchronised effects (changed only inside a step).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/particles/atom.h"
#include "game/particles/modifier.h"
#include "game/particles/pool.h"

class Chain;
class PSysManager;

// Collection flag bits.
inline constexpr uint8_t kCollectionWorldSpace = 0x01;
inline constexpr uint8_t kCollectionInterpolate = 0x02;
inline constexpr uint8_t kCollectionEmitting = 0x04;

class AtomCollection : public PSysBase {
 public:
  // For the save-game factory: start values only.
  AtomCollection() = default;
  // Joins the parent atom's list, takes the group's hierarchy flag and
  // attaches the group's rules.
  AtomCollection(AtomCore* parent, PSysManager* manager, int32_t group);
  ~AtomCollection() override;

  int32_t GetSaveType() override { return 163; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;

  void AddRule(AtomCollectionModifier* rule);
  // Detaches every rule whose kind flags meet the mask.
  void DetachRules(int32_t mask);
  bool HasRuleWithFlags(int32_t mask) const;
  // Runs and prunes the rules of this collection, then of the whole sub-tree.
  // Consecutive rules that may share a walk over the atoms run as one walk
  // (AtomCollectionModifier::MayShareAtomWalk).
  void RunRules();
  // Whether RunRules shares walks (the default); off, every rule walks the
  // atoms alone, which leaves the same state (the tests compare the two).
  static void SetShareAtomWalks(bool share);
  void UpdateAtoms(const AtomWorldState* parent);
  // A top-level collection's world update of the step, after every
  // collection's rule run: nothing when the run's walk did it already.
  void UpdateAtomsAfterRules();

  // How a walk over the atoms takes each atom's successor: before working on
  // the atom (the atom may leave the list) or after (the world update's walk,
  // as its loop always did).
  enum class Successor : uint8_t { kTakenBefore, kTakenAfter };
  // What of each atom a walk's work reads besides its links (AtomReach).
  using Reach = AtomReach;
  // Calls work(atom) for every atom in list order, as the walk of the list's
  // links would: an atom added at the front is not met, and once the work
  // changes the list otherwise than by taking the atom just worked on out of
  // it, the walk goes on by the links. The atoms are walked through an array
  // kept of the list (made again when the list changed), so that the atoms
  // ahead are fetched from memory while one is worked on: the links reveal
  // only the next one.
  template <Successor kTaken = Successor::kTakenBefore, Reach kReach = Reach::kFront, typename Work>
  void ForEachAtom(Work&& work);
  // Bumped by every change of the atom list.
  uint32_t AtomListVersion() const { return atomListVersion_; }

  void AddAtom(AtomCore* atom);
  void AddAtomWithSubCollections(AtomCore* atom, const int32_t* groups, int32_t count);
  void AddAtomWithSubCollection(AtomCore* atom, int32_t group);
  void LinkAtom(AtomCore* atom);
  void UnlinkAtom(AtomCore* atom);
  void RemoveAtom(AtomCore* atom);
  void TranslateAtoms(const TW3DVector& delta);

  float GetAge() const;
  TW3DVector GetOrigin() const;
  TW3DVector GetOriginInFrame() const;
  TW3DVector GetParentAtomWorldPosition() const;
  TW3DVector GetParentVelocity() const;
  void SetParentAtom(AtomCore* atom);

  void GetFrame(TW3DMatrix& m) const;
  void GetFrameInverse(TW3DMatrix& m) const;
  TW3DVector FrameToWorld(const TW3DVector& p) const;
  TW3DVector WorldToFrame(const TW3DVector& p) const;
  bool IsWorldSpace() const { return (collectionFlags & kCollectionWorldSpace) != 0; }

  void AddCollectionData(BaseCollectionModifierData* data);
  BaseCollectionModifierData* FindCollectionData(const void* rule) const;

  // The attached rules, head first (they run in this order).
  std::vector<AtomCollectionModifier*> rules;
  AtomCollection* prev = nullptr;
  AtomCollection* next = nullptr;
  BaseCollectionModifierData* collectionData = nullptr;
  int32_t collectionDataCount = 0;
  float birthTime = 0.0f;
  PSysManager* manager = nullptr;
  int32_t group = -1;
  uint8_t collectionFlags = kCollectionWorldSpace | kCollectionInterpolate | kCollectionEmitting;
  AtomCore* parentAtom = nullptr;
  AtomCore* atoms = nullptr;
  int32_t atomCount = 0;
  Chain* chain = nullptr;
  int32_t hierarchical = 0;
  uint8_t alpha = 255;

 private:
  friend class AtomCore;  // its SetCollection links the atom in
  void DetachRuleAt(AtomCollectionModifier* rule);
  bool IsAttached(const AtomCollectionModifier* rule) const;
  // The rule's run done, it is detached when it finished or the effect
  // closes down and it goes then.
  void AfterRuleRun(AtomCollectionModifier* rule, bool keep);
  // The rules shared[0, count) run as one walk, each atom's world update
  // after its rules when `updateWorld`.
  void RunSharedWalk(AtomCollectionModifier* const* shared, std::size_t count, AtomReach reach, bool updateWorld);
  void NoteAtomListChanged() { ++atomListVersion_; }
  void NoteAtomHoldsCollections() { atomsMayHoldCollections_ = true; }
  // The array of the atoms in list order, made again when stale.
  AtomCore* const* AtomOrder();

  uint32_t atomListVersion_ = 0;
  // The step's rule run updated the atoms' world states (RunSharedWalk).
  bool worldUpdatedByRules_ = false;
  // False only while no atom of the list holds a sub-collection (the rule
  // run's walk clears it; attaching a collection to an atom of the list, or
  // an atom holding one joining it, sets it), so the run need not visit the
  // atoms for their sub-collections.
  bool atomsMayHoldCollections_ = true;
  // The array's list version; the atom last taken out and the version that
  // took it out (a walk keeps its array when only the atom it worked on left).
  uint32_t atomOrderVersion_ = 0;
  bool atomOrderMade_ = false;
  bool walkingAtoms_ = false;
  AtomCore* lastUnlinked_ = nullptr;
  uint32_t lastUnlinkVersion_ = 0;
  std::vector<AtomCore*> atomOrder_;
};

// Asks for the memory lines of what a walk reads of an atom, ahead of its
// turn (addresses only: nothing of the atom is read here).
inline void PrefetchAtom(const AtomCore* atom, AtomCollection::Reach reach) {
  // The links (the first line) are left: a walk takes the successor from
  // its array.
  const char* begin = reinterpret_cast<const char*>(&atom->collection);
  const char* end = reinterpret_cast<const char*>(atom) + sizeof(AtomCore);
  if (reach == AtomCollection::Reach::kFront) {
    end = reinterpret_cast<const char*>(&atom->colour + 1);
  } else if (reach == AtomCollection::Reach::kRules) {
    end = reinterpret_cast<const char*>(&atom->orientation + 1);
  }
  for (const char* line = begin; line < end; line += 64) __builtin_prefetch(line);
  __builtin_prefetch(end - 1);
}

template <AtomCollection::Successor kTaken, AtomCollection::Reach kReach, typename Work>
void AtomCollection::ForEachAtom(Work&& work) {
  // A walk inside another's work walks the links: the outer walk's array
  // must not change under it.
  if (walkingAtoms_) {
    for (AtomCore* a = atoms; a != nullptr;) {
      AtomCore* successor = a->next;
      work(a);
      a = kTaken == Successor::kTakenBefore ? successor : a->next;
    }
    return;
  }
  AtomCore** order = const_cast<AtomCore**>(AtomOrder());
  const std::size_t count = atomOrder_.size();
  // Atoms fetched this many turns ahead, their render particles half as far.
  constexpr std::size_t kAhead = 12;
  walkingAtoms_ = true;
  uint32_t version = atomListVersion_;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) PrefetchAtom(order[i + kAhead], kReach);
    if (kReach != Reach::kFront && i + kAhead / 2 < count) {
      const char* particle = reinterpret_cast<const char*>(order[i + kAhead / 2]->renderParticle);
      if (particle != nullptr) {
        __builtin_prefetch(particle);
        if (kReach == Reach::kWhole) __builtin_prefetch(particle + 64);
      }
    }
    AtomCore* atom = order[i];
    // The list's successor while the array stands (read here, the atom's
    // links need not be fetched).
    AtomCore* successor = i + 1 < count ? order[i + 1] : nullptr;
    work(atom);
    if (atomListVersion_ == version) {
      order[kept++] = atom;
      continue;
    }
    if (atomListVersion_ == version + 1 && lastUnlinked_ == atom && lastUnlinkVersion_ == atomListVersion_ &&
        kTaken == Successor::kTakenBefore) {
      version = atomListVersion_;  // the atom worked on left: the rest stand as they were
      continue;
    }
    walkingAtoms_ = false;
    for (AtomCore* a = kTaken == Successor::kTakenBefore ? successor : atom->next; a != nullptr;) {
      AtomCore* after = a->next;
      work(a);
      a = kTaken == Successor::kTakenBefore ? after : a->next;
    }
    return;
  }
  walkingAtoms_ = false;
  atomOrder_.resize(kept);
  atomOrderVersion_ = version;
}

// Whether the collection's effect may take one more atom.
bool MayAddAtom(const AtomCollection* collection);

template <typename Apply>
bool AtomCollectionModifier::ApplyToAdmittedAtoms(AtomCollection* collection, Apply&& apply) {
  const bool atomCondition = condition != nullptr && condition->IsAtomCondition();
  collection->ForEachAtom([this, atomCondition, &apply](AtomCore* atom) {
    if (!atomCondition || condition->TestAtom(atom) != condition->invertResponse) apply(atom);
  });
  return true;
}

template <typename Data, typename... Args>
Data* FindOrMakeAtomData(AtomCore* atom, AtomCollectionModifier* rule, Args... args) {
  for (BaseAtomModifierData* e = atom->atomData; e != nullptr; e = e->next) {
    if (e->rule == rule) {
      if (auto* d = dynamic_cast<Data*>(e)) return d;
    }
  }
  Data* d = PSYS_NEW Data(rule, args...);
  if (d != nullptr) atom->AddAtomData(d);
  return d;
}

template <typename Data, typename... Args>
Data* FindOrMakeCollectionData(AtomCollection* collection, AtomCollectionModifier* rule, Args... args) {
  for (BaseCollectionModifierData* e = collection->collectionData; e != nullptr; e = e->next) {
    if (e->rule == rule) {
      if (auto* d = dynamic_cast<Data*>(e)) return d;
    }
  }
  Data* d = PSYS_NEW Data(rule, args...);
  if (d != nullptr) collection->AddCollectionData(d);
  return d;
}
