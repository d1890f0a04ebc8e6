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
// between machines and nothing of game state reads it. The advice goes to
// the game world's CreatureHelpAdviser, whose script side only this
// machine's help acts on.
#pragma once

#include <cstdint>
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

// The adviser the help uses: the one set in this game world, the game's own
// (the game state sets it, and a test may set its own); with none set no
// advice is given (creature help is off and nobody's creature is the local
// player's). Answers the one set before.
CreatureHelpAdviser& CreatureHelpAdviserInUse();
CreatureHelpAdviser* SetCreatureHelpAdviser(CreatureHelpAdviser* adviser);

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
