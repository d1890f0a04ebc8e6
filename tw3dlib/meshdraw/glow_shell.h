// The glow shell's engine-wide values: how far the rim's fins stand out
// along the normals, the facing values between which the rim brightens, and
// how its texture coordinates are made. The world renderer's glow call-back
// sets the texture values and the distance before each glow; the drawer
// (TW3DPrimitive::DrawGlowShell, tw3dlib/mesh/mesh.h) only reads them.
//
// Contract: game thread only; one record for the whole engine. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DGlowShell {
  float distance = 1.0f;
  float rimThreshold = 0.57f;
  float rimLimit = 2.0f;
  std::int32_t generateTexture = 1;
  // Skinned primitives' generated coordinate: 1 view y, 2 view x, 3 view z,
  // any other value 0.
  std::uint8_t textureAxis = 1;
  float textureScale = 1.0f;
  float uOffset = 0.0f, vOffset = 0.0f;
  float outerStep = 0.2f;
  // Rigid primitives' generated coordinate: the view normal dotted with it.
  TW3DVector up{0, 1, 0};

  static TW3DGlowShell& Get();
  // Back to the start values above.
  static void Reset();
};
