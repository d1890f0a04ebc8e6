// Players' influence and the influence rings: the fall-off and the sums as a
// table (temple, worship sites, rings, exclusion, clamping, influence
// everywhere, the force field, allies, the dominant player), a ring following
// its group and going with it, the rings through a saved game (a damaged
// ring refused, the running game kept) and the set-up line read and written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/game_context.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/setup/mapsetup.h"
#include "game/player/influencering.h"
#include "game/player/interfacestatus.h"
#include "game/player/virtualinfluence.h"
#include "game/world/things/groupbehaviour.h"
#include "tests/game_core/savegame_fixture.h"

namespace {

// Each player's temple and worship-site parts and the force field, as a test sets them.
class FixedInfluence : public TempleStandIn, public GameWorldStandIn {
 public:
  float CitadelInfluence(GPlayer* p, const MapCoords&) override { return citadel[p->GetPlayerNumber() & 7]; }
  float WorshipSiteInfluence(GPlayer* p, const MapCoords&) override { return sites[p->GetPlayerNumber() & 7]; }
  bool InsideForceField(const MapCoords&) override { return insideField; }
  float citadel[8] = {};
  float sites[8] = {};
  bool insideField = true;
};

class InfluenceTest : public SaveGameWorldTest {
 protected:
  void SetUp() override {
    SaveGameWorldTest::SetUp();
    for (int32_t i = 0; i < kPlayerCount; ++i)
      game->players[i].Setup(i == kNeutralPlayer ? kPlayerNeutral : kPlayerHuman, i, "P");
    fixedInstalled_.emplace(&fixed_);
    // The ring fall-off's record: full to half the radius, a drop of 0.2,
    // then down to 0 at 0.8 of it.
    SetFalloff(0.5f, 0.3f, 0.2f);
  }
  void TearDown() override {
    SetFalloff(0.0f, 0.0f, 0.0f);
    fixedInstalled_.reset();
    SaveGameWorldTest::TearDown();
    EXPECT_EQ(InfluenceRing::Count(), 0);
  }
  static void SetFalloff(float full, float falloff, float drop) {
    InfluenceInfoTable()[0].own.SetF32(0, full);
    InfluenceInfoTable()[0].own.SetF32(4, falloff);
    InfluenceInfoTable()[0].own.SetF32(8, drop);
  }
  GPlayer* P(int32_t n) { return &game->players[n]; }
  // A map point `d` world units east of the centre.
  static MapCoords East(const MapCoords& centre, float d) {
    MapCoords at = centre;
    at.x += static_cast<int32_t>(d * 6553.6f);
    return at;
  }
  FixedInfluence fixed_;
  std::optional<testsupport::Providers<TempleSystem, GameWorld>> fixedInstalled_;
  const MapCoords centre_ = MapCoords::FromCell(100, 100);
};

TEST_F(InfluenceTest, RingFalloffFollowsTheInfoRecordsBands) {
  // Full to 0.5 r, the drop to 0.8 then linear to 0 at 0.8 r, a tail of 0.2 to r.
  const struct { float d, want; } cases[] = {{0, 1}, {50, 1}, {65, 0.4f}, {80, 0}, {90, 0.1f}, {99.9f, 0.001f},
                                             {100, 0}, {150, 0}};
  for (const auto& c : cases) EXPECT_NEAR(RingFalloff(c.d, 100.0f), c.want, 1e-4f) << "d " << c.d;
}

TEST_F(InfluenceTest, OwnAndPlayerInfluenceSumsClampsAndExclusions) {
  struct Case {
    const char* name;
    float citadel, sites;
    float ringAt;      // distance from a ring of player 0 (radius 100), < 0: no ring
    int32_t exclusive;  // that ring's flag
    int32_t ringOwner;
    bool everywhere, insideField;
    float want;
  };
  const Case cases[] = {
      {"temple only", 0.3f, 0.0f, -1, 0, 0, false, true, 0.3f},
      {"temple and sites", 0.3f, 0.4f, -1, 0, 0, false, true, 0.7f},
      {"ring in its fall-off", 0.0f, 0.0f, 65, 0, 0, false, true, 0.4f},
      {"over 1 is clamped", 0.7f, 0.6f, 10, 0, 0, false, true, 1.0f},
      {"below -1 is clamped", -0.7f, -0.6f, -1, 0, 0, false, true, -1.0f},
      {"another player's ring adds nothing", 0.2f, 0.0f, 10, 0, 1, false, true, 0.2f},
      {"just inside its exclusion ring, next to its temple", 1.0f, 0.0f, 99.9f, 1, 0, false, true, 0.0f},
      {"just outside it", 1.0f, 0.0f, 100.1f, 1, 0, false, true, 1.0f},
      {"another player's exclusion ring", 0.5f, 0.0f, 10, 1, 1, false, true, 0.5f},
      {"influence everywhere, even excluded", 0.0f, 0.0f, 10, 1, 0, true, true, 1.0f},
      {"outside the force field", 1.0f, 0.0f, 10, 0, 0, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    fixed_.citadel[0] = c.citadel;
    fixed_.sites[0] = c.sites;
    fixed_.insideField = c.insideField;
    if (c.everywhere) game->flags |= kGameInfluenceEverywhere;
    else game->flags &= ~kGameInfluenceEverywhere;
    if (c.ringAt >= 0) InfluenceRing::Create(centre_, P(c.ringOwner), 100.0f, c.exclusive);
    const MapCoords at = East(centre_, c.ringAt >= 0 ? c.ringAt : 0.0f);
    // Map units are whole: a distance is within a thousandth of its world value.
    EXPECT_NEAR(GetOwnInfluence(at, P(0), nullptr), c.want, 1e-3f) << c.name;
    // Without allies, the player's influence is its own where that is above 0;
    // the game's answer to the interface and the things is the same.
    const float player = c.want > 0.0f ? c.want : 0.0f;
    EXPECT_NEAR(GetPlayerInfluence(at, P(0), nullptr, 0.0f, true), player, 1e-3f) << c.name;
    EXPECT_NEAR(game->InfluenceAt(0, at), player, 1e-3f) << c.name;
    EXPECT_EQ(IsInsideExclusionRing(at, P(0)), c.ringAt >= 0 && c.ringAt <= 100 && c.exclusive && c.ringOwner == 0)
        << c.name;
    InfluenceRing::RemoveAll();
  }
  game->flags &= ~kGameInfluenceEverywhere;
  EXPECT_EQ(GetPlayerInfluence(centre_, nullptr, nullptr, 0.0f, true), 0.0f);
}

TEST_F(InfluenceTest, AStronglyAlliedPlayersInfluenceStandsInWhereThePlayerHasNone) {
  fixed_.citadel[1] = 0.6f;
  EXPECT_EQ(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, true), 0.0f);
  P(0)->SetRelation(P(1), 0.05f);  // allied, not strongly
  EXPECT_EQ(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, true), 0.0f);
  P(0)->SetRelation(P(1), 0.5f);
  EXPECT_NEAR(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, true), 0.6f, 1e-6f);
  EXPECT_EQ(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, false), 0.0f);
  EXPECT_FALSE(IsInPlayerInfluence(centre_, P(0)));  // own influence only
  // Where it has its own, that is the answer.
  fixed_.citadel[0] = 0.2f;
  EXPECT_NEAR(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, true), 0.2f, 1e-6f);
}

