// Which animation an animal shows: each state names one of the animal's
// selectors, and each kind answers each selector with a fixed animation
// number, or chooses by its speed against the balance's speed bands, by the
// living's fall code, or at random (the synchronized generator). -1 keeps
// what the display shows.
// Contract: main (game) thread, inside the turn only (a choice may draw from
// the synchronized generator, so it is never made by the display's own
// updates). GAME STATE.
#pragma once

#include <cstdint>

class Animal;

enum class AnimalSelector : uint8_t {
  kMove,
  kDying,
  kDead,
  kEat,
  kStartEating,
  kFinishEating,
  kSleep,
  kChase,
  kForage,
  kInHand,
  kLanded,
  kInFlight,
  kDecide,
  kStand,
};

// The selector the state's row names (move for a state past the table).
AnimalSelector AnimalSelectorOf(int32_t state);
// The animation number the animal's kind answers for the selector. A random
// choice draws only when the turn asks (mayDraw); otherwise it answers -1.
int32_t AnimalAnimation(Animal* animal, AnimalSelector selector, bool mayDraw);
// The living's fall code: 0 normally, 1 and 2 after a landing or a knock
// down, 3 once it is dying.
int32_t AnimalFallCode(const Animal* animal);
// A speed band of the balance (low and high speed, map units a turn).
int32_t SpeedBandLow(int32_t row);
int32_t SpeedBandHigh(int32_t row);
