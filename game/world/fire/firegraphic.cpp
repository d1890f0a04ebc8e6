/*
 * Each Update turns the state of one fire into lists of flame, steam and smoke sprites plus a
 * ground light strength, then hands the result to a drawer shared by every graphic. The thing's
 * matrix is read first, because the wind lookup and the hiss take their place from it. Flames are
 * topped up continuously in step with intensity, while steam and smoke are timed bursts that go
 * through Emit and AgePuffs. An accumulator says how many sprites are due and a counter how many
 * were tried, so fractions carry over between frames.
 */
#include "game/world/fire/firegraphic.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/valuenoise.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/things/object.h"
#include "game/world/weather/weathergrid.h"

namespace {

// The map flag of a solid thing (the ground light is for large solid ones).
constexpr uint16_t kMapFlagSolid = 0x0002;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

FireGraphic::FireGraphic(FireEffect* effect) : effect_(effect) {
  // Stands when the effect has no thing or display. The flame count then stays 0, so no flames
  // fall due.
  parts_ = kFirePartFlames | kFirePartSmoke | kFirePartSteam | kFirePartLight;
  Object* thing = effect->GetObject();
  if (thing == nullptr || thing->display == nullptr) return;
  if (thing->display->kind == 1) parts_ |= kFirePartGroundFlames;
  bool flames = true, smoke = true, steam = true, light = true;
  thing->GetFireGraphicParts(&flames, &smoke, &steam, &light);
  // The thing is not asked about ground flames, so that bit is carried over from the display kind.
  parts_ = static_cast<uint8_t>((parts_ & kFirePartGroundFlames) | (flames ? kFirePartFlames : 0) |
                                (smoke ? kFirePartSmoke : 0) | (steam ? kFirePartSteam : 0) |
                                (light ? kFirePartLight : 0));
  flameCount_ = thing->GetFireSizeClass();
  flameSize_ = thing->GetFireHeight();
  light_ = (thing->mapFlags & kMapFlagSolid) != 0 && thing->GetRadius() > 2.0f;
  // Shifts the light's noise so that fires lit together do not flicker in step.
  phase_ = static_cast<uint16_t>(GameQuickRand(65536));
}

uint32_t FireGraphic::Turn() const {
  const GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

namespace {
FireGraphic::Drawer g_drawer = nullptr;
}  // namespace

TW3DVector FireGraphic::FlameWorldPoint(const Sprite& flame) const {
  TW3DVector out = flame.position;
  if (Object* thing = effect_->GetObject()) thing->GetFirePartPoint(flame.position, flame.pointIndex, &out);
  return out;
}

int32_t FireGraphic::FlameFrame(const Sprite& s) {
  // Plays backwards at 25 frames a second: age 0 gives frame 32, age 1 gives 7, age 2 wraps to 14.
  return static_cast<int32_t>(32.0f + std::fmod(-25.0f * s.age, 32.0f)) & 63;
}

int32_t FireGraphic::PuffFrame(const Sprite& s) { return static_cast<int32_t>(std::fmod(25.0f * s.age, 32.0f)); }

void FireGraphic::Update(float dt) {
  const float intensity = effect_->GetIntensity();
  Object* thing = effect_->GetObject();
  if (thing != nullptr) {
    thing->GetFireMatrix(&matrix_);
    scale_ = 1.0f;
  }
  // A graphic left alone for more than 10 turns while its fire changed
  // catches up: every flame alive before the gap has had its life.
  const auto turn = static_cast<int32_t>(Turn());
  // -1 marks a graphic not yet updated, which has no gap to make up. The longer step also reaches
  // steam and smoke, whose puffs live for less time than a flame and so expire too.
  if (lastUpdateTurn_ != -1 && turn - lastUpdateTurn_ > 10 && intensity != lastIntensity_) dt += kFlameLife;
  if ((parts_ & kFirePartFlames) != 0) UpdateFlames(intensity, dt);
  if ((parts_ & kFirePartSteam) != 0) UpdateSteam(dt);
  if ((parts_ & kFirePartSmoke) != 0) UpdateSmoke(dt);
  lightStrength_ = 0.0f;
  if ((parts_ & kFirePartLight) != 0 && light_) {
    const float n = ValueNoise1(static_cast<int32_t>(0.6f * static_cast<float>(turn)) + phase_);
    // The light dims as the thing chars: with n = 0.5 and intensity 1 it is 0.66 uncharred and
    // 0.33 at a char of 0.5.
    const float s = (1.0f + 0.2f * n) * 0.6f * intensity * (1.0f - effect_->Char());
    if (s > 0.0f) lightStrength_ = std::min(s, 1.0f);
  }
  lastUpdateTurn_ = turn;
  lastIntensity_ = intensity;
  // Comes last, so the drawer sees this frame's sprites and light.
  if (g_drawer != nullptr) g_drawer(*this);
}

void FireGraphic::SetDrawer(Drawer drawer) { g_drawer = drawer; }

void FireGraphic::UpdateFlames(float intensity, float dt) {
  // Spreading the births over one flame life keeps about flameCount_ * intensity flames alive: a
  // count of 8 at intensity 0.5 gives 4 births in 4.3 seconds.
  if (intensity != 0.0f) flameAccumulator_ += static_cast<float>(flameCount_) / kFlameLife * intensity * dt;
  const uint8_t state = effect_->State();
  // A full set of flames at once, given a single time in the life of the graphic.
  if ((state & kFireAblaze) != 0 && !ablazeBoostDone_) {
    ablazeBoostDone_ = true;
    flameAccumulator_ += static_cast<float>(flameCount_);
  }
  // Half a set, rounded up (a count of 5 adds 3), on each update that sees this state.
  if ((state & kFireIgnited) != 0) flameAccumulator_ += static_cast<float>((flameCount_ + 1) / 2);
  Object* thing = effect_->GetObject();
  while (static_cast<float>(flamesSpawned_) < flameAccumulator_) {
    // Counted even when no fire point is found; otherwise the loop would not end for a missing
    // thing.
    ++flamesSpawned_;
    Sprite flame;
    if (thing != nullptr && thing->GetFirePoint(&flame.position, &flame.pointIndex) != 0)
      flames_.insert(flames_.begin(), flame);
  }
  for (auto it = flames_.begin(); it != flames_.end();) {
    it->age += dt;
    if (it->age > kFlameLife) {
      it = flames_.erase(it);
      continue;
    }
    // All flames share one size, from half of flameSize_ at intensity 0 to the whole at 1.
    it->size = (intensity + 1.0f) * 0.5f * flameSize_;
    // Fades in over the first second and out over the other 3.3, which together make kFlameLife.
    // At age 2.65, f is 0.5 and alpha 125.
    const float f = Clamp01(it->age < 1.0f ? it->age : 1.0f - (it->age - 1.0f) / 3.3f);
    it->alpha = static_cast<uint8_t>(std::clamp(f * 250.0f, 0.0f, 255.0f));
    ++it;
  }
}

void FireGraphic::Emit(std::vector<Sprite>* list, float* accumulator, int32_t* spawned, uint32_t startTurn,
                       float dt, bool fromSmokePoint) {
  if (Turn() > startTurn + kBurstTurns) return;
  Object* thing = effect_->GetObject();
  *accumulator += 4.0f * dt;
  while (static_cast<float>(*spawned) < *accumulator) {
    // A puff that finds no point is dropped, not tried again, which also keeps the loop finite.
    ++*spawned;
    TW3DVector point = smokePoint_;
    int32_t index = smokePointIndex_;
    if (!fromSmokePoint && (thing == nullptr || thing->GetFirePoint(&point, &index) == 0)) continue;
    Sprite puff;
    // The puff is placed in the world at birth and drifts from there. A flame keeps its mesh point
    // instead and is placed again by FlameWorldPoint.
    if (thing != nullptr) thing->GetFirePartPoint(point, index, &puff.position);
    else puff.position = point;
    puff.baseSize = scale_ * flameSize_;
    puff.velocity = TW3DVector{GameQuickFloatRand(2.0f) - 1.0f, 0.0f, GameQuickFloatRand(2.0f) - 1.0f};
    list->push_back(puff);
  }
}

void FireGraphic::AgePuffs(std::vector<Sprite>* list, float dt, float alphaTop) {
  // One wind sample, at the graphic's own position, serves the whole list.
  const WeatherCell here = TW3DWeather::CellsOpen() ? TW3DWeather::PeekSmoothAt(Position()) : WeatherCell{};
  const float wx = static_cast<float>(here.windX) * 0.125f;
  const float wz = static_cast<float>(here.windZ) * 0.125f;
  for (auto it = list->begin(); it != list->end();) {
    it->age += dt;
    if (it->age > kPuffLife) {
      it = list->erase(it);
      continue;
    }
    const float t = it->age / kPuffLife;
    // Grows from 0.2 to 2.6 times the base size while alpha falls to 0. Halfway through, steam is
    // at 1.4 times with alpha 50.
    it->size = (0.2f + 2.4f * t) * it->baseSize;
    it->alpha = static_cast<uint8_t>(std::clamp(std::round(alphaTop - alphaTop * t), 0.0f, 255.0f));
    // Sideways speed eases towards half the scaled wind, closing a tenth of the difference per
    // second.
    it->velocity.x += dt * (0.5f * wx - it->velocity.x) * 0.1f;
    it->velocity.z += dt * (0.5f * wz - it->velocity.z) * 0.1f;
    it->velocity.y += dt * (0.0f - it->velocity.y) * 0.1f;
    // Steady lift: puffs are born with no upward speed and gather it here.
    it->velocity.y += dt * 1.0f;
    // Scaling by the base size makes puffs of a large fire travel proportionally farther.
    it->position.x += dt * it->baseSize * it->velocity.x;
    it->position.y += dt * it->baseSize * it->velocity.y;
    it->position.z += dt * it->baseSize * it->velocity.z;
    ++it;
  }
}

void FireGraphic::UpdateSteam(float dt) {
  const float temperature = effect_->GetTemperature();
  // A start turn of 0 means no burst is running. A later burst needs a hotter fire than the last
  // one had: after a burst at 200, quenching at 150 gives no steam.
  if (steamStartTurn_ == 0 && (effect_->State() & kFireQuenching) != 0 && temperature > 75.0f &&
      temperature > steamLastTemperature_) {
    steamStartTurn_ = Turn();
    steamAccumulator_ = 0.0f;
    steamSpawned_ = 0;
    steamLastTemperature_ = temperature;
    const TW3DVector at = Position();
    CurrentGame().Sound().PlayOwnedSample(kHissBank, kHissSample, at, this, false);
  }
  if (steamStartTurn_ != 0) {
    if (Turn() <= steamStartTurn_ + kBurstTurns) Emit(&steam_, &steamAccumulator_, &steamSpawned_, steamStartTurn_, dt, false);
    else steamStartTurn_ = 0;
  }
  // Runs without a burst too, so that puffs already in the air finish fading.
  AgePuffs(&steam_, dt, 100.0f);
}

void FireGraphic::UpdateSmoke(float dt) {
  if (smokeStartTurn_ == 0 && (effect_->State() & kFireWentOut) != 0) {
    smokeStartTurn_ = Turn();
    smokeAccumulator_ = 0.0f;
    smokeSpawned_ = 0;
    Object* thing = effect_->GetObject();
    // One point is picked for the whole plume. Steam picks a new point for each puff.
    if (thing != nullptr) thing->GetFirePoint(&smokePoint_, &smokePointIndex_);
  }
  if (smokeStartTurn_ != 0) {
    if (Turn() <= smokeStartTurn_ + kBurstTurns) Emit(&smoke_, &smokeAccumulator_, &smokeSpawned_, smokeStartTurn_, dt, true);
    else smokeStartTurn_ = 0;
  }
  AgePuffs(&smoke_, dt, 180.0f);
}
