// The thing properties scripts read and write by number (1 to 36): life,
// orientation, scale, flags, speeds, age, strength, alignment, heights,
// owner, build progress, position and the creature's physique. Everything
// crosses as a real, but for 5 to 7, which read as truth values. A number
// without meaning (15, or outside 1 to 36) or a property the thing does not
// have reads 0 and writes nothing; a write to a town, flock or dance goes to
// each of its members.
// GAME STATE: only the thing's own game-state fields are read or written.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/creature/creature.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/fixed.h"
#include "game/world/things/living.h"
#include "game/world/things/mobilewallhug.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/weather/weatherthing.h"

namespace {

constexpr int32_t kFirstProperty = 1;
constexpr int32_t kLastProperty = 36;
constexpr float kDegreesPerRadian = 360.0f / 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;

bool IsGroup(GameThingWithPos* thing) {
  const int32_t t = ScriptObjectType(thing);
  return t == kScriptObjectTypeTown || t == kScriptObjectTypeFlock || t == kScriptObjectTypeDance;
}

float Flag(GameThingWithPos* thing, uint16_t bit) { return (thing->mapFlags & bit) != 0 ? 1.0f : 0.0f; }

// A town none of whose buildings stands (alive, not ruined, built or more
// than a tenth built) reads as owner 1.
bool TownHasNoStandingBuilding(Town* town) {
  for (MultiMapFixed* b : town->buildings) {
    if (b == nullptr || (b->flags & kThingRemoved) != 0 || !(b->GetLife() > 0.0f)) continue;
    if (b->IsBuilt() != 0 || b->GetBuildProgress() > 0.1f) return false;
  }
  return true;
}

float Owner(GameThingWithPos* thing) {
  if (auto* town = dynamic_cast<Town*>(thing); town != nullptr && TownHasNoStandingBuilding(town)) return 1.0f;
  GPlayer* player = thing->GetPlayer();
  if (player == nullptr) return 0.0f;
  const int32_t number = player->GetPlayerNumber();
  if (number < 0 || number >= 7) return 0.0f;  // the neutral player
  return static_cast<float>(number + 1);
}

// The creature the mind deals with: its fight opponent, else the creature
// its plan is about (null: none).
Creature* OtherCreature(Creature* creature) {
  if (CreatureBody* opponent = creature->body.Opponent(); opponent != nullptr && opponent->GetCreature() != nullptr)
    return opponent->GetCreature();
  auto* target = dynamic_cast<GameThingWithPos*>(creature->mind.plan.target);
  Creature* other = target != nullptr ? target->AsCreature() : nullptr;
  return other != creature ? other : nullptr;
}

// The creature's size limits as a creature spell may take it: the stored
// limit, held against the other creature's size (larger: 1.8 times it, at
// least the creature's own; smaller: 0.5555556 times it, at most its own).
float SizeLimit(Creature* creature, bool larger) {
  const float stored = larger ? creature->bigSpellLimit : creature->smallSpellLimit;
  Creature* other = OtherCreature(creature);
  if (other == nullptr) return stored;
  const float held = larger ? creature->ClampSizeToPartnerBig(other) : creature->ClampSizeToPartnerSmall(other);
  return held < stored ? held : stored;
}

// The physics body of a thing in flight (null: none, or not in flight).
PhysicsObject* FlightOf(GameThingWithPos* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr || (thing->mapFlags & kMapFlagInFlight) == 0) return nullptr;
  return PhysicsObject::FindForObject(object);
}

