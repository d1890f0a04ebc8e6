// Reading command packets and dispatching their records: every record that
// arrives from the session is checked before anything acts on it, then goes
// to the handler its code names, on behalf of the sending player.
// Contract: main (game) thread only, during the game turn's input step.
// GAME STATE: every machine reads the same blocks in the same order and so
// runs the same handlers in the same order, for every sender alike: nothing
// here knows which player is this machine's, and a record is refused only by
// a rule every machine applies alike. Handlers act on behalf of the sender
// (never "the local player") and, where they show something on the sender's
// own machine only, keep that to display. Handlers are installed by the
// subsystems that own the actions (interface, creature, leash, ...) and must
// outlive their installation.
//
// Checks (a record that fails one is refused: no handler runs):
// - the sender is a player number 0..7;
// - codes outside 6..107 and the codes the game ignores have no effect;
// - a thing reference that names a block is resolved through the game
//   heap's live-block check: a freed or reused block gives null (stale,
//   the ordinary case of a thing gone before the turn), and so does a thing
//   removed earlier whose block waits for the deferred deletion; a live block that
//   does not hold a game thing of the class the command expects is refused;
//   a command that needs its thing is refused when it resolves to null;
// - player numbers and kind indices carried in the record are in range;
// - debug tools and cheats (creating and deleting things by raw record, the
//   debug switches and logs) run only while the session allows them, a
//   setting every machine of the session holds alike.
// A packet block is checked whole before any of its records is dispatched:
// a truncated block or one whose count lies is refused with none of its
// records run.
#pragma once

#include <cstdint>

#include "game/core/command/commandrecord.h"

class GameThing;

inline constexpr int32_t kCommandPlayerCount = 8;
inline constexpr uint8_t kCommandFirstCode = 6;
inline constexpr uint8_t kCommandLastCode = 107;

// The class a command expects of its thing.
enum class CommandThing : uint8_t { None, Thing, Positioned, Creature };

enum class CommandResult : uint8_t {
  Handled,    // the handler ran
  Ignored,    // a code with no action
  NoHandler,  // checked, but nobody handles the code yet
  Refused,    // failed a check; nothing ran
};

enum class CommandRefusal : uint8_t {
  None,
  BadSender,
  NotAThing,      // the offset names a live block that is not a thing built there
  WrongClass,     // a thing of another class than the command expects
  MissingThing,   // null (stale or absent) where the command needs a thing
  PlayerRange,    // a player number out of range
  KindRange,      // a kind index out of range
  CheatsOff,      // a debug or cheat command in a session that does not allow them
  BadBlock,       // a truncated block or a lying count
};

// Index ranges the checks use; each count is the number of valid indices
// (0 accepts none). The owners of the tables set them at start-up.
struct CommandLimits {
  int32_t creatureKinds = 0;   // codes 7, 8, 78 (-1 removes instead)
  int32_t animalKinds = 0;     // code 11
  int32_t spotVisualKinds = 50;  // code 43
  int32_t seedKinds = 0;       // code 103
  int32_t spells = 0;          // code 37
  int32_t leashModes = 0;      // code 101
  int32_t fightMoves = 0;      // codes 34, 35, 90
};

// What a handler receives: the checked record, its sender and its thing
// (already of the expected class, or null where the command allows it).
struct CheckedCommand {
  const CommandRecord* record = nullptr;
  uint8_t code = 0;
  int32_t sender = 0;
  GameThing* thing = nullptr;
};

using CommandHandler = void (*)(const CheckedCommand& command, void* context);

// Packet::GetObject: null for offset 0 and for a stale reference (the block
// at the offset is not live with the record's key, or its thing was removed),
// or when the live block holds no game thing; else the thing.
GameThing* ResolveCommandThing(const CommandRecord& record);

class CommandDispatcher {
 public:
  CommandDispatcher();

  void SetHandler(uint8_t code, CommandHandler handler, void* context);
  // The session's shared setting: debug tools and cheats allowed. Every
  // machine of a session sets the same value (single player: on; a
  // networked game: off).
  void SetCheatsAllowed(bool allowed) { cheatsAllowed_ = allowed; }
  bool CheatsAllowed() const { return cheatsAllowed_; }
  void SetLimits(const CommandLimits& limits) { limits_ = limits; }
  const CommandLimits& Limits() const { return limits_; }

  // Packet::Dispatch: checks the record and runs its handler.
  CommandResult Dispatch(const CommandRecord& record, int32_t sender);
  // Reads one player's data block of a superpacket: count byte 0 and one
  // raw record (cut at the record's size), or n packed records. The block is
  // checked whole first; then its records are dispatched in order. False
  // when the block was refused.
  bool ReadBlock(const uint8_t* data, uint32_t length, int32_t sender);

  CommandRefusal LastRefusal() const { return lastRefusal_; }
  uint32_t RefusedCount() const { return refused_; }

 private:
  CommandResult Refuse(CommandRefusal why);

  struct Slot {
    CommandHandler handler = nullptr;
    void* context = nullptr;
  };
  Slot slots_[256];
  bool cheatsAllowed_ = true;
  CommandLimits limits_;
  CommandRefusal lastRefusal_ = CommandRefusal::None;
  uint32_t refused_ = 0;
};

// The rules the checks apply to a code, for tests and tools.
CommandThing CommandExpectedThing(uint8_t code);
bool CommandIsCheat(uint8_t code);
bool CommandIsIgnored(uint8_t code);
