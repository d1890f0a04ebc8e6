// Storms in a saved game: every field of every storm, in list order, so a
// loaded game's storms go on exactly as they would have.
#include <new>

#include "game/core/kernel/gamearchive.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"

namespace {

constexpr int32_t kPlainStorm = 0;
// The bytes one storm takes at least: the kind, 76 of parameters (80 since
// the cloud size), 93 of state.
constexpr int32_t kStormBytes = 4 + 76 + 93;

void ArchiveParams(GameArchive& ar, TW3DStormParams& p) {
  ar.Vector(p.position);
  for (float* v : {&p.innerRadius, &p.outerRadius, &p.fadeTime, &p.lifetime, &p.intensity}) ar.Field(*v);
  ar.Field(p.cloudCount);
  for (float* v : {&p.darkness, &p.cloudHeight, &p.fallSpeed, &p.bigFlashInterval[0], &p.bigFlashInterval[1],
                   &p.smallFlashInterval[0], &p.smallFlashInterval[1], &p.spare})
    ar.Field(*v);
  ar.FieldSince(kSaveFormatClimates, p.size);
  ar.Fields(p.weatherTemplate);
}

}  // namespace

void TW3DStorm::Archive(GameArchive& ar) {
  int32_t kind = kPlainStorm;
  ar.Field(kind);
  if (ar.Reading() && ar.Ok() && kind != kPlainStorm) {
    ar.Fail("a storm of an unknown kind");
    return;
  }
  ArchiveParams(ar, params);
  ar.Field(age);
  ar.Vector(target);
  ar.Field(moveSpeed);
  ar.Field(arrived);
  ar.Vector(flash.position);
  ar.Field(flash.radius);
  ar.Field(flash.state);
  for (float* v : {&flash.time, &flash.intensityA, &flash.intensityB, &flash.scale}) ar.Field(*v);
  ar.Field(endingCounter);
  ar.Field(bigFlashCountdown);
  ar.Field(smallFlashCountdown);
  ar.Vector(current);
  for (float* v : {&currentInnerRadius, &currentOuterRadius, &currentIntensity}) ar.Field(*v);
}

bool TW3DStorm::ArchiveAll(GameArchive& ar) {
  int32_t count = Count();
  if (!ar.Reading()) {
    ar.Field(count);
    for (TW3DStorm* s = Head(); s != nullptr; s = s->next_) s->Archive(ar);
    return ar.Ok();
  }
  DeleteAll();
  ar.Count(count, ar.EntryLimit(kStormBytes), "the storms");
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    auto* s = new (std::nothrow) TW3DStorm();
    if (s == nullptr) {
      ar.Fail("no memory for the storms");
      break;
    }
    s->Archive(ar);
  }
  if (!ar.Ok()) {
    DeleteAll();
    return false;
  }
  // Each joined the front: turned round, the list is in its saved order.
  ReverseList();
  TW3DWeather::InvalidateCells();
  return true;
}
