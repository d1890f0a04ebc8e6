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

class EffectNeighbours {
 public:
  virtual ~EffectNeighbours() = default;

  // ---- the fire attached to a thing ----
  // A fire on the thing for a player; null when none can be made.
  virtual GameThing* CreateFire(Object* /*thing*/, GPlayer* /*player*/) { return nullptr; }
  virtual float FireTemperature(GameThing* /*fire*/) { return kAmbientTemperature; }
  virtual void SetFireTemperature(GameThing* /*fire*/, float /*temperature*/) {}
  virtual float FireBaseTemperature(GameThing* /*fire*/) { return kAmbientTemperature; }
  virtual float FireHeatFactor(GameThing* /*fire*/) { return 0.0f; }
  // The temperature at which the fire counts as burning.
  virtual float FireThreshold(GameThing* /*fire*/) { return 40.0f; }
  // An effect's heat reaches the fire of its target, for its player.
  virtual void ApplyHeat(Object* /*target*/, float /*heat*/, GPlayer* /*player*/) {}
  // The frame's drawing of the fire: local only.
  virtual void AdvanceFireGraphic(GameThing* /*fire*/, float /*seconds*/) {}
  // The burning thing's lighting: its colour times the tint, the flicker
  // added to its light (local only).
  virtual uint32_t FireBurnTint(GameThing* /*fire*/) { return 0xFFFFFFFFu; }
  virtual uint32_t FireFlickerLight(GameThing* /*fire*/) { return 0; }
  virtual uint32_t FrameMilliseconds() { return 0; }

  // ---- reactions ----
  // By default the game's reaction records (reactionstandin.h).
  // The newest reaction at a thing; null when none.
  virtual GameThing* FindReaction(GameThing* thing);
  virtual GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer* player);
  // The fire reaction a thing keeps (kind 34, the one made at it); storing
  // null clears it.
  virtual GameThing* FireReactionOf(GameThingWithPos* thing);
  virtual void SetFireReaction(GameThingWithPos* /*thing*/, GameThing* /*reaction*/) {}

  // ---- who is told ----
  // A creature that caused a death counts one more kill.
  virtual void CountKill(GameThing* /*creature*/) {}
  virtual void TownNotesAttack(Town* /*town*/, const EffectValues& /*effect*/, float /*amount*/) {}
  // The deed booked on an alignment: the creature's when `creature` is
  // given, else the player's.
  virtual void BookDeed(GameThing* /*creature*/, GPlayer* /*player*/, Object* /*thing*/,
                        const EffectValues& /*effect*/, float /*lifeBefore*/) {}
  // The harm a player's thing received from another player grows.
  virtual void AddHarmReceived(GPlayer* /*victim*/, GPlayer* /*by*/, float /*amount*/) {}

  // ---- delivery ----
  // The store records who gave (the giver's resource); the giver's player is
  // told where the delivery went (a guidance line, local only).
  virtual void RecordGiver(Object* /*store*/, GameThing* /*giver*/) {}
  virtual void DeliveryGuidance(Object* /*store*/, GameThing* /*giver*/) {}
};

EffectNeighbours& TheEffectNeighbours();
void SetEffectNeighbours(EffectNeighbours* neighbours);

// Heat damage: (heat - t) / t x the first effect factor x 0.1 when the
// ignition temperature t is reached, else 0 (a kind that cannot burn, t <= 0,
// takes none).
float HeatDamage(Object* thing, float heat);
