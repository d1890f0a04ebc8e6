// Commands from the session are checked before they act: broken blocks,
// references to blocks that are not things of the expected class, players
// and kinds out of range and debug tools the session does not allow are all
// refused with nothing run, alike on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/base.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/local/debuglog.h"
#include "game/world/things/fixed.h"
#include "tests/support/game_heap.h"

namespace {

// A creature as far as the class check sees one.
class TestCreature : public GameThingWithPos {
 public:
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
};

struct Blob : Base {
  int32_t words[6] = {};
};

class HostileCommandTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    CommandLimits limits;
    limits.creatureKinds = 3;
    limits.fightMoves = 4;
    dispatcher_.SetLimits(limits);
    for (int code = 0; code < 256; ++code) dispatcher_.SetHandler(static_cast<uint8_t>(code), Count, &calls_);
  }
  static void Count(const CheckedCommand&, void* calls) { ++*static_cast<int*>(calls); }

  CommandRecord Record(uint8_t code) {
    CommandRecord r;
    r.SetCode(code);
    return r;
  }
  CommandRecord WithThing(uint8_t code, const void* thing) {
    CommandRecord r = Record(code);
    r.SetObject(thing);
    return r;
  }

  CommandDispatcher dispatcher_;
  int calls_ = 0;
};

// A valid packet of six records of mixed forms, the first naming a thing.
std::vector<uint8_t> SixRecordPacket(int32_t thing) {
  struct Capture : CommandPacketSink {
    std::vector<uint8_t> bytes;
    bool WritePacket(const uint8_t* b, uint32_t n) override {
      bytes.assign(b, b + n);
      return true;
    }
  } capture;
  GCommandPacket packet;
  packet.SetSink(&capture);
  packet.SendCommandWithThing(19, thing);
  packet.SendCommandForm5(36, 1, 2);
  packet.SendByteString(107, "hello", 5);
  packet.SendCamera(23, {1, 2, 3}, {4, 5, 6}, 1);
  packet.SendValueC(62, 7);
  packet.SendCommand(kCmdInterfaceAction);  // the sixth sends
  return capture.bytes;
}

}  // namespace

TEST_F(HostileCommandTest, WellFormedPacketRunsEveryRecord) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const std::vector<uint8_t> bytes = SixRecordPacket(HeapOffsetOf(thing));
  ASSERT_EQ(bytes[0], 6);
  EXPECT_TRUE(dispatcher_.ReadBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  EXPECT_EQ(calls_, 6);
  thing->Delete();
}

TEST_F(HostileCommandTest, TruncatedBlocksAndLyingCountsRunNothing) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  const std::vector<uint8_t> good = SixRecordPacket(HeapOffsetOf(thing));
  for (uint32_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(dispatcher_.ReadBlock(good.data(), cut, 0)) << cut;
  }
  for (uint8_t count : {uint8_t{5}, uint8_t{7}, uint8_t{255}}) {
    std::vector<uint8_t> lying = good;
    lying[0] = count;
    EXPECT_FALSE(dispatcher_.ReadBlock(lying.data(), static_cast<uint32_t>(lying.size()), 0)) << int{count};
  }
  for (uint8_t form : {uint8_t{33}, uint8_t{200}, uint8_t{255}}) {
    std::vector<uint8_t> unknown = good;
    unknown[1] = form;  // the first record's form number
    EXPECT_FALSE(dispatcher_.ReadBlock(unknown.data(), static_cast<uint32_t>(unknown.size()), 0));
  }
  // A byte string whose length runs past the block.
  const uint8_t longString[] = {1, 19, 107, 200, 'a', 'b'};
  EXPECT_FALSE(dispatcher_.ReadBlock(longString, sizeof(longString), 0));
  // A raw block too short to hold a code.
  const uint8_t raw[] = {0, 0};
  EXPECT_FALSE(dispatcher_.ReadBlock(raw, 2, 0));
  EXPECT_FALSE(dispatcher_.ReadBlock(nullptr, 10, 0));
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(dispatcher_.LastRefusal(), CommandRefusal::BadBlock);
  thing->Delete();
}

