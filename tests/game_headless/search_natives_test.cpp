// The creation and search natives, the thing properties, the drawing
// switches and the script highlights on the default land: called through the
// table on the machine's stack as the machine calls them, and one compiled
// script run by the host. What each finds or makes, what a property reads
// and writes, and the bad calls that find nothing or stop their task.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/state/savegame.h"
#include "game/player/interfacestatus.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/people/town.h"
#include "game/world/people/townkinds.h"
#include "game/world/people/villager.h"
#include "game/world/people/totemstatue.h"
#include "game/world/things/abode.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kAny = kScriptAnySubtype;

class SearchNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    town_ = game_->people.FindTown(1);
    ASSERT_NE(town_, nullptr);
    ASSERT_GE(town_->Villagers().size(), 3u) << "the first town has villagers";
  }
  void TearDown() override {
    SetScriptHighlightIdLists(nullptr);
    DefaultLandTest::TearDown();
  }
  static void Call(const char* name, int32_t record = -1) {
    const int32_t n = record >= 0 ? record : NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Float(float v) { ScriptPushFloat(v); }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Bool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }
  static void Thing(GameThingWithPos* t) {
    ScriptPush(t != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(t, 0)) : 0u, VM_THING);
  }
  static void At(const TW3DVector& p) {
    for (float v : {p.x, p.y, p.z}) ScriptPush([v] { uint32_t w; std::memcpy(&w, &v, 4); return w; }(), VM_COORD);
  }
  static TW3DVector WorldOf(const GameThingWithPos* t) {
    TW3DVector at{};
    t->position.ToWorld(&at);
    return at;
  }
  // The one thing a query leaves, and nothing under it.
  static GameThingWithPos* ResultThing() {
    uint32_t type = 0;
    const uint32_t h = ScriptPop(&type);
    EXPECT_EQ(type, static_cast<uint32_t>(VM_THING));
    EXPECT_EQ(ScriptPop(), 0u) << "a query leaves one value";
    return ScriptManage::GetThing(static_cast<int32_t>(h));
  }
  static uint32_t ResultWord(uint32_t* type) {
    const uint32_t w = ScriptPop(type);
    EXPECT_EQ(ScriptPop(), 0u) << "a query leaves one value";
    return w;
  }
  void Run(const std::string& text, int turns) {
    testsupport::TempDir::Write(work_.File("scripts/Quests/searches.txt"), text);
    ASSERT_EQ(game_->script.CompileScript("searches.txt"), 0) << game_->script.LastMessage();
    RunTurns(turns);
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }
  // A place on the land with no mobile static of subtype 3 within 30.
  TW3DVector QuietPlace() {
    TW3DVector at = WorldOf(town_);
    at.x += 60.0f;
    at.y = 0.0f;
    Int(8); Int(3); At(at); Float(30.0f); Bool(false);
    Call("CALL_NEAR");
    EXPECT_EQ(ResultThing(), nullptr) << "the test's place holds no such thing already";
    return at;
  }
  GameThingWithPos* Static(TW3DVector at) {
    GameThingWithPos* made = CreateScriptObject(at, 8, 3, 0.0f, 1.0f);
    EXPECT_NE(made, nullptr);
    return made;
  }

  Town* town_ = nullptr;
};

