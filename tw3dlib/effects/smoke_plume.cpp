/*
 * Simulates and draws a plume of puffs that are recycled rather than created anew. QueueDraw hands
 * the plume to the sorted queue, whose call-back DrawQueued runs Draw with the frame time. Draw
 * picks one wind for the whole plume, then ages and moves the puffs through Move, sends expired
 * ones back to the source and draws those not hidden. The gust is file-wide state, so SetGust and
 * ResetGust affect all plumes that aren't calm.
 */
#include "tw3dlib/effects/smoke_plume.h"

#include <cmath>
#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

constexpr float kPi = 3.14159265f;

// With strength 0 the gust fails the test in Draw, so plumes use random wind until SetGust is
// called.
TW3DVector g_gustPoint{-10000.0f, 0.0f, 0.0f};
TW3DVector g_gustDirection{1.0f, 0.0f, 0.0f};
float g_gustStrength = 0.0f;

// Moves the puff by the average of its old and new velocity, so v is stored last. With no drift
// and v = 0, t = 0.1 and wind.x = 2 give next.x = 0.3 and a step of 0.015.
void Move(TW3DSmokePlume* plume, int k, float t, const TW3DVector& wind) {
  TW3DVector& v = plume->velocity[k];
  const TW3DVector next{v.x + 1.5f * t * wind.x, v.y + 1.5f * t * wind.y, v.z + 1.5f * t * wind.z};
  TW3DVector& p = plume->puffs[k].position;
  p.x += 0.5f * t * (v.x + next.x) + 2.55f * t * plume->drift.x;
  p.y += 0.5f * t * (v.y + next.y) + 2.55f * t * plume->drift.y;
  p.z += 0.5f * t * (v.z + next.z) + 2.55f * t * plume->drift.z;
  v = next;
}

}  // namespace

TW3DSmokePlume* TW3DSmokePlume::Create(const TW3DVector* position) {
  void* block = TW3DMem::Alloc(static_cast<uint32_t>(sizeof(TW3DSmokePlume)));
  if (block == nullptr) return nullptr;
  auto* plume = new (block) TW3DSmokePlume;
  plume->source = position != nullptr ? *position : TW3DVector{0.0f, 0.0f, 0.0f};
  plume->state = kStateLive;
  plume->puffs = TW3DSprite::AllocArray(kPuffs, 0);
  if (plume->puffs == nullptr) {
    TW3DMem::Free(block);
    return nullptr;
  }
  for (int i = 0; i < kPuffs; ++i) {
    TW3DSprite& s = plume->puffs[i];
    s.position = TW3DVector{plume->source.x, plume->source.y + 0.5f * static_cast<float>(i), plume->source.z};
    s.flags &= ~TW3DSprite::kFrameMask;
    plume->hidden[i] = 1;
    // Staggered ages, 0 to 810, spread the rebirths out in time. Puffs stay hidden until their
    // first rebirth, so a new plume builds up gradually.
    plume->age[i] = 90 * i;
    plume->spin[i] = RandomFloatRange(0.0f, kPi);
    plume->spinDirection[i] = static_cast<uint8_t>(static_cast<int32_t>(RandomFloatRange(1.0f, 100.0f)) & 1);
    plume->velocity[i] = TW3DVector{0.0f, 0.0f, 0.0f};
    plume->puffSize[i] = 1.0f;
  }
  plume->material = nullptr;
  plume->drift = TW3DVector{0.0f, 1.0f, 0.0f};
  plume->sizeFactor = 1.0f;
  plume->calm = 0;
  plume->fountain = 0;
  plume->colour = 0xFFFFFF;
  return plume;
}

void TW3DSmokePlume::Free(TW3DSmokePlume* plume) {
  if (plume == nullptr) return;
  TW3DSprite::FreeArray(plume->puffs);
  plume->FreeThunk();
}

void TW3DSmokePlume::ResetPuffFlags(TW3DSmokePlume* plume) {
  for (uint8_t& h : plume->hidden) h = 1;
}

void TW3DSmokePlume::QueueDraw(TW3DSmokePlume* plume) {
  if (plume == nullptr || plume->state == kStateFinished) return;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float dx = plume->source.x - eye.x, dy = plume->source.y - eye.y, dz = plume->source.z - eye.z;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  // The queue receives the plume's pointer, so the plume must outlive the queued call.
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, plume, &DrawQueued, dx * dx + dy * dy + dz * dz, 0)) {
    DrawQueued(plume);
  }
}

void TW3DSmokePlume::DrawQueued(void* plume) {
  Draw(static_cast<TW3DSmokePlume*>(plume), TW3DRender::FrameTime());
}

