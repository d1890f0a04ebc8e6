// The firemen: the tangent detour round a burning thing, and a fire's
// firemen from the call to fight to the douse and the fire's end.
#include <gtest/gtest.h>

#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/villagerfireman.h"
#include "tests/game_world_people/fire_fixture.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

constexpr float kMapPerWorld = 6553.6f;
MapCoords World(float x, float z) {
  return MapCoords(static_cast<int32_t>(x * kMapPerWorld), static_cast<int32_t>(z * kMapPerWorld));
}

// From (0, 0) past a circle of radius 2 at (10, 0) with a margin of 1 (the
// tangent circle's radius 3): where the start or the way lies decides.
TEST(TangentDetourTest, TheDetourTable) {
  struct Case {
    const char* name;
    float sx, dx, dz, side;
    int angleSign;  // -1, 0, +1
    bool detour, inside;
    float pointZ;  // the tangent point's side (world z), when a detour
  };
  const Case cases[] = {
      {"start inside the circle", 9.0f, 20.0f, 0.5f, 0.0f, 0, false, true, 0.0f},
      {"start within the margin", 7.5f, 20.0f, 0.5f, 0.0f, 0, false, false, 0.0f},
      {"destination inside the circle", 0.0f, 10.5f, 0.0f, 0.0f, 0, true, true, -2.862f},
      {"the straight way passes clear", 0.0f, 0.0f, 10.0f, 0.0f, 0, false, false, 0.0f},
      {"a zero-length way", 0.0f, 0.0f, 0.0f, 0.0f, 0, false, false, 0.0f},
      {"round the side the way leans to", 0.0f, 20.0f, 0.5f, 0.0f, -1, true, false, 2.862f},
      {"a preferred side wins", 0.0f, 20.0f, 0.5f, 1.0f, 1, true, false, -2.862f},
      {"the tangent point beyond the destination", 0.0f, 8.0f, 0.1f, 0.0f, 0, true, false, 2.862f},
  };
  const MapCoords c = World(10.0f, 0.0f);
  for (const Case& k : cases) {
    const FireDetour t = TangentDetour(World(k.sx, 0.0f), World(k.dx, k.dz), c, 2.0f, 1.0f, k.side);
    EXPECT_EQ(t.angle > 0.0f ? 1 : t.angle < 0.0f ? -1 : 0, k.angleSign) << k.name;
    EXPECT_EQ(t.detour, k.detour) << k.name;
    EXPECT_EQ(t.inside, k.inside) << k.name;
    if (!k.detour) continue;
    EXPECT_NEAR(MapDistance(t.point, c), 3.0f, 0.01f) << k.name << ": on the widened circle";
    EXPECT_NEAR(static_cast<float>(t.point.z) / kMapPerWorld, k.pointZ, 0.01f) << k.name;
  }
  // The turn is the arc cosine of the way's angle to the centre.
  const FireDetour t = TangentDetour(World(0.0f, 0.0f), World(20.0f, 0.5f), c, 2.0f, 1.0f, 0.0f);
  EXPECT_NEAR(t.angle, -0.025f, 0.001f);
}

class FiremanTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    MakeBurnerKind();
  }
  static Object* Burning(float x, float z) { return MakeBurning(World(x, z)); }
  Villager* Fireman(Town* town, const MapCoords& at) {
    Villager* v = Make(at);
    town->AddVillager(v);
    v->currentReaction = &reaction_;
    return v;
  }
  // Puts the fireman where it douses the thing: just beyond its stand-off, facing it.
  static void StandBy(Villager* v, Object* burning) {
    auto* fire = static_cast<FireEffect*>(burning->fire);
    const float off = v->GetRadius() + std::max(std::max(fire->GetFireRadius(), fire->GetSpreadRadius()) + 1.0f,
                                                burning->GetRadius());
    v->position = burning->position;
    v->position.x -= static_cast<int32_t>((off + 1.0f) * kMapPerWorld);
    v->heading = static_cast<uint16_t>(MapAngle(v->position, burning->position) & 2047);
  }
  static FireEffect* FireOf(Object* o) { return static_cast<FireEffect*>(o->fire); }
  ActiveReaction reaction_;
};

