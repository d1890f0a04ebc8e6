/*
 * Runs the two ends of a rendered frame and keeps the state between them. BeginFrame measures
 * time, clears the per-frame counters and the sorted queue, and opens the scene; EndFrame draws
 * the held-back work in a fixed order and closes it. Both share gFrame, which the small accessors
 * expose to other modules. The depth reset splits EndFrame: what is drawn after it is no longer
 * hidden by the world's depth.
 */
#include "tw3dlib/render/frame.h"

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/frame_rate.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/meshdraw/env_map.h"
#include "tw3dlib/render/engine_standins.h"
#include "tw3dlib/render/glow_phase.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/render/screen_font.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/render/second_stage.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/weather/weather.h"
#include "twlib/window/tw_win.h"

namespace TW3DRender {
namespace {

namespace d3d = platform::d3d;

// State that outlives a single frame. The clock pointer may be null, which selects the camera's
// clock, and each glyph hook may be null until the font module installs it.
struct FrameState {
  std::int32_t (*clock)() = nullptr;
  std::int32_t frameClock = 0;
  std::int32_t frameTime = 1;
  bool restart = false;
  int frameNumber = 0;
  int inFrame = 0;
  int sortedDrawn = 0;
  std::uint8_t worldDrawing = 1;
  int objectDraws = 0;
  GlyphCacheFrameHooks glyphs;
};
FrameState gFrame;

}  // namespace

std::int32_t EngineClock() {
  return gFrame.clock != nullptr ? gFrame.clock() : TW3DCamera::Get().clock.GetTime();
}
void SetClockSource(std::int32_t (*clock)()) { gFrame.clock = clock; }
std::int32_t FrameTime() { return gFrame.frameTime; }
void RestartFrameTime() { gFrame.restart = true; }
std::int32_t FrameClock() { return gFrame.frameClock; }
int FrameNumber() { return gFrame.frameNumber; }
int InFrame() { return gFrame.inFrame; }
void ResetFrameCounters() {
  gFrame.frameNumber = 0;
  gFrame.inFrame = 0;
}
std::uint8_t& WorldDrawing() { return gFrame.worldDrawing; }
int& ObjectDrawCount() { return gFrame.objectDraws; }
void SetGlyphCacheFrameHooks(const GlyphCacheFrameHooks& hooks) { gFrame.glyphs = hooks; }

void BeginFrame() {
  // Runs before the increment below, so it gets the number of the previous frame.
  UpdateFrameRate(EngineClock(), gFrame.frameNumber);
  // The new frame time is not measured yet, so the glow advances by the previous frame's.
  TW3DGlow::BeginFrame(gFrame.frameTime);
  SetSecondMaterial(0, nullptr, 1);
  InvalidateMaterialColours();
  gFrame.sortedDrawn = 0;
  gFrame.objectDraws = 0;

  const std::int32_t now = EngineClock();
  // With the last frame at clock 1000 and now at 1016 the time is 16; after RestartFrameTime it is
  // 1 whatever the gap. The flag serves one frame only.
  gFrame.frameTime = gFrame.restart ? 1 : now - gFrame.frameClock;
  gFrame.restart = false;
  // A clock that stood still or ran backwards still gives 1, which keeps the promise of
  // FrameTime().
  if (gFrame.frameTime <= 0) gFrame.frameTime = 1;
  gFrame.frameClock = now;
  ScreenFont::FrameTime() = gFrame.frameTime;

  // The scene is opened only when none is open, so a scene begun elsewhere is carried on.
  if (Device() != nullptr && !Device()->InScene()) Device()->BeginScene();
  ++gFrame.frameNumber;
  gFrame.inFrame = 1;

  ClearSortedQueue(SortedQueue());
  TW3DObject::AdvanceDissolveScroll();
  UpdateEnvWobble();

  // Light 0 follows the engine light; the device light itself matters only
  // to transform and lighting, which this renderer never uses.
  TW3DCamera& cam = TW3DCamera::Get();
  cam.deviceLight.position[0] = cam.lightPosition.x;
  cam.deviceLight.position[1] = cam.lightPosition.y;
  cam.deviceLight.position[2] = cam.lightPosition.z;

  TW3DCamera::UpdateShakes(gFrame.frameTime);
  TWSetFpuSinglePrecision();
}

void DrawSortedQueue() {
  // Set so that EndFrame does not draw the queue a second time; the queue itself stays filled
  // until the next BeginFrame.
  gFrame.sortedDrawn = 1;
  DrawSortedQueue(SortedQueue());
}

void DrawDepthReset() {
  d3d::Device* device = Device();
  if (device == nullptr) return;
  // A depth clear to the far end gives what a quad over the whole viewport at
  // depth 1 in colour 0 under the default material gives (the colour kept,
  // the far end everywhere), without the rasteriser shading every pixel of
  // the screen once more a frame.
  device->Clear(d3d::kClearZBuffer, 0, 1.0F, 0);
}

int EndFrame() {
  if (gFrame.glyphs.advanceFrame != nullptr) gFrame.glyphs.advanceFrame();
  // The sorted draws must come before the depth reset, since they are tested against the depth of
  // the opaque world.
  if (gFrame.sortedDrawn == 0) DrawSortedQueue();
  if (gFrame.worldDrawing != 0) RunFrameCallbacks(0);
  TW3DSky::DrawSunGlare();

  // The default material is applied directly, so it is bound whatever the last draw left behind.
  if (MaterialSwitch() != 0 && DefaultMaterial() != nullptr) TW3DMaterial::Apply(DefaultMaterial(), 0);
  DrawDepthReset();
  CurrentMaterial() = nullptr;
  // Forgetting the blend id makes the next stage 0 applier set its blending again instead of
  // trusting the cached id.
  BlendId() = kNoBlendId;

  if (TW3DCamera::Get().letterbox != 0.0F) {
    const std::int32_t h = TW3DCamera::GetLetterboxHeight();
    const auto width = static_cast<std::int32_t>(ScreenSize().width);
    const auto height = static_cast<std::int32_t>(ScreenSize().height);
    const std::int32_t top[4] = {0, 0, width, h};
    // Rectangles are left, top, right, bottom. On a screen 600 high with bars of 60, the top bar
    // covers 0 to 60 and this one 540 to 600.
    const std::int32_t bottom[4] = {0, height - h, width, height};
    DrawScreenRect(top, 0xFF000000u, 0);
    DrawScreenRect(bottom, 0xFF000000u, 0);
  }
  if (gFrame.worldDrawing != 0) RunFrameCallbacks(1);
  TW3DDrawDeferredComplexObjects();
  TW3DWeather::DrawGlow();
  DrawScreenFade();
  // The reset waits until the draws above are done, and needs both hooks; exactly 1000 evictions
  // do not trigger it.
  if (gFrame.glyphs.evictionCount != nullptr && gFrame.glyphs.evictionCount() > kGlyphEvictionLimit &&
      gFrame.glyphs.reset != nullptr)
    gFrame.glyphs.reset();

  // Without a device this is the result, but the closing steps below still run.
  int result = d3d::D3DERR_NODEVICE;
  if (Device() != nullptr) result = Device()->EndScene();
  gFrame.inFrame = 0;
  TW3DGlow::ClearMark();
  TWSetFpuSinglePrecision();
  return result;
}

}  // namespace TW3DRender
