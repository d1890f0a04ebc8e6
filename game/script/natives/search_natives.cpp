// Finding things for scripts (the CALL family: at a place, near it, in a
// container, in the air, a town's building), the queries that hand a script
// one thing (a flock, a town, a totem statue, a dead living, a temple's
// spell icon, what a hand holds or is over), and the natives that make
// flocks, fill containers and make villagers of a tribe.
// GAME STATE: every search walks the map's cells in their fixed order (rows,
// then columns, each cell's fixed list then its mobile list), a container's
// members in the container's own order and the players' towns in the game's
// order; of equally near things the first walked wins (the nearest town of a
// player: the last). No search reads an address order, the local player or
// this machine's mouse: the hand natives read the story player's hand
// record, which commands move alike on every machine.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/kernel/systems/towns.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/animals/flock.h"
#include "game/world/mapsearch.h"
#include "game/world/people/people.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/townkinds.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/things/abode.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "tw3dlib/maths/vector.h"

namespace {

int32_t PopHandle() { return static_cast<int32_t>(ScriptPop()); }
void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }
void PushFound(GameThingWithPos* thing) { PushHandle(ScriptManage::GetHandle(thing, 0)); }
void PushMade(GameThingWithPos* thing) { PushHandle(ScriptManage::GetHandle(thing, 1)); }

// A point of the script; false for a coordinate that is no number (the
// search then finds nothing).
bool PopPoint(MapCoords* out) {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::fabs(p.x) > 1.0e6f ||
      std::fabs(p.z) > 1.0e6f)
    return false;
  *out = MapCoords::FromWorldWithHeight(p);
  return true;
}

// A radius of the script: negative or no number searches nothing.
float SaneRadius(float r) { return std::isfinite(r) && r > 0.0f ? (r > 5120.0f ? 5120.0f : r) : 0.0f; }

enum class Test { kPlain, kNear, kNotNear, kPoisoned, kNotPoisoned, kInState };

// What a search asks of each candidate; the centre and radius are those of
// the native that runs it.
struct Search {
  int32_t type = 0;
  int32_t subtype = kScriptAnySubtype;
  bool excludeScripted = false;
  Test test = Test::kPlain;
  MapCoords centre;
  float radius = 0.0f;
  int32_t state = 0;
};

MapCoords MeasuredFrom(GameThingWithPos* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object != nullptr && object->IsWorshipSite() != 0) return object->GetTotemPosition();
  return thing->position;
}

bool Passes(GameThingWithPos* thing, const Search& s) {
  if (thing == nullptr || thing->IsActive() == 0) return false;
  if (s.excludeScripted && (thing->mapFlags & kMapFlagScripted) != 0) return false;
  if (!ScriptMatchesType(thing, s.type, s.subtype)) return false;
  auto* living = dynamic_cast<Living*>(thing);
  switch (s.test) {
    case Test::kPlain:
      return true;
    case Test::kNear:
      return s.centre.Distance(MeasuredFrom(thing)) <= s.radius;
    case Test::kNotNear:
      return s.centre.Distance(MeasuredFrom(thing)) > s.radius;
    case Test::kPoisoned:
      return living != nullptr && (living->livingFlags & kLivingPoisoned) != 0;
    case Test::kNotPoisoned:
      return living == nullptr || (living->livingFlags & kLivingPoisoned) == 0;
    case Test::kInState:
      return living != nullptr && living->stateRecord[0] == s.state &&
             s.centre.Distance(MeasuredFrom(thing)) <= s.radius;
  }
  return false;
}

int MapTest(Object* object, void* a, void* /*b*/) { return Passes(object, *static_cast<Search*>(a)) ? 1 : 0; }

// The nearest town within the limit (types with the town's own rule).
Town* NearestTown(const MapCoords& at, float limit) {
  Town* best = nullptr;
  float bestDistance = 0.0f;
  TownSystem& towns = CurrentGame().Towns();
  for (GameThing* t = towns.NextGameTown(nullptr); t != nullptr; t = towns.NextGameTown(t)) {
    auto* town = dynamic_cast<Town*>(t);
    if (town == nullptr || town->IsActive() == 0) continue;
    const float d = at.Distance(town->position);
    if (d <= limit && (best == nullptr || d < bestDistance)) {
      best = town;
      bestDistance = d;
    }
  }
  return best;
}

