// Motion and following rules: velocity into position, gravity with and
// without a landscape floor (bounce, drag, impact sound, ripples), a noise
// wind, a timed straight move, four height rules, and the rules that glue
// atoms to the effect's origin, the parent atom, the cast position, the local
// hand, target objects or the effect points of a target.
// Contract: main thread; rules belong to their effect file; per-atom and
// per-collection data are saved with the game. GAME STATE for synchronised
// effects (the local-hand and cast-position rules only pull the drawing).
#pragma once

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class UpdateRuleGravity : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  // The returned name is the literal class name. The other rules here follow the same pattern, so
  // renaming a class means changing its string with it.
  const char* ClassName() const override { return "UpdateRuleGravity"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* collection) override;
  void ApplyToAtom(AtomCore* atom) override;
  // The qualified call is bound at compile time, so a shared walk runs this class's body even for
  // a subclass that overrides ApplyToAtom. A subclass that wants other work in the walk must
  // override WalkAtom itself.
  void WalkAtom(AtomCore* atom) override { UpdateRuleGravity::ApplyToAtom(atom); }
  float maxSpeed = 100.0f;
  float damping = 0.0f;
  bool useDamping = false;
  float gravity = 10.0f;
  bool useWind = false;
  float windMagnification = 100.0f;
  bool disableDampingForNonHuman = false;
  bool disableWindForNonHuman = false;

 protected:
  // Answers true and also widens the reach in terms, which is written without a null test, so the
  // caller must pass a real object. The position and height rules below return true and leave the
  // terms as they got them.
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    terms->reach = AtomReach::kRules;
    return true;
  }
};

// Inherits the gravity, damping and wind settings and replaces the collection and walk entry
// points. ApplyToAtom is not overridden, so a direct call to it on this rule still runs the plain
// gravity body.
class UpdateRuleGravityWithFloor : public UpdateRuleGravity {
 public:
  // useWind belongs to the base, so it cannot stand in the initialiser list and is set in the body
  // after the base default of false. A value loaded later through the property map can still
  // replace it.
  explicit UpdateRuleGravityWithFloor(PersistentOwner* owner) : UpdateRuleGravity(owner) { useWind = true; }
  const char* ClassName() const override { return "UpdateRuleGravityWithFloor"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  void BeginAtomWalk(AtomCollection* c) override;
  // Gets the atom alone, so values common to the whole walk have to reach it through walk_.
  // BeginAtomWalk therefore comes first for a collection.
  void WalkAtom(AtomCore* atom) override;
  void Impact(AtomCore* atom, const TW3DVector& position, float speed);
  float dampingHorizontalBounce = 0.5f;
  float dampingVerticalBounce = 0.5f;
  float groundDrag = 0.0f;
  // The three default thresholds rise, 5, then 20, then 40. Keep that order when tuning them, so
  // that the bands between them do not turn inside out.
  float impactSpeedSmall = 5.0f;
  float impactSpeedMedium = 20.0f;
  float impactSpeedLarge = 40.0f;
  SoundAction impactSound;
  TEventCondition* impactSoundCondition = nullptr;
  bool useSurfaceForBounce = false;
  bool checkShieldDeflections = false;
  int32_t minAlphaForImpactSoundOrRipple = 60;

  // Per-atom record of this rule, with a save type of its own, distinct from the 235, 241 and 196
  // used by the other data classes below.
  class AtomDataRipple : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 222; }
    void Archive(GameArchive& ar) override;
    TW3DVector lastRipple{0, 0, 0};
  };

 protected:
  // Replaces the gravity answer entirely. The reach set there applies here only if this override
  // sets it too.
  bool SharesAtomWalk(AtomWalkTerms* terms) const override;

 private:
  // The values of the walk begun last (main thread, one walk at a time).
  struct Walk {
    // There is one copy in the rule, not one per collection, so nothing that must outlast a walk
    // can be kept here.
    float dt = 0.0f;
    bool dampingOn = false;
    bool windOn = false;
    bool worldSpace = true;
  } walk_;
};

class UR_UpdatePosnFromVelocity : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_UpdatePosnFromVelocity"; }
  void ApplyToAtom(AtomCore* atom) override;

 protected:
  // The parameter is unnamed because the terms are left unchanged.
  bool SharesAtomWalk(AtomWalkTerms*) const override { return true; }
};

class UR_GustyWind : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_GustyWind"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float noiseFreq = 1.0f;
  float windSpeed = 1.0f;
  float damping = 0.1f;
  bool simWind = false;
};

class UR_MoveAtom : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_MoveAtom"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float startTime = 0.0f;
  float stopTime = 5.0f;
  bool moveSmoothly = false;
  TW3DVector start{0, 0, 0};
  TW3DVector stop{0, 0, 0};
};

