// The hand's side of the spell seeds: a worship icon's seed put into a hand,
// a one-off seed's full seed given to the hand that clicks it, and the
// hand's operations on a held seed (use at a point, on a thing; the seed's
// answers turned into the hand's result codes, a seed that is gone taken
// out of the hand), on a one-off seed and on a worship icon (its own
// player's click takes its seed or starts and stops its charging).
// Contract: main (game) thread, inside command handlers and the turn. GAME
// STATE: alike on every machine; the hand statuses are saved things.
#pragma once

#include <cstdint>

class CommandDispatcher;
class GInterfaceStatus;
class SpellSeed;
class WorshipSpellIcon;

// The hand's type tables for seeds, one-off seeds and worship icons;
// idempotent (the tables are constants of the program).
void RegisterSeedHandOperations();

// The icon's seed (its level, its stored charge) into the status's hand, not
// ready until held for the seed rules' delay; 1 when handed over.
int GiveIconSeed(WorshipSpellIcon* icon, GInterfaceStatus* status);
// A full seed of the kind (exactly its level's cost, ready at once) into
// the status's hand; null when the hand cannot take it.
SpellSeed* GiveOneOffSeedToHand(GInterfaceStatus* status, int32_t kind, int32_t level, float strength);
// The seed's hand answers as the hand's result codes (0, 3 or 22), with a
// seed that is gone taken out of the status's hand and a seed given back to
// another kind's icon followed by that icon's seed.
int32_t FinishSeedUse(SpellSeed* seed, GInterfaceStatus* status, int answer);

// Command 103 (a one-off seed of the kind at the world point, a cheat row):
// the row's checks have passed; a point that is not finite or a kind
// outside the table makes nothing.
void InstallSeedCommands(CommandDispatcher& dispatcher);
