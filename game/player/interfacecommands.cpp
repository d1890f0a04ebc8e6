/*
 * Turns dispatched commands into calls on the sending player's interface, and carries out the
 * fight, spell and leash actions behind some of them. InstallInterfaceCommands registers the
 * handlers; most are wrapped by OnSenderInterface, which finds the interface through
 * SenderInterface and passes it on with its status and the command. The small handlers unpack
 * record fields, and the GInterface methods at the end test the present game state before they
 * act, returning 0 on a refusal. UpdateAllStatuses then uses the stored hand positions in the turn
 * step, and DropAllHeldThings empties the hands before a reset.
 */
#include "game/player/interfacecommands.h"

#include <cmath>
#include <cstring>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/temple.h"

namespace {

TW3DVector VectorAt(const CommandRecord& r, uint32_t offset) {
  const CommandVector v = r.Vector(offset);
  return TW3DVector{v.x, v.y, v.z};
}

MapCoords WorldToMap(const TW3DVector& v) {
  return MapCoords(static_cast<int32_t>(std::lround(v.x * 6553.6f)), static_cast<int32_t>(std::lround(v.z * 6553.6f)),
                   0.0f);
}

// Gives null both for a command without a thing and for a thing that is not an Object, so the
// receiving method has to cope with null.
Object* ThingOf(const CheckedCommand& c) { return c.thing != nullptr ? dynamic_cast<Object*>(c.thing) : nullptr; }

// Each handler runs on the sender's interface (nothing when it has none);
// the dispatcher has checked the record against its row.
template <void (*Act)(GInterface&, GInterfaceStatus&, const CheckedCommand&)>
void OnSenderInterface(const CheckedCommand& c, void*) {
  // Act is a template argument, so each use is a plain function that SetHandler can store, and the
  // context pointer is not needed.
  GInterface* face = SenderInterface(c.sender);
  // The status is tested here because it is handed on by reference.
  if (face == nullptr || face->Status() == nullptr) return;
  Act(*face, *face->Status(), c);
}

// Copies record bytes 16 to 39. The array reference fixes the size at 24, so a shorter buffer does
// not compile.
void Block24At16(const CommandRecord& r, uint8_t (&block)[24]) { std::memcpy(block, r.bytes + 16, sizeof block); }

void ApplyHeldTo(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  uint8_t block[24];
  Block24At16(*c.record, block);
  face.OnApplyHeldTo(ThingOf(c), block);
}

void ApplyHeldAt(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  uint8_t block[24];
  Block24At16(*c.record, block);
  // The target point lies inside the block at 4, 8 and 12, which is 20, 24 and 28 in the record.
  // It is copied out with memcpy because the bytes need not be aligned for a float; the whole
  // block still goes along with the point.
  float x = 0.0f, y = 0.0f, z = 0.0f;
  std::memcpy(&x, block + 4, 4);
  std::memcpy(&y, block + 8, 4);
  std::memcpy(&z, block + 12, 4);
  face.OnApplyHeldAt(WorldToMap(TW3DVector{x, y, z}), block);
}

void PickUp(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.PickUpObject(ThingOf(c)); }

void HandAndCamera(GInterface& face, GInterfaceStatus& status, const CheckedCommand& c) {
  const CommandRecord& r = *c.record;
  // The order is land point, hand, camera eye, camera focus: slot H carries the eye here and G the
  // focus. The same byte serves as the message time in the status and as the ping measure.
  status.SetHandAndCamera(VectorAt(r, 16), VectorAt(r, kCommandVectorF), VectorAt(r, kCommandVectorH),
                          VectorAt(r, kCommandVectorG), r.Byte(kCommandValueI));
  face.MeasurePing(r.Byte(kCommandValueI));
}

void HandPosition(GInterface& face, GInterfaceStatus& status, const CheckedCommand& c) {
  const CommandRecord& r = *c.record;
  // This only stores the new hand position; the move, the speed and the held thing's follow are
  // worked out from it in the status's UpdateTurn.
  status.SetHandPosition(VectorAt(r, 16), VectorAt(r, kCommandVectorF));
  face.MeasurePing(r.Byte(kCommandValueI));
}

void CameraPosition(GInterface& face, GInterfaceStatus& status, const CheckedCommand& c) {
  const CommandRecord& r = *c.record;
  // Slot G is the eye and F the focus in this record, unlike the combined hand and camera record,
  // so the offsets cannot be shared between the two handlers.
  status.SetCamera(VectorAt(r, kCommandVectorG), VectorAt(r, kCommandVectorF));
  face.MeasurePing(r.Byte(kCommandValueI));
}

void EndLockedApply(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  face.OnEndLockedApply(ThingOf(c), c.record->Int32(kCommandValueD));
}

void Lock(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.OnLock(ThingOf(c)); }
void Unlock(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.OnUnlock(ThingOf(c)); }
void ReleaseHeld(GInterface& face, GInterfaceStatus&, const CheckedCommand&) { face.OnReleaseHeld(); }

void Give(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  face.OnGive(ThingOf(c), c.record->Int32(kCommandValueD));
}

void Interact(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.OnInteract(ThingOf(c)); }

// The land point at 8; the row's variant is the hand (1 grab, 0 action).
void FightAtLand(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  const TW3DVector v = VectorAt(*c.record, 8);
  // lround has no defined result for a NaN or an infinity, so such a point is dropped before the
  // conversion.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  face.OnFightMoveAtLand(WorldToMap(v), c.variant);
}

// The row's variant is the hand (0 action, 1 grab).
void FightAtThing(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  face.OnFightMoveAtObject(ThingOf(c), c.record->Int32(kCommandValueD), c.variant);
}

void EndFightMove(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.OnEndFightMove(c.record->Int32(8)); }
void CastIconSpell(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) { face.OnCastIconSpell(c.record->Int32(8)); }
// Nothing is read from the record: the spell to cast is judged from the sender's status alone.
void CastGestureSpell(GInterface& face, GInterfaceStatus&, const CheckedCommand&) { face.OnCastPlayerSpell(); }

// The sender's player stops the temple icon charging most for it.
void StopCharging(GInterface& face, GInterfaceStatus& status, const CheckedCommand&) {
  // Goes to the player instead of the interface and names the status it is for.
  if (GPlayer* player = face.GetPlayer()) player->StopStrongestChargingFor(&status);
}

void ReleaseCreature(GInterface& face, GInterfaceStatus&, const CheckedCommand&) {
  face.OnReleaseCreatureFromLeash();
}

void WorshipIcon(GInterface& face, GInterfaceStatus&, const CheckedCommand& c) {
  face.OnCastWorshipSpell(ThingOf(c), c.record->Int32(kCommandValueD));
}

void HandMotion(GInterface&, GInterfaceStatus& status, const CheckedCommand& c) {
  HandMotionRecord motion;
  // The motion record starts at byte 8 and is decoded into a local first, so the status receives
  // it in one step.
  motion.Read(c.record->bytes + 8);
  status.SetMotionRecord(motion);
}

// The sender's player record's all-powers switch, the mode at 12 (its row
// keeps it to 0..2).
void SetPowers(const CheckedCommand& c, void*) {
  PlayerWorld* world = ThePlayerWorld();
  // Works on the player record directly, so it also takes effect for a player without an active
  // interface. The sender is range-checked before it is used as an index.
  GPlayer* player = world != nullptr && c.sender >= 0 && c.sender < kPlayerRecords ? world->PlayerRecord(c.sender)
                                                                                      : nullptr;
  if (player == nullptr || player->type == kPlayerUnused) return;
  player->SetPowers(c.record->Int16(12));
}

}  // namespace