TEST_F(InfluenceTest, TheDominantPlayerAndTheNetInfluence) {
  float strength = -1.0f;
  EXPECT_EQ(GetDominantPlayer(centre_, &strength), P(kNeutralPlayer));  // nobody above 0
  EXPECT_EQ(strength, 0.0f);
  fixed_.citadel[2] = 0.4f;
  fixed_.citadel[4] = 0.4f;  // equal: the first keeps it
  fixed_.citadel[0] = 0.1f;
  EXPECT_EQ(GetDominantPlayer(centre_, &strength), P(2));
  EXPECT_NEAR(strength, 0.4f, 1e-6f);
  EXPECT_NEAR(GetStrongestOtherInfluence(centre_, P(0)), 0.4f, 1e-6f);
  EXPECT_NEAR(GetNetInfluence(centre_, P(0)), -0.3f, 1e-6f);
  // The land's mood asks the same through the player neighbours' default.
  EXPECT_EQ(CurrentGame().World().DominantPlayerAt(centre_), 2);
  fixed_.citadel[2] = fixed_.citadel[4] = fixed_.citadel[0] = 0.0f;
  EXPECT_EQ(CurrentGame().World().DominantPlayerAt(centre_), kNeutralPlayer);
}

TEST_F(InfluenceTest, APlayerMarkedWithInfluenceEverywhereHasItEvenInItsExclusionRing) {
  InfluenceRing::Create(centre_, P(0), 50.0f, 1);
  InfluenceRing::Create(centre_, P(1), 50.0f, 1);
  fixed_.citadel[0] = fixed_.citadel[1] = 1.0f;
  P(0)->SetInfluenceEverywhere(true);
  EXPECT_EQ(GetPlayerInfluence(centre_, P(0), nullptr, 0.0f, true), 1.0f);
  EXPECT_EQ(GetOwnInfluence(centre_, P(0), nullptr), 1.0f);
  EXPECT_EQ(GetPlayerInfluence(centre_, P(1), nullptr, 0.0f, true), 0.0f) << "the mark is the player's own";
  P(0)->Clear();
  EXPECT_FALSE(P(0)->HasInfluenceEverywhere()) << "a cleared record loses the mark";
}

