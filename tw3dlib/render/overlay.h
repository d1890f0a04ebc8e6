// TW3DOverlay: solid screen rectangles queued during a frame and drawn over
// the finished scene by a late frame call-back (the help system's
// highlights), the untextured blending material those rectangles and
// TW3DRender::DrawScreenRect use, and the two sky textures the renderer loads
// at its start for the sky set-up.
//
// Contract: game thread only. The module owns its material, its queue and the
// sky textures; it lives from TW3DRender::Start (Start) to TW3DRender::Finish
// (Finish). Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

struct TW3DMaterial;
struct TW3DTexture;

struct TW3DOverlay {
  static constexpr int kMaxRects = 256;
  static constexpr std::uint32_t kPriority = 10000;

  // Queues a rectangle (x0, y0, x1, y1 in pixels) in an ARGB colour for the
  // end of the frame: 0 when 256 are already queued, else 1.
  static int QueueRect(const std::int32_t rect[4], std::uint32_t colour);
  static int QueuedCount();

  // Creates the material (once) and registers DrawQueuedRects as a late
  // frame call-back of priority 10000.
  static void Open();
  // Removes the call-back and releases the material.
  static void Close();
  // Open, then the sky textures "Data\Textures\Weather.raw" and
  // "Data\Textures\Sun.raw" (loaded when first drawn: a missing file stops nothing).
  static void Start();
  // Close and the sky textures released.
  static void Finish();

  // The frame call-back: every queued rectangle drawn over the scene (depth
  // test always, no depth writes), then the queue emptied.
  static void DrawQueuedRects(void* unused);

  // Shared with DrawScreenRect: the material applied (when the renderer's
  // material switch is on and the material exists), and one rectangle as the
  // two triangles of the quad template.
  static void ApplyMaterial();
  static void DrawQuad(const std::int32_t rect[4], std::uint32_t colour);

  static TW3DMaterial* Material();
  // 0: the weather texture, 1: the sun texture (null before Start).
  static TW3DTexture* SkyTexture(int which);
};
