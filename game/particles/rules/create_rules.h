// Create rules: atoms made at once (a ball, one atom at an offset, a
// ballistic volley, a fused burst, a chain, one per target object, a copy in
// another group, a firework burst) and two rules that rearrange atoms once.
// Contract: main thread; rules belong to their effect file; per-atom data is
// saved with the game. GAME STATE for synchronised effects.
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"

class FloatProvider;

// Scatters its atoms within a ball of the given radius. A radius of 0 leaves them all at the point
// where they were made.
class CreateRuleSphere : public OnceOnlyCreateRule {
 public:
  using OnceOnlyCreateRule::OnceOnlyCreateRule;
  const char* ClassName() const override { return "CreateRuleSphere"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  // A hook for derived rules, given the atom, its index and the number asked for. It runs after
  // scale, frame and position are set and before the first atom gets its sound; the number
  // actually made may turn out smaller.
  virtual void OnNewAtom(AtomCore*, int32_t, int32_t) {}
  int32_t numAtoms = 1;
  float radius = 0.0f;
  SoundAction soundOfCreate;
  bool setInitFrameFromIndex = false;
  // Optional: when null, the atoms keep the scale they were made with.
  FloatProvider* initScaleFP = nullptr;
  FloatProvider* radiusScaleFP = nullptr;
};

class CreateRuleAnAtom : public OnceOnlyCreateRule {
 public:
  using OnceOnlyCreateRule::OnceOnlyCreateRule;
  const char* ClassName() const override { return "CreateRuleAnAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
  SoundAction soundOfCreate;
  // When null, soundOfCreate is used with its own attribute; otherwise the provider's value is
  // compared with the radii below to choose one.
  FloatProvider* soundRadiusFP = nullptr;
  float soundRadiusSmall = 200.0f, soundRadiusMedium = 500.0f, soundRadiusLarge = 1000.0f;
  FloatProvider* initScaleFP = nullptr;
};

// Throws a volley from the cast position, with the speed also deciding the sound attribute and how
// wide the scatter is.
class CreateWithInitialDirection : public OnceOnlyCreateRule {
 public:
  explicit CreateWithInitialDirection(PersistentOwner* owner) : OnceOnlyCreateRule(owner) {
    // Done after the base constructor has run, so that the bit stays cleared whatever the base
    // set.
    kindFlags &= ~kRuleKeepsClosingAlive;
  }
  const char* ClassName() const override { return "CreateWithInitialDirection"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  int32_t numAtoms = 1;
  SoundAction soundOfCreate;
  float elevation = 0.4712389f;
  float predictFraction = 1.0f;
  bool elevate = false;
  bool predictStartPos = false;
  float vIn[3] = {0.0f, 50.0f, 250.0f};
  float vOut[3] = {0.0f, 50.0f, 250.0f};
  // Scatter angles in radians, blended by the speed's share of 200. They and speedRandomFrac take
  // effect only when elevate is set, and never on the first atom.
  float verticalScatterAtMinSpeed = 0.0f, verticalScatterAtMaxSpeed = 0.0f;
  float horizScatterAtMinSpeed = 0.0f, horizScatterAtMaxSpeed = 0.0f;
  float speedRandomFrac = 0.2f;
  FloatProvider* initScaleFP = nullptr;
};

// Waits until its collection is fuseTime old, then throws all its atoms outward at one shared
// speed and, if asked, puts the parent atom out of use.
class CreateRuleFusedSphericalExplode : public OnceOnlyCreateRule {
 public:
  using OnceOnlyCreateRule::OnceOnlyCreateRule;
  const char* ClassName() const override { return "CreateRuleFusedSphericalExplode"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  int32_t numAtoms = 100;
  float fuseTime = 1.0f;
  float scaleYSpeed = 1.0f;
  bool onlyHemisphere = false;
  // Both speeds are required: if either is null the rule makes nothing and ends at once, without
  // waiting for the fuse.
  FloatProvider* minSpeed = nullptr;
  FloatProvider* maxSpeed = nullptr;
  SoundAction soundExplode;
  bool disableParent = true;
};

// Needs a creator that is a chain creator; with another kind it makes nothing and leaves any
// existing chain in place.
class CreateRuleMakeChain : public OnceOnlyCreateRule {
 public:
  using OnceOnlyCreateRule::OnceOnlyCreateRule;
  const char* ClassName() const override { return "CreateRuleMakeChain"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  int32_t numAtoms = 1;
};

// Works on single atoms and not on the collection: each atom has its own fuse, and when it runs
// out the atom is spent and its sparks go into a new collection under it.
class UR_FireWorkSimple : public OnceOnlyCreateRule {
 public:
  using OnceOnlyCreateRule::OnceOnlyCreateRule;
  const char* ClassName() const override { return "UR_FireWorkSimple"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  int32_t bangGroup = -1;
  int32_t numAtomsMin = 20, numAtomsMax = 20;
  float fuseTimeMin = 2.0f, fuseTimeMax = 2.0f;
  float speedMin = 15.0f, speedMax = 30.0f;
  // Angle in radians above the plane across the flight: 0 throws a flat ring, a quarter turn sends
  // the sparks straight ahead. Equal limits take no random draw.
  float phiMin = 0.0f, phiMax = 0.0f;
  float thetaRandomness = 0.0f;
  float fracParentsVelocity = 0.0f;
  SoundAction soundExplode;
};

// Ties atoms to game objects taken from the manager's target list and sets them back on those
// objects at every call, so they follow moving ones.
class CreateRule_GameObjectRef : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  const char* ClassName() const override { return "CreateRule_GameObjectRef"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  bool doShower = false;
  int32_t alpha = 255;
  float offsetY = 0.0f;
};

// Makes one atom in another group for each atom it is applied to, at the same place in the world.
// Without a creator the new atom gets no render particle.
class CreateNewBaseAtom : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  const char* ClassName() const override { return "CreateNewBaseAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  int32_t baseGroup = -1;
  SoundAction soundCreation;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    // Marks this data in a save, so the number must stay as it is and differ from that of other
    // data types.
    int32_t GetSaveType() override { return 227; }
    void Archive(GameArchive& ar) override;
    int32_t done = 0;
  };
};

// Hangs the listed groups' collections under each atom once; the saved mark keeps a loaded atom
// from getting them a second time.
class AddSubCollectionsToAtom : public AtomCollectionModifier {
 public:
  using AtomCollectionModifier::AtomCollectionModifier;
  const char* ClassName() const override { return "AddSubCollectionsToAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  // At most kPSysGroups entries, each passing the group check in Validate.
  std::vector<int32_t> nextGroups;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 226; }
    void Archive(GameArchive& ar) override;
    uint8_t done = 0;
  };
};

class SetInitialRandomOrientations : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "SetInitialRandomOrientations"; }
  bool ApplyToCollection(AtomCollection* c) override;
};

// Hands atoms over to the collection of another group, provided the manager has one.
class UR_MoveAtomToBaseGroup : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_MoveAtomToBaseGroup"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  // At -1 the rule does nothing.
  int32_t groupToMoveTo = -1;
};

// The most atoms one creating run of a rule may make (files asking for more
// are refused).
inline constexpr int32_t kMaxAtomsPerRun = 1000;