TEST_F(HostileCommandTest, RawRecordIsCutAtTheRecordSize) {
  std::vector<uint8_t> raw(1 + kCommandRecordSize + 100, 0xEE);
  raw[0] = 0;
  raw[2] = 29;  // byte 1 of the record: the code
  EXPECT_TRUE(dispatcher_.ReadBlock(raw.data(), static_cast<uint32_t>(raw.size()), 0));
  EXPECT_EQ(calls_, 1);
}

TEST_F(HostileCommandTest, OffsetsThatAreNotLiveThingsOfTheClassAreRefused) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  Object* object = new (__FILE__, __LINE__) Object(MapCoords(), nullptr);
  TestCreature* creature = new (__FILE__, __LINE__) TestCreature();
  Blob* blob = new (__FILE__, __LINE__) Blob();
  void* array = Base::operator new[](64, __FILE__, __LINE__);  // a size word, not an object, starts the block
  const int32_t arrayBlock = HeapOffsetOf(array) - static_cast<int32_t>(kBaseArrayHeader);
  ASSERT_NE(HeapKeyAt(arrayBlock), 0u);

  struct Case {
    const char* what;
    uint8_t code;
    int32_t offset;
    uint32_t key;
    CommandRefusal why;
  } cases[] = {
      {"inside a block", 19, HeapOffsetOf(thing) + 8, HeapKeyAt(HeapOffsetOf(thing)), CommandRefusal::MissingThing},
      {"wrong key", 19, HeapOffsetOf(thing), HeapKeyAt(HeapOffsetOf(thing)) + 1, CommandRefusal::MissingThing},
      {"past the heap", 19, 0x7FFFFFF0, 1, CommandRefusal::MissingThing},
      {"negative", 19, -64, 1, CommandRefusal::MissingThing},
      {"plain Base object", 19, HeapOffsetOf(blob), HeapKeyAt(HeapOffsetOf(blob)), CommandRefusal::NotAThing},
      {"array block", 19, arrayBlock, HeapKeyAt(arrayBlock), CommandRefusal::NotAThing},
      {"thing for a creature", 39, HeapOffsetOf(thing), HeapKeyAt(HeapOffsetOf(thing)), CommandRefusal::WrongClass},
      {"object for a creature", 89, HeapOffsetOf(object), HeapKeyAt(HeapOffsetOf(object)), CommandRefusal::WrongClass},
      {"thing for a positioned one", 40, HeapOffsetOf(thing), HeapKeyAt(HeapOffsetOf(thing)),
       CommandRefusal::WrongClass},
      {"no thing", 27, 0, 0, CommandRefusal::MissingThing},
  };
  for (const Case& c : cases) {
    CommandRecord r = Record(c.code);
    r.SetInt32(kCommandValueA, c.offset);
    r.SetInt32(kCommandValueB, static_cast<int32_t>(c.key));
    EXPECT_EQ(dispatcher_.Dispatch(r, 0), CommandResult::Refused) << c.what;
    EXPECT_EQ(dispatcher_.LastRefusal(), c.why) << c.what;
  }
  EXPECT_EQ(calls_, 0);

  // The right classes pass.
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(39, creature), 0), CommandResult::Handled);
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(40, object), 0), CommandResult::Handled);
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(40, creature), 0), CommandResult::Handled);
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(19, object), 0), CommandResult::Handled);
  // A null reference where the command has a part without the thing.
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(92, nullptr), 0), CommandResult::Handled);
  EXPECT_EQ(calls_, 5);

  Base::operator delete[](array, 64);
  blob->Delete();
  creature->Delete();
  object->Delete();
  thing->Delete();
}

