/*
 * Builds the constant table of command rules and checks records against it. Rows are made at
 * compile time by chained calls on Row, each returning a changed copy, and a static_assert stops
 * the build if the finished table breaks its own rules. CheckCommand finds the row by the record's
 * code, then tests the cheat setting, the value, the map cell and the thing, and returns the first
 * refusal it meets. CheckOutgoingCommand tests the wire form and then runs the same check, so
 * sender and reader judge a record alike. Nothing here keeps mutable state: an answer follows from
 * the record, the rules, the map size and the game heap.
 */
#include "game/core/command/commandtable.h"

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/local/debuglog.h"

namespace {

using T = CommandThing;
using L = CommandLimit;
constexpr uint8_t kRaw = kCommandRawForm;

// A row under construction: the code, its name and its forms; the rest is
// added by the calls after it.
struct Row {
  CommandRow r;
  // A row with one form leaves kCommandNoForm (254) in its second slot, which CheckOutgoingCommand
  // must not take for a match.
  constexpr Row(uint8_t code, const char* name, uint8_t form, uint8_t other = kCommandNoForm) {
    r.code = code;
    r.name = name;
    r.forms[0] = form;
    r.forms[1] = other;
    // By default a code runs its own handler; Shares replaces this.
    r.slot = code;
  }
  constexpr Row Thing(CommandThing thing) const {
    Row m = *this;
    m.r.thing = thing;
    return m;
  }
  // Needs Thing in the same chain: TableHolds rejects a row that allows null but names no thing.
  // It also lets stale references through, with a null thing.
  constexpr Row OrNone() const {
    Row m = *this;
    m.r.nullThingAllowed = true;
    return m;
  }
  constexpr Row Cheat() const {
    Row m = *this;
    m.r.cheat = true;
    return m;
  }
  // The cell's two int16 fields at 8 and 10 fill the same four bytes as the thing reference's
  // offset, so a row takes either Cell or Thing, not both.
  constexpr Row Cell() const {
    Row m = *this;
    m.r.cell = true;
    return m;
  }
  // A value at `offset`, `width` bytes, valid from `first` for the limit's count.
  constexpr Row Value(uint8_t offset, uint8_t width, CommandLimit limit, int16_t first = 0) const {
    // A row has a single arg, so a second Value, Player or Choice in a chain overwrites the
    // offset, width, limit and first value set before it.
    Row m = *this;
    m.r.arg.offset = offset;
    m.r.arg.width = width;
    m.r.arg.limit = limit;
    m.r.arg.first = first;
    return m;
  }
  // Lets -1 pass ahead of the range test, as codes 7 and 8 need: their range starts at 0 and would
  // refuse it.
  constexpr Row OrMinusOne() const {
    Row m = *this;
    m.r.arg.minusOne = true;
    return m;
  }
  // A player number (0..7) at `offset`.
  constexpr Row Player(uint8_t offset, uint8_t width) const {
    // Built on Value with the Fixed limit, so the count comes from the row and not from the
    // session's limits. The refusal changes too, so a bad player number is reported as PlayerRange
    // instead of KindRange.
    Row m = Value(offset, width, L::Fixed);
    m.r.arg.count = kCommandPlayerCount;
    m.r.arg.refusal = CommandRefusal::PlayerRange;
    return m;
  }
  // Accepts 0 to count - 1: SetPowers, with a count of 3, takes 0, 1 and 2.
  constexpr Row Choice(uint8_t offset, uint8_t width, int16_t count) const {
    Row m = Value(offset, width, L::Fixed);
    m.r.arg.count = count;
    return m;
  }
  // The slot must belong to a row that runs itself. FightAtLand and FightAtLandGrab both run the
  // latter's slot, and the variant, 0 or 1, tells the handler which code came in.
  constexpr Row Shares(uint8_t slot, uint8_t variant) const {
    Row m = *this;
    m.r.slot = slot;
    m.r.variant = variant;
    return m;
  }
  // Lets a finished chain stand directly as an element of kRows.
  constexpr operator CommandRow() const { return r; }
};

// A code with no action.
constexpr CommandRow Ignored(uint8_t code, const char* name, uint8_t form = kRaw) {
  Row m(code, name, form);
  m.r.ignored = true;
  return m;
}

// The log's enum value serves as the variant, so one shared handler can tell which log a code
// means.
constexpr uint8_t LogVariant(GameLog log) { return static_cast<uint8_t>(log); }

// Forms are those of the command packet (commandrecord.h); a debug tool's
// row names the form whose fields are the ones its reader takes.
constexpr CommandRow kRows[kCommandRowCount] = {
    Row(kCmdAdoptCreature, "AdoptCreature", 7).Thing(T::Creature).Cheat(),
    Row(kCmdCreateCreature, "CreateCreature", 3).Value(12, 4, L::CreatureKinds).OrMinusOne().Cell(),
    Row(kCmdCreateOtherCreature, "CreateOtherCreature", 3).Value(12, 4, L::CreatureKinds).OrMinusOne().Cell(),
    Row(kCmdCreateCitadel, "CreateCitadel", 3).Cell().Cheat(),
    Row(kCmdLeashPull, "LeashPull", 7).Thing(T::Positioned).OrNone(),
    Row(kCmdCreateLiving, "CreateLiving", 3).Value(12, 4, L::AnimalKinds).Cell().Cheat(),
    Ignored(12, "Unused12"),
    Ignored(13, "Unused13"),
    Row(kCmdCreateBalls, "CreateBalls", 5).Cheat(),
    Row(kCmdFightAtLandGrab, "FightAtLandGrab", 8).Shares(kCmdFightAtLandGrab, 1),
    Row(kCmdFightAtLand, "FightAtLand", 8).Shares(kCmdFightAtLandGrab, 0),
    Row(kCmdApplyHeldTo, "ApplyHeldTo", 16).Thing(T::Thing),
    Row(kCmdApplyHeldAt, "ApplyHeldAt", 15),
    Row(kCmdPickUp, "PickUp", 7).Thing(T::Thing),
    Ignored(kCmdDropAtPoint, "DropAtPoint", 8),
    Row(kCmdHandAndCamera, "HandAndCamera", 24, 31),
    Row(kCmdHandPosition, "HandPosition", 29),
    Row(kCmdCameraPosition, "CameraPosition", 30),
    Ignored(24, "Unused24"),
    Ignored(25, "Unused25"),
    Row(kCmdEndLockedApply, "EndLockedApply", 4).Thing(T::Thing),
    Row(kCmdLock, "Lock", 7).Thing(T::Thing),
    Row(kCmdUnlock, "Unlock", 7).Thing(T::Thing),
    Row(kCmdInterfaceAction, "ReleaseHeld", 12),
    Row(kCmdStopCharging, "StopCharging", 12),
    Row(kCmdGive, "Give", 4).Thing(T::Thing),
    Row(kCmdInteract, "Interact", 7).Thing(T::Thing),
    Row(kCmdInteractOther, "InteractOther", 7).Cheat(),
    Row(kCmdInterfaceThingMove, "FightAtThing", 4).Thing(T::Thing).Value(20, 4, L::FightMoves).Shares(kCmdInterfaceThingMove, 0),
    Row(kCmdInterfaceThingMoveGrab, "FightAtThingGrab", 4).Thing(T::Thing).Value(20, 4, L::FightMoves).Shares(kCmdInterfaceThingMove, 1),
    Row(kCmdEndFightMove, "EndFightMove", 5),
    Row(kCmdChooseSpell, "CastIconSpell", 5).Value(8, 4, L::SeedKinds),
    Row(kCmdCastGestureSpell, "CastGestureSpell", 5),
    Row(kCmdCreatureReaction, "CreatureReaction", 18).Thing(T::Creature),
    Row(kCmdMoveTotem, "MoveTotem", 14).Thing(T::Positioned),
    Row(kCmdTotemHeight, "TotemHeight", 26).Thing(T::Positioned),
    Ignored(42, "Unused42"),
    Row(kCmdCreateSpotVisual, "CreateSpotVisual", 9).Value(20, 4, L::SpotVisualKinds),
    Row(kCmdScriptClick, "ScriptClick", 14).Thing(T::Thing).OrNone(),
    Ignored(45, "Unused45"),
    Row(kCmdCreateTree, "CreateTree", 3).Cell().Cheat(),
    Row(kCmdPuzzleClick, "PuzzleClick", 8),
    Ignored(48, "Unused48"),
    Ignored(49, "Unused49"),
    Row(kCmdEmptyOperation, "EmptyOperation", 12).Cheat(),
    Row(kCmdEmptyOperationOther, "EmptyOperationOther", 12).Cheat(),
    Ignored(52, "Unused52"),
    Ignored(53, "Unused53"),
    Row(kCmdMindDisplay, "MindDisplay", 12).Cheat(),
    Row(kCmdLessonChooser, "LessonChooser", 26).Thing(T::Creature).Cheat(),
    Row(kCmdMindControl, "MindControl", 7).Thing(T::Creature),
    Row(kCmdCreatureFeedback, "CreatureFeedback", 3).Player(8, 2),
    Row(kCmdSetPowers, "SetPowers", 6).Choice(12, 2, 3).Cheat(),
    Ignored(59, "Unused59"),
    Ignored(60, "Unused60"),
    Row(kCmdScreenMessage, "ScreenMessage", 19).Cheat(),
    Row(kCmdLeashLength, "LeashLength", 27),
    Row(kCmdCreatureToHand, "CreatureToHand", 12).Cheat(),
    Row(kCmdSpinThing, "SpinThing", 17).Thing(T::Positioned),
    Row(kCmdQuitGame, "QuitGame", 12),
    Row(kCmdLearningNext, "LearningNext", 7).Player(8, 4),
    Row(kCmdLearningPrevious, "LearningPrevious", 7).Player(8, 4),
    Row(kCmdVillagerLog, "VillagerLog", 12).Cheat().Shares(kCmdVillagerLog, LogVariant(GameLog::Villagers)),
    Row(kCmdCreatureLog, "CreatureLog", 12).Cheat().Shares(kCmdVillagerLog, LogVariant(GameLog::Creatures)),
    Row(kCmdSpareSwitch, "SpareSwitch", 12).Cheat().Shares(kCmdVillagerLog, LogVariant(GameLog::Spare)),
    Row(kCmdMemoryLog, "MemoryLog", 12).Cheat().Shares(kCmdVillagerLog, LogVariant(GameLog::Memory)),
    Row(kCmdChatText, "ChatText", kRaw).Shares(kCmdChatText, 0),
    Row(kCmdChatPhrase, "ChatPhrase", kRaw).Shares(kCmdChatText, 1),
    Row(kCmdRandomLog, "RandomLog", 12).Cheat().Shares(kCmdVillagerLog, LogVariant(GameLog::Rand)),
    Row(kCmdNetDebugSaveRequest, "NetDebugSaveRequest", 5),
    Row(kCmdNetDebugSave, "NetDebugSave", 5),
    Row(kCmdHandMotion, "HandMotion", 20),
    Row(kCmdSessionCreature, "SessionCreature", 12, 3).Cell(),
    Row(kCmdSetTimeOfDay, "SetTimeOfDay", 27).Cheat(),
    Row(kCmdToggleFight, "ToggleFight", 7).Thing(T::Creature),
    Row(kCmdDebugThing, "DebugThing", 26).Thing(T::Thing).Cheat(),
    Row(kCmdCreatureGiveFar, "CreatureGiveFar", 7).Thing(T::Creature),
    Row(kCmdReviveCreatures, "ReviveCreatures", 12).Cheat(),
    Row(kCmdFightQueueLonger, "FightQueueLonger", 12).Cheat(),
    Row(kCmdFightQueueShorter, "FightQueueShorter", 12).Cheat(),
    Row(kCmdAlignmentNudge, "AlignmentNudge", 26).Cheat(),
    Row(kCmdCreatureAttend, "CreatureAttend", 32).Thing(T::Creature),
    Row(kCmdCreatureCommandData, "CreatureCommandData", 28).Thing(T::Creature),
    Row(kCmdCreatureStroked, "CreatureStroked", 26).Thing(T::Creature),
    Row(kCmdQueueFightMove, "QueueSpellMove", 4).Thing(T::Creature).Value(20, 4, L::Spells),
    Row(kCmdLeashLetGo, "LeashLetGo", 12),
    Row(kCmdLeashToObject, "LeashToObject", 7).Thing(T::Positioned).OrNone(),
    Row(kCmdCreatureToObject, "CreatureToObject", 7).Thing(T::Positioned),
    Row(kCmdCreatureToPoint, "CreatureToPoint", 8),
    Row(kCmdReleaseCreature, "ReleaseCreature", 12),
    Row(kCmdPlayerDebug, "SwapMinds", 4).Thing(T::Creature).Player(20, 4).Cheat(),
    Row(kCmdSaveQuickSlot, "SaveQuickSlot", 12),
    Row(kCmdLoadQuickSlot, "LoadQuickSlot", 12),
    Row(kCmdCreatureSlapped, "CreatureSlapped", 19),
    Row(kCmdHandSide, "HandSide", 4),
    Row(kCmdLeashMode, "LeashMode", 6).Value(12, 2, L::LeashModes, 1),
    Row(kCmdAlwaysCatch, "AlwaysCatch", 7).Thing(T::Thing).Cheat(),
    Row(kCmdCreateSpellSeed, "CreateSpellSeed", 9).Value(20, 4, L::SeedKinds).Cheat(),
    Row(kCmdDirectToObject, "DirectToObject", 7).Cheat(),
    Row(kCmdDirectToPoint, "DirectToPoint", 8).Cheat(),
    Row(kCmdWorshipIcon, "WorshipIcon", 4).Thing(T::Thing),
    Row(kCmdComputerControl, "ComputerControl", 19),
};

// The table's own consistency, checked by the compiler: one row per code in
// order, a shared slot is a row that runs itself, values are 2 or 4 bytes.
constexpr bool TableHolds() {
  for (int32_t i = 0; i < kCommandRowCount; ++i) {
    const CommandRow& row = kRows[i];
    // CommandRowFor indexes by code - 6, so code 7 must sit at index 1. A row left out is caught
    // here as well: the rows after it move up, and the unfilled last element has code 0.
    if (row.code != kCommandFirstCode + i) return false;
    // Must come before the next line, which uses the slot as an index.
    if (row.slot < kCommandFirstCode || row.slot > kCommandLastCode) return false;
    const CommandRow& owner = kRows[row.slot - kCommandFirstCode];
    // Sharing goes one step only: the owner's slot is its own code. Both rows must also agree on
    // being ignored, so that an active code never leads to a slot with no action.
    if (owner.slot != owner.code || owner.ignored != row.ignored) return false;
    // ArgInRange reads a width other than 2 as an int32, so a width of 1 would take in three
    // neighbouring bytes.
    if (row.arg.width != 0 && row.arg.width != 2 && row.arg.width != 4) return false;
    if (row.nullThingAllowed && row.thing == CommandThing::None) return false;
  }
  return true;
}
static_assert(TableHolds(), "the command table's rows are out of order or inconsistent");

int32_t LimitCount(CommandLimit limit, const CommandLimits& limits) {
  switch (limit) {
    // CommandArgRange answers Fixed from the row's own count and does not ask here.
    case CommandLimit::Fixed: return 0;
    case CommandLimit::CreatureKinds: return limits.creatureKinds;
    case CommandLimit::AnimalKinds: return limits.animalKinds;
    case CommandLimit::SpotVisualKinds: return limits.spotVisualKinds;
    case CommandLimit::SeedKinds: return limits.seedKinds;
    case CommandLimit::Spells: return limits.spells;
    case CommandLimit::LeashModes: return limits.leashModes;
    case CommandLimit::FightMoves: return limits.fightMoves;
  }
  // Reached only by a value outside the enum; a count of 0 then refuses every value.
  return 0;
}

bool ArgInRange(const CommandArg& arg, const CommandRecord& record, const CommandLimits& limits) {
  // Width 0 marks a row that carries no checked value.
  if (arg.width == 0) return true;
  // Both reads are signed, so a 2-byte -1 widens to -1 and not to 65535.
  const int32_t value = arg.width == 2 ? record.Int16(arg.offset) : record.Int32(arg.offset);
  if (arg.minusOne && value == -1) return true;
  int32_t first = 0, count = 0;
  CommandArgRange(arg, limits, &first, &count);
  // LeashMode starts at 1: with a count of 3 it accepts 1 to 3, since 3 - 1 = 2 is below 3, while
  // 4 - 1 = 3 is not. A count of 0 accepts nothing.
  return value >= first && value - first < count;
}

bool CellOnMap(const CommandRecord& record) {
  const int32_t row = record.Int16(8);
  const int32_t column = record.Int16(10);
  // Cells count from 0, so a row equal to MapRowCount() is already off the map. The sign is tested
  // before the casts, which would turn a negative number into a huge one.
  return row >= 0 && column >= 0 && static_cast<uint32_t>(row) < MapRowCount() &&
         static_cast<uint32_t>(column) < MapRowLength();
}

// Works on a copy of the check and keeps its row, so the caller can still name the command. The
// thing is cleared, so a refused check never hands one out.
CommandCheck Refused(CommandCheck check, CommandRefusal why) {
  check.refusal = why;
  check.thing = nullptr;
  return check;
}

}  // namespace

