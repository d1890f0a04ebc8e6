// The villager state table: for each of the 255 states (0..254) the nine
// handlers the state machine calls (update, enter test, leave test, the
// state's saved data, the answer to a town alarm, animation, transition
// animation, pre-update). A state's number is how it is saved and how
// scripts name it. The table is a constant of the program.
// Contract: read-only, any thread. Cells are compared by the operation they
// name (a change inside one job keeps the job's bookkeeping).
#pragma once

#include <cstdint>

class GameArchive;
class Villager;

struct VillagerStateRow {
  int32_t (Villager::*update)() = nullptr;
  int32_t (Villager::*canEnter)(int32_t effective, int32_t wanted) = nullptr;
  int32_t (Villager::*accepts)(int32_t wanted) = nullptr;
  // One body writes, reads and hashes the state's data (a save handler and
  // its load twin).
  int (Villager::*data)(GameArchive& ar) = nullptr;
  bool (Villager::*townCheck)() = nullptr;
  int32_t (Villager::*animation)() = nullptr;
  int32_t (Villager::*transition)(int32_t mode, int32_t asked) = nullptr;
  void (Villager::*preUpdate)() = nullptr;
  // Whether the update is a stand-in for a part of the game not built yet.
  bool standIn = false;
};

// The row of a state 0..254; null outside.
const VillagerStateRow* VillagerStateRowOf(int32_t asked);
