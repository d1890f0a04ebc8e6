// Every row of the creature's action table played on the default land,
// headless: player one's creature, its mind's own choice off, is given each
// row from a spread of plans (itself, a tree, a villager of the other town,
// another creature beside it, its own town's storage pit, worship site and a
// housed villager, a cow, food; with no second object or one of those) and
// stepped until the row ends (the football rows beside a match, aimed at one
// of its players). Each row with a start handler either starts
// and runs to its end, or is one of the rows listed here with what keeps it
// from starting or from ending on this land.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/living.h"
#include "game/world/things/pot.h"
#include "game/world/things/abode.h"
#include "game/world/trees/tree.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureexploration.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTurnsToEnd = 800;
// The rows of a creature playing in a villagers' football match.
bool IsFootballRow(int32_t row) { return row >= 220 && row <= 225; }

// Rows the spread of plans does not start, and why.
const std::map<int32_t, const char*>& NotStarted() {
  static const std::map<int32_t, const char*> rows = {
      {73, "always fails"},
      {121, "always fails"},
      {130, "always fails"},
      {166, "always fails"},
      {168, "points at its owner's camera: the game knows none"},
      {195, "always fails"},
      {198, "always fails"},
      {228, "casts the one-off spell in its hand: it holds none"},
      {229, "casts the one-off spell in its hand: it holds none"},
      {230, "casts the one-off spell in its hand: it holds none"},
      {231, "casts the one-off spell in its hand: it holds none"},
      {232, "its target must be a one-off spell seed"},
      {233, "its target must be a one-off spell seed"},
      {234, "its target must be a one-off spell seed"},
      {235, "its target must be a one-off spell seed"},
      {255, "its target must be a fireball in flight"},
      {278, "throws at its owner's camera: the game knows none"},
      {321, "points out a highlight from its owner's camera: the game knows none"},
  };
  return rows;
}

// Rows that start and are still running after kTurnsToEnd turns, and why.
const std::map<int32_t, const char*>& StillRunning() {
  static const std::map<int32_t, const char*> rows = {
      {48, "its cast waits on the miracle, which the magic stand-in never sends"},
      {49, "its cast waits on the miracle, which the magic stand-in never sends"},
      {189, "looks for ever"},
      {217, "dies for good"},
      {238, "its cast waits on the miracle, which the magic stand-in never sends"},
      {239, "its cast waits on the miracle, which the magic stand-in never sends"},
      {240, "its cast waits on the miracle, which the magic stand-in never sends"},
      {246, "its cast waits on the miracle, which the magic stand-in never sends"},
      {253, "waits on the spell it steals, which the magic stand-in never gives"},
      {261, "stays dead"},
  };
  return rows;
}

class CreatureActionRows : public testsupport::DefaultLandTest {
 protected:
  // A clear place for the creature `distance` from the point.
  static bool ClearPlaceNear(const MapCoords& from, float distance, MapCoords* out) {
    const TW3DVector at = CreatureWorldPoint(from);
    for (int32_t k = 0; k < 32; ++k) {
      const float a = static_cast<float>(k) * 0.19634954f;
      const TW3DVector spot{at.x + distance * std::sin(a), 0.0f, at.z - distance * std::cos(a)};
      if (!CreatureIsPositionClear(spot, kCreaturePlaceRadius)) continue;
      *out = MapCoords::FromWorldWithHeight(spot);
      return true;
    }
    return false;
  }
  // A place on a beach: a land spot within reach of the water cell the
  // creature's water search gives from the spot's own region, so that sitting
  // on the beach finds that water first and a free place by it.
  static bool BeachPlace(Creature& c, MapCoords* out) {
    constexpr int32_t kWater = 5;
    const CreatureGlobalExplorationMap& map = CreatureGlobalExplorationMap::Get();
    for (int32_t x = 0; x < kExplorationRegionSide; ++x)
      for (int32_t z = 0; z < kExplorationRegionSide; ++z) {
        if ((map.entries[x * kExplorationRegionSide + z].kindMask & (1u << kWater)) == 0) continue;
        const MapCoords corner(x * kExplorationRegionCells << 16, z * kExplorationRegionCells << 16, 0.0f);
        MapCoords water(0, 0, 0.0f);
        if (c.mind.exploration.FindNearestCell(kWater, corner, &water, 1, 1) == 0) continue;
        TW3DVector p = CreatureWorldPoint(water);
        if (!CreatureFindFreeSpotNear(c, &p, 4.0f * c.GetRadius(), CreatureFreeSpotFlag(c))) continue;
        const MapCoords spot = MapCoords::FromWorldWithHeight(p);
        if (static_cast<int32_t>(spot.CellRow()) / kExplorationRegionCells != x ||
            static_cast<int32_t>(spot.CellColumn()) / kExplorationRegionCells != z)
          continue;
        *out = spot;
        return true;
      }
    return false;
  }
};

