// Steering things from scripts: moving them to a point, turning them to
// face a point or a thing, throwing them to land at a point, walking them
// along a recorded track, the values their script states read, the
// animation a script plays on a living, and the reactions at a thing.
// Groups (dances, flocks, towns) pass the step on to every member.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/player/computer/computerplayer.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/people/villager.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/scriptremind.h"
#include "game/world/weather/weatherthing.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/maths/vector.h"

namespace {

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

TW3DVector PopPoint() {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

// The members of a group, or the thing alone when it is none.
std::vector<Living*> MembersOf(GameThingWithPos* thing, bool* isGroup) {
  std::vector<Living*> members;
  *isGroup = ScriptGroupMembers(thing, &members);
  return members;
}

// A thrown thing turns as it flies: each axis (GameFloatRand(200) - 100) / 100.
void RandomSpin(float spin[3]) {
  for (int i = 0; i < 3; ++i) spin[i] = (GameFloatRand(200.0f, __FILE__, __LINE__) - 100.0f) * 0.01f;
}

// Where a walker counts as arrived at the point: within its next step.
bool IsAtPoint(Living* living, const MapCoords& at) { return living->IsWithinStep(at, 0.0f) != 0; }

// The speed a computer player's hand moves at when a script moves it.
constexpr float kComputerPlayerScriptMoveSpeed = 60.0f;

// The animations of the game's table a script may play (0 .. 440).
constexpr int32_t kScriptAnimationCount = 441;

}  // namespace

void Native_MOVE_GAME_THING() {
  const float radius = ScriptPopFloat();
  const TW3DVector point = PopPoint();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  MapCoords at = MapCoords::FromWorldWithHeight(point);
  // A creature walks there in its two steps (the script's radius, none: its own).
  if (Creature* creature = thing->AsCreature()) {
    if (creature->IsInMap() != 0 && std::isfinite(point.x) && std::isfinite(point.z) && std::isfinite(radius))
      CreatureScriptWalkTo(*creature, point, radius);
    return;
  }
  if (auto* living = dynamic_cast<Living*>(thing)) {
    // A living walks there itself, arriving in the released script state.
    if (living->IsInMap() == 0 || LivingInsideBuilding(living)) return;
    at.height = 0.0f;
    if (IsAtPoint(living, at))
      SetLivingScriptState(living, kScriptStateReleased);
    else
      living->WalkTo(at, kScriptStateReleased);
    return;
  }
  if (auto* flock = dynamic_cast<Flock*>(thing)) {
    flock->SetCentre(at);
    return;
  }
  if (auto* weather = dynamic_cast<WeatherThing*>(thing)) {
    weather->SetTarget(point);
    return;
  }
  // A computer player's hand moves there as its move action does.
  if (auto* player = dynamic_cast<GComputerPlayer*>(thing)) {
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
      player->MoveHandToPos(point, kComputerPlayerScriptMoveSpeed);
    return;
  }
  // Anything else is set down at the point: an object in the map moves
  // between the map's cells (a bare position write would leave it in the
  // list of the cell it left).
  auto* object = dynamic_cast<Object*>(thing);
  if (object != nullptr && object->IsInMap() != 0)
    object->SetPositionInCell(at);
  else
    thing->SetPosition(at);
}

void Native_SET_FOCUS() {
  const TW3DVector point = PopPoint();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) {
    DebugPrintf("Thing no longer valid\n");
    return;
  }
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (isGroup) {
    for (Living* l : members) l->FaceTowards(point);
    return;
  }
  if (Creature* creature = thing->AsCreature()) {
    // Turned by a script: the creature's flag says so while it faces the point.
    creature->mapFlags = static_cast<uint16_t>(creature->mapFlags | kMapFlagTakenByScript);
    CreatureFacePosition(*creature, point);
    return;
  }
  if (auto* object = dynamic_cast<Object*>(thing)) object->FaceTowards(point);
}

void Native_SET_FOCUS_ON_OBJECT() {
  GameThingWithPos* target = PopThing();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr || target == nullptr) return;
  if (Creature* creature = thing->AsCreature()) {
    CreatureScriptFaceObject(*creature, target);
    return;
  }
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return;
  TW3DVector at{};
  target->GetWorldPosition(&at);
  object->FaceTowards(at);
}

