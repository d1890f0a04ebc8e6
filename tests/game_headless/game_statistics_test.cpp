// The players' game statistics on the default land: what happens to a
// town's people and buildings is counted in its owner's record (and in the
// killer's or the breaker's): deaths, people killed, sacrifices, births,
// food eaten, wood built into buildings, people gained with a town, prayer
// granted, buildings finished by group and settled buildings broken, and
// the towns' satisfaction samples as the turns run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "game/player/gamestats.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "tests/support/default_land.h"

namespace {

// The counters a case reads, of one player's record.
struct Counts {
  uint32_t deaths = 0, killed = 0, sacrifices = 0, births = 0, food = 0, wood = 0, converted = 0;
  uint32_t built = 0, abodesBuilt = 0, destroyed = 0;
  float chants = 0.0f;
};

Counts Read(const GameStats* s) {
  Counts c;
  if (s == nullptr) return c;
  c.deaths = s->deaths;
  c.killed = s->peopleKilled;
  c.sacrifices = s->sacrifices;
  c.births = s->births;
  c.food = s->foodEaten;
  c.wood = s->woodUsed;
  c.converted = s->converted;
  c.built = s->buildingsBuilt;
  c.abodesBuilt = s->abodesBuilt;
  c.destroyed = s->buildingsDestroyed;
  c.chants = s->chants;
  return c;
}

class GameStatistics : public testsupport::DefaultLandTest {
 protected:
  GameStats* StatsOf(int32_t player) { return game_->players[player].GetGameStats(); }
  Town* PlayerOnesTown() {
    for (Town* t : game_->people.towns)
      if (t->owner == &game_->players[0]) return t;
    return nullptr;
  }
  // An adult of the town no case has used yet (one that died lies dying).
  Villager* AnAdult(Town* town, int32_t sex = -1) {
    for (Villager* v : town->Villagers())
      if (v->IsChild() == 0 && used_.insert(v).second) {
        if (sex < 0 || (v->IsFemale() != 0) == (sex == 1)) return v;
        used_.erase(v);
      }
    return nullptr;
  }
  Abode* AnAbode(Town* town) {
    for (MultiMapFixed* b : town->buildings)
      if (auto* a = dynamic_cast<Abode*>(b);
          a != nullptr && a->IsBuilt() == 1 && a->GetLife() > 0.5f && (a->GetBuildingType() & 2) != 0)
        return a;
    return nullptr;
  }
  std::set<Villager*> used_;
};

}  // namespace

