// The command packet end to end: every form packs, travels through the local
// session and unpacks byte-identically; thing references resolve through the
// game heap's live-block check; the sixth record sends the packet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandpacket.h"
#include "game/core/command/commandrecord.h"
#include "game/core/command/commandsession.h"
#include "game/core/kernel/base.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"

namespace {

// The tests follow a command from GCommandPacket through SessionCommandSink into a local TWSession
// and back out as blocks, which are unpacked or given to a dispatcher. A packet starts with a
// count byte, and each record follows as a form number, a code and the fields of that form.
// Records gather in the packet until it is flushed, the sixth is added or the next does not fit.
// The blocks can be read only after such a send. References to things need the game heap that the
// base fixture provides.
class CommandPacketTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    // The order matters: the session is built from the logged-in user, the sink from the session,
    // and the packet can send only once it has the sink.
    ASSERT_EQ(user_.Login(u"Tester", u""), TW_OK);
    session_ = std::make_unique<TWSession>(user_);
    sink_ = std::make_unique<SessionCommandSink>(session_.get());
    packet_.SetSink(sink_.get());
  }

  // The blocks of the next turn.
  std::vector<std::vector<uint8_t>> ReadTurn() {
    // Each block is copied into its own vector, so the tests do not depend on how long the
    // session's data pointer stays good.
    std::vector<std::vector<uint8_t>> blocks;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    int32_t writer = 0;
    while (session_->GetSuperPacketNextData(&data, &length, &writer) == TW_OK) blocks.emplace_back(data, data + length);
    return blocks;
  }

  // Members are destroyed in reverse order, so the packet and the sink go before the session, and
  // the session before the user.
  TWNetUser user_;
  std::unique_ptr<TWSession> session_;
  std::unique_ptr<SessionCommandSink> sink_;
  GCommandPacket packet_;
};

// A record filled with noise, with a valid thing reference and byte-string length.
CommandRecord NoisyRecord(std::mt19937& random, int32_t thingOffset, uint8_t code) {
  CommandRecord record;
  for (uint8_t& b : record.bytes) b = static_cast<uint8_t>(random());
  record.bytes[0] = 0;
  record.SetCode(code);
  record.SetObjectOffset(thingOffset);
  // The remainder gives a length from 0 to kCommandMaxString inclusive; raw noise could give one
  // too long to pack.
  record.SetByte(16, static_cast<uint8_t>(random() % (kCommandMaxString + 1)));
  // Keep the squeezed vectors inside their range so they survive as numbers.
  for (uint32_t at = kCommandVectorF; at < kCommandVectorH + 12; at += 4)
    record.SetFloat(at, static_cast<float>(random() % 5000) + 0.5f);
  return record;
}

}  // namespace

TEST_F(CommandPacketTest, EveryFormRoundTripsByteIdenticallyThroughTheSession) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const int32_t offset = HeapOffsetOf(thing);
  ASSERT_NE(offset, 0);
  std::mt19937 random(12345);
  for (int form = 0; form < kCommandFormCount; ++form) {
    // Both references are tried because they pack differently: a null one is sent without a key, a
    // live one with the key of its block.
    for (int32_t ref : {0, offset}) {
      SCOPED_TRACE(testing::Message() << "form " << form << " ref " << ref);
      packet_.Outgoing() = NoisyRecord(random, ref, static_cast<uint8_t>(40 + form));
      const CommandRecord sent = packet_.Outgoing();
      ASSERT_TRUE(packet_.AddCommand(form));
      // The bytes are copied before the flush, which empties the packet and puts the write
      // position back to 1.
      const std::vector<uint8_t> packed(packet_.Bytes(), packet_.Bytes() + packet_.WritePosition());
      ASSERT_TRUE(packet_.FlushCommandPacket());

      const auto blocks = ReadTurn();
      ASSERT_EQ(blocks.size(), 1u);
      EXPECT_EQ(blocks[0], packed);  // the session carries the bytes unchanged
      ASSERT_EQ(blocks[0][0], 1);
      CommandRecord received;
      uint32_t next = 0;
      // Unpacking starts at offset 1, past the count byte, and next must end up exactly at the end
      // of the block.
      ASSERT_TRUE(UnpackCommand(blocks[0].data(), static_cast<uint32_t>(blocks[0].size()), 1, &received, &next));
      EXPECT_EQ(next, blocks[0].size());
      EXPECT_EQ(received.Code(), sent.Code());
      // Packing the received record again gives the very same bytes: every
      // field the form carries came back. (Squeezed vectors are lossy by
      // design: their bounds are checked in the hand-and-camera test.)
      uint8_t again[kCommandPacketMaxBytes];
      const uint32_t n = PackCommand(form, received, again, sizeof(again));
      // The packed copy still has the count byte in front and the repacked record has none, hence
      // the difference of one.
      EXPECT_EQ(n, packed.size() - 1);
      // Form 31 is compared by length alone, since squeezing values that were already truncated
      // may lose another step.
      if (form != 31) {
        EXPECT_EQ(std::vector<uint8_t>(again, again + n), std::vector<uint8_t>(packed.begin() + 1, packed.end()));
      }
    }
  }
  thing->Delete();
}

