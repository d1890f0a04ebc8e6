/*
 * Collects rectangles in a fixed static queue during a frame, draws them in the order they were
 * queued when the frame call-back runs, then empties the queue. Open has to come before that draw,
 * since it makes the material and registers the call-back; Start and Finish wrap Open and Close
 * and add the sky textures. Queue, material and textures all live in gOverlay.
 */
#include "tw3dlib/render/overlay.h"

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/frame_callbacks.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/texture/texture.h"

namespace {

namespace d3d = platform::d3d;

struct OverlayRect {
  std::uint32_t colour;
  std::int32_t x0, y0, x1, y1;
};

struct OverlayState {
  OverlayRect rects[TW3DOverlay::kMaxRects];
  std::int32_t count;
  TW3DMaterial* material;
  TW3DTexture* sky[2];
};
OverlayState gOverlay{};

// Corners are numbered top left, top right, bottom right, bottom left, so triangles 0-1-3 and
// 1-2-3 share the diagonal from 1 to 3.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 3, 1, 2, 3};

void DrawQuadAt(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour) {
  const auto fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  d3d::TLVertex quad[4] = {{fx0, fy0, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                           {fx1, fy0, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                           {fx1, fy1, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F},
                           {fx0, fy1, 0.0F, 1.0F, colour, 0, 0.0F, 0.0F}};
  TW3DRender::DrawScreenQuads(d3d::kTriangleList, d3d::kFvfTLVertex, quad, 4, kQuadIndices, 6);
}

}  // namespace

int TW3DOverlay::QueueRect(const std::int32_t rect[4], std::uint32_t colour) {
  // A null rectangle is refused with 0 as well. With 255 queued, one more goes into slot 255; the
  // call after it is turned away.
  if (gOverlay.count >= kMaxRects || rect == nullptr) return 0;
  gOverlay.rects[gOverlay.count++] = {colour, rect[0], rect[1], rect[2], rect[3]};
  return 1;
}

int TW3DOverlay::QueuedCount() { return gOverlay.count; }

void TW3DOverlay::Open() {
  if (gOverlay.material == nullptr) gOverlay.material = TW3DMaterial::Create(1, nullptr);
  TW3DRender::AddFrameCallback(kPriority, 1, &TW3DOverlay::DrawQueuedRects, nullptr);
}

void TW3DOverlay::Close() {
  // The call-back goes first, so no frame can draw with the material freed below. Rectangles still
  // queued are dropped undrawn.
  TW3DRender::RemoveFrameCallback(&TW3DOverlay::DrawQueuedRects, nullptr);
  TW3DMaterial::Free(gOverlay.material);
  gOverlay.material = nullptr;
  gOverlay.count = 0;
}

void TW3DOverlay::Start() {
  Open();
  if (gOverlay.sky[0] == nullptr)
    gOverlay.sky[0] = TW3DTexture::Create("Data\\Textures\\Weather.raw", 65, 0, nullptr);
  if (gOverlay.sky[1] == nullptr) gOverlay.sky[1] = TW3DTexture::Create("Data\\Textures\\Sun.raw", 1, 1, nullptr);
}

void TW3DOverlay::Finish() {
  Close();
  // The texture module frees every record when it closes; releasing them
  // here first keeps a later start from holding stale pointers.
  for (TW3DTexture*& t : gOverlay.sky) {
    if (t != nullptr && TW3DTexture::IsOpen()) TW3DTexture::Release(t);
    t = nullptr;
  }
}

void TW3DOverlay::ApplyMaterial() {
  if (gOverlay.material != nullptr) TW3DMaterial::Apply(gOverlay.material, 0);
}

void TW3DOverlay::DrawQuad(const std::int32_t rect[4], std::uint32_t colour) {
  DrawQuadAt(rect[0], rect[1], rect[2], rect[3], colour);
}

void TW3DOverlay::DrawQueuedRects(void* /*unused*/) {
  if (gOverlay.count == 0) return;
  ApplyMaterial();
  // Set after the material, so these depth states hold for the draws whatever the material bound.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
  for (int i = 0; i < gOverlay.count; ++i) {
    const OverlayRect& r = gOverlay.rects[i];
    DrawQuadAt(r.x0, r.y0, r.x1, r.y1, r.colour);
  }
  // Puts back fixed values, not the ones found on entry: later drawing can count on depth writes
  // on and a less-or-equal test.
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 1);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  gOverlay.count = 0;
}

TW3DMaterial* TW3DOverlay::Material() { return gOverlay.material; }

TW3DTexture* TW3DOverlay::SkyTexture(int which) {
  return which == 0 || which == 1 ? gOverlay.sky[which] : nullptr;
}
