// The default land's towns and temple as the rest of the game asks them
// through the game's context: a player's population counts its towns'
// villagers, a player has a temple only where the land gives it one, in a
// skirmish a player is defeated for losing its temple, not for never having
// had one, the map's searches find the towns and the temple, player one's
// creature stands beside its temple and pen, its village has a creche, and a
// god's hand reaches as far as its temple's radius and its towns' reach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "game/core/balance/infotables.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/influencering.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/creaturepen.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/townsearch.h"
#include "platform/net/session.h"
#include "tests/support/default_land.h"

namespace {


using DefaultLandOwners = testsupport::DefaultLandTest;

// The point `d` world units from `from` on its far side from `away`.
MapCoords Beyond(const MapCoords& from, const MapCoords& away, float d) {
  double ax = from.x - away.x, az = from.z - away.z;
  const double length = std::sqrt(ax * ax + az * az);
  if (length == 0.0) ax = 1.0, az = 0.0;
  else ax /= length, az /= length;
  constexpr double kMapUnitsPerWorldUnit = 6553.6;
  return MapCoords(from.x + static_cast<int32_t>(ax * d * kMapUnitsPerWorldUnit),
                   from.z + static_cast<int32_t>(az * d * kMapUnitsPerWorldUnit), 0.0f);
}

// The spot visuals standing within a world unit of the place.
int32_t VisualsAt(const MapCoords& at) {
  constexpr int32_t kWorldUnit = 6554;
  int32_t n = 0;
  for (ThingListNode* node = TheGlobalLists().nodes[kGlobalListParticleContainer].head; node != nullptr; node = node->next) {
    const auto* c = static_cast<const GParticleContainer*>(node->thing);
    if (std::abs(c->position.x - at.x) < kWorldUnit && std::abs(c->position.z - at.z) < kWorldUnit) ++n;
  }
  return n;
}

}  // namespace

// Player one's village has six villagers and player two's four: each
// player's turn counts them, town by town, and the influence sums the towns'.
TEST_F(DefaultLandOwners, APlayersPopulationCountsItsTownsVillagers) {
  RunTurns(3);
  for (int32_t player : {0, 1}) {
    const GPlayer& p = game_->players[player];
    ASSERT_EQ(p.CountTowns(), 1) << "player " << player;
    const Town* town = dynamic_cast<const Town*>(p.townList[0]);
    ASSERT_NE(town, nullptr);
    EXPECT_GT(p.population, 0) << "player " << player;
    EXPECT_EQ(p.population, town->Population()) << "player " << player;
    EXPECT_GE(p.influence, town->influence) << "player " << player;
  }
  EXPECT_EQ(game_->players[0].population, 6);
  EXPECT_EQ(game_->players[1].population, 4);
  EXPECT_GT(game_->players[0].GetPopulationRate(), 0.0f);
}

// Both gods have the temple the land gives them, a player the land gives
// none has none; the set-up linked each god's town to the worship site of
// its own temple (of its town's tribe, ready to be danced at), and the wild
// town to none.
TEST_F(DefaultLandOwners, OnlyAPlayerWithACitadelHasATemple) {
  TempleSystem& temple = game_->Context().Temple();
  InfluenceSource source;
  for (int32_t player : {0, 1}) {
    EXPECT_TRUE(temple.HasTemple(game_->players[player])) << "player " << player;
    ASSERT_TRUE(temple.TempleInfluence(game_->players[player], &source)) << "player " << player;
    EXPECT_GT(source.radius, 0.0f) << "player " << player;
  }
  EXPECT_FALSE(temple.HasTemple(game_->players[2]));
  EXPECT_FALSE(temple.TempleInfluence(game_->players[2], &source));
  RunTurns(3);
  for (int32_t number : {1, 2}) {
    Town* town = game_->people.FindTown(number);
    ASSERT_NE(town, nullptr) << number;
    const Citadel* own = game_->temples.Of(town->OwnerNumber());
    ASSERT_NE(own, nullptr) << number;
    ASSERT_NE(town->worshipSite, nullptr) << number;
    EXPECT_EQ(town->worshipSite, own->FindWorshipSite(town->tribe)) << "town " << number;
    EXPECT_EQ(town->worshipSite->PlayerNumber(), town->OwnerNumber()) << "town " << number;
    EXPECT_TRUE(town->worshipSite->IsLinked(town)) << "town " << number;
    EXPECT_TRUE(town->worshipSite->IsReady()) << "town " << number;
  }
  EXPECT_EQ(game_->people.FindTown(3)->worshipSite, nullptr) << "the wild town";
}