TEST_F(CommandPacketTest, NullThingRecordIsSixBytesWithKeyZero) {
  ASSERT_TRUE(packet_.SendCommandWithThing(19, 0));
  EXPECT_EQ(packet_.WritePosition(), 1u + 6u);
  ASSERT_TRUE(packet_.FlushCommandPacket());
  const auto blocks = ReadTurn();
  ASSERT_EQ(blocks.size(), 1u);
  // The bytes are one record, form 7, code 19 and a four-byte offset of zero. No key follows, and
  // unpacking fills in key 0.
  EXPECT_EQ(blocks[0], (std::vector<uint8_t>{1, 7, 19, 0, 0, 0, 0}));
  CommandRecord record;
  ASSERT_TRUE(UnpackCommand(blocks[0].data(), 7, 1, &record, nullptr));
  EXPECT_EQ(record.ObjectOffset(), 0);
  EXPECT_EQ(record.ObjectKey(), 0u);
  EXPECT_EQ(ResolveCommandThing(record), nullptr);
}

TEST_F(CommandPacketTest, ThingFreedBeforeTheTurnResolvesToNull) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const int32_t offset = HeapOffsetOf(thing);
  ASSERT_TRUE(packet_.SendCommandWithThing(19, offset));
  ASSERT_TRUE(packet_.SendCommandWithThing(27, offset));
  ASSERT_TRUE(packet_.FlushCommandPacket());

  // The thing goes before the turn runs, and the heap hands out more blocks.
  thing->Delete();
  // The new thing may get the very block that was freed. The offset alone would then name the
  // wrong thing, and only the key packed with the command tells the two apart.
  GameThing* successor = new (__FILE__, __LINE__) GameThing();

  int calls = 0;
  CommandDispatcher dispatcher;
  dispatcher.SetHandler(19, [](const CheckedCommand&, void* n) { ++*static_cast<int*>(n); }, &calls);
  const auto blocks = ReadTurn();
  ASSERT_EQ(blocks.size(), 1u);
  CommandRecord record;
  ASSERT_TRUE(UnpackCommand(blocks[0].data(), static_cast<uint32_t>(blocks[0].size()), 1, &record, nullptr));
  EXPECT_EQ(ResolveCommandThing(record), nullptr);
  // The block is well formed, so reading it succeeds even though its commands are refused; a
  // refusal counts against the record, not the block.
  EXPECT_TRUE(dispatcher.ReadBlock(blocks[0].data(), static_cast<uint32_t>(blocks[0].size()), 0));
  EXPECT_EQ(calls, 0);  // a pick-up of nothing does nothing
  EXPECT_EQ(dispatcher.LastRefusal(), CommandRefusal::MissingThing);
  successor->Delete();
}

TEST_F(CommandPacketTest, LiveThingResolvesAndReachesItsHandler) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  ASSERT_TRUE(packet_.SendCommandWithThing(19, HeapOffsetOf(thing)));
  ASSERT_TRUE(packet_.FlushCommandPacket());
  struct Seen {
    GameThing* thing = nullptr;
    int32_t sender = -1;
  } seen;
  CommandDispatcher dispatcher;
  dispatcher.SetHandler(
      19,
      [](const CheckedCommand& c, void* s) {
        static_cast<Seen*>(s)->thing = c.thing;
        static_cast<Seen*>(s)->sender = c.sender;
      },
      &seen);
  EXPECT_EQ(ReadSessionPackets(session_.get(), &dispatcher), 1u);
  EXPECT_EQ(seen.thing, thing);
  // The sender is not among the packet's bytes. It reaches the dispatcher beside the block, and
  // the lone local user is number 0.
  EXPECT_EQ(seen.sender, 0);
  thing->Delete();
}

TEST_F(CommandPacketTest, SixthAddCommandSendsThePacket) {
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(packet_.SendCommand(kCmdInterfaceAction));
    EXPECT_EQ(packet_.Count(), i);
  }
  EXPECT_EQ(session_->PendingCount(), 0u);
  ASSERT_TRUE(packet_.SendCommand(kCmdInterfaceAction));
  EXPECT_EQ(session_->PendingCount(), 1u);
  EXPECT_EQ(packet_.Count(), 0);
  // Position 1 is the empty state, with the first byte kept for the count.
  EXPECT_EQ(packet_.WritePosition(), 1u);
  EXPECT_TRUE(packet_.FlushCommandPacket());  // nothing left to send
  const auto blocks = ReadTurn();
  ASSERT_EQ(blocks.size(), 1u);
  // A plain command takes two bytes, its form and its code, so six of them and the count make 13.
  EXPECT_EQ(blocks[0].size(), 1u + 6u * 2u);
  EXPECT_EQ(blocks[0][0], 6);
}

