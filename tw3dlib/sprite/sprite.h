// TW3DSprite: the engine's textured quad, a camera-facing billboard or a flat
// quad lying in the horizontal plane, cut from a square sheet of cells of its
// material's texture. Owners allocate arrays of them and draw them at once or
// through the depth-sorted queue of translucent draws.
//
// Contract: game thread only. An array from AllocArray is one TW3DMem block
// owned by its caller and given back with FreeThunk2 (or FreeArray) on its
// first sprite; the material is not owned. Drawing fills the shared
// TW3DBatch and draws it at once (in a run, when the run's material changes
// or the run ends). Local-only: sprites are visuals.
#pragma once

#include <cstdint>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;

struct TW3DSprite : TW3DMem {
  static constexpr std::uint32_t kFrameMask = 0x3F;
  static constexpr std::uint32_t kFlat = 0x40;           // horizontal quad
  static constexpr std::uint32_t kApplyMaterial = 0x80;  // apply `material` when drawing

  TW3DVector position;    // world
  float size;             // half width
  float aspect;           // half height = size x aspect
  float angle;            // radians: in the screen plane, or about the vertical when flat
  float offsetX;          // subtracted along the width
  float offsetY;          // subtracted along the height
  std::uint32_t colour;   // diffuse ARGB of all corners
  std::uint32_t colour2;  // specular ARGB of all corners
  std::uint32_t flags;    // frame in the sheet (bits 0-5), kFlat, kApplyMaterial
  TW3DMaterial* material;
  std::uint8_t columns;  // cells per row and per column of the sheet

  // The defaults: at the origin, size and aspect 1, white, frame 0, 8 columns.
  void Init();

  // `count` initialised sprites in one engine block (every one with
  // kApplyMaterial when `applyMaterial` is set); null for a count below 1 or
  // when memory runs out.
  static TW3DSprite* AllocArray(std::int32_t count, int applyMaterial);
  static void FreeArray(TW3DSprite* array);

  // Hands over to DrawSIMD when TW3DUseSIMD is set: the four corners
  // transformed, classified and projected in four lanes (sprite_simd.cpp),
  // the same vertices and triangles bit for bit. DrawPlain is the plain code.
  static void Draw(TW3DSprite* sprite);
  static void DrawPlain(TW3DSprite* sprite);
  static void DrawSIMD(TW3DSprite* sprite);
  // Queued far-to-near by the squared distance from the eye.
  static void QueueDraw(TW3DSprite* sprite);

  // A run of sprites drawn in few batches: between BeginRun and EndRun,
  // DrawInRun gathers each quad into the batch behind the last while the
  // material it applies (none for a sprite without kApplyMaterial) is the
  // same and the batch has room, and draws what was gathered when another
  // material comes; EndRun and FlushRun draw what is left. The vertices,
  // triangles, their order and the states they are drawn under are those of
  // drawing each sprite by itself, in fewer draws. Nothing else may draw
  // while quads are gathered: a caller drawing anything else inside a run
  // calls FlushRun first. Outside a run DrawInRun is Draw. Runs nest (the
  // outermost EndRun ends it).
  static void BeginRun();
  static void DrawInRun(TW3DSprite* sprite);
  static void FlushRun();
  static void EndRun();
  // The flat quad in the plane of `matrix`, which already includes the camera matrix.
  static void DrawWithMatrix(TW3DSprite* sprite, const TW3DMatrix& matrix);

  // The renderer's depth-sorted queue (key: larger first), wired by the
  // renderer. Without a queue, QueueDraw draws at once.
  using DrawCall = void (*)(void* data);
  using QueueFn = void (*)(void* data, DrawCall draw, float key);
  static void SetQueue(QueueFn queue);
};
