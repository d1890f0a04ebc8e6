// The creature natives of its hand, its leash, its home and confinement, the
// arena and its fights, and its body's switches. Where two things are given
// of which one must be the creature, either order is taken. Every handler
// takes all its arguments first; a reference that names no creature (or a
// creature without the owner a leash needs) changes nothing and answers the
// native's default: false, no object, 0 or 0.0.
#include <cmath>
#include <cstdint>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/features/arena.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/things/object.h"
#include "twlib/simd/float_to_int.h"

namespace {

// The player whose creature OPPOSING_CREATURE reads: the story's player.
constexpr int32_t kStoryPlayer = 0;

// The handle comes off the script stack, so each call uses up one argument. Callers treat the
// result as possibly null and test it before use.
GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

// Null passes straight through, so the pop helpers can be chained and each native needs a single
// null test for both a dead reference and a thing that is no creature.
Creature* AsCreature(GameThingWithPos* thing) { return thing != nullptr ? thing->AsCreature() : nullptr; }

Creature* PopCreature() { return AsCreature(PopThing()); }

void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }
void PushBool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }
// Null becomes handle 0, the script's "no object". The 0 given to GetHandle differs from the 1
// that Native_GET_ARENA passes for an arena got from FindOrCreate.
void PushPlain(GameThingWithPos* thing) { PushHandle(thing != nullptr ? ScriptManage::GetHandle(thing, 0) : 0); }

// The last argument pushed is on top of the stack, so z must come off before y and x. Another
// order would swap the axes without any error.
TW3DVector PopWorldPosition() {
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  return at;
}

// x and z in map units (truncated), height 0.
MapCoords FlatMapPosition(const TW3DVector& at) {
  // Ten world units make 65536 map units, so x = 25.0 becomes 163840. The y of the position is
  // dropped.
  return MapCoords(TWFloatToInt(static_cast<double>(at.x * 6553.6f)), TWFloatToInt(static_cast<double>(at.z * 6553.6f)),
                   0.0f);
}

// Two things of which one must be the creature: the creature and the other
// (either order; no creature when neither is one).
struct CreatureAndOther {
  Creature* creature = nullptr;
  GameThingWithPos* other = nullptr;
};
// Both things are popped before either is tested, which keeps the stack right whichever one
// matches. When both are creatures, the one on top of the stack (the script's later argument)
// becomes the creature and the earlier one becomes the other.
CreatureAndOther PopCreatureAndOther() {
  GameThingWithPos* second = PopThing();
  GameThingWithPos* first = PopThing();
  if (Creature* c = AsCreature(second)) return {c, first};
  if (Creature* c = AsCreature(first)) return {c, second};
  return {};
}

// The leash of the creature's owner's active interface (null: no owner or
// no active interface).
GLeashStatus* OwnerLeash(Creature* c) {
  // Each step tests the one before it, so callers may pass the result of PopCreature unchecked and
  // need to test only the leash.
  GPlayer* owner = c != nullptr ? c->Owner() : nullptr;
  GInterfaceStatus* status = owner != nullptr ? owner->GetActiveInterfaceStatus() : nullptr;
  return status != nullptr ? &status->Leash() : nullptr;
}

// The object on the 3D creature wins; the one in the physique is answered only when the first is
// null. The result may be null, and it is a plain GameThing, so natives that push it must cast it
// first.
GameThing* HeldBy(Creature& c) {
  if (c.Get3DCreature()->heldObject != nullptr) return c.Get3DCreature()->heldObject;
  return c.physique.held;
}

}  // namespace

void Native_IN_CREATURE_HAND() {
  Creature* c = PopCreature();
  GameThingWithPos* object = PopThing();
  if (c == nullptr || object == nullptr) {
    PushBool(false);
    return;
  }
  if (HeldBy(*c) == object) {
    PushBool(true);
    return;
  }
  // An object not in the hand still counts when the agenda's current slot is of kind 2 and names
  // it. The index is checked before the slot is read: with a count of 3, a current of 0 to 2 is
  // looked up, while -1 or 3 answers false.
  const CreatureSubActionAgenda& agenda = c->agenda;
  const bool inAgenda = agenda.current >= 0 && agenda.current < agenda.count &&
                        agenda.slots[agenda.current].kind == 2 && agenda.slots[agenda.current].object == object;
  PushBool(inAgenda);
}

void Native_GET_OBJECT_HELD_BY() {
  Creature* c = PopCreature();
  PushPlain(c != nullptr ? dynamic_cast<GameThingWithPos*>(HeldBy(*c)) : nullptr);
}

void Native_GET_OBJECT_DROPPED() {
  Creature* c = PopCreature();
  // Reading leaves the field alone; Native_CLEAR_DROPPED_BY_OBJECT is what empties it.
  PushPlain(c != nullptr ? dynamic_cast<GameThingWithPos*>(c->sub.lastReleased) : nullptr);
}