TEST_F(CreatureActionRows, EveryRowStartsAndEndsOrIsListedWithItsReason) {
  Creature* c = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = false;
  c->developmentStage = 5;
  c->confinementRadius = 0.0f;
  RunTurns(3);
  c->StopAction(1, 1);
  RunTurns(2);
  const MapCoords home = c->position;
  MapCoords beside = home;
  beside.x += 20 * 65536;
  Creature* other = Creature::CreateForPlayer(beside, c->Kind(), &game_->players[1]);
  ASSERT_NE(other, nullptr);
  RunTurns(2);
  Tree* tree = Tree::ListHead();
  Villager* villager = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() != 0 && !t->Villagers().empty()) villager = t->Villagers().front();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(villager, nullptr);
  // The set-ups the later plans of the spread add: its own town's storage
  // pit, worship site and a villager of it with a home, a cow of the land's
  // flocks and food by it (both also as the second object).
  Town* own = nullptr;
  for (Town* t : BoundPeople()->towns)
    if (t->OwnerNumber() == 0 && !t->Villagers().empty() && t->GetStoragePit() != nullptr) own = t;
  ASSERT_NE(own, nullptr) << "a town of player one with people and a storage pit";
  Cow* cow = nullptr;
  for (Living* l = LivingListHead(); l != nullptr && cow == nullptr; l = l->nextLiving) cow = dynamic_cast<Cow*>(l);
  ASSERT_NE(cow, nullptr) << "a cow on the land";
  Pot* food = Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(food, nullptr);
  Villager* housed = nullptr;
  for (Villager* v : own->Villagers())
    if (housed == nullptr && (v->GetHome() != nullptr || (v->MoveIntoFreeHome() && v->GetHome() != nullptr))) housed = v;
  ASSERT_NE(housed, nullptr) << "a villager of player one's town with a home";
  std::vector<GameThing*> things = {c, tree, villager, other, own->GetStoragePit(), housed, cow, food};
  if (own->worshipSite != nullptr) things.push_back(own->worshipSite);
  GameThing* const seconds[] = {nullptr, tree, villager, other, food, cow};

  // The football rows set out beside the second village's pitch, aimed at a
  // player of a match: two of its grown-ups, one in each team, the ball on
  // the pitch.
  Town* village = game_->people.FindTown(2);
  ASSERT_NE(village, nullptr);
  auto* pitch = dynamic_cast<Football*>(village->footballPitch);
  ASSERT_NE(pitch, nullptr);
  ASSERT_NE(pitch->GetBall(), nullptr);
  std::vector<Villager*> team;
  for (Villager* v : village->Villagers())
    if (v->IsChild() == 0 && team.size() < 2) team.push_back(v);
  ASSERT_EQ(team.size(), 2u);
  ASSERT_EQ(pitch->JoinTeam(team[0], true), 1);
  ASSERT_EQ(pitch->JoinTeam(team[1], false), 1);
  MapCoords pitchSide;
  ASSERT_TRUE(ClearPlaceNear(pitch->position, 30.0f, &pitchSide)) << "no clear place by the pitch";
  const std::vector<GameThing*> footballers = {team[1]};
  // Sitting on the beach starts from a beach.
  MapCoords beach;
  ASSERT_TRUE(BeachPlace(*c, &beach)) << "no beach on the land";
  constexpr int32_t kSitDownOnBeach = 218;

  int32_t handled = 0, ended = 0;
  for (int32_t row = 0; row < kCreatureActionCount; ++row) {
    if (FindCreatureStartHandler(CreatureActionTableRow(row).handler) == nullptr) continue;
    ++handled;
    SCOPED_TRACE("row " + std::to_string(row) + " " + CreatureActionTableRow(row).name);
    bool started = false, over = false;
    for (GameThing* target : IsFootballRow(row) ? footballers : things)
      for (GameThing* second : seconds) {
        if (started) break;
        c->StopAction(1, 1);
        c->SetCreaturePosition(IsFootballRow(row) ? pitchSide : row == kSitDownOnBeach ? beach : home);
        c->body.Reset(1, 1);
        other->StopAction(1, 1);
        other->SetCreaturePosition(beside);
        // Food at its feet for the rows that look for some.
        Pot::Create(home, kPotFreeFood, 3.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
        c->mind.plan = CreaturePlan(0, row, c, target, second, 1.0f);
        if (CreatureAgenda(c).StartAction(row) == 0) continue;
        started = true;
        for (int32_t i = 0; i < kTurnsToEnd && c->IsBusy(); ++i) {
          c->LivingTurn();
          c->BodyTurn();
          other->LivingTurn();
          other->BodyTurn();
        }
        over = !c->IsBusy();
      }
    const bool listedNotStarted = NotStarted().count(row) != 0;
    const bool listedRunning = StillRunning().count(row) != 0;
    EXPECT_FALSE(listedNotStarted && started) << "listed as not starting, yet a plan of the spread starts it";
    if (listedNotStarted) continue;  // what it needs is listed
    EXPECT_TRUE(started) << "no plan of the spread starts it";
    if (listedRunning) continue;
    EXPECT_TRUE(!started || over) << "still running after " << kTurnsToEnd << " turns";
    if (started && over) ++ended;
  }
  // The table's 328 rows less the seven without a handler (0, 2..7).
  EXPECT_EQ(handled, kCreatureActionCount - 7);
  EXPECT_EQ(ended, handled - static_cast<int32_t>(NotStarted().size() + StillRunning().size()));
}

}  // namespace
