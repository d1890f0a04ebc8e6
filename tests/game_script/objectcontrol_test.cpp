// The natives that place, steer and throw things, set the values of their
// script states and throw their switches, called through the table on the
// machine's global stack as the machine calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/landscapequery.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/whale.h"
#include "game/world/things/worldthings.h"
#include "tests/game_script/script_world.h"

using namespace scripttest;

namespace {

// Level ground at 3.5 everywhere.
class LevelLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 3.5f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    *cell = LandscapeCell{};
    return true;
  }
};

class ObjectControlTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    ASSERT_TRUE(Host().LoadScriptMachine());
    ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
    SetLandscapeQuery(&land_);
    // A walking kind: life, age, a speed and its walk state.
    GVillagerInfo& k = VillagerInfoTable()[3];
    k.GLivingInfo::own.SetF32(0, 1.0f);
    k.GLivingInfo::own.SetI32(4, 30);
    k.GLivingInfo::own.SetI32(8, 1000);
    k.GLivingInfo::own.SetI32(12, 1);
  }
  void TearDown() override {
    Host().Reset(false);
    DeleteAllWorldThings();
    SetLandscapeQuery(nullptr);
    ScriptWorld::TearDown();
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Thing(int32_t h) { ScriptPush(static_cast<uint32_t>(h), VM_THING); }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Float(float v) { ScriptPushFloat(v); }
  static void Coord(float x, float y, float z) {
    for (float v : {x, y, z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  static int32_t Create(int32_t type, int32_t subtype, float x, float y, float z) {
    Int(type);
    Int(subtype);
    Coord(x, y, z);
    Call("CREATE");
    return static_cast<int32_t>(ScriptPop());
  }
  static Villager* MakeVillager(uint16_t row, uint16_t column) {
    return Villager::Create(MapCoords::FromCell(row, column), &VillagerInfoTable()[3], 25, 0);
  }
  static int32_t Handle(GameThingWithPos* thing) { return ScriptManage::GetHandle(thing, 0); }
  static Dance* MakeDance(uint16_t row) {
    Dance* dance = Dance::Create(MapCoords::FromCell(row, 50));
    uint8_t fixedOfFive[56] = {};
    const int32_t words[2] = {1, 5};
    std::memcpy(fixedOfFive, words, sizeof words);
    dance->ApplyAction(dance->Group(0), 6, fixedOfFive, 0);
    dance->groupCount = 1;
    return dance;
  }

  LevelLand land_;
};

// Setting a thing down: a marker keeps its height above the ground, a
// villager stands on it, a thing in flight stays where it is, and a whale
// does not glide from its old place.
TEST_F(ObjectControlTest, SetPositionKeepsOnlyAMarkersHeightAndLeavesAFlyingThing) {
  Villager* villager = MakeVillager(20, 20);
  ASSERT_NE(villager, nullptr);
  GameThingWithPos* flying = ScriptManage::GetThing(Create(20, 3, 10.0f, 3.5f, 10.0f));
  ASSERT_NE(flying, nullptr);
  flying->mapFlags = static_cast<uint16_t>(flying->mapFlags | kMapFlagInFlight);
  struct Case {
    GameThingWithPos* thing;
    float y;
    int32_t x;          // map x afterwards
    float height;       // height above the ground afterwards
    const char* what;
  } cases[] = {
      {ScriptManage::GetThing(Create(1, 5000, 10.0f, 3.5f, 10.0f)), 9.5f, 131072, 6.0f, "a marker keeps its height"},
      {villager, 9.5f, 131072, 0.0f, "a villager is put on the ground"},
      {flying, 0.0f, 65536, 0.0f, "a thing in flight changes nothing"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.thing, nullptr) << c.what;
    Thing(Handle(c.thing));
    Coord(20.0f, c.y, 30.0f);
    Call("SET_POSITION");
    EXPECT_EQ(c.thing->position.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(c.thing->position.height, c.height) << c.what;
  }
  flying->mapFlags = static_cast<uint16_t>(flying->mapFlags & ~kMapFlagInFlight);

  // A whale set down is drawn where it now is, not glided to from where it was.
  auto* whale = dynamic_cast<Whale*>(ScriptManage::GetThing(Create(25, 5000, 10.0f, 3.5f, 10.0f)));
  ASSERT_NE(whale, nullptr);
  Thing(Handle(whale));
  Coord(20.0f, 0.0f, 30.0f);
  Call("SET_POSITION");
  EXPECT_EQ(whale->position.x, 131072);
  EXPECT_EQ(whale->previous.x, whale->position.x);
  EXPECT_EQ(whale->previous.z, whale->position.z);
}

// A throw to land at a point after t seconds: nothing for t = 0; else the
// velocity that falls under gravity onto the point in that time.
TEST_F(ObjectControlTest, SetTargetThrowsToLandAtThePointAfterTheTime) {
  const int32_t h = Create(20, 3, 10.0f, 3.5f, 10.0f);
  auto* object = dynamic_cast<Object*>(ScriptManage::GetThing(h));
  ASSERT_NE(object, nullptr);
  TW3DVector from{};
  object->GetWorldPosition(&from);
  auto throwTo = [&](float t) {
    Thing(h);
    Coord(30.0f, 8.0f, 50.0f);
    Float(t);
    Call("SET_TARGET");
  };
  const uint32_t seed = game_->data.syncSeed;
  throwTo(0.0f);
  EXPECT_EQ(PhysicsObject::FindForObject(object), nullptr) << "no throw at time 0";
  EXPECT_EQ(game_->data.syncSeed, seed) << "and no spin drawn";
  throwTo(-1.0f);
  EXPECT_EQ(PhysicsObject::FindForObject(object), nullptr) << "nor for a time below 0";

  throwTo(2.0f);
  PhysicsObject* record = PhysicsObject::FindForObject(object);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(object->mapFlags & kMapFlagInFlight, 0);
  EXPECT_FLOAT_EQ(record->body.velocity.x, 10.0f);
  EXPECT_FLOAT_EQ(record->body.velocity.z, 20.0f);
  EXPECT_FLOAT_EQ(record->body.velocity.y, (8.0f - from.y + 9.81f * 2.0f) / 2.0f);
  EXPECT_NE(game_->data.syncSeed, seed) << "the spin comes from the shared generator";
  PhysicsObject::ClearAll();
}

// Deleting in a mode that removes nothing still disbands a group.
TEST_F(ObjectControlTest, DeleteModeSevenRemovesNothingButDisbandsAGroup) {
  Dance* dance = MakeDance(50);
  Villager* dancer = MakeVillager(50, 52);
  ASSERT_EQ(dance->TryJoin(dancer), 1);
  const int32_t marker = Create(1, 5000, 10.0f, 3.5f, 10.0f);
  for (int32_t h : {marker, Handle(dance)}) {
    Thing(h);
    Int(7);
    Call("OBJECT_DELETE");
    EXPECT_NE(ScriptManage::GetThing(h), nullptr);
  }
  EXPECT_EQ(dance->participants, 0) << "the dance is disbanded";
  EXPECT_EQ(dancer->group, nullptr);
  EXPECT_EQ(dance->IsActive(), 1) << "and stays";
}

// Moving a thing: a villager walks there unless it stands there already
// (then it is released at once); a flock moves its centre; anything else
// is set down.
TEST_F(ObjectControlTest, MoveGameThingWalksReleasesMovesAFlockOrPlaces) {
  Villager* standing = MakeVillager(40, 40);
  Villager* walker = MakeVillager(40, 60);
  Flock* flock = Flock::Create(MapCoords::FromCell(80, 80), 0, 1);
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(flock, nullptr);
  const int32_t marker = Create(1, 5000, 10.0f, 3.5f, 10.0f);
  auto move = [&](int32_t h, const MapCoords& to) {
    TW3DVector p;
    to.ToWorld(&p);
    Thing(h);
    Coord(p.x, p.y, p.z);
    Float(0.0f);
    Call("MOVE_GAME_THING");
  };
  const MapCoords here = standing->position;
  move(Handle(standing), here);
  EXPECT_EQ(standing->GetAnimState(), kScriptStateReleased) << "already there: the released script state";
  EXPECT_FALSE(standing->IsWalking());

  const MapCoords there = MapCoords::FromCell(40, 80);
  move(Handle(walker), there);
  EXPECT_TRUE(walker->IsWalking()) << "away from the point: it walks";
  EXPECT_EQ(walker->GetTargetPoint().x, there.x);
  EXPECT_EQ(walker->GetTargetPoint().z, there.z);

  const MapCoords centre = MapCoords::FromCell(90, 95);
  move(Handle(flock), centre);
  EXPECT_EQ(flock->position.x, centre.x) << "a flock's centre moves";
  EXPECT_EQ(flock->position.z, centre.z);

  move(marker, centre);
  EXPECT_EQ(ScriptManage::GetThing(marker)->position.x, centre.x) << "a marker is set down";
}

// The values of the script states: a town passes them to every villager of
// its own, a villager keeps them, other things take none.
TEST_F(ObjectControlTest, ScriptValuesReachEveryVillagerOfATown) {
  Town* town = MakeSetupTown(MapCoords::FromCell(100, 100), 0, 0, 1);
  ASSERT_NE(town, nullptr);
  Villager* members[2] = {MakeVillager(100, 102), MakeVillager(100, 104)};
  Villager* outsider = MakeVillager(120, 120);
  for (Villager* v : members) v->town = town;
  outsider->town = nullptr;

  Thing(Handle(town));
  Int(7);
  Int(-9);
  Call("SET_SCRIPT_ULONG");
  for (Villager* v : members) {
    EXPECT_EQ(v->ScriptPairFirst(), 7);
    EXPECT_EQ(v->ScriptPairSecond(), -9);
  }
  EXPECT_EQ(outsider->ScriptPairFirst(), 0) << "not of the town";

  Thing(Handle(outsider));
  Float(2.5f);
  Call("SET_SCRIPT_FLOAT");
  Thing(Handle(outsider));
  Coord(30.0f, 0.0f, 40.0f);
  Call("SET_SCRIPT_STATE_POS");
  EXPECT_FLOAT_EQ(outsider->ScriptFloat(), 2.5f);
  EXPECT_EQ(outsider->ScriptPosition().x, 196608);
  EXPECT_EQ(outsider->ScriptPosition().z, 262144);
  EXPECT_FLOAT_EQ(members[0]->ScriptFloat(), 0.0f);

}

// Each switch sets its bit the way round its name says.
TEST_F(ObjectControlTest, SwitchesSetTheirBitsTheWayRoundTheirNamesSay) {
  Villager* v = MakeVillager(30, 30);
  ASSERT_NE(v, nullptr);
  const int32_t h = Handle(v);
  struct Case {
    const char* native;
    bool on;
    bool expectSet;
    bool (*bit)(Villager*);
  } cases[] = {
      {"SET_ID_MOVEABLE", false, true, [](Villager* x) { return (x->mapFlags & kMapFlagFixedInPlace) != 0; }},
      {"SET_ID_MOVEABLE", true, false, [](Villager* x) { return (x->mapFlags & kMapFlagFixedInPlace) != 0; }},
      {"SET_ID_PICKUPABLE", false, true, [](Villager* x) { return (x->mapFlags & kMapFlagMarked) != 0; }},
      {"SET_INDESTRUCTABLE", true, true, [](Villager* x) { return (x->mapFlags & kObjectProtected) != 0; }},
      {"SET_INDESTRUCTABLE", false, false, [](Villager* x) { return (x->mapFlags & kObjectProtected) != 0; }},
      {"SET_SET_ON_FIRE", false, true, [](Villager* x) { return (x->flags & kThingFireproof) != 0; }},
      {"SET_HURT_BY_FIRE", false, true, [](Villager* x) { return (x->flags & kThingSparedDamage) != 0; }},
      {"SET_HURT_BY_FIRE", true, false, [](Villager* x) { return (x->flags & kThingSparedDamage) != 0; }},
      {"SET_POISONED", true, true, [](Villager* x) { return x->IsPoisoned(); }},
      {"SET_POISONED", false, false, [](Villager* x) { return x->IsPoisoned(); }},
  };
  for (const Case& c : cases) {
    ScriptPush(c.on ? 1u : 0u, VM_BOOL);
    Thing(h);
    Call(c.native);
    EXPECT_EQ(c.bit(v), c.expectSet) << c.native << " " << c.on;
  }
  // A disciple role outside 0..12 changes nothing.
  Thing(h);
  Int(13);
  ScriptPush(0u, VM_BOOL);
  Call("SET_DISCIPLE");
  EXPECT_EQ(v->discipleRole, 0) << "role 13 is refused";
  Thing(h);
  Int(4);
  ScriptPush(1u, VM_BOOL);
  Call("SET_DISCIPLE");
  EXPECT_EQ(v->discipleRole, 4);
  EXPECT_NE(v->villagerFlags & kVillagerDisciple, 0);
}

}  // namespace
