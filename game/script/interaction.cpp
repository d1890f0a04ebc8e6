/*
 * Turns a level number into a row of restrictions for the installed target, and separately
 * remembers the last scripted click. A click arrives as a command: ScriptClickRow checks it and
 * hands it to one of the two Note functions, which stamp it with the current game turn. The
 * readers compare that stamp with the present turn, so an old click expires without anything
 * having to erase it. The thing and the point carry separate stamps and age independently.
 */
#include "game/script/interaction.h"

#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/script/scriptthings.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// A click is forgotten this long after it was made.
constexpr float kClickMemorySeconds = 15.0f;

struct InteractionState {
  ScriptInteractionTarget* target = nullptr;
  // The last click, set only by the command's handler on every machine.
  BaseInfo clickedThing;
  int32_t clickedThingTurn = 0;
  MapCoords clickedPoint;
  int32_t clickedPointTurn = 0;
  bool hasClickedPoint = false;
};
const PerGame<InteractionState> kPerGame;

// One level's settings in InterfaceInteraction's terms; `first` becomes keysUnrestricted and
// `second` cameraJumpsAllowed. Level 1, for example, adds bits 0x06, sets camera mask 8 with the
// pitch pair, limits the hand to 75, and gives the switches 1 and 0.
struct LevelRow {
  InterfaceInteraction::Bits bits;
  uint8_t orBits;
  int64_t mask;
  bool pitchPair;
  float hand;
  int32_t first, second;
};

constexpr InterfaceInteraction::Bits kClear = InterfaceInteraction::kBitsCleared;
constexpr InterfaceInteraction::Bits kAdd = InterfaceInteraction::kBitsAdded;

// Levels 0 to 15; level 9 is never applied (its row is unused).
const LevelRow kLevels[16] = {
    {kClear, 0, 0x1BF, false, 1800.0f, 1, 1},
    {kAdd, 6, 8, true, 75.0f, 1, 0},
    {kAdd, 6, 8, true, 1800.0f, 1, 0},
    {kAdd, 6, 2, false, 1800.0f, 1, 0},
    {kAdd, 6, 24, false, 1800.0f, 1, 0},
    {kAdd, 6, 36, false, 1800.0f, 1, 0},
    {kClear, 0, 2, false, 1800.0f, 1, 0},
    {kClear, 0, 38, false, 1800.0f, 1, 0},
    {kAdd, 6, 0, false, -1.0f, 0, 0},
    {InterfaceInteraction::kBitsUnchanged, 0, -1, false, -1.0f, -1, -1},
    {kAdd, 6, 10, true, 1800.0f, 1, 0},
    {kAdd, 6, 1, false, 1800.0f, 1, 0},
    {kAdd, 4, 0, false, -1.0f, 0, 0},
    {kAdd, 6, 26, false, 1800.0f, 1, 0},
    {kAdd, 6, 27, false, 1800.0f, 1, 0},
    {kAdd, 6, 63, false, 1800.0f, 1, 0},
};

}  // namespace

bool InterfaceInteractionRow(uint32_t level, InterfaceInteraction* out) {
  // The level is unsigned, so this one upper test also keeps a converted negative number out of
  // the table. On false `out` is left untouched.
  if (level == 9 || level > 15) return false;
  const LevelRow& r = kLevels[level];
  out->bits = r.bits;
  out->orBits = r.orBits;
  out->cameraMask = r.mask;
  out->pitchPair = r.pitchPair;
  out->handRange = r.hand;
  out->keysUnrestricted = r.first;
  out->cameraJumpsAllowed = r.second;
  return true;
}

void SetScriptInteractionTarget(ScriptInteractionTarget* target) { kPerGame->target = target; }

void ApplyInterfaceInteraction(uint32_t level) {
  auto& own = *kPerGame;
  InterfaceInteraction row;
  if (own.target == nullptr || !InterfaceInteractionRow(level, &row)) return;
  own.target->ApplyInteraction(row);
}

namespace {

int32_t Turn() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// The limit itself still counts as remembered: if 15 seconds come to 150 turns, a click of turn
// 1000 is readable through turn 1150 and forgotten from 1151.
bool Forgotten(int32_t turn) { return Turn() - turn > ScriptSecondsToTurns(kClickMemorySeconds); }

void ScriptClickRow(const CheckedCommand& c, void*) {
  if (c.thing != nullptr) {
    // A thing that is not an Object records nothing, and the command's point is not tried in its
    // place.
    if (auto* thing = dynamic_cast<Object*>(c.thing); thing != nullptr) NoteScriptClickedThing(thing);
    return;
  }
  const CommandVector v = c.record->Vector(16);
  // A NaN or infinite coordinate is dropped before the conversion to map coordinates.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  NoteScriptClickedPoint(MapCoords::FromWorldWithHeight(TW3DVector{v.x, v.y, v.z}));
}

}  // namespace

void InstallScriptClickCommands(CommandDispatcher& dispatcher) {
  dispatcher.SetHandler(kCmdScriptClick, &ScriptClickRow, nullptr);
}

// A land click forgets the clicked thing, as the hand's own record does.
void NoteScriptClickedThing(Object* thing) {
  auto& own = *kPerGame;
  own.clickedThing.Set(thing);
  own.clickedThingTurn = Turn();
}

void NoteScriptClickedPoint(const MapCoords& at) {
  auto& own = *kPerGame;
  // Tested before any write, so a click off the map leaves the earlier thing and point as they
  // were.
  if (at.IsOnMap() == 0) return;
  own.clickedThing = BaseInfo();
  own.clickedPoint = at;
  own.clickedPointTurn = Turn();
  own.hasClickedPoint = true;
}

Object* ScriptClickedThing() {
  auto& own = *kPerGame;
  if (own.clickedThing.IsEmpty() || Forgotten(own.clickedThingTurn)) return nullptr;
  return own.clickedThing.GetAs<Object>();
}

// `out` is written only when the answer is true.
bool ScriptClickedPoint(MapCoords* out) {
  auto& own = *kPerGame;
  if (!own.hasClickedPoint || Forgotten(own.clickedPointTurn)) return false;
  *out = own.clickedPoint;
  return true;
}

void ClearScriptClickedThing() { kPerGame->clickedThing = BaseInfo(); }

// Dropping the flag is enough, because the stored point and its turn are read only while it is
// set.
void ClearScriptClickedPoint() { kPerGame->hasClickedPoint = false; }

void ResetScriptClicks() {
  ClearScriptClickedThing();
  ClearScriptClickedPoint();
}
