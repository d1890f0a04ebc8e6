// Shared pieces of the special drawers (not a public interface): the
// detail-map texture coordinates, the vertex-offset cursor and the
// normalised object rotation.
#pragma once

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "twlib/simd/float_to_int.h"

namespace meshdraw {

// t - trunc(t), the truncation as the whole engine converts.
inline float Frac(float t) { return t - static_cast<float>(TWFloatToInt(t)); }

// The detail texture position of a mesh vertex: its normal against two
// columns of the object's normalised rotation plus a small positional term.
inline void DetailCoords(const TW3DVertex& in, const TW3DMatrix& e, float* tu, float* tv) {
  const float a = in.z + 0.3f * in.y + 20.0f;
  const float b = in.x + 0.1f * in.z;
  const float column1 = in.nx * e.m[1] + in.ny * e.m[4] + in.nz * e.m[7];
  const float column0 = in.nx * e.m[0] + in.ny * e.m[3] + in.nz * e.m[6];
  *tu = column1 + 0.2f * Frac(b - (static_cast<float>(TWFloatToInt(b)) + 2.5f));
  *tv = column0 + 0.2f * Frac(a - (static_cast<float>(TWFloatToInt(a)) + 2.5f));
}

// The current object's rotation, translation cleared and rows normalised
// (identity without an object).
inline TW3DMatrix NormalisedRotation() {
  const TW3DDrawObject* object = TW3DDrawState::Get().object;
  TW3DMatrix e{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  if (object == nullptr) return e;
  e = object->world;
  e.m[9] = e.m[10] = e.m[11] = 0.0f;
  e.NormaliseRows();
  return e;
}

// The next entry of the vertex-offset array added to a position (y only, or
// x, y, z with the object's wide offsets); the array moves on by one entry.
inline void TakeOffset(float* x, float* y, float* z) {
  TW3DDrawState& s = TW3DDrawState::Get();
  if (s.vertexOffsets == nullptr) return;
  if (s.object != nullptr && s.object->wideOffsets) {
    *x += s.vertexOffsets[0];
    *y += s.vertexOffsets[1];
    *z += s.vertexOffsets[2];
    s.vertexOffsets += 3;
  } else {
    *y += s.vertexOffsets[0];
    s.vertexOffsets += 1;
  }
}

// One vertex of a lit drawer that takes the vertex-offset array: offset, transform and project,
// then the diffuse light level of `base` toward the object light, and the specular colour.
inline void LightOffsetVertex(const TW3DVertex& in, const TW3DMatrix& m, std::uint32_t base,
                              std::uint32_t specular, Vertex& v) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DVector l = s.objectLight;
  float x = in.x, y = in.y, z = in.z;
  TakeOffset(&x, &y, &z);
  Transform(m, x, y, z, v);
  const std::int32_t intensity = TWFloatToInt(255.0f * (in.nx * l.x + in.ny * l.y + in.nz * l.z));
  v.diffuse = ScaleColour(base, LitLevel(intensity, s.ambient));
  v.specular = specular;
}

}  // namespace meshdraw
