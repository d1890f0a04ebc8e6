// The island's people as a whole: the game's towns and its homeless
// villagers (the record the game state owns), and what the villagers and
// towns ask of the subsystems above the world (the players, the creature,
// magic, the temple, the help system), through PeopleNeighbours.
// Contract: main (game) thread only. GAME STATE: the record is the game's
// own (GameState holds it and binds it for its game; a test binds its own),
// so a new game or a second game starts from an empty record; the
// neighbours' answers are alike on every machine except where marked LOCAL.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"

class GPlayer;
class GameThing;
class Object;
class Town;
class Villager;
class GVillagerInfo;

// The neutral player's number (a town nobody won belongs to it).
inline constexpr int32_t kPeopleNeutralPlayer = 7;
inline constexpr int32_t kPeoplePlayers = 8;

// What villagers and towns ask of the subsystems above the world. The
// defaults are the stand-ins (no players: every town is the neutral one's,
// no reactions, advisers, alignment, temples, worship sites, desires or
// special villagers).
class PeopleNeighbours {
 public:
  virtual ~PeopleNeighbours() = default;
  // The player record of a number 0..7 (null: no such player).
  virtual GameThing* Player(int32_t /*number*/) { return nullptr; }
  virtual int32_t PlayerNumber(GameThing* /*player*/) { return kPeopleNeutralPlayer; }
  // A town joins or leaves a player's list of towns.
  virtual void PlayerAddsTown(GameThing* /*player*/, Town* /*town*/) {}
  virtual void PlayerRemovesTown(GameThing* /*player*/, Town* /*town*/) {}
  // The player adopts the town (the player's side of a change of owner:
  // its sound, reaction and visuals); it calls Town::ChangeOwner back.
  // Without players the town changes owner at once.
  virtual void AdoptTown(int32_t player, Town* town);
  // A player gains (+1) or loses (-1) a source of a spell.
  virtual void ChangeSpellCount(GameThing* /*player*/, int32_t /*spell*/, int32_t /*delta*/) {}
  // The villagers' speed: the player's factor, the game's, the belief multiplier.
  virtual float PlayerVillagerSpeed(GameThing* /*player*/) { return 1.0f; }
  virtual float GlobalVillagerSpeed() { return 1.0f; }
  virtual float BeliefSpeedMultiplier() { return 1.0f; }
  virtual bool Multiplayer() { return false; }
  virtual int32_t Difficulty() { return 0; }
  virtual float PlayerHungerFactor(GameThing* /*player*/) { return 1.0f; }
  // The map mode (0..3) and the game's influence scale.
  virtual int32_t MapMode() { return 0; }
  virtual float InfluenceScale() { return 1.0f; }
  // A death: the owner's alignment and statistics, the advisers (LOCAL).
  virtual void NoteDeath(GameThing* /*owner*/, GameThing* /*killer*/, int32_t /*cause*/) {}
  // A sacrifice counted for the killer.
  virtual void CountSacrifice(GameThing* /*killer*/) {}
  // A reaction of a kind posted at a thing (23 death, 24 disciple, 31 town
  // taken, 32 villager in hand), with a player or none.
  virtual void PostReaction(Object* /*at*/, int32_t /*kind*/, GameThing* /*player*/) {}
  // The special villager the factory may make instead (none).
  virtual Villager* CreateSpecialVillager(const MapCoords& /*at*/, GVillagerInfo* /*kind*/, uint32_t /*age*/,
                                          int32_t /*creationFlag*/) {
    return nullptr;
  }
  // The player of the villager's last thrower (null: none).
  virtual GameThing* ThrowerPlayer(Villager* /*villager*/) { return nullptr; }
  // The entries of the game's animation table (the looks' range).
  virtual int32_t AnimationCount() { return 0; }
  // Whether the town's alarm is raised (the town's upkeep, not built: never).
  virtual bool TownAlarmed(Town* /*town*/) { return false; }
  // The town's desires (not built): their work pressure and their step.
  virtual float WorkPressure(Town* /*town*/) { return 0.0f; }
  virtual void UpdateDesires(Town* /*town*/) {}
  // The town's upkeep steps (not built): buildings' influence, artifacts,
  // calling worshippers, spell icons, planned buildings, damage, attitudes.
  virtual float BuildingsInfluence(Town* /*town*/) { return 0.0f; }
  virtual void TownUpkeep(Town* /*town*/) {}
  // LOCAL: a town was won or lost (the help system's hint).
  virtual void TownChangedHands(Town* /*town*/, GameThing* /*from*/, GameThing* /*to*/) {}
  // The influence rings are drawn again (local drawing of shared values).
  virtual void RequestInfluenceRedraw() {}
};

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
  // Installed by the game (null: the stand-ins); not owned.
  PeopleNeighbours* neighbours = nullptr;

  PeopleNeighbours& Neighbours();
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
PeopleNeighbours& ThePeopleNeighbours();