TEST_F(SearchNatives, SearchesOnTheMapFindTheNearestInTheMapsOrder) {
  const TW3DVector p = QuietPlace();
  GameThingWithPos* west = Static({p.x - 3.0f, 0.0f, p.z});
  GameThingWithPos* east = Static({p.x + 3.0f, 0.0f, p.z});
  GameThingWithPos* near = Static({p.x, 0.0f, p.z + 12.0f});
  ASSERT_TRUE(west && east && near);
  struct Case {
    const char* what;
    int32_t type, subtype;
    TW3DVector at;
    float radius;  // < 0: CALL (find at)
    bool excluding;
    GameThingWithPos* found;
  };
  const Case cases[] = {
      {"at the thing", 8, kAny, {p.x, 0, p.z + 12.0f}, -1, false, near},
      {"at, by its subtype", 8, 3, {p.x + 0.5f, 0, p.z + 12.0f}, -1, false, near},
      {"at, too far for 1.0", 8, 3, {p.x, 0, p.z + 14.0f}, -1, false, nullptr},
      {"at, another subtype", 8, 4, {p.x, 0, p.z + 12.0f}, -1, false, nullptr},
      {"near: the nearer", 8, 3, {p.x + 2.0f, 0, p.z + 4.0f}, 20.0f, false, east},
      {"near: equal distances, the first walked (lower row)", 8, 3, p, 20.0f, false, west},
      {"near: out of the radius", 8, 3, {p.x, 0, p.z - 20.0f}, 5.0f, false, nullptr},
      {"type 0", 0, kAny, p, 20.0f, false, nullptr},
      {"type 42", 42, kAny, p, 20.0f, false, nullptr},
      {"a negative radius", 8, 3, p, -5.0f, false, nullptr},
      {"a town at its place finds it", 9, 123, WorldOf(town_), -1, false, town_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Int(c.type);
    Int(c.subtype);
    At(c.at);
    if (c.radius >= 0.0f || std::string(c.what) == "a negative radius") {
      Float(c.radius);
      Bool(c.excluding);
      Call("CALL_NEAR");
    } else {
      Bool(c.excluding);
      Call("CALL");
    }
    EXPECT_EQ(ResultThing(), c.found);
  }
  // Excluding scripted things passes over one a script controls.
  west->mapFlags = static_cast<uint16_t>(west->mapFlags | kMapFlagScripted);
  Int(8); Int(3); At(p); Float(20.0f); Bool(true);
  Call("CALL_NEAR");
  EXPECT_EQ(ResultThing(), east);
  // A coordinate that is no number finds nothing.
  Int(8); Int(3); At({NAN, 0.0f, p.z}); Bool(false);
  Call("CALL");
  EXPECT_EQ(ResultThing(), nullptr);
  // In flight (on the game's flight list): the height above the ground counts.
  TW3DVector launch = WorldOf(near);
  auto* flying = dynamic_cast<Object*>(CreateScriptObject(launch, 20, 0, 0.0f, 1.0f));
  ASSERT_NE(flying, nullptr);
  const float lift[3] = {0.0f, 1.0f, 0.0f};
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(flying->StartFlight(lift, spin, nullptr, 1, nullptr).record, nullptr);
  flying->position.height = 5.0f;
  for (const auto& [y, found] : {std::pair{5.5f, static_cast<GameThingWithPos*>(flying)},
                                 std::pair{20.0f, static_cast<GameThingWithPos*>(nullptr)}}) {
    SCOPED_TRACE(y);
    TW3DVector above{p.x, 0.0f, p.z + 12.0f};
    above.y = y - MapCoords::FromWorldWithHeight(above).height;  // y above the ground there
    Int(20); Int(0); At(above); Float(2.0f); Bool(false);
    Call("CALL_FLYING");
    EXPECT_EQ(ResultThing(), found);
  }
  // A fire near: none, then the thing burns.
  At({p.x, 0.0f, p.z + 14.0f}); Float(5.0f);
  Call("IS_FIRE_NEAR");
  uint32_t type = 0;
  EXPECT_EQ(ResultWord(&type), 0u);
  GameThing* fire = game_->fires.CreateFire(static_cast<Object*>(east), nullptr);
  ASSERT_NE(fire, nullptr);
  game_->fires.SetFireTemperature(fire, game_->fires.FireThreshold(fire) + 100.0f);
  ASSERT_NE(static_cast<Object*>(east)->IsOnFire(), 0);
  At({p.x + 4.0f, 0.0f, p.z}); Float(5.0f);
  Call("IS_FIRE_NEAR");
  EXPECT_EQ(ResultWord(&type), 1u);
  EXPECT_EQ(type, static_cast<uint32_t>(VM_BOOL));
  At({p.x + 4.0f, 0.0f, p.z + 40.0f}); Float(5.0f);
  Call("IS_FIRE_NEAR");
  EXPECT_EQ(ResultWord(&type), 0u);
}

TEST_F(SearchNatives, ContainerSearchesWalkTheMembersInOrder) {
  // A town's villagers in its own order: each abode's inhabitants, abode by
  // abode, then the homeless.
  std::vector<Villager*> people;
  for (MultiMapFixed* building : town_->buildings)
    if (auto* abode = dynamic_cast<Abode*>(building))
      for (Villager* v : abode->inhabitants) people.push_back(v);
  for (Villager* v = town_->GetHomelessHead(); v != nullptr; v = v->nextInList) people.push_back(v);
  ASSERT_GE(people.size(), 3u);
  ASSERT_EQ(people.size(), town_->Villagers().size()) << "every villager of the town is walked once";
  // Its flocks' animals, flock by flock.
  GameThingWithPos* firstAnimal = nullptr;
  for (GameThing* flock : game_->Context().JobSites().TownFlocks(town_)) {
    std::vector<Living*> members;
    if (auto* f = dynamic_cast<GameThingWithPos*>(flock); f != nullptr && ScriptGroupMembers(f, &members) && !members.empty()) {
      firstAnimal = members.front();
      break;
    }
  }
  Villager* second = people[1];
  struct Case {
    const char* what;
    const char* native;
    int32_t type;
    GameThingWithPos* container;
    bool around;  // pushes a centre and radius
    TW3DVector centre;
    float radius;
    GameThingWithPos* found;
  };
  const TW3DVector atSecond = WorldOf(second);
  const Case cases[] = {
      {"the first villager", "CALL_IN", 4, town_, false, {}, 0, people[0]},
      {"the first animal of its flocks", "CALL_IN", 6, town_, false, {}, 0, firstAnimal},
      {"no villager is type 9", "CALL_IN", 9, town_, false, {}, 0, nullptr},
      {"no container", "CALL_IN", 4, nullptr, false, {}, 0, nullptr},
      {"a villager is no container", "CALL_IN", 4, second, false, {}, 0, nullptr},
      {"near the second", "CALL_IN_NEAR", 4, town_, true, atSecond, 0.01f, second},
      {"not near everything", "CALL_IN_NOT_NEAR", 4, town_, true, atSecond, 5000.0f, nullptr},
      {"near: a town's buildings are not searched near", "CALL_IN_NEAR", 2, town_, true, atSecond, 5000.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Int(c.type);
    Int(kAny);
    Thing(c.container);
    if (c.around) {
      At(c.centre);
      Float(c.radius);
    }
    Bool(false);
    Call(c.native);
    EXPECT_EQ(ResultThing(), c.found);
  }
  // Poisoned and not poisoned.
  Int(4); Int(kAny); Thing(town_); Bool(false);
  Call("CALL_POISONED_IN");
  EXPECT_EQ(ResultThing(), nullptr);
  second->livingFlags = static_cast<uint16_t>(second->livingFlags | kLivingPoisoned);
  Int(4); Int(kAny); Thing(town_); Bool(false);
  Call("CALL_POISONED_IN");
  EXPECT_EQ(ResultThing(), second);
  people[0]->livingFlags = static_cast<uint16_t>(people[0]->livingFlags | kLivingPoisoned);
  Int(4); Int(kAny); Thing(town_); Bool(false);
  Call("CALL_NOT_POISONED_IN");
  EXPECT_EQ(ResultThing(), people[2]);
  // In a state: the second villager's own state near it.
  Int(4); Int(kAny); Int(second->stateRecord[0]); At(atSecond); Float(0.01f); Bool(false);
  Call("CALL_NEAR_IN_STATE");
  EXPECT_EQ(ResultThing(), second);
  Int(4); Int(kAny); Int(second->stateRecord[0] + 1); At(atSecond); Float(0.01f); Bool(false);
  Call("CALL_NEAR_IN_STATE");
  EXPECT_EQ(ResultThing(), nullptr);
}

TEST_F(SearchNatives, FlocksArePopulatedWithinTheirSpreadAndHeldByTheScripts) {
  const TW3DVector p = QuietPlace();
  At(p);
  Call("FLOCK_CREATE");
  auto* flock = dynamic_cast<Flock*>(ResultThing());
  ASSERT_NE(flock, nullptr);
  EXPECT_EQ(flock->ownerPlayer, kNeutralPlayer);
  const int32_t handle = ScriptManage::FindHandle(flock);
  EXPECT_NE(ScriptManage::IsCreated(handle), 0u);
  // Ten villagers: spread r = 10 x 0.1 + 4 = 5 on x and z.
  Thing(flock); Float(10.7f); Int(4); Int(0);
  Call("POPULATE_CONTAINER");
  EXPECT_EQ(ScriptPop(), 0u) << "populating leaves nothing";
  const TW3DVector centre = WorldOf(flock);
  ASSERT_EQ(flock->Members().size(), 10u);
  for (Living* m : flock->Members()) {
    const TW3DVector at = WorldOf(m);
    EXPECT_LE(std::fabs(at.x - centre.x), 5.01f);
    EXPECT_LE(std::fabs(at.z - centre.z), 5.01f);
    EXPECT_EQ(ScriptObjectType(m), 4);
    const int32_t h = ScriptManage::FindHandle(m);
    ASSERT_NE(h, 0);
    EXPECT_NE(ScriptManage::IsCreated(h), 0u) << "made by a script";
    EXPECT_NE(m->mapFlags & kMapFlagScriptHeld, 0) << "one reference keeps it held";
    // The member's flock is the flock.
    Thing(m);
    Call("GET_OBJECT_FLOCK");
    EXPECT_EQ(ResultThing(), flock);
  }
  // A town as container: one villager made, then the filling stops.
  const size_t before = town_->Villagers().size();
  int32_t made = 0;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving) made += ScriptManage::FindHandle(l) != 0 ? 1 : 0;
  Thing(town_); Float(5.0f); Int(4); Int(0);
  Call("POPULATE_CONTAINER");
  int32_t after = 0;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving) after += ScriptManage::FindHandle(l) != 0 ? 1 : 0;
  EXPECT_EQ(after, made + 1);
  EXPECT_EQ(town_->Villagers().size(), before) << "the villager made stays where it was made";
  // Bad fillings make nothing: no container, a type out of range, a type that is no living.
  const size_t members = flock->Members().size();
  Thing(nullptr); Float(3.0f); Int(4); Int(0);
  Call("POPULATE_CONTAINER");
  Thing(flock); Float(3.0f); Int(42); Int(0);
  Call("POPULATE_CONTAINER");
  Thing(flock); Float(3.0f); Int(8); Int(3);
  Call("POPULATE_CONTAINER");
  EXPECT_EQ(flock->Members().size(), members);
  Int(8); Int(3); At(centre); Float(20.0f); Bool(false);
  Call("CALL_NEAR");
  EXPECT_EQ(ResultThing(), nullptr) << "a made thing that is no living is removed again";
}

