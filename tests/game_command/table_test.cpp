// The command table decides alone what a record may carry: walked row by
// row, every value out of its range, every map cell off the map, every stale
// thing and every debug tool in a networked session is refused for the same
// reason by two dispatchers set up as the game sets them up; the game's own
// packet refuses to send what its row refuses, and the game state gives its
// dispatcher the balance tables' sizes in every session, headless or drawn.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandtable.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/local/debuglog.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/things/fixed.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"

namespace {

// A creature as far as the class check sees one.
class TestCreature : public GameThingWithPos {
 public:
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
};

// The record a row accepts: its value at the first valid one, its cell on
// the map, its thing (when it names one) a live thing of its class.
CommandRecord Valid(const CommandRow& row, GameThing* thing, const CommandLimits& limits) {
  CommandRecord r;
  r.SetCode(row.code);
  if (row.thing != CommandThing::None) r.SetObject(thing);
  if (row.cell) {
    r.SetInt16(8, 10);
    r.SetInt16(10, 20);
  }
  if (row.arg.width != 0) {
    int32_t first = 0, count = 0;
    CommandArgRange(row.arg, limits, &first, &count);
    if (row.arg.width == 2)
      r.SetInt16(row.arg.offset, static_cast<int16_t>(first));
    else
      r.SetInt32(row.arg.offset, first);
  }
  return r;
}

void SetArg(CommandRecord& r, const CommandArg& arg, int32_t value) {
  if (arg.width == 2)
    r.SetInt16(arg.offset, static_cast<int16_t>(value));
  else
    r.SetInt32(arg.offset, value);
}

// The switches the debug-log rows turn on go back off.
void LogsOff() {
  for (int log = 0; log < static_cast<int>(GameLog::Count); ++log) SetGameLogSwitch(static_cast<GameLog>(log), false);
}

class CommandTableTest : public testsupport::GameHeapTest {
 protected:
  void TearDown() override { LogsOff(); }
};

}  // namespace

