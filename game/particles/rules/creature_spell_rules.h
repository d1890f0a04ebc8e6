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
// Contract: main thread; the rule belongs to its effect file; its data is
// saved with the game. GAME STATE for synchronised effects.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/property.h"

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
