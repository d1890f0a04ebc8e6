// TW3DDynamicTexture: the game's handle on one projected shadow, for things
// whose shadows cannot be baked into the ground (thrown and falling things,
// things held in the hand, effects). Every frame the object's mesh is drawn
// from a light into the handle's small shadow texture, and the landscape
// pass lays that texture over the blocks it falls on
// (TW3DLandscape::DrawProjectedShadow). The shadow fades with the object's
// distance from the camera against its size, and is not drawn at all for an
// object standing on a block far from the camera.
//
// Contract: game thread, inside the renderer's frame for Update. The handle
// (engine memory) owns its shadow texture record, which sits on the
// engine's shadow list until Free; the object is the caller's and must
// outlive each Update. Local-only: shadows never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DObject;
struct TW3DShadowTexture;
struct TW3DLandscapeBlock;

struct TW3DDynamicTexture {
  TW3DShadowTexture* record;
  std::int32_t cameraLight;  // 0: the light straight above the object; else the engine's light position

  static constexpr float kDefaultShadowDistance = 700.0f;
  static constexpr float kFadeStart = 50.0f;  // in units of the object's size
  static constexpr float kFadeEnd = 80.0f;
  static constexpr float kLightHeight = 15000.0f;

  // A handle with a landscape-only shadow record; null when memory runs out.
  static TW3DDynamicTexture* Create();
  static void Free(TW3DDynamicTexture* handle);
  // Renders the object's shadow into the record (nothing for a handle
  // without a record, a disabled record or an object that fades to 0).
  static void Update(TW3DDynamicTexture* handle, TW3DObject* object);
  // 0..255 by the object's block and its distance from the camera.
  static float ComputeFade(const TW3DObject* object);

  // Beyond this camera distance of a block its objects cast no projected
  // shadow (700 at start).
  static void SetShadowDistance(float distance);
  static float ShadowDistance();
};

namespace TW3DLandscape {
// Lays a shadow over a block the landscape pass has just drawn (its
// vertices still in the batch): nonzero when triangles were drawn.
int DrawProjectedShadow(TW3DLandscapeBlock* block, TW3DShadowTexture* record);
// Every shown shadow whose ground rectangle touches the block:
// the number drawn. Called by the landscape pass after each block.
int DrawProjectedShadows(TW3DLandscapeBlock* block);
}  // namespace TW3DLandscape
