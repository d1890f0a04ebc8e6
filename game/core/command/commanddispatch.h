// Reading command packets and dispatching their records: every record that
// arrives from the session is checked before anything acts on it, then goes
// to the handler its code's row names, on behalf of the sending player.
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
// Checks (a record that fails one is refused: no handler runs): the sender
// is a player number 0..7; then the record's row in the command table
// (commandtable.h, CheckCommand) decides: codes outside 6..107 and the codes
// the game ignores have no effect; debug tools and cheats run only while the
// session allows them; the value a row carries is in its range and its map
// cell on the map; a thing reference that names a block is resolved through
// the game heap's live-block check: a freed or reused block gives null
// (stale, the ordinary case of a thing gone before the turn), and so does a
// thing removed earlier whose block waits for the deferred deletion; a live
// block that does not hold a game thing of the class the row expects is
// refused; a row that needs its thing is refused when it resolves to null.
// A packet block is checked whole before any of its records is dispatched:
// a truncated block or one whose count lies is refused with none of its
// records run.
#pragma once

#include <cstdint>

#include "game/core/command/commandrecord.h"
#include "game/core/command/commandtable.h"

class GameThing;

enum class CommandResult : uint8_t {
  Handled,    // the handler ran
  Ignored,    // a code with no action
  NoHandler,  // checked, but nobody handles the code yet
  Refused,    // failed a check; nothing ran
};

// What a handler receives: the checked record, its sender, its thing
// (already of the expected class, or null where the row allows it) and its
// row's variant (what the codes sharing one slot are told apart by).
struct CheckedCommand {
  const CommandRecord* record = nullptr;
  uint8_t code = 0;
  int32_t sender = 0;
  GameThing* thing = nullptr;
  uint8_t variant = 0;
};

using CommandHandler = void (*)(const CheckedCommand& command, void* context);

class CommandDispatcher {
 public:
  CommandDispatcher();

  // Installs the handler of the code's slot (its row's): codes that share a
  // slot share the handler. Codes without an action have none.
  void SetHandler(uint8_t code, CommandHandler handler, void* context);
  // The handler installed for the code's slot (null for none), and its
  // context: a tool that takes a code over can hand on what it does not act on.
  CommandHandler HandlerOf(uint8_t code, void** context) const;
  // The session's rules (the game state sets them at session start, alike
  // on every machine; the game's packet checks its records against them).
  void SetRules(const CommandRules& rules) { rules_ = rules; }
  const CommandRules& Rules() const { return rules_; }
  // The shared setting alone: debug tools and cheats allowed (single
  // player: on; a networked game: off).
  void SetCheatsAllowed(bool allowed) { rules_.cheatsAllowed = allowed; }
  bool CheatsAllowed() const { return rules_.cheatsAllowed; }
  void SetLimits(const CommandLimits& limits) { rules_.limits = limits; }
  const CommandLimits& Limits() const { return rules_.limits; }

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
  Slot slots_[kCommandLastCode + 1];  // by slot: the code of the row that owns it
  CommandRules rules_;
  CommandRefusal lastRefusal_ = CommandRefusal::None;
  uint32_t refused_ = 0;
};
