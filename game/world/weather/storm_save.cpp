// Storms in a saved game: every field of every storm, in list order, so a
// loaded game's storms go on exactly as they would have.
#include <new>

#include "game/core/kernel/gameosfile.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"

namespace {

constexpr int32_t kPlainStorm = 0;
// The bytes one storm takes: the kind, 76 of parameters, 93 of state.
constexpr int32_t kStormBytes = 4 + 76 + 93;

void SaveParams(GameOSFile* f, const TW3DStormParams& p) {
  SaveVector(f, p.position);
  for (float v : {p.innerRadius, p.outerRadius, p.fadeTime, p.lifetime, p.intensity}) f->SaveFloat(v);
  f->Save4(p.cloudCount);
  for (float v : {p.darkness, p.cloudHeight, p.fallSpeed, p.bigFlashInterval[0], p.bigFlashInterval[1],
                  p.smallFlashInterval[0], p.smallFlashInterval[1], p.spare})
    f->SaveFloat(v);
  for (int8_t b : p.weatherTemplate) f->Save1(static_cast<uint8_t>(b));
}

void LoadParams(GameOSFile* f, TW3DStormParams* p) {
  LoadVector(f, &p->position);
  for (float* v : {&p->innerRadius, &p->outerRadius, &p->fadeTime, &p->lifetime, &p->intensity}) f->LoadFloat(v);
  f->Load4(&p->cloudCount);
  for (float* v : {&p->darkness, &p->cloudHeight, &p->fallSpeed, &p->bigFlashInterval[0], &p->bigFlashInterval[1],
                   &p->smallFlashInterval[0], &p->smallFlashInterval[1], &p->spare})
    f->LoadFloat(v);
  for (int8_t& b : p->weatherTemplate) {
    uint8_t u = 0;
    f->Load1(&u);
    b = static_cast<int8_t>(u);
  }
}

}  // namespace

void TW3DStorm::Save(GameOSFile* f) const {
  f->Save4(kPlainStorm);
  SaveParams(f, params);
  f->SaveFloat(age);
  SaveVector(f, target);
  f->SaveFloat(moveSpeed);
  f->Save1(arrived);
  SaveVector(f, flash.position);
  f->SaveFloat(flash.radius);
  f->Save4(flash.state);
  for (float v : {flash.time, flash.intensityA, flash.intensityB, flash.scale}) f->SaveFloat(v);
  f->Save4(endingCounter);
  f->SaveFloat(bigFlashCountdown);
  f->SaveFloat(smallFlashCountdown);
  SaveVector(f, current);
  for (float v : {currentInnerRadius, currentOuterRadius, currentIntensity}) f->SaveFloat(v);
}

void TW3DStorm::Load(GameOSFile* f) {
  int32_t kind = 0;
  f->Load4(&kind);
  if (kind != kPlainStorm) {
    f->Fail("a storm of an unknown kind");
    return;
  }
  LoadParams(f, &params);
  f->LoadFloat(&age);
  LoadVector(f, &target);
  f->LoadFloat(&moveSpeed);
  f->Load1(&arrived);
  LoadVector(f, &flash.position);
  f->LoadFloat(&flash.radius);
  f->Load4(&flash.state);
  for (float* v : {&flash.time, &flash.intensityA, &flash.intensityB, &flash.scale}) f->LoadFloat(v);
  f->Load4(&endingCounter);
  f->LoadFloat(&bigFlashCountdown);
  f->LoadFloat(&smallFlashCountdown);
  LoadVector(f, &current);
  for (float* v : {&currentInnerRadius, &currentOuterRadius, &currentIntensity}) f->LoadFloat(v);
}

void TW3DStorm::SaveAll(GameOSFile* f) {
  f->Save4(Count());
  for (const TW3DStorm* s = Head(); s != nullptr; s = s->Next()) s->Save(f);
}

bool TW3DStorm::LoadAll(GameOSFile* f) {
  DeleteAll();
  const int32_t count = f->LoadCount(static_cast<int32_t>(f->ImageSize() / kStormBytes), "the storms");
  for (int32_t i = 0; i < count && GameOSFile::readOk != 0; ++i) {
    auto* s = new (std::nothrow) TW3DStorm();
    if (s == nullptr) {
      f->Fail("no memory for the storms");
      break;
    }
    s->Load(f);
  }
  if (GameOSFile::readOk == 0) {
    DeleteAll();
    return false;
  }
  // Each joined the front: turned round, the list is in its saved order.
  ReverseList();
  TW3DWeather::InvalidateCells();
  return true;
}
