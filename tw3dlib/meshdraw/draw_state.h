// TW3DDrawState: what the object and mesh drawing code fills before it hands
// primitives to the drawers of the software mesh pipeline (the object being
// drawn, its object-to-camera matrix, the bone cursor, colours, pass mask,
// light and the special drawers' inputs), and the counters the drawers keep.
// State that the render module already owns stays there and is read through
// it: the object colour, blend table, material and force-wrap switches
// (render_states.h, material.h), the submission hook (screen_triangles.h) and
// the current part and detail level (mesh_part.h).
//
// Contract: game thread only; one engine-wide record, reached through
// TW3DDrawState::Get(). The record borrows everything it points at (matrices,
// bones, objects, arrays); the caller keeps them alive while it draws.
// Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DDrawObject;
struct TW3DPrimitive;
struct TW3DMaterial;

// The rectangle of a shared texture that stands for a primitive's whole texture.
struct TW3DTexturePage {
  float uFrom, vFrom, uTo, vTo;
};

struct TW3DDrawState {
  const TW3DDrawObject* object = nullptr;
  TW3DPrimitive* primitive = nullptr;  // the primitive being drawn
  // The object-to-camera matrix (object matrix, then the camera matrix).
  const TW3DMatrix* objectMatrix = nullptr;
  // The bone matrix of the current part's first bone; skin runs index from it.
  const TW3DMatrix* boneCursor = nullptr;
  std::uint32_t objectSpecular = 0;
  // The lit and texture-page drawers haze each vertex by its own depth
  // (the temple rooms' drawing): a large wall fades along its length and a
  // small control by where it stands.
  bool vertexHaze = false;
  std::int32_t passMask = 7;  // 3 bits
  std::int32_t blendPairSwitch = 1;
  // The alternate-colour mode of the lit and overlay part walks (0: off).
  std::uint32_t alternateColour = 0;
  // The primitive whose material the submission hook may bind again.
  const TW3DPrimitive* callbackPrimitive = nullptr;
  // Index of the primitive being drawn within the current object.
  std::int32_t primitiveCounter = 0;

  // Lighting.
  TW3DVector objectLight{0, 1, 0};  // unit, object space
  TW3DMatrix inverseObject{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  std::int32_t ambient = 90;  // 0..255

  // Special drawers.
  const TW3DTexturePage* texturePage = nullptr;
  // One f32 per vertex (y), or three (x, y, z) with the object's wide
  // offsets; consumed in vertex order across primitives. Null: no offsets.
  const float* vertexOffsets = nullptr;
  std::uint32_t swirlColour = 0xFFFFFFFFu;
  // The amount the swirl draw was asked for; handed with the colour, the
  // faded-swirl drawer itself fades by height and turns by the clock.
  float swirlAmount = 0.0f;
  // After a lightmapped draw that asked for picking (null: nothing runs).
  void (*pickNearest2)() = nullptr;

  // Pick tests: the point (pixels), the depth (rhw) of the last hit, a
  // nearest-hit scan's depth and hit count (the caller clears the count),
  // and the texel test's interpolated u, v and rhw.
  std::int32_t pickX = 0, pickY = 0;
  float pickDepth = 0.0f;
  float nearestDepth = 0.0f;
  std::int32_t hitCount = 0;
  float pickU = 0.0f, pickV = 0.0f, pickRhw = 0.0f;

  // Cut drawers: the cut height in world units (the world clip plane's
  // fourth value), the dissolve passes' second-pass flag and the
  // construction draw's second-layer switch.
  float cutHeight = 0.0f;
  std::int32_t secondPass = 0;
  std::int32_t secondLayer = 1;

  // Environment-mapped drawers: the object's environment record (material
  // of the picture and the sub-rectangle it uses), the second-stage mode
  // override (0: the material's flags choose), the rotation of the mapping
  // (radians), the map's intensity per axis, the glass mode's alpha-only
  // switch and the reflection wobble UpdateEnvWobble refreshes each frame.
  const TW3DMaterial* envMaterial = nullptr;
  float envOffsetU = 0.0f, envOffsetV = 0.0f, envScaleRectU = 1.0f, envScaleRectV = 1.0f;
  std::int32_t secondModeOverride = 0;
  float envRotation = 0.0f;
  float envScaleU = 1.0f, envScaleV = 1.0f;
  std::uint8_t envAlphaOnly = 0;
  TW3DMatrix wobble{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  // The projector whose picture the projector passes lay over the mesh.
  const struct TW3DRasterProjector* projector = nullptr;
  // Set: highlight glow passes draw faceted reflections.
  std::int32_t facetReflectionMode = 0;

  // The matrix the drawers with world-space bones compose per skin run.
  TW3DMatrix composed{};

  static TW3DDrawState& Get();
  // Back to the start values above.
  static void Reset();
};
