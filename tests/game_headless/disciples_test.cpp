// Disciples in the default land, through the game's own providers: the hand
// letting go of a villager beside a thing makes it a disciple of the role
// the thing gives (the game's towns provider answers the release), each role
// does its work when the disciple decides (shown to the others through one
// reaction at a time), a disciple released beside nothing goes back to its
// old life, and a missionary settled in another
// player's town carries a reaction that wins its player belief there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/missionarycontrol.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/physicsobject.h"
#include "platform/net/session.h"
#include "tests/support/default_land.h"

namespace {

namespace fs = std::filesystem;

class Hand final : public PhysicsThrower {
 public:
  explicit Hand(GPlayer* p) : player(p) {}
  GPlayer* GetThrowerPlayer() override { return player; }
  GPlayer* player;
};

class Disciples : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    RunTurns(2);
  }
  Town* TownOf(int32_t player) {
    for (Town* t : game_->people.towns)
      if (t->OwnerNumber() == player) return t;
    return nullptr;
  }
  // The hand picks the villager up and lets go of it where it stands.
  void PickUpAndDrop(Villager* v, int32_t player) {
    v->PickedUp(&game_->players[player]);
    v->SetState(kVillagerStateInHand);
    Hand hand(&game_->players[player]);
    // Let go of from a little above the ground: it drops where it is.
    const float down[3] = {0.0f, -0.1f, 0.0f};
    ReleaseRecord release;
    release.velocity = down;
    release.thrower = &hand;
    v->Drop(release);
    RunTurns(30);  // it lands and becomes what it was made
  }
};

}  // namespace

// Dropped by its player's hand beside a villager of the other sex, a
// villager becomes a breeder; its saved role comes back when it is dropped
// beside nothing, and a missionary dropped beside nothing is one no more.
TEST_F(Disciples, TheHandMakesADiscipleOfWhatItDropsAVillagerBeside) {
  Town* town = TownOf(0);
  ASSERT_NE(town, nullptr);
  Villager* a = nullptr;
  Villager* b = nullptr;
  for (Villager* v : town->Villagers()) {
    if (v->IsChild() != 0) continue;
    if (a == nullptr) a = v;
    else if (b == nullptr && v->IsMale() != a->IsMale()) b = v;
  }
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr) << "the default land's first town has adults of both sexes";
  // The other stands by it.
  b->RemoveFromMap();
  b->position = a->position;
  b->position.x += 6553;  // a world unit off
  b->InsertInMap();
  PickUpAndDrop(a, 0);
  EXPECT_EQ(a->discipleRole, 5);
  EXPECT_NE(a->villagerFlags & kVillagerDisciple, 0);
  EXPECT_EQ(town->stats.disciplesByRole[5], 1);

  // Beside nothing: the role it had comes back, but a missionary's does not.
  b->RemoveFromMap();
  b->position.x += 6553 * 40;
  b->InsertInMap();
  PickUpAndDrop(a, 0);
  EXPECT_EQ(a->discipleRole, 5);
  a->SetDisciple(7, 0);
  PickUpAndDrop(a, 0);
  EXPECT_EQ(a->discipleRole, 0);
  EXPECT_EQ(a->villagerFlags & kVillagerDisciple, 0);
  // Another player's hand makes nothing of it beside the other villager.
  b->RemoveFromMap();
  b->position = a->position;
  b->position.x += 6553;
  b->InsertInMap();
  PickUpAndDrop(a, 1);
  EXPECT_EQ(a->discipleRole, 0);
  PickUpAndDrop(a, 0);
  EXPECT_EQ(a->discipleRole, 5);
}

