// The command table: one row for every command code 6..107, the only place a
// code's rules live. A row names the code, gives the wire forms its senders
// pack it in, the class of the thing it names, whether it is a debug tool
// (or cheat) or ignored, the range of the value it carries, whether it
// carries a map cell, and the handler slot it runs (codes that share an
// operation share a slot; the row's variant tells them apart).
//
// CheckCommand is the one check of a record against its row: the sender's
// packet runs it before it packs a record (with the form the record goes
// in), and every machine's dispatcher runs it before a handler acts.
// Contract: constant data and pure functions of a record and the session's
// rules (they read the game heap's live-block check for the thing named),
// main (game) thread. GAME STATE: the rules are the same on every machine,
// and so is the session's CommandRules (the game state sets it at session
// start from the balance tables and the session's kind); nothing here knows
// which player is this machine's.
#pragma once

#include <cstdint>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commandrecord.h"

class GameThing;

inline constexpr int32_t kCommandPlayerCount = 8;
inline constexpr uint8_t kCommandFirstCode = 6;
inline constexpr uint8_t kCommandLastCode = 107;
inline constexpr int32_t kCommandRowCount = kCommandLastCode - kCommandFirstCode + 1;
// A row's form slots: a raw record (a block with count byte 0, its bytes in
// the unpacked layout), and an unused slot.
inline constexpr uint8_t kCommandRawForm = 255;
inline constexpr uint8_t kCommandNoForm = 254;

// The class a command expects of its thing.
enum class CommandThing : uint8_t { None, Thing, Positioned, Creature };

// Why a record was refused. The numbers appear in logs and tests: new
// reasons go at the end.
enum class CommandRefusal : uint8_t {
  None,
  BadSender,
  NotAThing,      // the offset names a live block that is not a thing built there
  WrongClass,     // a thing of another class than the command expects
  MissingThing,   // null (stale or absent) where the command needs a thing
  PlayerRange,    // a player number out of range
  KindRange,      // a kind index or another value out of its range
  CheatsOff,      // a debug or cheat command in a session that does not allow them
  BadBlock,       // a truncated block or a lying count
  CellRange,      // a map cell off the map
  WrongForm,      // (sender only) a record packed in a form its code does not go in, or a code with no row
};

// The sizes of the tables the values of some commands index: each the
// number of valid values (0 accepts none). A bare dispatcher knows none;
// the game state sets them at session start (GameCommandRules).
struct CommandLimits {
  int32_t creatureKinds = 0;     // codes 7, 8 (-1 removes instead)
  int32_t animalKinds = 0;       // code 11
  int32_t spotVisualKinds = 50;  // code 43
  int32_t seedKinds = 0;         // codes 37 and 103
  int32_t spells = 0;            // code 90: the spell moves
  int32_t leashModes = 0;        // code 101, counted from mode 1
  int32_t fightMoves = 0;        // codes 34, 35
};

// What a session's records are checked against: the table sizes and the
// session's shared debug-tools setting (single player: on; networked: off).
struct CommandRules {
  CommandLimits limits;
  bool cheatsAllowed = true;
};

// Where the range of a row's value comes from.
enum class CommandLimit : uint8_t {
  Fixed,  // the row's own count
  CreatureKinds,
  AnimalKinds,
  SpotVisualKinds,
  SeedKinds,
  Spells,
  LeashModes,
  FightMoves,
};

// The value a row carries and checks: a signed field of `width` bytes (0:
// none) at `offset`, valid from `first` for the limit's count of values
// (Fixed: `count`), and -1 too where `minusOne` says so.
struct CommandArg {
  uint8_t offset = 0;
  uint8_t width = 0;
  CommandLimit limit = CommandLimit::Fixed;
  int16_t first = 0;
  int16_t count = 0;
  bool minusOne = false;
  CommandRefusal refusal = CommandRefusal::KindRange;
};

struct CommandRow {
  uint8_t code = 0;
  const char* name = "";
  uint8_t forms[2] = {kCommandNoForm, kCommandNoForm};
  CommandThing thing = CommandThing::None;
  bool nullThingAllowed = false;  // the handler has a part without the thing
  bool cheat = false;
  bool ignored = false;
  bool cell = false;              // a map cell: row int16 at 8, column int16 at 10
  CommandArg arg;
  uint8_t slot = 0;               // the code whose handler runs it
  uint8_t variant = 0;            // what the slot's handler tells apart by
};

// The row of a code; null outside 6..107.
const CommandRow* CommandRowFor(uint8_t code);
// The range a value of the row's argument must lie in: [*first, *first + *count).
void CommandArgRange(const CommandArg& arg, const CommandLimits& limits, int32_t* first, int32_t* count);

// The outcome of the check: ignored (no row, or a row with no action),
// refused with a reason, or accepted with the row and the thing resolved
// (of the expected class, or null where the row allows it).
struct CommandCheck {
  const CommandRow* row = nullptr;
  bool ignored = false;
  CommandRefusal refusal = CommandRefusal::None;
  GameThing* thing = nullptr;
  bool Accepted() const { return !ignored && refusal == CommandRefusal::None; }
};

// The record's check against its row (everything but the sender's number,
// which only the reader knows).
CommandCheck CheckCommand(const CommandRecord& record, const CommandRules& rules);
// The sender's check: the record goes in one of its row's forms (a raw
// record: kCommandRawForm), then CheckCommand. An ignored code may be sent.
CommandCheck CheckOutgoingCommand(const CommandRecord& record, int form, const CommandRules& rules);

// Packet::GetObject: null for offset 0 and for a stale reference (the block
// at the offset is not live with the record's key, or its thing was removed),
// or when the live block holds no game thing; else the thing.
GameThing* ResolveCommandThing(const CommandRecord& record);

// The rows' rules, for tests and tools.
CommandThing CommandExpectedThing(uint8_t code);
bool CommandIsCheat(uint8_t code);
bool CommandIsIgnored(uint8_t code);
