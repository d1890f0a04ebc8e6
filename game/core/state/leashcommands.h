// The dispatcher rows of a player's leash: its mode (101: 1, 2 or 3, the
// row's range) goes to the sender's leash and chooses the matching post of
// the sender's temple heart; the leash lets the creature go (91), leads it
// to a thing or, with none, lets it go (92), and takes a length (62).
// Contract: main thread, inside the game turn. GAME STATE: every machine
// runs it alike for every sender; the post chosen is never set by a click
// alone, so the chosen post (which the scripts read) is the same everywhere.
#pragma once

class CommandDispatcher;

void InstallLeashCommands(CommandDispatcher& dispatcher);