GInterface* SenderInterface(int32_t sender) {
  PlayerWorld* world = ThePlayerWorld();
  // The range test comes before the lookup because sender is used as the record index. Unused
  // players and players without an active status give null as well, and OnSenderInterface then
  // drops the command.
  if (world == nullptr || sender < 0 || sender >= kPlayerRecords) return nullptr;
  GPlayer* player = world->PlayerRecord(sender);
  if (player == nullptr || player->type == kPlayerUnused) return nullptr;
  GInterfaceStatus* status = player->GetActiveInterfaceStatus();
  return status != nullptr ? status->GetInterface() : nullptr;
}

void InstallInterfaceCommands(CommandDispatcher* dispatcher) {
  if (dispatcher == nullptr) return;
  CommandDispatcher& d = *dispatcher;
  // One registration serves both hands of this move; the handler learns which one it was from the
  // command's variant. The same holds for the move against a thing further down.
  d.SetHandler(kCmdFightAtLandGrab, &OnSenderInterface<FightAtLand>, nullptr);  // and its action form
  d.SetHandler(kCmdApplyHeldTo, &OnSenderInterface<ApplyHeldTo>, nullptr);
  d.SetHandler(kCmdApplyHeldAt, &OnSenderInterface<ApplyHeldAt>, nullptr);
  d.SetHandler(kCmdPickUp, &OnSenderInterface<PickUp>, nullptr);
  d.SetHandler(kCmdHandAndCamera, &OnSenderInterface<HandAndCamera>, nullptr);
  d.SetHandler(kCmdHandPosition, &OnSenderInterface<HandPosition>, nullptr);
  d.SetHandler(kCmdCameraPosition, &OnSenderInterface<CameraPosition>, nullptr);
  d.SetHandler(kCmdEndLockedApply, &OnSenderInterface<EndLockedApply>, nullptr);
  d.SetHandler(kCmdLock, &OnSenderInterface<Lock>, nullptr);
  d.SetHandler(kCmdUnlock, &OnSenderInterface<Unlock>, nullptr);
  d.SetHandler(kCmdInterfaceAction, &OnSenderInterface<ReleaseHeld>, nullptr);
  d.SetHandler(kCmdStopCharging, &OnSenderInterface<StopCharging>, nullptr);
  d.SetHandler(kCmdGive, &OnSenderInterface<Give>, nullptr);
  d.SetHandler(kCmdInteract, &OnSenderInterface<Interact>, nullptr);
  d.SetHandler(kCmdInterfaceThingMove, &OnSenderInterface<FightAtThing>, nullptr);  // and its grab form
  d.SetHandler(kCmdEndFightMove, &OnSenderInterface<EndFightMove>, nullptr);
  d.SetHandler(kCmdChooseSpell, &OnSenderInterface<CastIconSpell>, nullptr);
  d.SetHandler(kCmdCastGestureSpell, &OnSenderInterface<CastGestureSpell>, nullptr);
  d.SetHandler(kCmdHandMotion, &OnSenderInterface<HandMotion>, nullptr);
  d.SetHandler(kCmdReleaseCreature, &OnSenderInterface<ReleaseCreature>, nullptr);
  d.SetHandler(kCmdWorshipIcon, &OnSenderInterface<WorshipIcon>, nullptr);
  // Registered without the OnSenderInterface wrapper, since it needs the player record and no
  // interface.
  d.SetHandler(kCmdSetPowers, &SetPowers, nullptr);
}

