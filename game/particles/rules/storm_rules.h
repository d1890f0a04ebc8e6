// The storm clouds: UR_CloudGather keeps a fixed number of puffs circling in
// towards the cloud's origin (each grows, greys and flattens as it ages and
// starts again at the rim), lets lightning flicker from puff to puff while
// the effect has a spell, raises a tornado group under a tornado's cloud and
// keeps a weather storm (the storm list's) centred on the cloud.
// UR_CloudMoverNew drifts a collection's atoms with the climate's wind and
// keeps the spell's map position on them. UR_StormCast makes a ring of atoms
// about a centre atom riding along the emit direction; the ring contracts,
// then widens and fades out.
//
// Contract: main thread, inside the game turn. GAME STATE: every draw is the
// step's random source; the cloud's weather storm is a storm of the storm
// list (saved there; the cloud saves its place and a load finds it again,
// ResolveLoadedCloudWeather). The cloud's data owns its lightning collection
// while that hangs under no puff.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class AtomCore;
class FloatProvider;
class GameArchive;
class TW3DStorm;
struct TW3DStormParams;

class UR_CloudMoverNew : public AtomCollectionModifier {
 public:
  explicit UR_CloudMoverNew(PersistentOwner* owner) : AtomCollectionModifier(owner) { kindFlags |= kRuleUpdate; }
  const char* ClassName() const override { return "UR_CloudMoverNew"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  float windDamping = 0.06f;
  float windMagnification = 60.0f;
  float delayBeforeMove = 0.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 209; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
  };
};

class UR_CloudGather : public AtomCreateRule {
 public:
  explicit UR_CloudGather(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_CloudGather"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float windMaxSpeed = 100.0f;
  float windMinSpeed = 40.0f;
  float magnitudeForWindMaxSpeed = 100.0f;
  float magnitudeForWindMinSpeed = 20.0f;
  float maxRadius = 100.0f;
  int32_t numAtoms = 20;
  float timeToForm = 10.0f;
  float maxAngularSpeed = 0.3f;
  float fracToMaxSize = 0.5f;
  int32_t maxColor = 255;
  int32_t minColor = 50;
  FloatProvider* radiusProvider = nullptr;
  FloatProvider* scaleProvider = nullptr;
  FloatProvider* cloudHeight = nullptr;
  float minScaleFactor = 0.0f;
  float maxScaleFactor = 1.0f;
  int32_t minAlpha = 100;
  int32_t maxAlpha = 100;
  float specLife = 0.2f;
  int32_t lightningGroup = -1;
  int32_t tornadoGroup = 10;
  float lightningLife = 0.5f;
  float lightningDelay = 4.0f;
  float switchLife = 0.5f;
  bool createAllAtOnce = false;
  float heightVaryAmount = 0.0f;
  float cloudRatioMaxCollection = 2.0f;
  float collectionRadiusInitialScale = 3.0f;
  float maxCloudRatio = 5.0f;
  float minCloudRatio = 1.0f;
  SoundAction soundLightning;
  float maxRadiusSmallSound = 25.0f;
  float maxRadiusMediumSound = 50.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr);
    // Deletes a lightning collection it holds and ends its weather storm.
    ~CollectionData() override;
    int32_t GetSaveType() override { return 210; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override;
    int32_t HeldCollectionCount() const override { return 1; }
    const AtomCollection* HeldCollection(int32_t) const override {
      return lightningReleased != 0 ? lightningCollection : nullptr;
    }

    float emitBudget = 0.0f;
    int32_t emittedCount = 0;
    uint8_t firstUpdate = 1;
    float emitRate = 0.0f;
    float nextLightningAge = 0.0f;
    float lightningEndAge = 0.0f;
    float spinDirection = 1.0f;
    AtomCollection* lightningCollection = nullptr;
    AtomCore* lightningAtom = nullptr;
    uint8_t lightningReleased = 0;
    uint8_t hasSpell = 0;
    uint8_t formed = 0;
    uint8_t makesWeather = 0;
    TW3DVector emitDirection{0, 0, 0};
    TW3DStorm* weather = nullptr;
    // A loaded cloud's storm: its place in the storm list until the storms
    // are read (-1: none).
    int32_t loadedWeatherPlace = -1;
    CollectionData* pendingNext = nullptr;
  };

  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    int32_t GetSaveType() override { return 211; }
    void Archive(GameArchive& ar) override;
    float radius = 0.0f;
    float angle = 0.0f;
    float spare = 0.0f;
    uint8_t lit = 0;
    float litAge = 0.0f;
    float heightVary = 0.0f;
  };

  // The weather block of a cloud whose origin is o (the rule's values, the
  // manager's strength and scale, the data's emit direction and spell).
  void FillWeatherParams(TW3DStormParams* block, AtomCollection* c, const CollectionData& d,
                         const TW3DVector& o) const;

 private:
  void InitCloudAtom(AtomCore* a, AtomData* d) const;
  AtomCore* MakePuff(AtomCollection* c, CollectionData* d);
  void CreateAllAtoms(AtomCollection* c, CollectionData* d);
  void Strike(AtomCollection* c, CollectionData* d, const std::vector<AtomCore*>& candidates);
};

class UR_StormCast : public AtomCreateRule {
 public:
  explicit UR_StormCast(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_StormCast"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  int32_t numAtoms = 30;
  float thetaDotMaxRadius = 1.0f;
  float thetaDotMinRadius = 1.0f;
  float maxRadius = 1.0f;
  float minRadius = 0.2f;
  float radiusDot = 2.0f;
  float initHeight = 5.0f;
  float thetaDotSpread = 0.5f;
  float initScaleSpread = 0.5f;
  float initRadiusSpread = 0.7f;
  float dispersalAge = 6.0f;
  float accnStartTime = 1.0f;
  float accnEndTime = 4.0f;
  float fadeOutTime = 2.0f;
  float maxSpeed = 20.0f;

  // Both are saved, so that a loaded ring goes on rather than making a
  // second ring round the first.
  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 243; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
    TW3DVector velocity{0, 0, 0};
    float radius = 0.0f;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    int32_t GetSaveType() override { return 244; }
    void Archive(GameArchive& ar) override;
    float angle = 0.0f;
    float angularFactor = 0.0f;
    float radiusFactor = 0.0f;
  };
};

// After the storm list of a save is read: every cloud loaded since the last
// call takes its storm at its saved place; false (the file fails) for a
// place outside the list.
bool ResolveLoadedCloudWeather(GameArchive& ar);
// Before a read: no cloud waits for its storm. A read refused before its
// storms were reached leaves the clouds it met waiting (they belong to that
// file's storm list); the next read, the running game put back, must not
// look them up in its own.
void ForgetLoadedCloudWeather();
