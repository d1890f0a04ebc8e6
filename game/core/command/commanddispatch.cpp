#include "game/core/command/commanddispatch.h"

#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/local/debuglog.h"

namespace {

bool InList(uint8_t code, std::initializer_list<uint8_t> list) {
  for (uint8_t c : list)
    if (c == code) return true;
  return false;
}

// Codes with no action on the reader's side.
bool IsIgnoredCode(uint8_t code) {
  if (code < kCommandFirstCode || code > kCommandLastCode) return true;
  return InList(code, {10, 12, 13, 20, 24, 25, 42, 44, 45, 47, 48, 49, 52, 53, 59, 60});
}

// Debug tools and cheats, sent only as raw records by debug tools: creating
// and deleting things, the debug switches and logs, minds and lives. They run
// on every machine or on none, by the session's shared setting. The ordinary
// commands (8, 75, 76 among them) run for every sender.
bool IsCheatCode(uint8_t code) {
  return InList(code, {6, 9, 11, 14, 33, 35, 46, 50, 51, 54, 55, 58, 61, 63, 68, 69, 70, 71, 74, 79, 80, 81, 83, 84,
                       85, 86, 96, 102, 103, 104, 105});
}

CommandThing ExpectedThing(uint8_t code) {
  if (InList(code, {17, 19, 26, 27, 28, 31, 32, 34, 35, 81, 102, 106})) return CommandThing::Thing;
  if (InList(code, {40, 41, 64, 92, 93})) return CommandThing::Positioned;
  if (InList(code, {6, 39, 56, 82, 87, 88, 89, 90})) return CommandThing::Creature;
  return CommandThing::None;
}

// Commands whose handler has a meaningful part without the thing.
bool NullThingAllowed(uint8_t code) { return code == kCmdLeashToObject; }

bool InRange(int32_t value, int32_t count) { return value >= 0 && value < count; }

bool CellOnMap(const CommandRecord& record) {
  const int32_t row = record.Int16(8);
  const int32_t column = record.Int16(10);
  return row >= 0 && column >= 0 && static_cast<uint32_t>(row) < MapRowCount() &&
         static_cast<uint32_t>(column) < MapRowLength();
}

void SwitchLogOn(const CheckedCommand& command, void*) {
  switch (command.code) {
    case kCmdVillagerLog:
      SetGameLogSwitch(GameLog::Villagers, true);
      break;
    case kCmdCreatureLog:
      SetGameLogSwitch(GameLog::Creatures, true);
      break;
    case kCmdSpareSwitch:
      SetGameLogSwitch(GameLog::Spare, true);
      break;
    case kCmdMemoryLog:
      SetGameLogSwitch(GameLog::Memory, true);
      break;
    case kCmdRandomLog:
      SetGameLogSwitch(GameLog::Rand, true);
      break;
    default:
      break;
  }
}

}  // namespace

GameThing* ResolveCommandThing(const CommandRecord& record) {
  const int32_t offset = record.ObjectOffset();
  if (offset == 0) return nullptr;
  GameThing* thing = LiveThingAt(offset, record.ObjectKey());
  // A thing removed earlier (its block waits for the deferred deletion) is
  // gone for every command, alike on every machine.
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 ? thing : nullptr;
}

CommandThing CommandExpectedThing(uint8_t code) { return ExpectedThing(code); }
bool CommandIsCheat(uint8_t code) { return IsCheatCode(code); }
bool CommandIsIgnored(uint8_t code) { return IsIgnoredCode(code); }

CommandDispatcher::CommandDispatcher() {
  for (uint8_t code : {kCmdVillagerLog, kCmdCreatureLog, kCmdSpareSwitch, kCmdMemoryLog, kCmdRandomLog}) SetHandler(code, SwitchLogOn, nullptr);
}

void CommandDispatcher::SetHandler(uint8_t code, CommandHandler handler, void* context) {
  slots_[code].handler = handler;
  slots_[code].context = context;
}

