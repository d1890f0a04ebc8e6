// The interface's command handlers in the dispatcher: each command runs on
// the interface of the player that sent it (its active interface status),
// on every machine, in the turn that carries it.
// Contract: main (game) thread. GAME STATE: a handler refuses by the same
// rules everywhere (the dispatcher's checks, then the interface's own
// re-checks of the things named); none reads which player is local.
#pragma once

#include <cstdint>

class CommandDispatcher;
class GInterface;
class GInterfaceStatus;
class Object;
struct MapCoords;

// Installs the interface's handlers (the hand's actions, the fights, the
// spells, the leash release: each runs on the sender's interface) and the
// player record's all-powers switch. The player records come from
// ThePlayerWorld() at each command.
void InstallInterfaceCommands(CommandDispatcher* dispatcher);

// The interface a sender's commands act on (its active interface); null when
// the sender has none.
GInterface* SenderInterface(int32_t sender);

// Every status of every player in use, once a turn (every machine).
void UpdateAllStatuses();

// Before the world's things are deleted (a reset): every held thing leaves
// its hand and goes back into the map, so the deletion of the map's things
// takes it too.
void DropAllHeldThings();
