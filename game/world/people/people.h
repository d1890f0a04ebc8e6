// The island's people as a whole: the game's towns and its homeless
// villagers (the record the game state owns). What the villagers and towns
// ask of the rest of the game (the players, the reactions, the statistics,
// the help) goes to those subsystems' providers in the game's context.
// Contract: main (game) thread only. GAME STATE: the record is the game's
// own (GameState holds it and binds it for its game; a test binds its own),
// so a new game or a second game starts from an empty record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/world/people/specialvillagertable.h"

class GPlayer;
class GameThing;
class Object;
class Town;
class Villager;
class GVillagerInfo;

// The neutral player's number (a town nobody won belongs to it).
inline constexpr int32_t kPeopleNeutralPlayer = 7;
inline constexpr int32_t kPeoplePlayers = 8;

// The game's people.
class People {
 public:
  People() = default;
  People(const People&) = delete;
  People& operator=(const People&) = delete;

  // The game's towns, newest first.
  std::vector<Town*> towns;
  // The game's homeless villagers (no town), newest first, and their count.
  Villager* homelessHead = nullptr;
  int32_t homelessCount = 0;
  // Counts the towns' joins of their owners (their lists' order).
  int32_t joinCounter = 0;
  // The towns' evaluated desires summed turn by turn (each truncated): a
  // check of the lock-step, not saved.
  int32_t desireSyncCounter = 0;
  // The towns' desire log while it is open (null: closed); debug text only.
  std::string* desireLog = nullptr;
  // The special villagers' entries (built on first use; their use counts
  // are cleared with the record).
  SpecialVillagerTable specials;
  // The towns of a player number (0..7) in the order their owner lists them
  // (oldest first: a town joins its owner at the end).
  std::vector<Town*> TownsOf(int32_t player) const;
  Town* FindTown(int32_t number) const;
  // Each town's turn, player by player (0..7), each player's towns in its
  // list order.
  void ProcessTowns();
  // Forgets the towns and the homeless list (the world's things go with the heap).
  void Clear();
  // The villagers living on the game's list of livings, counted anew (tests
  // and the checks compare the running totals with this).
  int32_t CountVillagers() const;
};

// The current game turn (0 without a bound game record).
int32_t PeopleTurn();

// The record the villagers and towns use: the game binds its own (null
// unbinds). Without one, towns join no game list and villagers no homeless
// list, and the neighbours are the stand-ins.
void BindPeople(People* people);
People* BoundPeople();
