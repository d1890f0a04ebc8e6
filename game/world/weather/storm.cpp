/*
 * Keeps a game's storms in a linked list, newest at the head, and runs their turns. UpdateAll
 * steps the list: UpdateTurn ages, fades and moves a storm and may start a flash, leaving the
 * results in the current fields. AddInfluence reads those fields when a weather cell is computed,
 * so a new storm must take a turn before it shows in the weather. Finish only marks a storm; it
 * stays linked until UpdateAll deletes it, and the destructor does the unlinking.
 */
#include "game/world/weather/storm.h"

#include <cmath>
#include <new>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/weather/weathercell.h"

namespace {
// A null hook is passed over; a null interval function stops both kinds of flash.
struct StormState {
  TW3DStorm* head = nullptr;
  TW3DStorm::IntervalFunction interval = nullptr;
  TW3DStorm::FlashHook smallFlash = nullptr;
  TW3DStorm::FlashHook bigFlash = nullptr;
  TW3DStorm::SnowHook snow = nullptr;
  TW3DStorm::StrikeHook strike = nullptr;
};
const PerGame<StormState> kPerGame;

int8_t Clamp8(int32_t v) { return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v); }
}  // namespace

TW3DStormParams* TW3DStormParams::Init(TW3DStormParams* block) {
  *block = TW3DStormParams{};
  return block;
}

// Fields not given here get their defaults, such as a 10 s fade and a 100 s lifetime.
TW3DStormParams* TW3DStormParams::InitAt(TW3DStormParams* block, const TW3DVector& position, float innerRadius,
                                         float outerRadius) {
  Init(block);
  block->position = position;
  block->innerRadius = innerRadius;
  block->outerRadius = outerRadius;
  return block;
}

void TW3DStormFlash::Start(const TW3DVector& at, float flashRadius, float flashScale) {
  position = at;
  radius = flashRadius;
  scale = flashScale;
  time = 0.0f;
  state = 1;
  intensityA = 0.0f;
  intensityB = 0.0f;
}

void TW3DStormFlash::Advance(float dt) {
  time += dt;
  if (time > 0.8f) state = 0;
}

// The target starts at the storm's own place, so it stands still until a target is set.
TW3DStorm::TW3DStorm(const TW3DStormParams& p) : params(p) {
  target = p.position;
  current = p.position;
  moveSpeed = 1.0f;
  arrived = 1;
  flash.scale = 1.0f;
  Link();
}

TW3DStorm::TW3DStorm() {
  moveSpeed = 0.0f;
  Link();
}

void TW3DStorm::Link() {
  auto& own = *kPerGame;
  next_ = own.head;
  own.head = this;
}

