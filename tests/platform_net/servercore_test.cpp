// The message server's rules without sockets: turn framing, the window, the
// start barrier, sync comparison, leaves; and every forged message refused
// without effect on what the honest players receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/clientcore.h"
#include "platform/net/servercore.h"

using namespace twnet;

namespace {

// One frame as it came out of an outbox: the type byte and the payload behind it, still encoded.
struct Message {
  uint8_t type;
  std::vector<uint8_t> payload;
};

// Takes and splits what the server has queued for a connection.
std::vector<Message> Take(ServerCore* core, int conn) {
  // Taking empties the outbox, so each call returns just what was queued since the one before it.
  // Tests rely on this to tell a new message from an old one. A connection without an outbox gives
  // an empty list, the same as one with nothing queued.
  std::vector<Message> out;
  std::vector<uint8_t>* box = core->Outbox(conn);
  if (box == nullptr) return out;
  FrameReader reader(kMaxServerFrame);
  reader.Append(box->data(), static_cast<uint32_t>(box->size()));
  box->clear();
  Message m{};
  while (reader.Next(&m.type, &m.payload)) out.push_back(m);
  return out;
}

// Decodes the superpackets and drops every other message. The decode check is EXPECT and not
// ASSERT because gtest's ASSERT macros return without a value and so cannot stand in a function
// that returns one. After a failure a packet is still pushed, so the count stays that of the
// frames.
std::vector<Superpacket> Supers(const std::vector<Message>& messages) {
  std::vector<Superpacket> out;
  for (const Message& m : messages)
    if (m.type == kSuper) {
      Superpacket s;
      EXPECT_TRUE(DecodeSuper(m.payload, &s));
      out.push_back(s);
    }
  return out;
}

// Looks only at messages already taken. Has(Take(...), type) therefore throws the rest away; keep
// the list in a variable when a test has more than one question about it.
bool Has(const std::vector<Message>& messages, uint8_t type) {
  for (const Message& m : messages)
    if (m.type == type) return true;
  return false;
}

// Keeps the braces inside parentheses: the preprocessor would split a bare {2, 3} at its comma
// into two macro arguments.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return std::vector<uint8_t>(b); }

// Two members, A (id 100, the host, number 0) on connection 1 and B (101,
// number 1) on connection 2, both ready at time 0.
class TwoPlayers : public ::testing::Test {
 protected:
  // Joins both members in the order the server asks for: connect, greet, then ready. Each step is
  // asserted, so a broken join fails here and not as a puzzling count in a test.
  void SetUp() override {
    ServerConfig config;
    config.members = {{100, u"A"}, {101, u"B"}};
    config.hostUserId = 100;
    config.idlePeriod = 100;
    config.turnWindow = 4;
    config.readyTimeout = 5000;
    core_ = std::make_unique<ServerCore>(config, 0);
    core_->Connect(1);
    core_->Connect(2);
    core_->Receive(1, kHello, EncodeHello(Hello{100, u"A", {}}), 0);
    core_->Receive(2, kHello, EncodeHello(Hello{101, u"B", {}}), 0);
    ASSERT_TRUE(core_->StartSent());
    if (ready_) {
      core_->Receive(1, kReady, {}, 0);
      core_->Receive(2, kReady, {}, 0);
      ASSERT_TRUE(core_->Started());
    }
    // Drops the messages of the join itself, so that tests see only what their own steps cause.
    Take(core_.get(), 1);
    Take(core_.get(), 2);
  }
  // The connection and the writer number are given separately: connection 2 normally writes as
  // number 1, one less than its own number.
  void WriteBlock(int conn, uint8_t writer, std::vector<uint8_t> bytes) {
    core_->Receive(conn, kWrite, EncodeWrite(Write{writer, std::move(bytes)}), now_);
  }
  // Sends the sync record that also acknowledges turns. The checksum is the same 7 for everyone,
  // so two players can differ only in the record. That is 80 bytes, or 20 words of 4; word 5
  // starts at byte 5 * 4 = 20, and only its low byte is set, so word5 must stay below 256.
  void Check(int conn, uint32_t tag, uint32_t word5) {
    Checksum c;
    c.tag = tag;
    c.checksum = 7;
    c.record.assign(80, 0);
    c.record[20] = static_cast<uint8_t>(word5);
    core_->Receive(conn, kChecksum, EncodeChecksum(c), now_);
  }
  // Moves the clock in one jump with a single Tick. Advance(5000) is thus a server that stalled
  // for five seconds, not fifty periods of 100 ms served in turn; tests that want those call it in
  // a loop.
  void Advance(uint32_t ms) {
    now_ += ms;
    core_->Tick(now_);
  }

