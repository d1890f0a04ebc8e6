// Appearance rules: alpha by age, by height or once a condition turns true,
// a collection's alpha, alpha and scale from float providers, the parent's
// colour, playing the animation and a tumble driven by speed. Also the
// removal and state rules: death by age, at random, after close-down or after
// a condition; landscape collision; events to the spell; the deflected mark
// and the effect's close-down.
// Contract: main thread; rules belong to their effect file; the two kinds of
// per-atom data are saved with the game. GAME STATE for synchronised effects.
#pragma once

#include "game/particles/modifier.h"

// Adds no properties and no per-atom state: the class supplies only its name and the per-atom
// step.
class AR_SetAnimPlay : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_SetAnimPlay"; }
  void ApplyToAtom(AtomCore* atom) override;
};

// Holds no state either, so whatever it needs from the parent has to be reached through the atom
// handed to ApplyToAtom, which is its only argument.
class AR_GetColorFromParent : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_GetColorFromParent"; }
  void ApplyToAtom(AtomCore* atom) override;
};

class AR_FadeAlpha : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_FadeAlpha"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* collection) override;
  void ApplyToAtom(AtomCore* atom) override;
  // The qualified name calls this class's ApplyToAtom directly, without virtual dispatch. A
  // subclass that overrides ApplyToAtom must override WalkAtom too, or the shared walk would go on
  // running this version.
  void WalkAtom(AtomCore* atom) override { AR_FadeAlpha::ApplyToAtom(atom); }
  // The defaults describe a fade in, from alpha 0 at time 0 to alpha 255 at time 5. Swapping the
  // two alphas makes it a fade out.
  float startTime = 0.0f, stopTime = 5.0f;
  int32_t startAlpha = 0, stopAlpha = 255;

 protected:
  // Agrees to the shared walk and leaves the terms as the caller filled them. If ApplyToAtom comes
  // to touch more than it does now, the terms have to be declared here.
  bool SharesAtomWalk(AtomWalkTerms*) const override { return true; }
};

// Overrides only the collection step, so one result serves the whole collection instead of one for
// each atom as in AR_FadeAlpha.
class AR_FadeCollectionAlpha : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_FadeCollectionAlpha"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float startTime = 0.0f, stopTime = 5.0f;
  int32_t startAlpha = 0, stopAlpha = 255;
  // Changes what startTime and stopTime are measured from, so a pair tuned for one setting has to
  // be tuned again for the other.
  bool timesAreAfterCloseDown = false;
  bool setAlphaAfterStopTime = false;
};

// One rule object serves many atoms, so the moment a fade begins and the values it begins from are
// kept per atom in AtomData, not in the rule.
class AR_FadeOutOnceConditionTrue : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_FadeOutOnceConditionTrue"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float timeToFadeOut = 2.0f;
  // Two independent switches: the defaults select alpha and leave scale alone, and both may be on
  // together.
  bool fadeAlpha = true;
  bool shrinkScale = false;
  // Null by default, so code that uses it has to allow for an effect that names no condition.
  TEventCondition* conditionStartFadeOut = nullptr;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    // Identifies this kind of per-atom data in a save. It has to stay fixed and differ from other
    // kinds, such as the 233 used further down.
    int32_t GetSaveType() override { return 218; }
    void Archive(GameArchive& ar) override;
    uint8_t fading = 0;
    float startAge = 0.0f;
    // The starting alpha and scale are kept because a fade overwrites the live ones. Working from
    // the live value would compound, as in 200, 100, 50, instead of following a straight line.
    float startAlpha = 0.0f;
    float startBaseScale = 0.0f;
  };
};

class AR_FadeAlphaWithHeightAboveLandscape : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AR_FadeAlphaWithHeightAboveLandscape"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float refHeight = 100.0f;
  // Both ends default to 255, so height makes no difference until at least one of them is changed.
  int32_t alphaAtZero = 255, alphaAtRefHeight = 255;
};

class AppearanceRuleFadeOut : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AppearanceRuleFadeOut"; }
  void DeclareProperties(PropertyMap& map) override;
  // The other rules in this header leave Validate to their base class; this one adds a check of
  // its own.
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  float vanishAge = 10.0f;

 protected:
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    // The reach is set explicitly here, where AR_FadeAlpha leaves it as given. Keep it in step
    // with what ApplyToAtom touches.
    terms->reach = AtomReach::kRules;
    return true;
  }
};

class AppearanceRuleTumble : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "AppearanceRuleTumble"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float tumbleSpeed = 0.0f, maxTumbleSpeed = 0.0f;
  bool restrictMaxRotation = false;
};

// Applied atom by atom, so the provider can give each atom a different alpha. SetCollectionAlpha
// is the counterpart that works once per collection.
class SetAtomAlpha : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "SetAtomAlpha"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  // The class has no destructor that would free the provider, and the pointer is null until the
  // effect's data fills it.
  FloatProvider* alpha = nullptr;
};

