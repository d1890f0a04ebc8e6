// The complex objects' shadow casters: a shadow record per caster, its
// light placed against the sun but never below 45 degrees, its silhouette
// rendered from the object's shadow parts each frame.
#include <cmath>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "twlib/simd/float_to_int.h"

namespace {

TW3DComplexObject* AsComplex(TW3DObject* object) {
  return object != nullptr && object->HasShadowCaster() ? static_cast<TW3DComplexObject*>(object) : nullptr;
}

}  // namespace

void TW3DObject::CreateShadowCaster(TW3DObject* object) {
  TW3DComplexObject* complex = AsComplex(object);
  if (complex == nullptr || complex->shadowCaster != nullptr) return;
  TW3DShadowTexture* caster = TW3DShadowTexture::Create();
  if (caster == nullptr) return;
  // An object caster: shadows land on things as well as on the landscape.
  caster->landscapeOnly = 0;
  caster->object = complex->shadowObject;
  complex->shadowCaster = caster;
}

void TW3DObject::UpdateShadowCaster(TW3DObject* object) {
  TW3DComplexObject* complex = AsComplex(object);
  if (complex == nullptr || complex->shadowCaster == nullptr) return;
  TW3DShadowTexture* caster = complex->shadowCaster;
  if (complex->shadowOff != 0) {
    caster->enabled = 0;
    return;
  }
  caster->enabled = 1;
  const TW3DVector at = complex->Position();
  const TW3DObjectWorld& world = objectstate::Get().world;
  const float strength = world.shadowStrength != nullptr ? world.shadowStrength(at) : 255.0f;
  caster->alpha = strength >= 255.0f ? 255 : TWFloatToInt(strength * static_cast<float>(caster->baseAlpha) / 255.0f);
  if (caster->alpha == 0) return;
  // The light: toward the sun, at least 3 radii away across the ground and
  // at least as high as it is far.
  const float radius = complex->mesh != nullptr ? complex->mesh->radius : 0.0f;
  const float b = 3.0f * radius * complex->scale;
  const TW3DVector& sun = TW3DCamera::Get().lightPosition;
  float dx = sun.x - at.x, dy = sun.y - at.y, dz = sun.z - at.z;
  float e = std::sqrt(dx * dx + dz * dz);
  if (e < b) {
    if (e < 0.1f) dx += 1.0f, dz += 1.0f;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0f) {
      const float k = b / length;
      dx *= k, dy *= k, dz *= k;
    }
    e = std::sqrt(dx * dx + dz * dz);
  }
  if (e > 0.0f && dy / e < 1.0f) dy = e;
  caster->lightPosition = complex->lightFromAbove != 0 ? TW3DVector{at.x, at.y + 200.0f, at.z}
                                                       : TW3DVector{at.x + dx, at.y + dy, at.z + dz};
  caster->lightDirection =
      TW3DVector{at.x - caster->lightPosition.x, at.y - caster->lightPosition.y, at.z - caster->lightPosition.z};
  caster->referenceHeight = at.y;
  TW3DMesh::RenderShadowTexture(complex, complex->matrix, caster);
  const float lightSpace[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  TW3DShadowTexture::SetupProjection(caster, lightSpace, caster->lightPosition);
  caster->minX = caster->liveMinX;
  caster->minZ = caster->liveMinZ;
  caster->maxX = caster->liveMaxX;
  caster->maxZ = caster->liveMaxZ;
}