// Each role's work when the disciple decides: the state it goes to (the
// work gathering point's wait for the town's roles without work to take).
TEST_F(Disciples, EachRoleDoesItsWork) {
  Town* town = TownOf(0);
  ASSERT_NE(town, nullptr);
  struct Case {
    int32_t role;
    int32_t state;    // the effective state after deciding
    int32_t roleAfter;
  } const cases[] = {
      {1, 67, 1}, {2, 221, 2}, {3, 55, 3}, {4, 221, 4}, {8, 221, 8},
      {11, 58, 11}, {12, 244, 0}, {10, 234, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    Villager* v = nullptr;
    for (Villager* w : town->Villagers())
      if (w->IsChild() == 0 && (w->villagerFlags & kVillagerDisciple) == 0 && w->IsActive() != 0) v = w;
    ASSERT_NE(v, nullptr);
    v->SetState(kVillagerStateIdle);
    ASSERT_EQ(v->SetDisciple(c.role, 0), 1);
    v->Decide();
    EXPECT_EQ(v->GetEffectiveState(), c.state);
    EXPECT_EQ(v->discipleRole, c.roleAfter);
    v->SetDisciple(0, 0);  // back to its own life
    EXPECT_EQ(v->villagerFlags & (kVillagerDisciple | kVillagerTemporaryRole), 0);
    v->SetState(kVillagerStateIdle);
  }
  // A role outside the table is refused and changes nothing.
  Villager* any = town->Villagers().front();
  const int32_t had = any->discipleRole;
  EXPECT_EQ(any->SetDisciple(13, 0), 0);
  EXPECT_EQ(any->discipleRole, had);
}

// A disciple whose role is shown to the others shows each piece of its work
// with a new reaction (telling the villagers about it afresh) and the one
// before goes, so however often it works it is seen through one reaction and
// the game's reaction list does not grow while it lives.
TEST_F(Disciples, ADiscipleAtItsWorkIsSeenThroughOneReactionAtATime) {
  constexpr int32_t kReactToDisciple = 24;
  const auto reactionsAt = [](GameThing* subject) {
    std::vector<GameThing*> list(static_cast<size_t>(Reaction::Count()) + 1);
    const int32_t n = Reaction::CollectList(list.data(), static_cast<int32_t>(list.size()));
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
      auto* r = dynamic_cast<Reaction*>(list[static_cast<size_t>(i)]);
      at += r != nullptr && r->Subject() == subject && r->ReactionKind() == kReactToDisciple ? 1 : 0;
    }
    return at;
  };
  Town* town = TownOf(0);
  ASSERT_NE(town, nullptr);
  // The farmer and the fisherman: roles whose work succeeds on this land.
  for (const int32_t role : {1, 3}) {
    SCOPED_TRACE(role);
    Villager* v = nullptr;
    for (Villager* w : town->Villagers())
      if (w->IsChild() == 0 && (w->villagerFlags & kVillagerDisciple) == 0 && w->IsActive() != 0) v = w;
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->SetDisciple(role, 0), 1);
    constexpr int32_t kWorks = 40;
    for (int32_t i = 0; i < kWorks; ++i) {
      Reaction* before = Reaction::FindFor(v, kReactToDisciple);
      v->SetState(kVillagerStateIdle);
      v->Decide();
      Reaction* now = Reaction::FindFor(v, kReactToDisciple);
      ASSERT_NE(now, nullptr) << "work " << i << " was not shown";
      EXPECT_NE(now, before) << "work " << i << " was shown by an old reaction, which tells nobody";
      EXPECT_EQ(reactionsAt(v), 1) << "after work " << i;
      RunTurns(1);
    }
    v->SetDisciple(0, 0);
    v->SetState(kVillagerStateIdle);
  }
}

