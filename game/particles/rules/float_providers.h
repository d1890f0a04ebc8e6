// The float providers of effect files: a constant, the effect's strength or
// update scale (clamped or not), and the parent atom's scale.
// Contract: main thread; providers belong to their effect file and are
// updated at the start of every step of every running effect of it.
#pragma once

#include "game/particles/modifier.h"

class ConstFloatProvider : public FloatProvider {
 public:
  using FloatProvider::FloatProvider;
  const char* ClassName() const override { return "ConstFloatProvider"; }
  void DeclareProperties(PropertyMap& map) override;
  void Update(PSysManager*) override { value = constValue; }
  float constValue = 0.0f;
};

class FloatProvider_ParentAtomScale : public FloatProvider {
 public:
  using FloatProvider::FloatProvider;
  const char* ClassName() const override { return "FloatProvider_ParentAtomScale"; }
  void DeclareProperties(PropertyMap& map) override;
  void Update(PSysManager*) override {}
  float GetValue(AtomCollection* collection) override;
  float scale = 1.0f;
};

// The clamping family: value = clamp(product x ScaleBy).
class ClampedFloatProvider : public FloatProvider {
 public:
  ClampedFloatProvider(PersistentOwner* owner, float low, float high)
      : FloatProvider(owner), minimum(low), maximum(high) {}
  void DeclareProperties(PropertyMap& map) override;
  float Clamp(float x) const;
  float scaleBy = 1.0f;
  float minimum;
  float maximum;
};

class StrengthFloatProvider : public ClampedFloatProvider {
 public:
  explicit StrengthFloatProvider(PersistentOwner* owner) : ClampedFloatProvider(owner, -1000000.0f, 1000000.0f) {}
  const char* ClassName() const override { return "StrengthFloatProvider"; }
  void Update(PSysManager* manager) override;
};

class MagnitudeFloatProvider : public ClampedFloatProvider {
 public:
  explicit MagnitudeFloatProvider(PersistentOwner* owner) : ClampedFloatProvider(owner, -1000000.0f, 1000000.0f) {}
  const char* ClassName() const override { return "MagnitudeFloatProvider"; }
  void Update(PSysManager* manager) override;
};

class MagnitudeTimesStrengthFloatProvider : public ClampedFloatProvider {
 public:
  explicit MagnitudeTimesStrengthFloatProvider(PersistentOwner* owner) : ClampedFloatProvider(owner, 0.0f, 100.0f) {}
  const char* ClassName() const override { return "MagnitudeTimesStrengthFloatProvider"; }
  void Update(PSysManager* manager) override;
};

class RenderHandScaleFloatProvider : public FloatProvider {
 public:
  using FloatProvider::FloatProvider;
  const char* ClassName() const override { return "RenderHandScaleFloatProvider"; }
  void DeclareProperties(PropertyMap& map) override;
  void Update(PSysManager* manager) override;
  float scaleBy = 1.0f;
};

class RenderHandScaleTimesStrengthFloatProvider : public RenderHandScaleFloatProvider {
 public:
  using RenderHandScaleFloatProvider::RenderHandScaleFloatProvider;
  const char* ClassName() const override { return "RenderHandScaleTimesStrengthFloatProvider"; }
  void Update(PSysManager* manager) override;
};
