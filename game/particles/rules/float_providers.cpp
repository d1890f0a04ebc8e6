/*
 * Supplies numbers to effect rules, either fixed in the effect file or taken from the running
 * effect. Most classes compute their number in Update and keep it in value, so it is as fresh as
 * the last Update; the parent atom's scale differs per collection and is therefore worked out on
 * request in GetValue.
 */
#include "game/particles/rules/float_providers.h"

#include "game/particles/class_registry.h"
#include "game/particles/collection.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"

void ConstFloatProvider::DeclareProperties(PropertyMap& map) {
  FloatProvider::DeclareProperties(map);
  map.AddFloatProperty("ConstValue", &constValue, 0, 100);
}

void FloatProvider_ParentAtomScale::DeclareProperties(PropertyMap& map) {
  FloatProvider::DeclareProperties(map);
  map.AddFloatProperty("Scale", &scale, 0, 100);
}

float FloatProvider_ParentAtomScale::GetValue(AtomCollection* collection) {
  // A collection that hangs on no atom gets 1, without the Scale property applied.
  if (collection == nullptr || collection->parentAtom == nullptr) return 1.0f;
  const AtomCore* parent = collection->parentAtom;
  return parent->baseScale * parent->scale * scale;
}

void ClampedFloatProvider::DeclareProperties(PropertyMap& map) {
  FloatProvider::DeclareProperties(map);
  map.AddFloatProperty("ScaleBy", &scaleBy, 0, 100);
  map.AddFloatProperty("Minimum", &minimum, 0, 100);
  map.AddFloatProperty("Maximum", &maximum, 0, 100);
}

// Both limits are inclusive. The minimum is tested first, so it wins if the two limits are set the
// wrong way round.
float ClampedFloatProvider::Clamp(float x) const {
  if (x <= minimum) return minimum;
  if (x >= maximum) return maximum;
  return x;
}

void StrengthFloatProvider::Update(PSysManager* m) { value = Clamp(m->params.scale * scaleBy); }
void MagnitudeFloatProvider::Update(PSysManager* m) { value = Clamp(m->strength * scaleBy); }
// With the default limits of 0 and 100, a strength of 30, an update scale of 4 and ScaleBy 1 give
// 120, which is held at 100.
void MagnitudeTimesStrengthFloatProvider::Update(PSysManager* m) {
  value = Clamp(m->strength * m->params.scale * scaleBy);
}

void RenderHandScaleFloatProvider::DeclareProperties(PropertyMap& map) {
  FloatProvider::DeclareProperties(map);
  map.AddFloatProperty("ScaleBy", &scaleBy, 0, 10);
}

// Same product as MagnitudeFloatProvider, but without limits.
void RenderHandScaleFloatProvider::Update(PSysManager* m) { value = m->strength * scaleBy; }
void RenderHandScaleTimesStrengthFloatProvider::Update(PSysManager* m) {
  value = m->strength * m->params.scale * scaleBy;
}

// Each name here equals the string its class returns from ClassName(); change both together.
// ClampedFloatProvider is only a base and is not registered.
void RegisterFloatProviders(ClassRegistry& r) {
  const auto k = PersistentClassKind::FloatProvider;
  r.Register("ConstFloatProvider", k, MakePersistent<ConstFloatProvider>);
  r.Register("FloatProvider_ParentAtomScale", k, MakePersistent<FloatProvider_ParentAtomScale>);
  r.Register("StrengthFloatProvider", k, MakePersistent<StrengthFloatProvider>);
  r.Register("MagnitudeFloatProvider", k, MakePersistent<MagnitudeFloatProvider>);
  r.Register("MagnitudeTimesStrengthFloatProvider", k, MakePersistent<MagnitudeTimesStrengthFloatProvider>);
  r.Register("RenderHandScaleFloatProvider", k, MakePersistent<RenderHandScaleFloatProvider>);
  r.Register("RenderHandScaleTimesStrengthFloatProvider", k,
             MakePersistent<RenderHandScaleTimesStrengthFloatProvider>);
}
