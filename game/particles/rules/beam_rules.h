// Lines of light between two points. UR_SimpleBeam draws a bundle of
// wiggling beams from its collection's origin to each target object or
// position its effect is given: one atom per target, one sub-collection per
// beam, the beam's joints hung on a spline through a few control points
// that the noise wiggles and the land lifts. UR_Plasma draws short-lived
// arcs along a curved path whose ends and end directions a UR_PlasmaInf
// carrier gives: the arcs flicker (their end directions are redrawn every
// step), fade in and out over the carrier's duration and go 0.2 s after it.
//
// Contract: main thread, inside the effect's step. GAME STATE for a
// synchronised effect: every draw is the step's random source, the noise is
// the game's lattice and the land height the game's. A carrier belongs to
// the list it is in until the plasma takes it and deletes it; other objects
// of a plasma's list are dropped, not deleted. The beam's target object is a
// weak link, renewed each step while the object is active and dropped once
// it is not (the beam keeps its last target position). The data are saved
// with their atoms and collections.
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/pool.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class GameArchive;
class GameThing;

// A cubic spline through knots of increasing parameter, on three components
// at once.
class CubicVectorSpline {
 public:
  struct Knot {
    float t = 0.0f;
    TW3DVector value{0, 0, 0};
    TW3DVector second{0, 0, 0};
  };
  // The end slope at or above which that end is natural.
  static constexpr float kNaturalEnd = 0.99e30f;

  void Init() {
    knots.clear();
    clampedEnds = 1;
  }
  void Resize(int32_t count) { knots.assign(static_cast<std::size_t>(count > 0 ? count : 0), Knot()); }
  int32_t Count() const { return static_cast<int32_t>(knots.size()); }
  void SetKnot(int32_t i, float t, const TW3DVector& value);
  // The second derivatives: end slopes 0 with clamped ends, else natural ends.
  void Prepare();
  // The value at t; with no interval to evaluate (both ends of the interval
  // at one parameter) `out` is left as it was, and a spline of one knot
  // answers that knot.
  void Evaluate(float t, TW3DVector* out) const;
  void Archive(GameArchive& ar);

  std::vector<Knot> knots;
  int32_t clampedEnds = 1;
};

// The sub-collection data of a beam or an arc: its spline and its place in
// the bundle.
class BeamPathData : public BaseCollectionModifierData {
 public:
  BeamPathData(AtomCollectionModifier* owningRule = nullptr, int32_t type = 185)
      : BaseCollectionModifierData(owningRule), saveType_(type) {}
  int32_t GetSaveType() override { return saveType_; }
  void Archive(GameArchive& ar) override;
  CubicVectorSpline spline;
  int32_t beamIndex = 0;
  int32_t beamCount = 1;

 private:
  int32_t saveType_;
};

// What both rules share: the wiggle of the inner control points and the
// joints hung on the spline.
struct BeamShape {
  float wiggleFreq = 4.0f;
  float randomFrac = 0.1f;
  // Displaces control point P at parameter t of a beam by the noise at phase
  // s: across in x and z, only upward in y, none at the ends.
  void Wiggle(TW3DVector* p, float t, float s, int32_t beamIndex) const;
  // Puts the k-th of the sub-collection's atoms at spline(k / (count - 1))
  // with a base scale from lo at the ends to hi in the middle (a lone joint
  // sits in the middle).
  static void PlaceJoints(AtomCollection* s, const CubicVectorSpline& spline, float lo, float hi);
};

class UR_SimpleBeam : public AtomCreateRule {
 public:
  explicit UR_SimpleBeam(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_SimpleBeam"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  static constexpr int32_t kPathSaveType = 185;

  int32_t beamGroup = -1;
  int32_t maxJointsPerFork = 0;
  int32_t numSplinePoints = 5;
  int32_t numBeams = 3;
  float wiggleSpeed = 1.0f;
  float speedV = 1.0f;
  float minHeight = 0.0f;
  float forkScaleMin = 1.0f;
  float forkScaleMax = 1.0f;
  BeamShape shape;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 191; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override {
      BaseAtomModifierData::ForgetLinks();
      target = nullptr;
    }
    int32_t stamp = 0;
    GameThing* target = nullptr;
    TW3DVector targetPosition{0, 0, 0};
    TW3DVector origin{0, 0, 0};
  };

 private:
  // False when a chain could not be made for a beam.
  bool MakeBeamAtom(AtomCollection* c);
  void UpdateBeams(AtomCollection* c, AtomCore* atom);
};

// The game's order for one plasma arc.
class UR_PlasmaInf : public PSysBase {
 public:
  UR_PlasmaInf() = default;
  UR_PlasmaInf(const TW3DVector& from, const TW3DVector& to, const TW3DVector& fromDirection,
               const TW3DVector& toDirection, float seconds, float speed, uint8_t strength)
      : start(from), end(to), startDirection(fromDirection), endDirection(toDirection), duration(seconds),
        speedFactor(speed), intensity(strength) {}
  int32_t GetSaveType() override { return 186; }
  // The start direction is written twice (the record's layout); a read takes
  // the second copy.
  void Archive(GameArchive& ar) override;
  TW3DVector start{0, 0, 0};
  TW3DVector end{0, 0, 0};
  TW3DVector startDirection{0, 0, 0};
  TW3DVector endDirection{0, 0, 0};
  float duration = 0.0f;
  float speedFactor = 1.0f;
  uint8_t intensity = 255;
};

class UR_Plasma : public AtomCreateRule {
 public:
  explicit UR_Plasma(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_Plasma"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  static constexpr int32_t kPathSaveType = 188;
  // Seconds an arc stays after its duration.
  static constexpr float kLinger = 0.2f;
  // The alpha of an arc at fraction f of its duration.
  static uint8_t ArcAlpha(uint8_t intensity, int32_t maxAlpha, float f);

  float scaleTangents = 1.0f;
  float randomTangents = 0.2f;
  int32_t jointsPerArc = 19;
  ParticleCreator* chainCreator = nullptr;
  int32_t maxAlpha = 255;
  int32_t beamGroup = -1;
  int32_t numSplinePoints = 5;
  int32_t numBeams = 3;
  float wiggleSpeed = 1.0f;
  float speedV = 1.0f;
  float forkScaleMin = 1.0f;
  float forkScaleMax = 1.0f;
  BeamShape shape;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 189; }
    void Archive(GameArchive& ar) override;
    TW3DVector start{0, 0, 0};
    TW3DVector end{0, 0, 0};
    TW3DVector startDirection{0, 0, 0};
    TW3DVector endDirection{0, 0, 0};
    float duration = 0.0f;
    float speedFactor = 1.0f;
    uint8_t intensity = 0;
  };

 private:
  void MakeArcAtom(AtomCollection* c, const UR_PlasmaInf& carrier);
  void UpdateArc(AtomCollection* s, const AtomData& d, float age);
};