// A god's influence reaches as far as its temple's radius round the temple
// and its towns' reach round each of its towns, and no further: each god
// (a temple and a town) reaches just within those reaches and not just
// beyond them, nor round the other's temple or town. An exclusion ring of
// player one's own takes its influence away even at its temple; in a
// networked game a god with a temple reaches by its town too, one without a
// temple has none, even by its town; the game's influence-everywhere flag
// and the player's own mark give it everywhere.
TEST_F(DefaultLandOwners, AGodsInfluenceReachesItsTemplesRadiusAndItsTownsReach) {
  RunTurns(3);
  // Each god's temple and town, and the points just within and just beyond
  // the temple's radius (on its far side from the town) and the town's
  // reach (on its far side from the temple).
  struct God {
    MapCoords temple, town, withinTemple, beyondTemple, withinTown, beyondTown;
    float templeReach = 0.0f, townReach = 0.0f;
  };
  God gods[2];
  for (int32_t player : {0, 1}) {
    const Citadel* temple = game_->temples.Of(player);
    ASSERT_NE(temple, nullptr) << player;
    const Town* town = dynamic_cast<const Town*>(game_->players[player].townList[0]);
    ASSERT_NE(town, nullptr) << player;
    God& g = gods[player];
    g.temple = temple->position;
    g.town = town->position;
    g.templeReach = temple->GetInfluenceRadius();
    g.townReach = town->influence;
    ASSERT_GT(g.templeReach, 0.0f) << player;
    ASSERT_GT(g.townReach, 0.0f) << player;
    g.withinTemple = Beyond(g.temple, g.town, g.templeReach - 2.0f);
    g.beyondTemple = Beyond(g.temple, g.town, g.templeReach + 2.0f);
    g.withinTown = Beyond(g.town, g.temple, g.townReach - 2.0f);
    g.beyondTown = Beyond(g.town, g.temple, g.townReach + 2.0f);
  }
  // The measures the cases rest on: each point lies within or beyond the one
  // reach its case names and beyond every other reach of either god.
  for (int32_t player : {0, 1}) {
    const God& g = gods[player];
    const struct {
      const char* what;
      MapCoords at;
      bool ownTemple, ownTown;
    } points[] = {{"within its temple", g.withinTemple, true, false},
                  {"beyond its temple", g.beyondTemple, false, false},
                  {"within its town", g.withinTown, false, true},
                  {"beyond its town", g.beyondTown, false, false}};
    for (const auto& p : points) {
      for (int32_t other : {0, 1}) {
        const God& o = gods[other];
        if (other != player || !p.ownTemple) EXPECT_GT(o.temple.Distance(p.at), o.templeReach) << player << " " << p.what;
        if (other != player || !p.ownTown) EXPECT_GT(o.town.Distance(p.at), o.townReach) << player << " " << p.what;
      }
    }
  }
  ASSERT_FALSE(HasFailure()) << "the land's temples and towns no longer stand where the cases need them";
  const God& one = gods[0];
  const God& two = gods[1];

  enum Setting { kPlain, kExclusionAtTemple, kNetworked, kEverywhereFlag, kOwnMark };
  struct Case {
    const char* what;
    Setting setting;
    int32_t player;
    MapCoords at;
    int influence;
  };
  const Case cases[] = {
      {"player one at its temple", kPlain, 0, one.temple, 1},
      {"player one just within its temple's radius", kPlain, 0, one.withinTemple, 1},
      {"player one just beyond its temple's radius", kPlain, 0, one.beyondTemple, 0},
      {"player one just within its town's reach", kPlain, 0, one.withinTown, 1},
      {"player one just beyond its town's reach", kPlain, 0, one.beyondTown, 0},
      {"player one at player two's town", kPlain, 0, two.town, 0},
      {"player one at player two's temple", kPlain, 0, two.temple, 0},
      {"player two at its temple", kPlain, 1, two.temple, 1},
      {"player two just within its temple's radius", kPlain, 1, two.withinTemple, 1},
      {"player two just beyond its temple's radius", kPlain, 1, two.beyondTemple, 0},
      {"player two just within its town's reach", kPlain, 1, two.withinTown, 1},
      {"player two just beyond its town's reach", kPlain, 1, two.beyondTown, 0},
      {"player two at player one's temple", kPlain, 1, one.temple, 0},
      {"player two at player one's town", kPlain, 1, one.town, 0},
      {"player one inside its exclusion ring at its temple", kExclusionAtTemple, 0, one.temple, 0},
      {"player one outside that ring, within its temple's radius", kExclusionAtTemple, 0, one.withinTemple, 1},
      {"networked, player two (a temple) within its town's reach", kNetworked, 1, two.withinTown, 1},
      {"networked, player one (a temple) at its temple", kNetworked, 0, one.temple, 1},
      {"influence everywhere, player two at player one's temple", kEverywhereFlag, 1, one.temple, 1},
      {"influence everywhere, player one beyond its reaches", kEverywhereFlag, 0, one.beyondTemple, 1},
      {"player two marked, at player one's temple", kOwnMark, 1, one.temple, 1},
      {"player two's mark, player one beyond its reaches", kOwnMark, 0, one.beyondTemple, 0},
  };
  for (const Case& k : cases) {
    InfluenceRing* ring = nullptr;
    if (k.setting == kExclusionAtTemple) ring = InfluenceRing::Create(one.temple, &game_->players[0], 10.0f, 1);
    if (k.setting == kNetworked) game_->gameMode = 2;
    if (k.setting == kEverywhereFlag) game_->flags |= kGameInfluenceEverywhere;
    if (k.setting == kOwnMark) game_->players[1].SetInfluenceEverywhere(true);
    EXPECT_EQ(game_->Context().World().HasInfluenceAt(&game_->players[k.player], k.at), k.influence) << k.what;
    if (ring != nullptr) ring->Remove(true);
    game_->gameMode = 0;
    game_->flags &= ~kGameInfluenceEverywhere;
    game_->players[1].SetInfluenceEverywhere(false);
  }
  // Player two's temple gone: networked, it has no influence even by its
  // town; a game of one still lends it its town's.
  game_->temples.Of(1)->Remove(false);
  RunTurns(2);
  ASSERT_FALSE(game_->Context().Temple().HasTemple(game_->players[1]));
  game_->gameMode = 2;
  EXPECT_EQ(game_->Context().World().HasInfluenceAt(&game_->players[1], two.withinTown), 0)
      << "networked, player two (no temple) within its town's reach";
  game_->gameMode = 0;
  EXPECT_EQ(game_->Context().World().HasInfluenceAt(&game_->players[1], two.withinTown), 1)
      << "player two (no temple) within its town's reach";
}

