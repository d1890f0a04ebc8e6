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

class GameThing;
class GameThingWithPos;
class GPlayer;
class Object;
class Town;

// The temperature anywhere no fire burns (GetAmbientTemperature, mapcoords.h).
inline constexpr float kAmbientTemperature = 24.7f;

inline constexpr int32_t kEffectValueCount = 7;
// Effect value indices: heat, the two kinds of damage, healing.
inline constexpr int32_t kEffectHeat = 0;
inline constexpr int32_t kEffectDamage = 1;
inline constexpr int32_t kEffectDamage2 = 2;
inline constexpr int32_t kEffectHealing = 3;
inline constexpr int32_t kEffectValue4 = 4;

// GameThing flag: the thing takes no plain damage (ApplyDamage).
inline constexpr uint8_t kThingSparedDamage = 0x04;
// GameThing flag: no fire takes hold of the thing.
inline constexpr uint8_t kThingFireproof = 0x08;

// Reaction kinds an effect raises.
inline constexpr int32_t kReactionHarmed = 18;
inline constexpr int32_t kReactionFireNear = 34;

struct EffectValues {
  float values[kEffectValueCount] = {};
  GameThing* source = nullptr;  // the creature or thing causing it (may be null)
  GPlayer* player = nullptr;    // the stored player
  float weight = 1.0f;

  EffectValues() = default;
  // One value at an index (0..6); the others 0.
  EffectValues(int32_t index, float value, GameThing* sourceThing, float weightValue, GPlayer* storedPlayer);
  // The player the effect counts for: the source creature's player, else
  // the stored player; null when neither (never this machine's player).
  GPlayer* GetSourcePlayer() const;
};

// Heat damage: (heat - t) / t x the first effect factor x 0.1 when the
// ignition temperature t is reached, else 0 (a kind that cannot burn, t <= 0,
// takes none).
float HeatDamage(Object* thing, float heat);
