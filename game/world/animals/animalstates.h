// The animal state table: 53 rows, one per animal state, each naming the
// state's update (called once a turn in the state), its enter check (called
// with the current effective state and the new one; 1 allows) and its leave
// check (called with the new state; non-zero allows). The animal's state
// machine (Animal::SetState and its turn) reads it; a state number past the
// table names no row and is refused, never read.
// Contract: main (game) thread; the table is constant. GAME STATE.
#pragma once

#include <cstdint>

class Animal;

// How a state lets the animal leave it.
enum class AnimalLeave : uint8_t {
  kAny,          // no check: every change is allowed
  kEndWalk,      // the route and the reaction source are dropped; allowed
  kEndReaction,  // Animal::LeaveReaction; allowed
  kAlways,       // allowed
  kFlight,       // only into 11, 13 to 17 and 24
  kHand,         // only into 10, 11 and 13 to 17
  kScript,       // the living's script bookkeeping; allowed
};

struct AnimalStateRow {
  int32_t (*update)(Animal* animal) = nullptr;  // null: answers 0
  bool alwaysEnter = false;                     // the enter check (none: no check)
  AnimalLeave leave = AnimalLeave::kAny;
};

// The row of a state, null past the table.
const AnimalStateRow* AnimalStateRowOf(int32_t state);
// Whether the leave check of a state lets the animal go into `wanted`
// (running the check's side effects).
bool AnimalLeaveAllows(Animal* animal, int32_t current, int32_t wanted);
// The states an interruption may always take an animal to out of flight or
// the hand: landing, dying and the hand.
bool AnimalInterruptionAllows(AnimalLeave leave, int32_t wanted);
