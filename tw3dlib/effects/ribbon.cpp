/*
 * Keeps ribbons of light as three vertices per point and passes drifting texture offsets to
 * display objects. For a ribbon, Allocate sizes the arrays, the owner fills in the points, Update
 * moves the heights, and Draw finds the centre before BuildPass turns points and heights into
 * vertices, colours and texture coordinates. For a scroller, Advance moves the offsets and Queue
 * defers the draw; the callback stores them in one shared record just before the object draws, so
 * the object can read them through Current.
 */
#include "tw3dlib/effects/ribbon.h"

#include <cmath>
#include <new>

#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/polygons.h"

namespace {

constexpr float kPi = 3.1415927f;

// `by` must lie in 0..255, or a channel would spill into its neighbour; BuildPass clamps it. A
// channel of 200 scaled by 128 gives 100.
uint32_t Scaled(uint32_t colour, int by, uint32_t alpha) {
  auto ch = [&](int shift) { return ((colour >> shift & 255u) * static_cast<uint32_t>(by) / 255u) << shift; };
  return alpha << 24 | ch(16) | ch(8) | ch(0);
}

// The mask drops the bit that each channel shifts into the one below: 0xFF8040 becomes 0x7F4020.
uint32_t Halved(uint32_t colour, uint32_t alpha) { return alpha << 24 | (colour >> 1 & 0x7F7F7Fu); }

TW3DScroller::Published g_published;

}  // namespace

void TW3DRibbon::Clear(TW3DRibbon* r) { *r = TW3DRibbon{}; }

void TW3DRibbon::Allocate(TW3DRibbon* r, int32_t n) {
  if (n < 0) n = 0;
  r->count = n;
  const size_t un = static_cast<size_t>(n);
  r->points.assign(un, TW3DVector{0.0f, 0.0f, 0.0f});
  r->heights.assign(un, 0.0f);
  r->waves.assign(un, 0.0f);
  r->uvs.assign(3 * un * 2, 0.0f);
  r->vertices.assign(3 * un, TW3DVector{0.0f, 0.0f, 0.0f});
  r->colours.assign(3 * un * 2, 0u);
  r->indices.clear();
  for (int32_t i = 0; i + 1 < n; ++i) {
    // `d` is the middle vertex of point i and `d + 3` that of the next, so each step adds four
    // triangles. The last point is not joined to the first.
    const int32_t d = 3 * i + 1;
    r->indices.insert(r->indices.end(), {d - 1, d, d + 2, d, d + 3, d + 2, d, d + 1, d + 3, d + 1, d + 4, d + 3});
  }
  r->vertexCount = 3 * n;
  r->indexCount = n > 0 ? 12 * n - 12 : 0;
  // Allocating puts the ribbon back in mode 0 with default speeds, so other settings have to
  // follow this call.
  r->mode = 0;
  r->phase = 0.0f;
  r->expansion = 1.1f;
  r->height = 10.0f;
  r->shiftInterval = 0.03f;
  r->scrollSpeed = 1.0f;
}

void TW3DRibbon::Free(TW3DRibbon* r) {
  r->points.clear();
  r->heights.clear();
  r->waves.clear();
  r->uvs.clear();
  r->vertices.clear();
  r->indices.clear();
  r->colours.clear();
  r->count = 0;
}

void TW3DRibbon::Update(TW3DRibbon* r, float dt) {
  r->time += dt;
  r->accumulator += dt;
  r->scroll -= dt * r->scrollSpeed;
  const int32_t n = r->count;
  if (r->mode == 0) {
    // In this mode heights[i] holds the input from i shifts ago, so a change travels along the
    // ribbon. A dt of 0.1 at interval 0.03 shifts three times and keeps 0.01; a zero interval
    // would never end the loop, hence the second test.
    while (r->accumulator > r->shiftInterval && r->shiftInterval > 0.0f) {
      r->accumulator -= r->shiftInterval;
      for (int32_t i = n - 1; i > 0; --i) r->heights[static_cast<size_t>(i)] = r->heights[static_cast<size_t>(i - 1)];
      if (n > 0) r->heights[0] = r->inputHeight;
    }
    const float span = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    // The cosine swings the factor between 0.5 and 1.1, so height 10 gives 5 to 11, in three waves
    // that move towards higher indices.
    for (int32_t i = 0; i < n; ++i)
      r->waves[static_cast<size_t>(i)] =
          (std::cos(static_cast<float>(i) * 6.0f * kPi / span - 3.0f * r->time) * 0.3f + 0.8f) * r->height;
  } else {
    // Closes half of the gap to the target per second whatever the frame rate: from 0 towards 1 it
    // reaches 0.5, then 0.75.
    const float e = 1.0f - std::exp2(-dt);
    for (float& h : r->heights) h += (r->target - h) * e;
  }
}

void TW3DRibbon::AddBulge(TW3DRibbon* r, float x, float z, float radius) {
  if (r->mode != 1 || radius <= 0.0f) return;
  for (int32_t i = 0; i < r->count; ++i) {
    const TW3DVector& p = r->points[static_cast<size_t>(i)];
    const float d = std::sqrt((p.x - x) * (p.x - x) + (p.z - z) * (p.z - z));
    if (d < radius) r->heights[static_cast<size_t>(i)] += 1.0f - d / radius;
  }
}

