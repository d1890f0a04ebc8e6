// The tornado: UR_Tornado turns its collection into a moving funnel. One head
// atom carries three groups: the flying group (sprites whirling up the
// funnel, fake debris flung out of it, and the game's things it snatched),
// the dust at its foot and the spinning funnel meshes. The top stays over the
// collection's origin while the foot wanders round it on a noise path on the
// ground; the effect's position follows the foot and the spell hears where
// the foot is and how fast it goes (event 2). Every third game turn the
// funnel takes one thing near its foot that its spell lets it (event 7).
//
// Contract: main thread, inside the game turn. GAME STATE: the search walks
// the map in its fixed spiral order and every draw is the step's random
// source; carried things are held by their atoms' render particles (weak,
// checked each turn). Every data object is saved with its collection or atom.
#pragma once

#include <cstdint>
#include <string>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class AtomCore;
class FloatProvider;
class ParticleCreator;

class UR_Tornado : public AtomCreateRule {
 public:
  explicit UR_Tornado(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_Tornado"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float topHeight = 100.0f;
  int32_t wiggleCount = 5;
  float wiggleAmplitude = 10.0f;
  float baseRadius = 3.0f;
  float fadeOutTime = 10.0f;
  float fadeInTime = 4.0f;
  float topRadius = 50.0f;
  float baseScale = 1.0f;
  float topScale = 10.0f;
  float baseThetaDot = 15.0f;
  float topThetaDot = 2.0f;
  float thetaBias = 0.5f;
  float funnelBendParameter = 0.5f;
  float maxSearchDistance = 250.0f;
  float maxSearchDistanceWhenNoTargets = 100.0f;
  float localSearchDistance = 10.0f;
  float pauseBeforeAffectsGameObjects = 10.0f;
  bool useTornadoStrength = true;
  int32_t numAtomsToCreate = 100;
  int32_t groupToMoveToOnceDone = -1;
  int32_t groupToMoveToOnCloseDown = -1;
  int32_t groupMesh = -1;
  int32_t groupDebris = -1;
  int32_t groupFlying = -1;
  float k1Accn = 0.1f;
  bool showVelocityField = true;
  float scaleWhipUp = 1.0f;
  float topMoveFreq = 0.2f;
  float topMoveAmp = 40.0f;
  FloatProvider* tornadoScale = nullptr;
  float debrisSpeed = 10.0f;
  float debrisEmitRate = 2.0f;
  float debrisSpreadAngle = 1.0367256f;
  float debrisRadius = 10.0f;
  float debrisHeight = 10.0f;
  float pretendSpeed = 10.0f;
  float pretendEmitRate = 2.0f;
  float pretendSpreadAngle = 1.0367256f;
  float pretendRadius = 10.0f;
  float pretendHeight = 10.0f;
  float pretendGravity = 10.0f;
  float pretendBlendTime = 4.0f;
  float delayBeforeMove = 5.0f;
  float damping = 0.1f;
  ParticleCreator* spriteCreator = nullptr;
  ParticleCreator* debrisSpriteCreator = nullptr;
  ParticleCreator* pretendSmall = nullptr;
  ParticleCreator* pretendMedium = nullptr;
  ParticleCreator* pretendLarge = nullptr;
  float meshThetaDot = 2.0f;
  SoundAction soundTornado;
  float resourceAmountRemoveMin = 150.0f;
  float resourceAmountRemoveMax = 650.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 215; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
    TW3DVector foot{0, 0, 0};
    TW3DVector top{0, 0, 0};
    TW3DVector footVelocity{0, 0, 0};
    TW3DVector topVelocity{0, 0, 0};
    TW3DVector spare{0, 0, 0};
    float scale = 1.0f;
    float strength = 1.0f;
    uint8_t alpha = 0;
    float closeFade = 1.0f;
    uint8_t closing = 0;
  };
  // The dust's and the flying group's emission: atoms made and owed.
  class DebrisCollectionData : public BaseCollectionModifierData {
   public:
    explicit DebrisCollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 213; }
    void Archive(GameArchive& ar) override;
    float emitted = 0.0f;
    float budget = 0.0f;
  };
  class FlyingCollectionData : public DebrisCollectionData {
   public:
    explicit FlyingCollectionData(AtomCollectionModifier* owningRule = nullptr) : DebrisCollectionData(owningRule) {}
    int32_t GetSaveType() override { return 214; }
  };
  // A flying atom: 0 a carried thing, 1 fake debris, 2 a funnel sprite.
  class FlyingAtomData : public BaseAtomModifierData {
   public:
    explicit FlyingAtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    int32_t GetSaveType() override { return 212; }
    void Archive(GameArchive& ar) override;
    int32_t kind = 2;
    float heightTarget = 0.0f;
    float speedFactor = 0.0f;
  };

  // The funnel of the data's present state, t a height fraction (clamped).
  float RadiusAt(const CollectionData& d, float t) const;
  float SpriteSizeAt(const CollectionData& d, float t) const;
  TW3DVector AxisAt(const CollectionData& d, float t) const;
  float AngularSpeed(const CollectionData& d, float t, float speedFactor);

 private:
  void MoveFunnel(AtomCollection* c, CollectionData* d) const;
  void UpdateFlying(AtomCollection* f, CollectionData* d);
  void MakeFunnelSprites(AtomCollection* f, CollectionData* d);
  void EmitPretendDebris(AtomCollection* f, CollectionData* d);
  void SnatchObject(AtomCollection* f, CollectionData* d);
  void EmitDebris(AtomCollection* g, CollectionData* d);
  void SpinMeshes(AtomCollection* g, CollectionData* d) const;
};

// x^(ln b / ln 0.5), and Perlin's gain built on it.
float TornadoBias(float x, float b);
float TornadoGain(float t, float g);