// A missionary of player one walks to player two's town and settles there:
// the town takes it in with a carrier whose reaction raises the town's
// belief in player one; once it is a farmer the carrier goes.
TEST_F(Disciples, AMissionarySettlesInAnotherTownAndWinsBeliefThere) {
  Town* home = TownOf(0);
  Town* away = TownOf(1);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(away, nullptr);
  Villager* m = nullptr;
  for (Villager* v : home->Villagers())
    if (v->IsChild() == 0) m = v;
  ASSERT_NE(m, nullptr);
  const float before = away->belief.pending[0] + away->GetBeliefIn(0);
  // The belief the missionary wins may take the town from its owner (and
  // back): the town is found again by its number.
  const int32_t awayNumber = away->number;
  ASSERT_EQ(m->SetDisciple(7, 0), 1);
  m->MoveWithSoundTags(away->position);
  m->SetState(226);
  RunTurns(1);
  EXPECT_EQ(m->town, away);
  ASSERT_EQ(away->missionaries.size(), 1u);
  MissionaryControl* carrier = away->missionaries[0];
  EXPECT_EQ(carrier->missionary, m);
  EXPECT_NE(carrier->reaction, nullptr);
  EXPECT_GT(away->belief.pending[0] + away->GetBeliefIn(0), before);
  RunTurns(5);
  EXPECT_EQ(away->missionaries.size(), 1u);
  EXPECT_LT(carrier->position.Distance(m->position), 1.0f);  // at most the missionary's step behind

  // Saved and loaded, the town keeps the carrier with its missionary and
  // player; its reaction (the reactions are not saved) is made again.
  const std::string file = (work_.Path() / "missionary.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  if (const char* folder = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    fs::copy_file(file, fs::path(folder) / "missionary", fs::copy_options::overwrite_existing);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  away = game_->people.FindTown(awayNumber);
  ASSERT_NE(away, nullptr);
  ASSERT_EQ(away->missionaries.size(), 1u);
  carrier = away->missionaries[0];
  ASSERT_NE(carrier->missionary, nullptr);
  EXPECT_NE(carrier->reaction, nullptr);
  EXPECT_EQ(carrier->playerNumber, 0);
  m = carrier->missionary;
  EXPECT_EQ(m->discipleRole, 7);
  EXPECT_EQ(m->town, away);
  RunTurns(1);
  EXPECT_EQ(away->missionaries.size(), 1u);

  m->SetDisciple(1, 0);
  RunTurns(1);
  EXPECT_TRUE(away->missionaries.empty());
  EXPECT_EQ(m->discipleRole, 1);
}

// A disciple of every role at once, saved, loaded and played on: each turn
// after the load, the hash of every saved field equals the one the game that
// went on without a break had on that turn, and the roles stand as they did.
TEST_F(Disciples, AGameWithADiscipleOfEveryRoleLoadsAndGoesOnAlike) {
  std::vector<Villager*> adults;
  for (Town* t : game_->people.towns)
    for (Villager* v : t->Villagers())
      if (v->IsChild() == 0 && v->IsActive() != 0) adults.push_back(v);
  constexpr int32_t kRoles = 12;  // 1..12
  ASSERT_GE(adults.size(), static_cast<size_t>(kRoles)) << "the default land has a dozen adults";
  for (int32_t role = 1; role <= kRoles; ++role) {
    Villager* v = adults[static_cast<size_t>(role - 1)];
    v->SetState(kVillagerStateIdle);
    ASSERT_EQ(v->SetDisciple(role, 0), 1) << role;
  }
  RunTurns(5);
  std::vector<int32_t> roles;
  for (Villager* v : adults) roles.push_back(v->discipleRole);
  int32_t disciples = 0;
  for (int32_t r : roles) disciples += r != 0 ? 1 : 0;
  EXPECT_GE(disciples, kRoles - 2) << "the lasting roles stay (growing up and the one-off roles end)";

  const std::string file = (work_.Path() / "disciples.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  constexpr int32_t kOn = 60;
  std::vector<uint64_t> straight;
  for (int32_t i = 0; i < kOn; ++i) {
    RunTurns(1);
    straight.push_back(ComputeSavedStateHash(*game_));
  }
  std::map<int32_t, int32_t> rolesByNumber;
  for (Town* t : game_->people.towns)
    for (Villager* v : t->Villagers()) rolesByNumber[v->uniqueId] = v->discipleRole;

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (int32_t i = 0; i < kOn; ++i) {
    RunTurns(1);
    ASSERT_EQ(ComputeSavedStateHash(*game_), straight[static_cast<size_t>(i)]) << "turn " << i + 1 << " after the load";
  }
  for (Town* t : game_->people.towns)
    for (Villager* v : t->Villagers()) EXPECT_EQ(v->discipleRole, rolesByNumber[v->uniqueId]) << v->uniqueId;
}