const CommandRow* CommandRowFor(uint8_t code) {
  // Codes 0 to 5 and 108 to 255 have no row and would index outside the table.
  if (code < kCommandFirstCode || code > kCommandLastCode) return nullptr;
  return &kRows[code - kCommandFirstCode];
}

void CommandArgRange(const CommandArg& arg, const CommandLimits& limits, int32_t* first, int32_t* count) {
  *first = arg.first;
  *count = arg.limit == CommandLimit::Fixed ? arg.count : LimitCount(arg.limit, limits);
}

// Gives null for each kind of failure alike and does not test the class; CheckCommand is the one
// that tells the reasons apart.
GameThing* ResolveCommandThing(const CommandRecord& record) {
  const int32_t offset = record.ObjectOffset();
  if (offset == 0) return nullptr;
  GameThing* thing = LiveThingAt(offset, record.ObjectKey());
  // A thing removed earlier (its block waits for the deferred deletion) is
  // gone for every command, alike on every machine.
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 ? thing : nullptr;
}

CommandCheck CheckCommand(const CommandRecord& record, const CommandRules& rules) {
  CommandCheck check;
  check.row = CommandRowFor(record.Code());
  // An ignored code returns before the other tests and carries no refusal. The row is null here
  // when the code is unknown, so callers must test it before reading it.
  if (check.row == nullptr || check.row->ignored) {
    check.ignored = true;
    return check;
  }
  const CommandRow& row = *check.row;
  if (row.cheat && !rules.cheatsAllowed) return Refused(check, CommandRefusal::CheatsOff);
  // The reason comes from the row: PlayerRange for player numbers, KindRange for other values.
  if (!ArgInRange(row.arg, record, rules.limits)) return Refused(check, row.arg.refusal);
  if (row.cell && !CellOnMap(record)) return Refused(check, CommandRefusal::CellRange);
  // Such a row is accepted with a null thing, and the bytes at 8 and 12 are not treated as a
  // reference.
  if (row.thing == CommandThing::None) return check;

  const int32_t offset = record.ObjectOffset();
  const uint32_t key = record.ObjectKey();
  // A stale key is not refused here. It falls through with a null thing to the last test, so
  // LeashPull accepts it and PickUp answers MissingThing.
  if (offset != 0 && HeapBlockIsLive(offset, key)) {
    // A live block with the record's key: it must hold a thing of the class.
    GameThing* thing = LiveThingAt(offset, key);
    // The block is live under the record's key, so this is a wrong reference and not a stale one;
    // it is refused even where null is allowed.
    if (thing == nullptr) return Refused(check, CommandRefusal::NotAThing);
    const bool classOk = row.thing == CommandThing::Thing ||
                         (row.thing == CommandThing::Positioned && dynamic_cast<GameThingWithPos*>(thing) != nullptr) ||
                         (row.thing == CommandThing::Creature && thing->AsCreature() != nullptr);
    // Runs before the removed flag is looked at, so a removed thing of the wrong class gives
    // WrongClass, even in rows that allow null.
    if (!classOk) return Refused(check, CommandRefusal::WrongClass);
    // Removed earlier (it waits for the deferred deletion): stale, as if freed.
    if ((thing->flags & kThingRemoved) == 0) check.thing = thing;
  }
  if (check.thing == nullptr && !row.nullThingAllowed) return Refused(check, CommandRefusal::MissingThing);
  return check;
}

