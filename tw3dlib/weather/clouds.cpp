// The storms' cloud puffs: banks of mist drifting over each storm. They are
// the drawing's own (made, moved and dropped frame by frame with the visual
// random numbers), so they never touch the storms the game keeps.
#include <map>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/weather/weather.h"

namespace TW3DWeather {
namespace {

constexpr int kMaxPuffs = 16;
constexpr int32_t kWanderSteps = 400;
constexpr float kStepFraction = 0.0025f;

struct Clouds {
  std::map<uintptr_t, std::vector<CloudPuff>> puffs;  // by storm key
};
Clouds gClouds;

void ReleasePuffs(std::vector<CloudPuff>* puffs) {
  for (CloudPuff& p : *puffs)
    if (p.object != nullptr) p.object->Release();
  puffs->clear();
}

// A puff: a mist object in its far mode (flattened when seen edge-on).
CloudPuff MakePuff(float cloudHeight) {
  CloudPuff p;
  p.object = static_cast<TW3DMistObject*>(TW3DObject::Create(7));
  p.size = RandomFloatRange(2.5f, 5.0f);
  if (p.object != nullptr) {
    p.object->spread = p.size;
    p.object->mistFlags |= TW3DMistObject::kFarMode;
  }
  p.sizeFactor = 2.0f * RandomFloatRange(0.01f, 0.015f);
  p.offset[0] = RandomFloatRange(-1.0f, 1.0f);
  p.offset[2] = RandomFloatRange(-1.0f, 1.0f);
  p.offset[1] = cloudHeight + RandomFloatRange(-10.0f, 10.0f);
  p.stepsLeft = 0;
  return p;
}

float Ground(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

}  // namespace

CloudPuffDraw StepCloudPuff(CloudPuff* puff, const StormView& storm, float ground, uint32_t ambient) {
  if (puff->stepsLeft <= 0) {
    puff->target[0] = RandomFloatRange(-1.0f, 1.0f);
    puff->target[1] = storm.cloudHeight + RandomFloatRange(0.0f, 20.0f);
    puff->target[2] = RandomFloatRange(-1.0f, 1.0f);
    for (int i = 0; i < 3; ++i) puff->step[i] = (puff->target[i] - puff->offset[i]) * kStepFraction;
    puff->stepsLeft = kWanderSteps;
  } else {
    for (int i = 0; i < 3; ++i) puff->offset[i] += puff->step[i];
    --puff->stepsLeft;
  }
  CloudPuffDraw d;
  const float spread = (storm.outerRadius + storm.currentInner) * 0.5f;
  const float x = storm.x + spread * puff->offset[0];
  const float z = storm.z + spread * puff->offset[2];
  d.position = {x, ground + puff->offset[1], z};
  d.scale = (storm.outerRadius + storm.currentInner) * puff->sizeFactor;
  int rgb[3] = {static_cast<int>(ambient >> 16 & 255), static_cast<int>(ambient >> 8 & 255),
                static_cast<int>(ambient & 255)};
  if (storm.darkness > 0.0f)
    for (int& c : rgb) c = static_cast<int>(static_cast<float>(c) * (1.0f - storm.darkness * 0.5f));
  for (int& c : rgb) c = c < 0 ? 0 : (c > 255 ? 255 : c);
  int alpha = static_cast<int>(storm.currentIntensity * 0.75f * static_cast<float>(ambient >> 24));
  alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
  d.colour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(rgb[0]) << 16 |
             static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]);
  d.drawn = alpha > 5;
  return d;
}

const std::vector<CloudPuff>* CloudPuffs(uintptr_t key) {
  const auto it = gClouds.puffs.find(key);
  return it == gClouds.puffs.end() ? nullptr : &it->second;
}

void ClearCloudPuffs() {
  for (auto& [key, puffs] : gClouds.puffs) ReleasePuffs(&puffs);
  gClouds.puffs.clear();
}

void DrawCloudPuffs(const std::vector<StormView>& storms) {
  // Puffs of storms that are gone go with them.
  for (auto it = gClouds.puffs.begin(); it != gClouds.puffs.end();) {
    bool alive = false;
    for (const StormView& s : storms) alive = alive || s.key == it->first;
    if (alive) {
      ++it;
    } else {
      ReleasePuffs(&it->second);
      it = gClouds.puffs.erase(it);
    }
  }
  const uint32_t ambient = TW3DSky::State().ambientColour;
  for (const StormView& s : storms) {
    const int count = s.cloudCount > kMaxPuffs ? kMaxPuffs : s.cloudCount;
    if (count <= 0) continue;
    std::vector<CloudPuff>& puffs = gClouds.puffs[s.key];
    if (static_cast<int>(puffs.size()) < count) puffs.push_back(MakePuff(s.cloudHeight));
    for (CloudPuff& p : puffs) {
      const float spread = (s.outerRadius + s.currentInner) * 0.5f;
      const CloudPuffDraw d =
          StepCloudPuff(&p, s, Ground(s.x + spread * p.offset[0], s.z + spread * p.offset[2]), ambient);
      TW3DMistObject* object = p.object;
      if (object == nullptr) continue;
      object->SetPosAngleScale(d.position, TW3DVector{0.0f, 0.0f, 0.0f}, d.scale);
      // The mist's draw rebuilds its rows from the camera and its spread, so
      // the spread carries the puff's scale.
      object->spread = p.size * d.scale;
      // A grey of the puff's size, fogged, is its added colour; the fog
      // darkens its own colour too.
      const int grey = p.size * 127.0f > 255.0f ? 255 : static_cast<int>(p.size * 127.0f);
      uint32_t colour = d.colour;
      object->specular = TW3DProjectWithFog(d.position, static_cast<uint32_t>(grey) * 0x010101u, &colour);
      object->colour = (d.colour & 0xFF000000u) | (colour & 0xFFFFFFu);
      if (d.drawn) object->Render();
    }
  }
}

}  // namespace TW3DWeather
