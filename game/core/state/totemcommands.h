// The dispatcher rows that carry a totem's new height: the level the hand
// left a totem statue at (41) and the position it pushed a totem pole to
// (40).
// Contract: main thread, inside the game turn. GAME STATE: every machine
// runs them alike for every sender; a value that is not a finite number
// changes nothing, and a level outside 0..1 is taken to its nearer end.
#pragma once

class CommandDispatcher;

// Row 41: a totem statue and the float at 16: with a town, a level above 0
// boosts the town's player's creature's first desire (0.5 at the statue),
// then the town's worship level becomes the value at once (the statue eases
// to it); without a town the statue eases there itself. The statue's hand
// height becomes its new height.
// Row 40: a totem pole and a position at 16 (x, z: map units; height): the
// level that height shows becomes the town's worship level and the pole
// stands at the level's height.
void InstallTotemCommands(CommandDispatcher& dispatcher);
