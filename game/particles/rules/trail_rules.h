// Tails, streams and flickers. UR_Trail remembers where its collection's
// parent atom has been over its last updates and strings a fixed number of
// atoms along that path, fading and shrinking toward the tail.
// UR_WillowWisp streams atoms from the collection's origin at a steady rate
// (and, if asked, by the distance the origin moved), spread along the path
// the origin took in the step, each with the parent's velocity and a random
// part. LightningForkFlicker sets every atom of its collection to one of six
// alpha levels, changing at random times.
//
// Contract: main thread, inside the game turn. GAME STATE: every draw is the
// step's random source; a wisp's draw offsets toward the hand follow the
// spell's own hand (alike on every machine), never this machine's. Every
// data object is saved with its collection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class FloatProvider;

class UR_Trail : public AtomCreateRule {
 public:
  explicit UR_Trail(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_Trail"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float maxTrailLength = 10.0f;
  int32_t numAtoms = 5;
  int32_t numGameTurnsToSpreadOver = 10;
  int32_t headGroup = -1;
  int32_t trailGroup = -1;
  bool useNonLinearSpacing = true;
  bool useAlpha = true;
  bool useScaling = true;
  bool initTrailUsingVelocity = false;
  float fadeTailAlpha = 1.0f;
  float fadeTailScale = 1.0f;
  bool modifyAlpha = true;
  bool modifyScaling = true;
  bool useCombinedParentScale = false;
  bool useParentAlpha = false;
  bool scaleMaxTrailLengthWithParent = false;
  bool useParentsDrawOffset = false;

  // One remembered update of the parent: its place, its scale and its
  // orientation.
  struct Record {
    TW3DVector position{0, 0, 0};
    float value = 0.0f;
    TW3DMatrix orientation{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  };
  // The records blended: t = 0 the newer, 1 the older (its translation).
  static Record Blend(const Record& newer, const Record& older, float t);

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    // Save type 246 (243 is the storm ring's in this game's files).
    int32_t GetSaveType() override { return 246; }
    void Archive(GameArchive& ar) override;
    // A ring of `size` fresh records, empty.
    void Reset(int32_t size);
    // Record i: 0 the newest, count - 1 the oldest.
    const Record& At(int32_t i) const;
    void Push(const Record& r);
    uint8_t firstUpdate = 1;
    std::vector<Record> entries;
    int32_t count = 0;
    int32_t newest = -1;
  };

 private:
  void SetUp(AtomCollection* c, CollectionData* d);
  void Update(AtomCollection* c, CollectionData* d) const;
};

class UR_WillowWisp : public AtomCreateRule {
 public:
  explicit UR_WillowWisp(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_WillowWisp"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  bool addCastVelToInitPos = false;
  bool doDrawOffsets = false;
  float speed = 1.0f;
  float maxSpeed = 100.0f;
  float randomSpeed = 1.0f;
  float smoothingValue = 0.9f;     // kept in the file only
  float accelerationForCast = 1.0f;  // kept in the file only
  bool randomiseInitOrientation = false;
  int32_t maxAtoms = -1;
  float dieAge = 1.0f;
  bool initiallyVisible = true;  // kept in the file only
  bool drawOnFirstUpdate = true;
  SoundAction soundEmission;
  TEventCondition* emitConditionOfParent = nullptr;
  FloatProvider* adjustInitialScale = nullptr;
  FloatProvider* adjustInitialRandomVel = nullptr;
  float emitDueToMovingMaxRate = 0.0f;
  float emitDueToMovingDist = 10.0f;
  bool emitDueToMoving = false;
  float randomRadiusMin = 0.0f;
  float randomRadiusMax = 0.0f;
  bool useParentScale = false;
  bool deleteAtomsAtDieAge = true;

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 238; }
    void Archive(GameArchive& ar) override;
    TW3DVector lastOrigin{0, 0, 0};
    float accumulator = 0.0f;
    float emitted = 0.0f;
    uint8_t firstUpdate = 1;
  };

 private:
  void Emit(AtomCollection* c, CollectionData* d, const TW3DVector& origin, const TW3DVector& inherited,
            float prev, float acc, bool offsets);
};

class LightningForkFlicker : public AtomCollectionModifier {
 public:
  explicit LightningForkFlicker(PersistentOwner* owner) : AtomCollectionModifier(owner) {}
  const char* ClassName() const override { return "LightningForkFlicker"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  static constexpr int32_t kLevels = 6;
  static const uint8_t kAlphaLevels[kLevels];
  float flickerFreq = 1.0f;

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    // Save type 247 (244 is the storm ring atoms' in this game's files).
    int32_t GetSaveType() override { return 247; }
    void Archive(GameArchive& ar) override;
    float nextChange = 0.0f;
  };
};
