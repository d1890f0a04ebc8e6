// PSysDisplayObject: the engine object a mesh particle shows, until the 3-D
// engine's display objects exist: a mesh (shared), a world matrix and scale,
// diffuse and specular colours, a texture offset and the few switches the
// particle creators set. It draws its mesh through the engine's mesh pipeline
// now, or enters itself into the depth-sorted queue.
//
// Contract: main thread only; owned by its render particle's drawn record;
// the mesh is not owned. Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

struct TW3DMesh;

class PSysDisplayObject {
 public:
  // 0 static, 1 ground-following static, 2 animated, 7 mist.
  explicit PSysDisplayObject(int32_t kind) : kind_(kind) {}

  int32_t Kind() const { return kind_; }
  void SetMesh(TW3DMesh* mesh) { mesh_ = mesh; }
  TW3DMesh* GetMesh() const { return mesh_; }
  void SetColour(uint32_t colour, uint32_t specular) {
    colour_ = colour;
    specular_ = specular;
  }
  void EnableTextureOffset(bool on) { textureOffsetOn_ = on; }
  void SetTextureOffset(float u, float v) {
    u_ = u;
    v_ = v;
  }
  void SetUseAlpha(bool on) { useAlpha_ = on; }
  void SetDynamicLighting(bool on) { lit_ = on; }
  void SetClipping(bool on) { clipping_ = on; }
  void SetSuperSortedPolys(bool on) { superSorted_ = on; }
  void SetAnimationTime(int32_t ms) { animationTime_ = ms; }
  int32_t GetAnimationTime() const { return animationTime_; }
  // The animation length in milliseconds (0: not animated).
  int32_t AnimationLength() const { return animationLength_; }
  void SetAnimationLength(int32_t ms) { animationLength_ = ms; }
  // Mist objects.
  float size = 1.0f;
  float ratio = 1.0f;
  uint32_t mistFlags = 0;

  // Draws the mesh under the matrix and scale now (nothing without a mesh).
  void Draw();
  // Queued by squared camera distance (drawn at once without a queue).
  void QueueDraw();
  // Whether the mesh's bounding sphere is in view.
  bool IsOnScreen() const;

  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  float scale = 1.0f;
  uint32_t colour() const { return colour_; }

 private:
  int32_t kind_;
  TW3DMesh* mesh_ = nullptr;
  uint32_t colour_ = 0xFFFFFFFFu;
  uint32_t specular_ = 0;
  bool textureOffsetOn_ = false;
  float u_ = 0.0f, v_ = 0.0f;
  bool useAlpha_ = false;
  bool lit_ = false;
  bool clipping_ = true;
  bool superSorted_ = false;
  int32_t animationTime_ = 0;
  int32_t animationLength_ = 0;
};