  // Read by SetUp, so a derived fixture has to change it in its constructor; a test body would be
  // too late.
  bool ready_ = true;
  uint32_t now_ = 0;
  std::unique_ptr<ServerCore> core_;
};

}  // namespace

// B's first block arrives before A's, yet A's comes first in the turn because writer 0 sorts
// before writer 1. B's two blocks keep their arrival order, giving A1, B1, B2.
TEST_F(TwoPlayers, TurnsCarryBlocksByWriterThenArrivalAndEmptyTurnsToo) {
  WriteBlock(2, 1, Bytes({0xB1}));
  WriteBlock(1, 0, Bytes({0xA1}));
  WriteBlock(2, 1, Bytes({0xB2}));
  Advance(99);
  // This empties A's outbox but not B's. The size comparison at the end therefore also needs that
  // nothing was queued for the players before the first turn.
  EXPECT_TRUE(Supers(Take(core_.get(), 1)).empty()) << "no turn before the idle period";
  Advance(1);
  Advance(100);
  const std::vector<Message> toA = Take(core_.get(), 1);
  const std::vector<Message> toB = Take(core_.get(), 2);
  const std::vector<Superpacket> a = Supers(toA);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(a[0].blocks.size(), 3u);
  EXPECT_EQ(a[0].blocks[0].writer, 0);
  EXPECT_EQ(a[0].blocks[0].bytes, Bytes({0xA1}));
  EXPECT_EQ(a[0].blocks[1].bytes, Bytes({0xB1}));
  EXPECT_EQ(a[0].blocks[2].bytes, Bytes({0xB2}));
  EXPECT_EQ(a[1].turn, 1u);
  EXPECT_TRUE(a[1].blocks.empty());
  // Every player receives the very same bytes.
  ASSERT_EQ(toA.size(), toB.size());
  for (size_t i = 0; i < toA.size(); ++i) EXPECT_EQ(toA[i].payload, toB[i].payload);
}

// The player with the fewest acknowledgements sets the limit. With a window of 4 and none, turns
// stop at 4. A's tags 0 to 3 change nothing while B is silent; B's tags 0 and 1 acknowledge two,
// so turns go on to 2 + 4 = 6, although A's four would allow 8.
TEST_F(TwoPlayers, TheWindowHoldsTurnsForTheSlowestPlayer) {
  for (int i = 0; i < 20; ++i) Advance(100);
  EXPECT_EQ(core_->TurnsClosed(), 4u) << "four turns ahead of no acknowledgement";
  for (uint32_t tag = 0; tag <= 3; ++tag) Check(1, tag, 0);
  for (int i = 0; i < 20; ++i) Advance(100);
  EXPECT_EQ(core_->TurnsClosed(), 4u) << "B has acknowledged nothing";
  Check(2, 0, 0);
  Check(2, 1, 0);
  for (int i = 0; i < 20; ++i) Advance(100);
  EXPECT_EQ(core_->TurnsClosed(), 6u);
  EXPECT_FALSE(core_->OutOfSyncSent());
}

// Fifty idle periods pass in the second step and one turn comes of them. The window is not what
// stops the rest: with nothing acknowledged it would still have let the count reach 4.
TEST_F(TwoPlayers, AStalledServerDoesNotBurstItsBacklog) {
  Advance(100);
  Advance(5000);
  EXPECT_EQ(core_->TurnsClosed(), 2u);
}

TEST_F(TwoPlayers, DifferingRecordsBringOneOutOfSyncEventToEveryone) {
  // One turn is closed first, as a record may not run ahead of the turns. With one closed, tag 1
  // is still accepted.
  Advance(100);
  Check(1, 0, 0);
  Check(2, 0, 0);
  Check(1, 1, 0);
  // Word 5 is 9 here and 0 in A's record for the same tag, so the event names tag 1 and sets bit 5
  // of the mask, 1 << 5 = 32.
  Check(2, 1, 9);
  std::vector<Message> toA = Take(core_.get(), 1), toB = Take(core_.get(), 2);
  ASSERT_TRUE(Has(toA, kOutOfSync));
  ASSERT_TRUE(Has(toB, kOutOfSync));
  for (const Message& m : toA)
    if (m.type == kOutOfSync) {
      OutOfSync oos;
      ASSERT_TRUE(DecodeOutOfSync(m.payload, &oos));
      EXPECT_EQ(oos.tag, 1u);
      EXPECT_EQ(oos.differingWords, 1u << 5);
    }
  Advance(100);
  Check(1, 2, 0);
  // Word 5 differs again, 3 against 0, but this time no event may follow.
  Check(2, 2, 3);
  EXPECT_FALSE(Has(Take(core_.get(), 1), kOutOfSync)) << "once per session";
}

