/*
 * Keeps a group's atoms in a linked list and runs the group's rules over them, then does the same
 * down the tree of sub-collections that atoms hold. In a step RunRules comes first and
 * UpdateAtomsAfterRules second, joined by a flag that says the rule walk has already updated the
 * atoms' world states. Changes of the list bump a version, by which a walk knows whether its array
 * of atoms still stands. Collections under a hierarchical ancestor hold positions in that
 * ancestor's frame, and the frame functions convert them by climbing the parent atoms.
 */
#include "game/particles/collection.h"

#include <algorithm>

#include "game/particles/effect_file.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"

// The limit counts the live atoms of the whole effect, not of this collection. Null refuses; a
// collection with no manager has no limit.
bool MayAddAtom(const AtomCollection* collection) {
  return collection != nullptr &&
         (collection->manager == nullptr || collection->manager->liveAtomCount < kMaxAtomsPerEffect);
}

AtomCollection::AtomCollection(AtomCore* parent, PSysManager* owner, int32_t groupNumber)
    : manager(owner), group(groupNumber), parentAtom(parent) {
  birthTime = manager != nullptr ? manager->age : 0.0f;
  PSysFileData* file = manager != nullptr ? manager->effectFile : nullptr;
  if (file != nullptr && group >= 0 && group < kPSysGroups) hierarchical = file->groups[group].hierarchy;
  if (parent != nullptr) {
    prev = nullptr;
    next = parent->subCollections;
    if (next != nullptr) next->prev = this;
    parent->subCollections = this;
    ++parent->subCollectionCount;
    if (parent->collection != nullptr) parent->collection->NoteAtomHoldsCollections();
    // Climbs the parents, starting with the parent atom's own collection; the first hierarchical
    // one found is enough to make this collection's positions relative rather than world.
    for (const AtomCore* a = parent; a != nullptr;) {
      const AtomCollection* c = a->collection;
      if (c == nullptr) break;
      if (c->hierarchical != 0) {
        collectionFlags &= static_cast<uint8_t>(~kCollectionWorldSpace);
        break;
      }
      a = c->parentAtom;
    }
  }
  if (file != nullptr && group >= 0 && group < kPSysGroups) {
    // AddRule puts each rule at the front, so file order A, B, C is attached as C, B, A and C runs
    // first.
    for (AtomCollectionModifier* rule : file->groups[group].rules) AddRule(rule);
  }
}

AtomCollection::~AtomCollection() {
  // Rules go first, so that their Detach still finds the atoms and the rule data. The atoms follow
  // while manager is still set, since RemoveAtom lowers its live count.
  DetachRules(-1);
  while (atoms != nullptr) RemoveAtom(atoms);
  delete chain;
  chain = nullptr;
  while (collectionData != nullptr) {
    BaseCollectionModifierData* d = collectionData;
    collectionData = d->next;
    delete d;
  }
  collectionDataCount = 0;
}

// Drops the pointers without freeing or detaching anything, so a destructor run afterwards finds
// nothing to release.
void AtomCollection::ForgetLinks() {
  rules.clear();
  prev = next = nullptr;
  collectionData = nullptr;
  collectionDataCount = 0;
  manager = nullptr;
  parentAtom = nullptr;
  atoms = nullptr;
  atomCount = 0;
  chain = nullptr;
  NoteAtomListChanged();
}

void AtomCollection::AddRule(AtomCollectionModifier* rule) {
  rules.insert(rules.begin(), rule);
  rule->Attach(this);
}

void AtomCollection::DetachRuleAt(AtomCollectionModifier* rule) {
  rule->Detach(this);
  rules.erase(std::remove(rules.begin(), rules.end(), rule), rules.end());
}

void AtomCollection::DetachRules(int32_t mask) {
  for (std::size_t i = 0; i < rules.size();) {
    AtomCollectionModifier* rule = rules[i];
    if ((rule->kindFlags & mask) != 0) {
      DetachRuleAt(rule);
      // Starts over from the front, because the detach has shifted the list and earlier positions
      // no longer hold.
      i = 0;
    } else {
      ++i;
    }
  }
}