TEST_F(SearchNatives, TownsBuildingsAndTheRandomVillagerOfATribe) {
  const TW3DVector at = WorldOf(town_);
  const int32_t owner = town_->OwnerNumber();
  const int32_t number = owner == kNeutralPlayer ? 0 : owner + 1;
  struct Case {
    int32_t player;
    float radius;
    Town* found;
  };
  for (const Case& c : {Case{number, 5.0f, town_}, Case{number == 1 ? 2 : 1, 5.0f, nullptr}, Case{9, 5.0f, nullptr},
                        Case{number, -1.0f, nullptr}}) {
    SCOPED_TRACE(c.player);
    At(at); Float(static_cast<float>(c.player)); Float(c.radius);
    Call("GET_NEAREST_TOWN_OF_PLAYER");
    EXPECT_EQ(ResultThing(), c.found);
  }
  // The first building of a kind, at least as built as asked.
  ASSERT_FALSE(town_->buildings.empty());
  MultiMapFixed* first = town_->buildings.front();
  const int32_t kind = townkinds::KindCode(first);
  MultiMapFixed* expected = town_->FindBuildingOfKind(kind, 0.0f, false);
  Int(kind); Thing(town_); Float(0.0f); Bool(false);
  Call("CALL_BUILDING_IN_TOWN");
  EXPECT_EQ(ResultThing(), expected);
  Int(kind); Thing(town_); Float(2.0f); Bool(false);
  Call("CALL_BUILDING_IN_TOWN");
  EXPECT_EQ(ResultThing(), nullptr) << "nothing is more than built";
  Int(kind); Thing(first); Float(0.0f); Bool(false);
  Call("CALL_BUILDING_IN_TOWN");
  EXPECT_EQ(ResultThing(), nullptr) << "a building is no town";
  // The totem statue of the town's centre; none for another building.
  if (auto* centre = dynamic_cast<TownCentre*>(town_->centre)) {
    Thing(centre);
    Call("GET_TOTEM_STATUE");
    EXPECT_EQ(ResultThing(), static_cast<GameThingWithPos*>(centre->statue));
  }
  Thing(town_);
  Call("GET_TOTEM_STATUE");
  EXPECT_EQ(ResultThing(), nullptr);
  // A random villager of tribe 2 is one of its seven kinds; tribe 9 makes none.
  const TW3DVector p = QuietPlace();
  Int(2); At(p);
  Call("CREATE_RANDOM_VILLAGER_OF_TRIBE");
  auto* villager = dynamic_cast<Villager*>(ResultThing());
  ASSERT_NE(villager, nullptr);
  const int32_t sub = ScriptSubtype(villager);
  EXPECT_GE(sub, 14);
  EXPECT_LT(sub, 21);
  Int(9); At(p);
  Call("CREATE_RANDOM_VILLAGER_OF_TRIBE");
  EXPECT_EQ(ResultThing(), nullptr);
}

