// Effects on placed things: the effect record a spell, fire, fight or
// accident applies to a thing, and the neighbours an effect reaches (the
// fire attached to a thing, reactions, the thing's town, alignment, the
// creature credited with a kill).
//
// Contract: main (game) thread, inside the game turn. GAME STATE: an effect
// changes life, fires and reactions alike on every machine; the player an
// effect counts for never falls back to this machine's player. The
// neighbours in force are installed by their owner, which keeps them alive
// (null: the do-nothing set).
#pragma once

#include <cstdint>

#include "game/world/magic/effectvalues.h"

class GameThing;
class GameThingWithPos;
class GPlayer;
class Object;
class Town;

// The temperature anywhere no fire burns (GetAmbientTemperature, mapcoords.h).
inline constexpr float kAmbientTemperature = 24.7f;

// GameThing flag: the thing takes no plain damage (ApplyDamage).
inline constexpr uint8_t kThingSparedDamage = 0x04;
// GameThing flag: no fire takes hold of the thing.
inline constexpr uint8_t kThingFireproof = 0x08;

// Reaction kinds an effect raises.
inline constexpr int32_t kReactionHarmed = 18;
inline constexpr int32_t kReactionFireNear = 34;

// Heat damage: (heat - t) / t x the first effect factor x 0.1 when the
// ignition temperature t is reached, else 0 (a kind that cannot burn, t <= 0,
// takes none).
float HeatDamage(Object* thing, float heat);
