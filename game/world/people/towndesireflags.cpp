/*
 * Builds, places, saves and animates the marker that shows how strong one town desire is. Create
 * works out the ring position, constructs the flag and sets up its display. ProcessTurn zeroes the
 * wanted value each turn, so it has to be filled in again afterwards. Animate eases height towards
 * that value and writes drawing state alone, so turn code must not read height or drawnSize back.
 * Lookups of the desire's record go through one bounds-checked helper.
 */
#include "game/world/people/towndesireflags.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kMapUnitsPerWorldUnit = 6553.6f;
constexpr float kQuarterTurn = 1.5707964f;

const GTownDesireInfo& DesireRecord(int32_t desire) {
  // A desire outside the table reads record 0, so the constructor can look up its record whatever
  // index it was handed.
  return TownDesireInfoTable()[desire >= 0 && desire < kTownDesireInfoCount ? desire : 0];
}

// An indicator is no thing of the world: the object number its making drew
// goes back, so the world's numbering (which the villagers' rhythms read)
// is the same with indicators or without.
void GiveBackObjectNumber(Object* made) {
  GData* data = GetGameData();
  // Only the newest number can go back: with the next number at 101, an object holding 100 sets it
  // to 100 again, while an older object leaves the counter alone.
  if (data != nullptr && made->uniqueId == data->nextObjectId - 1) --data->nextObjectId;
  made->uniqueId = 0;
}

}  // namespace

TownDesireFlags::TownDesireFlags(Town* owner, int32_t desireIndex, int32_t flagPlace, const MapCoords& at)
    : Object(at, PrayerSiteInfoTable()), place(flagPlace), desire(desireIndex), town(owner) {
  const GTownDesireInfo& record = DesireRecord(desireIndex);
  mesh = record.FlagMesh();
  const float s = record.FlagScale();
  scale = s > 0.0f && std::isfinite(s) ? s : 1.0f;
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  GiveBackObjectNumber(this);
}

MapCoords TownDesireFlags::PlacePosition(Town* owner, int32_t flagPlace) {
  MapCoords centre;
  float radius = kPlaceRadius;
  if (StoragePit* pit = owner->GetStoragePit()) {
    centre = pit->position;
    // The ring clears a wide pit by one unit: a pit radius of 7 gives 8, one of 3 keeps 5.
    radius = std::max(kPlaceRadius, pit->GetRadius() + 1.0f);
  } else if (owner->totemPole != nullptr) {
    centre = owner->totemPole->position;
  } else {
    centre = owner->position;
  }
  float s = 0.0f, c = 1.0f;
  GameSinCos(static_cast<float>(flagPlace) * kPlaceAngle, &s, &c);
  // Offsets are cut to whole map units: place 0 at radius 5 lands 32768 along x and 0 along z.
  return MapCoords(centre.x + static_cast<int32_t>(c * radius * kMapUnitsPerWorldUnit),
                   centre.z + static_cast<int32_t>(s * radius * kMapUnitsPerWorldUnit), centre.height);
}

TownDesireFlags* TownDesireFlags::Create(Town* owner, int32_t desireIndex, int32_t flagPlace) {
  if (owner == nullptr) return nullptr;
  const MapCoords at = PlacePosition(owner, flagPlace);
  auto* flag = new (__FILE__, __LINE__) TownDesireFlags(owner, desireIndex, flagPlace, at);
  if (flag == nullptr) return nullptr;
  flag->InitDisplay(at);
  return flag;
}

int TownDesireFlags::ProcessTurn() {
  wanted = 0.0f;
  return 1;
}

void TownDesireFlags::InitDisplay(const MapCoords& at) {
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  Object::InitDisplay(at);
}

void TownDesireFlags::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Thing(town);
  ar.Field(place);
  ar.Field(wanted);
  ar.Field(desire);
  ar.Field(mesh);
  if (ar.Reading() && ar.Ok()) {
    if (desire < 0 || desire >= kTownDesireInfoCount) {
      ar.Fail("a desire flag's desire " + std::to_string(desire) + " is not a town desire");
      return;
    }
    if (!std::isfinite(wanted)) {
      ar.Fail("a desire flag's wanted value is not a number");
      return;
    }
    // The eased height is not in the record, so it starts at the loaded wanted value instead of
    // climbing from nothing.
    height.Reset(wanted);
    display = nullptr;
  }
}

void TownDesireFlags::AfterLoad() {
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectKeptOut);
  Object::AfterLoad();
}

bool TownDesireFlags::IsShown() {
  StoragePit* pit = town != nullptr ? town->GetStoragePit() : nullptr;
  return pit != nullptr && pit->IsBuilt() != 0 && height.value >= DesireRecord(desire).FlagShowLevel();
}

int32_t TownDesireFlags::GetHelpTextId() {
  switch (desire) {
    case 0: case 1: case 3: case 4: case 5: case 6: case 8:
      return 3790 + desire;
    default:
      return 0;
  }
}

void TownDesireFlags::Animate(float seconds, const TW3DVector* camera) {
  drawnSize = 0.0f;
  if (!IsShown()) {
    height.Reset(wanted);
    // The flag shows once the eased value reaches the show level: a rest
    // at a wanted value that reaches it shows from the next frame.
    return;
  }
  const float target = std::min(wanted, 1.0f);
  // Retargeting only on a change lets a running ease finish; doing it every frame would keep
  // starting it over.
  if (height.target != target || height.duration == 0.0f) height.SetTarget(target, 0.0f, 1.0f);
  height.Update(seconds);
  if (display == nullptr) return;
  TW3DVector at;
  position.ToWorld(&at);
  at.y += height.value * kClimb;
  float turn = 0.0f;
  if (camera != nullptr) turn = GameAtan2(camera->z - at.z, camera->x - at.x) + kQuarterTurn;
  BuildPlacementMatrix(position, turn, 1.0f, 0.0f, 0.0f, &display->matrix);
  // The climb goes in after the matrix is built, because the matrix is made from the ground
  // position.
  display->matrix.t[1] = at.y;
  const float t = DesireRecord(desire).FlagShowLevel();
  const float a = 0.2f * (1.0f - t);
  drawnSize = height.value >= a || a == t ? 1.0f : std::clamp((height.value - t) / (a - t), 0.0f, 1.0f);
  // The rows are scaled but not the translation, so the flag grows in place.
  for (auto& row : display->matrix.row)
    for (float& v : row) v *= drawnSize;
}
