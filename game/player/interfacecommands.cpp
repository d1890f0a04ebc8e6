#include "game/player/interfacecommands.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"

namespace {

InterfaceCommandNeighbours g_defaultNeighbours;
InterfaceCommandNeighbours* g_neighbours = &g_defaultNeighbours;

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
    case 15:
    case 16: {
      // Position form: the land point at 8.
      const TW3DVector v = VectorAt(r, 8);
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) break;
      face->OnFightMoveAtLand(WorldToMap(v), c.code == 15 ? 1 : 0);
      break;
    }
    case 34:
    case 35:
      face->OnFightMoveAtObject(ThingOf(c), r.Int32(kCommandValueD), c.code == 35 ? 1 : 0);
      break;
    case 36:
      face->OnEndFightMove(r.Int32(8));
      break;
    case 37:
      face->OnCastIconSpell(r.Int32(8));
      break;
    case 38:
      face->OnCastPlayerSpell();
      break;
    case 30:
      // The sender's player stops the temple icon charging most for it.
      if (GPlayer* player = face->GetPlayer()) player->StopStrongestChargingFor(status);
      break;
    case 95:
      face->OnReleaseCreatureFromLeash();
      break;
    case 106:
      face->OnCastWorshipSpell(ThingOf(c), r.Int32(kCommandValueD));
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
  for (uint8_t code : {15, 16, 17, 18, 19, 21, 22, 23, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 77, 95, 106})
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

InterfaceCommandNeighbours& TheInterfaceCommandNeighbours() { return *g_neighbours; }

void SetInterfaceCommandNeighbours(InterfaceCommandNeighbours* neighbours) {
  g_neighbours = neighbours != nullptr ? neighbours : &g_defaultNeighbours;
}

// ---- the creature's fights, spells and leash (every machine, the sender's
// interface; each re-checks what it acts on) ----

int GInterface::OnFightMoveAtObject(Object* creature, int32_t zone, int32_t hand) {
  MarkCommandDone();
  InterfaceCommandNeighbours& n = *g_neighbours;
  Object* own = n.PlayerCreature(PlayerNumber());
  if (creature == nullptr || HandIsActive(creature) == 0 || !n.IsCreature(creature) || own == nullptr) return 0;
  n.QueueFightMove(own, zone, hand);
  return 1;
}

int GInterface::OnFightMoveAtLand(const MapCoords& point, int32_t hand) {
  MarkCommandDone();
  InterfaceCommandNeighbours& n = *g_neighbours;
  Object* own = n.PlayerCreature(PlayerNumber());
  if (own != nullptr && HandIsActive(own) != 0 && status_ != nullptr && n.CanFightMoveTo(own, *status_, point, hand))
    return n.FightMoveTo(own, *status_, point, hand);
  n.ShowSpotVisual(point, 11);
  return 0;
}

int GInterface::OnEndFightMove(int32_t duration) {
  MarkCommandDone();
  Object* own = g_neighbours->PlayerCreature(PlayerNumber());
  if (own == nullptr) return 0;
  g_neighbours->EndFightMove(own, duration);
  return 1;
}

int GInterface::OnCastIconSpell(int32_t seedKind) {
  MarkCommandDone();
  if (seedKind == -1 || status_ == nullptr || !g_neighbours->CanCastIconSpell(*status_, seedKind)) return 0;
  g_neighbours->CastIconSpell(*status_, seedKind);
  return 1;
}

int GInterface::OnCastPlayerSpell() {
  MarkCommandDone();
  if (status_ == nullptr || !g_neighbours->CanCastGestureSpell(*status_)) return 0;
  g_neighbours->CastGestureSpell(*status_);
  return 1;
}

int GInterface::OnCastWorshipSpell(Object* icon, int32_t slot) {
  MarkCommandDone();
  if (icon == nullptr || HandIsActive(icon) == 0 || status_ == nullptr ||
      !g_neighbours->WorshipIconCanCast(icon, *status_, slot))
    return 0;
  g_neighbours->WorshipIconCast(icon, *status_, slot);
  return 1;
}

int GInterface::OnReleaseCreatureFromLeash() {
  MarkCommandDone();
  // The creature-command selection opened with it is over.
  Tell(InterfaceEvent::kCreatureCommandEnded);
  InterfaceCommandNeighbours& n = *g_neighbours;
  Object* own = n.PlayerCreature(PlayerNumber());
  if (own == nullptr || HandIsActive(own) == 0) return 0;
  GInterfaceStatus* holder = n.LeashHolder(own);
  if (holder != nullptr && holder != status_) return 0;
  n.DetachCreature(own);
  return 1;
}
