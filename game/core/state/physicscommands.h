// The dispatcher rows that act on the physics records of flying things.
// Contract: main thread, inside the game turn. GAME STATE: every machine
// runs them alike for every sender.
#pragma once

class GameState;

// Row 64: the named thing's flying record, when it has one, changes its spin
// by its speed, its scale, the factor 1.6 and the floats at 28 and 36: the
// angular momentum gains speed x scale x 1.6 x (value28, 0, -value36). A
// value that is not a finite number changes nothing.
void InstallPhysicsCommands(GameState& game);