int32_t TW3DSmokePlume::Draw(TW3DSmokePlume* plume, int32_t frameMs) {
  if (plume == nullptr) return 0;
  // 1. The wind.
  TW3DVector wind{0.0f, 0.0f, 0.0f};
  if (plume->calm == 0) {
    const float gx = plume->source.x - g_gustPoint.x, gy = plume->source.y - g_gustPoint.y,
                gz = plume->source.z - g_gustPoint.z;
    // 225 is 15 squared, the gust's reach. Strength is just a gate: the wind is the direction
    // itself, and a direction must be longer than 10 to count.
    if (gx * gx + gy * gy + gz * gz < 225.0f && g_gustStrength > 1.0f) {
      wind = g_gustDirection;
    } else {
      const float r1 = RandomFloatRange(-3.0f, 3.0f);
      const float r2 = RandomFloatRange(-3.0f, 3.0f);
      wind = TW3DVector{r2, 0.0f, r1};
    }
  }
  if (plume->fountain != 0) wind.y -= 3.0f;
  // 2. The frame's steps (a frame longer than 100 s counts as 100 s).
  float t = static_cast<float>(frameMs) * 0.001f;
  if (t > 100.0f) t = 100.0f;
  const float spinStep = 0.765f * t;
  const auto ageStep = static_cast<int32_t>(255.0f * t);
  const bool ending = plume->state == kStateEnding;
  // 3. The material goes with each puff's sprite.
  int32_t drawn = 0;
  for (int k = 0; k < kPuffs; ++k) {
    TW3DSprite& sprite = plume->puffs[k];
    plume->age[k] += ageStep;
    plume->spin[k] += plume->spinDirection[k] != 0 ? spinStep : -spinStep;
    if (plume->age[k] <= kPuffLife) {
      Move(plume, k, t, wind);
    } else {
      sprite.position = plume->source;
      // Carries the overshoot into the new life: age 905 becomes 5, and the Move below advances
      // the puff by 5 / 255 s from the source. Position and velocity must therefore be reset
      // before that call.
      plume->age[k] %= kPuffLife;
      plume->hidden[k] = ending ? 1 : 0;
      if (plume->fountain != 0) {
        const float vx = RandomFloatRange(-4.0f, 4.0f);
        const float vy = RandomFloatRange(3.0f, 4.0f);
        const float vz = RandomFloatRange(-4.0f, 4.0f);
        plume->velocity[k] = TW3DVector{vx, vy, vz};
      } else {
        plume->velocity[k] = TW3DVector{0.0f, 0.0f, 0.0f};
      }
      Move(plume, k, static_cast<float>(plume->age[k]) / 255.0f, wind);
    }
    const int32_t age = plume->age[k];
    // Steps one frame per 20 units of age and wraps after 16: age 340 gives 17, hence frame 1.
    sprite.flags = (sprite.flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(age * 45 / kPuffLife) & 15u);
    float size = (static_cast<float>(age) / 450.0f + 0.5f) * plume->sizeFactor;
    if (size < 0.0001f) size = 0.0001f;
    // Scaling by the ratio of new to old size preserves the sprite's own base size. The 0.0001
    // floor keeps the next frame's divisor above zero.
    const float grow = size / plume->puffSize[k];
    sprite.size *= grow;
    plume->puffSize[k] = size;
    int32_t alpha = 79;
    if (age < 100 && plume->fountain != 0) {
      alpha = age * 79 / 100;
    } else if (age > 225) {
      // Fades from 79 at age 225 to 0 at age 900; at 450 the integer division gives -26, so alpha
      // is 53.
      alpha = (225 - age) * 79 / 675 + 79;
    }
    if (alpha < 0) alpha = 0;
    sprite.colour = (plume->colour & 0xFFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
    sprite.angle = plume->spin[k];
    if (plume->hidden[k] == 0) {
      if (plume->material != nullptr) {
        sprite.material = plume->material;
        sprite.flags |= TW3DSprite::kApplyMaterial;
      }
      TW3DSprite::Draw(&sprite);
      ++drawn;
    }
  }
  // 5. An ending plume with nothing left to show is finished.
  if (ending && drawn == 0) plume->state = kStateFinished;
  return drawn;
}

// A direction of length 12 gives strength 1.2, enough for Draw to use the gust.
void TW3DSmokePlume::SetGust(const TW3DVector& point, const TW3DVector& direction) {
  g_gustPoint = point;
  g_gustDirection = direction;
  float strength = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z) * 0.1f;
  if (strength < 0.5f) strength = 0.5f;
  if (strength > 5.0f) strength = 5.0f;
  g_gustStrength = strength;
}

void TW3DSmokePlume::ResetGust() {
  g_gustPoint = TW3DVector{-10000.0f, 0.0f, 0.0f};
  g_gustDirection = TW3DVector{1.0f, 0.0f, 0.0f};
  g_gustStrength = 0.0f;
}
