// The creature's help: when the spirit advisers explain what the creature
// does, learnt or needs. Advice is asked for by a help row (0..41) and an
// argument; a row refuses, shows at once (its handler pushes a text number
// and starts a help script) or waits in the row's queue; once a turn the
// first waiting advice is shown and the creature looks for a physical or
// mental problem worth explaining.
//
// Contract: main (game) thread. LOCAL: advice is only ever given for this
// machine's player's creature, so the help state (the record below, kept in
// the creature but never saved or hashed, and the last-help turn) differs
// between machines and nothing of game state reads it. The advice goes to a
// CreatureHelpAdviser; the game has none of its own yet (the stand-in keeps
// the advice given).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"

class Creature;
class GameThing;

inline constexpr int32_t kCreatureHelpRows = 42;
inline constexpr int32_t kCreatureProblemChecks = 12;

// A waiting or shown piece of advice of a row.
struct CreatureHelpEntry {
  int32_t argument = 0;
  GameThing* pointer = nullptr;
  MapCoords position;
  bool hasPosition = false;
  int32_t shownTurn = 0;
  int32_t pending = 0;
};

// The creature's help state (creation values).
struct CreatureHelpState {
  int32_t level = 10;
  // Set by the development stages' advice; while set, other advice waits.
  int32_t stageHelp = 0;
  std::vector<CreatureHelpEntry> queues[kCreatureHelpRows];
  int32_t lastPhysicalCheck = 0;
  int32_t lastProblemHelp = 0;
  int32_t problemDone[kCreatureProblemChecks] = {};
  int32_t problemTimes[kCreatureProblemChecks] = {};
  int32_t alternation = 0;
  // Set (outside multiplayer) when stacked advice was shown.
  int32_t stackedShown = 0;
};

// Where advice goes and what the help asks of the world around it (LOCAL).
class CreatureHelpAdviser {
 public:
  virtual ~CreatureHelpAdviser() = default;
  virtual bool SpiritBusy() = 0;
  // The help system's creature-help switch.
  virtual bool CreatureHelpOn() = 0;
  virtual bool InsideTemple() = 0;
  virtual bool Multiplayer() = 0;
  virtual int32_t LandNumber() = 0;
  // The local player's number (-1: none).
  virtual int32_t LocalPlayer() = 0;
  // The script stack: reset, a number pushed, a help script started.
  virtual void ResetStack() = 0;
  virtual void Push(float value) = 0;
  virtual void StartScript(const char* name) = 0;
};

// Stand-in: no adviser of the game's own reaches the script host (the script stack's push and reset, starting
// a help script), the spirit's busy test, the creature-help switch, the temple or the land number: the adviser
// keeps each piece of advice as text ("push N", "script NAME", "reset"), the spirit is never busy, creature
// help is on, the game is never inside the temple, single player on land 0, and the local player is the local
// control's. Replaced by: the help system's adviser (HelpSystem::IsSpiritBusy, ScriptDLL::Push,
// GScript::StartScript).
class CreatureHelpStandIn : public CreatureHelpAdviser {
 public:
  bool SpiritBusy() override { return false; }
  bool CreatureHelpOn() override { return true; }
  bool InsideTemple() override { return false; }
  bool Multiplayer() override { return false; }
  int32_t LandNumber() override { return 0; }
  int32_t LocalPlayer() override;
  void ResetStack() override { given.emplace_back("reset"); }
  void Push(float value) override;
  void StartScript(const char* name) override { given.push_back(std::string("script ") + name); }
  std::vector<std::string> given;
};

// The adviser the help uses (the stand-in when none was set); a test may
// set its own (null: back to the stand-in). Per game.
CreatureHelpAdviser& CreatureHelpAdviserInUse();
void SetCreatureHelpAdviser(CreatureHelpAdviser* adviser);

// A row's fixed record.
struct CreatureHelpRow {
  const char* label;
  int32_t level;
  int32_t range;
  bool inViewCondition;
  bool queued;
  bool single;
};
const CreatureHelpRow& CreatureHelpRowOf(int32_t row);

namespace creaturehelp {
// Creation values.
void InitHelpState(Creature& c);
// Asks for advice (row, argument, the thing and the place it is about, or
// none; force shows it even while busy or sleeping).
void GiveHelp(Creature& c, int32_t row, int32_t argument, GameThing* pointer, const MapCoords* position, bool force);
// Once a turn: the first pending advice in row and queue order.
void ShowQueuedHelp(Creature& c);
// Once a turn: a physical problem, the current desire, a mental problem.
void CheckProblemsForHelp(Creature& c);
void ClearHelpQueue(Creature& c, int32_t row);
void ClearAllHelpQueues(Creature& c);
// The game turn of the last advice given (0: none yet).
int32_t LastHelpTurn();
}  // namespace creaturehelp
