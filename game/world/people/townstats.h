// TownStats: the running tally of one town (its people, room, plans,
// deaths and what it ate and built), kept in step by the town's membership
// operations and saved as one record of fixed-size fields.
// Contract: main (game) thread; part of its town's game state.
#pragma once

#include <cstdint>

#include "game/world/people/people.h"

class Abode;
class GameArchive;
class Villager;

struct TownStats {
  uint32_t adults = 0;
  uint32_t children = 0;
  uint32_t abodesWithRoom = 0;
  uint32_t plannedBuildings = 0;
  uint32_t buildingSites = 0;
  uint32_t specialAbodes = 0;
  uint32_t specialBuildingSites = 0;
  uint32_t plannedKindA = 0;
  uint32_t plannedKindB = 0;
  uint32_t buildingSitesKindB = 0;
  uint32_t freePlaces = 0;
  uint32_t adultCapacity = 0;
  uint32_t deaths = 0;
  uint32_t childrenAdded = 0;
  uint32_t childCapacity = 0;
  uint32_t abodesSinceOwnerChange = 0;
  uint32_t wonders = 0;
  uint32_t freeAdultPlaces = 0;
  uint32_t freeChildPlaces = 0;
  uint32_t bySex[2] = {};
  uint32_t deathsByJob[8] = {};
  uint32_t deathsByReason[10] = {};
  uint32_t deathsByKiller[9] = {};
  uint8_t disciplesByRole[16] = {};  // 13 roles, then 3 spare
  int32_t lastDeathTurn = 0;
  uint32_t unburied = 0;
  int32_t lastBuildingTurn = 0;
  float mealTotal = 0.0f;
  float foodThisPeriod = 0.0f;
  float workThisPeriod = 0.0f;
  float foodPerHead = 0.0f;
  float workAverage = 0.0f;
  float carriedFood = 0.0f;
  float carriedWood = 0.0f;
  float siteAmount = 0.0f;
  uint32_t spare = 0;
  uint8_t abodesByType[16] = {};

  static constexpr int32_t kDiscipleRoles = 13;

  uint32_t Population() const { return adults + children; }
  // A villager joins (+1) or leaves (-1): adults or children, by sex, the
  // meal total, the carried loads and, for a disciple, its role.
  void CountVillager(Villager* villager, int32_t sign);
  void ChildGrewUp(bool hasHome);
  // An inhabitant moves into (-1) or out of (+1) one of the town's abodes:
  // the free places of its age and the free places in all.
  void CountFreePlace(bool child, int32_t sign);
  // An abode joins (+1) or leaves (-1): its places and kind counters.
  void CountAbode(int32_t adultPlaces, int32_t childPlaces, int32_t typeIndex, bool wonder, int32_t sign);
  void RecordDeath(int32_t reason, int32_t killer, int32_t now);
  void CountDiscipleRole(int32_t role, int32_t sign);
  void UpdateConsumptionAverages();
  // Wire form: every field in declared order, 4 bytes each but the byte arrays.
  void Archive(GameArchive& ar);
};