bool AtomCollection::HasRuleWithFlags(int32_t mask) const {
  for (const AtomCollectionModifier* rule : rules) {
    if ((rule->kindFlags & mask) != 0) return true;
  }
  for (const AtomCore* a = atoms; a != nullptr; a = a->next) {
    for (const AtomCollection* c = a->subCollections; c != nullptr; c = c->next) {
      if (c->HasRuleWithFlags(mask)) return true;
    }
  }
  return false;
}

namespace {
bool shareAtomWalks = true;
}  // namespace

void AtomCollection::SetShareAtomWalks(bool share) { shareAtomWalks = share; }

bool AtomCollection::IsAttached(const AtomCollectionModifier* rule) const {
  return std::find(rules.begin(), rules.end(), rule) != rules.end();
}

void AtomCollection::AfterRuleRun(AtomCollectionModifier* rule, bool keep) {
  if (keep && rule->removeOnCloseDown && manager != nullptr && manager->HasSignal(kSignalCloseDown)) keep = false;
  if (!keep) DetachRuleAt(rule);
}

void AtomCollection::RunSharedWalk(AtomCollectionModifier* const* shared, std::size_t count, AtomReach reach,
                                   bool updateWorld) {
  for (std::size_t r = 0; r < count; ++r) shared[r]->BeginAtomWalk(this);
  // Atoms whose render particle's update may read or write more than its
  // atom (a game thing's place, the spell's hold) are updated after the walk,
  // in list order, where the separate update would reach them.
  std::vector<AtomCore*> later;
  // Turns the loops inside out: with rules A and B, atom 1 gets A then B before atom 2 gets A.
  // This can stand for running A over all atoms first only because RunRules admits no rules with
  // overlapping effects.
  auto work = [this, shared, count, updateWorld, &later](AtomCore* atom) {
    for (std::size_t r = 0; r < count; ++r) {
      const uint32_t version = atomListVersion_;
      shared[r]->WalkAtom(atom);
      if (atomListVersion_ != version) return;  // the atom was taken out: the later rules would not meet it
    }
    if (!updateWorld) return;
    RenderParticle* particle = atom->renderParticle;
    if (particle == nullptr || particle->AsParticle3DSprite() != nullptr) {
      atom->UpdateWorld(nullptr);
    } else {
      later.push_back(atom);
    }
  };
  switch (updateWorld ? AtomReach::kWhole : reach) {
    case AtomReach::kFront:
      ForEachAtom<Successor::kTakenBefore, AtomReach::kFront>(work);
      break;
    case AtomReach::kRules:
      ForEachAtom<Successor::kTakenBefore, AtomReach::kRules>(work);
      break;
    case AtomReach::kWhole:
      ForEachAtom<Successor::kTakenBefore, AtomReach::kWhole>(work);
      break;
  }
  for (AtomCore* atom : later) atom->UpdateWorld(nullptr);
  worldUpdatedByRules_ = updateWorld;
}

