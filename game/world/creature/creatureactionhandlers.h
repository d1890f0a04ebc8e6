// The start handlers of the creature action table, kept by family: each
// family's file owns one table of (handler number, start function) and the
// agenda looks a row's handler number up across the families. A handler
// number is registered by one family only.
// Contract: main (game) thread, inside the game turn. GAME STATE: a handler
// queues the same sub-actions on every machine (chance draws from the
// synchronised generator only); the tables are constants of the program.
#pragma once

#include <cstdint>
#include <span>

class CreatureAgenda;

// Queues the action's sub-actions on the agenda (its creature is
// `agenda.GetCreature()`); answers 0 when the action may start, non-zero
// when it fails to start.
using CreatureStartHandler = int32_t (*)(CreatureAgenda& agenda, int32_t argument);

struct CreatureStartHandlerEntry {
  int32_t handler;
  CreatureStartHandler start;
};

using CreatureStartHandlerTable = std::span<const CreatureStartHandlerEntry>;

// The families, each defined in its own file.
CreatureStartHandlerTable CreatureCoreStartHandlers();     // creatureactions.cpp: idling, home, the hand
CreatureStartHandlerTable CreatureOwnBodyStartHandlers();  // creatureactionsownbody*.cpp: eating .. wandering
CreatureStartHandlerTable CreatureFightStartHandlers();    // creatureactionsfight*.cpp: fights, impacts
CreatureStartHandlerTable CreaturePartnerStartHandlers();  // creatureactionspartner*.cpp: villagers, friends
CreatureStartHandlerTable CreatureWorldStartHandlers();    // creatureactionsworld*.cpp: runs, play, attention

// Every family in lookup order.
std::span<const CreatureStartHandlerTable> CreatureStartHandlerFamilies();

// The start function of a handler number; null when no family builds it.
CreatureStartHandler FindCreatureStartHandler(int32_t handler);

// Runs the handler on the agenda (a handler may run another's, of any
// family): 1 for no handler (-1); a handler not built yet refuses the start
// with "not implemented", as the table's own unbuilt rows do.
int32_t RunStartHandler(CreatureAgenda& agenda, int32_t handler, int32_t argument);