void DropAllHeldThings() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* player = world->PlayerRecord(n);
    // Unused player records are searched too, unlike in UpdateAllStatuses, so a thing left in such
    // a hand is also put back.
    if (player == nullptr) continue;
    for (GInterface* face : player->interfaces) {
      if (face == nullptr || face->Status() == nullptr) continue;
      // One pop empties the hand, because PushHeld refuses a second thing while one is held.
      Object* thing = face->Status()->PopHeld();
      // A removed thing must not return to the map, and one that is already there must not be
      // inserted a second time.
      if (thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsInMap() == 0) thing->InsertInMap();
    }
  }
}

void UpdateAllStatuses() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  // Read once so that all statuses step with the same turn length; UpdateTurn makes a rate of it,
  // 100 ms giving 10 turns a second.
  const float msPerTurn = world->MillisecondsPerTurn();
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* player = world->PlayerRecord(n);
    if (player == nullptr || player->type == kPlayerUnused) continue;
    for (GInterface* face : player->interfaces)
      if (face != nullptr && face->Status() != nullptr) face->Status()->UpdateTurn(msPerTurn);
  }
}

// ---- the creature's fights, spells and leash (every machine, the sender's
// interface; each re-checks what it acts on) ----

int GInterface::OnFightMoveAtObject(Object* creature, int32_t zone, int32_t hand) {
  // Comes before the checks, so a refused command is marked done as well. The other command
  // methods below keep the same order.
  MarkCommandDone();
  Object* own = CurrentGame().Creatures().PlayerCreature(PlayerNumber());
  // The named creature only has to be an active creature for the move to be allowed; the move
  // itself is queued on the sender's own creature with the zone and the hand.
  if (creature == nullptr || HandIsActive(creature) == 0 || !CurrentGame().Creatures().IsCreature(creature) || own == nullptr) return 0;
  CurrentGame().Creatures().QueueFightMove(own, zone, hand);
  return 1;
}