TEST_F(InfluenceTest, OnlyTheLocalInterfacesOwnQuestionMovesItsHandsPatchByTheHandsOffset) {
  GInterfaceStatus* status = P(0)->GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  status->position = centre_;  // the patch: strength 1 within 10 units of the announced land point
  SetLocalHandOffset(status, TW3DVector{15.0f, 0.0f, 0.0f});
  const MapCoords ahead = East(centre_, 20.0f);
  struct Case {
    const char* name;
    MapCoords at;
    float mode;
    float want;
  } cases[] = {{"shared question at the announced point", centre_, 0.0f, 1.0f},
               {"shared question where the hand went", ahead, 0.0f, 0.0f},
               {"local question at the announced point", centre_, 1.0f, 0.0f},
               {"local question where the hand went", ahead, 1.0f, 1.0f}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPlayerInfluence(c.at, P(0), nullptr, c.mode, true), c.want) << c.name;
  EXPECT_EQ(game->InfluenceAt(0, ahead), 0.0f);
  EXPECT_EQ(game->LocalInfluenceAt(0, ahead), 1.0f);
  // Another player's patch never moves with this machine's hand.
  GInterfaceStatus* other = P(1)->GetFirstInterfaceStatus();
  ASSERT_NE(other, nullptr);
  other->position = centre_;
  EXPECT_EQ(GetPlayerInfluence(ahead, P(1), nullptr, 1.0f, true), 0.0f);
  SetLocalHandOffset(nullptr, TW3DVector{});
  EXPECT_EQ(GetPlayerInfluence(ahead, P(0), nullptr, 1.0f, true), 0.0f);
}