TW3DStorm::~TW3DStorm() {
  // Walks the links rather than the storms, so the head needs no case of its own.
  for (TW3DStorm** at = &kPerGame->head; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
}

TW3DStorm* TW3DStorm::Create(const TW3DStormParams& p) { return new (std::nothrow) TW3DStorm(p); }

void TW3DStorm::Finish(TW3DStorm* storm) {
  if (storm != nullptr && storm->endingCounter == 0) storm->endingCounter = 1;
}

// Compares addresses and reads through the pointer only once it is found in the list, so a pointer
// to a storm already deleted can be asked about.
TW3DStorm* TW3DStorm::FindActive(TW3DStorm* storm) {
  for (TW3DStorm* s = kPerGame->head; s != nullptr; s = s->next_)
    if (s == storm) return s->endingCounter == 0 ? s : nullptr;
  return nullptr;
}

void TW3DStorm::FinishNear(float x, float z, float distance) {
  for (TW3DStorm* s = kPerGame->head; s != nullptr; s = s->next_) {
    const float dx = s->current.x - x;
    const float dz = s->current.z - z;
    // Finish leaves the links alone, so the walk can go on. The full inner radius counts here, not
    // the faded one.
    if (std::sqrt(dx * dx + dz * dz) < distance + s->params.innerRadius) Finish(s);
  }
}

void TW3DStorm::ReverseList() {
  auto& own = *kPerGame;
  TW3DStorm* reversed = nullptr;
  while (own.head != nullptr) {
    TW3DStorm* s = own.head;
    own.head = s->next_;
    s->next_ = reversed;
    reversed = s;
  }
  own.head = reversed;
}

// Each delete moves the head on through the destructor, which is what ends the loop.
void TW3DStorm::DeleteAll() {
  auto& own = *kPerGame;
  while (own.head != nullptr) delete own.head;
}

void TW3DStorm::UpdateAll(float dt) {
  TW3DStorm* s = kPerGame->head;
  while (s != nullptr) {
    // Read before the turn, as the storm may be deleted below.
    TW3DStorm* following = s->next_;
    s->UpdateTurn(dt);
    // A storm finished from outside goes from 1 to 2 on the next turn and to 3 on the one after,
    // when it is deleted. One whose lifetime runs out in this turn reaches 2 at once and goes on
    // the next.
    if (s->endingCounter != 0 && ++s->endingCounter > 2) delete s;
    s = following;
  }
}

TW3DStorm* TW3DStorm::Head() { return kPerGame->head; }

int32_t TW3DStorm::PlaceOf(const TW3DStorm* storm) {
  int32_t place = 0;
  for (TW3DStorm* s = kPerGame->head; s != nullptr; s = s->next_, ++place)
    if (s == storm) return place;
  return -1;
}

TW3DStorm* TW3DStorm::At(int32_t place) {
  if (place < 0) return nullptr;
  TW3DStorm* s = kPerGame->head;
  for (int32_t i = 0; s != nullptr && i < place; ++i) s = s->next_;
  return s;
}

int32_t TW3DStorm::Count() {
  int32_t n = 0;
  for (TW3DStorm* s = kPerGame->head; s != nullptr; s = s->next_) ++n;
  return n;
}

void TW3DStorm::SetRandomInterval(IntervalFunction fn) { kPerGame->interval = fn; }
TW3DStorm::IntervalFunction TW3DStorm::RandomInterval() { return kPerGame->interval; }
void TW3DStorm::SetSmallFlashHook(FlashHook hook) { kPerGame->smallFlash = hook; }
void TW3DStorm::SetBigFlashHook(FlashHook hook) { kPerGame->bigFlash = hook; }
void TW3DStorm::SetSnowHook(SnowHook hook) { kPerGame->snow = hook; }
void TW3DStorm::SetStrikeHook(StrikeHook hook) { kPerGame->strike = hook; }

void TW3DStorm::UpdateTurn(float dt) {
  auto& own = *kPerGame;
  age += dt;
  if (age >= params.lifetime) {
    Finish(this);
    return;
  }
  // With a fade of 10 and a lifetime of 100, ages 5 and 95 both give 0.5. A fade time of 0 takes
  // neither branch, so nothing is divided by it.
  float f = 1.0f;
  if (age < params.fadeTime)
    f = age / params.fadeTime;
  else if (age > params.lifetime - params.fadeTime)
    f = (params.lifetime - age) / params.fadeTime;
  currentIntensity = params.intensity * f;
  currentInnerRadius = params.innerRadius * f;

  // The move starts from params.position and is written back there, so a change to current alone
  // is lost at the next turn.
  current = params.position;
  if (moveSpeed != 0.0f) {
    const float dx = target.x - current.x;
    const float dz = target.z - current.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d <= 0.001f) {
      current.x = target.x;
      current.z = target.z;
      arrived = 1;
    } else {
      // The step is cut at the distance left, so the storm cannot overshoot: speed 10 for 0.5 s
      // with 2 units to go gives 2.5, cut to 1.
      float part = moveSpeed * dt / d;
      if (part > 1.0f) part = 1.0f;
      current.x += dx * part;
      current.z += dz * part;
      arrived = 0;
    }
    params.position = current;
  }

  currentOuterRadius = params.outerRadius;
  if (static_cast<int32_t>(currentOuterRadius) != 0 && own.snow != nullptr) own.snow(*this);

  // No flash comes before the storm has grown in. A countdown left at 0 then runs out on the first
  // such turn.
  if (age > params.fadeTime && own.interval != nullptr) {
    if (params.smallFlashInterval[1] != 0.0f) {
      smallFlashCountdown -= dt;
      if (smallFlashCountdown <= 0.0f) {
        smallFlashCountdown = own.interval(params.smallFlashInterval[0], params.smallFlashInterval[1]);
        flash.Start(current, params.outerRadius, 0.5f);
        if (own.smallFlash != nullptr) own.smallFlash();
        if (own.strike != nullptr) own.strike(current);
      }
    }
    if (params.bigFlashInterval[1] != 0.0f) {
      bigFlashCountdown -= dt;
      if (bigFlashCountdown <= 0.0f) {
        bigFlashCountdown = own.interval(params.bigFlashInterval[0], params.bigFlashInterval[1]);
        // There is one flash record: when both kinds fall due in one turn, the big flash
        // overwrites the small one, though both hooks are called.
        flash.Start(current, params.outerRadius, 1.0f);
        if (own.bigFlash != nullptr) own.bigFlash();
        if (own.strike != nullptr) own.strike(current);
      }
    }
  }
  flash.Advance(dt);
}

void TW3DStorm::AddInfluence(const TW3DVector& p, WeatherCell* cell) const {
  const float outer = currentOuterRadius;
  const float inner = currentInnerRadius;
  const float dx = p.x - current.x;
  const float dz = p.z - current.z;
  if (dx < -outer || dx > outer || dz < -outer || dz > outer) return;
  const float d2 = dx * dx + dz * dz;
  if (d2 > outer * outer) return;
  // Reaching the division means the point lies beyond inner and within outer, so the divisor is
  // not 0.
  const float f = d2 <= inner * inner ? 1.0f : 1.0f - (std::sqrt(d2) - inner) / (outer - inner);
  // The weight is in 256ths: radii 100 and 300, a point 200 away and intensity 1 give 128, so a
  // template rain of 100 adds 50.
  const int32_t w = static_cast<int32_t>(f * currentIntensity * 256.0f);
  if (w == 0) return;
  const int8_t* t = params.weatherTemplate;
  // The temperature moves towards the template; the other values add.
  cell->temperature = Clamp8(cell->temperature + (((t[0] - cell->temperature) * w) >> 8));
  // Stops at byte 5: the snow cover and the generation are filled in by ComputeCell.
  for (int n = 1; n <= 5; ++n) cell->SetValue(n, Clamp8(cell->Value(n) + ((t[n] * w) >> 8)));
}
