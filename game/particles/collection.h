// AtomCollection: the atoms of one group number with the rules of that group
// attached, held by the manager (top level) or by a parent atom. A collection
// of a hierarchical group makes the atoms under it live in its atoms' frames.
//
// Contract: main thread only. A collection lives in the particle pool and
// owns its atoms, its rule data and its chain; its rules belong to the effect
// file. GAME STATE for synchronised effects (changed only inside a step).
#pragma once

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
  void RunRules();
  void UpdateAtoms(const AtomWorldState* parent);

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
  void DetachRuleAt(AtomCollectionModifier* rule);
};

// Whether the collection's effect may take one more atom.
bool MayAddAtom(const AtomCollection* collection);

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
