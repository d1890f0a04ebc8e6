// The local-network lobby's server rules: joining, relaying chat in the
// server's own words for the sender, and hostile or malformed frames, each
// refused with an error to its sender and no change for anyone else.
#include "platform/net/lanlobby.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace twnet;

// Body of a join: the id, then the name. Nothing is checked here, so the refusal cases can build
// id 0, an empty name or one past the limit.
std::vector<uint8_t> JoinBody(uint32_t id, const std::u16string& name) {
  ByteWriter w;
  w.U32(id);
  w.Name(name);
  return std::move(w.Data());
}

// Body of a chat: target, text length, text, and no sender. For "Ahi" that is 4 + 4 + 3 bytes; the
// length starts at byte 4, which the lying-length case overwrites.
std::vector<uint8_t> ChatBody(uint32_t target, const std::string& text) {
  ByteWriter w;
  w.U32(target);
  w.U32(static_cast<uint32_t>(text.size()));
  w.Bytes(text.data(), static_cast<uint32_t>(text.size()));
  return std::move(w.Data());
}

// Frames a connection's outbox holds, decoded by a member's connection.
std::vector<LobbyEvent> Drain(LobbyServerCore& core, int conn, LobbyConnection* reader) {
  // This points at the core's own buffer, so the clear after the feed keeps the next Drain from
  // handing the same frames over again. The reader's member list outlives the call; only its event
  // queue is emptied.
  std::vector<uint8_t>* out = core.Outbox(conn);
  reader->Feed(out->data(), static_cast<uint32_t>(out->size()));
  out->clear();
  std::vector<LobbyEvent> events(reader->Events().begin(), reader->Events().end());
  reader->Events().clear();
  return events;
}

struct Lobby {
  LobbyServerCore core{1};
  LobbyConnection a, b;  // the owner (id 1) and a member (id 2)
  Lobby() {
    core.Connect(1);
    core.Connect(2);
    core.Receive(1, kLobbyJoin, JoinBody(1, u"Owner"));
    core.Receive(2, kLobbyJoin, JoinBody(2, u"Guest"));
    // The returned events are dropped. These two drains leave both outboxes empty, so a test's
    // first Drain holds just what its own calls caused, and they fill the member lists of a and b.
    Drain(core, 1, &a);
    Drain(core, 2, &b);
  }
};

TEST(LanLobbyServer, RelaysChatNamingTheSenderAndListsTheOwnerLast) {
  Lobby l;
  EXPECT_EQ(l.core.MemberCount(), 2u);
  ASSERT_EQ(l.b.Members().size(), 2u);
  EXPECT_EQ(l.b.Members().back().second, u"Owner");
  l.core.Receive(2, kLobbyChat, ChatBody(kLobbyEveryone, "Ahi"));
  const auto at = Drain(l.core, 1, &l.a);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].type, LobbyEvent::kChat);
  // The chat body carried just a target and text, so id 2 and the name Guest come from what
  // connection 2 joined with.
  EXPECT_EQ(at[0].userId, 2u);
  EXPECT_EQ(at[0].name, u"Guest");
  EXPECT_EQ(std::string(at[0].data.begin(), at[0].data.end()), "Ahi");
  // Never echoed to its sender.
  EXPECT_TRUE(Drain(l.core, 2, &l.b).empty());
}

