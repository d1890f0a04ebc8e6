// The creature spells' base rule: UR_CreatureSpell takes the creature the
// effect is aimed at from its target list on its first step, makes one atom
// that stands for the creature (its render particle a reference to it, so
// the atom follows the creature), plays the spell's sounds on it and gives
// it the effect's next groups, on which the rules that dress the creature's
// body run. The creature is kept while it is active and dropped once not;
// the atom's sounds are released while the effect closes down.
// UR_CreatureSpellItch runs on those next groups: its atoms wait at the
// cast position for a pause, then orbit together around the midpoint of the
// body's itch bone and that bone's twin. Such a rule finds its creature
// through the base rule of the collection holding its parent atom, and
// detaches itself once the creature or its body is gone.
// UR_CreatureSpellFreeze and UR_CreatureSpellCompassion bear atoms at a
// steady rate (a budget of births that grows by MaxAtoms / DieAge a second,
// never more than MaxAtoms alive at once) that live DieAge seconds: frost
// born about the body's freeze bone or its twin and held above the land, or
// a glow born on the body's surface. UR_CreatureSpellGeneric's atoms fly
// out from the cast position to a tapered spiral around the box of the
// body's bones; a creature that turns away from the caster by more than its
// spell's facing limit ends the spell.
// Contract: main thread; the rule belongs to its effect file; its data is
// saved with the game. GAME STATE for synchronised effects.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class CreatureBody;
class GameThing;

class UR_CreatureSpell : public AtomCreateRule {
 public:
  explicit UR_CreatureSpell(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_CreatureSpell"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // The sample a creature's cast plays in place of the cast sound's own.
  static constexpr int32_t kCreatureCastSample = 152;

  SoundAction soundCreatureSpell;
  SoundAction soundCreatureSpellCast;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 198; }
    void Archive(GameArchive& ar) override;
    uint8_t firstStep = 1;
    // The game turn at which the creature was last seen active.
    int32_t creatureStamp = 0;
    GameThing* creature = nullptr;
  };
};

// The body of the creature a creature-spell rule on `c` dresses: through the
// parent atom's collection and its first UR_CreatureSpell rule; null when a
// link is missing.
CreatureBody* FindCreatureSpellBody(AtomCollection* c);

// The data of the two rules that bear atoms at a steady rate.
class CreatureSpellBirthData : public BaseCollectionModifierData {
 public:
  CreatureSpellBirthData(AtomCollectionModifier* owningRule = nullptr, int32_t saveType = 0)
      : BaseCollectionModifierData(owningRule), saveType_(saveType) {}
  int32_t GetSaveType() override { return saveType_; }
  void Archive(GameArchive& ar) override;
  uint8_t firstStep = 1;
  // How many atoms may have been born so far, and how many were.
  float budget = 0.0f;
  int32_t births = 0;

 private:
  int32_t saveType_;
};

class UR_CreatureSpellItch : public AtomCreateRule {
 public:
  explicit UR_CreatureSpellItch(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_CreatureSpellItch"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  int32_t numAtoms = 5;
  float pauseBeforeGotoCreature = 5.0f;
  // Radians a second.
  float orbitSpeed = 1.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 199; }
    void Archive(GameArchive& ar) override;
    uint8_t firstStep = 1;
  };
};

// The base of the two rules that bear atoms at a steady rate on or about
// the body: the births of a step, each atom at the body's scale, born at
// the rule's own start point with a random velocity, and the atoms older
// than DieAge removed.
class CreatureSpellBirthRule : public AtomCreateRule {
 public:
  CreatureSpellBirthRule(PersistentOwner* owner, int32_t dataSaveType)
      : AtomCreateRule(owner), dataSaveType_(dataSaveType) {
    kindFlags &= ~kRuleKeepsClosingAlive;
  }
  // MaxAtoms, DieAge and InitSpeed after the create rule's own.
  void DeclareProperties(PropertyMap& map) override;

  int32_t maxAtoms = 20;
  float dieAge = 5.0f;
  float initSpeed = 10.0f;

 protected:
  // The collection's data (its first-step flag cleared) and the body; null
  // when the creator, the data or a link to the body is missing.
  CreatureSpellBirthData* Prepare(AtomCollection* c, const CreatureBody** body);
  // This step's births (none while closing down, and none for a DieAge of
  // 0: an endless rate would leave an endless budget in the saved game),
  // then the removal of the atoms past DieAge.
  void BearAndAge(AtomCollection* c, CreatureSpellBirthData* d, const CreatureBody& body);
  // Where a new atom is born (world).
  virtual TW3DVector StartPoint(AtomCollection* c, const CreatureBody& body) = 0;

 private:
  int32_t dataSaveType_;
};

class UR_CreatureSpellFreeze : public CreatureSpellBirthRule {
 public:
  static constexpr int32_t kDataSaveType = 200;
  explicit UR_CreatureSpellFreeze(PersistentOwner* owner) : CreatureSpellBirthRule(owner, kDataSaveType) {}
  const char* ClassName() const override { return "UR_CreatureSpellFreeze"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  float minHeight = 5.0f;

 protected:
  // About the freeze bone or, one time in two, its twin.
  TW3DVector StartPoint(AtomCollection* c, const CreatureBody& body) override;
};

class UR_CreatureSpellCompassion : public CreatureSpellBirthRule {
 public:
  static constexpr int32_t kDataSaveType = 197;
  explicit UR_CreatureSpellCompassion(PersistentOwner* owner) : CreatureSpellBirthRule(owner, kDataSaveType) {}
  const char* ClassName() const override { return "UR_CreatureSpellCompassion"; }
  bool ApplyToCollection(AtomCollection* c) override;

 protected:
  // On the creature atom's surface: near one of the body's bones.
  TW3DVector StartPoint(AtomCollection* c, const CreatureBody& body) override;
};

class UR_CreatureSpellGeneric : public AtomCreateRule {
 public:
  explicit UR_CreatureSpellGeneric(PersistentOwner* owner) : AtomCreateRule(owner) {
    kindFlags &= ~kRuleKeepsClosingAlive;
  }
  const char* ClassName() const override { return "UR_CreatureSpellGeneric"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // The creature spell kinds the rule treats apart: one whose effect fades
  // with the creature's action phase, and one the rule does not dress.
  static constexpr int32_t kKindFadesWithAction = 7;
  static constexpr int32_t kKindUndressed = 16;

  int32_t numAtoms = 10;
  float thetaSpeed = 2.0f;
  float phiSpeed = 1.0f;
  float delayBeforeEmit = 1.0f;
  float emitDuration = 2.0f;
  float taperFrac = 1.0f;
  // Not properties: seconds an atom takes to fly out from the cast
  // position, and its wobble's size (times the spiral's radius) and speed.
  float approachTime = 2.0f;
  float wobbleAmplitude = 0.2f;
  float wobbleSpeed = 1.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 193; }
    void Archive(GameArchive& ar) override;
    // The body's and the cast's positions at the first step.
    TW3DVector bodyAtStart{0, 0, 0};
    TW3DVector castAtStart{0, 0, 0};
    uint8_t firstStep = 1;
    float budget = 0.0f;
    int32_t births = 0;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 194; }
    void Archive(GameArchive& ar) override;
    float theta = 0.0f;
    float phi = 0.0f;
    float thetaSpeed = 0.0f;
    float phiSpeed = 1.0f;
    float initialScale = 1.0f;
  };
};
