// The hand's side of the reward chests: a click of the chest's own player's
// hand (the interact command) opens a closed chest lying on the ground; any
// other hand, or a chest falling or open, is refused.
// Contract: main (game) thread, inside command handlers. GAME STATE: alike
// on every machine; the hand statuses are saved things.
#pragma once

// The hand's type table for chests; idempotent (a constant of the program).
void RegisterRewardHandOperations();

#include <cstdint>

class Reward;

// A closed chest on the ground opens and gives the first content its record
// names: food, wood, belief of its town, an object, a scaffold for its
// town's workshop, the progress reward's miracle, or its miracle (a one-off
// seed, its town's new spell, the next power-up the player lacks, or its
// gesture drawn at the chest by the local control). A falling or open chest
// is left as it is.
void OpenRewardChest(Reward& chest);
