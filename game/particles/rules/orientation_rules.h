// Orientation, spin, scale and key-point rules: atoms turned along their
// (smoothed) velocity, sprites given an angle, spins fed by the effect's
// parameter value, a constant spin about a principal axis, timed changes of
// scale and height stretch, scaling by the local camera's distance, and two
// rules that drive a value from a cubic spline over the atom's age.
// Contract: main thread; rules belong to their effect file; first-update
// values are kept in saved per-atom data. GAME STATE for synchronised
// effects, except the camera-based rules, which only synchronised effects
// must not use (they read the local camera).
#pragma once

#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class UR_OrientWithVelocity : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_OrientWithVelocity"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  int32_t alignAxis = 0;
  float spinSpeed = 0.5f;
  float smoothFactor = 0.8f;
  float proportionDefault = 0.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 234; }
    void Archive(GameArchive& ar) override;
    TW3DVector smoothed{0, 0, 0};
    float phase = 0.0f;
    uint8_t first = 1;
  };
};

class UR_OrientSpriteWithVelocity : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_OrientSpriteWithVelocity"; }
  void DeclareProperties(PropertyMap& map) override;
  // The smoothed velocity (game state); the angle it shows on screen comes
  // from the view and is drawn (AdjustDrawnAtom).
  void ApplyToAtom(AtomCore* atom) override;
  bool AdjustsDrawnAtoms() const override { return true; }
  bool AdjustDrawnAtom(const AtomCollection& collection, const AtomCore& atom, const PSysDrawView& view,
                       PSysDrawAdjust* adjust) const override;
  float smoothFactor = 0.8f;
  float proportionDefault = 0.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 195; }
    void Archive(GameArchive& ar) override;
    uint8_t first = 1;
    TW3DVector smoothed{0, 0, 0};
    float rate = 0.0f;
    uint8_t second = 0;
  };
};

class UR_OrientSpriteWithRandomAngle : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_OrientSpriteWithRandomAngle"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  float randomAngle = 1.5707964f;
  float defaultAngle = -1.5707964f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 230; }
    void Archive(GameArchive& ar) override;
    uint8_t first = 1;
    float angle = 0.0f;
  };
};

// The two spin rules share their properties and data.
class SpinRule : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  virtual bool Cubic() const = 0;
  virtual void Turn(AtomCore* atom, float theta) = 0;
  float scaleAngularVelocity = 1.0f;
  float timeToFade = 2.0f;
  float maxAngularVelocity = 1.0f;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    void Archive(GameArchive& ar) override;
    float w = 0.0f;
    uint8_t first = 1;
  };
  class SideData : public AtomData {
   public:
    using AtomData::AtomData;
    int32_t GetSaveType() override { return 231; }
  };
  class InitialData : public AtomData {
   public:
    using AtomData::AtomData;
    int32_t GetSaveType() override { return 232; }
  };

 protected:
  virtual AtomData* DataOf(AtomCore* atom) = 0;
};

class UR_SideSpin : public SpinRule {
 public:
  using SpinRule::SpinRule;
  const char* ClassName() const override { return "UR_SideSpin"; }
  bool Cubic() const override { return true; }
  void Turn(AtomCore* atom, float theta) override;

 protected:
  AtomData* DataOf(AtomCore* atom) override;
};

class UR_InitialSpin : public SpinRule {
 public:
  using SpinRule::SpinRule;
  const char* ClassName() const override { return "UR_InitialSpin"; }
  bool Cubic() const override { return false; }
  void Turn(AtomCore* atom, float theta) override;

 protected:
  AtomData* DataOf(AtomCore* atom) override;
};

class UpdateRuleRotatePrincipalAxis : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UpdateRuleRotatePrincipalAxis"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  float angularVel = 0.0f;
  int32_t axisChosen = 1;
};

// The data of a rule that is not in the registry, kept for saved games.
class UR_BankedTurningAtomData : public BaseAtomModifierData {
 public:
  using BaseAtomModifierData::BaseAtomModifierData;
  int32_t GetSaveType() override { return 223; }
  void Archive(GameArchive& ar) override;
  uint8_t flag = 1;
};