void AtomCollection::RunRules() {
  // A rule may be detached by its own run, so walk a copy of the list.
  const std::vector<AtomCollectionModifier*> order = rules;
  std::vector<AtomCollectionModifier*> shared;
  for (std::size_t i = 0; i < order.size();) {
    AtomCollectionModifier* rule = order[i++];
    if (!IsAttached(rule)) continue;
    AtomWalkTerms terms;
    if (!shareAtomWalks || !rule->MayShareAtomWalk(&terms)) {
      AfterRuleRun(rule, rule->RunOnCollection(this));
      continue;
    }
    // A collection condition is asked when its rule's run would start.
    if (rule->condition != nullptr && rule->condition->TestCollection(this) == rule->condition->invertResponse) {
      // Equal answers mean no run: a failed test with invertResponse false, or a passed one with
      // it true. The rule stays attached unless the close-down takes it.
      AfterRuleRun(rule, true);
      continue;
    }
    shared.assign(1, rule);
    uint8_t effects = terms.effects;
    AtomReach reach = terms.reach;
    // Rules detached before the walk starts are passed over as the single
    // runs would pass them; none is detached during it.
    for (; i < order.size(); ++i) {
      AtomCollectionModifier* joining = order[i];
      if (!IsAttached(joining)) continue;
      AtomWalkTerms more;
      // A rule met twice runs twice, the second time after the first's
      // detaching, as alone.
      if (joining->condition != nullptr || std::find(shared.begin(), shared.end(), joining) != shared.end() ||
          !joining->MayShareAtomWalk(&more) || (more.effects & effects) != 0)
        break;
      // Joined effects add up: bits 01 and 10 make 11, after which a rule with 01 ends the group.
      // The index stays on that rule, so the outer loop starts the next group with it.
      effects = static_cast<uint8_t>(effects | more.effects);
      reach = std::max(reach, more.reach);
      shared.push_back(joining);
    }
    // The world update joins the walk when nothing runs between them: the
    // walk is the step's last rule run of the effect's one collection, whose
    // atoms hold no collection, and its work calls nothing that could change
    // what another atom's update reads. Each atom's update then reads what
    // it would read after the whole run.
    bool last = true;
    for (std::size_t j = i; j < order.size() && last; ++j) last = !IsAttached(order[j]);
    const bool updateWorld = last && effects == 0 && !atomsMayHoldCollections_ && parentAtom == nullptr &&
                             manager != nullptr && manager->collections == this && next == nullptr;
    if (shared.size() == 1 && !updateWorld) {
      // A lone rule without the world update gains nothing from the shared walk. Its condition has
      // been asked above, so it is applied directly instead of through RunOnCollection.
      AfterRuleRun(rule, rule->ApplyToCollection(this));
      continue;
    }
    RunSharedWalk(shared.data(), shared.size(), reach, updateWorld);
    for (AtomCollectionModifier* r : shared) AfterRuleRun(r, true);
  }
  if (!atomsMayHoldCollections_) return;
  // Cleared before the walk, so a sub-collection attached while it runs sets it again and isn't
  // lost.
  atomsMayHoldCollections_ = false;
  ForEachAtom([this](AtomCore* a) {
    if (a->subCollections != nullptr) atomsMayHoldCollections_ = true;
    for (AtomCollection* c = a->subCollections; c != nullptr;) {
      AtomCollection* nextCollection = c->next;
      c->RunRules();
      c = nextCollection;
    }
  });
}

void AtomCollection::UpdateAtomsAfterRules() {
  if (worldUpdatedByRules_) {
    // The flag serves one step only; left set, it would make a later step without a joined update
    // keep old world states.
    worldUpdatedByRules_ = false;
    return;
  }
  UpdateAtoms(nullptr);
}

void AtomCollection::UpdateAtoms(const AtomWorldState* parent) {
  ForEachAtom<Successor::kTakenAfter, Reach::kWhole>([parent](AtomCore* a) { a->UpdateWorld(parent); });
}

AtomCore* const* AtomCollection::AtomOrder() {
  // The size and the first atom are checked against the list as well as the version. ForEachAtom
  // marks the array current after dropping the atoms that left during its walk, so such removals
  // need no rebuild.
  const bool stale = !atomOrderMade_ || atomOrderVersion_ != atomListVersion_ ||
                     atomOrder_.size() != static_cast<std::size_t>(atomCount < 0 ? 0 : atomCount) ||
                     (atoms != nullptr && (atomOrder_.empty() || atomOrder_.front() != atoms));
  if (stale) {
    atomOrder_.clear();
    for (AtomCore* a = atoms; a != nullptr; a = a->next) atomOrder_.push_back(a);
    atomOrderVersion_ = atomListVersion_;
    atomOrderMade_ = true;
  }
  return atomOrder_.data();
}

// Joins at the front, so a walk under way does not meet the new atom. It raises the manager's live
// count but does not set atom->collection, which is the caller's part.
void AtomCollection::LinkAtom(AtomCore* atom) {
  atom->prev = nullptr;
  atom->next = atoms;
  if (atoms != nullptr) atoms->prev = atom;
  atoms = atom;
  ++atomCount;
  NoteAtomListChanged();
  if (atom->subCollections != nullptr) NoteAtomHoldsCollections();
  if (manager != nullptr) ++manager->liveAtomCount;
}

