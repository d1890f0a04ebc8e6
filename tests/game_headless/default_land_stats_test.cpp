// The players' statistics on the default land, as the statistics screens read
// them from a snapshot: the town totals are the players' towns' own counts,
// the creature's values are its own (its growth from the start size its
// first turn records), the artifacts are those that work for
// the player in any town, and a building's kind flags sort it into its group.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/player/gamestats.h"
#include "game/world/creature/creature.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/mobilestatic.h"
#include "tests/support/default_land.h"

namespace {

using DefaultLandStats = testsupport::DefaultLandTest;

Town* OnlyTown(GPlayer& p) { return p.CountTowns() == 1 ? dynamic_cast<Town*>(p.townList[0]) : nullptr; }

// The places the town's buildings offer by their kinds' records.
uint32_t PlacesOfBuildings(const Town& town) {
  uint32_t places = 0;
  for (const MultiMapFixed* b : town.buildings) {
    const auto* record = b != nullptr ? dynamic_cast<const GAbodeInfo*>(b->info) : nullptr;
    if (record == nullptr) continue;
    if (record->MaxAdults() > 0) places += static_cast<uint32_t>(record->MaxAdults());
    if (record->MaxChildren() > 0) places += static_cast<uint32_t>(record->MaxChildren());
  }
  return places;
}

}  // namespace

// Each player's village: its people (as the player's own turn counts them),
// by sex, the places its homes offer, its homes and civic buildings, whose
// sum is its buildings, and the population extremes its turns sampled.
TEST_F(DefaultLandStats, TheTownTotalsAreThePlayersTownsCounts) {
  RunTurns(3);
  const GameStatsSnapshot* snapshot = GameStats::TakeSnapshot();
  ASSERT_NE(snapshot, nullptr);
  for (int32_t player : {0, 1}) {
    SCOPED_TRACE(player);
    GPlayer& p = game_->players[player];
    const Town* town = OnlyTown(p);
    ASSERT_NE(town, nullptr);
    const GameStatsPlayerRecord& r = snapshot->players[player];
    EXPECT_EQ(r.towns, 1u);
    ASSERT_GT(p.population, 0);
    EXPECT_EQ(r.finalPopulation, static_cast<uint32_t>(p.population));
    EXPECT_EQ(r.finalMales + r.finalFemales, r.finalPopulation);
    EXPECT_GT(r.finalCapacity, 0u);
    EXPECT_EQ(r.finalCapacity, PlacesOfBuildings(*town));
    EXPECT_GT(r.abodes, 0u) << "the village has homes";
    EXPECT_GT(r.civic, 0u) << "the village has a centre";
    EXPECT_EQ(r.buildings, r.abodes + r.civic);
    EXPECT_LE(r.buildings, town->buildings.size());
    EXPECT_EQ(r.wonders, 0u);
    // The player's turns sampled the same totals into the extremes.
    EXPECT_GE(r.maxPopulation, r.finalPopulation);
    EXPECT_LE(r.minPopulation, r.finalPopulation);
    EXPECT_GT(r.minPopulation, 0u);
    EXPECT_GE(r.maxMales + r.maxFemales, r.maxPopulation);
  }
  // The neutral player's slot is beyond the snapshot; a slot of no towns
  // counts none.
  EXPECT_EQ(snapshot->players[2].towns, 0u);
  EXPECT_EQ(snapshot->players[2].finalPopulation, 0u);
}

// A building built counts in the group its kind flags name: the flags of the
// village's buildings by their kinds' names (a hut has none of the groups'
// flags and counts only as a building).
TEST_F(DefaultLandStats, ABuildingsKindFlagsNameItsGroup) {
  const struct {
    const char* name;
    uint32_t group;  // 2 home, 4 civic, 0x100 wonder, 0 none
  } kinds[] = {{"TOWN_CENTRE", 4u}, {"STORE", 4u},  {"NURSERY", 4u}, {"GRAVEYARD", 4u}, {"WORKSHOP", 4u},
               {"HOUSE", 2u},       {"HUT", 0u},    {"WONDER", 0x100u}};
  int32_t seen = 0;
  for (int32_t player : {0, 1}) {
    Town* town = OnlyTown(game_->players[player]);
    ASSERT_NE(town, nullptr);
    for (MultiMapFixed* b : town->buildings) {
      Abode* abode = b != nullptr ? b->AsAbode() : nullptr;
      const auto* record = abode != nullptr ? dynamic_cast<const GAbodeInfo*>(abode->info) : nullptr;
      if (record == nullptr) continue;
      const uint32_t flags = game_->Context().Towns().AbodeKindFlags(abode);
      for (const auto& k : kinds) {
        if (std::string(record->AbodeName()) != k.name) continue;
        ++seen;
        // The first of the groups' flags is the group it counts in.
        const uint32_t group = (flags & 2u) != 0 ? 2u : (flags & 4u) != 0 ? 4u : (flags & 0x100u) != 0 ? 0x100u : 0u;
        EXPECT_EQ(group, k.group) << k.name;
      }
    }
  }
  EXPECT_GE(seen, 4) << "the villages have a centre, a store, a nursery and homes";
}