void Native_CLEAR_DROPPED_BY_OBJECT() {
  if (Creature* c = PopCreature()) c->sub.lastReleased = nullptr;
}

void Native_CREATURE_INTERACTING_WITH() {
  Creature* c = PopCreature();
  GameThingWithPos* object = PopThing();
  // Without the test on object, a dead reference would match a creature whose plan has no target
  // and answer true.
  PushBool(c != nullptr && object != nullptr && c->mind.plan.target == object);
}

// This one takes a player number, not a creature, and flips the attached state of that player's
// active leash.
void Native_TOGGLE_LEASH() {
  GPlayer* player = ScriptPopPlayerNumber();
  GInterfaceStatus* status = player != nullptr ? player->GetActiveInterfaceStatus() : nullptr;
  Creature* c = player != nullptr ? CurrentGame().World().PlayerCreature(player) : nullptr;
  if (status == nullptr || c == nullptr) return;
  GLeashStatus& leash = status->Leash();
  leash.AttachCreature(c, !leash.attached);
}

void Native_ATTACH_OBJECT_LEASH_TO_OBJECT() {
  const CreatureAndOther pair = PopCreatureAndOther();
  auto* thing = dynamic_cast<Object*>(pair.other);
  GLeashStatus* leash = OwnerLeash(pair.creature);
  // Both references may name the same creature, so the last test keeps it from being tied to
  // itself. The cast gives null for a missing thing as well as for one that is not an Object.
  if (leash != nullptr && thing != nullptr && thing != pair.creature) leash->TieTo(pair.creature, thing);
}

void Native_ATTACH_OBJECT_LEASH_TO_HAND() {
  Creature* c = PopCreature();
  if (GLeashStatus* leash = OwnerLeash(c)) leash->AttachCreature(c, true);
}

void Native_DETACH_OBJECT_LEASH() {
  Creature* c = PopCreature();
  if (GLeashStatus* leash = OwnerLeash(c)) leash->AttachCreature(c, false);
}

void Native_IS_LEASHED() {
  Creature* c = PopCreature();
  // The answer rests on the creature's owner net player; the attached flag of the leash is not
  // read here.
  PushBool(c != nullptr && c->GetOwnerNetPlayer() != nullptr);
}

void Native_IS_LEASHED_TO_OBJECT() {
  const CreatureAndOther pair = PopCreatureAndOther();
  GLeashStatus* leash = OwnerLeash(pair.creature);
  // The null test on the other thing matters: a leash tied to nothing would otherwise equal a
  // missing reference and answer true.
  PushBool(leash != nullptr && pair.other != nullptr && leash->leashedThing == pair.other);
}

void Native_SET_LEASH_WORKS() {
  Creature* c = PopCreature();
  const int32_t works = ScriptPopWhole();
  if (GLeashStatus* leash = OwnerLeash(c)) leash->enabled = works != 0;
}

void Native_GET_OBJECT_LEASH_TYPE() {
  Creature* c = PopCreature();
  Temples* temples = BoundTemples();
  // The owner is tested before its number is used to look up the temple.
  Citadel* temple = c != nullptr && c->Owner() != nullptr && temples != nullptr ? temples->Of(c->OwnerNumber()) : nullptr;
  CitadelHeart* heart = temple != nullptr ? temple->GetHeart() : nullptr;
  if (heart == nullptr) {
    ScriptPush(0u, VM_INTEGER);
    return;
  }
  const int32_t mode = heart->GetLeashMode();
  // Mode -1 stays -1, 0 becomes 1, 1 becomes 2 and any other mode becomes 3. That leaves 0 to mean
  // that no heart was found.
  const int32_t type = mode == -1 ? -1 : (mode == 0 ? 1 : (mode == 1 ? 2 : 3));
  ScriptPush(static_cast<uint32_t>(type), VM_INTEGER);
}

void Native_SET_CREATURE_HOME() {
  const TW3DVector at = PopWorldPosition();
  if (Creature* c = PopCreature()) c->homePoint = FlatMapPosition(at);
}

void Native_CONFINED_OBJECT() {
  const float radius = ScriptPopFloat();
  const TW3DVector at = PopWorldPosition();
  Creature* c = PopCreature();
  (void)ScriptPopWhole();  // the switch: confining is what the form asks
  // A radius that is infinite or not a number leaves the earlier centre and radius both as they
  // were.
  if (c == nullptr || !std::isfinite(radius)) return;
  c->confinementCentre = FlatMapPosition(at);
  c->confinementRadius = radius;
}

void Native_CLEAR_CONFINED_OBJECT() {
  Creature* c = PopCreature();
  (void)ScriptPopWhole();
  // Only the radius is reset; the old centre stays until the next confinement overwrites it.
  if (c != nullptr) c->confinementRadius = 0.0f;
}

void Native_POS_VALID_FOR_CREATURE() {
  const TW3DVector at = PopWorldPosition();
  PushBool(CreatureIsPositionClear(at, kCreaturePlaceRadius));
}

