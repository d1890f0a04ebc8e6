#include "game/player/interfacecommands.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"

namespace {

TW3DVector VectorAt(const CommandRecord& r, uint32_t offset) {
  const CommandVector v = r.Vector(offset);
  return TW3DVector{v.x, v.y, v.z};
}

MapCoords WorldToMap(const TW3DVector& v) {
  return MapCoords(static_cast<int32_t>(std::lround(v.x * 6553.6f)), static_cast<int32_t>(std::lround(v.z * 6553.6f)),
                   0.0f);
}

Object* ThingOf(const CheckedCommand& c) { return c.thing != nullptr ? dynamic_cast<Object*>(c.thing) : nullptr; }

void OnInterfaceCommand(const CheckedCommand& c, void*) {
  GInterface* face = SenderInterface(c.sender);
  if (face == nullptr || face->Status() == nullptr) return;
  GInterfaceStatus* status = face->Status();
  const CommandRecord& r = *c.record;
  switch (c.code) {
    case 17: {
      uint8_t block[24];
      std::memcpy(block, r.bytes + 16, sizeof block);
      face->OnApplyHeldTo(ThingOf(c), block);
      break;
    }
    case 18: {
      uint8_t block[24];
      std::memcpy(block, r.bytes + 16, sizeof block);
      float x = 0.0f, y = 0.0f, z = 0.0f;
      std::memcpy(&x, block + 4, 4);
      std::memcpy(&y, block + 8, 4);
      std::memcpy(&z, block + 12, 4);
      face->OnApplyHeldAt(WorldToMap(TW3DVector{x, y, z}), block);
      break;
    }
    case 19:
      face->PickUpObject(ThingOf(c));
      break;
    case 21:
      status->SetHandAndCamera(VectorAt(r, 16), VectorAt(r, kCommandVectorF), VectorAt(r, kCommandVectorH),
                               VectorAt(r, kCommandVectorG), r.Byte(kCommandValueI));
      face->MeasurePing(r.Byte(kCommandValueI));
      break;
    case 22:
      status->SetHandPosition(VectorAt(r, 16), VectorAt(r, kCommandVectorF));
      face->MeasurePing(r.Byte(kCommandValueI));
      break;
    case 23:
      status->SetCamera(VectorAt(r, kCommandVectorG), VectorAt(r, kCommandVectorF));
      face->MeasurePing(r.Byte(kCommandValueI));
      break;
    case 26:
      face->OnEndLockedApply(ThingOf(c), r.Int32(kCommandValueD));
      break;
    case 27:
      face->OnLock(ThingOf(c));
      break;
    case 28:
      face->OnUnlock(ThingOf(c));
      break;
    case 29:
      face->OnReleaseHeld();
      break;
    case 31:
      face->OnGive(ThingOf(c), r.Int32(kCommandValueD));
      break;
    case 32:
      face->OnInteract(ThingOf(c));
      break;
    case 77: {
      HandMotionRecord motion;
      motion.Read(r.bytes + 8);
      status->SetMotionRecord(motion);
      break;
    }
    default:
      break;
  }
}

}  // namespace

GInterface* SenderInterface(int32_t sender) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || sender < 0 || sender >= kPlayerRecords) return nullptr;
  GPlayer* player = world->PlayerRecord(sender);
  if (player == nullptr || player->type == kPlayerUnused) return nullptr;
  GInterfaceStatus* status = player->GetActiveInterfaceStatus();
  return status != nullptr ? status->GetInterface() : nullptr;
}

void InstallInterfaceCommands(CommandDispatcher* dispatcher) {
  if (dispatcher == nullptr) return;
  for (uint8_t code : {17, 18, 19, 21, 22, 23, 26, 27, 28, 29, 31, 32, 77})
    dispatcher->SetHandler(code, &OnInterfaceCommand, nullptr);
}

void DropAllHeldThings() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* player = world->PlayerRecord(n);
    if (player == nullptr) continue;
    for (GInterface* face : player->interfaces) {
      if (face == nullptr || face->Status() == nullptr) continue;
      Object* thing = face->Status()->PopHeld();
      if (thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsInMap() == 0) thing->InsertInMap();
    }
  }
}

void UpdateAllStatuses() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  const float msPerTurn = world->MillisecondsPerTurn();
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* player = world->PlayerRecord(n);
    if (player == nullptr || player->type == kPlayerUnused) continue;
    for (GInterface* face : player->interfaces)
      if (face != nullptr && face->Status() != nullptr) face->Status()->UpdateTurn(msPerTurn);
  }
}
