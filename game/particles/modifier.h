// The rule framework: AtomCollectionModifier (every rule of an effect file),
// its kinds (UpdateRule, AtomCreateRule, OnceOnlyCreateRule, EmitterRule,
// AppearanceUpdateRule, RemoveRule), the per-atom and per-collection data
// bases that rules keep their state in, and the bases of event conditions and
// float providers.
//
// Contract: main thread only. Rules, conditions and providers belong to their
// effect file (general heap) and are shared by every running effect of it;
// rule data objects belong to their atom or collection (particle pool) and
// are saved with the game. GAME STATE for synchronised effects: rules run once
// per step inside PSysManager::Step with the step's random source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/particles/persistent.h"
#include "game/particles/pool.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class AtomCore;
class AtomCollection;
class PSysManager;
class ParticleCreator;
class TEventCondition;
class PropertyMap;

// Kind flag values.
inline constexpr int32_t kRuleAny = 0x01;
inline constexpr int32_t kRuleKeepsEmptyAlive = 0x02;
inline constexpr int32_t kRuleKeepsClosingAlive = 0x04;
inline constexpr int32_t kRuleUpdate = 0x08;
inline constexpr int32_t kRuleAppearance = 0x10;
inline constexpr int32_t kRuleRemove = 0x20;
inline constexpr int32_t kRuleLandscapeCollide = 0x40;

// The view an atom is drawn from, as the drawing hands it to the rules.
struct PSysDrawView {
  TW3DVector eye{0, 0, 0};
  TW3DMatrix view{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
};

// What a rule changes in how an atom is drawn: a factor on its drawn scale
// and a drawn rotation about the vertical in place of its own.
struct PSysDrawAdjust {
  float scale = 1.0f;
  bool turned = false;
  float rotationY = 0.0f;
};

// What a walk's work reads of each atom besides its links (the walk asks for
// those memory lines ahead): its front (collection, render particle,
// sub-collections, motion, birth time and colour); the front with the scales
// and orientation, and the render particle's head; or all the rest and the
// whole render particle.
enum class AtomReach : uint8_t { kFront, kRules, kWhole };

// What a rule's work on one atom does beyond the atom, in an order another
// rule's work could tell apart: draws from the step's random source; makes or
// frees pool objects (rule data, sounds, the atom itself taken out); calls the
// game (events to the spell, sounds, ripples, shields).
inline constexpr uint8_t kAtomWorkRandom = 0x01;
inline constexpr uint8_t kAtomWorkPool = 0x02;
inline constexpr uint8_t kAtomWorkGame = 0x04;

// A rule's terms for sharing a walk over a collection's atoms.
struct AtomWalkTerms {
  uint8_t effects = 0;  // kAtomWork* bits
  AtomReach reach = AtomReach::kFront;
};

// Group numbers run 0..24; -1 means none.
inline constexpr int32_t kPSysGroups = 25;
bool IsValidGroup(int32_t group);
// "" or the Validate message for a group property out of -1..24.
std::string CheckGroup(const char* property, int32_t group);
std::string CheckRange(const char* property, int32_t value, int32_t low, int32_t high);
std::string CheckRange(const char* property, float value, float low, float high);

class AtomCollectionModifier : public Persistent {
 public:
  explicit AtomCollectionModifier(PersistentOwner* owner) : Persistent(owner) {}

  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;

  virtual void Attach(AtomCollection* collection);
  virtual void Detach(AtomCollection* collection);
  // True keeps the rule on the collection; false finishes it there.
  virtual bool ApplyToCollection(AtomCollection* collection);
  virtual void ApplyToAtom(AtomCore* atom);
  // Drawing's question, for rules whose effect depends on this machine's
  // view (the camera's distance or direction): how the atom of `collection`
  // is drawn from `view`. Asked by drawing only; it changes nothing, so the
  // state never depends on a camera. False when the rule changes nothing.
  virtual bool AdjustsDrawnAtoms() const { return false; }
  virtual bool AdjustDrawnAtom(const AtomCollection& /*collection*/, const AtomCore& /*atom*/,
                               const PSysDrawView& /*view*/, PSysDrawAdjust* /*adjust*/) const {
    return false;
  }

  // The gate of the collection condition, then ApplyToCollection.
  bool RunOnCollection(AtomCollection* collection);

  // Sharing a walk: consecutive rules of a collection whose runs are each
  // one walk doing work on every atom may run as one walk, each atom taking
  // every rule's work in the list's order before the next atom, so that an
  // atom's memory is fetched once for them all. A rule may share when its
  // ApplyToCollection is BeginAtomWalk, then WalkAtom on each atom (the
  // successor taken before the work), keeping the rule; and its work on an
  // atom reads and writes that atom alone (its fields, data, render particle
  // and sounds) and what no rule's work changes within a step, adds no atom
  // and takes out at most the atom itself. Then each atom's values take the
  // same operations in the same order either way; `effects` names what else
  // the work does whose order could show (rules sharing a walk have no effect
  // in common, so each kind keeps its order). A rule with an atom condition
  // never shares; one with a collection condition only leads a walk (the
  // condition is asked when the walk starts, as when the rule runs alone).
  // False, with `terms` unset, for a rule that may not share.
  bool MayShareAtomWalk(AtomWalkTerms* terms) const;
  // The rule's values for one collection's walk (read before the first atom).
  virtual void BeginAtomWalk(AtomCollection* /*collection*/) {}
  // The rule's work on one atom of the walk begun last.
  virtual void WalkAtom(AtomCore* atom) { ApplyToAtom(atom); }