class TimedChangeRule : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;
  // u in [0, 1] of the change (1 for the stop value).
  virtual void Write(AtomCore* atom, float u) = 0;
  virtual bool StopWrittenAtEqual() const { return false; }
  float startTime = 0.0f;
  float stopTime = 5.0f;

 protected:
  bool SharesAtomWalk(AtomWalkTerms* terms) const override {
    terms->reach = AtomReach::kRules;
    return true;
  }
};

class UR_ChangeScale : public TimedChangeRule {
 public:
  using TimedChangeRule::TimedChangeRule;
  const char* ClassName() const override { return "UR_ChangeScale"; }
  void DeclareProperties(PropertyMap& map) override;
  void Write(AtomCore* atom, float u) override;
  float startScale = 1.0f, stopScale = 1.0f;
};

class UR_ChangeStretchHeight : public TimedChangeRule {
 public:
  using TimedChangeRule::TimedChangeRule;
  const char* ClassName() const override { return "UR_ChangeStretchHeight"; }
  void DeclareProperties(PropertyMap& map) override;
  void Write(AtomCore* atom, float u) override;
  bool StopWrittenAtEqual() const override { return true; }
  float startStretch = 1.0f, stopStretch = 1.0f;
};

class UR_ChangeScaleXYZ : public TimedChangeRule {
 public:
  using TimedChangeRule::TimedChangeRule;
  const char* ClassName() const override { return "UR_ChangeScaleXYZ"; }
  void DeclareProperties(PropertyMap& map) override;
  void Write(AtomCore* atom, float u) override;
  bool StopWrittenAtEqual() const override { return true; }
  float startScaleXZ = 1.0f, stopScaleXZ = 1.0f, startScaleY = 1.0f, stopScaleY = 1.0f;
};

class UR_ScaleByCameraDist : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_ScaleByCameraDist"; }
  void DeclareProperties(PropertyMap& map) override;
  // Stays on a collection of an owned effect (finishes at once otherwise);
  // it moves no state: the camera's distance scales the drawn atoms only.
  bool ApplyToCollection(AtomCollection* c) override;
  bool AdjustsDrawnAtoms() const override { return true; }
  // The drawn scale from the atom's distance to the eye (clamped at the
  // two distances, linear between them).
  bool AdjustDrawnAtom(const AtomCollection& collection, const AtomCore& atom, const PSysDrawView& view,
                       PSysDrawAdjust* adjust) const override;
  float cameraDistMin = 10.0f, cameraDistMax = 100.0f;
  float scaleAtCameraDistMin = 0.1f, scaleAtCameraDistMax = 1.0f;
};

// A key-point curve: knots {x, y, y''} prepared for a natural-free cubic
// spline with zero end slopes.
class KeyPointCurve {
 public:
  KeyPointCurve() = default;
  KeyPointCurve(std::initializer_list<float> pairs) { Set(std::vector<float>(pairs)); }
  void Set(const std::vector<float>& pairs);
  std::vector<float> Get() const;
  float Evaluate(float x) const;
  int32_t Count() const { return static_cast<int32_t>(knots_.size()); }
  // "" or why the curve cannot be evaluated (fewer than two knots, times not rising).
  std::string Check(const char* property) const;

 private:
  struct Knot {
    float x, y, y2;
  };
  std::vector<Knot> knots_;
};

class UR_KPStretchHeight : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_KPStretchHeight"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void ApplyToAtom(AtomCore* atom) override;
  float startTime = 0.0f, stopTime = 5.0f;
  KeyPointCurve keyPoints{0.0f, 1.0f, 5.0f, 1.0f};
};

class UR_KPMoveAtoms : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_KPMoveAtoms"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;
  float startTime = 0.0f, stopTime = 5.0f;
  bool movePropAtomIndex = false;
  KeyPointCurve keyPointsY{0.0f, 0.0f, 5.0f, 0.0f};
};
