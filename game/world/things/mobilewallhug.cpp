#include "game/world/things/mobilewallhug.h"

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/mapgeometry.h"

void MobileWallHug::SetDestination(const MapCoords& to) {
  destination = to;
  walking = 1;
}

void MobileWallHug::SetRouteDestination(const MapCoords& to, int32_t wanted) {
  destination = to;
  movementState = static_cast<uint8_t>(wanted);
  walking = 1;
}

int32_t MobileWallHug::HugStep() {
  if (walking == 0) return 0;
  const int32_t remaining = position.MapDistanceTo(destination);
  if (remaining <= static_cast<int32_t>(speed)) {
    SetPositionInCell(MapCoords(destination.x, destination.z, position.height));
    walking = 0;
    return kStepArrived;
  }
  heading = static_cast<uint16_t>(MapAngle(position, destination) & 2047);
  const MapCoords step = MapOffsetByAngle2048(heading, speed);
  SetPositionInCell(MapCoords(position.x + step.x, position.z + step.z, position.height));
  return kStepWalking;
}

int MobileWallHug::Save(GameOSFile* file) {
  if (Mobile::Save(file) == 0) return 0;
  file->Save2(static_cast<uint16_t>(countdown));
  file->Save2(speed);
  file->Save2(heading);
  file->Save1(movementState);
  file->Save1(walking);
  file->WriteThingRef(target);
  file->Save4(destination.x);
  file->Save4(destination.z);
  file->SaveFloat(destination.height);
  return 1;
}

int MobileWallHug::Load(GameOSFile* file) {
  if (Mobile::Load(file) == 0) return 0;
  uint16_t count = 0;
  file->Load2(&count);
  countdown = static_cast<int16_t>(count);
  file->Load2(&speed);
  file->Load2(&heading);
  file->Load1(&movementState);
  file->Load1(&walking);
  target = file->ReadThingRefAs<Object>();
  file->Load4(&destination.x);
  file->Load4(&destination.z);
  file->LoadFloat(&destination.height);
  return 1;
}