// The land gives player one its creature beside its temple, at home by the
// temple's pen; player two has none.
TEST_F(DefaultLandOwners, PlayerOneHasItsCreatureBesideItsTemple) {
  CreatureSystem& creatures = game_->Context().Creatures();
  ASSERT_EQ(creatures.CreatureCount(), 1);
  auto* creature = dynamic_cast<Creature*>(creatures.PlayerCreature(0));
  ASSERT_NE(creature, nullptr);
  EXPECT_EQ(creatures.CreatureAt(0), creature);
  EXPECT_EQ(creatures.PlayerCreature(1), nullptr);
  EXPECT_EQ(creature->Owner(), &game_->players[0]);
  const MapCoords temple = game_->temples.Of(0)->GetHeartPosition();
  EXPECT_LT(creature->position.Distance(temple), 100.0f);
  EXPECT_LT(creature->homePoint.Distance(temple), 100.0f);
  EXPECT_NE(creature->GetDisplayObject(), nullptr);
  // Its pen stands beside it, on the temple's list of pens.
  ASSERT_EQ(game_->temples.Of(0)->pens.size(), 1u);
  auto* pen = dynamic_cast<CreaturePen*>(game_->temples.Of(0)->pens[0]);
  ASSERT_NE(pen, nullptr);
  EXPECT_LT(pen->position.Distance(creature->position), 30.0f);
  EXPECT_NE(pen->GetDisplayObject(), nullptr);
}