TEST_F(CommandTableTest, EveryRowRefusesItsBadValuesAndStaleThingsAlikeOnTwoDispatchers) {
  // Two machines of a session, each dispatcher set up as the game sets it up.
  CommandDispatcher machines[2];
  for (CommandDispatcher& d : machines) d.SetRules(GameCommandRules(true));
  const CommandLimits& limits = machines[0].Limits();
  TestCreature* creature = new (__FILE__, __LINE__) TestCreature();
  GameThingWithPos* gone = new (__FILE__, __LINE__) TestCreature();
  CommandRecord staleRef;
  staleRef.SetObject(gone);
  gone->Delete();  // freed: its offset and key now name nothing

  // Each case's result and reason on both machines.
  auto both = [&](const CommandRecord& r, CommandResult result, CommandRefusal why, const std::string& what) {
    for (CommandDispatcher& d : machines) {
      const CommandResult got = d.Dispatch(r, 1);
      EXPECT_EQ(got, result) << what;
      if (result == CommandResult::Refused) EXPECT_EQ(d.LastRefusal(), why) << what;
    }
  };
  int walked = 0;
  for (int code = 0; code < 256; ++code) {
    const CommandRow* row = CommandRowFor(static_cast<uint8_t>(code));
    if (row == nullptr || row->ignored) {
      CommandRecord r;
      r.SetCode(static_cast<uint8_t>(code));
      both(r, CommandResult::Ignored, CommandRefusal::None, "ignored " + std::to_string(code));
      continue;
    }
    ++walked;
    const std::string name = std::string(row->name) + " (" + std::to_string(code) + ")";
    EXPECT_EQ(row->code, code);
    const CommandRecord valid = Valid(*row, creature, limits);
    for (CommandDispatcher& d : machines)
      EXPECT_NE(d.Dispatch(valid, 1), CommandResult::Refused) << name << ": " << int(d.LastRefusal());
    if (row->arg.width != 0) {
      int32_t first = 0, count = 0;
      CommandArgRange(row->arg, limits, &first, &count);
      ASSERT_GT(count, 0) << name << " accepts no value in a game";
      for (int32_t bad : {row->arg.minusOne ? first - 2 : first - 1, first + count, 0x7FFF}) {
        CommandRecord r = valid;
        SetArg(r, row->arg, bad);
        both(r, CommandResult::Refused, row->arg.refusal, name + " value " + std::to_string(bad));
      }
    }
    if (row->cell) {
      for (auto [cellRow, column] : {std::pair{512, 10}, std::pair{10, -1}}) {
        CommandRecord r = valid;
        r.SetInt16(8, static_cast<int16_t>(cellRow));
        r.SetInt16(10, static_cast<int16_t>(column));
        both(r, CommandResult::Refused, CommandRefusal::CellRange, name + " cell off the map");
      }
    }
    if (row->thing != CommandThing::None) {
      CommandRecord r = valid;
      r.SetInt32(kCommandValueA, staleRef.ObjectOffset());
      r.SetInt32(kCommandValueB, static_cast<int32_t>(staleRef.ObjectKey()));
      if (row->nullThingAllowed) {
        for (CommandDispatcher& d : machines) EXPECT_NE(d.Dispatch(r, 1), CommandResult::Refused) << name;
      } else {
        both(r, CommandResult::Refused, CommandRefusal::MissingThing, name + " stale thing");
      }
    }
  }
  EXPECT_EQ(walked, kCommandRowCount - 13);  // the 13 codes without an action

  // A networked session: the debug tools are refused on both, the rest not.
  for (CommandDispatcher& d : machines) d.SetRules(GameCommandRules(false));
  for (uint8_t code = kCommandFirstCode; code <= kCommandLastCode; ++code) {
    const CommandRow& row = *CommandRowFor(code);
    if (row.ignored) continue;
    const CommandRecord r = Valid(row, creature, limits);
    if (row.cheat) {
      both(r, CommandResult::Refused, CommandRefusal::CheatsOff, std::string(row.name) + " networked");
    } else {
      for (CommandDispatcher& d : machines) EXPECT_NE(d.Dispatch(r, 1), CommandResult::Refused) << row.name;
    }
  }
  EXPECT_EQ(machines[0].RefusedCount(), machines[1].RefusedCount());
  creature->Delete();
}

namespace {

// A game state as a session sets it up: attached to a single-player
// session, or to a networked one (a lone host on the loopback address).
class GameSessionCommands : public testsupport::GameHeapTest {
 protected:
  void Start(bool networked) {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    game_->players[0].Setup(kPlayerHuman, 0, "Zero");
    TWSession* session = nullptr;
    if (networked) {
      user_.Login(u"Host", u"");
      user_.SetId(100);
      std::random_device random;
      for (int i = 0; i < 20 && !host_; ++i) {
        TWSessionCreateInfo info;
        info.host = true;
        info.address = "127.0.0.1";
        info.settings.bindAddress = "127.0.0.1";
        info.settings.portOffset = 5000 + random() % 40000;
        info.memberIds = {100};
        info.memberNames = {u"Host"};
        std::string error;
        host_ = TWSession::Create(user_, info, &error);
      }
      ASSERT_TRUE(host_);
      session = host_.get();
    } else {
      ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
      session = TheNetBase()->GetSession();
    }
    ASSERT_NE(session->IsSinglePlayer(), networked);
    game_->AttachSession(session);
  }
  void Stop() {
    if (game_ != nullptr) {
      game_->DetachSession();
      delete game_;
      game_ = nullptr;
    }
    host_.reset();
    TWNetBase::Reset(TheNetBase());
  }
  void TearDown() override {
    Stop();
    LogsOff();
  }
  CommandRecord Record(uint8_t code) {
    CommandRecord r;
    r.SetCode(code);
    return r;
  }