// Towns and teleport points are not built yet: rings stand in for them (any
// saved thing with a place will do for the lists).
TEST_F(InfluenceTest, APlayersTownsAndTeleportPointsKeepTheirOrderThroughASavedGame) {
  InfluenceRing* t1 = InfluenceRing::Create(centre_, P(0), 1.0f, 0);
  InfluenceRing* t2 = InfluenceRing::Create(East(centre_, 100.0f), P(0), 2.0f, 0);
  InfluenceRing* t3 = InfluenceRing::Create(East(centre_, 300.0f), P(0), 3.0f, 0);
  P(0)->AddTown(t1);
  P(0)->AddTown(t2);
  P(0)->AddTown(t1);  // already listed
  P(0)->AddTown(t3);
  P(0)->RemoveTown(t2);
  P(0)->AddTown(t2);  // joins at the tail again
  ASSERT_EQ(P(0)->CountTowns(), 3);
  EXPECT_EQ(P(0)->GetNextTown(nullptr), t1);
  EXPECT_EQ(P(0)->GetNextTown(t1), t3);
  EXPECT_EQ(P(0)->GetNextTown(t3), t2);
  EXPECT_EQ(P(0)->GetNextTown(t2), nullptr);
  EXPECT_EQ(P(0)->GetNextTown(P(1)), nullptr) << "a thing not in the list";
  const int32_t row = static_cast<int32_t>(centre_.x >> 16);
  const int32_t column = static_cast<int32_t>(centre_.z >> 16);
  EXPECT_EQ(P(0)->FindNearestTown(row + 9, column), t2) << "100 units is ten cells east";
  EXPECT_EQ(P(0)->FindNearestTown(row + 25, column), t3);
  EXPECT_EQ(P(0)->FindNearestTown(row - 50, column), t1);
  EXPECT_EQ(P(1)->FindNearestTown(row, column), nullptr);

  // A new point goes to the head; a shortcut needs both ends near points.
  P(0)->AddTeleport(t1);
  P(0)->AddTeleport(t3);
  EXPECT_EQ(P(0)->GetNextTeleport(nullptr), t3);
  EXPECT_EQ(P(0)->GetNextTeleport(t3), t1);
  EXPECT_EQ(P(0)->FindTeleportShortcut(East(centre_, 10.0f), East(centre_, 290.0f), 50.0f), t1);
  EXPECT_EQ(P(0)->FindTeleportShortcut(East(centre_, 290.0f), East(centre_, 10.0f), 50.0f), t3);
  EXPECT_EQ(P(0)->FindTeleportShortcut(East(centre_, 30.0f), East(centre_, 280.0f), 50.0f), nullptr)
      << "30 + 20 is not less than 50";
  EXPECT_EQ(P(1)->FindTeleportShortcut(centre_, East(centre_, 300.0f), 50.0f), nullptr);

  ASSERT_TRUE(SaveGameFile(*game, "lists.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "lists.sav").ok);
  const float towns[] = {1.0f, 3.0f, 2.0f};
  GameThing* town = nullptr;
  for (float radius : towns) {
    town = P(0)->GetNextTown(town);
    ASSERT_NE(town, nullptr);
    auto* ring = static_cast<InfluenceRing*>(town);
    EXPECT_EQ(ring->GetSaveType(), kInfluenceRingSaveType);
    EXPECT_FLOAT_EQ(ring->radius, radius);
  }
  EXPECT_EQ(P(0)->GetNextTown(town), nullptr);
  ASSERT_EQ(P(0)->CountTeleports(), 2);
  EXPECT_FLOAT_EQ(static_cast<InfluenceRing*>(P(0)->GetNextTeleport(nullptr))->radius, 3.0f);
  P(0)->Clear();
  InfluenceRing::RemoveAll();
}

TEST_F(InfluenceTest, ARingFollowsItsGroupEachTurnAndGoesWithIt) {
  auto* group = new (__FILE__, __LINE__) GroupBehaviour();
  group->position = centre_;
  group->JoinList();
  InfluenceRing* ring = InfluenceRing::CreateForGroup(group, P(0), 40.0f, 0);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->position.x, centre_.x);
  group->position = East(centre_, 30.0f);
  RunTurns(1);
  EXPECT_EQ(ring->position.x, group->position.x);
  EXPECT_NEAR(GetOwnInfluence(East(centre_, 30.0f), P(0), nullptr), 1.0f, 1e-6f);
  // A group flagged so lends its ring nothing.
  group->flags |= 0x04;
  EXPECT_EQ(GetOwnInfluence(East(centre_, 30.0f), P(0), nullptr), 0.0f);
  group->flags &= ~0x04;
  // Rings following a group are not written into a land.
  std::string lines;
  InfluenceRing::WriteAllToSetup(&lines, nullptr);
  EXPECT_EQ(lines, "");
  group->Remove(false);
  RunTurns(1);
  EXPECT_EQ(InfluenceRing::Count(), 0);
  EXPECT_EQ(GetOwnInfluence(East(centre_, 30.0f), P(0), nullptr), 0.0f);
}

TEST_F(InfluenceTest, RemoveRingsContainingTakesOnlyThoseAroundThePoint) {
  InfluenceRing::Create(centre_, P(0), 10.0f, 0);
  InfluenceRing* far = InfluenceRing::Create(East(centre_, 50.0f), P(0), 10.0f, 0);
  InfluenceRing::RemoveRingsContaining(East(centre_, 5.0f));
  ASSERT_EQ(InfluenceRing::Count(), 1);
  EXPECT_EQ(InfluenceRing::First(), far);
}

TEST_F(InfluenceTest, RingsComeBackFromASavedGameAndADamagedRingIsRefused) {
  InfluenceRing::Create(centre_, P(2), 123.5f, 1);
  InfluenceRing::Create(East(centre_, 20.0f), P(3), 77.25f, 0);
  ASSERT_TRUE(SaveGameFile(*game, "rings.sav").ok);
  ASSERT_TRUE(LoadGameFile(*game, "rings.sav").ok);
  ASSERT_EQ(InfluenceRing::Count(), 2);
  const InfluenceRing* newest = InfluenceRing::First();
  ASSERT_NE(newest->next, nullptr);
  EXPECT_EQ(newest->player, P(3));
  EXPECT_FLOAT_EQ(newest->radius, 77.25f);
  EXPECT_EQ(newest->exclusive, 0);
  EXPECT_EQ(newest->position.x, East(centre_, 20.0f).x);
  EXPECT_EQ(newest->next->player, P(2));
  EXPECT_FLOAT_EQ(newest->next->radius, 123.5f);
  EXPECT_EQ(newest->next->exclusive, 1);
  EXPECT_EQ(newest->next->next, nullptr);

  ASSERT_TRUE(SaveGameFile(*game, "again.sav").ok);
  const auto good = Bytes("again.sav");
  const float radius = 123.5f;
  uint8_t pattern[4];
  std::memcpy(pattern, &radius, 4);
  const auto found = std::search(good.begin(), good.end(), pattern, pattern + 4);
  ASSERT_NE(found, good.end());
  const size_t at = static_cast<size_t>(found - good.begin());
  ASSERT_EQ(good[at + 4], 1);  // the exclusive flag follows the radius
  const struct {
    const char* name;
    size_t offset;
    uint8_t value[4];
  } cases[] = {
      {"exclusive flag 2", at + 4, {2, 0, 0, 0}},
      {"radius not a number", at, {0x00, 0x00, 0xC0, 0x7F}},
      {"radius negative", at, {0x00, 0x00, 0x80, 0xBF}},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    std::memcpy(&bytes[c.offset], c.value, 4);
    WriteBytes("bad.sav", bytes);
    const SaveGameResult r = LoadGameFile(*game, "bad.sav");
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find("influence ring"), std::string::npos) << c.name << ": " << r.error;
    ASSERT_TRUE(SaveGameFile(*game, "running.sav").ok);
    EXPECT_EQ(Bytes("running.sav"), good) << c.name;
  }
}