TEST_F(TwoPlayers, ALeavingPlayerIsAnnouncedAndNoLongerAwaited) {
  core_->Disconnect(2, now_);
  const std::vector<Message> toA = Take(core_.get(), 1);
  ASSERT_TRUE(Has(toA, kLeft));
  for (const Message& m : toA)
    if (m.type == kLeft) {
      Left left;
      ASSERT_TRUE(DecodeLeft(m.payload, &left));
      EXPECT_EQ(left.number, 1);
      EXPECT_EQ(left.name, u"B");
    }
  // Only A acknowledges, one tag before each turn. If B were still awaited, the count would stick
  // at the window's 4 and not reach 10.
  for (uint32_t tag = 0; tag < 10; ++tag) {
    Check(1, tag, 0);
    Advance(100);
  }
  EXPECT_EQ(core_->TurnsClosed(), 10u);
}

TEST_F(TwoPlayers, NoTurnsOnceEveryoneHasLeftEvenAtFullSpeed) {
  // An idle period of 0 means the clock no longer holds turns back, so something else has to end
  // the loop inside Tick.
  core_->Receive(1, kSetIdle, EncodeU32(0), now_);
  core_->Disconnect(2, now_);
  core_->Disconnect(1, now_);
  Advance(100);  // would never return if turns went on for nobody
  EXPECT_LE(core_->TurnsClosed(), 4u);
  // -1 says that no turn is due at any time, as opposed to 0 or more milliseconds to wait.
  EXPECT_EQ(core_->MsUntilDue(now_), -1);
}

TEST_F(TwoPlayers, OnlyTheHostPausesAndSetsThePace) {
  core_->Receive(2, kSetPause, EncodeU8(1), now_);
  core_->Receive(2, kSetIdle, EncodeU32(10), now_);
  EXPECT_EQ(core_->RefusedCount(), 2u);
  core_->Receive(1, kSetPause, EncodeU8(1), now_);
  // Taking B's messages here also clears the box, so the resume and idle messages checked below
  // come from the host's later requests.
  EXPECT_TRUE(Has(Take(core_.get(), 2), kPause));
  Advance(1000);
  EXPECT_EQ(core_->TurnsClosed(), 0u);
  core_->Receive(1, kSetPause, EncodeU8(0), now_);
  core_->Receive(1, kSetIdle, EncodeU32(50), now_);
  const std::vector<Message> toB = Take(core_.get(), 2);
  EXPECT_TRUE(Has(toB, kResume));
  EXPECT_TRUE(Has(toB, kIdle));
  // The ten periods of 100 ms that went by during the pause are not made up: the count is 1 after
  // the resume.
  Advance(50);
  EXPECT_EQ(core_->TurnsClosed(), 1u);
}

class Gathering : public TwoPlayers {
 protected:
  // The base's initializer has already set ready_ to true when this body runs, and SetUp is called
  // only after construction, so false is what it sees.
  Gathering() { ready_ = false; }
};

TEST_F(Gathering, TurnsStartWhenEveryoneIsReadyAndLaggardsAreDropped) {
  core_->Receive(1, kReady, {}, 0);
  Advance(1000);
  EXPECT_FALSE(core_->Started());
  EXPECT_FALSE(Has(Take(core_.get(), 1), kAllReady));
  // The clock now stands at 6000, past the ready timeout of 5000. The core only marks the
  // connection for closing; its owner has to report the disconnect, and the turns are expected to
  // have started after that.
  Advance(5000);
  // B never became ready: it is let go, and the host plays on.
  EXPECT_TRUE(core_->ShouldClose(2));
  core_->Disconnect(2, now_);
  EXPECT_TRUE(core_->Started());
  EXPECT_TRUE(Has(Take(core_.get(), 1), kAllReady));
}

