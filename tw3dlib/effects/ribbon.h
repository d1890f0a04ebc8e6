// Ribbons and texture scrollers. A ribbon is a curtain of light standing on
// a chain of points: three rows of vertices whose height ripples in a
// travelling wave (mode 0) or eases towards a set height (mode 1), with its
// texture scrolling. A scroller makes a display object draw with drifting
// texture coordinates through the depth-sorted queue.
//
// Contract: game thread only. A ribbon's arrays are its own (Allocate makes
// them, Free releases them); its owner updates and draws it every frame.
// A scroller does not own its object. Local-only: visuals.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;

struct TW3DRibbon {
  int32_t count = 0;
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  float expansion = 1.1f;
  float height = 10.0f;
  float shiftInterval = 0.03f;
  float scrollSpeed = 1.0f;
  std::vector<TW3DVector> points;  // the caller's positions
  std::vector<float> heights;      // mode 0 the history, mode 1 the current heights
  std::vector<float> waves;
  uint32_t colour = 0xFFFFFFFFu;
  float time = 0.0f, scroll = 0.0f, inputHeight = 0.0f, accumulator = 0.0f;
  std::vector<float> uvs;            // 3n x 2
  std::vector<TW3DVector> vertices;  // 3n
  std::vector<int32_t> indices;      // 12 (n - 1)
  std::vector<uint32_t> colours;     // diffuse and specular per vertex
  int32_t vertexCount = 0, indexCount = 0;
  int32_t mode = 0;  // 0 wave, 1 eased
  float target = 0.0f;
  float phase = 0.0f;
  int intensity = 255;  // the middle row's brightness (mode 0)
  int alpha = 255;      // the lower rows' alpha (mode 1)

  static void Clear(TW3DRibbon* ribbon);
  static void Allocate(TW3DRibbon* ribbon, int32_t n);
  static void Free(TW3DRibbon* ribbon);
  static void Update(TW3DRibbon* ribbon, float dt);
  static void AddBulge(TW3DRibbon* ribbon, float x, float z, float radius);
  // Builds the band (BuildPass) and draws it lit; frameMs moves the phase.
  static void Draw(TW3DRibbon* ribbon, const TW3DMaterial* material, int32_t frameMs);
  // The vertices of one pass (0 or 1) without drawing; false when nothing
  // would be drawn (fewer than two points; mode 1 with no height above 0.02).
  static bool BuildPass(TW3DRibbon* ribbon, int pass);
};

// What a scroller draws: the display object's side.
class TW3DScrollerObject {
 public:
  virtual ~TW3DScrollerObject() = default;
  virtual bool MeshOnScreen() const = 0;
  // 0 when the object does not limit its drawing distance.
  virtual float DrawDistanceLimit() const = 0;  // object size x mesh size x 300
  virtual float SquaredDistanceToCamera() const = 0;
  virtual float MeshSize() const = 0;
  virtual void Draw(int32_t part, int32_t flags, TW3DMaterial* material) = 0;
};

struct TW3DScroller {
  TW3DScrollerObject* object = nullptr;
  TW3DMaterial* material = nullptr;
  float scale = 0.5f;
  float uSpeed = 0.2f;
  float vSpeed = 0.5f;
  float drawing[2] = {0.5f, 0.2f};
  float uOffset = 0.0f, vOffset = 0.0f;
  int32_t part = -1;
  int32_t flags = 0;

  static TW3DScroller* Create(TW3DScrollerObject* object, TW3DMaterial* material);
  static void Delete(TW3DScroller* scroller);
  static void SetPart(TW3DScroller* scroller, int32_t part, int32_t flags);
  static void Advance(TW3DScroller* scroller, float dt);
  // Queued on the sorted queue when the mesh is on screen and, for objects
  // that limit their drawing distance, within the limit. True when queued.
  static bool Queue(TW3DScroller* scroller);
  // What the queued draw publishes: the offsets, the two drawing values and
  // the scale (mesh size x the scroller's scale).
  struct Published {
    float u = 0.0f, v = 0.0f, a = 0.0f, b = 0.0f, scale = 1.0f;
  };
  static const Published& Current();
};