// Find at (radius 1, a town within 10) and find near: the map search.
GameThingWithPos* FindOnMap(Search s, float radius, bool near) {
  if (s.type < 1 || s.type > kScriptObjectTypeCount) return nullptr;
  if (s.type == kScriptObjectTypeTown) return NearestTown(s.centre, near ? radius : 10.0f);
  if (s.type == kScriptObjectTypeTimer || s.type == kScriptObjectTypeDance || s.type == kScriptObjectTypeFlock)
    return nullptr;
  s.radius = near ? radius : 1.0f;
  if (s.test == Test::kPlain) s.test = Test::kNear;
  return FindNearestObjectInRadius(s.centre, &MapTest, &s, nullptr, s.radius);
}

// A container's members in its own order: a town's villagers (the
// inhabitants of its abodes, abode by abode, then its homeless), its
// flocks' animals (flock by flock) or, for pot types, its centre; a dance's
// dancers, a flock's animals.
std::vector<GameThingWithPos*> Candidates(GameThingWithPos* container, int32_t type) {
  std::vector<GameThingWithPos*> out;
  if (auto* town = dynamic_cast<Town*>(container)) {
    if (type == kScriptObjectTypeVillager || type == 5) {
      for (Villager* v : ScriptTownVillagers(town)) out.push_back(v);
    } else if (type == 6) {
      for (GameThing* flock : CurrentGame().JobSites().TownFlocks(town)) {
        std::vector<Living*> members;
        if (auto* f = dynamic_cast<GameThingWithPos*>(flock); f != nullptr && ScriptGroupMembers(f, &members))
          for (Living* l : members) out.push_back(l);
      }
    } else if (type == 16 && town->centre != nullptr) {
      out.push_back(town->centre);
    }
    return out;
  }
  std::vector<Living*> members;
  if (ScriptGroupMembers(container, &members))
    for (Living* l : members) out.push_back(l);
  return out;
}

bool IsContainer(GameThingWithPos* thing) {
  const int32_t t = ScriptObjectType(thing);
  return t == kScriptObjectTypeTown || t == kScriptObjectTypeDance || t == kScriptObjectTypeFlock;
}

GameThingWithPos* FindIn(GameThingWithPos* container, const Search& s) {
  if (container == nullptr || !IsContainer(container) || s.type < 1 || s.type > kScriptObjectTypeCount) return nullptr;
  // A town is searched near or not near for its villagers and animals only.
  if ((s.test == Test::kNear || s.test == Test::kNotNear) && dynamic_cast<Town*>(container) != nullptr &&
      s.type != kScriptObjectTypeVillager && s.type != 5 && s.type != kScriptObjectTypeAnimal)
    return nullptr;
  for (GameThingWithPos* m : Candidates(container, s.type))
    if (Passes(m, s)) return m;
  return nullptr;
}

// The story's player: the scripts run alike on every machine, so they read
// player 0's hand, never this machine's.
GInterfaceStatus* StoryHandStatus() {
  GPlayer* player = CurrentGame().World().PlayerRecord(0);
  return player != nullptr ? player->GetFirstInterfaceStatus() : nullptr;
}

int NotHeld(Object* object, void* a, void* b) {
  if (object == static_cast<Object*>(b) || object->IsActive() == 0) return 0;
  return static_cast<MapCoords*>(a)->Distance(object->position) <= 2.0f ? 1 : 0;
}

int DeadLiving(Object* object, void* a, void* b) {
  auto* living = dynamic_cast<Living*>(object);
  if (living == nullptr || living->IsAlive() != 0) return 0;
  return static_cast<MapCoords*>(a)->Distance(object->position) <= *static_cast<float*>(b) ? 1 : 0;
}

int Burning(Object* object, void* a, void* b) {
  if (object->IsOnFire() == 0) return 0;
  return static_cast<MapCoords*>(a)->Distance(object->position) <= *static_cast<float*>(b) ? 1 : 0;
}

int32_t PlayerIndexOfNumber(int32_t number) { return number == 0 ? kPeopleNeutralPlayer : number - 1; }

}  // namespace

// ---- the CALL family ----

void Native_CALL() {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  const bool ok = PopPoint(&s.centre);
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  PushFound(ok ? FindOnMap(s, 0.0f, false) : nullptr);
}

void Native_CALL_NEAR() {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  const float radius = SaneRadius(ScriptPopFloat());
  const bool ok = PopPoint(&s.centre);
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  PushFound(ok ? FindOnMap(s, radius, true) : nullptr);
}

void Native_CALL_NEAR_IN_STATE() {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  const float radius = SaneRadius(ScriptPopFloat());
  const bool ok = PopPoint(&s.centre);
  s.state = ScriptPopWhole();
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  s.test = Test::kInState;
  // Towns have no state: only the map's livings are asked.
  PushFound(ok && s.type != kScriptObjectTypeTown ? FindOnMap(s, radius, true) : nullptr);
}