// Every case comes from B, a greeted member, on connection 2. Each must raise the refused count by
// exactly one and leave B connected: after the greeting a bad message is dropped, not punished
// with a disconnect.
TEST_F(TwoPlayers, ForgedMessagesAreRefusedWithoutEffect) {
  struct Case {
    const char* what;
    uint8_t type;
    std::vector<uint8_t> payload;
  };
  std::vector<uint8_t> lying = EncodeWrite(Write{1, Bytes({1, 2, 3})});
  // Byte 0 of an encoded write is the writer, so the length starts at byte 1.
  lying[1] = 100;  // the block says 100 bytes and carries 3
  std::vector<uint8_t> data = EncodeData(DataPacket{kNoPlayer, 1, Bytes({1, 2})}, false);
  data[4] = 0xFF;  // a data packet's length beyond its bytes
  const std::vector<Case> cases = {
      {"writer 9", kWrite, EncodeWrite(Write{9, Bytes({0xEE})})},
      {"another writer's number", kWrite, EncodeWrite(Write{0, Bytes({0xEE})})},
      {"a lying block length", kWrite, lying},
      {"an empty block", kWrite, EncodeWrite(Write{1, {}})},
      {"a block over the limit", kWrite, EncodeWrite(Write{1, std::vector<uint8_t>(kMaxBlock + 1, 0xEE)})},
      {"a truncated block", kWrite, Bytes({1, 5, 0})},
      {"a sync record ahead of the turns", kChecksum, EncodeChecksum(Checksum{50, 0, 0, {}})},
      {"a sync record over the limit", kChecksum, EncodeChecksum(Checksum{0, 0, 0, std::vector<uint8_t>(300, 0)})},
      {"a lying data packet", kData, data},
      {"pace from a player", kSetIdle, EncodeU32(1)},
      {"an unknown message", 77, Bytes({1, 2, 3})},
      {"ready with a payload", kReady, Bytes({1})},
  };
  for (const Case& c : cases) {
    const uint32_t refused = core_->RefusedCount();
    core_->Receive(2, c.type, c.payload, now_);
    EXPECT_EQ(core_->RefusedCount(), refused + 1) << c.what;
    EXPECT_FALSE(core_->ShouldClose(2)) << c.what;
  }
  // An honest block after all the forgeries shows what they left behind: the turn must hold this
  // one block alone, and A must not have been sent any data packet.
  WriteBlock(1, 0, Bytes({0xA1}));
  Advance(100);
  const std::vector<Message> toA = Take(core_.get(), 1);
  EXPECT_FALSE(Has(toA, kDataOut));
  const std::vector<Superpacket> supers = Supers(toA);
  ASSERT_EQ(supers.size(), 1u);
  ASSERT_EQ(supers[0].blocks.size(), 1u) << "nothing forged reached the turn";
  EXPECT_EQ(supers[0].blocks[0].bytes, Bytes({0xA1}));
  EXPECT_EQ(core_->TurnsClosed(), 1u);
}

// Before the greeting is accepted the rule is stricter than for a member: one bad message and the
// connection is to be closed. Each case gets a fresh core with A already in, so the start could be
// sent only if the second connection were wrongly let in as B.
TEST(ServerCoreJoin, StrangersAndBadGreetingsAreTurnedAway) {
  struct Case {
    const char* what;
    uint8_t type;
    std::vector<uint8_t> payload;
  };
  std::vector<uint8_t> badMagic = EncodeHello(Hello{101, u"B", {}});
  badMagic[0] ^= 1;
  // A data block longer than a symbol record and its drawing (forged: the
  // encoder cuts), and one whose length runs past the greeting's end.
  std::vector<uint8_t> hugeData = EncodeHello(Hello{101, u"B", {}});
  const uint32_t huge = kMaxUserData + 1;
  // With no user data the greeting ends in a 4-byte length of 0, which is overwritten low byte
  // first. This must come before the resize, since the position is counted from the end. The
  // resize then adds as many bytes as the length claims, leaving the limit as the only reason to
  // refuse.
  for (int b = 0; b < 4; ++b) hugeData[hugeData.size() - 4 + b] = static_cast<uint8_t>(huge >> (8 * b));
  hugeData.resize(hugeData.size() + huge, 0);
  std::vector<uint8_t> shortData = EncodeHello(Hello{101, u"B", {1, 2, 3}});
  // The length still says 3 while 2 bytes remain.
  shortData.pop_back();
  const std::vector<Case> cases = {
      {"a data block too long", kHello, hugeData},
      {"a data block cut short", kHello, shortData},
      {"not a member", kHello, EncodeHello(Hello{555, u"X", {}})},
      {"a member already here", kHello, EncodeHello(Hello{100, u"A2", {}})},
      {"bad magic", kHello, badMagic},
      {"a block before greeting", kWrite, EncodeWrite(Write{1, Bytes({1})})},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    config.members = {{100, u"A"}, {101, u"B"}};
    ServerCore core(config, 0);
    core.Connect(1);
    core.Receive(1, kHello, EncodeHello(Hello{100, u"A", {}}), 0);
    core.Connect(2);
    core.Receive(2, c.type, c.payload, 0);
    EXPECT_TRUE(core.ShouldClose(2)) << c.what;
    EXPECT_FALSE(core.StartSent()) << c.what;
  }
}

