/*
 * Simulates and draws small sprites held in fixed-size lists that form a chain. Open makes the
 * shared sprite and materials once and puts a new list at the head; TW3DAddLine fills only that
 * newest list, while UpdateAll and QueueAll walk the whole chain. DrawList takes frame, size and
 * material from each blob's kind and age and passes them through the one shared sprite, which is
 * overwritten for every blob. Close empties the chain and resets the shared state so that Open can
 * start again.
 */
#include "tw3dlib/effects/blob_list.h"

#include <cmath>
#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318531f;
// The float just below 0.6: the spread of a landed drop's new velocity.
constexpr float kSpread = 0.59999996f;
constexpr std::uint8_t kAlphaRef = 200;

struct Shared {
  TW3DTexture* texture = nullptr;
  TW3DMaterial* additive = nullptr;  // blend mode 13
  TW3DMaterial* tested = nullptr;    // blend mode 9
  TW3DMaterial* blended = nullptr;   // blend mode 6
  TW3DSprite* sprite = nullptr;
  bool made = false;
};

Shared g;
TW3DBlobList* g_first = nullptr;
TW3DBlobList* g_current = nullptr;

// These limits must agree with the 2 and 1 used in DrawBlob, where the size shrinks to zero at the
// end of the life.
float Life(std::int32_t kind) { return kind == 0 ? 3.0f : kind == 4 ? 1.0f : 2.0f; }

// The height lookup takes a tenth of the world coordinate in 16.16 fixed point: x = 25 becomes
// 2.5, passed as 163840.
float GroundUnder(const TW3DVector& p) {
  return TW3DLandscape::GetHeight(static_cast<std::int32_t>(p.x * 65536.0f * 0.1f),
                                  static_cast<std::int32_t>(p.z * 65536.0f * 0.1f));
}

TW3DMaterial* MakeMaterial(int mode) {
  TW3DMaterial* m = TW3DMaterial::Create(mode, g.texture);
  if (m != nullptr) m->alphaRef = kAlphaRef;
  return m;
}

void DrawWith(const TW3DBlob& blob, TW3DMaterial* material, std::uint32_t frame, float size) {
  TW3DSprite& s = *g.sprite;
  s.position = blob.position;
  s.colour = blob.colour;
  s.flags = (s.flags & ~TW3DSprite::kFrameMask) | (frame & TW3DSprite::kFrameMask);
  s.size = size;
  s.material = material;
  // A material that could not be made is null here; the flag is cleared so that the sprite does
  // not keep the one set for the blob before.
  if (material != nullptr) {
    s.flags |= TW3DSprite::kApplyMaterial;
  } else {
    s.flags &= ~TW3DSprite::kApplyMaterial;
  }
  TW3DSprite::Draw(&s);
}

void DrawBlob(const TW3DBlob& b) {
  switch (b.kind) {
    case 0:
      DrawWith(b, g.tested, 32u + static_cast<std::uint32_t>(VisualRand() % 8), b.size);
      return;
    case 1:
    case 2: {
      // Eight frames per unit of time, so a life of 2 runs once through all 16. Phase 12 at age
      // 0.75 gives 12 + 6 = 18, frame 2, or 13 for kind 2.
      std::uint32_t frame = static_cast<std::uint32_t>(b.phase + static_cast<std::int32_t>(8.0f * b.age)) % 16u;
      if (b.kind == 2) frame = 15u - frame;
      // The sine makes the size pulse between 0.33 and 0.99 of the blob's own while the last
      // factor fades it to zero at age 2. At age 0.25 the result is 0.99 * 0.875, about 0.87.
      float size = b.size * 0.33f * (std::sin(b.age * kTwoPi) + 2.0f) * ((2.0f - b.age) / 2.0f);
      if (b.age < 0.25f) size *= b.age * 4.0f;
      DrawWith(b, g.additive, frame, size);
      return;
    }
    default: {
      const std::uint32_t frame = 16u + static_cast<std::uint32_t>(b.phase + static_cast<std::int32_t>(2.0f * b.age)) % 16u;
      const float life = b.kind == 4 ? 1.0f : 2.0f;
      float size = b.size * (life - b.age) / life;
      // The blob grows in over the first eighth of its life. For kind 4 at age 0.0625 that is
      // 0.9375 * 0.5, about 0.47 of its size.
      if (b.age < life / 8.0f) size *= b.age / (life / 8.0f);
      DrawWith(b, g.blended, frame, size);
      return;
    }
  }
}

}  // namespace

void TW3DBlobList::Open() {
  if (!g.made) {
    g.made = true;
    const std::uint32_t alphaFormat = 0;
    g.texture =
        TW3DTexture::Create("data\\blobs.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0, &alphaFormat);
    // MakeMaterial binds g.texture, so the texture has to be created before the three materials.
    g.additive = MakeMaterial(13);
    g.tested = MakeMaterial(9);
    g.blended = MakeMaterial(6);
    g.sprite = TW3DSprite::AllocArray(1, 1);
  }
  void* block = TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DBlobList)));
  if (block == nullptr) return;
  auto* list = new (block) TW3DBlobList;
  list->count = 0;
  list->reference = TW3DVector{0.0f, 0.0f, 0.0f};
  list->callback = nullptr;
  list->callbackData = nullptr;
  list->next = g_first;
  g_first = list;
  g_current = list;
}