void Native_CALL_IN() {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  PushFound(FindIn(container, s));
}

namespace {
void CallInAround(Test test) {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  s.radius = SaneRadius(ScriptPopFloat());
  const bool ok = PopPoint(&s.centre);
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  s.test = test;
  PushFound(ok ? FindIn(container, s) : nullptr);
}

void CallPoisonedIn(Test test) {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  s.test = test;
  PushFound(FindIn(container, s));
}
}  // namespace

void Native_CALL_IN_NEAR() { CallInAround(Test::kNear); }
void Native_CALL_IN_NOT_NEAR() { CallInAround(Test::kNotNear); }
void Native_CALL_POISONED_IN() { CallPoisonedIn(Test::kPoisoned); }
void Native_CALL_NOT_POISONED_IN() { CallPoisonedIn(Test::kNotPoisoned); }

void Native_CALL_FLYING() {
  Search s;
  s.excludeScripted = ScriptPop() != 0;
  const float radius = SaneRadius(ScriptPopFloat());
  const bool ok = PopPoint(&s.centre);
  s.subtype = static_cast<int32_t>(ScriptPop());
  s.type = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* found = nullptr;
  if (ok && s.type >= 1 && s.type <= kScriptObjectTypeCount) {
    // The game's things in flight, in the order of the flight list: the
    // first within the radius of the point, its height counted.
    s.radius = radius;
    struct Flying {
      static int Match(Object* o, void* a, void*) {
        const auto& q = *static_cast<Search*>(a);
        // The list keeps resting bodies too: only a thing in flight counts.
        if ((o->mapFlags & kMapFlagInFlight) == 0 || !Passes(o, q)) return 0;
        const float dy = o->position.height - q.centre.height;
        const float d = q.centre.Distance(o->position);
        return d * d + dy * dy <= q.radius * q.radius ? 1 : 0;
      }
    };
    found = PhysicsObject::FindMatching(&Flying::Match, &s, nullptr);
  }
  PushFound(found);
}

void Native_CALL_BUILDING_IN_TOWN() {
  const bool excludeScripted = ScriptPop() != 0;
  const float minimum = ScriptPopFloat();
  auto* town = dynamic_cast<Town*>(ScriptManage::GetThing(PopHandle()));
  const int32_t kind = ScriptPopWhole();
  GameThingWithPos* found = nullptr;
  if (town != nullptr && std::isfinite(minimum)) {
    for (MultiMapFixed* b : town->buildings) {
      if (b == nullptr || (b->flags & kThingRemoved) != 0 || townkinds::KindCode(b) != kind) continue;
      if (b->GetBuildProgress() < minimum) continue;
      if (excludeScripted && (b->mapFlags & kMapFlagScripted) != 0) continue;
      found = b;
      break;
    }
  }
  PushFound(found);
}

void Native_IS_FIRE_NEAR() {
  float radius = SaneRadius(ScriptPopFloat());
  MapCoords at;
  const bool ok = PopPoint(&at);
  const bool found = ok && FindNearestObjectInRadius(at, &Burning, &at, &radius, radius) != nullptr;
  ScriptPush(found ? 1u : 0u, VM_BOOL);
}

// ---- one thing for the script ----

void Native_GET_OBJECT_HAND_IS_OVER() {
  GInterfaceStatus* status = StoryHandStatus();
  Object* found = nullptr;
  if (status != nullptr) {
    // The land point under the hand, as the hand's commands last set it.
    MapCoords at = status->position;
    at.height = 0.0f;
    found = FindNearestObjectInRadius(at, &NotHeld, &at, status->GetHeldObject(), 2.0f);
  }
  PushFound(found);
}

void Native_GET_OBJECT_HELD() {
  GInterfaceStatus* status = StoryHandStatus();
  PushFound(status != nullptr ? status->GetHeldObject() : nullptr);
}

void Native_GET_OBJECT_FLOCK() {
  auto* living = dynamic_cast<Living*>(ScriptManage::GetThing(PopHandle()));
  PushFound(living != nullptr ? dynamic_cast<GameThingWithPos*>(living->flock) : nullptr);
}