namespace {

// A player's core that has been welcomed as number 1 of players 0 and 1,
// with everyone ready.
ClientCore ReadyClient() {
  ClientCore core;
  // Wraps each payload in a frame, so the client is brought up through the same Feed path the
  // tests use. It holds a reference to the local core and must not outlive this function.
  auto feed = [&core](uint8_t type, const std::vector<uint8_t>& payload) {
    const std::vector<uint8_t> frame = Frame(type, payload);
    core.Feed(frame.data(), static_cast<uint32_t>(frame.size()), 0);
  };
  feed(kWelcome, EncodeU8(1));
  Start start;
  start.hostNumber = 0;
  start.players = {PlayerEntry{0, 100, u"A", "", {}}, PlayerEntry{1, 101, u"B", "", {}}};
  feed(kStart, EncodeStart(start));
  feed(kAllReady, {});
  // Drops the events of the welcome and the start; the tests below count events from zero.
  core.Events().clear();
  return core;
}

}  // namespace

TEST(ClientCore, ForgedServerFramesBreakTheSessionAndQueueNoTurn) {
  // Builds payloads that are well formed but may break a rule, such as a wrong turn or writer; the
  // vectors after it are damaged by hand.
  auto super = [](uint32_t turn, std::vector<Block> blocks) { return EncodeSuper(Superpacket{turn, std::move(blocks)}); };
  std::vector<uint8_t> truncated = super(0, {Block{0, Bytes({1, 2})}, Block{1, Bytes({3})}});
  // Three bytes take away the second block's single data byte and part of its length, while the
  // count still says two blocks.
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> lyingLength = super(0, {Block{0, Bytes({1, 2})}});
  // The turn takes bytes 0 to 3, the block count 4 to 7 and the writer byte 8, which puts the
  // length at byte 9. Only 2 bytes follow it.
  lyingLength[9] = 0x40;  // the block's length says 64
  std::vector<uint8_t> lyingCount = super(0, {Block{0, Bytes({1})}});
  lyingCount[4] = 200;
  const std::vector<uint8_t> zeroLength = {0, 0, 0, 0, kSuper};
  // Read low byte first this length is 0x7FFFFFFF. It has to be refused from the length alone, as
  // waiting for that many bytes would leave the session hanging and unbroken.
  const std::vector<uint8_t> hugeLength = {0xFF, 0xFF, 0xFF, 0x7F, kSuper};
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  };
  const std::vector<Case> cases = {
      {"a truncated superpacket", Frame(kSuper, truncated)},
      {"a block length beyond the packet", Frame(kSuper, lyingLength)},
      {"a block count beyond the packet", Frame(kSuper, lyingCount)},
      {"writer 9", Frame(kSuper, super(0, {Block{9, Bytes({1})}}))},
      {"a writer who is not playing", Frame(kSuper, super(0, {Block{5, Bytes({1})}}))},
      {"writers out of order", Frame(kSuper, super(0, {Block{1, Bytes({1})}, Block{0, Bytes({2})}}))},
      {"a turn out of order", Frame(kSuper, super(3, {}))},
      {"a frame of length 0", zeroLength},
      {"a frame over the limit", hugeLength},
      {"data from writer 9", Frame(kDataOut, EncodeData(DataPacket{9, 1, Bytes({1})}, true))},
      {"a leave of no player", Frame(kLeft, EncodeLeft(Left{7, u"X"}))},
      {"a second start", Frame(kStart, EncodeStart(Start{0, 100, {PlayerEntry{0, 1, u"A", "", {}}}, {}}))},
      {"an unknown message", Frame(200, Bytes({1}))},
  };
  for (const Case& c : cases) {
    ClientCore core = ReadyClient();
    core.Feed(c.frame.data(), static_cast<uint32_t>(c.frame.size()), 0);
    // A good turn after the forgery is not taken either.
    const std::vector<uint8_t> good = Frame(kSuper, super(0, {Block{0, Bytes({1})}}));
    // Turn 0 is the one the client expects next, so only the broken state can keep it out. The one
    // event left must be the server error.
    core.Feed(good.data(), static_cast<uint32_t>(good.size()), 0);
    EXPECT_TRUE(core.Broken()) << c.what;
    ASSERT_EQ(core.Events().size(), 1u) << c.what;
    EXPECT_EQ(core.Events().front().type, kNetEventServerError) << c.what;
  }
}