// A villager called to a burning pit walks round it to a place to stand
// (220, then 216) and is on the fire's list once; there each douse applies
// -8.0 to the burning thing (as a twin fire given -8.0 directly shows); a
// fire no longer burning sends it idle; a second fire state from another
// job is refused while it is listed.
TEST_F(FiremanTest, AFiremanJoinsTheFireDousesItAndLeavesWhenItStopsBurning) {
  Town* town = MakeTown(World(1000.0f, 1000.0f), 0);
  Object* pit = Burning(1000.0f, 1000.0f);
  Object* twin = Burning(1100.0f, 1000.0f);
  Villager* v = Fireman(town, World(990.0f, 1000.0f));
  ASSERT_EQ(v->FightFire(pit->fire), 1);
  EXPECT_EQ(v->stateRecord[0], 220);
  EXPECT_EQ(v->stateRecord[2], 216) << "the douse follows the walk";
  EXPECT_EQ(v->stateThing[2], pit->fire);
  EXPECT_TRUE(FireOf(pit)->HasFighter(v));
  EXPECT_EQ(FireOf(pit)->CountFighters(), 1);

  StandBy(v, pit);
  ASSERT_EQ(v->SetState(216), 1) << "from the walk: the same job";
  for (int32_t douse = 1; douse <= 3; ++douse) {
    const float before = FireOf(pit)->GetTemperature();
    ASSERT_EQ(FireOf(twin)->GetTemperature(), before);
    v->Douse();
    CurrentGame().Fire().ApplyHeat(twin, -8.0f, nullptr, nullptr);
    EXPECT_LT(FireOf(pit)->GetTemperature(), before) << "douse " << douse;
    EXPECT_EQ(FireOf(pit)->GetTemperature(), FireOf(twin)->GetTemperature()) << "douse " << douse;
  }
  EXPECT_EQ(v->stateRecord[0], 216) << "it stays while the fire burns";

  Villager* again = Fireman(town, World(990.0f, 1000.0f));
  again->stateThing[2] = pit->fire;
  FireOf(pit)->AddFighter(again);
  EXPECT_NE(again->SetState(216), 1) << "already listed: refused";
  FireOf(pit)->RemoveFighter(again);

  FireOf(pit)->temperature = 20.0f;
  v->Douse();
  EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle);
  EXPECT_FALSE(FireOf(pit)->HasFighter(v)) << "off the list";
  EXPECT_EQ(v->stateThing[2], nullptr);
}

// A fire removed tells every fireman of its group: each leaves the list
// and goes idle; a walker goes on to the state its walk returns to.
TEST_F(FiremanTest, AFireThatEndsReleasesAllItsFiremen) {
  Town* town = MakeTown(World(1000.0f, 1000.0f), 0);
  Object* pit = Burning(1000.0f, 1000.0f);
  Villager* a = Fireman(town, World(990.0f, 1000.0f));
  Villager* b = Fireman(town, World(1010.0f, 1000.0f));
  ASSERT_EQ(a->FightFire(pit->fire), 1);
  ASSERT_EQ(b->FightFire(pit->fire), 1);
  StandBy(a, pit);
  ASSERT_EQ(a->SetState(216), 1);
  ASSERT_EQ(FireOf(pit)->CountFighters(), 2);
  pit->fire->Remove(true);
  for (Villager* v : {a, b}) {
    EXPECT_EQ(v->stateThing[2], nullptr);
    EXPECT_EQ(v->GetEffectiveState(), kVillagerStateIdle);
  }
}

// A villager set alight with no fire named runs to points 4 to 10 away
// while its own fire burns, then resumes its way.
TEST_F(FiremanTest, ABurningVillagerRunsUntilItsFireStops) {
  GObjectInfo& kind = VillagerInfoTable()[kFarmer];
  kind.GObjectInfo::own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  kind.GObjectInfo::own.SetF32(GObjectInfo::kHeatCapacity, 100.0f);
  Villager* v = Make(World(1000.0f, 1000.0f));
  ASSERT_NE(CurrentGame().Fire().CreateFire(v, nullptr), nullptr);
  CurrentGame().Fire().SetFireTemperature(v->fire, 1000.0f);
  v->CatchFire(nullptr);
  ASSERT_EQ(v->stateRecord[0], 219);
  for (int32_t i = 0; i < 5; ++i) {
    v->FleeFireStep();
    const float run = MapDistance(v->position, v->destination);
    EXPECT_GE(run, 3.99f);
    EXPECT_LE(run, 10.01f);
    EXPECT_EQ(v->GetEffectiveState(), 219);
    v->SetState(219);
  }
  CurrentGame().Fire().SetFireTemperature(v->fire, 0.0f);
  v->FleeFireStep();
  EXPECT_NE(v->GetEffectiveState(), 219) << "its fire out: it resumes";
  kind.GObjectInfo::own.SetF32(GObjectInfo::kIgnitionTemperature, 0.0f);
  kind.GObjectInfo::own.SetF32(GObjectInfo::kHeatCapacity, 0.0f);
}

}  // namespace