TEST_F(HostileCommandTest, PlayerNumbersAndKindsOutOfRangeAreRefused) {
  auto form3 = [&](uint8_t code, int16_t row, int16_t column, int32_t kind) {
    CommandRecord r = Record(code);
    r.SetInt16(8, row);
    r.SetInt16(10, column);
    r.SetInt32(12, kind);
    return r;
  };
  auto at = [&](uint8_t code, uint32_t offset, int32_t value, bool wide = true) {
    CommandRecord r = Record(code);
    if (wide) {
      r.SetInt32(offset, value);
    } else {
      r.SetInt16(offset, static_cast<int16_t>(value));
    }
    return r;
  };
  struct Case {
    const char* what;
    CommandRecord record;
    CommandResult result;
  } cases[] = {
      {"57 player 7", at(57, 8, 7, false), CommandResult::Handled},
      {"57 player 8", at(57, 8, 8, false), CommandResult::Refused},
      {"57 player -1", at(57, 8, -1, false), CommandResult::Refused},
      {"66 player 0", at(66, 8, 0), CommandResult::Handled},
      {"67 player 99", at(67, 8, 99), CommandResult::Refused},
      {"96 player 100", at(96, 20, 100), CommandResult::Refused},
      {"7 kind 2", form3(7, 10, 10, 2), CommandResult::Handled},
      {"7 kind -1 removes", form3(7, 10, 10, -1), CommandResult::Handled},
      {"7 kind 3", form3(7, 10, 10, 3), CommandResult::Refused},
      {"7 kind -2", form3(7, 10, 10, -2), CommandResult::Refused},
      {"7 cell off the map", form3(7, 512, 10, 0), CommandResult::Refused},
      {"7 negative cell", form3(7, 10, -1, 0), CommandResult::Refused},
      {"43 kind 49", at(43, 20, 49), CommandResult::Handled},
      {"43 kind 50", at(43, 20, 50), CommandResult::Refused},
      {"43 kind -1", at(43, 20, -1), CommandResult::Refused},
      {"101 mode with none known", at(101, 12, 0, false), CommandResult::Refused},
      {"37 spell with none known", at(37, 8, 0), CommandResult::Refused},
  };
  int expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(dispatcher_.Dispatch(c.record, 0), c.result) << c.what;
    if (c.result == CommandResult::Handled) ++expected;
  }
  EXPECT_EQ(calls_, expected);
}

TEST_F(HostileCommandTest, DebugToolsFollowTheSessionsSettingForEverySender) {
  CommandDispatcher plain;  // the built-in log switches
  plain.SetCheatsAllowed(false);
  SetGameLogSwitch(GameLog::Villagers, false);
  SetGameLogSwitch(GameLog::Rand, false);
  for (int32_t sender : {0, 3}) {
    EXPECT_EQ(plain.Dispatch(Record(68), sender), CommandResult::Refused);
    EXPECT_EQ(plain.LastRefusal(), CommandRefusal::CheatsOff);
  }
  EXPECT_FALSE(GameLogSwitch(GameLog::Villagers));
  plain.SetCheatsAllowed(true);
  // The random-number log goes on from any sender, so it is on on every machine in the same turn.
  EXPECT_EQ(plain.Dispatch(Record(74), 3), CommandResult::Handled);
  EXPECT_TRUE(GameLogSwitch(GameLog::Rand));
  SetGameLogSwitch(GameLog::Rand, false);
  // Command 70 sets the spare switch, which nothing reads.
  SetGameLogSwitch(GameLog::Spare, false);
  EXPECT_EQ(plain.Dispatch(Record(70), 0), CommandResult::Handled);
  EXPECT_TRUE(GameLogSwitch(GameLog::Spare));
  SetGameLogSwitch(GameLog::Spare, false);

  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  dispatcher_.SetCheatsAllowed(false);
  for (uint8_t code : {6, 9, 11, 46, 81, 83, 102, 103}) {
    EXPECT_TRUE(CommandIsCheat(code)) << int{code};
    EXPECT_EQ(dispatcher_.Dispatch(WithThing(code, thing), 0), CommandResult::Refused) << int{code};
    EXPECT_EQ(dispatcher_.LastRefusal(), CommandRefusal::CheatsOff);
  }
  EXPECT_EQ(calls_, 0);
  // Ordinary commands, the creature for the other player and the database ones among them, run for any sender
  // whatever the setting.
  for (uint8_t code : {8, 19, 75, 76}) {
    EXPECT_FALSE(CommandIsCheat(code)) << int{code};
    CommandRecord r = WithThing(code, thing);
    if (code == 8) {  // a cell on the map, kind -1
      r.SetInt16(8, 10);
      r.SetInt16(10, 10);
      r.SetInt32(12, -1);
    }
    EXPECT_EQ(dispatcher_.Dispatch(r, 5), CommandResult::Handled) << int{code};
  }
  dispatcher_.SetCheatsAllowed(true);
  EXPECT_EQ(dispatcher_.Dispatch(WithThing(81, thing), 6), CommandResult::Handled);  // debug delete, any sender
  EXPECT_EQ(calls_, 5);
  thing->Delete();
}