TEST(ClientCore, AGoodSuperpacketBecomesOneEventWithItsBlocks) {
  ClientCore core = ReadyClient();
  const std::vector<uint8_t> a = Frame(kSuper, EncodeSuper(Superpacket{0, {Block{0, Bytes({1})}, Block{1, Bytes({2, 3})}}}));
  const std::vector<uint8_t> b = Frame(kSuper, EncodeSuper(Superpacket{1, {}}));
  std::vector<uint8_t> both = a;
  // Two frames back to back, so the client has to find the border between them itself as well as
  // put each together from single bytes.
  both.insert(both.end(), b.begin(), b.end());
  // Arriving a byte at a time changes nothing.
  for (uint8_t byte : both) core.Feed(&byte, 1, 42);
  ASSERT_FALSE(core.Broken());
  ASSERT_EQ(core.Events().size(), 2u);
  const TWSessionEvent& e = core.Events().front();
  EXPECT_EQ(e.type, kNetEventSuperpacket);
  EXPECT_EQ(e.time, 42u);
  ASSERT_EQ(e.blocks.size(), 2u);
  EXPECT_EQ(e.blocks[1].writer, 1);
  EXPECT_EQ(e.blocks[1].bytes, Bytes({2, 3}));
  // A turn without blocks still makes its own event, since it moves the game on by one turn.
  EXPECT_TRUE(core.Events().back().blocks.empty());
}

TEST(StartMessage, PlayersAddressesTravelAndAnythingButADottedAddressIsRefused) {
  Start start;
  start.players = {PlayerEntry{0, 100, u"A", "127.0.0.1", {}}, PlayerEntry{1, 101, u"B", "192.168.10.200", {}}};
  Start back;
  ASSERT_TRUE(DecodeStart(EncodeStart(start), &back));
  EXPECT_EQ(back.players[1].address, "192.168.10.200");
  for (const char* bad : {"../etc", "10.0.0.1\n", "a.b"}) {
    // The encoder lets these texts through unchecked, which is what allows them to test the
    // decoder: a path, a trailing line break, and letters around a dot.
    start.players[1].address = bad;
    EXPECT_FALSE(DecodeStart(EncodeStart(start), &back)) << bad;
  }
  // A length beyond the longest dotted address is refused too (the encoder
  // cuts, so the frame is forged by hand: its length byte says 16).
  // Each player's data block travels with it.
  start.players[1].address = "1.1.1.1";
  start.players[1].userData = {9, 8, 7};
  ASSERT_TRUE(DecodeStart(EncodeStart(start), &back));
  EXPECT_TRUE(back.players[0].userData.empty());
  EXPECT_EQ(back.players[1].userData, (std::vector<uint8_t>{9, 8, 7}));
  // The user data is emptied again so that the bytes after the address have a fixed size, which
  // the offset below is counted from.
  start.players[1].userData.clear();
  start.players[1].address = "1.1.1.1";
  std::vector<uint8_t> frame = EncodeStart(start);
  // Session data length 0 and the player's empty data block (4 bytes each),
  // the text, its length byte.
  const size_t at = frame.size() - 4 - 4 - 7 - 1;
  ASSERT_EQ(frame[at], 7);
  frame[at] = 16;
  // Adds nine digits after the 7 characters, making the 16 the length byte now claims. The frame
  // stays consistent, and the text is one longer than the 15 of 255.255.255.255.
  frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(at) + 1 + 7, 9, '1');
  EXPECT_FALSE(DecodeStart(frame, &back));
}
