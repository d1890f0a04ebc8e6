/*
 * Copies each fire graphic into a record and draws it when the sorted queue reaches it. Open gives
 * FireGraphic the Queue function as its drawer; Queue stores the result of RecordOf in g_records
 * and queues a pointer to it with DrawQueued as the callback, which lays the three layers through
 * DrawLayer. Because the queue holds pointers, BeginFrame may drop the records only once the last
 * frame's queue has been drawn, and must run before new fires are queued.
 */
#include "game/world/display/firedisplay.h"

#include <deque>

#include "game/world/fire/firegraphic.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace FireDisplay {
namespace {

// The sprite renderer's two size factors: across and up.
constexpr float kWidthFactor = 1.0f;
constexpr float kHeightFactor = 2.0f;
constexpr int kCullNone = 1;
constexpr int kCullCounterClockwise = 3;
constexpr int kRenderStateCullMode = 22;

struct Materials {
  TW3DTexture* fireTexture = nullptr;
  TW3DTexture* sheetTexture = nullptr;
  TW3DMaterial* flames = nullptr;
  TW3DMaterial* steam = nullptr;
  TW3DMaterial* smoke = nullptr;
  TW3DSprite* sprite = nullptr;
};
Materials g_m;
// Records stay put while the queue holds them (a deque never moves them).
std::deque<Record> g_records;

// A missing texture gives a null material, and DrawLayer skips a layer without one, so the other
// layers still draw.
TW3DMaterial* Make(int mode, TW3DTexture* texture) {
  TW3DMaterial* m = texture != nullptr ? TW3DMaterial::Create(mode, texture) : nullptr;
  if (m != nullptr) m->flags |= TW3DMaterial::kTwoSided | TW3DMaterial::kWrap;
  return m;
}

bool Ready() {
  if (g_m.sprite != nullptr) return true;
  // With the textures not yet open nothing is marked as done, so the next fire tries again.
  if (!TW3DTexture::IsOpen()) return false;
  g_m.fireTexture = TW3DTexture::Create(".\\data\\textures\\S_Fire.raw", 65, -1, nullptr);
  g_m.sheetTexture = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
  g_m.flames = Make(13, g_m.fireTexture);
  g_m.steam = Make(13, g_m.sheetTexture);
  g_m.smoke = Make(6, g_m.sheetTexture);
  g_m.sprite = TW3DSprite::AllocArray(1, 1);
  return g_m.sprite != nullptr;
}

void DrawLayer(const std::vector<DrawnSprite>& layer, TW3DMaterial* material) {
  if (layer.empty() || material == nullptr) return;
  // Make sets both flags on the materials it creates, so these layers draw wrapped and without
  // culling.
  if (TW3DRender::GlobalWrap() != 0 || (material->flags & TW3DMaterial::kWrap) != 0)
    TW3DRender::SetTextureWrap(0);
  else
    TW3DRender::SetTextureClamp(0);
  SetRenderStateCached(kRenderStateCullMode,
                       (material->flags & TW3DMaterial::kTwoSided) != 0 ? kCullNone : kCullCounterClockwise);
  // One sprite record serves every quad, because Draw is called straight after each filling and
  // the next pass overwrites it.
  TW3DSprite* s = g_m.sprite;
  s->material = material;
  s->columns = 8;
  for (const DrawnSprite& d : layer) {
    s->position = TW3DVector{d.x, d.y, d.z};
    s->size = d.halfWidth;
    // A flame 0.5 by 1.0 has aspect 2; a zero width takes 1 to avoid dividing by zero.
    s->aspect = d.halfWidth > 0.0f ? d.halfHeight / d.halfWidth : 1.0f;
    s->angle = 0.0f;
    s->offsetX = 0.0f;
    s->offsetY = 0.0f;
    s->colour = d.colour;
    s->colour2 = 0;
    // Replaces the frame bits and clears kFlat, keeping the other flags. The mask stops a large
    // frame number from spilling into them.
    s->flags = (s->flags & ~(TW3DSprite::kFrameMask | TW3DSprite::kFlat)) |
               (static_cast<uint32_t>(d.frame) & TW3DSprite::kFrameMask);
    TW3DSprite::Draw(s);
  }
}

void DrawQueued(void* data) {
  const Record& r = *static_cast<const Record*>(data);
  DrawLayer(r.flames, g_m.flames);
  DrawLayer(r.steam, g_m.steam);
  DrawLayer(r.smoke, g_m.smoke);
}

void Queue(const FireGraphic& graphic) {
  // Checked before Ready, so a graphic with no sprites neither loads textures nor adds a record.
  if (graphic.Flames().empty() && graphic.Steam().empty() && graphic.Smoke().empty()) return;
  if (!Ready()) return;
  g_records.push_back(RecordOf(graphic));
  // The squared distance orders the draws just as the distance would, without a root.
  const TW3DVector at = graphic.Position(), eye = TW3DCamera::Get().eye;
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  // With no queue, or when it refuses the entry, the fire is drawn at once, out of depth order,
  // instead of being lost.
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, &g_records.back(), DrawQueued, dx * dx + dy * dy + dz * dz, 0))
    DrawQueued(&g_records.back());
}