void Native_GET_NEAREST_TOWN_OF_PLAYER() {
  const float radius = ScriptPopFloat();
  const int32_t number = ScriptPopWhole();
  MapCoords at;
  const bool ok = PopPoint(&at);
  Town* best = nullptr;
  if (ok && number >= 0 && number <= 8 && std::isfinite(radius)) {
    const int32_t index = PlayerIndexOfNumber(number);
    float bestDistance = 0.0f;
    TownSystem& towns = CurrentGame().Towns();
    for (GameThing* t = towns.NextGameTown(nullptr); t != nullptr; t = towns.NextGameTown(t)) {
      auto* town = dynamic_cast<Town*>(t);
      if (town == nullptr || town->OwnerNumber() != index) continue;
      const float d = at.Distance(town->position);
      // A later town at the same distance wins.
      if (d <= radius && (best == nullptr || d <= bestDistance)) {
        best = town;
        bestDistance = d;
      }
    }
  }
  PushFound(best);
}

void Native_GET_TOTEM_STATUE() {
  auto* centre = dynamic_cast<TownCentre*>(ScriptManage::GetThing(PopHandle()));
  PushFound(centre != nullptr ? centre->statue : nullptr);
}

void Native_GET_DEAD_LIVING() {
  float radius = SaneRadius(ScriptPopFloat());
  MapCoords at;
  const bool ok = PopPoint(&at);
  PushFound(ok ? FindNearestObjectInRadius(at, &DeadLiving, &at, &radius, radius) : nullptr);
}

void Native_GET_SPELL_ICON_IN_TEMPLE() {
  auto* heart = dynamic_cast<CitadelHeart*>(ScriptManage::GetThing(PopHandle()));
  const int32_t kind = ScriptPopWhole();
  Citadel* temple = heart != nullptr ? heart->GetCitadel() : nullptr;
  PushFound(temple != nullptr ? temple->FindSpellIcon(kind) : nullptr);
}

// ---- making flocks, fillings and villagers ----

void Native_FLOCK_CREATE() {
  MapCoords at;
  if (!PopPoint(&at) || at.IsOnMap() == 0) {
    PushHandle(0);
    return;
  }
  // The neutral player's, with the number script flocks carry.
  PushMade(Flock::Create(at, kPeopleNeutralPlayer, 703058));
}

void Native_POPULATE_CONTAINER() {
  const int32_t subtype = static_cast<int32_t>(ScriptPop());
  const int32_t type = static_cast<int32_t>(ScriptPop());
  const float wanted = ScriptPopFloat();
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  if (container == nullptr || type < 1 || type > kScriptObjectTypeCount) return;
  // A count beyond what the scripts' reference table can hold is cut there.
  const int32_t count = std::isfinite(wanted) && wanted > 0.0f ? (wanted > 511.0f ? 511 : static_cast<int32_t>(wanted)) : 0;
  const float r = static_cast<float>(count) * 0.1f + 4.0f;
  TW3DVector centre{};
  container->GetWorldPosition(&centre);
  auto* dance = dynamic_cast<GroupBehaviour*>(container);
  auto* flock = dynamic_cast<Flock*>(container);
  for (int32_t i = 0; i < count; ++i) {
    TW3DVector at = centre;
    at.x += GameFloatRand(2.0f * r, __FILE__, __LINE__) - r;
    at.z += GameFloatRand(2.0f * r, __FILE__, __LINE__) - r;
    GameThingWithPos* made = CreateScriptObject(at, type, subtype, 0.0f, 1.0f);
    if (made == nullptr) return;
    auto* living = dynamic_cast<Living*>(made);
    if (living == nullptr) {
      made->Remove(false);
      return;
    }
    const int32_t handle = ScriptManage::GetHandle(living, 1);
    if (dance != nullptr) {
      dance->TryJoin(living);
      SetLivingScriptState(living, kScriptStateDancer);
    } else if (flock != nullptr) {
      flock->AddMember(living);
      SetLivingScriptState(living, kScriptStateFlockMember);
    }
    if (dance == nullptr && flock == nullptr) return;
    ScriptManage::AddReference(handle);
  }
}

void Native_CREATE_RANDOM_VILLAGER_OF_TRIBE() {
  MapCoords at;
  const bool ok = PopPoint(&at);
  const int32_t tribe = ScriptPopWhole();
  // The draw is made whatever the arguments, so every machine draws alike.
  const auto job = static_cast<int32_t>(GameRand(kVillagerJobs, __FILE__, __LINE__));
  const int32_t row = tribe * kVillagerJobs + job;
  if (!ok || at.IsOnMap() == 0 || tribe < 0 || tribe > 8 || row >= kVillagerInfoCount) {
    PushHandle(0);
    return;
  }
  at.height = 0.0f;
  GVillagerInfo* kind = &VillagerInfoTable()[row];
  const int32_t years = kind->TypicalAge();
  PushMade(Villager::Create(at, kind, years > 0 ? static_cast<uint32_t>(years) : 20u, 0));
}
