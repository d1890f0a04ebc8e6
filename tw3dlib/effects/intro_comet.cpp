/*
 * Runs a single comet through a small state machine: Update flies it along a fixed line, waits,
 * fades it and then leaves it gone until Release. The frame step also rebuilds the trail from the
 * head position and hands the raw comet pointer to the sorted queue, whose callback is Draw, so
 * the comet has to live until that queue has run. SetScene's values are read as the states change,
 * not by Create.
 */
#include "tw3dlib/effects/intro_comet.h"

#include <cmath>
#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/weather/weather.h"

namespace {

IntroComet* g_comet = nullptr;
int32_t g_wait = 0, g_fade = 1000;
int g_final = 0;

constexpr float kTwoPi = 6.2831855f;

void PlaceTrail(IntroComet* c) {
  for (int i = 0; i < IntroComet::kSprites; ++i) {
    // Sprites 0 to 17 trail 6 units apart, the last 102 behind the head; 18 sits on the head and
    // 19 lies 6 behind it.
    const float back = i == 18 ? 0.0f : (i == 19 ? 6.0f : 6.0f * static_cast<float>(i));
    c->sprites[i].position = {c->head.x - c->direction.x * back, c->head.y - c->direction.y * back,
                              c->head.z - c->direction.z * back};
    const int a = c->baseAlpha[i] * c->alpha / 255;
    c->sprites[i].colour = (c->sprites[i].colour & 0xFFFFFFu) | static_cast<uint32_t>(a) << 24;
  }
}

}  // namespace

void IntroComet::SetScene(int32_t waitMs, int32_t fadeMs, int finalAlphaValue) {
  g_wait = waitMs;
  g_fade = fadeMs;
  g_final = finalAlphaValue;
}

IntroComet* IntroComet::Create(const TW3DVector& at, const TW3DVector& dir) {
  Release();
  auto* c = new (std::nothrow) IntroComet;
  if (c == nullptr) return nullptr;
  const float l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  c->direction = l > 0.0f ? TW3DVector{dir.x / l, dir.y / l, dir.z / l} : TW3DVector{0.0f, 0.0f, 1.0f};
  // The flight covers 3990 of these 4000 units, so the comet stops 10 short of `at`.
  c->start = {at.x - c->direction.x * 4000.0f, at.y - c->direction.y * 4000.0f, at.z - c->direction.z * 4000.0f};
  c->head = c->start;
  for (int i = 0; i < kSprites; ++i) {
    TW3DSprite& s = c->sprites[i];
    s.Init();
    // The sheet's soft spot, added to the sky.
    s.material = TW3DWeather::AtmosphereMaterial(13);
    s.flags = TW3DSprite::kApplyMaterial | 6;
    s.columns = 4;
    c->baseAlpha[i] = (19 - i) * 255 / 20;
    // Sizes run from 17.25 down to 13.5 for the first six, then double, jumping to 25.5 at index 6
    // and shrinking to 9 at index 17.
    float size = static_cast<float>(285 - 15 * i) * 0.05f + 3.0f;
    if (i >= 6) size *= 2.0f;
    c->baseSize[i] = size;
    s.size = size;
    s.angle = RandomFloatRange(0.0f, kTwoPi);
    s.colour = 0x00FFFFFFu;
  }
  c->sprites[18].size = c->baseSize[18] = 80.0f;
  c->baseAlpha[18] = 0x28;
  c->sprites[19].size = c->baseSize[19] = 350.0f;
  c->sprites[19].aspect = 0.05f;
  c->sprites[19].angle = -0.3926991f;
  c->baseAlpha[19] = 0x0E;
  PlaceTrail(c);
  g_comet = c;
  return c;
}

IntroComet* IntroComet::Get() { return g_comet; }

void IntroComet::Release() {
  delete g_comet;
  g_comet = nullptr;
}

void IntroComet::Update(int32_t frameMs) {
  IntroComet* c = g_comet;
  if (c == nullptr || c->state == kGone) return;
  if (c->state == kFlying) {
    c->travelled += frameMs;
    float along = static_cast<float>(c->travelled) * 0.45f;
    // At 0.45 units a millisecond this is reached after 8867 ms. Time left over in a frame is not
    // carried into the next state.
    if (along >= kFlight) {
      along = kFlight;
      c->done = true;
      c->state = kWaiting;
      c->waitLeft = g_wait;
    }
    c->head = {c->start.x + c->direction.x * along, c->start.y + c->direction.y * along,
               c->start.z + c->direction.z * along};
  } else if (c->state == kWaiting) {
    c->waitLeft -= frameMs;
    if (c->waitLeft <= 0) {
      c->state = kFading;
      c->fadeTime = g_fade > 0 ? g_fade : 1;
      c->finalAlpha = g_final;
      c->fadeElapsed = 0;
    }
  } else if (c->state == kFading) {
    c->fadeElapsed += frameMs;
    if (c->fadeElapsed >= c->fadeTime) {
      c->alpha = c->finalAlpha;
      // Queue declines a gone comet, so the final alpha itself is not drawn; the object stays, and
      // CameraPoint keeps working, until Release.
      c->state = kGone;
    } else {
      // Fading to 0 over 1000 ms, 250 ms in gives 255 - 63 = 192.
      c->alpha = 255 + (c->finalAlpha - 255) * c->fadeElapsed / c->fadeTime;
    }
  }
  // The trail shimmers: the first five sizes wobble by up to 2, every sprite
  // takes a new turn, and the flare turns slowly.
  for (int i = 0; i < 5; ++i) c->sprites[i].size = c->baseSize[i] + RandomFloatRange(-2.0f, 2.0f);
  for (int i = 0; i < 19; ++i) c->sprites[i].angle = RandomFloatRange(0.0f, kTwoPi);
  c->sprites[19].angle += static_cast<float>(frameMs) * 0.000157f;
  PlaceTrail(c);
  // Set for roughly the last 283 units of flight and, as `travelled` then stops changing, through
  // the wait and fade too.
  c->depthAlways = c->travelled > 8237;
  Queue();
}

void IntroComet::Queue() {
  IntroComet* c = g_comet;
  if (c == nullptr || c->state == kGone) return;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float dx = c->head.x - eye.x, dy = c->head.y - eye.y, dz = c->head.z - eye.z;
  TW3DRender::QueueSorted(TW3DRender::SortedQueue(), c, &IntroComet::Draw, dx * dx + dy * dy + dz * dz, 0);
}

void IntroComet::Draw(void* object) {
  auto* c = static_cast<IntroComet*>(object);
  // Late in the flight the comet is drawn over everything.
  if (c->depthAlways) SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  for (TW3DSprite& s : c->sprites) TW3DSprite::Draw(&s);
  // Puts the less-or-equal test back so that whatever the queue draws next is depth-tested again.
  if (c->depthAlways) SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
}

TW3DVector IntroComet::CameraPoint() {
  const IntroComet* c = g_comet;
  if (c == nullptr) return TW3DVector{0.0f, 0.0f, 0.0f};
  return {c->head.x - c->direction.x * 150.0f, c->head.y - c->direction.y * 150.0f + 30.0f,
          c->head.z - c->direction.z * 150.0f};
}

void IntroComet::MoveCamera(TW3DVector* point) {
  if (g_comet != nullptr && point != nullptr) *point = CameraPoint();
}