TEST_F(SearchNatives, TheHandNativesReadTheStoryPlayersHandRecord) {
  GInterfaceStatus* status = game_->players[0].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const TW3DVector p = QuietPlace();
  GameThingWithPos* under = Static({p.x + 1.0f, 0.0f, p.z});
  status->SetHandPosition(p, p);
  Call("GET_OBJECT_HAND_IS_OVER");
  EXPECT_EQ(ResultThing(), under);
  Call("GET_OBJECT_HELD");
  EXPECT_EQ(ResultThing(), nullptr);
  Villager* v = town_->Villagers().front();
  ASSERT_TRUE(status->PushHeld(v));
  Call("GET_OBJECT_HELD");
  EXPECT_EQ(ResultThing(), v);
  status->SetHandPosition({p.x + 100.0f, 0.0f, p.z}, p);
  Call("GET_OBJECT_HAND_IS_OVER");
  EXPECT_EQ(ResultThing(), nullptr) << "nothing under the hand's new place";
}

TEST_F(SearchNatives, PropertiesReadAndWriteByNumber) {
  Villager* v = town_->Villagers().front();
  struct Case {
    int32_t property;
    float written;  // NAN: read only
    float read;
  };
  const Case cases[] = {
      {1, 0.4f, 0.4f},      // life
      {2, 90.0f, 90.0f},    // heading in degrees
      {8, 1.5f, 1.5f},      // scale
      {15, 3.0f, 0.0f},     // no meaning
      {23, 2500.0f, 2500.0f},
      {23, -50.0f, 0.0f},   // kept on the map
      {25, 99999.0f, 5119.999f},
      {24, 2.5f, 2.5f},     // height above the ground
      {27, 0.7f, 0.0f},     // a villager has no physique
      {22, NAN, 1.0f},      // no building: fully built
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    if (!std::isnan(c.written)) {
      Int(c.property); Thing(v); Float(c.written);
      Call("SET_PROPERTY");
    }
    Int(c.property); Thing(v);
    Call("GET_PROPERTY");
    uint32_t type = 0;
    const uint32_t w = ResultWord(&type);
    float got;
    std::memcpy(&got, &w, 4);
    EXPECT_EQ(type, static_cast<uint32_t>(VM_REAL));
    EXPECT_NEAR(got, c.read, 2e-3f);
  }
  EXPECT_NEAR(v->GetAngle(), 1.5707963f, 1e-5f);
  // 5 to 7 read as truth values.
  Int(5); Thing(v);
  Call("GET_PROPERTY");
  uint32_t type = 0;
  EXPECT_EQ(ResultWord(&type), 0u);
  EXPECT_EQ(type, static_cast<uint32_t>(VM_BOOL));
  // A town reads its owner alone; a write goes to every villager.
  Int(8); Thing(town_);
  Call("GET_PROPERTY");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  Int(21); Thing(town_);
  Call("GET_PROPERTY");
  const int32_t owner = town_->OwnerNumber();
  EXPECT_EQ(ScriptPopFloat(), owner >= 7 ? 0.0f : static_cast<float>(owner + 1));
  Int(8); Thing(town_); Float(0.75f);
  Call("SET_PROPERTY");
  for (Villager* each : town_->Villagers()) EXPECT_FLOAT_EQ(each->GetScale(), 0.75f);
  // The creature's energy is kept to 0..1; its fatness is not.
  auto* creature = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(creature, nullptr);
  for (const auto& [given, kept] : {std::pair{1.7f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{0.3f, 0.3f}}) {
    Int(28); Thing(creature); Float(given);
    Call("SET_PROPERTY");
    EXPECT_FLOAT_EQ(creature->physique.energy, kept);
  }
  Int(27); Thing(creature); Float(1.4f);
  Call("SET_PROPERTY");
  EXPECT_FLOAT_EQ(creature->physique.fatness, 1.4f);
}

TEST_F(SearchNatives, HighlightsAreMadeSwitchedAndSavedWithTheGame) {
  const TW3DVector p = QuietPlace();
  const int32_t before = ScriptHighlightCount();
  Int(2); At(p); Int(7);
  Call("CREATE_HIGHLIGHT");
  auto* h = dynamic_cast<ScriptHighlight*>(ResultThing());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ScriptHighlightCount(), before + 1);
  EXPECT_EQ(h->Kind(), 2);
  EXPECT_EQ(h->id, 7);
  EXPECT_EQ(ScriptObjectType(h), kScriptObjectTypeHighlight);
  EXPECT_EQ(ScriptSubtype(h), 2);
  EXPECT_NE(ScriptManage::IsCreated(ScriptManage::FindHandle(h)), 0u);
  Thing(h); Int(12); Int(3);
  Call("HIGHLIGHT_PROPERTIES");
  EXPECT_EQ(h->id, 12);
  EXPECT_EQ(h->list, 3);
  Bool(true); Thing(h);
  Call("SET_ACTIVE");
  Thing(h);
  Call("IS_ACTIVE");
  uint32_t type = 0;
  EXPECT_EQ(ResultWord(&type), 1u);
  // Its height: the property sets it, the fixed height holds it each turn.
  h->SetFixedHeight(4.0f);
  Int(24); Thing(h); Float(6.0f);
  Call("SET_PROPERTY");
  RunTurns(1);
  EXPECT_FLOAT_EQ(h->position.height, 6.0f);

  // A kind-1 highlight waits for its id in its list and switches itself on
  // within eight turns once the id is there.
  struct Lists : ScriptHighlightIdLists {
    bool IdInList(int32_t list, int32_t id) override { return on && list == 2 && id == 31; }
    bool on = false;
  } lists;
  SetScriptHighlightIdLists(&lists);
  ScriptHighlight* self = ScriptHighlight::Create(h->position, 1, 31, 0.0f, 1.0f);
  ASSERT_NE(self, nullptr);
  self->SetProperties(31, 2);
  RunTurns(8);
  EXPECT_EQ(self->active, 0);
  lists.on = true;
  RunTurns(8);
  EXPECT_EQ(self->active, 1);
  EXPECT_EQ(self->GetHelpTextId(), kScriptHighlightHelpText);

  // Saved and loaded: the switch, fixed height, id and list come back.
  const std::string file = (work_.Path() / "highlights.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  int32_t matched = 0;
  for (ScriptHighlight* each = FirstScriptHighlight(); each != nullptr; each = each->nextHighlight) {
    if (each->id == 12) {
      EXPECT_EQ(each->Kind(), 2);
      EXPECT_EQ(each->active, 1);
      EXPECT_EQ(each->list, 3);
      EXPECT_EQ(each->fixedHeightFlag, 1);
      EXPECT_FLOAT_EQ(each->fixedHeight, 6.0f);
      ++matched;
    }
    if (each->id == 31) {
      EXPECT_EQ(each->Kind(), 1);
      EXPECT_EQ(each->active, 1);
      ++matched;
    }
  }
  EXPECT_EQ(matched, 2);
}

TEST_F(SearchNatives, BadCallsStopTheirTaskOrFindNothingAndTheGameGoesOn) {
  // Numbers outside their range stop the task with a message; the result is
  // in place first, so a caller's stack stays whole.
  struct Case {
    const char* native;
    void (*push)();
    const char* message;
    bool pushesThing;
  };
  const Case cases[] = {
      {"GET_PROPERTY", [] { Int(0); Thing(nullptr); }, "Property 0 is not a thing property (1 to 36)", false},
      {"GET_PROPERTY", [] { Int(37); Thing(nullptr); }, "Property 37 is not a thing property (1 to 36)", false},
      {"SET_PROPERTY", [] { Int(-2); Thing(nullptr); Float(1.0f); }, "Property -2 is not a thing property (1 to 36)", false},
      {"CREATE_HIGHLIGHT", [] { Int(4); At({2000, 0, 2000}); Int(1); }, "Highlight kind 4 is not one of 0 to 3", true},
      {"HIGHLIGHT_PROPERTIES", [] { Thing(nullptr); Int(1); Int(5); }, "Highlight list 5 is not one of 0 to 4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    c.push();
    Call(c.native);
    EXPECT_EQ(game_->script.LastMessage(), c.message);
    if (c.pushesThing) {
      EXPECT_EQ(ResultThing(), nullptr);
    } else if (std::string(c.native) == "GET_PROPERTY") {
      EXPECT_EQ(ScriptPopFloat(), 0.0f);
    }
    EXPECT_EQ(ScriptPop(), 0u) << "nothing else left";
  }
  // A dead thing's old handle is no thing to any of them.
  Villager* v = town_->Villagers().back();
  const int32_t handle = ScriptManage::GetHandle(v, 0);
  v->Remove(false);
  for (const char* native : {"GET_OBJECT_FLOCK", "GET_TOTEM_STATUE"}) {
    ScriptPush(static_cast<uint32_t>(handle), VM_THING);
    Call(native);
    EXPECT_EQ(ResultThing(), nullptr) << native;
  }
  Int(1); ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  Call("GET_PROPERTY");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  RunTurns(2);
}

TEST_F(SearchNatives, EveryRecordHereIsBoundAndTheClockIsTheMachines) {
  for (const char* name :
       {"CALL", "FLOCK_CREATE", "CALL_NEAR", "CALL_IN", "CALL_IN_NEAR", "POPULATE_CONTAINER", "CALL_IN_NOT_NEAR",
        "GET_OBJECT_HAND_IS_OVER", "CALL_POISONED_IN", "CALL_NOT_POISONED_IN", "IS_FIRE_NEAR",
        "GET_NEAREST_TOWN_OF_PLAYER", "CALL_NEAR_IN_STATE", "GET_OBJECT_FLOCK", "CREATE_RANDOM_VILLAGER_OF_TRIBE",
        "CALL_BUILDING_IN_TOWN", "CALL_FLYING", "GET_TOTEM_STATUE", "GET_DEAD_LIVING", "GET_SPELL_ICON_IN_TEMPLE",
        "GET_PROPERTY", "SET_PROPERTY", "SET_GRAPHICS_CLIPPING", "SET_OPEN_CLOSE", "SET_SUN_DRAW",
        "SET_HAND_DEMO_KEYS", "CREATE_HIGHLIGHT", "HIGHLIGHT_PROPERTIES"}) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    EXPECT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    EXPECT_NE(TheNativeFunctionTable()[n].Function, &NativeNotAvailable) << name;
  }
  EXPECT_NE(TheNativeFunctionTable()[199].Function, &NativeNotAvailable);
  // The clock: the machine's handler, the scheduler's steps in tenths.
  ASSERT_TRUE(NativeIsBuilt(29));
  ASSERT_NE(TheNativeFunctionTable()[29].Function, nullptr);
  TheNativeFunctionTable()[29].Function();
  uint32_t type = 0;
  const uint32_t w = ResultWord(&type);
  EXPECT_EQ(type, static_cast<uint32_t>(VM_REAL));
  float t;
  std::memcpy(&t, &w, 4);
  EXPECT_GE(t, 0.0f);
  // The drawing switches are this machine's own.
  EXPECT_TRUE(ScriptGraphicsClipping());
  Bool(false); Float(40.0f);
  Call("SET_GRAPHICS_CLIPPING");
  EXPECT_FALSE(ScriptGraphicsClipping());
  Bool(false);
  Call("SET_SUN_DRAW");
  EXPECT_FALSE(ScriptSunDrawing());
  Bool(true);
  Call("SET_HAND_DEMO_KEYS");
  Bool(true); Thing(town_);
  Call("SET_OPEN_CLOSE");  // no gate: nothing
  EXPECT_EQ(ScriptPop(), 0u) << "the switches leave nothing";
}

// One script, compiled and run by the host: it finds the town and a
// villager, reads and writes properties, makes and switches a highlight,
// makes a flock and fills it, reads the clock and, in a cinema block,
// switches the sun and the clipping off.
TEST_F(SearchNatives, AScriptFindsMakesAndReadsThroughTheHost) {
  const TW3DVector t = WorldOf(town_);
  const int32_t owner = town_->OwnerNumber();
  const int32_t number = owner == kNeutralPlayer ? 0 : owner + 1;
  char text[4096];
  std::snprintf(text, sizeof text, R"(global FoundTown = 0
global FoundVillager = 0
global Scale = 0
global Lit = 0
global Clock = 0
global Done = 0
global Herd = 0
run script Searches

begin script Searches
	Town = 0
	Person = 0
	Mark = 0
start
	Town = get nearest town at [%.2f, 0, %.2f] for player %d radius 5
	if Town exists
		FoundTown = 1
	end if
	Person = get SCRIPT_OBJECT_TYPE_VILLAGER in Town
	if Person exists
		FoundVillager = 1
		SCRIPT_OBJECT_PROPERTY_TYPE_SCALE of Person = 1.25
		Scale = SCRIPT_OBJECT_PROPERTY_TYPE_SCALE of Person
	end if
	Mark = create highlight constant 5 HIGHLIGHT_TYPE_MARKED at [%.2f, 0, %.2f]
	enable Mark active
	if Mark active
		Lit = 1
	end if
	Herd = flock at [%.2f, 0, %.2f]
	populate Herd with 4 SCRIPT_OBJECT_TYPE_VILLAGER constant 0
	Clock = time
	begin cinema
		disable sun draw
		disable clipping distance 40
	end cinema
	Done = 1
end script Searches
)",
                t.x, t.z, number, t.x + 60.0f, t.z, t.x + 60.0f, t.z + 20.0f);
  // The herd's villagers join the town beside them and are housed there; a
  // housed villager asks its town's desires, and the food desire would send
  // one to herd a free flock of the town, out of the script's. The town keeps
  // none here.
  for (Flock* flock : game_->animals.Flocks())
    if (flock->town == town_) flock->town = nullptr;
  Run(text, 10);
  EXPECT_EQ(Global("Done"), 1.0f) << game_->script.LastMessage();
  EXPECT_FALSE(ScriptSunDrawing());
  EXPECT_FALSE(ScriptGraphicsClipping());
  EXPECT_EQ(Global("FoundTown"), 1.0f);
  EXPECT_EQ(Global("FoundVillager"), 1.0f);
  EXPECT_FLOAT_EQ(Global("Scale"), 1.25f);
  EXPECT_EQ(Global("Lit"), 1.0f);
  // The herd: a flock of four villagers the script made (held by a global,
  // so it stays after the script ends).
  Flock* herd = nullptr;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
    if (auto* f = dynamic_cast<Flock*>(l->flock); f != nullptr && ScriptObjectType(l) == 4) herd = f;
  ASSERT_NE(herd, nullptr);
  EXPECT_EQ(herd->Members().size(), 4u);
  EXPECT_GT(Global("Clock"), 0.0f) << "the machine's clock runs with its steps";
  int32_t highlights = 0;
  for (ScriptHighlight* each = FirstScriptHighlight(); each != nullptr; each = each->nextHighlight)
    highlights += each->id == 5 && each->Kind() == 2 ? 1 : 0;
  EXPECT_EQ(highlights, 1);
}

}  // namespace
