// Magic food and wood: the piles the food and wood miracles make, made here
// for the spell, the script command that creates piles and the scattering
// of resources (the classes are the piles', pot.h).
// Contract: main (game) thread, inside the turn. GAME STATE: the new pile
// joins the map and the game's lists as any pile does.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThing;
class PileResource;

// Kind 0 makes a MagicFood, 1 a MagicWood, any other kind nothing; the pile
// holds the amount for the owner thing, is placed at the position and
// remembers its creator (the neutral player when none is given). The pile,
// or null.
PileResource* CreateMagicResource(const MapCoords& at, GameThing* creator, int32_t kind, float amount,
                                  GameThing* ownerThing);
