// A creature body's limb spheres among villagers: a sphere that has moved
// far enough throws the villager standing in its path, but not one fixed in
// place, and only tests the map once it has moved 0.75 x its size.
#include <gtest/gtest.h>

#include "game/world/creature/creaturebody.h"
#include "game/world/things/physicsobject.h"
#include "tests/game_world_people/people_fixture.h"

class CreatureLimbsTest : public PeopleTest {};

TEST_F(CreatureLimbsTest, ASphereThrowsAVillagerInItsPathButNotOneFixedInPlace) {
  const MapCoords at = MapCoords::FromCell(30, 30);
  TW3DVector ground;
  at.ToWorld(&ground);
  Villager* free = Make(at);
  ASSERT_NE(free, nullptr);
  Villager* fixed = Make(MapCoords::FromCell(60, 60));
  ASSERT_NE(fixed, nullptr);
  fixed->mapFlags |= kMapFlagFixedInPlace;
  ASSERT_EQ(CreatureCanLimbsTouch(free), 1);
  EXPECT_EQ(CreatureCanLimbsTouch(fixed), 0);
  EXPECT_EQ(CreatureCanTrample(free, 1.0f), 1);

  // A body without bones: every sphere sits at the body's position.
  CreatureBody body;
  body.SetScale(1.0f);
  body.position = {ground.x - 20.0f, ground.y, ground.z};
  body.LimbSpheresOn();
  // A creep of 0.4 (under 0.75 x size) tests nothing, even ending on it.
  for (TW3DLimbSphere& s : body.limbSphere) s.centre = {ground.x - 0.4f, ground.y, ground.z};
  body.position = {ground.x, ground.y, ground.z};
  body.StepLimbSpheres();
  EXPECT_EQ(free->mapFlags & kMapFlagInFlight, 0);
  // Swept onto it from 20 away: thrown.
  for (TW3DLimbSphere& s : body.limbSphere) s.centre = {ground.x - 20.0f, ground.y, ground.z};
  body.StepLimbSpheres();
  EXPECT_NE(free->mapFlags & kMapFlagInFlight, 0);

  TW3DVector fixedGround;
  fixed->position.ToWorld(&fixedGround);
  for (TW3DLimbSphere& s : body.limbSphere) s.centre = {fixedGround.x - 20.0f, fixedGround.y, fixedGround.z};
  body.position = fixedGround;
  body.StepLimbSpheres();
  EXPECT_EQ(fixed->mapFlags & kMapFlagInFlight, 0);
  PhysicsObject::StopForObject(free, 1, 1);
}