TEST(LanLobbyServer, HostileFramesAreRefusedAndChangeNothing) {
  const std::u16string longName(kMaxLobbyName + 1, u'x');
  std::vector<uint8_t> truncatedJoin = JoinBody(3, u"Third");
  truncatedJoin.resize(truncatedJoin.size() - 1);
  std::vector<uint8_t> lyingChat = ChatBody(kLobbyEveryone, "text");
  // Byte 4 is the low byte of the length, so 4 becomes 200 while four bytes of text follow.
  lyingChat[4] = 200;  // announces more bytes than it holds
  // The duplicate rows clash in one field alone: Thief is a free name on a taken id, and 9 a free
  // id with a taken name. The second join uses a free id and name, so being joined already is what
  // refuses it.
  struct Case {
    const char* what;
    int conn;  // 2: the joined member; 3: a fresh connection
    uint8_t type;
    std::vector<uint8_t> body;
    uint32_t code;
  } cases[] = {
      {"chat before joining", 3, kLobbyChat, ChatBody(kLobbyEveryone, "A"), kLobbyErrNotJoined},
      {"over-long name", 3, kLobbyJoin, JoinBody(3, longName), kLobbyErrBadMessage},
      {"empty name", 3, kLobbyJoin, JoinBody(3, u""), kLobbyErrBadName},
      {"id zero", 3, kLobbyJoin, JoinBody(0, u"Zero"), kLobbyErrBadName},
      {"another's id", 3, kLobbyJoin, JoinBody(2, u"Thief"), kLobbyErrDuplicate},
      {"another's name", 3, kLobbyJoin, JoinBody(9, u"Owner"), kLobbyErrDuplicate},
      {"truncated join", 3, kLobbyJoin, truncatedJoin, kLobbyErrBadMessage},
      {"chat to a stranger", 2, kLobbyChat, ChatBody(77, "Ahi"), kLobbyErrNotMember},
      {"chat length lies", 2, kLobbyChat, lyingChat, kLobbyErrBadMessage},
      {"chat too long", 2, kLobbyChat, ChatBody(kLobbyEveryone, std::string(kMaxLobbyChat + 1, 'A')),
       kLobbyErrBadMessage},
      {"boot by a guest", 2, kLobbyBootOthers, {}, kLobbyErrNotOwner},
      {"second join", 2, kLobbyJoin, JoinBody(5, u"Again"), kLobbyErrBadMessage},
      {"unknown type", 2, 77, {1, 2, 3}, kLobbyErrBadMessage},
  };
  for (const Case& c : cases) {
    // A new lobby for each case, so one refused frame cannot affect the next case.
    Lobby l;
    l.core.Connect(3);
    LobbyConnection third;
    LobbyConnection& sender = c.conn == 2 ? l.b : third;
    l.core.Receive(c.conn, c.type, c.body);
    const auto back = Drain(l.core, c.conn, &sender);
    // The error is the whole answer. A failure here ends the test before back[0] is read from an
    // empty list.
    ASSERT_EQ(back.size(), 1u) << c.what;
    EXPECT_EQ(back[0].type, LobbyEvent::kServerError) << c.what;
    EXPECT_EQ(back[0].code, c.code) << c.what;
    EXPECT_EQ(l.core.MemberCount(), 2u) << c.what;
    EXPECT_TRUE(Drain(l.core, 1, &l.a).empty()) << c.what;
    // A refused frame does not cost connection 2 its place, whether it sent the frame or merely
    // stood by.
    EXPECT_FALSE(l.core.ShouldClose(2)) << c.what;
  }
}

TEST(LanLobbyServer, TheOwnersDepartureClosesTheChannelAfterItsLeave) {
  Lobby l;
  l.core.Disconnect(1);
  const auto events = Drain(l.core, 2, &l.b);
  // The order matters: the guest first learns that user 1 left, then that the channel closed.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, LobbyEvent::kJoinOrLeave);
  EXPECT_TRUE(events[0].left);
  EXPECT_EQ(events[0].userId, 1u);
  EXPECT_EQ(events[1].type, LobbyEvent::kClosed);
  EXPECT_TRUE(l.core.ShouldClose(2));
}

TEST(LanLobbyConnection, AFrameFromTheLobbyThatDoesNotDecodeEndsTheConnectionOnce) {
  const std::vector<std::vector<uint8_t>> frames = {
      Frame(kLobbyMember, {1, 0, 0}),                        // truncated member
      Frame(kLobbyMembers, {200, 0, 0, 0}),                  // more members than a channel holds
      Frame(kLobbyChatFrom, {2, 0, 0, 0, 0, 0, 9, 0, 0, 0}),  // chat shorter than announced
      Frame(99, {}),                                         // unknown
      {0, 0, 0, 0, 1},                                       // a zero-length frame
  };
  for (const auto& bytes : frames) {
    LobbyConnection c;
    c.Feed(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Feeding the same bytes again must add nothing: the first failure already ended the
    // connection, so the queue still holds one event.
    c.Feed(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(c.Events().size(), 1u);
    EXPECT_EQ(c.Events().front().type, LobbyEvent::kRemoteGone);
  }
}

TEST(LanLobbyBeacon, RoundTripsAndRefusesLies) {
  std::u16string name;
  uint32_t players = 0;
  uint8_t started = 0;
  uint16_t port = 0;
  const auto beacon = EncodeLobbyBeacon(u"Hall", 3, 1, 2700);
  ASSERT_TRUE(DecodeLobbyBeacon(beacon, &name, &players, &started, &port));
  EXPECT_EQ(name, u"Hall");
  EXPECT_EQ(players, 3u);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(port, 2700);
  auto cut = beacon;
  cut.pop_back();
  EXPECT_FALSE(DecodeLobbyBeacon(cut, &name, &players, &started, &port));
  // The name and port are those accepted above; the count of 999 is what gets refused.
  EXPECT_FALSE(DecodeLobbyBeacon(EncodeLobbyBeacon(u"Hall", 999, 0, 2700), &name, &players, &started, &port));
  auto magic = beacon;
  magic[0] ^= 1;
  EXPECT_FALSE(DecodeLobbyBeacon(magic, &name, &players, &started, &port));
}

}  // namespace