  uint16_t attachCount = 0;
  int32_t kindFlags = kRuleAny;

 protected:
  // A rule's own answer to MayShareAtomWalk (its condition aside).
  virtual bool SharesAtomWalk(AtomWalkTerms* /*terms*/) const { return false; }
  // The base ApplyToCollection's walk, calling apply(atom) for every atom
  // the atom condition admits: a rule calls its own ApplyToAtom through it
  // directly, one virtual call for the collection where the base makes one
  // an atom. Defined with the collection (game/particles/collection.h).
  template <typename Apply>
  bool ApplyToAdmittedAtoms(AtomCollection* collection, Apply&& apply);

 public:
  int32_t group = -1;
  bool removeOnCloseDown = false;
  TEventCondition* condition = nullptr;
};

class UpdateRule : public AtomCollectionModifier {
 public:
  explicit UpdateRule(PersistentOwner* owner) : AtomCollectionModifier(owner) { kindFlags |= kRuleUpdate; }
};

class AppearanceUpdateRule : public AtomCollectionModifier {
 public:
  explicit AppearanceUpdateRule(PersistentOwner* owner) : AtomCollectionModifier(owner) {
    kindFlags |= kRuleAppearance;
  }
};

class AtomCreateRule : public AtomCollectionModifier {
 public:
  explicit AtomCreateRule(PersistentOwner* owner) : AtomCollectionModifier(owner) {
    kindFlags |= kRuleKeepsEmptyAlive | kRuleKeepsClosingAlive;
  }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;

  // A new atom taken into the collection with NextGroups, its render
  // particle made by PCreator: before the atom is taken in when
  // `particleFirst`, else after. Null when no atom can be made.
  AtomCore* MakeAtom(AtomCollection* collection, bool particleFirst, ParticleCreator* creator = nullptr);

  ParticleCreator* creator = nullptr;
  std::vector<int32_t> nextGroups;
};

class OnceOnlyCreateRule : public AtomCreateRule {
 public:
  explicit OnceOnlyCreateRule(PersistentOwner* owner) : AtomCreateRule(owner) {}
};

class RemoveRule : public AtomCollectionModifier {
 public:
  explicit RemoveRule(PersistentOwner* owner) : AtomCollectionModifier(owner) { kindFlags |= kRuleRemove; }
  void ApplyToAtom(AtomCore* atom) override;
  virtual bool ShouldRemove(AtomCollection* collection, AtomCore* atom) = 0;
};

// Per-atom data of a rule, owned by its atom.
class BaseAtomModifierData : public PSysBase {
 public:
  explicit BaseAtomModifierData(AtomCollectionModifier* owningRule = nullptr) : rule(owningRule) {}
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { prev = next = nullptr; }

  BaseAtomModifierData* prev = nullptr;
  BaseAtomModifierData* next = nullptr;
  AtomCollectionModifier* rule = nullptr;
};

// Per-collection data of a rule, owned by its collection.
class BaseCollectionModifierData : public PSysBase {
 public:
  explicit BaseCollectionModifierData(AtomCollectionModifier* owningRule = nullptr) : rule(owningRule) {}
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { prev = next = nullptr; }
  // Collections the data owns outside the tree (taken off their parent atom
  // for the moment): a loaded effect's check finds them here.
  virtual int32_t HeldCollectionCount() const { return 0; }
  virtual const AtomCollection* HeldCollection(int32_t) const { return nullptr; }

  BaseCollectionModifierData* prev = nullptr;
  BaseCollectionModifierData* next = nullptr;
  AtomCollectionModifier* rule = nullptr;
};

class TEventCondition : public Persistent {
 public:
  explicit TEventCondition(PersistentOwner* owner) : Persistent(owner) {}
  void DeclareProperties(PropertyMap& map) override;
  virtual bool IsAtomCondition() const = 0;
  bool IsCollectionCondition() const { return !IsAtomCondition(); }
  virtual bool TestCollection(AtomCollection* collection) = 0;
  virtual bool TestAtom(AtomCore* atom) = 0;
  // The verdict on one atom: its test (or its collection's) differs from
  // InvertResponse.
  bool Admits(AtomCore* atom);

  bool invertResponse = false;
};

class TCollectionEventCondition : public TEventCondition {
 public:
  explicit TCollectionEventCondition(PersistentOwner* owner) : TEventCondition(owner) {}
  bool IsAtomCondition() const override { return false; }
  bool TestAtom(AtomCore*) override { return false; }
};

class TAtomEventCondition : public TEventCondition {
 public:
  explicit TAtomEventCondition(PersistentOwner* owner) : TEventCondition(owner) {}
  bool IsAtomCondition() const override { return true; }
  bool TestCollection(AtomCollection*) override { return false; }
};

class FloatProvider : public Persistent {
 public:
  explicit FloatProvider(PersistentOwner* owner) : Persistent(owner) {}
  virtual void Update(PSysManager* manager) = 0;
  virtual float GetValue(AtomCollection*) { return value; }
  float value = 0.0f;
};

// Finds the rule's data in an atom's or collection's list, making it (with
// `args`) and pushing it on the front when missing. Null when the pool is out.
template <typename Data, typename... Args>
Data* FindOrMakeAtomData(AtomCore* atom, AtomCollectionModifier* rule, Args... args);
template <typename Data, typename... Args>
Data* FindOrMakeCollectionData(AtomCollection* collection, AtomCollectionModifier* rule, Args... args);
