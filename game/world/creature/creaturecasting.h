// What the creature keeps of its own casting: the visuals its hands show
// while a miracle cast from above is made, the visual of the cast-spot
// sub-action, the resurrection effect, the scripts' flag, the spell energy
// a fight allows and the hand power-up bands. The casting itself (practice,
// cost, aim, power draw, copying the player's miracle) is the creature's
// (creaturecasting.cpp).
// Contract: main (game) thread; the creature embeds it. GAME STATE: saved
// with the creature from format 257 and computed alike on every machine
// (no random numbers are drawn here).
#pragma once

#include <cstdint>

class GameArchive;
class GameThing;

// The creature-magic row's words the casting reads (byte offsets of
// CreatureActionKnownAboutEntry): the action that casts the type and the
// energy factor of its cost.
inline constexpr uint32_t kKnownCastAction = 48;
inline constexpr uint32_t kKnownEnergyFactor = 52;

// The help the creature offers when a cast fails for want of practice.
inline constexpr int32_t kHelpFailedCast = 39;
// The desire a refused cast makes dominant (the player's attention).
inline constexpr int32_t kDesireAttention = 4;
// The spot visual shown at each hand while a miracle cast from above is made.
inline constexpr int32_t kCastHandVisual = 20;
// The hand power-up bands a creature keeps.
inline constexpr int32_t kCreatureHandBands = 4;
// The sound that runs while a hand band shows.
inline constexpr int32_t kHandBandSound = 166;

struct CreatureCastingState {
  // The two hand visuals (the first at the bone paired with the hand bone,
  // the second at the hand bone) and the cast-spot visual.
  GameThing* handVisuals[2] = {};
  GameThing* castSpotVisual = nullptr;
  GameThing* resurrection = nullptr;
  uint8_t scriptFlag = 0;
  // The spell energy the body has left in a fight (0..1).
  float fightSpellEnergy = 1.0f;
  // Each band's strength and value (strength 0: the band is off).
  float bandStrength[kCreatureHandBands] = {};
  float bandValue[kCreatureHandBands] = {};

  bool AnyBand() const {
    for (float s : bandStrength)
      if (s != 0.0f) return true;
    return false;
  }
  // The references, energy, flag and bands; a read refuses an energy
  // outside 0..1, a flag not 0 or 1 or a band that is no number.
  void Archive(GameArchive& ar);
};
