// Emitter rules: atoms made continuously at a rate, up to a number alive and
// in total, on a disk, in a cone or around their origin; a flashing light
// emitter; and the rules that keep short-lived atoms on a parent atom, on a
// target object or rising to the hand.
// Contract: main thread; rules belong to their effect file; schedules are
// kept per collection and saved with the game (the pick-up rule's is not).
// GAME STATE for synchronised effects.
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

// Makes atoms for particle effects on a schedule. How often, how many alive and how many in all
// are settings on the rule, while progress such as the next due time and the count emitted sits in
// separate data objects, so one rule can serve several collections without mixing their schedules.
// ApplyToCollection is where each concrete rule does its work, and EmitLoop asks ShouldEmit before
// each atom it makes. The lightning, parent-atom and pick-up rules branch straight from
// AtomCreateRule and declare schedules of their own.
class EmitterRule : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  // At most one emission per call.
  bool ShouldEmit(AtomCollection* c);
  // The loop of the spreading and conical emitters.
  template <typename Fn>
  void EmitLoop(AtomCollection* c, Fn emitOne) {
    bool allowed = true;
    // ShouldEmit is the left operand, so it is asked again after each emission, even when allowed
    // has already turned false. If it would say yes three times and then no, emitOne runs three
    // times with allowMultipleEmits on and once with it off.
    while (ShouldEmit(c) && allowed) {
      allowed = allowMultipleEmits;
      emitOne();
    }
  }

  float emissionFreq = 0.001f;
  int32_t maxAtoms = -1;
  int32_t maxTotalAtomsToEmit = -1;
  bool initiallyVisible = true;
  bool randomise = true;
  bool allowMultipleEmits = false;
  SoundAction soundEmission;

  // Progress of one collection through this rule. The settings above are shared among the
  // collections the rule is applied to, so a value that changes while the effect runs belongs here
  // and not on the rule.
  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    // Each GetSaveType override in this header returns a different number, so a new data class
    // needs one of its own.
    int32_t GetSaveType() override { return 237; }
    void Archive(GameArchive& ar) override;
    float nextTime = 0.0f;
    int32_t emitted = 0;
    // Starts at 1 so that new data can be told from data already in use; the zeroes in nextTime
    // and emitted could not show that by themselves.
    uint8_t first = 1;
  };
};

class EmitterRuleSimple : public EmitterRule {
 public:
  using EmitterRule::EmitterRule;
  const char* ClassName() const override { return "EmitterRuleSimple"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float speed = 1.0f;
  bool orientWithParent = false;
};

class DiskEmitter : public EmitterRule {
 public:
  using EmitterRule::EmitterRule;
  const char* ClassName() const override { return "DiskEmitter"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float radius = 1.0f;
  float height = 0.0f;
};

class SpreadingDiskEmitter : public EmitterRule {
 public:
  using EmitterRule::EmitterRule;
  const char* ClassName() const override { return "SpreadingDiskEmitter"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  // Both radii default to 1, so start and stop differ only once an effect sets them apart.
  float startRadius = 1.0f, stopRadius = 1.0f;
  float startTime = 0.0f, stopTime = 5.0f;
  float height = 0.0f;
};

class EmitterRuleConical : public EmitterRule {
 public:
  using EmitterRule::EmitterRule;
  const char* ClassName() const override { return "EmitterRuleConical"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float speed = 1.0f;
  // The default equals pi/6, which is 30 degrees when read as radians.
  float spread = 0.5235988f;
  float radius = 0.0f;
};

// Not an EmitterRule: it repeats the rate, limit and randomise settings as its own members, so a
// change to those in EmitterRule does not reach this class.
class EmitterRuleLightningSprite : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  const char* ClassName() const override { return "EmitterRuleLightningSprite"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  float specLife = 0.5f;
  float emissionFreq = 0.001f;
  int32_t maxAtoms = -1;
  int32_t maxTotalAtomsToEmit = -1;
  bool randomise = true;

