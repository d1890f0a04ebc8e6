// TW3DVertexStream: the two streaming vertex buffers through which animated
// meshes are drawn with hardware transform and lighting: A holds untransformed
// vertices with one texture pair, B with two; 4096 vertices each, filled
// front to back and started again (discarding) only when a request would
// pass the end, so the device never waits for vertices still in use.
//
// Contract: game thread only. The module owns both buffers; a pointer from
// Lock is valid until the matching Draw. Draws go to the renderer's device
// (none: nothing is drawn). Local-only; the engine keeps transform and
// lighting off, so nothing uses these buffers unless that changes.
#pragma once

#include <cstdint>

struct TW3DVertexStream {
  static constexpr int kCapacity = 4096;
  static constexpr int kMaxLock = 2048;

  // Creates both buffers once: 1, or 0 for a second call or when a buffer
  // cannot be made (then neither is kept).
  static int Open();
  static void Close();
  static bool IsOpen();

  // Room for `count` vertices (x, y, z, nx, ny, nz, u, v), or null when the
  // count is negative or above 2048 or the lock fails.
  static float* LockA(int count);
  // Applies the texture offset when switched on, unlocks and draws the
  // locked vertices as an indexed triangle list; the next lock starts after
  // them.
  static void DrawA(int count, const std::uint16_t* indices, int indexCount);
  // The same for buffer B (x, y, z, nx, ny, nz, u, v, u2, v2).
  static float* LockB(int count);
  static void DrawB(int count, const std::uint16_t* indices, int indexCount);

  // The per-frame texture offset and its switch.
  static void SetTextureOffset(float du, float dv, int on);
  // Vertices used since A's last discard.
  static int FillA();
};
