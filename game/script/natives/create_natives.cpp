// Creating things of a script object type, the type and subtype scripts
// name them by, and the queries that read them back. The factory makes the
// kinds the world can make so far; a kind whose class is not built stops the
// calling task with "not available", as every unbuilt native does.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/magic/reward.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/whale.h"
#include "game/world/weather/weatherthing.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/maths/vector.h"

namespace {

void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }

TW3DVector PopPosition() {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

// The types whose factories belong to classes not built yet: a script
// creating one learns it by its task stopping, not by a silent none.
bool CreationTypeNotBuilt(int32_t type) {
  switch (type) {
    case 3: case 7: case 12: case 13: case 16: case 22: case 23:
    case 27: case 28: case 30: case 31: case 39: case 41:
      return true;
    default:
      return false;
  }
}

// The tribe the balance gives the villager kinds of no tribe.
constexpr int32_t kVillagerNoTribe = -1;

bool SubtypeInRange(int32_t subtype, int32_t count) { return subtype >= 0 && subtype < count; }

// The record's index in its table; 9999 when the record is not one of it
// (a kind whose records live in another table).
template <class T>
int32_t IndexIn(const T* record, const T* table, int32_t count) {
  const auto at = reinterpret_cast<std::uintptr_t>(record);
  const auto first = reinterpret_cast<std::uintptr_t>(table);
  if (at < first || at >= first + sizeof(T) * static_cast<std::uintptr_t>(count)) return kScriptNoSubtype;
  return static_cast<int32_t>((at - first) / sizeof(T));
}

}  // namespace

int32_t ScriptSubtype(GameThing* thing) {
  const int32_t type = ScriptObjectType(thing);
  auto* object = dynamic_cast<Object*>(thing);
  GObjectInfo* info = object != nullptr ? object->info : nullptr;
  switch (type) {
    case kScriptObjectTypePuzzleGame:
      // A puzzle's subtype is its kind.
      if (auto* puzzle = dynamic_cast<PuzzleGame*>(thing)) return puzzle->kind;
      break;
    case kScriptObjectTypeAbode:
    case kScriptObjectTypePuzzleTotem:
    case kScriptObjectTypeSpellDispenser:
      if (auto* r = dynamic_cast<GAbodeInfo*>(info); r != nullptr) return static_cast<int32_t>(r - AbodeInfoTable());
      break;
    case kScriptObjectTypeMobileStatic:
      if (auto* r = dynamic_cast<GMobileStaticInfo*>(info); r != nullptr)
        return static_cast<int32_t>(r - MobileStaticInfoTable());
      break;
    case kScriptObjectTypeMobileObject:
      if (auto* r = dynamic_cast<GMobileObjectInfo*>(info); r != nullptr)
        return static_cast<int32_t>(r - MobileObjectInfoTable());
      break;
    case kScriptObjectTypeVillager:
      if (auto* r = dynamic_cast<GVillagerInfo*>(info); r != nullptr) return IndexIn(r, VillagerInfoTable(), kVillagerInfoCount);
      break;
    case kScriptObjectTypeAnimal:
    case kScriptObjectTypeBird:
      if (auto* r = dynamic_cast<GAnimalInfo*>(info); r != nullptr) return IndexIn(r, AnimalInfoTable(), kAnimalInfoCount);
      break;
    case kScriptObjectTypeFeature:
      if (auto* r = dynamic_cast<GFeatureInfo*>(info); r != nullptr) return IndexIn(r, FeatureInfoTable(), kFeatureInfoCount);
      break;
    case kScriptObjectTypeTree:
      if (auto* r = dynamic_cast<GTreeInfo*>(info); r != nullptr) return IndexIn(r, TreeInfoTable(), kTreeInfoCount);
      break;
    case kScriptObjectTypeHighlight:
      if (auto* r = dynamic_cast<GScriptHighlightInfo*>(info); r != nullptr)
        return IndexIn(r, ScriptHighlightInfoTable(), kScriptHighlightInfoCount);
      break;
    default:
      break;
  }
  return kScriptNoSubtype;
}

bool ScriptMatchesType(GameThing* thing, int32_t type, int32_t subtype) {
  if (thing == nullptr || ScriptObjectType(thing) != type) return false;
  if (subtype == kScriptAnySubtype) return true;
  const int32_t own = ScriptSubtype(thing);
  return own != kScriptNoSubtype && own == subtype;
}