float Clamped(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

float Read(GameThingWithPos* thing, int32_t property) {
  auto* object = dynamic_cast<Object*>(thing);
  auto* living = dynamic_cast<Living*>(thing);
  Creature* creature = thing->AsCreature();
  switch (property) {
    case 1:
      return object != nullptr ? object->GetLife() : 0.0f;
    case 2:
      return object != nullptr ? object->GetAngle() * kDegreesPerRadian : 0.0f;
    case 3:
      return object != nullptr ? object->GetPitch() * kDegreesPerRadian : 0.0f;
    case 4:
      return object != nullptr ? object->GetRoll() * kDegreesPerRadian : 0.0f;
    case 5:
      return Flag(thing, kMapFlagInFlight);
    case 6: {
      // Falling: a thing in flight moving downward; a villager in its falling state.
      if (PhysicsObject* flight = FlightOf(thing); flight != nullptr && flight->body.velocity.y < 0.0f) return 1.0f;
      auto* villager = dynamic_cast<Villager*>(thing);
      return villager != nullptr && villager->stateRecord[0] == 16 ? 1.0f : 0.0f;
    }
    case 7:
      return object != nullptr && object->HasMoved() != 0 ? 1.0f : 0.0f;
    case 8:
      return thing->GetScale();
    case 9:
      return Flag(thing, 0x0004);
    case 10:
      return Flag(thing, 0x0010);
    case 11:
      if (PhysicsObject* flight = FlightOf(thing)) {
        const TW3DVector& v = flight->body.velocity;
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      }
      if (auto* weather = dynamic_cast<WeatherThing*>(thing)) return weather->GetSpeed();
      if (living != nullptr && living->IsActive() == 0) return 0.0f;
      if (auto* walker = dynamic_cast<MobileWallHug*>(thing)) return walker->GetSpeed();
      return 0.0f;
    case 12:
      if (auto* walker = dynamic_cast<MobileWallHug*>(thing)) return walker->GetInfoSpeed();
      return 0.0f;
    case 13:
      if (auto* walker = dynamic_cast<MobileWallHug*>(thing)) return walker->GetInfoSpeed2();
      return 0.0f;
    case 16:
      if (creature != nullptr) return static_cast<float>(creature->physique.age);
      return living != nullptr ? static_cast<float>(living->GetAge()) : 0.0f;
    case 17:
      if (creature != nullptr) return creature->physique.strength;
      return thing->GetLife();
    case 18:
      if (creature != nullptr) return creature->alignment.value;
      if (GPlayer* player = thing->GetPlayer()) return player->GetAlignment();
      return 0.0f;
    case 19:
      if (auto* totem = dynamic_cast<PuzzleTotem*>(thing)) return static_cast<float>(totem->level);
      if (auto* statue = dynamic_cast<TotemStatue*>(thing)) return statue->GetHeight();
      return thing->GetDisplayHeight();
    case 20:
      if (auto* totem = dynamic_cast<PuzzleTotem*>(thing)) return static_cast<float>(totem->levelCount);
      return 0.0f;
    case 21:
      return Owner(thing);
    case 22:
      if (auto* building = dynamic_cast<MultiMapFixed*>(thing)) return building->GetBuildProgress();
      return 1.0f;
    case 23:
      return static_cast<float>(thing->position.x) * 0.000152587890625f;
    case 24:
      return thing->position.height;
    case 25:
      return static_cast<float>(thing->position.z) * 0.000152587890625f;
    case 26:
      return creature != nullptr ? creature->physique.strengthTrend : 0.0f;
    case 27:
      return creature != nullptr ? creature->physique.fatness : 0.0f;
    case 28:
      return creature != nullptr ? creature->physique.energy : 0.0f;
    case 29:
      return creature != nullptr ? creature->physique.energyTrend : 0.0f;
    case 30:
      return creature != nullptr ? creature->physique.poo : 0.0f;
    case 31:
      return creature != nullptr ? creature->physique.exhaustion : 0.0f;
    case 32:
      return creature != nullptr ? creature->physique.dehydration : 0.0f;
    case 33:
      return creature != nullptr ? creature->physique.bodyHit : 0.0f;
    case 34:
      return creature != nullptr ? SizeLimit(creature, false) : 0.0f;
    case 35:
      return creature != nullptr ? SizeLimit(creature, true) : 0.0f;
    case 36:
      return creature != nullptr && creature->spellLimitByte != 0 ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

// A world coordinate kept to the map (a thing placed past its edge would
// make the cell lookups read outside it).
int32_t MapUnits(float world) {
  constexpr float kLast = 5119.999f;
  const float w = world < 0.0f ? 0.0f : world > kLast ? kLast : world;
  return static_cast<int32_t>(w * 6553.6f);
}

void Write(GameThingWithPos* thing, int32_t property, float value) {
  if (!std::isfinite(value)) return;
  auto* object = dynamic_cast<Object*>(thing);
  auto* living = dynamic_cast<Living*>(thing);
  Creature* creature = thing->AsCreature();
  switch (property) {
    case 1:
      if (object != nullptr) object->SetLife(value);
      break;
    case 2:
      if (object != nullptr) object->SetAngle(value * kRadiansPerDegree);
      break;
    case 3:
      if (object != nullptr) object->SetOrientation(value * kRadiansPerDegree, object->GetAngle(), object->GetRoll());
      break;
    case 4:
      if (object != nullptr) object->SetOrientation(object->GetPitch(), object->GetAngle(), value * kRadiansPerDegree);
      break;
    case 8:
      thing->SetScale(value);
      break;
    case 11:
      if (auto* walker = dynamic_cast<MobileWallHug*>(thing)) walker->SetSpeed(value, 0.0f);
      break;
    case 12:
    case 13:
      // The standard speed becomes the current one (the value is not used); a creature keeps its own.
      if (auto* walker = dynamic_cast<MobileWallHug*>(thing); walker != nullptr && creature == nullptr)
        walker->SetSpeed(property == 12 ? walker->GetInfoSpeed() : walker->GetInfoSpeed2(), 0.0f);
      break;
    case 16:
      if (creature != nullptr) {
        creature->physique.age = value > 0.0f ? (value < 1.0e9f ? static_cast<int32_t>(value) : 1000000000) : 0;
      } else if (living != nullptr) {
        living->SetAge(value > 0.0f ? (value < 1.0e9f ? static_cast<uint32_t>(value) : 1000000000u) : 0u);
      }
      break;
    case 17:
      if (creature != nullptr) creature->physique.SetStrength(*creature, value);
      break;
    case 18:
      if (creature != nullptr) {
        creature->alignment.value = value;
        creature->UpdateMorphWeights();
      }
      break;
    case 19:
      if (auto* totem = dynamic_cast<PuzzleTotem*>(thing)) {
        totem->SetLevel(value);
      } else if (auto* statue = dynamic_cast<TotemStatue*>(thing)) {
        if (Town* town = statue->GetTown()) town->SetTotemHeight(value);
        else statue->SetTargetHeight(value);
      }
      break;
    case 20:
      if (auto* totem = dynamic_cast<PuzzleTotem*>(thing)) totem->SetLevelCount(value);
      break;
    case 22:
      if (auto* building = dynamic_cast<MultiMapFixed*>(thing)) {
        if (value >= 1.0f) {
          building->CompleteConstruction();
        } else {
          // Unfinished again: its town builds at it (the site listed once).
          building->buildProgress = value < 0.0f ? 0.0f : value;
          if (Town* town = building->GetTown()) town->StartBuildingSiteFor(building);
        }
      }
      break;
    case 23:
      thing->position.x = MapUnits(value);
      break;
    case 24:
      thing->position.height = value;
      if (auto* highlight = dynamic_cast<ScriptHighlight*>(thing)) highlight->fixedHeight = value;
      break;
    case 25:
      thing->position.z = MapUnits(value);
      break;
    case 26:
      if (creature != nullptr) creature->physique.strengthTrend = Clamped(value, -1.0f, 1.0f);
      break;
    case 27:
      if (creature != nullptr) creature->physique.fatness = value;
      break;
    case 28:
      if (creature != nullptr) creature->physique.energy = Clamped(value, 0.0f, 1.0f);
      break;
    case 29:
      if (creature != nullptr) creature->physique.energyTrend = value;
      break;
    case 30:
      if (creature != nullptr) creature->physique.poo = value;
      break;
    case 31:
      if (creature != nullptr) creature->physique.exhaustion = value;
      break;
    case 32:
      if (creature != nullptr) creature->physique.dehydration = value;
      break;
    case 33:
      if (creature != nullptr) creature->physique.bodyHit = value;
      break;
    case 34:
      if (creature != nullptr) creature->smallSpellLimit = value;
      break;
    case 35:
      if (creature != nullptr) creature->bigSpellLimit = value;
      break;
    case 36:
      if (creature != nullptr) creature->spellLimitByte = value != 0.0f ? 1 : 0;
      break;
    default:
      break;
  }
}

// A number outside the table is a script's mistake, not a property the
// thing lacks: the task stops and says so (after its result is in place).
bool RefusedProperty(int32_t property) {
  if (property >= kFirstProperty && property <= kLastProperty) return false;
  char text[96];
  std::snprintf(text, sizeof text, "Property %d is not a thing property (1 to 36)", property);
  ScriptNativeStop(text);
  return true;
}

}  // namespace

void Native_GET_PROPERTY() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const auto property = static_cast<int32_t>(ScriptPop());
  float value = 0.0f;
  if (thing != nullptr && property >= kFirstProperty && property <= kLastProperty) {
    // A group answers its owner alone.
    if (!IsGroup(thing) || property == 21) value = Read(thing, property);
  }
  if (property >= 5 && property <= 7) {
    ScriptPush(value != 0.0f ? 1u : 0u, VM_BOOL);
  } else {
    ScriptPushFloat(value);
  }
  RefusedProperty(property);
}

void Native_SET_PROPERTY() {
  const float value = ScriptPopFloat();
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const auto property = static_cast<int32_t>(ScriptPop());
  if (RefusedProperty(property) || thing == nullptr) return;
  if (IsGroup(thing)) {
    std::vector<Living*> members;
    ScriptGroupMembers(thing, &members);
    for (Living* m : members)
      if (m != nullptr && m->IsActive() != 0) Write(m, property, value);
    return;
  }
  Write(thing, property, value);
}