CommandCheck CheckOutgoingCommand(const CommandRecord& record, int form, const CommandRules& rules) {
  const CommandRow* row = CommandRowFor(record.Code());
  // kCommandNoForm is excluded by name because it fills the unused slot of one-form rows and would
  // otherwise match. HandAndCamera passes with form 24 or 31.
  if (row == nullptr || form == kCommandNoForm || (row->forms[0] != form && row->forms[1] != form)) {
    CommandCheck check;
    check.row = row;
    return Refused(check, CommandRefusal::WrongForm);
  }
  // An ignored code sent in its own form comes back with no refusal, yet Accepted() is false; a
  // sender must look at the refusal to tell the two apart.
  return CheckCommand(record, rules);
}

CommandThing CommandExpectedThing(uint8_t code) {
  const CommandRow* row = CommandRowFor(code);
  // An unknown code gives the same answer as a row that needs no thing.
  return row != nullptr ? row->thing : CommandThing::None;
}

bool CommandIsCheat(uint8_t code) {
  const CommandRow* row = CommandRowFor(code);
  return row != nullptr && row->cheat;
}

bool CommandIsIgnored(uint8_t code) {
  const CommandRow* row = CommandRowFor(code);
  // Counts a code without a row as ignored, matching CheckCommand.
  return row == nullptr || row->ignored;
}
