// Orbits and vapour. UR_SphereSurfaceTracer runs every atom of its collection
// over the surface of an ellipsoid about the collection's origin, each on its
// own random course at the rule's two angular speeds (a shield's sparks).
// UR_ForestPath does the same on an ellipsoid whose size and height follow
// two key-point curves over the collection's age (the forest's rising and
// falling leaves). UR_VapourEndEffect keeps an atom on the origin, turned
// along the origin's direction from the parent as it moves, sized by a float
// provider and fading in over eight and a half seconds.
//
// Contract: main thread, inside the game turn. GAME STATE: the random phases
// are the step's draws, the angles the particle system's fixed maths; every
// data object is saved with its atom. A float provider is read by the value
// its Update stored for this step.
#pragma once

#include <cstdint>
#include <string>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "game/particles/rules/orientation_rules.h"
#include "tw3dlib/maths/vector.h"

class FloatProvider;

// The data of both orbit rules: the first-update flag and three random
// phases (the third is drawn and saved, never used, so that the draws and the
// saved record stay as the effect files expect).
class OrbitAtomData : public BaseAtomModifierData {
 public:
  OrbitAtomData(AtomCollectionModifier* owningRule = nullptr, int32_t saveType = 203)
      : BaseAtomModifierData(owningRule), saveType_(saveType) {}
  int32_t GetSaveType() override { return saveType_; }
  void Archive(GameArchive& ar) override;
  uint8_t firstUpdate = 1;
  float phase[3] = {0.0f, 0.0f, 0.0f};

 private:
  int32_t saveType_;
};

class UR_SphereSurfaceTracer : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_SphereSurfaceTracer"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;

  float thetaSpeed = 1.0f;
  float phiSpeed = 1.0f;
  float sphereRadius = 1.0f;
  FloatProvider* scaleSphereRadius = nullptr;
  FloatProvider* scaleAlpha = nullptr;
  int32_t alpha = 255;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float scaleZ = 1.0f;
  bool orientToSurface = false;

  static constexpr int32_t kDataSaveType = 203;
};

class UR_ForestPath : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_ForestPath"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float thetaSpeed = 1.0f;
  float phiSpeed = 1.0f;
  float sphereRadius = 1.0f;
  FloatProvider* scaleSphereRadius = nullptr;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float scaleZ = 1.0f;
  KeyPointCurve radiusSpline{0.0f, 0.2f, 5.0f, 1.0f, 15.0f, 1.0f, 20.0f, 0.2f};
  KeyPointCurve heightSpline{0.0f, -1.0f, 5.0f, 6.0f, 30.0f, 6.0f, 33.0f, -5.2f};

  // A curve with fewer than two knots or with times that do not rise is
  // refused when its file loads, so every age has a value.
  static constexpr int32_t kDataSaveType = 205;
};

class UR_VapourEndEffect : public UpdateRule {
 public:
  using UpdateRule::UpdateRule;
  const char* ClassName() const override { return "UR_VapourEndEffect"; }
  void DeclareProperties(PropertyMap& map) override;
  void ApplyToAtom(AtomCore* atom) override;

  FloatProvider* scaleFactor = nullptr;

  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    int32_t GetSaveType() override { return 225; }
    void Archive(GameArchive& ar) override;
    uint8_t firstUpdate = 1;
  };
};