// Lock-step: two machines whose local players differ read the same blocks
// and run exactly the same handlers, for the same senders, in the same order,
// with the same results.
TEST_F(HostileCommandTest, MachinesWithDifferentLocalPlayersRunTheSameCommands) {
  GameThing* thing = new (__FILE__, __LINE__) GameThing();
  TestCreature* creature = new (__FILE__, __LINE__) TestCreature();
  struct Machine {
    int32_t localPlayer;
    CommandDispatcher dispatcher;
    std::vector<int32_t> log;  // code, sender, thing offset per handled command
    std::vector<int> results;
  };
  Machine machines[2];
  machines[0].localPlayer = 0;
  machines[1].localPlayer = 3;
  for (Machine& m : machines) {
    CommandLimits limits;
    limits.creatureKinds = 3;
    limits.fightMoves = 4;
    m.dispatcher.SetLimits(limits);
    m.dispatcher.SetCheatsAllowed(true);  // the session's setting, alike on both
    for (int code = 0; code < 256; ++code)
      m.dispatcher.SetHandler(
          static_cast<uint8_t>(code),
          [](const CheckedCommand& c, void* log) {
            auto* l = static_cast<std::vector<int32_t>*>(log);
            l->push_back(c.code);
            l->push_back(c.sender);
            l->push_back(c.thing != nullptr ? HeapOffsetOf(c.thing) : 0);
          },
          &m.log);
  }
  // Every code from every sender as a raw record naming a thing, then packed blocks.
  std::vector<std::vector<uint8_t>> blocks;
  for (int code = 0; code < 110; ++code) {
    CommandRecord r = WithThing(static_cast<uint8_t>(code), (code % 2) != 0 ? static_cast<void*>(thing) : creature);
    std::vector<uint8_t> raw(1 + kCommandRecordSize, 0);
    std::copy(r.bytes, r.bytes + kCommandRecordSize, raw.begin() + 1);
    blocks.push_back(raw);
  }
  blocks.push_back(SixRecordPacket(HeapOffsetOf(thing)));
  for (int32_t sender = 0; sender < 8; ++sender) {
    for (const std::vector<uint8_t>& block : blocks) {
      for (Machine& m : machines) {
        const uint32_t before = m.dispatcher.RefusedCount();
        m.results.push_back(m.dispatcher.ReadBlock(block.data(), static_cast<uint32_t>(block.size()), sender));
        m.results.push_back(static_cast<int>(m.dispatcher.RefusedCount() - before));
      }
    }
  }
  EXPECT_EQ(machines[0].log, machines[1].log);
  EXPECT_EQ(machines[0].results, machines[1].results);
  // Each sender's commands ran (the sender of a command is not the machine's player for most of them).
  int fromOthers = 0;
  for (size_t i = 0; i + 2 < machines[0].log.size(); i += 3)
    if (machines[0].log[i + 1] != machines[0].localPlayer) ++fromOthers;
  EXPECT_GT(fromOthers, 300);
  creature->Delete();
  thing->Delete();
}

TEST_F(HostileCommandTest, BadSendersAndIgnoredCodes) {
  EXPECT_EQ(dispatcher_.Dispatch(Record(29), 8), CommandResult::Refused);
  EXPECT_EQ(dispatcher_.LastRefusal(), CommandRefusal::BadSender);
  EXPECT_EQ(dispatcher_.Dispatch(Record(29), -1), CommandResult::Refused);
  for (uint8_t code : {0, 5, 12, 20, 60, 108, 255}) {
    EXPECT_EQ(dispatcher_.Dispatch(Record(code), 0), CommandResult::Ignored) << int{code};
  }
  EXPECT_EQ(calls_, 0);
  CommandDispatcher bare;
  EXPECT_EQ(bare.Dispatch(Record(29), 0), CommandResult::NoHandler);
}
