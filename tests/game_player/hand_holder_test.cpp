// Which hand holds a thing, as the world asks it: every player's interface
// statuses are walked, the one whose held entry is the thing answers, and
// the holding player is that status's owner.
#include "game/player/interfacestatus.h"
#include "game/world/things/objectqueries.h"
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

using HandHolderTest = HandSession;

TEST_F(HandHolderTest, TheStatusHoldingAThingAnswersForItsHandAndPlayer) {
  GInterfaceStatus* mine = face->Status();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(FindHandHoldingObject(a), nullptr) << "nothing held yet";
  EXPECT_EQ(a->FindHolderPlayer(), nullptr);

  ASSERT_TRUE(mine->PushHeld(a));
  EXPECT_EQ(FindHandHoldingObject(a), mine);
  EXPECT_EQ(FindHolderStatus(a), mine);
  EXPECT_EQ(a->FindHolderPlayer(), &game->players[0]);
  EXPECT_EQ(FindHolderStatus(b), nullptr) << "a thing no hand holds";
  EXPECT_EQ(FindHolderStatus(nullptr), nullptr);

  // Another player's hand: the walk reaches past the first player.
  GInterface* neutralFace = game->players[kNeutralPlayer].GetInterface(0);
  if (neutralFace != nullptr && neutralFace->Status() != nullptr) {
    ASSERT_TRUE(neutralFace->Status()->PushHeld(b));
    EXPECT_EQ(FindHolderStatus(b), neutralFace->Status());
    EXPECT_EQ(b->FindHolderPlayer(), &game->players[kNeutralPlayer]);
  }

  EXPECT_EQ(mine->PopHeld(), a);
  EXPECT_EQ(FindHandHoldingObject(a), nullptr) << "let go";
  EXPECT_EQ(a->FindHolderPlayer(), nullptr);
}

}  // namespace
}  // namespace handtest