bool TW3DRibbon::BuildPass(TW3DRibbon* r, int pass) {
  const int32_t n = r->count;
  if (n < 2) return false;
  if (r->mode == 1) {
    bool any = false;
    for (float h : r->heights) any = any || h > 0.02f;
    if (!any) return false;
  }
  float s = 0.0f;
  const uint32_t a = static_cast<uint32_t>(r->alpha < 0 ? 0 : (r->alpha > 255 ? 255 : r->alpha));
  const int bright = r->intensity > 255 ? 255 : (r->intensity < 0 ? 0 : r->intensity);
  const float scroll = pass == 0 ? r->scroll : -r->scroll;
  for (int32_t i = 0; i < n; ++i) {
    const size_t ui = static_cast<size_t>(i);
    const TW3DVector& p = r->points[ui];
    // Scaling from the centre makes the curtain lean outwards: at expansion 1.1 a point 100 units
    // out has its top 110 out. Draw sets `centre` beforehand; a direct call uses the value already
    // stored.
    TW3DVector top{r->centre.x + (p.x - r->centre.x) * r->expansion, r->centre.y + (p.y - r->centre.y) * r->expansion,
                   r->centre.z + (p.z - r->centre.z) * r->expansion};
    top.y += r->mode == 0 ? r->waves[ui] * r->heights[ui] : r->heights[ui];
    const float part = r->mode == 0 ? 0.25f : 0.5f;
    const TW3DVector mid{p.x + (top.x - p.x) * part, p.y + (top.y - p.y) * part, p.z + (top.z - p.z) * part};
    r->vertices[3 * ui] = p;
    r->vertices[3 * ui + 1] = mid;
    r->vertices[3 * ui + 2] = top;
    uint32_t* c = &r->colours[6 * ui];
    float* uv = &r->uvs[6 * ui];
    if (r->mode == 0) {
      c[0] = 0xFF000000u, c[1] = 0;
      c[2] = Scaled(r->colour, bright, 255u), c[3] = Halved(Scaled(r->colour, bright, 0u), 0x20u);
      c[4] = 0xFF000000u, c[5] = 0;
      const float v[3] = {1.0f - r->scroll, 0.75f - r->scroll, -r->scroll};
      for (int k = 0; k < 3; ++k) uv[2 * k] = s, uv[2 * k + 1] = v[k];
    } else {
      c[0] = (r->colour & 0xFFFFFFu) | a << 24, c[1] = 0;
      c[2] = (r->colour & 0xFFFFFFu) | a << 24, c[3] = Halved(r->colour, 0x20u);
      c[4] = r->colour & 0xFFFFFFu, c[5] = 0;
      for (int k = 0; k < 3; ++k) uv[2 * k] = 0.1f * s + scroll, uv[2 * k + 1] = 0.5f * static_cast<float>(k);
    }
    // The wrap keeps the last point's lookup in range; the length it adds is not used.
    const TW3DVector& q = r->points[static_cast<size_t>((i + 1) % n)];
    s += std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z)) * 0.1f;
  }
  return true;
}

void TW3DRibbon::Draw(TW3DRibbon* r, const TW3DMaterial* material, int32_t frameMs) {
  if (r->count < 2) return;
  TW3DVector c{0.0f, 0.0f, 0.0f};
  for (const TW3DVector& p : r->points) c.AddInPlace(p);
  const float inv = 1.0f / static_cast<float>(r->count);
  r->centre = TW3DVector{c.x * inv, c.y * inv, c.z * inv};
  if (r->mode == 1) r->scroll *= 0.2f;
  // Dropping whole turns keeps the value small without moving a repeating texture.
  r->scroll -= std::trunc(r->scroll);
  const int passes = r->mode == 1 ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (!BuildPass(r, pass)) return;
    r->phase += static_cast<float>(frameMs) * 0.0003f;
    TW3DRender::DrawPolygonsLit(r->vertexCount, r->vertices.data(), r->colours.data(), r->uvs.data(), r->indexCount / 3,
                                r->indices.data(), material);
  }
}

// ---- scrollers ----

TW3DScroller* TW3DScroller::Create(TW3DScrollerObject* object, TW3DMaterial* material) {
  auto* s = new (std::nothrow) TW3DScroller;
  if (s == nullptr) return nullptr;
  s->object = object;
  s->material = material;
  return s;
}

void TW3DScroller::Delete(TW3DScroller* s) { delete s; }

void TW3DScroller::SetPart(TW3DScroller* s, int32_t part, int32_t flags) {
  s->part = part;
  s->flags = flags;
}

void TW3DScroller::Advance(TW3DScroller* s, float dt) {
  s->uOffset = std::fmod(dt * s->uSpeed + s->uOffset, 1.0f);
  s->vOffset = std::fmod(dt * s->vSpeed + s->vOffset, 1.0f);
}

bool TW3DScroller::Queue(TW3DScroller* s) {
  if (s->object == nullptr || !s->object->MeshOnScreen()) return false;
  const float d2 = s->object->SquaredDistanceToCamera();
  const float limit = s->object->DrawDistanceLimit();
  if (limit > 0.0f && d2 > limit * limit) return false;
  // The scroller is passed by address and must outlive the queued draw.
  return TW3DRender::QueueSorted(
      TW3DRender::SortedQueue(), s,
      [](void* data) {
        auto* sc = static_cast<TW3DScroller*>(data);
        g_published.u = sc->uOffset;
        g_published.v = sc->vOffset;
        g_published.a = sc->drawing[0];
        g_published.b = sc->drawing[1];
        g_published.scale = sc->object->MeshSize() * sc->scale;
        sc->object->Draw(sc->part, sc->flags, sc->material);
      },
      d2, 0);
}

const TW3DScroller::Published& TW3DScroller::Current() { return g_published; }