// The manager's live count is left as it is; RemoveAtom lowers it.
void AtomCollection::UnlinkAtom(AtomCore* atom) {
  if (atom->prev != nullptr) {
    atom->prev->next = atom->next;
  } else if (atoms == atom) {
    atoms = atom->next;
  }
  if (atom->next != nullptr) atom->next->prev = atom->prev;
  atom->prev = atom->next = nullptr;
  --atomCount;
  NoteAtomListChanged();
  // Lets a walk tell that just its current atom left: at version 7 this unlink makes 8, and 7 + 1
  // with the same atom means the rest of the array stands.
  lastUnlinked_ = atom;
  lastUnlinkVersion_ = atomListVersion_;
}

void AtomCollection::AddAtom(AtomCore* atom) {
  atom->collection = this;
  LinkAtom(atom);
  atom->velocity.Set(0, 0, 0);
  atom->SetAge(0.0f);
  atom->atomFlags |= kAtomInUse;
  if (parentAtom == nullptr) {
    atom->position = manager != nullptr ? manager->position : TW3DVector{0, 0, 0};
  } else if (parentAtom->collection != nullptr && parentAtom->collection->hierarchical != 0) {
    // Under a hierarchical collection positions are relative to the parent atom, so the parent's
    // own place is zero.
    atom->position.Set(0, 0, 0);
  } else {
    atom->position = parentAtom->GetPlacementPosition();
  }
}

void AtomCollection::AddAtomWithSubCollections(AtomCore* atom, const int32_t* groups, int32_t count) {
  // The atom must join first: a collection built under it reads atom->collection to find its
  // hierarchical ancestors.
  AddAtom(atom);
  atom->CreateSubCollections(groups, count);
}

void AtomCollection::AddAtomWithSubCollection(AtomCore* atom, int32_t subGroup) {
  AddAtom(atom);
  atom->CreateSubCollection(subGroup);
}

void AtomCollection::RemoveAtom(AtomCore* atom) {
  UnlinkAtom(atom);
  atom->collection = nullptr;
  // The atom's own sub-tree lowers the count as it goes.
  PSysManager* m = manager;
  delete atom;
  if (m != nullptr) --m->liveAtomCount;
}

void AtomCollection::TranslateAtoms(const TW3DVector& delta) {
  // Positions in a parent's frame move with that frame; shifting them too would count delta twice.
  // The collections below are passed over with it.
  if (!IsWorldSpace()) return;
  for (AtomCore* a = atoms; a != nullptr; a = a->next) {
    a->position.AddInPlace(delta);
    for (AtomCollection* c = a->subCollections; c != nullptr; c = c->next) c->TranslateAtoms(delta);
  }
}

float AtomCollection::GetAge() const { return manager != nullptr ? manager->age - birthTime : 0.0f; }

TW3DVector AtomCollection::GetOrigin() const {
  // The stored position, in the frame of the parent's own collection; GetParentAtomWorldPosition
  // gives the world place.
  if (parentAtom != nullptr) return parentAtom->position;
  return manager != nullptr ? manager->position : TW3DVector{0, 0, 0};
}

TW3DVector AtomCollection::GetParentAtomWorldPosition() const {
  if (parentAtom != nullptr) return parentAtom->GetWorldPosition();
  return manager != nullptr ? manager->position : TW3DVector{0, 0, 0};
}

TW3DVector AtomCollection::GetOriginInFrame() const { return WorldToFrame(GetParentAtomWorldPosition()); }

TW3DVector AtomCollection::GetParentVelocity() const {
  return parentAtom != nullptr ? parentAtom->velocity : TW3DVector{0, 0, 0};
}

void AtomCollection::SetParentAtom(AtomCore* atom) {
  // Without this an unchanged parent would move the collection to the front of its list.
  if (atom == parentAtom) return;
  if (parentAtom != nullptr) {
    if (prev != nullptr) {
      prev->next = next;
    } else if (parentAtom->subCollections == this) {
      parentAtom->subCollections = next;
    }
    if (next != nullptr) next->prev = prev;
    --parentAtom->subCollectionCount;
  }
  prev = next = nullptr;
  parentAtom = atom;
  if (atom != nullptr) {
    next = atom->subCollections;
    if (next != nullptr) next->prev = this;
    atom->subCollections = this;
    ++atom->subCollectionCount;
    if (atom->collection != nullptr) atom->collection->NoteAtomHoldsCollections();
  }
}

