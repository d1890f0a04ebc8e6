// The rules the game's commands are checked against in a session: the sizes
// of the tables the commands' values index, from the balance tables, and the
// session's debug-tools setting. The game state gives them to its dispatcher
// and its packet when it is made and again when a session attaches, so a
// headless game and the drawn game check alike.
// Contract: a pure function of the session's kind, main thread. GAME STATE:
// every machine of a session computes the same rules.
#pragma once

#include "game/core/command/commandtable.h"

// Debug tools and cheats run in single player and are refused on every
// machine of a networked game.
CommandRules GameCommandRules(bool singlePlayer);
