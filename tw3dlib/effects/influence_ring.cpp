/*
 * Turns circles on the land into three-row vertex bands and tracks when the hand passes their
 * edges. Add builds a band, then hides overlaps or drops nested circles of the same player; Draw
 * later writes alpha into the middle row and shifts a copy of the texture coordinates.
 * UpdateCrossing compares the hand with its previous position and may push a ripple, which
 * UpdateRipples steps, draws and finally frees. All of it shares the file-level lists and flags,
 * which ClearAll empties or resets in part.
 */
#include "tw3dlib/effects/influence_ring.h"

#include <cmath>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/engine/angle_xz.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/draw_arrays.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

const uint32_t kColours[8] = {0x00FF4646u, 0x0047FF54u, 0x00E347FFu, 0x0047F9FFu,
                              0x00FFFD47u, 0x004664FFu, 0x00FFA247u, 0x00FFFFFFu};

InfluenceCircle* g_circles = nullptr;
InfluenceRipple* g_ripples = nullptr;
int g_visible[8] = {};
int32_t g_scrollMs = 0;
TW3DMaterial* g_material = nullptr;
// The crossing state.
TW3DVector g_lastHand{0.0f, 0.0f, 0.0f};
int g_inside[8] = {};
bool g_firstCall = true;

float Ground(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

// Hides every point of `c` strictly inside `other`.
void HideInside(InfluenceCircle* c, const InfluenceCircle& other) {
  for (int32_t i = 0; i <= c->segments; ++i) {
    const TW3DVector& p = c->positions[static_cast<size_t>(3 * i)];
    if (!other.Contains(p.x, p.z)) continue;
    // Nothing resets this flag when `other` is later swallowed, and nothing has to: the circle
    // that swallows it covers the same points.
    c->hidden[static_cast<size_t>(i)] = 1;
    for (int v = 0; v < 3; ++v) c->colours[static_cast<size_t>(3 * i + v)] &= 0x00FFFFFFu;
  }
}

void Unlink(InfluenceCircle* c) {
  for (InfluenceCircle** at = &g_circles; *at != nullptr; at = &(*at)->next)
    if (*at == c) {
      *at = c->next;
      return;
    }
}

}  // namespace

InfluenceCircle::InfluenceCircle(int32_t ownPlayer, const TW3DVector& ownCentre, float ownRadius)
    : centre(ownCentre), radius(ownRadius), player(ownPlayer & 7) {
  const float length = kTwoPi * radius;
  // One segment per 20 units of circumference, then clamped: radius 100 gives 628.3 x 0.05 = 31
  // segments, 96 vertices and 372 indices, while radius 20 gives 6 and is raised to 8.
  int32_t n = static_cast<int32_t>(length * 0.05f);
  if (n < InfluenceRings::kMinSegments) n = InfluenceRings::kMinSegments;
  if (n > InfluenceRings::kMaxSegments) n = InfluenceRings::kMaxSegments;
  segments = n;
  const size_t vertices = static_cast<size_t>(3 * n + 3);
  hidden.assign(static_cast<size_t>(n + 1), 0);
  positions.resize(vertices);
  colours.assign(vertices, kColours[player]);
  uvs.resize(vertices * 2);
  indices.reserve(static_cast<size_t>(12 * n));
  // Both end values are whole numbers, so the texture meets itself where the last point lies on
  // the first. Radius 100 gives u 6 and v 1; the rising v makes the pattern climb round the ring.
  const float uEnd = 1.0f + std::trunc(length / 111.0f);
  float vEnd = std::trunc(radius / 60.0f);
  if (vEnd > 6.0f) vEnd = 6.0f;
  const float du = uEnd / static_cast<float>(n), dv = vEnd / static_cast<float>(n);
  float u = 0.0f, v = 0.0f;
  for (int32_t i = 0; i <= n; ++i) {
    // The closing point stands at angle 0 again with the final u and v.
    const float a = i == n ? 0.0f : static_cast<float>(i) * kTwoPi / static_cast<float>(n);
    const float x = centre.x + radius * std::cos(a), z = centre.z + radius * std::sin(a);
    const float h = Ground(x, z);
    for (int level = 0; level < 3; ++level) {
      const size_t at = static_cast<size_t>(3 * i + level);
      positions[at] = TW3DVector{x, h + 20.0f * static_cast<float>(level), z};
      uvs[2 * at] = u;
      uvs[2 * at + 1] = v + 0.2f * static_cast<float>(level);
    }
    if (i < n) {
      const int32_t b = 3 * i, b2 = 3 * (i + 1);
      indices.insert(indices.end(), {b, b2, b2 + 1, b, b2 + 1, b + 1, b + 1, b2 + 1, b2 + 2, b + 1, b2 + 2, b + 2});
      u += du;
      v += dv;
    }
  }
  DebugPrintf("InfluenceCircle: seg=%d vert=%d\n", n, 3 * n + 3);
}

bool InfluenceCircle::Contains(float x, float z) const {
  const float dx = x - centre.x, dz = z - centre.z;
  return dx * dx + dz * dz < radius * radius;
}