// Player one's village, which has children, has its nursery as its current
// creche.
TEST_F(DefaultLandOwners, PlayerOnesVillageHasItsNurseryAsItsCreche) {
  auto* town = dynamic_cast<Town*>(game_->players[0].townList[0]);
  ASSERT_NE(town, nullptr);
  auto* creche = dynamic_cast<Creche*>(town->currentCreche);
  ASSERT_NE(creche, nullptr);
  EXPECT_EQ(creche->town, town);
  EXPECT_NE(creche->IsServiceable(), 0);
}

// Left to itself, player one's creature idles and wanders by its temple:
// every plan it runs is one of the rows it can carry out, chosen for a
// desire its stage switched on (more than one of them), it moves, and it
// stays near its home by the temple's pen.
TEST_F(DefaultLandOwners, PlayerOnesCreatureIdlesAndWandersByItsTemple) {
  auto* creature = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(creature, nullptr);
  const MapCoords start = creature->position;
  const MapCoords temple = game_->temples.Of(0)->GetHeartPosition();
  std::set<int32_t> seen;
  std::set<int32_t> desires;
  float farthest = 0.0f;
  for (int32_t i = 0; i < 80; ++i) {
    RunTurns(10);
    if (creature->mind.plan.IsValid()) {
      seen.insert(creature->CurrentAction());
      // Its desires chose the plan: one its stage switched on, with a value.
      EXPECT_TRUE(creature->mind.desires.IsActivated(creature->mind.plan.desire)) << creature->mind.plan.desire;
      desires.insert(creature->mind.plan.desire);
    }
    const float from = MapDistance(creature->position, start);
    if (from > farthest) farthest = from;
    EXPECT_LE(MapDistance(creature->position, creature->homePoint), 12.0f) << "turn " << (i + 1) * 10;
    EXPECT_LT(creature->position.Distance(temple), 100.0f);
  }
  for (const int32_t action : seen)
    EXPECT_TRUE(action == kActionBeIdle || action == kActionHangAroundAtHome || action == kActionGoToHand) << action;
  EXPECT_EQ(seen.count(kActionBeIdle), 1u);
  EXPECT_EQ(seen.count(kActionHangAroundAtHome), 1u);
  EXPECT_GE(desires.size(), 2u);
  EXPECT_GT(farthest, 1.0f);
}

// A skirmish: player two, whose temple is taken away before the game's
// first turn (as a land that gives it none leaves it), plays on; player one
// is out the turn after its temple goes.
TEST_F(DefaultLandOwners, ASkirmishDefeatsAPlayerForLosingItsTempleOnly) {
  game_->skirmish = 1;
  game_->temples.Of(1)->Remove(false);
  game_->players[1].hasCitadel = false;
  RunTurns(5);
  ASSERT_FALSE(game_->Context().Temple().HasTemple(game_->players[1]));
  EXPECT_EQ(game_->players[0].defeated, 0);
  EXPECT_EQ(game_->players[1].defeated, 0);
  Citadel* citadel = game_->temples.Of(0);
  ASSERT_NE(citadel, nullptr);
  citadel->Remove(false);
  RunTurns(2);
  EXPECT_FALSE(game_->Context().Temple().HasTemple(game_->players[0]));
  EXPECT_EQ(game_->players[0].defeated, 1);
  EXPECT_EQ(game_->players[1].defeated, 0);
}

