// The local session: packets written during a frame come back, in order and
// with the writer's number, as the next turn's superpacket; the net base's
// login and reset; the DirectX queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/net/directsetup.h"
#include "platform/net/session.h"

namespace {

// The bytes are a copy, so a whole turn can still be compared after the session has moved on to
// the next one.
struct Block {
  std::vector<uint8_t> bytes;
  int32_t writer;
};

// Drains one turn. The first result other than TW_OK ends the loop, so a turn with nothing in it
// gives an empty vector. That last call also closes the turn, and what is written afterwards
// belongs to the next ReadTurn.
std::vector<Block> ReadTurn(TWSession* session) {
  std::vector<Block> blocks;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = -1;
  while (session->GetSuperPacketNextData(&data, &length, &writer) == TW_OK)
    blocks.push_back(Block{std::vector<uint8_t>(data, data + length), writer});
  return blocks;
}

// The user is static so that it outlives each session made from it. The login runs only on the
// first call, and the tests that use this helper share that one user.
TWSession MakeSession() {
  static TWNetUser user;
  if (!user.IsLoggedIn()) user.Login(u"Tester", u"");
  return TWSession(user);
}

}  // namespace

TEST(LocalSession, WrittenBlocksComeBackInOrderAtTheNextTurn) {
  TWSession session = MakeSession();
  EXPECT_TRUE(ReadTurn(&session).empty());  // a turn with nothing written
  const uint8_t a[] = {1, 2, 3};
  const uint8_t b[] = {9};
  // The two blocks differ in length and content, so swapped or merged blocks would fail the
  // comparisons below.
  ASSERT_EQ(session.Write(a, sizeof(a)), TW_OK);
  ASSERT_EQ(session.Write(b, sizeof(b)), TW_OK);

  const std::vector<Block> turn = ReadTurn(&session);
  ASSERT_EQ(turn.size(), 2u);
  EXPECT_EQ(turn[0].bytes, std::vector<uint8_t>(a, a + 3));
  EXPECT_EQ(turn[1].bytes, std::vector<uint8_t>(b, b + 1));
  EXPECT_EQ(turn[0].writer, session.GetLocalPlayerNumber());
  EXPECT_TRUE(ReadTurn(&session).empty());  // delivered once
}

TEST(LocalSession, BlockWrittenWhileReadingWaitsForTheNextTurn) {
  TWSession session = MakeSession();
  const uint8_t first[] = {1};
  const uint8_t late[] = {2};
  ASSERT_EQ(session.Write(first, 1), TW_OK);
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = 0;
  // The first read of a turn settles what the turn holds: only the blocks queued up to this call.
  ASSERT_EQ(session.GetSuperPacketNextData(&data, &length, &writer), TW_OK);
  ASSERT_EQ(session.Write(late, 1), TW_OK);  // a handler sends during the turn
  // TW_FAIL here marks the end of the turn. The late block is already queued but is held back
  // until the next round of reading starts.
  EXPECT_EQ(session.GetSuperPacketNextData(&data, &length, &writer), TW_FAIL);
  const std::vector<Block> next = ReadTurn(&session);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].bytes[0], 2);
}

TEST(LocalSession, RefusesEmptyOversizedAndOverflowingWritesWithoutQueueing) {
  TWSession session = MakeSession();
  // One buffer serves all the cases: it is one byte over the limit, and the shorter writes pass a
  // smaller length.
  std::vector<uint8_t> big(kSessionMaxBlock + 1, 7);
  EXPECT_EQ(session.Write(big.data(), 0), TW_ERROR);
  EXPECT_EQ(session.Write(nullptr, 4), TW_ERROR);
  EXPECT_EQ(session.Write(big.data(), kSessionMaxBlock + 1), TW_ERROR);
  // A refused write must leave no trace. The fill loop below also relies on this zero, because it
  // expects exactly kSessionMaxPending writes to fit.
  EXPECT_EQ(session.PendingCount(), 0u);
  for (uint32_t i = 0; i < kSessionMaxPending; ++i) ASSERT_EQ(session.Write(big.data(), 1), TW_OK);
  EXPECT_EQ(session.Write(big.data(), 1), TW_ERROR);
  EXPECT_EQ(session.PendingCount(), kSessionMaxPending);
  // The write refused at the full queue has not disturbed the blocks before it: all of them are
  // still delivered in one turn.
  EXPECT_EQ(ReadTurn(&session).size(), kSessionMaxPending);
}

