// The object module's state, shared by its files (not a public interface).
#pragma once

#include "tw3dlib/object/object.h"

// One Module instance lives behind Get(), so both versions of the screen test write the same flags
// and depth that the accessors hand out.
struct TW3DSprite;

namespace objectstate {

constexpr int kEffectCount = 8;

struct Module {
  bool open = false;
  int staticCount = 0, animatedCount = 0, complexCount = 0;
  TW3DObject* first = nullptr;
  TW3DComplexObject* firstComplex = nullptr;
  // Slot 4 stays null: its material borrows the texture of slot 2, which is therefore released
  // once.
  TW3DTexture* effectTextures[kEffectCount] = {};
  TW3DMaterial* effectMaterials[kEffectCount] = {};
  TW3DEnvironmentMap environment[4];
  float dissolveU = 0.0f, dissolveV = 0.0f;
  // A sphere rejected before the near plane updates depth only; radius keeps its earlier value.
  TW3DScreenTest screen;
  TW3DObjectFlags renderFlags;
  std::int32_t pointerX = -10000, pointerY = -10000;
  std::int32_t altPointerX = -10000, altPointerY = -10000;
  TW3DObjectWorld world;
  TW3DSprite* blobSprite = nullptr;
  TW3DMaterial* depthMaterial = nullptr;
  TW3DMatrix bones[TW3DObject::kBoneBufferSize];
};

Module& Get();

}  // namespace objectstate
