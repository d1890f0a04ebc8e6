// Shadow texture records: one projected shadow each, a 32 x 32 alpha texture
// that the shadow renderer fills with a silhouette seen from a light, its
// blend-6 material, the ground rectangle it covers and the values that
// project a ground point into the texture. The engine keeps every record in
// one list (newest first), which the landscape pass walks.
//
// Contract: game thread only. Records are TW3DMem blocks owned by whoever
// created them (Destroy frees them); the list links them. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DTexture;
struct TW3DMaterial;

struct TW3DShadowTexture {
  TW3DShadowTexture* next;
  std::int32_t enabled;
  std::int32_t landscapeOnly;
  std::int32_t alpha;
  std::int32_t baseAlpha;
  float referenceHeight;
  float liveMinX, liveMaxX, liveMinZ, liveMaxZ;
  float minX, minZ, maxX, maxZ;  // published for the landscape pass
  float lightPlane;
  std::uint8_t mask[1024];
  TW3DVector lightPosition;
  TW3DVector lightDirection;
  TW3DTexture* texture;
  TW3DMaterial* material;
  const void* object;
  // The projection: rows for u, up and v and a translation (light space),
  // then the offsets and scales.
  float transform[12];
  float uOffset, kY, vOffset, su, sv;

  static TW3DShadowTexture* Create();
  static void Destroy(TW3DShadowTexture* record);
  static TW3DShadowTexture* Head();
  static int IsShown(const TW3DShadowTexture* record);
  // After the renderer filled the texture and the live bounds: `lightSpace`
  // is the renderer's light-space transform (rows u, up, v, translation).
  static void SetupProjection(TW3DShadowTexture* record, const float lightSpace[12], const TW3DVector& lightPosition);
  // Texture coordinates of a point; returns its depth along the light direction.
  static float ProjectParallel(const TW3DShadowTexture* record, const TW3DVector& point, float* u, float* v);
  static void ProjectFromLight(const TW3DShadowTexture* record, const TW3DVector& point, float* u, float* v,
                               float* depth);
};
