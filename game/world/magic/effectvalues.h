// EffectValues: the one currency of everything that harms or helps a thing:
// seven signed amounts (burn, crush, hit, heal, fly-away, alignment and
// belief modification), the reach of an area application, the thing that
// caused them, the effect row they came from and the player they are
// credited to. A set is a plain value built on the stack by the code that
// applies it; it owns nothing.
// Contract: main (game) thread, inside the game turn. GAME STATE: an area
// application visits the map's cells and things in a fixed order (cells x
// outer, z inner; each cell's fixed list, then its mobile list), so every
// machine affects the same things in the same order.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GEffectInfo;
class GameThing;
class GPlayer;
struct TW3DVector;

inline constexpr int32_t kEffectValueCount = 7;
// Effect value indices.
inline constexpr int32_t kEffectHeat = 0;  // burning; negative amounts cool
inline constexpr int32_t kEffectDamage = 1;  // crushing
inline constexpr int32_t kEffectDamage2 = 2;  // blows and impacts
inline constexpr int32_t kEffectHealing = 3;
inline constexpr int32_t kEffectValue4 = 4;  // knocking things away
inline constexpr int32_t kEffectAlignment = 5;
inline constexpr int32_t kEffectBelief = 6;

struct EffectValues {
  float values[kEffectValueCount] = {0, 0, 0, 0, 0, 1.0f, 0};
  float radius = 0.0f;          // the reach of an area application (world units)
  GameThing* source = nullptr;  // the thing causing it (may be null)
  const GEffectInfo* row = nullptr;
  GPlayer* player = nullptr;    // the credited player (may be null)

  // Values 0 but alignment modification 1; no reach, source, row or player.
  EffectValues() = default;
  // A single-value set: Init, then the value at the index (0..6).
  EffectValues(int32_t index, float value, GameThing* sourceThing, float reach, GPlayer* credited);
  // The values and reach of an effect row (a general or a miracle row).
  EffectValues(const GEffectInfo* effectRow, GameThing* sourceThing, GPlayer* credited);
  // General row n (0..11; another n gives the plain Init set).
  EffectValues(int32_t generalRow, GameThing* sourceThing, GPlayer* credited);

  void Init();
  void SetFromRow(const GEffectInfo* effectRow, GameThing* sourceThing, GPlayer* credited);
  void SetSource(GameThing* thing) { source = thing; }

  // All seven values times the factor; ScaleBy skips a factor of exactly 1.
  void Scale(float factor);
  void ScaleBy(float factor);
  void DivideValues(const float divisors[kEffectValueCount]);
  void CopyValues(const EffectValues& other);
  void AddValues(const EffectValues& other);
  void AddRowValues(const GEffectInfo* effectRow);

  // 1 when burn, crush, hit or fly-away is above 0.
  int IsPhysical() const;
  // The player the effect counts for: the source creature's player, else
  // the credited player; null when neither (never this machine's player).
  GPlayer* GetSourcePlayer() const;
  // The credited player when set, else the source's owning player, else null.
  GPlayer* GetCreditedPlayer() const;

  // Applies the set to every active thing in reach that accepts it (its
  // distance at most its own effect radius plus the reach, its height within
  // its display height plus the reach) through its effect target; the last
  // thing affected, or null. The world-position form converts first.
  GameThing* ApplyToArea(const MapCoords& centre) const;
  GameThing* ApplyToArea(const TW3DVector& centre) const;
};