GameThingWithPos* CreateScriptObject(const TW3DVector& world, int32_t type, int32_t subtype, float angle,
                                     float scale) {
  if (subtype == kScriptAnySubtype) {
    switch (type) {
      case 1: case 17: case 25: case 26: case 27: case 28: case 36: case 39: break;
      default: return nullptr;
    }
  }
  MapCoords at = MapCoords::FromWorldWithHeight(world);
  if (type != kScriptObjectTypeMarker && type != kScriptObjectTypeMobileStatic) at.height = 0.0f;
  switch (type) {
    case kScriptObjectTypeMarker:
      return ScriptMarker::Create(at);
    case kScriptObjectTypeTimer:
      return ScriptTimer::Create(static_cast<float>(subtype));
    case kScriptObjectTypeVillager: {
      // A villager of the record (of the tribe it names), at its typical
      // age, in the state of a living the scripts released.
      if (!SubtypeInRange(subtype, kVillagerInfoCount)) return nullptr;
      GVillagerInfo* kind = &VillagerInfoTable()[subtype];
      const int32_t years = kind->TypicalAge();
      Villager* made = Villager::Create(at, kind, years > 0 ? static_cast<uint32_t>(years) : 20u, 0);
      if (made != nullptr) SetLivingScriptState(made, kScriptStateReleased);
      return made;
    }
    case kScriptObjectTypeVillagerOfNoTribe: {
      // The record's job in the kinds of no tribe (a record of no tribe is
      // taken as it is), in the state of a living the scripts released.
      if (!SubtypeInRange(subtype, kVillagerInfoCount)) return nullptr;
      GVillagerInfo* named = &VillagerInfoTable()[subtype];
      GVillagerInfo* kind = named->Tribe() < 0 ? named : FindVillagerKind(kVillagerNoTribe, named->Job());
      if (kind == nullptr) return nullptr;
      const int32_t years = kind->TypicalAge();
      Villager* made = Villager::Create(at, kind, years > 0 ? static_cast<uint32_t>(years) : 20u, 0);
      if (made != nullptr) SetLivingScriptState(made, kScriptStateReleased);
      return made;
    }
    case kScriptObjectTypeAnimal:
    case kScriptObjectTypeBird: {
      // In a flock of its own, kept close (radius 2, spacing 1).
      if (!SubtypeInRange(subtype, kAnimalInfoCount)) return nullptr;
      Animal* made = Animal::CreateInNewFlock(at, &AnimalInfoTable()[subtype], nullptr, 0);
      if (made == nullptr) return nullptr;
      if (auto* flock = dynamic_cast<Flock*>(made->flock)) {
        flock->radius = 2;
        flock->spacing = 1;
      }
      SetLivingScriptState(made, kScriptStateReleased);
      return made;
    }
    case kScriptObjectTypeMobileStatic:
    case kScriptObjectTypeMobileStaticOther: {
      // Scripts name records by number; one past the table makes nothing.
      if (!SubtypeInRange(subtype, kMobileStaticInfoCount)) return nullptr;
      Object* made = MobileStatic::CreateOriented(at, &MobileStaticInfoTable()[subtype], nullptr, 0, 0.0f, angle,
                                                  0.0f, scale);
      return made;
    }
    case kScriptObjectTypeMobileObject:
      if (!SubtypeInRange(subtype, kMobileObjectInfoCount)) return nullptr;
      return MobileObject::Create(at, &MobileObjectInfoTable()[subtype], nullptr, angle, scale);
    case kScriptObjectTypeWeatherThing:
      if (!SubtypeInRange(subtype, kWeatherInfoCount)) return nullptr;
      return WeatherThing::Create(at, &WeatherInfoTable()[subtype], 100.0f, 300.0f, 100.0f);
    case kScriptObjectTypeWhale:
    case kScriptObjectTypeWhaleOther:
      // A whale takes a record of its own only when the subtype names one.
      return Whale::Create(at, &MobileObjectInfoTable()[SubtypeInRange(subtype, kMobileObjectInfoCount) ? subtype : 0],
                           nullptr, angle, scale);
    case kScriptObjectTypePuzzleGame: {
      // The angle in radians becomes 2048ths of a turn (truncated).
      const float turns = angle * 2048.0f * 0.15915494f;
      const int32_t a = std::isfinite(turns) && std::fabs(turns) < 1.0e9f ? static_cast<int32_t>(turns) : 0;
      return PuzzleGame::Create(at, subtype, static_cast<uint16_t>(a & 2047), std::isfinite(scale) ? scale : 1.0f);
    }
    case kScriptObjectTypePuzzleTotem:
      if (!SubtypeInRange(subtype, kAbodeInfoCount)) return nullptr;
      return PuzzleTotem::Create(at, &AbodeInfoTable()[subtype], angle, scale);
    case kScriptObjectTypeSpellDispenser:
      if (!SubtypeInRange(subtype, kAbodeInfoCount)) return nullptr;
      return SpellDispenser::Create(at, &AbodeInfoTable()[subtype], nullptr, angle, scale, 1.0f, 0);
    default:
      return nullptr;
  }
}