// Splits the work in two: ApplyToAtom is shared by the four subclasses, and a subclass supplies
// just the height through Height. The shared-walk answer is inherited as well, so a new height
// rule needs no walk code.
class HeightRule : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  void ApplyToAtom(AtomCore* atom) override;
  // The new world height for ground height g and present height y; false to leave the atom.
  virtual bool Height(float ground, float y, float* out) = 0;

 protected:
  bool SharesAtomWalk(AtomWalkTerms*) const override { return true; }
};

class ForceConstantAltitude : public HeightRule {
 public:
  using HeightRule::HeightRule;
  const char* ClassName() const override { return "ForceConstantAltitude"; }
  void DeclareProperties(PropertyMap& map) override;
  // Both inputs are ignored, so the height is absolute: an altitude of 50 gives 50 over a hill and
  // over a valley alike.
  bool Height(float, float, float* out) override {
    *out = altitude;
    return true;
  }
  float altitude = 0.0f;
};

class ForceConstantHeight : public HeightRule {
 public:
  using HeightRule::HeightRule;
  const char* ClassName() const override { return "ForceConstantHeight"; }
  void DeclareProperties(PropertyMap& map) override;
  // Relative to the ground and blind to the present height, so the atom is pulled down as well as
  // up. With ground 35 and height 10 the result is 45.
  bool Height(float g, float, float* out) override {
    *out = g + height;
    return true;
  }
  float height = 10.0f;
};

class ForceMinimumHeight : public HeightRule {
 public:
  using HeightRule::HeightRule;
  const char* ClassName() const override { return "ForceMinimumHeight"; }
  void DeclareProperties(PropertyMap& map) override;
  bool Height(float g, float y, float* out) override {
    // Acts only below the minimum. With ground 20 and minHeight 10, an atom at 25 is raised to 30,
    // while one at 30 or higher is left alone. The negated test also leaves the atom alone when a
    // height is not a number.
    if (!(y - g < minHeight)) return false;
    *out = g + minHeight;
    return true;
  }
  float minHeight = 10.0f;
};

class ForceLandscapeHeight : public HeightRule {
 public:
  using HeightRule::HeightRule;
  const char* ClassName() const override { return "ForceLandscapeHeight"; }
  // Gives the same result as ForceConstantHeight with a height of 0, which is why it declares no
  // property of its own.
  bool Height(float g, float, float* out) override {
    *out = g;
    return true;
  }
};

class FollowOrigin : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "FollowOrigin"; }
  void ApplyToAtom(AtomCore* atom) override;
};

class UR_FollowParent : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_FollowParent"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  bool useParentsDrawOffset = false;
};

class UR_FollowCastPosn : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_FollowCastPosn"; }
  void ApplyToAtom(AtomCore* atom) override;
};

class UR_FollowLocalHand : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_FollowLocalHand"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  bool useGraspPos = true;
};

class UR_FollowTargets : public AtomCreateRule {
 public:
  // Clears one bit and keeps the other flags the base constructor set. UR_AtomsAtEPTarget inherits
  // its constructor unchanged and so keeps the bit as the base left it.
  explicit UR_FollowTargets(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_FollowTargets"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  bool removeTargetFromManager = true;
  bool removeAtomWhenTargetDies = false;
  bool useTWPointTargets = false;
  bool soundOneOnly = true;
  SoundAction soundCreate;

  // The target is held per atom here, so atoms of one collection can follow different things.
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 235; }
    void Archive(GameArchive& ar) override;
    // The base drops its own links first, then the target is nulled. The turn keeps its value, so
    // code that reads this data must allow for a turn without a target.
    void ForgetLinks() override {
      BaseAtomModifierData::ForgetLinks();
      target = nullptr;
    }
    int32_t turn = 0;
    // A plain pointer to a thing owned elsewhere: this class has no destructor that would delete
    // it.
    GameThing* target = nullptr;
  };
  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 241; }
    void Archive(GameArchive& ar) override;
    // Starts at 1 for a new collection, so the rule can tell fresh data from data whose flag it
    // has cleared.
    uint8_t flag = 1;
  };
};

class UR_AtomsAtEPTarget : public AtomCreateRule {
 public:
  using AtomCreateRule::AtomCreateRule;
  const char* ClassName() const override { return "UR_AtomsAtEPTarget"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  int32_t numExtraPoints = 0;

  // One target for the whole collection, unlike UR_FollowTargets, which stores one in each atom's
  // data.
  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 196; }
    void Archive(GameArchive& ar) override;
    // Same rule as for the per-atom data above: the pointer goes, the turn stays.
    void ForgetLinks() override {
      BaseCollectionModifierData::ForgetLinks();
      target = nullptr;
    }
    int32_t turn = 0;
    GameThing* target = nullptr;
  };
};