TEST(LocalSession, UserDataIsKeptForTheLocalPlayerOnly) {
  TWSession session = MakeSession();
  // A drawn symbol's block (record and drawing) is kept whole; more is cut.
  std::vector<uint8_t> data(kSessionUserDataMax + 10, 0x5A);
  session.SetUserData(data.data(), static_cast<uint32_t>(data.size()));
  uint32_t length = 0;
  ASSERT_NE(session.GetUserData(0, &length), nullptr);
  EXPECT_EQ(length, kSessionUserDataMax);
  // Player 1 is not the local player, so the answer is null and the length is set back to 0,
  // replacing the value the call before left there.
  EXPECT_EQ(session.GetUserData(1, &length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(NetBase, OpensALocalSessionAndResetClosesIt) {
  TWNetBase base;
  EXPECT_EQ(base.GetSession(), nullptr);
  EXPECT_EQ(base.GetConnection(), nullptr);  // no connection: the game runs no turn
  ASSERT_EQ(TWNetBase::OpenLocalSession(&base, 0), TW_OK);
  ASSERT_NE(base.GetSession(), nullptr);
  EXPECT_TRUE(base.GetSession()->IsSinglePlayer());
  EXPECT_TRUE(base.GetUser()->IsLoggedIn());
  EXPECT_FALSE(base.GetUser()->GetName().empty());
  // The complement of 0x1FFFFFFF is 0xE0000000, so this demands that the top three bits of the id
  // are clear.
  EXPECT_EQ(base.GetUser()->GetId() & ~0x1FFFFFFFu, 0u);
  ASSERT_NE(base.GetConnection(), nullptr);
  EXPECT_FALSE(base.GetConnection()->IsDisconnected());
  EXPECT_EQ(base.GetState(), 3);

  TWNetBase::Reset(&base);
  EXPECT_EQ(base.GetSession(), nullptr);
  EXPECT_FALSE(base.GetUser()->IsLoggedIn());
  EXPECT_EQ(base.GetState(), 0);
  EXPECT_EQ(TWNetBase::OpenLocalSession(nullptr, 0), TW_ERROR);
}

TEST(NetBase, AResetWithOrWithoutASessionRenewsTheUserAndLobbiesAndForgetsTheGamesSession) {
  for (bool withSession : {false, true}) {
    TWNetBase base;
    int hookRuns = 0;
    bool sessionGoneWhenHookRan = false;
    // The hook looks at the session at the moment it runs, so the flag records an order and not
    // just a result: the reset must drop the session before it calls the hook.
    base.SetGameResetHook([&] {
      ++hookRuns;
      sessionGoneWhenHookRan = base.GetSession() == nullptr;
    });
    if (withSession) ASSERT_EQ(TWNetBase::OpenLocalSession(&base, 0), TW_OK);
    // Kept only to compare addresses. The reset replaces the user, so this pointer must not be
    // followed afterwards.
    const TWNetUser* oldUser = base.GetUser();
    // From here each piece of state is moved off its starting value, so that the checks after the
    // reset can tell a real renewal from something that was never touched.
    base.GetLobby(2)->Open();
    base.SetCurrentLobby(base.GetLobby(2));
    base.SetConnectionWord(7);
    TWNetBase::SetGameRunning(true);
    // The counter is static and shared by all bases in the process, so the test checks that it
    // grows by one and not for a fixed total.
    const uint32_t shutdowns = TWLobby::shutdowns;

    TWNetBase::Reset(&base);
    EXPECT_EQ(base.GetSession(), nullptr);
    EXPECT_EQ(TWLobby::shutdowns, shutdowns + 1) << "the internal lobby server is shut down";
    EXPECT_NE(base.GetUser(), oldUser) << "a new user";
    EXPECT_FALSE(base.GetUser()->IsLoggedIn());
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(base.GetLobby(i), nullptr);
      EXPECT_FALSE(base.GetLobby(i)->IsOpen()) << "lobby " << i << " is new";
    }
    EXPECT_EQ(base.GetCurrentLobby(), nullptr);
    EXPECT_EQ(base.GetConnectionWord(), 0);
    EXPECT_FALSE(TWNetBase::GameRunning());
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(sessionGoneWhenHookRan);
  }
}

// A replayed session tells the player once that its packet save has run
// out; asking for an event with no session brings the lost-connection notice.
TEST(NetBase, ItsNoticesComeOnceAtTheReplaysEndAndForALostConnection) {
  TWNetBase base;
  std::vector<int32_t> notices;
  base.SetNoticeHook([&](int32_t text) { notices.push_back(text); });
  ASSERT_EQ(TWNetBase::OpenLocalSession(&base, 0), TW_OK);
  TWSessionEvent event;
  EXPECT_FALSE(base.GetNextEvent(&event));  // live: a local session has no events, and is connected
  EXPECT_TRUE(notices.empty());
  // The replay starts with one packet left. The first event request therefore stays silent, and
  // the notice may come only once the countdown has brought it to 0.
  base.GetSession()->SetPacketSource(kPacketSourceReplay, 1);
  base.GetNextEvent(&event);
  EXPECT_TRUE(notices.empty()) << "packets are left";
  base.GetSession()->CountPacketSaveDown();
  // Asking three times shows that the notice is not repeated while the replay stays at its end.
  for (int i = 0; i < 3; ++i) base.GetNextEvent(&event);
  EXPECT_EQ(notices, std::vector<int32_t>{kNetNoticeReplayEnded});
  TWNetBase::Reset(&base);
  // Only the list is emptied. The hook is not set again, so the next notice also shows that it
  // survives a reset.
  notices.clear();
  EXPECT_FALSE(base.GetNextEvent(&event));
  EXPECT_EQ(notices, std::vector<int32_t>{kNetNoticeLostConnection});
}

TEST(NetUser, LoginNeedsAName) {
  TWNetUser user;
  EXPECT_EQ(user.Login(u"", u""), TW_ERROR);
  EXPECT_FALSE(user.IsLoggedIn());
  // The refused login leaves the same object fit for another try.
  EXPECT_EQ(user.Login(u"Anna", u""), TW_OK);
  EXPECT_NE(user.GetId(), 0u);
}

TEST(DirectSetup, AnswersSevenAndPlentyOfVideoMemory) {
  // The revision starts at 99 so that the 0 checked below must have been written by the call.
  uint32_t version = 0, revision = 99;
  EXPECT_EQ(DirectXSetupGetVersion(&version, &revision), 1);
  EXPECT_EQ(version, 0x00040007u);
  EXPECT_GE(version, 0x40007u);  // the start-up's minimum
  EXPECT_EQ(revision, 0u);
  // The display layer answers the free video memory: above the start-up's low-memory mark.
  EXPECT_GE(platform::ddraw::AvailableVideoMemory(), 13000000u);
}