  GameState* game_ = nullptr;
  TWNetUser user_;
  std::unique_ptr<TWSession> host_;
};

}  // namespace

TEST_F(GameSessionCommands, TheGamesDispatcherKnowsTheBalanceTablesInEverySession) {
  for (bool networked : {false, true}) {
    SCOPED_TRACE(networked ? "networked" : "single player");
    Start(networked);
    Object* thing = new (__FILE__, __LINE__) Object(MapCoords(), nullptr);
    // A real creature (of nobody): the game's creature rows run on it.
    Creature* creature = new (__FILE__, __LINE__) Creature();
    auto withThing = [&](uint8_t code, GameThing* t, uint32_t at, int32_t value) {
      CommandRecord r = Record(code);
      r.SetObject(t);
      r.SetInt32(at, value);
      return r;
    };
    auto form3 = [&](uint8_t code, int32_t kind) {
      CommandRecord r = Record(code);
      r.SetInt16(8, 100);
      r.SetInt16(10, 200);
      r.SetInt32(12, kind);
      return r;
    };
    auto at = [&](uint8_t code, uint32_t offset, int32_t value, bool wide) {
      CommandRecord r = Record(code);
      if (wide)
        r.SetInt32(offset, value);
      else
        r.SetInt16(offset, static_cast<int16_t>(value));
      return r;
    };
    // A point off the land: the row is accepted and its handler makes
    // nothing (this fixture's map holds no land whose things it would free).
    auto offLand = [](CommandRecord r) {
      r.SetFloat(8, -1.0e6f);
      r.SetFloat(12, 0.0f);
      r.SetFloat(16, -1.0e6f);
      return r;
    };
    struct Case {
      const char* what;
      CommandRecord record;
      bool cheat;                // refused in a networked game only
      CommandRefusal why;        // None: accepted
    } cases[] = {
        {"fight move at a thing, the special strike", withThing(kCmdInterfaceThingMove, thing, 20, 4), false, CommandRefusal::None},
        {"fight move's grab form, attack high", withThing(kCmdInterfaceThingMoveGrab, thing, 20, 0), false, CommandRefusal::None},
        {"no fight move 5", withThing(kCmdInterfaceThingMove, thing, 20, 5), false, CommandRefusal::KindRange},
        {"spell move, the last spell", withThing(kCmdQueueFightMove, creature, 20, 41), false, CommandRefusal::None},
        {"no spell 42", withThing(kCmdQueueFightMove, creature, 20, 42), false, CommandRefusal::KindRange},
        {"icon spell of the last seed", at(kCmdChooseSpell, 8, 29, true), false, CommandRefusal::None},
        {"no seed 30", at(kCmdChooseSpell, 8, 30, true), false, CommandRefusal::KindRange},
        {"the last creature kind", form3(kCmdCreateCreature, 16), false, CommandRefusal::None},
        {"the other player's creature", form3(kCmdCreateOtherCreature, 0), false, CommandRefusal::None},
        {"no creature kind 17", form3(kCmdCreateOtherCreature, 17), false, CommandRefusal::KindRange},
        {"the last animal", form3(kCmdCreateLiving, 30), true, CommandRefusal::None},
        {"no animal 31", form3(kCmdCreateLiving, 31), true, CommandRefusal::KindRange},
        {"leash mode 3", at(kCmdLeashMode, 12, 3, false), false, CommandRefusal::None},
        {"no leash mode 0", at(kCmdLeashMode, 12, 0, false), false, CommandRefusal::KindRange},
        {"the last spell seed", offLand(at(kCmdCreateSpellSeed, 20, 29, true)), true, CommandRefusal::None},
        {"no spell seed 30", at(kCmdCreateSpellSeed, 20, 30, true), true, CommandRefusal::KindRange},
    };
    for (const Case& c : cases) {
      const CommandRefusal expected = networked && c.cheat ? CommandRefusal::CheatsOff : c.why;
      const CommandResult result = game_->dispatcher.Dispatch(c.record, 0);
      EXPECT_EQ(result == CommandResult::Refused, expected != CommandRefusal::None) << c.what;
      if (result == CommandResult::Refused) EXPECT_EQ(game_->dispatcher.LastRefusal(), expected) << c.what;
    }
    // The accepted creature command made the sender its creature (gone without writing its mind files).
    if (Creature* made = game_->players[0].creature) {
      made->doNotSave = 1;
      made->Remove(true);
    }
    creature->Delete();
    thing->Delete();
    Stop();
  }
}

