/*
 * Turns one player's received bytes into handler calls. ReadBlock decodes a block into records and
 * hands them to Dispatch, which checks a record against rules_ and calls the function held in the
 * slot its table row names. SetHandler fills those slots through the same table lookup, so codes
 * with one slot reach one function. Failures in either method go through Refuse, which keeps the
 * latest reason and a running count.
 */
#include "game/core/command/commanddispatch.h"

#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/local/debuglog.h"

namespace {

bool InRange(int32_t value, int32_t count) { return value >= 0 && value < count; }

// The debug switches' slot: the row's variant is the log.
void SwitchLogOn(const CheckedCommand& command, void*) {
  SetGameLogSwitch(static_cast<GameLog>(command.variant), true);
}

}  // namespace

CommandDispatcher::CommandDispatcher() { SetHandler(kCmdVillagerLog, SwitchLogOn, nullptr); }

// A later call for any code of the slot replaces the handler for all of them. A null handler
// empties the slot, and Dispatch then answers NoHandler.
void CommandDispatcher::SetHandler(uint8_t code, CommandHandler handler, void* context) {
  const CommandRow* row = CommandRowFor(code);
  if (row == nullptr || row->ignored) return;
  slots_[row->slot].handler = handler;
  slots_[row->slot].context = context;
}

CommandHandler CommandDispatcher::HandlerOf(uint8_t code, void** context) const {
  const CommandRow* row = CommandRowFor(code);
  if (row == nullptr) return nullptr;
  if (context != nullptr) *context = slots_[row->slot].context;
  return slots_[row->slot].handler;
}

CommandResult CommandDispatcher::Refuse(CommandRefusal why) {
  lastRefusal_ = why;
  ++refused_;
  return CommandResult::Refused;
}

CommandResult CommandDispatcher::Dispatch(const CommandRecord& record, int32_t sender) {
  if (!InRange(sender, kCommandPlayerCount)) return Refuse(CommandRefusal::BadSender);
  const CommandCheck check = CheckCommand(record, rules_);
  if (check.ignored) return CommandResult::Ignored;
  if (check.refusal != CommandRefusal::None) return Refuse(check.refusal);
  const Slot& slot = slots_[check.row->slot];
  if (slot.handler == nullptr) return CommandResult::NoHandler;
  CheckedCommand command;
  // The handler sees the caller's own record, a local in ReadBlock, so it must copy whatever it
  // keeps past the call.
  command.record = &record;
  command.code = record.Code();
  command.sender = sender;
  command.thing = check.thing;
  command.variant = check.row->variant;
  CountSync(kSyncCommands);
  slot.handler(command, slot.context);
  return CommandResult::Handled;
}

bool CommandDispatcher::ReadBlock(const uint8_t* data, uint32_t length, int32_t sender) {
  if (data == nullptr || length < 1) {
    Refuse(CommandRefusal::BadBlock);
    return false;
  }
  const uint8_t count = data[0];
  if (count == 0) {
    // One raw record: its code at byte 1 must be there.
    if (length < 3) {
      Refuse(CommandRefusal::BadBlock);
      return false;
    }
    CommandRecord record;
    const uint32_t size = length - 1 < kCommandRecordSize ? length - 1 : kCommandRecordSize;
    record.SetBlock(0, data + 1, size);
    Dispatch(record, sender);
    return true;
  }
  std::vector<CommandRecord> records(count);
  // Two form 12 records make a block of 5 bytes: position goes 1, 3, 5 and ends equal to length.
  uint32_t position = 1;
  for (uint8_t i = 0; i < count; ++i) {
    if (!UnpackCommand(data, length, position, &records[i], &position)) {
      Refuse(CommandRefusal::BadBlock);
      return false;
    }
  }
  if (position != length) {  // bytes the count does not account for
    Refuse(CommandRefusal::BadBlock);
    return false;
  }
  // A refused record does not stop the ones after it, and the result stays true: false speaks of
  // the block alone.
  for (const CommandRecord& record : records) Dispatch(record, sender);
  return true;
}
