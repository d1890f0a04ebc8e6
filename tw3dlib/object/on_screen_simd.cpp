// The SSE twin of the on-screen test: both transforms of the sphere centre
// as broadcast rows, the screen centre's x and y together, and the four
// edge tests of the reject and of the wholly-inside answer as one packed
// compare each. Exact division keeps every answer and value equal to the
// plain test's.
#include <immintrin.h>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_state.h"

namespace {

// p (x, y, z in lanes 0..2) by the matrix: x r0 + y r1 + z r2 + t.
__m128 Transform(const TW3DMatrix& m, __m128 p) {
  const float* k = m.m;
  const __m128 r0 = _mm_setr_ps(k[0], k[1], k[2], 0.0f), r1 = _mm_setr_ps(k[3], k[4], k[5], 0.0f);
  const __m128 r2 = _mm_setr_ps(k[6], k[7], k[8], 0.0f), t = _mm_setr_ps(k[9], k[10], k[11], 0.0f);
  const __m128 x = _mm_shuffle_ps(p, p, 0x00), y = _mm_shuffle_ps(p, p, 0x55), z = _mm_shuffle_ps(p, p, 0xAA);
  return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, r0), _mm_mul_ps(y, r1)), _mm_mul_ps(z, r2)), t);
}

float Lane(__m128 v, int i) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return f[i];
}

}  // namespace

int TW3DObject::IsOnScreenSIMD(TW3DObject* object) {
  objectstate::Module& module = objectstate::Get();
  TW3DObjectFlags& flags = module.renderFlags;
  flags.onScreen = 0;
  flags.underPointer = 0;
  TW3DMesh* mesh = object->GetMesh();
  const TW3DCamera& cam = TW3DCamera::Get();
  const __m128 centre = mesh != nullptr ? _mm_setr_ps(mesh->boxCentre.x, mesh->boxCentre.y, mesh->boxCentre.z, 0.0f)
                                        : _mm_setzero_ps();
  const __m128 p = Transform(cam.cameraMatrix, Transform(object->matrix, centre));
  const float depth = Lane(p, 2);
  const float r = (mesh != nullptr ? mesh->radius : 0.0f) * object->scale;
  module.screen.depth = depth;
  if (depth + r < cam.nearDistance) return 0;
  module.screen.radius = r;
  const float* t = &object->matrix.m[9];
  const __m128 e = _mm_sub_ps(_mm_setr_ps(cam.eye.x, cam.eye.y, cam.eye.z, 0.0f), _mm_setr_ps(t[0], t[1], t[2], 0.0f));
  const __m128 e2 = _mm_mul_ps(e, e);
  const float eye2 = (Lane(e2, 0) + Lane(e2, 1)) + Lane(e2, 2);
  if (r * r > eye2) {
    object->SetClipping(true);
    flags.onScreen = flags.underPointer = 1;
    return 1;
  }
  // A sphere across the near plane has no screen circle: it is drawn, clipped.
  if (depth < cam.nearDistance) {
    object->SetClipping(true);
    flags.onScreen = 1;
    return 1;
  }
  const __m128 size = _mm_setr_ps(static_cast<float>(cam.width), static_cast<float>(cam.height), 0.0f, 0.0f);
  const __m128 d = _mm_set1_ps(depth);
  const __m128 radius = _mm_set1_ps(((r * cam.scaleX) * cam.halfWidth) / depth);
  // x = (px / depth + 1) half width, y = (1 - py / depth) half height.
  const __m128 q = _mm_xor_ps(_mm_div_ps(p, d), _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f));
  const __m128 xy = _mm_mul_ps(_mm_add_ps(q, _mm_set1_ps(1.0f)), _mm_setr_ps(cam.halfWidth, cam.halfHeight, 0.0f, 0.0f));
  const __m128 plus = _mm_add_ps(xy, radius), minus = _mm_sub_ps(xy, radius);
  // Wholly beyond an edge: x + R < 0, y + R < 0, x - R > width, y - R > height.
  const int beyond = _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(plus, _mm_setzero_ps()), _mm_cmpgt_ps(minus, size)));
  if ((beyond & 3) != 0) return 0;
  flags.onScreen = 1;
  const __m128 pointer = _mm_setr_ps(static_cast<float>(module.pointerX), static_cast<float>(module.pointerY), 0.0f, 0.0f);
  const __m128 dp = _mm_sub_ps(xy, pointer);
  const __m128 dp2 = _mm_mul_ps(dp, dp);
  const float rr = Lane(radius, 0) * Lane(radius, 0);
  if (rr > Lane(dp2, 0) + Lane(dp2, 1)) flags.underPointer = 1;
  // Wholly inside: x - R > 0, y - R > 0, x + R < width, y + R < height.
  const int inside = _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(minus, _mm_setzero_ps()), _mm_cmplt_ps(plus, size)));
  object->SetClipping((inside & 3) != 3);
  return 1;
}