void Native_SET_TARGET() {
  const float t = ScriptPopFloat();
  const TW3DVector point = PopPoint();
  GameThingWithPos* thing = PopThing();
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr || !(t > 0.0f)) return;
  TW3DVector from{};
  object->GetWorldPosition(&from);
  // A throw that falls under gravity (-9.81) onto the point after t seconds.
  const float velocity[3] = {(point.x - from.x) / t, (point.y - from.y + 9.81f * t * t * 0.5f) / t,
                             (point.z - from.z) / t};
  float spin[3];
  RandomSpin(spin);
  if (PhysicsObject* record = PhysicsObject::FindForObject(object); record != nullptr && object->IsAirborne() != 0) {
    record->body.velocity = TW3DVector{velocity[0], velocity[1], velocity[2]};
    record->body.restCounter = 0;
    return;
  }
  const FlightResult flight = object->StartFlight(velocity, spin, nullptr, 1, nullptr);
  if (flight.record != nullptr) flight.record->body.restCounter = 0;
}

void Native_WALK_PATH() {
  const float endFraction = ScriptPopFloat();
  const float startFraction = ScriptPopFloat();
  const auto track = static_cast<int32_t>(ScriptPop());
  const int32_t direction = ScriptPop() != 0 ? 1 : 0;
  GameThingWithPos* thing = PopThing();
  if (auto* living = dynamic_cast<Living*>(thing)) {
    living->StartDataPath(track, kScriptStateReleased, startFraction, endFraction, direction);
    return;
  }
  if (auto* mobile = dynamic_cast<MobileObject*>(thing))
    mobile->StartFollowingPath(track, startFraction, endFraction, direction);
}

void Native_SET_SCRIPT_STATE() {
  const auto state = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (isGroup) {
    for (Living* l : members) SetLivingScriptState(l, state);
    return;
  }
  auto* living = dynamic_cast<Living*>(thing);
  if (living != nullptr && !LivingInsideBuilding(living)) SetLivingScriptState(living, state);
}

void Native_SET_SCRIPT_STATE_POS() {
  const TW3DVector point = PopPoint();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  const MapCoords at = MapCoords::FromWorldWithHeight(point);
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (!isGroup) members.assign(1, dynamic_cast<Living*>(thing));
  for (Living* l : members)
    if (auto* v = dynamic_cast<Villager*>(l)) v->SetScriptPosition(at);
}

void Native_SET_SCRIPT_FLOAT() {
  const float value = ScriptPopFloat();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (!isGroup) members.assign(1, dynamic_cast<Living*>(thing));
  for (Living* l : members)
    if (auto* v = dynamic_cast<Villager*>(l)) v->SetScriptFloat(value);
}

void Native_SET_SCRIPT_ULONG() {
  const auto second = static_cast<int32_t>(ScriptPop());
  const auto first = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  // The creature keeps a pair of its own: the first is the action its
  // script state plans.
  if (Creature* creature = thing->AsCreature()) {
    creature->scriptPair = CreatureScriptPair{first, second};
    return;
  }
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (!isGroup) members.assign(1, dynamic_cast<Living*>(thing));
  for (Living* l : members)
    if (auto* v = dynamic_cast<Villager*>(l)) v->SetScriptPair(first, second);
}

void Native_OVERRIDE_STATE_ANIMATION() {
  auto animation = static_cast<int32_t>(ScriptPop());
  auto* living = dynamic_cast<Living*>(PopThing());
  if (living == nullptr) return;
  if (animation < 0 || animation >= kScriptAnimationCount) animation = 0;
  if (living->CurrentAnimation() != animation) living->PlayAnimation(animation, true);
  // The living's reminder keeps what it was doing and the animation played over it.
  living->ReminderHandler();
  DataForScriptRemind* reminder = living->scriptReminder;
  if (reminder == nullptr) return;
  reminder->rememberedState = living->GetAnimState();
  reminder->target = living->target;
  reminder->destination = living->GetTargetPoint();
  living->GetScriptValues(&reminder->values);
  reminder->spare = 0;
  reminder->animation = animation;
}

void Native_CREATE_REACTION() {
  const auto kind = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  CurrentGame().Reactions().CreateReaction(thing, kind, nullptr);
}

void Native_REMOVE_REACTION() {
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (!isGroup) {
    CurrentGame().Reactions().RemoveReactionsAt(thing);
    return;
  }
  for (Living* l : members) CurrentGame().Reactions().RemoveReactionsAt(l);
}

void Native_REMOVE_REACTION_OF_TYPE() {
  const auto kind = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) return;
  bool isGroup = false;
  std::vector<Living*> members = MembersOf(thing, &isGroup);
  if (!isGroup) {
    if (auto* object = dynamic_cast<Object*>(thing)) CurrentGame().Reactions().RemoveReactions(object, kind);
    return;
  }
  for (Living* l : members) CurrentGame().Reactions().RemoveReactions(l, kind);
}
