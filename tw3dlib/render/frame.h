// The renderer's frame: BeginFrame measures the frame time on the engine
// clock, resets the engine's per-frame state and opens the device's scene;
// EndFrame draws what the engine keeps for the end of a frame (the sorted
// queue, the frame call-backs in priority order, the depth reset, the
// letterbox bars, the late call-backs, the deferred complex objects, the
// screen fade) and ends the scene.
//
// Contract: game thread only. The engine clock and the frame time are
// local-only (the display's own time): they animate the picture and must
// never decide game state. The module owns no memory.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/frame_callbacks.h"

namespace TW3DRender {

void BeginFrame();
// The device's EndScene result (D3DERR_NODEVICE without a device).
int EndFrame();
// Draws the depth-sorted queue now (EndFrame does it when nobody has).
void DrawSortedQueue();

// The engine clock in the game's clock unit (1 ms at normal speed): the
// camera's clock unless a source was set (null restores it).
std::int32_t EngineClock();
void SetClockSource(std::int32_t (*clock)());
// Clock units since the previous frame, at least 1.
std::int32_t FrameTime();
// The next frame begins a new stretch of frames: its time is the least (1)
// however long since the frame before, which a new stretch does not follow
// on from (a land's first frame after its loading screens: the loading's
// time is no time of the land's picture).
void RestartFrameTime();
std::int32_t FrameClock();
int FrameNumber();
int InFrame();
// Start: frame number 0, not in a frame.
void ResetFrameCounters();
// Clear: the game shows frames without the world; no frame call-back runs
// and the automatic clear does nothing. Starts set.
std::uint8_t& WorldDrawing();
// Object draws counted this frame (the object drawing counts them).
int& ObjectDrawCount();

// The depth reset: the colour stays and the depth buffer holds the far end
// everywhere in the viewport (a depth clear).
void DrawDepthReset();

// The glyph cache's end-of-frame steps, installed by the font module:
// advance its frame counter, its eviction count, and its reset.
struct GlyphCacheFrameHooks {
  void (*advanceFrame)() = nullptr;
  int (*evictionCount)() = nullptr;
  void (*reset)() = nullptr;
};
void SetGlyphCacheFrameHooks(const GlyphCacheFrameHooks& hooks);
constexpr int kGlyphEvictionLimit = 1000;

}  // namespace TW3DRender