CommandResult CommandDispatcher::Refuse(CommandRefusal why) {
  lastRefusal_ = why;
  ++refused_;
  return CommandResult::Refused;
}

CommandResult CommandDispatcher::Dispatch(const CommandRecord& record, int32_t sender) {
  const uint8_t code = record.Code();
  if (!InRange(sender, kCommandPlayerCount)) return Refuse(CommandRefusal::BadSender);
  if (IsIgnoredCode(code)) return CommandResult::Ignored;
  if (IsCheatCode(code) && !cheatsAllowed_) return Refuse(CommandRefusal::CheatsOff);

  // Player numbers carried in the record.
  switch (code) {
    case kCmdCreatureFeedback:
      if (!InRange(record.Int16(8), kCommandPlayerCount)) return Refuse(CommandRefusal::PlayerRange);
      break;
    case kCmdLearningNext:
    case kCmdLearningPrevious:
      if (!InRange(record.Int32(8), kCommandPlayerCount)) return Refuse(CommandRefusal::PlayerRange);
      break;
    case kCmdPlayerDebug:
      if (!InRange(record.Int32(20), kCommandPlayerCount)) return Refuse(CommandRefusal::PlayerRange);
      break;
    default:
      break;
  }

  // Kind indices and map cells.
  bool kindOk = true;
  switch (code) {
    case kCmdCreateCreature:
    case kCmdCreateOtherCreature:
      kindOk = record.Int32(12) == -1 || InRange(record.Int32(12), limits_.creatureKinds);
      if (kindOk && !CellOnMap(record)) kindOk = false;
      break;
    case kCmdCreateCitadel:
    case kCmdCreateTree:
      kindOk = CellOnMap(record);
      break;
    case kCmdCreateLiving:
      kindOk = InRange(record.Int32(12), limits_.animalKinds) && CellOnMap(record);
      break;
    case kCmdSessionCreature:
      kindOk = CellOnMap(record);
      break;
    case kCmdChooseSpell:
      kindOk = InRange(record.Int32(8), limits_.spells);
      break;
    case kCmdCreateSpotVisual:
      kindOk = InRange(record.Int32(20), limits_.spotVisualKinds);
      break;
    case kCmdLeashMode:
      kindOk = InRange(record.Int16(12), limits_.leashModes);
      break;
    case kCmdInterfaceThingMove:
    case kCmdInterfaceThingMove + 1:  // the grab button's form
    case kCmdQueueFightMove:
      kindOk = InRange(record.Int32(20), limits_.fightMoves);
      break;
    default:
      break;
  }
  if (!kindOk) return Refuse(CommandRefusal::KindRange);

  // The thing.
  GameThing* thing = nullptr;
  const CommandThing wanted = ExpectedThing(code);
  if (wanted != CommandThing::None) {
    const int32_t offset = record.ObjectOffset();
    const uint32_t key = record.ObjectKey();
    if (offset != 0 && HeapBlockIsLive(offset, key)) {
      // A live block with the record's key: it must hold a thing of the class.
      thing = LiveThingAt(offset, key);
      if (thing == nullptr) return Refuse(CommandRefusal::NotAThing);
      const bool classOk = wanted == CommandThing::Thing ||
                           (wanted == CommandThing::Positioned && dynamic_cast<GameThingWithPos*>(thing) != nullptr) ||
                           (wanted == CommandThing::Creature && thing->AsCreature() != nullptr);
      if (!classOk) return Refuse(CommandRefusal::WrongClass);
      // Removed earlier (it waits for the deferred deletion): stale, as if freed.
      if ((thing->flags & kThingRemoved) != 0) thing = nullptr;
    }
    if (thing == nullptr && !NullThingAllowed(code)) return Refuse(CommandRefusal::MissingThing);
  }

  const Slot& slot = slots_[code];
  if (slot.handler == nullptr) return CommandResult::NoHandler;
  CheckedCommand command;
  command.record = &record;
  command.code = code;
  command.sender = sender;
  command.thing = thing;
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
  for (const CommandRecord& record : records) Dispatch(record, sender);
  return true;
}