namespace InfluenceRings {

uint32_t PlayerColour(int player) { return kColours[player & 7]; }

InfluenceCircle* Add(int32_t player, const TW3DVector& centre, float radius) {
  auto* c = new InfluenceCircle(player, centre, radius);
  c->next = g_circles;
  g_circles = c;
  for (InfluenceCircle* o = c->next; o != nullptr; o = o->next) {
    if (o->player != c->player || o->swallowed != 0 || c->swallowed != 0) continue;
    // Height counts in this distance although Contains ignores it. With centres 30 apart, radii
    // 100 and 50 give 30 + 50 < 100, so the smaller is swallowed; equal circles fail both strict
    // tests and both stay.
    const float dx = o->centre.x - c->centre.x, dy = o->centre.y - c->centre.y, dz = o->centre.z - c->centre.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d + c->radius < o->radius) {
      c->swallowed = 1;
    } else if (d + o->radius < c->radius) {
      o->swallowed = 1;
    } else {
      HideInside(c, *o);
      HideInside(o, *c);
    }
  }
  // Decided before the sweep, since `c` itself may be deleted there. The sweep can also delete
  // older circles, so pointers from earlier Add calls may no longer be valid.
  InfluenceCircle* result = c->swallowed != 0 ? nullptr : c;
  for (InfluenceCircle* at = g_circles; at != nullptr;) {
    InfluenceCircle* following = at->next;
    if (at->swallowed != 0) {
      Unlink(at);
      delete at;
    }
    at = following;
  }
  return result;
}

void ClearAll() {
  while (g_circles != nullptr) {
    InfluenceCircle* c = g_circles;
    g_circles = c->next;
    delete c;
  }
  while (g_ripples != nullptr) {
    InfluenceRipple* r = g_ripples;
    g_ripples = r->next;
    if (r->sprites != nullptr) TW3DSprite::FreeArray(r->sprites);
    delete r;
  }
  // Makes the next UpdateCrossing record a new baseline, so replacing the rings under a resting
  // hand raises no ripple. Player visibility and the scroll time are left as they were.
  g_firstCall = true;
  if (g_material != nullptr) {
    TW3DMaterial::Free(g_material);
    g_material = nullptr;
  }
}

InfluenceCircle* Head() { return g_circles; }

int Count() {
  int n = 0;
  for (InfluenceCircle* c = g_circles; c != nullptr; c = c->next) ++n;
  return n;
}

void SetVisible(int player, bool visible) { g_visible[player & 7] = visible ? 1 : 0; }
void ClearVisibility() {
  for (int& v : g_visible) v = 0;
}

int AlphaFor(int mode, float y) {
  if (mode == 0) return 255;
  if (y <= 100.0f) return -1;
  if (y >= 200.0f) return 120;
  return static_cast<int>((y - 100.0f) * 0.01f * 120.0f);
}

void Draw(int mode, float cameraHeight, int32_t frameMs) {
  const int alpha = AlphaFor(mode, cameraHeight);
  // Leaving here also freezes the scroll, which resumes from the same place once the camera rises.
  if (alpha < 0) return;
  // A full 10000 ms shifts u by 1 and v by -2, both whole, so the wrap causes no jump in a
  // repeating texture.
  g_scrollMs = (g_scrollMs + frameMs) % 10000;
  if (g_material == nullptr) {
    g_material = TW3DMaterial::Create(6, nullptr);
    if (g_material != nullptr) g_material->flags |= 0x12;  // flag bits 1 and 4
  }
  const float du = static_cast<float>(g_scrollMs) * 0.0001f, dv = static_cast<float>(g_scrollMs) * -0.0002f;
  for (InfluenceCircle* c = g_circles; c != nullptr; c = c->next) {
    const int32_t packed = static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24);
    // The low 24 bits of `packed` are zero, so the initial -1 cannot match and the first visible
    // draw writes the alpha. A ring whose player has not yet been visible keeps alpha zero but is
    // still submitted below.
    if (packed != c->lastAlpha && g_visible[c->player] != 0) {
      c->lastAlpha = packed;
      for (int32_t i = 0; i <= c->segments; ++i) {
        if (c->hidden[static_cast<size_t>(i)] != 0) continue;
        uint32_t& m = c->colours[static_cast<size_t>(3 * i + 1)];
        m = (m & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
      }
    }
    std::vector<float> uv(c->uvs);
    for (size_t i = 0; i < uv.size(); i += 2) {
      uv[i] += du;
      uv[i + 1] += dv;
    }
    TW3DRender::DrawPolygons3D(static_cast<int>(c->positions.size()), c->positions.data(), c->colours.data(), uv.data(),
                               static_cast<int>(c->indices.size() / 3), c->indices.data(), g_material, 0);
  }
}