int GInterface::OnFightMoveAtLand(const MapCoords& point, int32_t hand) {
  MarkCommandDone();
  Object* own = CurrentGame().Creatures().PlayerCreature(PlayerNumber());
  // The order of the tests matters: the creature and the status are known to exist before
  // CanFightMoveTo receives them. Any failed test, a missing creature included, leads to the
  // refusal shown at the point.
  if (own != nullptr && HandIsActive(own) != 0 && status_ != nullptr && CurrentGame().Creatures().CanFightMoveTo(own, *status_, point, hand))
    return CurrentGame().Creatures().FightMoveTo(own, *status_, point, hand);
  CurrentGame().Creatures().ShowRefusedFightMove(point, 11);
  return 0;
}

int GInterface::OnEndFightMove(int32_t duration) {
  MarkCommandDone();
  Object* own = CurrentGame().Creatures().PlayerCreature(PlayerNumber());
  if (own == nullptr) return 0;
  // The duration is passed on as it came in the record; the only condition here is that the player
  // has a creature.
  CurrentGame().Creatures().EndFightMove(own, duration);
  return 1;
}

int GInterface::OnCastIconSpell(int32_t seedKind) {
  MarkCommandDone();
  // A seed kind of -1 is refused before the magic system is asked, and the status is tested before
  // it is dereferenced.
  if (seedKind == -1 || status_ == nullptr || !CurrentGame().Magic().StatusCanCastIconSpell(*status_, seedKind)) return 0;
  CurrentGame().Magic().CastIconSpell(*status_, seedKind);
  return 1;
}

int GInterface::OnCastPlayerSpell() {
  MarkCommandDone();
  // The permission test runs at the moment the command is carried out, on the same status that
  // then casts, so a state that changed since the command was sent counts.
  if (status_ == nullptr || !CurrentGame().Magic().StatusCanCastGestureSpell(*status_)) return 0;
  CurrentGame().Magic().CastGestureSpell(*status_);
  return 1;
}

int GInterface::OnCastWorshipSpell(Object* icon, int32_t slot) {
  MarkCommandDone();
  // HandIsActive is asked only about an icon that exists, and the slot reaches the temple's own
  // test before the cast uses it.
  if (icon == nullptr || HandIsActive(icon) == 0 || status_ == nullptr ||
      !CurrentGame().Temple().WorshipIconCanCast(icon, *status_, slot))
    return 0;
  CurrentGame().Temple().WorshipIconCast(icon, *status_, slot);
  return 1;
}

int GInterface::OnReleaseCreatureFromLeash() {
  MarkCommandDone();
  // The creature-command selection opened with it is over.
  Tell(InterfaceEvent::kCreatureCommandEnded);
  Object* own = CurrentGame().Creatures().PlayerCreature(PlayerNumber());
  if (own == nullptr || HandIsActive(own) == 0) return 0;
  GInterfaceStatus* holder = CurrentGame().Leash().LeashHolder(own);
  // A leash held by another status stays on, even if that status belongs to the same player. A
  // creature with no holder passes this test and is still handed to DetachCreature.
  if (holder != nullptr && holder != status_) return 0;
  CurrentGame().Leash().DetachCreature(own);
  return 1;
}