TEST_F(GameSessionCommands, TheGamesPacketSendsOnlyWhatItsRowAccepts) {
  for (bool networked : {false, true}) {
    SCOPED_TRACE(networked ? "networked" : "single player");
    Start(networked);
    GCommandPacket& p = game_->packet;
    struct Case {
      const char* what;
      bool sent;
      CommandRefusal why;
    };
    const Case cases[] = {
        {"leash mode 3", p.SendCommandForm6(kCmdLeashMode, 3, 0), CommandRefusal::None},
        {"leash mode 4", p.SendCommandForm6(kCmdLeashMode, 4, 0), CommandRefusal::KindRange},
        {"the leash length in the form of two values", p.SendCommandForm5(kCmdLeashLength, 1, 0), CommandRefusal::WrongForm},
        {"the leash length as value C", p.SendValueC(kCmdLeashLength, 1), CommandRefusal::None},
        {"a pick-up of nothing", p.SendCommandWithThing(kCmdPickUp, 0), CommandRefusal::MissingThing},
        {"a code with no row", p.SendCommand(5), CommandRefusal::WrongForm},
        {"the ignored drop at a point", p.SendVector(kCmdDropAtPoint, CommandVector{1, 2, 3}), CommandRefusal::None},
        {"a debug tree", p.SendCommandForm3(kCmdCreateTree, 10, 10, 0), networked ? CommandRefusal::CheatsOff
                                                                                 : CommandRefusal::None},
    };
    int packed = 0;
    for (const Case& c : cases) {
      EXPECT_EQ(c.sent, c.why == CommandRefusal::None) << c.what;
      packed += c.sent ? 1 : 0;
    }
    EXPECT_EQ(p.Count(), packed);  // the refused left nothing in the packet
    EXPECT_FALSE(p.SendCommandForm6(kCmdLeashMode, 0, 0));
    EXPECT_EQ(p.LastRefusal(), CommandRefusal::KindRange);
    p.Clear();
    Stop();
  }
}

// The all-powers switch runs for the sender's player record, its mode
// checked by its row.
TEST_F(GameSessionCommands, ThePowersSwitchActsForItsSender) {
  Start(false);
  game_->players[2].Setup(kPlayerHuman, 2, "Two");
  CommandRecord r = Record(kCmdSetPowers);
  r.SetInt16(12, 3);
  EXPECT_EQ(game_->dispatcher.Dispatch(r, 2), CommandResult::Refused);
  EXPECT_EQ(game_->dispatcher.LastRefusal(), CommandRefusal::KindRange);
  EXPECT_EQ(game_->players[2].powersSwitch, 0);
  r.SetInt16(12, 2);
  EXPECT_EQ(game_->dispatcher.Dispatch(r, 2), CommandResult::Handled);
  const GPlayer& two = game_->players[2];
  EXPECT_EQ(two.powersSwitch + two.allSpells + two.powersFlag2 + two.powersFlag3, 4);
  EXPECT_EQ(game_->players[0].powersSwitch, 0);
  // Mode 1 toggles it off again.
  r.SetInt16(12, 1);
  EXPECT_EQ(game_->dispatcher.Dispatch(r, 2), CommandResult::Handled);
  EXPECT_EQ(two.powersSwitch + two.allSpells + two.powersFlag2 + two.powersFlag3, 0);
}