namespace {

void CreateAndPush(const TW3DVector& at, int32_t type, int32_t subtype, float angle, float scale) {
  if (CreationTypeNotBuilt(type)) {
    PushHandle(0);
    char text[200];
    std::snprintf(text, sizeof text, "Native CREATE of script object type %d is not available in this build", type);
    ScriptNativeStop(text);
    return;
  }
  PushHandle(ScriptManage::GetHandle(CreateScriptObject(at, type, subtype, angle, scale), 1));
}

}  // namespace

void Native_CREATE() {
  const TW3DVector at = PopPosition();
  const auto subtype = static_cast<int32_t>(ScriptPop());
  const auto type = static_cast<int32_t>(ScriptPop());
  CreateAndPush(at, type, subtype, 0.0f, 1.0f);
}

void Native_CREATE_WITH_ANGLE_AND_SCALE() {
  const TW3DVector at = PopPosition();
  const auto subtype = static_cast<int32_t>(ScriptPop());
  const auto type = static_cast<int32_t>(ScriptPop());
  const float scale = ScriptPopFloat();
  const float degrees = ScriptPopFloat();
  CreateAndPush(at, type, subtype, degrees * 0.017453292f, scale);
}

void Native_CREATE_MIST() {
  const float heightRatio = ScriptPopFloat();
  const float transparency = ScriptPopFloat();
  const float blue = ScriptPopFloat();
  const float green = ScriptPopFloat();
  const float red = ScriptPopFloat();
  const float scale = ScriptPopFloat();
  const TW3DVector at = PopPosition();
  // A height ratio of 0 (or nonsense) would give an infinite strength: no mist.
  if (!(heightRatio > 0.0f || heightRatio < 0.0f)) {
    PushHandle(0);
    return;
  }
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu; };
  const uint32_t colour = byte(transparency * 255.0f) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
  Mist* mist = Mist::Create(MapCoords::FromWorldWithHeight(at), scale, colour, 1.0f / heightRatio);
  PushHandle(ScriptManage::GetHandle(mist, 1));
}

// A reward of kind 1..60 for the story's player (player 0: the scripts run
// alike on every machine, so no machine's own player is read), landed
// unless asked to fall from the sky; any other kind makes none.
namespace {
void CreateRewardAndPush(int32_t kind, const TW3DVector& at, bool fromSky, GameThing* town) {
  GRewardInfo* record = Reward::RecordOfKind(kind);
  MapCoords where;
  where.SetFromWorld(at);
  if (record == nullptr || !std::isfinite(at.x) || !std::isfinite(at.z) || where.IsOnMap() == 0) {
    PushHandle(0);
    return;
  }
  Reward* reward =
      Reward::Create(where, record, CurrentGame().World().PlayerThing(0), !fromSky, 0, 0.0f, town);
  PushHandle(reward != nullptr ? ScriptManage::GetHandle(reward, 1) : 0);
}
}  // namespace

void Native_CREATE_REWARD() {
  const bool fromSky = ScriptPop() != 0;
  const TW3DVector at = PopPosition();
  const auto kind = static_cast<int32_t>(ScriptPop());
  CreateRewardAndPush(kind, at, fromSky, nullptr);
}

void Native_CREATE_REWARD_IN_TOWN() {
  const bool fromSky = ScriptPop() != 0;
  const TW3DVector at = PopPosition();
  GameThingWithPos* given = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const auto kind = static_cast<int32_t>(ScriptPop());
  CreateRewardAndPush(kind, at, fromSky, dynamic_cast<Town*>(given));
}

void Native_GAME_TYPE() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  ScriptPush(static_cast<uint32_t>(thing != nullptr ? ScriptObjectType(thing) : 0), VM_INTEGER);
}

void Native_GAME_SUB_TYPE() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  ScriptPush(static_cast<uint32_t>(thing != nullptr ? ScriptSubtype(thing) : 0), VM_INTEGER);
}

void Native_IS_OF_TYPE() {
  const auto subtype = static_cast<int32_t>(ScriptPop());
  const auto type = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  if (type < 1 || type > kScriptObjectTypeCount) {
    DebugPrintf("Invalid type=%d\n", type);
    ScriptPush(0u, VM_BOOL);
    return;
  }
  ScriptPush(ScriptMatchesType(thing, type, subtype) ? 1u : 0u, VM_BOOL);
}

void Native_GET_LAND_HEIGHT() {
  const TW3DVector at = PopPosition();
  const float cx = at.x / 10.0f;
  const float cz = at.z / 10.0f;
  float height = -10.0f;
  // Whole cells 0..511 only (a negative coordinate truncates toward zero, so
  // it is tested before the cut).
  if (cx >= 0.0f && cz >= 0.0f && cx < 512.0f && cz < 512.0f) {
    LandscapeCell cell;
    const MapCoords m = MapCoords::FromWorldWithHeight(TW3DVector{at.x, 0.0f, at.z});
    if (LandscapeCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz), &cell))
      height = LandscapeHeightAt(m.x, m.z);
  }
  ScriptPushFloat(height);
}