  // The flash state sits beside the emission schedule, so each collection flashes on its own
  // timing even when several share the rule.
  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 217; }
    void Archive(GameArchive& ar) override;
    float flashStart = 0.0f;
    uint8_t flashing = 0;
    float nextTime = 0.0f;
    int32_t emitted = 0;
    uint8_t first = 1;
  };

 private:
  // Gets the data from its caller, unlike EmitterRule::ShouldEmit, which is handed only the
  // collection.
  bool ShouldEmit(AtomCollection* c, CollectionData* d);
};

// The three rules that keep a population of short-lived atoms.
class ParentAtomEmitter : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  // The grow-pulse-shrink shape of an atom of age a.
  void LifetimeShape(AtomCore* atom) const;
  int32_t maxAtoms = 20;
  int32_t maxAlpha = 40;
  float pulseMagnitude = 1.0f;
  float pulseSpeed = 1.0f;
  float atomAgeMaxSize = 0.25f;
  float atomAgeZeroSize = 2.0f;

  // Schedule fields common to the burst and emit rules. It gives no save type itself; each derived
  // CollectionData does, which keeps the two apart although their fields are identical.
  class ScheduleData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    void Archive(GameArchive& ar) override;
    uint8_t first = 1;
    float due = 0.0f;
    int32_t emitted = 0;
  };
};

class ER_BurstFromParentAtom : public ParentAtomEmitter {
 public:
  using ParentAtomEmitter::ParentAtomEmitter;
  const char* ClassName() const override { return "ER_BurstFromParentAtom"; }
  bool ApplyToCollection(AtomCollection* c) override;
  class CollectionData : public ScheduleData {
   public:
    using ScheduleData::ScheduleData;
    int32_t GetSaveType() override { return 239; }
  };
};

class ER_EmitFromParentAtom : public ParentAtomEmitter {
 public:
  using ParentAtomEmitter::ParentAtomEmitter;
  const char* ClassName() const override { return "ER_EmitFromParentAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  // Null until an effect sets it, so a rule without a condition is a normal state to allow for.
  TEventCondition* emitConditionOfParent = nullptr;
  bool doScaling = true;
  bool deleteAtoms = true;
  bool emitOnlyAboveLandscape = false;
  class CollectionData : public ScheduleData {
   public:
    using ScheduleData::ScheduleData;
    int32_t GetSaveType() override { return 240; }
  };
};

// Its schedule hangs on the parent atom and not on the collection, so two parent atoms in one
// collection can have different targets and due times. The second data class holds what belongs to
// a single atom, its mesh point.
class ER_GlintsOnTarget : public ParentAtomEmitter {
 public:
  using ParentAtomEmitter::ParentAtomEmitter;
  const char* ClassName() const override { return "ER_GlintsOnTarget"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  int32_t glintGroup = -1;
  ParticleCreator* glintCreator = nullptr;

  class ParentAtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 228; }
    void Archive(GameArchive& ar) override;
    // Runs the base version first, then drops the target. Only the pointer is cleared; the object
    // itself is not deleted. Another link to a game object added to this class would need clearing
    // here too.
    void ForgetLinks() override {
      BaseAtomModifierData::ForgetLinks();
      target = nullptr;
    }
    uint8_t first = 1;
    float due = 0.0f;
    int32_t emitted = 0;
    int32_t lastActiveTurn = 0;
    GameThing* target = nullptr;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 229; }
    void Archive(GameArchive& ar) override;
    int32_t meshPoint = 0;
  };

 private:
  void UpdateGlints(ParentAtomData* d, AtomCollection* glints);
};

class ER_MultiPickup : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  const char* ClassName() const override { return "ER_MultiPickup"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  float emitRate = 8.0f;
  float raiseTime = 1.0f;
  bool randomiseOrientations = true;
  float defaultOrientation = 0.0f;

  // Has the same three schedule fields as ScheduleData but overrides neither GetSaveType nor
  // Archive, in line with this schedule not being saved.
  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    float due = 0.0f;
    int32_t emitted = 0;
    uint8_t first = 1;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    // Held per atom, since atoms made at different moments can start from different places.
    TW3DVector start{0, 0, 0};
  };
};