TEST_F(CommandPacketTest, RefusedSendIsReported) {
  GCommandPacket lonely;  // no session to write to
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(lonely.SendCommand(kCmdInterfaceAction));
  EXPECT_FALSE(lonely.SendCommand(kCmdInterfaceAction));  // the sixth could not be sent
  // A failed send still empties the packet: the six records are dropped, not held for another try.
  EXPECT_EQ(lonely.Count(), 0);
  ASSERT_TRUE(lonely.SendCommand(kCmdInterfaceAction));
  EXPECT_FALSE(lonely.FlushCommandPacket());
  EXPECT_TRUE(lonely.FlushCommandPacket());  // nothing was due
  // Valid forms run from 0 to 32. A number on either side is refused before anything is written.
  EXPECT_FALSE(packet_.AddCommand(33));
  EXPECT_FALSE(packet_.AddCommand(-1));
  EXPECT_EQ(packet_.WritePosition(), 1u);
}

TEST_F(CommandPacketTest, RecordThatDoesNotFitSendsTheOthersFirst) {
  const CommandVector out{-1.0f, 2.0f, 3.0f};  // outside the squeeze range: form 24, 51 bytes
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(packet_.SendHandAndCamera(21, out, out, out, out, 0));
  // 4 x 51 + 1 = 205 bytes, then a fifth 51 would pass 255: the four went first.
  EXPECT_EQ(packet_.Count(), 1);
  ASSERT_TRUE(packet_.FlushCommandPacket());
  const auto blocks = ReadTurn();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0][0], 4);
  EXPECT_EQ(blocks[0].size(), 205u);
  EXPECT_EQ(blocks[1][0], 1);
  std::vector<uint8_t> huge(kCommandMaxString + 1, 'x');
  // One byte over the limit is refused and leaves the packet empty. The longest allowed string
  // then fills it to the last byte, together with the count, form, code and length.
  EXPECT_FALSE(packet_.SendByteString(99, huge.data(), static_cast<uint32_t>(huge.size())));
  EXPECT_TRUE(packet_.SendByteString(99, huge.data(), kCommandMaxString));
  EXPECT_EQ(packet_.WritePosition(), kCommandPacketMaxBytes);
}

// A single component on or outside the bounds 0 and 5120 makes the whole record use form 24. Form
// 31 stores the nine components of three vectors in two bytes each instead of four, which saves 18
// bytes: 33 against 51. The hand position is not squeezed in either form.
TEST_F(CommandPacketTest, HandAndCameraSqueezeOnlyStrictlyInsideTheRange) {
  struct Case {
    float component;
    int form;
  } cases[] = {{0.0f, 24}, {5120.0f, 24}, {-0.5f, 24}, {0.001f, 31}, {5119.9f, 31}};
  const CommandVector hand{1.0f, 2.0f, 3.0f};
  for (const Case& c : cases) {
    const CommandVector inside{100.0f, 2000.0f, 4000.0f};
    const CommandVector edge{c.component, 50.0f, 60.0f};
    ASSERT_TRUE(packet_.SendHandAndCamera(21, hand, inside, edge, inside, 3));
    EXPECT_EQ(packet_.Bytes()[1], c.form) << c.component;
    EXPECT_EQ(packet_.WritePosition(), 1u + (c.form == 31 ? 33u : 51u));
    // Without this the records would pile up, and byte 1 would go on showing the form of the first
    // case.
    packet_.Clear();
  }
  const CommandVector f{1234.56f, 0.3f, 5000.01f};
  ASSERT_TRUE(packet_.SendHandAndCamera(21, hand, f, f, f, 9));
  CommandRecord back;
  ASSERT_TRUE(UnpackCommand(packet_.Bytes(), packet_.WritePosition(), 1, &back, nullptr));
  // The scale is 65535 / 5120, so one step is about 0.078. For example 0.3 scales to 3.84, is cut
  // to 3 and comes back as about 0.234, less than one step too low.
  const float unit = 1.0f / 12.7998046875f;
  for (uint32_t base : {kCommandVectorF, kCommandVectorG, kCommandVectorH}) {
    const CommandVector v = back.Vector(base);
    for (auto [got, want] : {std::pair{v.x, f.x}, std::pair{v.y, f.y}, std::pair{v.z, f.z}}) {
      EXPECT_LE(got, want + 1e-3f);  // truncated toward zero
      EXPECT_GT(got, want - unit - 1e-3f);
    }
  }
  // The hand vector travels as plain floats, so it is compared exactly.
  EXPECT_EQ(back.Vector(16).x, 1.0f);
  EXPECT_EQ(back.Byte(64), 9);
}