TEST_F(InfluenceTest, TheSetupLineMakesARingAndTheRingWritesItBack) {
  game->InstallSetupWorld();
  EXPECT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_INFLUENCE_RING(\"100,120\", 2, 50.5, 1)\n"
                         "CREATE_INFLUENCE_RING(\"100,120\", 9, 50.5, 1)\n"),
            0);
  ASSERT_EQ(SetupLastErrors().size(), 1u);  // player 9 is refused, the run goes on
  EXPECT_EQ(SetupLastErrors()[0].line, 3);
  ASSERT_EQ(InfluenceRing::Count(), 1);
  const InfluenceRing* ring = InfluenceRing::First();
  EXPECT_EQ(ring->player, P(2));
  EXPECT_FLOAT_EQ(ring->radius, 50.5f);
  EXPECT_EQ(ring->exclusive, 1);
  EXPECT_EQ(ring->position.x, MapCoords::FromText("100,120").x);
  InfluenceRing::Create(MapCoords::FromText("10,20"), P(0), 8.0f, 0);  // as a script makes one
  ASSERT_EQ(SetupSaveLand("rings.txt"), 1);
  std::FILE* f = std::fopen("rings.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  const std::string first = "CREATE_INFLUENCE_RING(\"10.00,20.00\", 0, 8.000000, 0)\n";
  const std::string second = "CREATE_INFLUENCE_RING(\"100.00,120.00\", 2, 50.500000, 1)\n";
  ASSERT_NE(text.find(first), std::string::npos) << text;
  EXPECT_EQ(text.find(second), text.find(first) + first.size()) << text;
  // Read back into a world without rings: the same two.
  InfluenceRing::RemoveAll();
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n" + first + second), 1);
  EXPECT_TRUE(SetupLastErrors().empty());
  ASSERT_EQ(InfluenceRing::Count(), 2);
  EXPECT_EQ(InfluenceRing::First()->player, P(2));
  EXPECT_EQ(InfluenceRing::First()->next->player, P(0));
  EXPECT_FLOAT_EQ(InfluenceRing::First()->next->radius, 8.0f);
  game->RemoveSetupWorld();
}

}  // namespace