// The record carries the player's creature's own values; the rival without
// a creature has none.
TEST_F(DefaultLandStats, TheCreaturesValuesAreItsOwn) {
  GPlayer& p = game_->players[0];
  Creature* c = p.creature != nullptr ? p.creature->AsCreature() : nullptr;
  ASSERT_NE(c, nullptr);
  c->physique.age = 12;
  c->alignment.Set(0.5f);
  c->physique.energy = 0.25f;
  c->physique.exhaustion = 0.5f;
  c->life = 0.75f;
  for (int32_t i = 0; i < kCreatureStatistics; ++i) c->statistics[i] = 10 + i;
  p.GetGameStats()->creatureStartSize = c->body.userSize / 2.0f;
  p.GetGameStats()->creatureStartAlignment = 0.25f;
  const GameStatsSnapshot* snapshot = GameStats::TakeSnapshot();
  ASSERT_NE(snapshot, nullptr);
  const GameStatsPlayerRecord& r = snapshot->players[0];
  const struct {
    const char* name;
    float got, want;
  } values[] = {
      {"age", static_cast<float>(r.creatureAge), 12.0f},
      {"alignment", r.creatureAlignment, 0.5f},
      {"alignment change", r.creatureAlignmentChange, 0.25f},
      {"growth", r.creatureGrowth, 1.0f},
      {"hunger", r.creatureHunger, 75.0f},
      {"tiredness", r.creatureTiredness, 50.0f},
      {"damage", r.creatureDamage, 25.0f},
      {"people killed", static_cast<float>(r.creaturePeopleKilled), 10.0f},
      {"animals killed", static_cast<float>(r.creatureAnimalsKilled), 11.0f},
      {"creatures killed", static_cast<float>(r.creatureCreaturesKilled), 12.0f},
      {"battles fought", static_cast<float>(r.creatureBattlesFought), 13.0f},
      {"battles won", static_cast<float>(r.creatureBattlesWon), 14.0f},
      {"poos", static_cast<float>(r.creaturePoos), 15.0f},
      {"mushrooms", static_cast<float>(r.creatureMushrooms), 16.0f},
  };
  for (const auto& v : values) EXPECT_FLOAT_EQ(v.got, v.want) << v.name;
  if (game_->players[1].creature == nullptr) {
    const GameStatsPlayerRecord& rival = snapshot->players[1];
    EXPECT_EQ(rival.creatureAge, 0u);
    EXPECT_EQ(rival.creatureGrowth, 0.0f);
    EXPECT_EQ(rival.creatureDamage, 0.0f);
  }
}

// The creature's turns record its size as its start size once; its growth
// is measured from there.
TEST_F(DefaultLandStats, TheCreaturesTurnRecordsItsStartSizeOnce) {
  GPlayer& p = game_->players[0];
  Creature* c = p.creature != nullptr ? p.creature->AsCreature() : nullptr;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(p.GetGameStats()->creatureStartSize, 0.0f);
  RunTurns(3);
  const float start = p.GetGameStats()->creatureStartSize;
  ASSERT_GT(start, 0.0f);
  EXPECT_NEAR(start, c->body.userSize, 1e-3f * start) << "the size it has";
  c->body.userSize = start * 1.5f;
  RunTurns(1);
  EXPECT_EQ(p.GetGameStats()->creatureStartSize, start) << "recorded once";
  c->body.userSize = start * 1.5f;
  const GameStatsSnapshot* snapshot = GameStats::TakeSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_NEAR(snapshot->players[0].creatureGrowth, 0.5f, 1e-4f);
}

// An artifact counts for the player it works for, in whichever town it lies.
TEST_F(DefaultLandStats, ArtifactsCountForThePlayerTheyWorkFor) {
  Town* first = OnlyTown(game_->players[0]);
  Town* second = OnlyTown(game_->players[1]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto stone = [](const Town& near, int32_t dx) {
    MapCoords at = near.position;
    at.x += dx * 65536;
    return dynamic_cast<Fixed*>(
        MobileStatic::CreateOriented(at, &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  };
  Fixed* mine = stone(*first, 20);
  Fixed* theirs = stone(*first, 30);
  Fixed* alsoMine = stone(*second, 20);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(alsoMine, nullptr);
  ASSERT_NE(TownAddArtifact(first, mine, &game_->players[0]), nullptr);
  ASSERT_NE(TownAddArtifact(first, theirs, &game_->players[1]), nullptr);
  ASSERT_NE(TownAddArtifact(second, alsoMine, &game_->players[0]), nullptr);
  const GameStatsSnapshot* snapshot = GameStats::TakeSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->players[0].artefacts, 2u);
  EXPECT_EQ(snapshot->players[1].artefacts, 1u);
}