void TW3DBlobList::Close() {
  while (g_first != nullptr) {
    TW3DBlobList* next = g_first->next;
    // The list was built by placement new in a block from TW3DMem, so it is destroyed by hand and
    // its block freed separately, after next has been read.
    g_first->~TW3DBlobList();
    TW3DMem::Free(g_first);
    g_first = next;
  }
  g_current = nullptr;
  if (g.sprite != nullptr) TW3DSprite::FreeArray(g.sprite);
  TW3DMaterial::FreeWithTexture({&g.additive, &g.tested, &g.blended}, g.texture);
  g = Shared{};
}

TW3DBlobList* TW3DBlobList::Current() { return g_current; }
TW3DBlobList* TW3DBlobList::First() { return g_first; }

bool TW3DBlobList::UpdateBlob(TW3DBlob* b, float t) {
  b->age += t;
  if (b->age > Life(b->kind)) return true;
  if (b->kind != 0) {
    b->position.x += b->velocity.x * t;
    b->position.y += b->velocity.y * t;
    b->position.z += b->velocity.z * t;
    return false;
  }
  if (b->phase == 0) {
    b->velocity.y -= kGravity * t;
    b->position.x += b->velocity.x * t;
    b->position.y += b->velocity.y * t;
    b->position.z += b->velocity.z * t;
    const float ground = GroundUnder(b->position);
    if (b->position.y <= ground) {
      // A random number of 0 to 99 gives a speed from -30 to about 29.4 times the size, so drops
      // scatter both ways on each axis.
      b->velocity.x = static_cast<float>(VisualRand() % 100) * (b->size * kSpread) - b->size * 30.0f;
      b->velocity.z = static_cast<float>(VisualRand() % 100) * (b->size * kSpread) - b->size * 30.0f;
      b->velocity.y = 0.0f;
      // Landing restarts the age, so a drop has up to 3 in the air and 3 more on the ground.
      b->age = 0.0f;
      b->phase = 1;
      b->position.y = ground;
    }
    return false;
  }
  // A quarter of the speed is left after one unit of time, however it is divided: two steps of 0.5
  // give 0.5 * 0.5 = 0.25.
  const float slow = std::pow(0.25f, t);
  b->velocity.x *= slow;
  b->velocity.y *= slow;
  b->velocity.z *= slow;
  b->position.x += b->velocity.x * t;
  b->position.y += b->velocity.y * t;
  b->position.z += b->velocity.z * t;
  // Taken after x and z have moved, so the drop follows the slope under its new place.
  b->position.y = GroundUnder(b->position);
  return false;
}

void TW3DBlobList::UpdateAll(float elapsed) {
  for (TW3DBlobList* list = g_first; list != nullptr; list = list->next) {
    std::int32_t i = 0;
    while (i < list->count) {
      if (UpdateBlob(&list->blobs[i], elapsed)) {
        // The last blob takes the finished one's slot and is examined next.
        list->blobs[i] = list->blobs[list->count - 1];
        --list->count;
      } else {
        ++i;
      }
    }
  }
}

void TW3DBlobList::QueueAll() {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  for (TW3DBlobList* list = g_first; list != nullptr; list = list->next) {
    if (list->count == 0) continue;
    const float dx = list->reference.x - eye.x, dy = list->reference.y - eye.y, dz = list->reference.z - eye.z;
    // A list is sorted as a whole by its reference point. Without a queue, or when the queue
    // refuses it, it is drawn at once, so it is not lost.
    if (queue == nullptr || !TW3DRender::QueueSorted(queue, list, &DrawList, dx * dx + dy * dy + dz * dz, 0)) {
      DrawList(list);
    }
  }
}

void TW3DBlobList::DrawList(void* data) {
  auto* list = static_cast<TW3DBlobList*>(data);
  if (g.sprite != nullptr) {
    for (std::int32_t i = 0; i < list->count; ++i) DrawBlob(list->blobs[i]);
  }
  if (list->count != 0 && list->callback != nullptr) list->callback(list->callbackData, list);
}

void TW3DAddLine(const TW3DVector& position, const TW3DVector& velocity, std::uint32_t colour, float size,
                 std::int32_t kind) {
  TW3DBlobList* list = g_current;
  if (list == nullptr || list->count >= TW3DBlobList::kCapacity) return;
  TW3DBlob& b = list->blobs[list->count++];
  b.position = position;
  b.velocity = velocity;
  b.kind = kind;
  // A random start frame keeps blobs added together from animating in step. A drop must start at
  // 0, which means falling.
  b.phase = kind != 0 ? VisualRand() % 16 : 0;
  b.colour = colour;
  b.age = 0.0f;
  b.size = size;
}

void TW3DDrawBlob(std::uint32_t colour, const TW3DVector& position, float size, std::int32_t frame) {
  if (g.sprite == nullptr) return;
  TW3DBlob b{};
  b.position = position;
  b.colour = colour;
  DrawWith(b, g.additive, static_cast<std::uint32_t>(frame), size);
}