// The map's searches see the towns where they stand (their centres) and the
// temple; another town's ground refuses a building of this one.
TEST_F(DefaultLandOwners, TheMapFindsTheTownsAndTheTemple) {
  Town* one = dynamic_cast<Town*>(game_->players[0].townList[0]);
  Town* two = dynamic_cast<Town*>(game_->players[1].townList[0]);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one->centre, nullptr);
  EXPECT_EQ(GetNearestTown(one->centre->position, 10.0f), one);
  EXPECT_EQ(FindNearestActiveTown(one->centre->position, 10.0f), one);
  EXPECT_EQ(GetNearestTown(two->position, 10.0f), two);
  EXPECT_EQ(GetNearestTown(one->position, 0.0f), nullptr);  // strictly nearer than the limit
  Citadel* citadel = game_->temples.Of(0);
  ASSERT_NE(citadel, nullptr);
  EXPECT_EQ(GetNearestCitadel(citadel->position, 10.0f), citadel);
  GameThingWithPos* other = nullptr;
  int32_t distance = 0;
  EXPECT_EQ(FindNearestOtherTown(two->position, &other, &distance, one, -1), 1);
  EXPECT_EQ(other, two);
  EXPECT_EQ(CanPlaceBuilding(two->position, 0, one, 0.0f, 1.0f), kPlaceInOtherTown);
}

// The land gives each village its spells: their icons stand round its town
// centre, and the worship site its people dance at shows them too.
TEST_F(DefaultLandOwners, EachTownCentreCarriesItsSpellIcons) {
  struct Case {
    int32_t number;
    int32_t icons;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{3, 1}}) {
    Town* town = game_->people.FindTown(c.number);
    ASSERT_NE(town, nullptr) << c.number;
    auto* centre = dynamic_cast<TownCentre*>(town->centre);
    ASSERT_NE(centre, nullptr) << c.number;
    EXPECT_EQ(centre->CountSpellIcons(), c.icons) << c.number;
    EXPECT_EQ(static_cast<int32_t>(town->spellIcons.size()), c.icons) << c.number;
  }
  const Town* one = game_->people.FindTown(1);
  ASSERT_NE(one->worshipSite, nullptr);
  EXPECT_EQ(one->worshipSite->icons.size(), 2u);
}

// Wiping the world (as every session's end and every load does) deletes the
// land's towns: no player's list may still name one, since the next land's
// set-up walks those lists when it gives a player its creature.
TEST_F(DefaultLandOwners, AWipedWorldLeavesNoTownInAPlayersList) {
  RunTurns(2);
  ASSERT_EQ(game_->players[0].CountTowns(), 1);
  game_->ResetStateForLoad();
  for (const GPlayer& p : game_->players) EXPECT_EQ(p.CountTowns(), 0) << "player " << p.number;
}

// Player two's village comes to believe in player one: its belief's turn
// hands it over through player one's take-over, so it leaves player two's
// list for player one's, and its centre carries reaction 31 for player one
// and the take-over's two spot visuals.
TEST_F(DefaultLandOwners, ATownWhoseBeliefPassesIsTakenOverByItsNewGod) {
  RunTurns(3);
  GPlayer& winner = game_->players[0];
  GPlayer& loser = game_->players[1];
  ASSERT_EQ(loser.CountTowns(), 1);
  Town* town = dynamic_cast<Town*>(loser.townList[0]);
  ASSERT_NE(town, nullptr);
  auto* centre = dynamic_cast<GameThingWithPos*>(town->centre);
  ASSERT_NE(centre, nullptr);
  const MapCoords at = centre->position;
  const int32_t visualsBefore = VisualsAt(at);
  ASSERT_EQ(Reaction::FindFor(centre, 31), nullptr);

  town->SetBeliefCap(0, 1000.0f);
  town->SetPlayerBelief(0, 1000.0f);
  for (int32_t turn = 0; turn < 100 && town->OwnerNumber() != 0; ++turn) RunTurns(1);
  ASSERT_EQ(town->OwnerNumber(), 0) << "the belief did not pass";

  EXPECT_EQ(loser.CountTowns(), 0);
  ASSERT_EQ(winner.CountTowns(), 2);
  EXPECT_TRUE(winner.townList[0] == town || winner.townList[1] == town);
  Reaction* taken = Reaction::FindFor(centre, 31);
  ASSERT_NE(taken, nullptr) << "no take-over reaction at the centre";
  EXPECT_EQ(taken->GetPlayer(), &winner);
  EXPECT_EQ(VisualsAt(at), visualsBefore + 2) << "the take-over's visuals 6 and 31";
}