class SetCollectionAlpha : public AppearanceUpdateRule {
 public:
  using AppearanceUpdateRule::AppearanceUpdateRule;
  const char* ClassName() const override { return "SetCollectionAlpha"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  FloatProvider* alpha = nullptr;
};

// Derives from UpdateRule and not from AppearanceUpdateRule, so code that picks out appearance
// rules by type does not include it.
class SetScale : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "SetScale"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  FloatProvider* scale = nullptr;
};

// ---------------------------------------------------------------------------
// Removal and state

class RemoveRuleOldAgeOnly : public RemoveRule {
 public:
  using RemoveRule::RemoveRule;
  const char* ClassName() const override { return "RemoveRuleOldAgeOnly"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ShouldRemove(AtomCollection*, AtomCore* atom) override;
  int32_t minAtoms = 0;
  float dieAge = 0.0f;

 protected:
  // Taking the atom out frees it and what it holds.
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    // Assigned, not OR-ed, so any effects bits the caller had put in the terms are replaced.
    terms->effects = kAtomWorkPool | kAtomWorkGame;
    return true;
  }
};

// Does not override SharesAtomWalk, so the base class's answer stands, unlike in the age and
// close-down rules.
class RemoveRuleProb : public RemoveRule {
 public:
  using RemoveRule::RemoveRule;
  const char* ClassName() const override { return "RemoveRuleProb"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ShouldRemove(AtomCollection* c, AtomCore* atom) override;
  int32_t minAtoms = 0;
  float removeFreq = 0.0f;
};

class RemoveRuleAfterCloseDown : public RemoveRule {
 public:
  using RemoveRule::RemoveRule;
  const char* ClassName() const override { return "RemoveRuleAfterCloseDown"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ShouldRemove(AtomCollection* c, AtomCore* atom) override;
  float delay = 0.0f;

 protected:
  // Taking the atom out frees it and what it holds.
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    terms->effects = kAtomWorkPool | kAtomWorkGame;
    return true;
  }
};

class RemoveRuleAfterConditionTrue : public RemoveRule {
 public:
  using RemoveRule::RemoveRule;
  const char* ClassName() const override { return "RemoveRuleAfterConditionTrue"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ShouldRemove(AtomCollection* c, AtomCore* atom) override;
  float delay = 0.0f;
  TEventCondition* conditionForRemove = nullptr;

  // Keeps the age at which an atom was armed, so that the delay can be measured for each atom:
  // armed at age 3 with a delay of 2 points to age 5.
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 233; }
    void Archive(GameArchive& ar) override;
    uint8_t armed = 0;
    float armingAge = 0.0f;
  };
};

class LandscapeCollide : public AtomCollectionModifier {
 public:
  explicit LandscapeCollide(PersistentOwner* owner) : AtomCollectionModifier(owner) {
    // OR-ed in so that flags set by the base constructor survive. The base is
    // AtomCollectionModifier and not RemoveRule, so the class has to mark itself as a rule that
    // removes atoms.
    kindFlags |= kRuleRemove | kRuleLandscapeCollide;
  }
  const char* ClassName() const override { return "LandscapeCollide"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  bool sendEvent = true;

 protected:
  // An event to the spell, and the atom taken out.
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    terms->effects = kAtomWorkPool | kAtomWorkGame;
    return true;
  }
};

// Has no property of its own, so there is no switch like LandscapeCollide's sendEvent to turn the
// event off.
class EventAlways : public AtomCollectionModifier {
 public:
  using AtomCollectionModifier::AtomCollectionModifier;
  const char* ClassName() const override { return "EventAlways"; }
  void ApplyToAtom(AtomCore* atom) override;
};

class SetAtomHasBeenDeflected : public AtomCollectionModifier {
 public:
  using AtomCollectionModifier::AtomCollectionModifier;
  const char* ClassName() const override { return "SetAtomHasBeenDeflected"; }
  void ApplyToAtom(AtomCore* atom) override;
};

// A per-atom step for an effect-wide change, so several atoms may ask for the same close-down and
// a repeated request has to be harmless.
class SetPSysCloseDown : public AtomCollectionModifier {
 public:
  using AtomCollectionModifier::AtomCollectionModifier;
  const char* ClassName() const override { return "SetPSysCloseDown"; }
  void ApplyToAtom(AtomCore* atom) override;
};

// The rule module's empty game hooks.
int PSysKeyHook(int32_t key, int32_t flags);
// The input arrives as an opaque pointer, which keeps platform input types out of this header.
int PSysMouseHook(const void* input, int32_t button1, int32_t button2);
void PSysTurnHook();
void PSysFrameHook();
void PSysInterfaceHook();