bool UpdateCrossing(const TW3DVector& hand) {
  int inside[8] = {};
  for (InfluenceCircle* c = g_circles; c != nullptr; c = c->next)
    if (c->Contains(hand.x, hand.z)) inside[c->player] = 1;
  bool made = false;
  if (g_firstCall) {
    g_firstCall = false;
    for (int i = 0; i < 8; ++i) g_inside[i] = inside[i];
    g_lastHand = hand;
    return false;
  }
  for (int p = 0; p < 8; ++p) {
    // The flags cover all of a player's rings together, so passing from one ring straight into an
    // overlapping one of the same player makes no ripple.
    if (inside[p] == g_inside[p]) continue;
    g_inside[p] = inside[p];
    InfluenceCircle* crossed = nullptr;
    for (InfluenceCircle* c = g_circles; c != nullptr && crossed == nullptr; c = c->next)
      if (c->player == p && c->Contains(g_lastHand.x, g_lastHand.z) != c->Contains(hand.x, hand.z)) crossed = c;
    // No ring is found when the flag changed because rings were added or removed rather than by
    // the hand's move. The flag is already stored, so a crossing made while hidden is not reported
    // later.
    if (crossed == nullptr || g_visible[p] == 0) continue;
    // Halve the segment, one end inside and one outside, to within 1 unit.
    TW3DVector in = crossed->Contains(hand.x, hand.z) ? hand : g_lastHand;
    TW3DVector out = crossed->Contains(hand.x, hand.z) ? g_lastHand : hand;
    // Each pass halves the gap while keeping `in` inside and `out` outside; a 64-unit move along x
    // takes six passes.
    while (std::fabs(in.x - out.x) > 1.0f || std::fabs(in.z - out.z) > 1.0f) {
      const TW3DVector mid{(in.x + out.x) * 0.5f, (in.y + out.y) * 0.5f, (in.z + out.z) * 0.5f};
      (crossed->Contains(mid.x, mid.z) ? in : out) = mid;
    }
    auto* r = new InfluenceRipple;
    r->at = TW3DVector{(in.x + out.x) * 0.5f, 0.0f, (in.z + out.z) * 0.5f};
    const float ground = Ground(r->at.x, r->at.z);
    r->at.y = ground > hand.y ? ground : hand.y;
    r->yaw = AngleXZ(crossed->centre, r->at) + 1.5707964f;
    r->colour = kColours[p];
    r->sprites = TW3DSprite::AllocArray(7, 0);
    for (int k = 0; k < 7; ++k) {
      // Sizes 0, 2 ... 12 spread the seven sprites evenly over the 14-unit growth cycle, so they
      // wrap one after another; the floor keeps the first size above zero.
      r->size[k] = 2.0f * static_cast<float>(k);
      if (r->size[k] < 0.0001f) r->size[k] = 0.0001f;
      if (r->sprites != nullptr) {
        r->sprites[k].position = r->at;
        r->sprites[k].angle = RandomFloatRange(0.0f, kTwoPi);
        r->sprites[k].flags |= TW3DSprite::kFrameMask | TW3DSprite::kFlat;
      }
    }
    r->next = g_ripples;
    g_ripples = r;
    made = true;
  }
  g_lastHand = hand;
  return made;
}

InfluenceRipple* Ripples() { return g_ripples; }

void StepRipple(InfluenceRipple* r, int32_t frameMs, int alphas[7]) {
  const float life = r->life >= 1000 ? 1.0f : static_cast<float>(r->life) * 0.001f;
  const float grow = static_cast<float>(frameMs) * 0.001f * 10.0f;
  for (int k = 0; k < 7; ++k) {
    float s = grow + r->size[k];
    if (s > 14.0f) {
      r->active[k] = 0;
      s -= 14.0f * std::trunc(s / 14.0f);
    }
    // With frameMs 100, a size of 13.5 grows to 14.5 and wraps to 0.5, giving alpha 245 at full
    // life and 122 with 500 ms left. UpdateRipples removes ripples with negative life first, which
    // keeps this in 0..255.
    alphas[k] = static_cast<int>((1.0f - s / 14.0f) * life * 255.0f);
    r->size[k] = s < 0.0001f ? 0.0001f : s;
  }
}

void UpdateRipples(int32_t frameMs) {
  for (InfluenceRipple** at = &g_ripples; *at != nullptr;) {
    InfluenceRipple* r = *at;
    r->life -= frameMs;
    if (r->life < 0) {
      *at = r->next;
      if (r->sprites != nullptr) TW3DSprite::FreeArray(r->sprites);
      delete r;
      // `at` stays put: the link it points to already holds the next ripple.
      continue;
    }
    int alphas[7];
    StepRipple(r, frameMs, alphas);
    if (r->sprites != nullptr)
      for (int k = 0; k < 7; ++k) {
        TW3DSprite& s = r->sprites[k];
        s.size = r->size[k];
        s.colour = (r->colour & 0x00FFFFFFu) | static_cast<uint32_t>(alphas[k] & 0xFF) << 24;
        s.angle = r->yaw;
        TW3DSprite::QueueDraw(&s);
      }
    at = &r->next;
  }
}

}  // namespace InfluenceRings
