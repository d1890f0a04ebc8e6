// The player record: colours by land, names, the walk over a player's
// interface statuses, relations and allies, spell sources, the all-powers
// switch and the hand-over to a computer player.
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/balance/inforecords_world.h"
#include "game/player/player.h"
#include "platform/net/session.h"
#include "tests/game_player/hand_fixture.h"

namespace {

// Stands in for the computer player and temple systems and keeps what the player asked of them, so
// a test can read the calls back. One object serves both providers installed by the fixture below.
class Neighbours : public ComputerPlayerStandIn, public TempleStandIn {
 public:
  // With no computer player the request is refused and computerActive keeps its value. The false
  // answer is what leaves a human player's type alone in the computer control test.
  bool SetComputerPlayerActive(GPlayer&, bool active) override {
    if (!hasComputer) return false;
    computerActive = active;
    return true;
  }
  void TellTempleSitesPowers(GPlayer&, bool on) override { sitesTold.push_back(on ? 1 : 0); }
  void RefreshTempleSiteSpells(GPlayer&) override { ++refreshes; }
  bool hasComputer = false;
  bool computerActive = false;
  std::vector<int32_t> sitesTold;
  int32_t refreshes = 0;
};

class PlayerRecord : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    nInstalled_.emplace(&n);
    game->players[1].Setup(kPlayerComputer, 1, "Rival");
  }
  void TearDown() override {
    nInstalled_.reset();
    HandSession::TearDown();
  }
  GPlayer& P(int32_t i) { return game->players[i]; }
  Neighbours n;
  // Optional so that installation starts in SetUp and ends in TearDown, not with the fixture's
  // construction. It is built on the address of n and so is declared after it.
  std::optional<testsupport::Providers<ComputerPlayerSystem, TempleSystem>> nInstalled_;
};

