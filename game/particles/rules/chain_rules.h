// Flocks, ropes, bending chains and spinning rings. UR_Flocking flies its
// collection's atoms as a flock about the collection's origin: pulled to the
// flock's centre, pushed from the nearest neighbour, matching the flock's
// velocity, all carried by a common drift toward the origin; each atom banks
// and pitches along its flight, or, drawn as a flat sprite, is turned on the
// screen along its velocity when drawn (the view is this machine's, so the
// game state never reads it).
// UR_Rope hangs its collection's atoms as a chain from the parent atom:
// fixed segment lengths, springs toward a rest direction carried in the
// parent's frame, gravity and damping.
// UR_Articulate lets a chain straighten itself: every inner atom is pushed
// the way that lessens the bend at it, the push damped by how fast the bend
// is already changing. UR_RingSpin turns every atom about its vertical axis,
// all the same number of turns a cycle but each eased in and out by its own
// gain, so that a ring fans out and closes up once a cycle.
//
// Contract: main thread, inside the game turn. GAME STATE: the scatter and
// the rest direction are the step's draws, the angles the particle system's
// fixed maths. The flock's drift is saved with its collection, and so are
// the rope's and the chain's first-update state, so that a loaded chain does
// not scatter a second time.
#pragma once

#include <cstdint>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class FloatProvider;

class UR_Flocking : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_Flocking"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;
  bool AdjustsDrawnAtoms() const override { return spriteRotation; }
  bool AdjustDrawnAtom(const AtomCollection& collection, const AtomCore& atom, const PSysDrawView& view,
                       PSysDrawAdjust* adjust) const override;

  // The strength a distance law gives at distance d: x = max(d, 0.01) x
  // `scaleModifier`; law 0 gives 1, law 1 x, law 2 x squared, taken as it is
  // when `direct`, else its reciprocal.
  static float Law(int32_t law, bool direct, float d, float scaleModifier);

  float kVelocityMatching = 1.0f;
  float kCentralAttraction = 1.0f;
  float kNeighbourAvoidance = 1.0f;
  float kNeighbourAccn = 0.0f;
  float kDamping = 0.0f;
  float kFlockDamping = 0.0f;
  float kIdealVel = 0.0f;
  float maxAccn = 10.0f;
  float maxVel = 100.0f;
  float scaleModifier = 1.0f;
  bool neighbourAccnInvert = false;
  int32_t axisChosen = 0;
  int32_t neighbourAccnType = 2;
  bool invertAccn = false;
  float gravityForBanking = 10.0f;
  float reducePitchBy = 1.0f;
  bool spriteRotation = true;
  int32_t idealVelAccnType = 1;
  bool invertAccnIdealVel = false;
  FloatProvider* localScale = nullptr;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    int32_t GetSaveType() override { return 208; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
    // The flock's common velocity.
    TW3DVector drift{0, 0, 0};
  };

 private:
  // The banking flight's turn of an atom flying at v, steered by a.
  void Bank(AtomCore* atom, const TW3DVector& v, const TW3DVector& a) const;
};

class UR_Rope : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_Rope"; }
  void DeclareProperties(PropertyMap& map) override;
  void AfterLoad() override;
  bool ApplyToCollection(AtomCollection* c) override;

  float ropeLength = 50.0f;
  float stiffness = 0.1f;
  float damping = 0.1f;
  float gravity = 10.0f;
  float averageDirections = 0.2f;
  float timeSlowdown = 1.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    // Save type 248, a number of this game's own: the rope's rest direction
    // must survive a load, or the loaded rope scatters again.
    int32_t GetSaveType() override { return 248; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
    TW3DVector rest{0, 0, 0};
  };
};

class UR_Articulate : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_Articulate"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // The step a bend's gradient is probed by, along each axis.
  static constexpr float kProbe = 0.1f;
  // How strongly a bend already changing damps the push (not a property).
  static constexpr float kAngularDamping = 1.0f;
  float kSpring = 1.0f;

  // The bend at e between the segments p-e and e-s, in radians; 0 when a
  // segment has no length (no bend to straighten there).
  static float BendAngle(const TW3DVector& p, const TW3DVector& e, const TW3DVector& s);

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    // Save type 249, a number of this game's own: saved so that a loaded
    // chain does not scatter again. The gradients are worked out afresh
    // every update, before any atom moves, and keep nothing between updates.
    int32_t GetSaveType() override { return 249; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
  };
};

class UR_RingSpin : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_RingSpin"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // The share of a cycle atom i of n has turned through at phase p (0..1):
  // the first atom evenly, the later ones eased by a gain that grows to
  // 0.5 + 0.5 q (q the spread, 0..1). A lone atom turns evenly.
  static float Eased(int32_t i, int32_t n, float q, float p);

  float angularVelocity = 0.1f;
  float percentToUse = 100.0f;
  int32_t nRevols = 1;
};
