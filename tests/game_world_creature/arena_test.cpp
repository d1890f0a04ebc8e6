// The creature arena: the fight radius of two creatures, an arena in reach
// taken and cut to the fight, one made on the spot when none is, the fight's
// fighters, the written line, the saved record and what a watcher sees of
// the fight.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/core/state/statejobsites.h"
#include "game/world/features/arena.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class ArenaTest : public CreatureTest {
 protected:
  Creature* Sized(const MapCoords& at, int32_t player, float size) {
    Creature* c = Make(at, player);
    if (c != nullptr) c->Get3DCreature()->userSize = size;
    return c;
  }
};

}  // namespace

TEST_F(ArenaTest, TheFightRadiusFollowsTheLargerFighterUpToSixty) {
  const struct {
    float a, b, radius;
  } cases[] = {{1.0f, 1.0f, 39.0f}, {0.5f, 1.0f, 39.0f}, {1.0f, 0.5f, 39.0f}, {1.5f, 1.0f, 58.5f}, {3.0f, 2.0f, 60.0f}};
  for (const auto& c : cases) {
    Creature* a = Sized(kField, 0, c.a);
    Creature* b = Sized(MapCoords::FromCell(62, 60), 1, c.b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(GArena::GetFightRadius(a, b), c.radius) << c.a << " and " << c.b;
    a->Remove(true);
    b->Remove(true);
  }
}

TEST_F(ArenaTest, AFightTakesAnArenaInReachCutToItsRadiusOrMakesOneOnTheSpot) {
  Creature* a = Sized(kField, 0, 1.0f);
  Creature* b = Sized(MapCoords::FromCell(62, 60), 1, 1.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A larger arena in reach shrinks to the fight's 39; a smaller one stays.
  GArena* big = GArena::Create(MapCoords::FromCell(64, 60), 50.0f);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(GArena::FindOrCreate(kField, a, b, 100.0f), big);
  EXPECT_FLOAT_EQ(big->radius, 39.0f);
  EXPECT_EQ(big->madeOnTheSpot, 0);
  big->Remove(true);
  GArena* small = GArena::Create(MapCoords::FromCell(64, 60), 30.0f);
  EXPECT_EQ(GArena::FindOrCreate(kField, a, b, 100.0f), small);
  EXPECT_FLOAT_EQ(small->radius, 30.0f);
  // Out of reach (40 units off): one made on the spot.
  EXPECT_EQ(GArena::FindNearest(kField, 45.0f), small);
  EXPECT_EQ(GArena::FindNearest(kField, 35.0f), nullptr);
  GArena* made = GArena::FindOrCreate(kField, a, b, 20.0f);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, small);
  EXPECT_EQ(made->madeOnTheSpot, 1);
  EXPECT_FLOAT_EQ(made->radius, 39.0f);
  EXPECT_EQ(GArena::ListCount(), 2);

  // The fight: its fighters, and none once it stops.
  made->StartFight(a, b);
  EXPECT_TRUE(made->FightRuns());
  EXPECT_TRUE(made->IsFighter(a));
  EXPECT_TRUE(made->IsFighter(b));
  EXPECT_EQ(made->GetFighterIndex(a), 0);
  EXPECT_EQ(made->GetFighterIndex(b), 1);
  EXPECT_FALSE(made->IsFighter(small));
  EXPECT_EQ(made->GetFighterIndex(small), 0);
  // A watcher of the arena sees the fight (the watching reaction's subject).
  StateJobSites sites;
  a->reactingTo = made;
  EXPECT_TRUE(sites.ArenaFightWatched(a).active);
  a->reactingTo = small;
  EXPECT_FALSE(sites.ArenaFightWatched(a).active) << "no fight in that one";
  a->reactingTo = nullptr;
  made->StopFight();
  EXPECT_FALSE(made->FightRuns());
  EXPECT_FALSE(made->IsFighter(a));
  made->Remove(true);
  small->Remove(true);
  EXPECT_EQ(GArena::ListCount(), 0);
}

TEST_F(ArenaTest, AnArenaWritesItsLineAndReadsBackToTheSameRecord) {
  GArena* arena = GArena::Create(kField, 0.0f);
  ASSERT_NE(arena, nullptr);
  std::string line;
  arena->WriteSetupLine(&line, nullptr);
  char where[64];
  arena->position.ToText(where, sizeof where);
  EXPECT_EQ(line, std::string("CREATE_ARENA(") + where + ", 31.000000)\n") << "an arena of radius 0 is written as 31";

  // Fighters of no player (a player's one creature could not load twice).
  Creature* a = Sized(MapCoords::FromCell(62, 60), -1, 1.0f);
  Creature* b = Sized(MapCoords::FromCell(64, 60), -1, 1.0f);
  arena->StartFight(a, b);
  const std::string bytes = testsupport::SaveThingFile(arena, Path("arena.sav"));
  std::string error;
  auto* loaded = dynamic_cast<GArena*>(testsupport::LoadThingFile(Path("arena.sav"), &error, true));
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(testsupport::SaveThingFile(loaded, Path("again.sav")), bytes);
  EXPECT_FLOAT_EQ(loaded->radius, 31.0f);
  EXPECT_EQ(loaded->fightFlag, 1);
  EXPECT_NE(loaded->fighters[0], nullptr);
  EXPECT_NE(loaded->fighters[1], nullptr);
  Write(bytes.substr(0, bytes.size() - 5), "cut.sav");
  EXPECT_EQ(testsupport::LoadThingFile(Path("cut.sav"), &error, true), nullptr);
  EXPECT_FALSE(error.empty());
}