void Native_GET_ARENA() {
  Creature* second = PopCreature();
  Creature* first = PopCreature();
  const float distance = ScriptPopFloat();
  const TW3DVector at = PopWorldPosition();
  if (first == nullptr || second == nullptr || !std::isfinite(distance)) {
    PushHandle(0);
    return;
  }
  const MapCoords place = MapCoords::FromWorldWithHeight(at);
  // An arena already within the distance is answered as it is, and the two creatures play no part
  // beyond having to exist. They are handed on only when the search finds none.
  if (GArena* near = GArena::FindNearest(place, distance)) {
    PushPlain(near);
    return;
  }
  GArena* made = GArena::FindOrCreate(place, first, second, distance);
  PushHandle(made != nullptr ? ScriptManage::GetHandle(made, 1) : 0);
}

void Native_IS_FIGHTING() {
  Creature* c = PopCreature();
  PushBool(c != nullptr && c->IsFighting() != 0);
}

void Native_SET_CREATURE_AUTO_FIGHTING() {
  Creature* c = PopCreature();
  const int32_t on = ScriptPopWhole();
  // On is stored as 2 and off as 0, while Native_IS_AUTO_FIGHTING takes any control other than 0
  // as on.
  if (c != nullptr) c->SetFightControl(on != 0 ? 2 : 0);
}

void Native_IS_AUTO_FIGHTING() {
  Creature* c = PopCreature();
  PushBool(c != nullptr && c->GetFightControl() != 0);
}

void Native_SET_CREATURE_QUEUE_FIGHT_MOVE() {
  (void)ScriptPopFloat();  // the form's strength: the queue keeps moves alone
  const int32_t move = ScriptPopWhole();
  if (Creature* c = PopCreature()) c->QueueFightMove(move);
}

void Native_SET_CREATURE_QUEUE_FIGHT_SPELL() {
  const int32_t spell = ScriptPopWhole();
  if (Creature* c = PopCreature()) c->QueueFightSpellMove(spell);
}

void Native_SET_CREATURE_QUEUE_FIGHT_STEP() {
  const int32_t step = ScriptPopWhole();
  if (Creature* c = PopCreature()) c->QueueFightDirectMove(step);
}

void Native_GET_CREATURE_FIGHT_ACTION() {
  Creature* c = PopCreature();
  ScriptPush(static_cast<uint32_t>(c != nullptr ? c->GetFightMoveKind() : 0), VM_INTEGER);
}

void Native_CREATURE_FIGHT_QUEUE_HITS() {
  Creature* c = PopCreature();
  ScriptPushFloat(c != nullptr ? static_cast<float>(c->CountQueuedStrikes()) : 0.0f);
}

void Native_SET_FIGHT_EXIT() {
  const int32_t value = ScriptPopWhole();
  // The value is popped before the host is looked up, so the stack stays right even without a
  // host.
  if (GScript* host = TheScriptHost()) host->fightExit = static_cast<uint32_t>(value);
}

void Native_SET_ANIMATION_MODIFY() {
  Creature* c = PopCreature();
  const int32_t value = ScriptPopWhole();
  // Only exactly 1 switches this on; 2 gives 0, unlike the leash switch, where any value but 0
  // counts.
  if (c != nullptr) c->scriptWords.animationModify = value == 1 ? 1 : 0;
}

void Native_CREATURE_AUTOSCALE() {
  const float factor = ScriptPopFloat();
  Creature* c = PopCreature();
  const int32_t on = ScriptPopWhole();
  if (c == nullptr) return;
  c->checks.sizeLinkOn = on;
  // A factor that is not finite keeps the earlier one, though the switch above has already been
  // changed.
  if (std::isfinite(factor)) c->checks.sizeLinkFactor = factor;
}

void Native_OPPOSING_CREATURE() {
  const int32_t index = ScriptPopWhole();
  GPlayer* player = CurrentGame().World().PlayerRecord(kStoryPlayer);
  Creature* c = player != nullptr ? CurrentGame().World().PlayerCreature(player) : nullptr;
  const int32_t type = c != nullptr ? c->KindIndex() : -1;
  // Both indexes are checked before the table is touched. A missing creature arrives here as type
  // -1 and so answers 0 too.
  if (type < 0 || type >= kScriptOpposingCreatureCount || index < 0 || index > 2) {
    ScriptPush(0u, VM_INTEGER);
    return;
  }
  // Fields 1 and 2 are whole numbers (the opponent's type and player); field
  // 3, its strength, is written as a real and answered truncated.
  const GScriptOpposingCreature& row = ScriptOpposingCreatureTable()[type];
  // Fields are four bytes wide, so index 2 reads offset 8 as a float: a strength of 7.9 is
  // answered as 7.
  const uint32_t offset = 4u * static_cast<uint32_t>(index);
  const int32_t value = index == 2 ? TWFloatToInt(static_cast<double>(row.own.F32(offset))) : row.own.I32(offset);
  ScriptPush(static_cast<uint32_t>(value), VM_INTEGER);
}
