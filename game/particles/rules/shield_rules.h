// The shield rules: UR_AddDefensiveSphere raises a defensive sphere round
// the collection origin and keeps its radius; UpdateRuleShieldSpark makes a
// short-lived wiggling spark at each point where something hit a shield;
// CheckShieldDeflections bounces atoms out of the shield they are in. And the
// deflection test falling atoms run (UpdateRuleGravityWithFloor).
// Contract: main thread; rules belong to their effect file; their data is
// saved with the game. GAME STATE: the spheres are the game's shields, and a
// hit asks the shield's spell (event 4) whether it is stopped.
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/matrix.h"

class DefensiveSphere;

class UR_AddDefensiveSphere : public UpdateRule {
 public:
  explicit UR_AddDefensiveSphere(PersistentOwner* owner) : UpdateRule(owner) {}
  const char* ClassName() const override { return "UR_AddDefensiveSphere"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  FloatProvider* sphereRadius = nullptr;
  bool isMagical = true;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    // Deletes the sphere it made.
    ~CollectionData() override;
    int32_t GetSaveType() override { return 236; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override {
      BaseCollectionModifierData::ForgetLinks();
      sphere = nullptr;
    }
    uint8_t firstUpdate = 1;
    DefensiveSphere* sphere = nullptr;
  };
};

class UpdateRuleShieldSpark : public AtomCreateRule {
 public:
  explicit UpdateRuleShieldSpark(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UpdateRuleShieldSpark"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  FloatProvider* sphereRadius = nullptr;
  float sparkLife = 3.0f;
  float wiggleAmpl = 0.08f;
  int32_t maxNumAtomsForCollection = -1;
  SoundAction soundSpark;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 224; }
    void Archive(GameArchive& ar) override;
    float phases[3] = {0, 0, 0};
    int32_t waveCount = 2;
    TW3DMatrix frame{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  };

 private:
  void UpdateChain(AtomCore* spark, AtomCollection* chain, const AtomData& d) const;
};

class CheckShieldDeflections : public UpdateRule {
 public:
  explicit CheckShieldDeflections(PersistentOwner* owner) : UpdateRule(owner) {}
  const char* ClassName() const override { return "CheckShieldDeflections"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;

  int32_t groupToMoveToIfDeflected = -1;
  bool closeDownSpellIfDeflected = false;
  bool setDeflectedWhenDeflected = false;
  bool checkMovementOnly = true;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 204; }
    void Archive(GameArchive& ar) override;
    uint8_t flag = 1;
    TW3DVector vector{0, 0, 0};
  };
};

// A falling atom that entered a shield between `before` (its world
// position before the move) and now: the hit recorded, and unless the
// shield's spell stops it, the atom put on the surface and bounced.
void ShieldDeflectionTest(AtomCore* atom, const TW3DVector& before);