TEST_F(GameStatistics, WhatHappensToATownIsCountedForItsOwnerAndForWhoeverDidIt) {
  struct Case {
    const char* what;
    std::function<void(Town*)> act;
    // Player one's record, player two's and the neutral player's after the act, as changes.
    std::function<void(const Counts& one, const Counts& two, const Counts& neutral)> expect;
  };
  const Case cases[] = {
      {"a villager killed by player two",
       [this](Town* town) {
         AnAdult(town)->Die(kDeathKilled, &game_->players[1], 1.0f, true);
       },
       [](const Counts& one, const Counts& two, const Counts& neutral) {
         EXPECT_EQ(one.deaths, 1u);
         EXPECT_EQ(one.killed, 0u);
         EXPECT_EQ(two.killed, 1u);
         EXPECT_EQ(neutral.killed, 0u);
       }},
      {"a villager starving, killed by nobody",
       [this](Town* town) { AnAdult(town)->Die(kDeathStarved, nullptr, 1.0f, true); },
       [](const Counts& one, const Counts& two, const Counts& neutral) {
         EXPECT_EQ(one.deaths, 1u);
         EXPECT_EQ(two.killed, 0u);
         EXPECT_EQ(neutral.killed, 1u);
       }},
      {"a villager sacrificed by player one",
       [this](Town* town) {
         AnAdult(town)->Die(kDeathSacrificed, &game_->players[0], 1.0f, true);
       },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_EQ(one.deaths, 1u);
         EXPECT_EQ(one.sacrifices, 1u);
         EXPECT_EQ(one.killed, 1u);
         EXPECT_EQ(two.sacrifices, 0u);
       }},
      {"a mother gives birth",
       [this](Town* town) { ASSERT_NE(AnAdult(town, 1)->GiveBirth(), nullptr); },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_EQ(one.births, 1u);
         EXPECT_EQ(two.births, 0u);
       }},
      {"the town eats and builds",
       [](Town* town) {
         town->AddFoodEaten(6.0f);
         town->AddBuildingWork(4.0f);
         town->AddBuildingWork(0.5f);
       },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_EQ(one.food, 6u);
         EXPECT_EQ(one.wood, 4u);
         EXPECT_EQ(two.food, 0u);
       }},
      {"player one's worship site grants prayer",
       [](Town* town) {
         ASSERT_NE(town->worshipSite, nullptr);
         town->worshipSite->prayerAvailable = 100.0f;
         town->worshipSite->prayerUsed = 0.0f;
         EXPECT_FLOAT_EQ(town->worshipSite->UsePrayer(5.0f), 5.0f);
       },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_FLOAT_EQ(one.chants, 5.0f);
         EXPECT_FLOAT_EQ(two.chants, 0.0f);
       }},
      {"a home of the town is finished",
       [this](Town* town) { AnAbode(town)->CompleteConstruction(); },
       [](const Counts& one, const Counts&, const Counts&) {
         EXPECT_EQ(one.built, 1u);
         EXPECT_EQ(one.abodesBuilt, 1u);
       }},
      {"player two breaks a settled home of the town",
       [this](Town* town) {
         Abode* home = AnAbode(town);
         home->age = kAbodeSettledAge;
         home->ReduceLife(home->GetLife(), &game_->players[1]);
       },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_EQ(two.destroyed, 1u);
         EXPECT_EQ(one.destroyed, 0u);
       }},
      {"player two takes the town over",
       [this](Town* town) { game_->players[1].TakeOverTown(town); },
       [](const Counts& one, const Counts& two, const Counts&) {
         EXPECT_GT(two.converted, 0u);
         EXPECT_EQ(one.converted, 0u);
       }},
  };
  // One land for all the cases, in order (the takeover last): each case is
  // read as the change it made.
  Town* town = PlayerOnesTown();
  ASSERT_NE(town, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(StatsOf(0), nullptr);
    const Counts one = Read(StatsOf(0)), two = Read(StatsOf(1)), neutral = Read(StatsOf(kNeutralPlayer));
    c.act(town);
    const auto delta = [](const Counts& after, const Counts& before) {
      Counts d;
      d.deaths = after.deaths - before.deaths;
      d.killed = after.killed - before.killed;
      d.sacrifices = after.sacrifices - before.sacrifices;
      d.births = after.births - before.births;
      d.food = after.food - before.food;
      d.wood = after.wood - before.wood;
      d.converted = after.converted - before.converted;
      d.built = after.built - before.built;
      d.abodesBuilt = after.abodesBuilt - before.abodesBuilt;
      d.destroyed = after.destroyed - before.destroyed;
      d.chants = after.chants - before.chants;
      return d;
    };
    c.expect(delta(Read(StatsOf(0)), one), delta(Read(StatsOf(1)), two),
             delta(Read(StatsOf(kNeutralPlayer)), neutral));
  }
}

// The towns' satisfaction samples reach their owners' records as the game
// runs (a town's desires give one every 50 of its turns).
TEST_F(GameStatistics, TheTownsSatisfactionIsSampledForTheirOwners) {
  GameStats* one = StatsOf(0);
  ASSERT_NE(one, nullptr);
  const uint32_t before = one->satisfactionCount;
  RunTurns(120);
  EXPECT_GT(one->satisfactionCount, before);
  EXPECT_GT(one->satisfactionSum, 0.0f);
}