// Rows read land, player, index. Land 2 maps players 1, 2 and 3 to 4, 5 and 3; lands 1, 4 and 5
// give player 1 index 6; lands 0 and 6 leave player 1 its own number. On land 1 players 0 and 7
// keep theirs too.
TEST(PlayerColours, ColourIndexByLand) {
  struct Case {
    int32_t land, player, index;
  } cases[] = {{2, 1, 4}, {2, 2, 5}, {2, 3, 3}, {3, 1, 5}, {3, 2, 2}, {1, 1, 6}, {4, 1, 6},
               {5, 1, 6}, {0, 1, 1}, {6, 1, 1}, {1, 0, 0}, {1, 7, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(GPlayer::GetPlayerColourIndex(c.player, c.land), c.index) << c.land << " " << c.player;
  // The arguments are player then land, the reverse of the rows above: player 1 on land 3 is row
  // {3, 1, 5}, hence index 5.
  EXPECT_EQ(GPlayer::GetColourValueOf(1, 3), PlayerColourOfIndex(5));
  EXPECT_EQ(PlayerColourOfIndex(0), 0xFFFF4646u);
  EXPECT_EQ(PlayerColourOfIndex(7), 0xFF000000u);
}

// The names count from one and the result from zero, so "player_three" is 2. An unknown name and a
// null pointer both give 7, which a caller cannot tell from a real match on NEUTRAL.
TEST(PlayerNames, NamesTableLookupIgnoresCaseAndFallsBackToNeutral) {
  EXPECT_EQ(GPlayer::FindPlayerByName("player_three"), 2);
  EXPECT_EQ(GPlayer::FindPlayerByName("NEUTRAL"), 7);
  EXPECT_EQ(GPlayer::FindPlayerByName("PLAYER_NINE"), 7);
  EXPECT_EQ(GPlayer::FindPlayerByName(nullptr), 7);
}

// Null starts the walk. It ends after the player's last status and also when handed a status of
// another player, so it cannot cross from one player to the next.
TEST_F(PlayerRecord, StatusWalkStaysWithinThePlayer) {
  GInterfaceStatus* mine = P(0).GetFirstInterfaceStatus();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(P(0).GetNextInterfaceStatus(nullptr), mine);
  EXPECT_EQ(P(0).GetNextInterfaceStatus(mine), nullptr) << "one interface: nothing after it";
  EXPECT_TRUE(P(0).OwnsInterfaceStatus(mine));
  GInterfaceStatus* theirs = P(1).GetFirstInterfaceStatus();
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(P(0).GetNextInterfaceStatus(theirs), nullptr) << "another player's status";
  EXPECT_FALSE(P(0).OwnsInterfaceStatus(theirs));
  EXPECT_EQ(P(0).CountInterfaces(), 1);
}

TEST_F(PlayerRecord, ActiveInterfaceFollowsTheNetworkPlayersRole) {
  GPlayer& p = P(2);
  p.Setup(kPlayerHuman, 2, "Local");  // slot 0, no network player: the active one
  GInterfaceStatus* first = p.GetInterface(0)->Status();
  EXPECT_EQ(p.GetActiveInterfaceStatus(), first);
  TWPlayer net;
  net.name = u"\u00c9mile, whose name runs past thirty-one characters";
  net.slot = 3;
  net.userId = 77;
  // The 2 is the player's number, while net.slot picks the interface, so the network player lands
  // on interface 3 and interface 0 stays without one.
  p.InitFromNetPlayer(net, 2);
  GInterface* driven = p.GetInterface(3);
  ASSERT_NE(driven, nullptr);
  // Role 0 takes the network player out of play but does not unbind it: it is still counted and
  // its status is still found. Only the active status goes.
  driven->SetNetworkRole(0);
  EXPECT_EQ(p.CountNetworkInterfaces(), 1);
  EXPECT_EQ(p.GetNetworkInterfaceStatus(), driven->Status());
  EXPECT_EQ(p.networkId, 77);
  // A network player out of play leaves no active interface; the one
  // without a network player is no longer active either.
  EXPECT_EQ(p.GetActiveInterfaceStatus(), nullptr);
  driven->SetNetworkRole(1);
  EXPECT_EQ(p.GetActiveInterfaceStatus(), driven->Status());
  // The wide name is kept whole up to 31 characters.
  EXPECT_EQ(std::u16string(p.name), net.name.substr(0, 31));
}

// Picking and releasing are remembered separately. A new pick clears the other status's LastPicked
// at once, but its LastReleased survives until the thing is let go again.
TEST_F(PlayerRecord, OnlyTheLastStatusToPickOrDropAThingRemembersIt) {
  GInterfaceStatus* theirs = P(1).GetFirstInterfaceStatus();
  GInterfaceStatus* mine = P(0).GetFirstInterfaceStatus();
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(theirs->PushHeld(a));
  ASSERT_EQ(theirs->PopHeld(), a);
  EXPECT_EQ(theirs->LastPicked(), a);
  EXPECT_EQ(theirs->LastReleased(), a);
  ASSERT_TRUE(mine->PushHeld(a));
  EXPECT_EQ(mine->LastPicked(), a);
  EXPECT_EQ(theirs->LastPicked(), nullptr) << "the other status forgets picking it";
  EXPECT_EQ(theirs->LastReleased(), a);
  ASSERT_EQ(mine->PopHeld(), a);
  EXPECT_EQ(mine->LastReleased(), a);
  EXPECT_EQ(theirs->LastReleased(), nullptr) << "the other status forgets letting it go";
}

// A hand that only notes it was there.
class NotedHand final : public InterfaceHand {
 public:
  void StartPluck(Object*, bool) override {}
  bool IsPluckDone() const override { return true; }
  void SetTug(bool) override {}
  Object* HeldObject() const override { return nullptr; }
  void TakeObject(Object*) override {}
  Object* ReleaseHeldObject() override { return nullptr; }
  bool InThrowMode() const override { return false; }
  void ClearThrowMode() override {}
  HandMotionRecord& Motion() override { return motion_; }
  TW3DVector HandPosition() override { return {}; }

 private:
  HandMotionRecord motion_;
};

// Global because the teller is a plain function pointer and cannot carry test state; each case
// clears it first.
std::vector<std::pair<InterfaceHand*, int32_t>> g_told;
// The hand is reached through the interface's driver. With no interface, another kind of driver or
// no hand, the call is still recorded, with a null hand.
void NoteTold(GInterface* face, const TWPlayer& networkPlayer) {
  auto* control = face != nullptr ? dynamic_cast<InterfaceController*>(face->Driver()) : nullptr;
  g_told.emplace_back(control != nullptr ? control->LocalHand() : nullptr, networkPlayer.number);
}

// Both conditions must hold: slot 2 with a hand is told, slot 0 with a hand is not, and slot 2
// without a hand is not.
TEST_F(PlayerRecord, BindingANetworkPlayerTellsOnlyAHandInANonZeroSlot) {
  GPlayer::SetHandNetPlayerTeller(&NoteTold);
  NotedHand noted;
  struct Case {
    int32_t slot;
    bool withHand;
    bool told;
  };
  for (const Case& c : {Case{2, true, true}, Case{0, true, false}, Case{2, false, false}}) {
    g_told.clear();
    GPlayer& p = P(3);
    p.Setup(kPlayerUnused, 3, "Empty");
    TWPlayer net;
    net.name = u"Remote";
    net.slot = c.slot;
    net.number = 5;
    net.userId = 9;
    // Set-up binds an interface that may already stand in that slot (a
    // restart keeps the local one, and its hand).
    p.Init(kPlayerUnused, 3, "Empty", c.slot);
    // Fetched before the network player is bound, so the later comparison proves that the standing
    // interface was reused and not replaced.
    GInterface* bound = p.GetInterface(c.slot);
    ASSERT_NE(bound, nullptr);
    // A hand stands beside the interface this machine drives.
    InterfaceController control;
    if (c.withHand) {
      control.Attach(bound);
      control.SetHand(&noted);
    }
    p.InitFromNetPlayer(net, 3);
    EXPECT_EQ(p.GetInterface(c.slot), bound) << "slot " << c.slot;
    EXPECT_EQ(bound->NetworkPlayer(), &net);
    EXPECT_EQ(p.type, kPlayerHuman);
    EXPECT_EQ(p.lastAlignmentStore, 0u);
    if (c.told) {
      ASSERT_EQ(g_told.size(), 1u);
      EXPECT_EQ(g_told[0].first, &noted);
      EXPECT_EQ(g_told[0].second, 5);
    } else {
      EXPECT_TRUE(g_told.empty()) << "slot " << c.slot << " hand " << c.withHand;
    }
    // The controller and the network player are locals of this pass, so the interface must let go
    // of both before they go out of scope.
    control.Detach();
    bound->SetNetworkPlayer(nullptr);
  }
  // The teller is set on the class, not on a player, so it would stay in force after this test.
  GPlayer::SetHandNetPlayerTeller(nullptr);
}

// Any relation above 0.0 makes an alliance and 0.5 is already a strong one, while 0.1 is not. The
// ally walk goes up by player number and steps over player 2, which has no relation set.
TEST_F(PlayerRecord, RelationsAlliesAndTheirBoundaries) {
  EXPECT_FALSE(P(0).IsAlliedWith(nullptr));
  P(0).SetRelation(&P(1), 0.0f);
  EXPECT_FALSE(P(0).IsAlliedWith(&P(1))) << "exactly 0.0 is no alliance";
  P(0).SetRelation(&P(1), 0.1f);
  EXPECT_TRUE(P(1).IsAlliedWith(&P(0))) << "the relation is set both ways";
  EXPECT_FALSE(P(0).IsStronglyAlliedWith(&P(1)));
  P(0).SetRelation(&P(3), 0.5f);
  EXPECT_TRUE(P(0).IsStronglyAlliedWith(&P(3)));
  EXPECT_EQ(P(0).GetNextAlly(nullptr), &P(1));
  EXPECT_EQ(P(0).GetNextAlly(&P(1)), &P(3));
  EXPECT_EQ(P(0).GetNextAlly(&P(3)), nullptr);
}

// Each call for spell 4 refreshes the sites, including the first, which finds the count at zero:
// five calls, five refreshes. The call for spell 42 adds none.
TEST_F(PlayerRecord, SpellSourcesCountDownNoFurtherThanZeroAndRefreshTheSites) {
  P(0).ChangeSpellCount(4, false);
  EXPECT_EQ(P(0).spellSources[4], 0);
  EXPECT_EQ(n.refreshes, 1) << "the sites refresh even when nothing changed";
  P(0).ChangeSpellCount(4, true);
  P(0).ChangeSpellCount(4, true);
  P(0).ChangeSpellCount(4, false);
  EXPECT_EQ(P(0).spellSources[4], 1);
  EXPECT_TRUE(P(0).IsSpellAvailable(4));
  EXPECT_TRUE(P(0).HasEverGainedSpell(4));
  P(0).ChangeSpellCount(4, false);
  EXPECT_FALSE(P(0).IsSpellAvailable(4));
  EXPECT_TRUE(P(0).HasEverGainedSpell(4)) << "once gained stays gained";
  P(0).ChangeSpellCount(42, true);  // no such spell: nothing
  EXPECT_EQ(n.refreshes, 5);
}

TEST_F(PlayerRecord, PowersSwitchTogglesAndModeTwoSetsEverything) {
  GPlayer& p = P(0);
  p.SetPowers(1);
  // Mode 1 turns on three of the four fields; the sum of 3 and the zero in powersFlag3 together
  // show which one is left out.
  EXPECT_EQ(p.powersSwitch + p.allSpells + p.powersFlag2, 3);
  EXPECT_EQ(p.powersFlag3, 0);
  EXPECT_TRUE(p.IsSpellAvailable(9));
  p.SetPowers(0);  // toggles off, whatever the mode says
  EXPECT_EQ(p.powersSwitch + p.allSpells + p.powersFlag2 + p.powersFlag3, 0);
  p.SetPowers(0);
  EXPECT_EQ(p.powersSwitch, 1);
  p.SetPowers(7);  // no such mode
  EXPECT_EQ(p.powersSwitch, 1);
  // Mode 2 is no toggle: with the switch already on it stays on, and the remaining fields join it.
  p.SetPowers(2);
  EXPECT_EQ(p.powersSwitch + p.allSpells + p.powersFlag2 + p.powersFlag3, 4);
  // Five calls but three reports: on, off and on again from the toggles. The calls with 7 and 2
  // came while the switch was on and told the sites nothing.
  EXPECT_EQ(n.sitesTold, (std::vector<int32_t>{1, 0, 1}));
}

// Without a computer player the request changes nothing. Switching off stops the computer player
// but leaves the type at kPlayerComputer, so the type alone does not say whether it is running.
TEST_F(PlayerRecord, ComputerControlNeedsAComputerPlayerAndSwitchingOffKeepsTheKind) {
  P(0).SetComputerControlled(true);
  EXPECT_EQ(P(0).type, kPlayerHuman);
  n.hasComputer = true;
  P(0).SetComputerControlled(true);
  EXPECT_EQ(P(0).type, kPlayerComputer);
  EXPECT_TRUE(n.computerActive);
  P(0).SetComputerControlled(false);
  EXPECT_EQ(P(0).type, kPlayerComputer);
  EXPECT_FALSE(n.computerActive);
}

TEST_F(PlayerRecord, SpellEffectsReachOnlyTheNeutralPlayer) {
  EXPECT_EQ(P(0).FilterSpellEffect(3, 2.5f), 0.0f);
  EXPECT_EQ(P(7).FilterSpellEffect(3, 2.5f), 2.5f);
  PlayerInfoTable()[0].own.SetF32(0, 0.25f);
  EXPECT_EQ(P(0).GetAlignmentRate(), 0.25f);
  // The info table is shared by all players and outlives the test, so the entry is put back to
  // zero.
  PlayerInfoTable()[0].own.SetF32(0, 0.0f);
}

}  // namespace