DrawnSprite Puff(const FireGraphic::Sprite& s, uint32_t colour, int32_t frame) {
  DrawnSprite d;
  d.x = s.position.x;
  d.y = s.position.y;
  d.z = s.position.z;
  d.halfWidth = s.size * kWidthFactor;
  d.halfHeight = s.size * kWidthFactor;
  d.colour = colour;
  d.frame = frame;
  return d;
}

}  // namespace

void Open() {
  FireGraphic::SetDrawer(&Queue);
  g_records.clear();
}

void Close() {
  FireGraphic::SetDrawer(nullptr);
  g_records.clear();
  if (g_m.sprite != nullptr) TW3DSprite::FreeArray(g_m.sprite);
  TW3DMaterial::FreeWithTexture(g_m.flames, g_m.fireTexture);
  // Steam and smoke share one sheet, so both materials go in a single call along with it.
  TW3DMaterial::FreeWithTexture({&g_m.steam, &g_m.smoke}, g_m.sheetTexture);
  g_m = Materials{};
}

void BeginFrame() { g_records.clear(); }

Record RecordOf(const FireGraphic& graphic) {
  Record r;
  const TW3DVector centre = graphic.Position();
  const bool onGround = (graphic.Parts() & kFirePartGroundFlames) != 0;
  // GetHeight takes integers at 6553.6 to the world unit, so 10 units become 65536.
  const float groundUnder = onGround ? TW3DLandscape::GetHeight(static_cast<int32_t>(centre.x * 6553.6f),
                                                                static_cast<int32_t>(centre.z * 6553.6f))
                                     : 0.0f;
  for (const FireGraphic::Sprite& s : graphic.Flames()) {
    TW3DVector at = graphic.FlameWorldPoint(s);
    // Adds the difference in ground height between the flame and the centre. With ground at 5
    // under the centre and 7 under the flame, it rises by 2 and follows the slope.
    if (onGround)
      at.y += TW3DLandscape::GetHeight(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f)) -
              groundUnder;
    const float size = graphic.Scale() * s.size;
    DrawnSprite d;
    d.halfWidth = size * kWidthFactor;
    d.halfHeight = size * kHeightFactor;
    // The flame stands on its point.
    d.x = at.x;
    // At scale 2 a flame of size 0.5 has half height 2, so its centre goes 2 above the point and
    // its lower edge rests on it.
    d.y = at.y + d.halfHeight;
    d.z = at.z;
    d.colour = FireGraphic::FlameColour(s);
    d.frame = FireGraphic::FlameFrame(s);
    r.flames.push_back(d);
  }
  // Puffs take their stored position and size as they are, without the scale and ground lift given
  // to flames.
  for (const FireGraphic::Sprite& s : graphic.Steam())
    r.steam.push_back(Puff(s, FireGraphic::SteamColour(s), FireGraphic::PuffFrame(s)));
  for (const FireGraphic::Sprite& s : graphic.Smoke())
    r.smoke.push_back(Puff(s, FireGraphic::SmokeColour(s), FireGraphic::PuffFrame(s)));
  return r;
}

int32_t QueuedCount() { return static_cast<int32_t>(g_records.size()); }

}  // namespace FireDisplay