void AtomCollection::GetFrame(TW3DMatrix& m) const {
  m.SetIdentity();
  if (IsWorldSpace()) return;
  for (const AtomCore* a = parentAtom; a != nullptr;) {
    const AtomCollection* c = a->collection;
    if (c == nullptr) break;
    // Nearest ancestor first. Levels that aren't hierarchical add nothing, but the climb goes on
    // past them.
    if (c->hierarchical != 0) m.PostMultiply(a->GetLocalMatrix());
    a = c->parentAtom;
  }
}

void AtomCollection::GetFrameInverse(TW3DMatrix& m) const {
  m.SetIdentity();
  if (IsWorldSpace()) return;
  for (const AtomCore* a = parentAtom; a != nullptr;) {
    const AtomCollection* c = a->collection;
    if (c == nullptr) break;
    if (c->hierarchical != 0) {
      TW3DMatrix inverse;
      TW3DMatrix::Invert(inverse, a->GetLocalMatrix());
      // The inverse of A then B is B's inverse then A's, so each level goes on the other side than
      // in GetFrame.
      m.PreMultiply(inverse);
    }
    a = c->parentAtom;
  }
}

TW3DVector AtomCollection::FrameToWorld(const TW3DVector& p) const {
  if (IsWorldSpace()) return p;
  TW3DMatrix m;
  GetFrame(m);
  TW3DVector q = p;
  m.TransformPoint(q);
  return q;
}

TW3DVector AtomCollection::WorldToFrame(const TW3DVector& p) const {
  if (IsWorldSpace()) return p;
  TW3DMatrix m;
  GetFrameInverse(m);
  TW3DVector q = p;
  m.TransformPoint(q);
  return q;
}

void AtomCollection::AddCollectionData(BaseCollectionModifierData* data) {
  data->prev = nullptr;
  data->next = collectionData;
  if (collectionData != nullptr) collectionData->prev = data;
  collectionData = data;
  ++collectionDataCount;
}

BaseCollectionModifierData* AtomCollection::FindCollectionData(const void* rule) const {
  for (BaseCollectionModifierData* d = collectionData; d != nullptr; d = d->next) {
    if (d->rule == rule) return d;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Saving

namespace {
}

// Reading and writing go through the same calls in the same order, which is the layout of the
// save; moving or adding a field changes it for both.
void AtomCollection::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t count = static_cast<int32_t>(rules.size());
  ParticleCount(ar, count, kParticleListLimit);
  if (!ar.Reading()) {
    for (AtomCollectionModifier* rule : rules) PersistentRefOf(ar, rule, true);
  } else {
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      AtomCollectionModifier* rule = nullptr;
      PersistentRefOf(ar, rule, true);
      // Appended, not passed to AddRule, which would reverse the saved order and attach the rules
      // before the rest is loaded; AfterLoad attaches them.
      if (ar.Ok()) rules.push_back(rule);
    }
  }
  ParticleList(ar, collectionData, collectionDataCount);
  ar.Field(birthTime);
  ParticleRef(ar, manager);
  ar.Field(group);
  if (ar.Reading() && ar.Ok() && !IsValidGroup(group)) ar.Fail("a particle collection names no group");
  ar.Field(collectionFlags);
  ParticleRef(ar, parentAtom);
  ParticleList(ar, atoms, atomCount);
  if (ar.Reading()) {
    // The list came in without LinkAtom, so the array is marked stale here, and the flag is set
    // until the next rule run has looked.
    NoteAtomListChanged();
    NoteAtomHoldsCollections();
  }
  ParticleRef(ar, chain);
  ar.Field(hierarchical);
  ar.Field(alpha);
}

void AtomCollection::AfterLoad() {
  for (AtomCollectionModifier* rule : rules) rule->Attach(this);
}
