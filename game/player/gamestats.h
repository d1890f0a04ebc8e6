// GameStats: one player's statistics for the statistics screens and the
// online report: births and deaths, population and belief extremes,
// buildings, disciples, spells, gods defeated, the creature's history and two
// time series (influence and population) that halve when full. Beside the
// per-player records stand the statistics shared by the whole game (the
// elimination counter, the load estimate, the frame-rate extremes ...),
// saved with every record; the snapshot freezes the first four players'
// records and the game totals, and the report turns a snapshot into text.
// Contract: main (game) thread. GAME STATE: each record is a game-heap thing
// owned by its player (save type 159, found by the player's number when a
// game loads); what the statistics read of this machine and of the other
// subsystems (the wall clock, the frame rate, the script machine, the help
// profile, the network session, towns, creatures, alignment) comes through
// the game context's providers and never feeds back into the game.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class Abode;
class GameOSFile;
class GPlayer;

inline constexpr int32_t kGameStatsSaveType = 159;
inline constexpr int32_t kStatSeriesCapacity = 500;
inline constexpr int32_t kStatSpellCounters = 36;
inline constexpr int32_t kStatDisciples = 8;
inline constexpr int32_t kStatsFormatNumber = 113;
inline constexpr int32_t kStatsSnapshotPlayers = 4;
inline constexpr int32_t kStatsSeriesBytes = 2012;

// A time series of 500 samples; each sample averages `window` turns.
struct StatSeries {
  float samples[kStatSeriesCapacity] = {};
  int32_t capacity = kStatSeriesCapacity;
  int32_t writePosition = 0;
  uint16_t window = 50;
  uint16_t count = 0;

  void Init();
  // Adds one turn's value; the 500th complete sample halves the series.
  void Add(float value);
  // The 2012-byte block as saved (little-endian, in field order).
  void ToBytes(uint8_t out[kStatsSeriesBytes]) const;
  // False when the block's capacity is not 500 or its position lies outside.
  bool FromBytes(const uint8_t in[kStatsSeriesBytes]);
};

// The player's towns summed (the cache of the town totals).
struct StatTownTotals {
  uint32_t turnStamp = 0;
  uint32_t population = 0;
  uint32_t males = 0;
  uint32_t females = 0;
  uint32_t capacity = 0;
  uint32_t towns = 0;
  uint32_t buildings = 0;
  uint32_t abodes = 0;
  uint32_t civic = 0;
  uint32_t wonders = 0;
};

// One town's part of the totals, as the towns' subsystem reports it.
struct StatTownPart {
  uint32_t population[2] = {};
  uint32_t males = 0;
  uint32_t females = 0;
  uint32_t capacity[2] = {};
  uint32_t abodes = 0;
  uint32_t civic = 0;
  uint8_t wonders = 0;
};

// A creature's values for the snapshot (all 0 without a creature).
struct StatCreatureValues {
  bool exists = false;
  float size = 0.0f;
  float alignment = 0.0f;
  uint32_t age = 0;
  uint32_t peopleKilled = 0, animalsKilled = 0, creaturesKilled = 0;
  uint32_t battlesFought = 0, battlesWon = 0, poos = 0, mushrooms = 0;
  float nourishment = 1.0f, life = 1.0f, tiredness = 0.0f;
};

struct GameStatsPlayerRecord {
  uint32_t colour = 0xFF000000u;
  uint32_t position = 0, leaving = 0;
  float onlineScore = 0.0f;
  float onlineParts[4] = {};
  uint32_t births = 0, deaths = 0;
  uint32_t finalPopulation = 0, finalMales = 0, finalFemales = 0, finalCapacity = 0;
  uint32_t maxPopulation = 0, maxMales = 0, maxFemales = 0;
  uint32_t minPopulation = 0, minMales = 0, minFemales = 0;
  uint32_t converted = 0;
  float averageSatisfaction = 0.0f;
  uint32_t towns = 0, buildings = 0, abodes = 0, civic = 0, wonders = 0;
  uint32_t buildingsBuilt = 0, abodesBuilt = 0, civicBuilt = 0, wondersBuilt = 0;
  uint32_t disciples[kStatDisciples] = {};
  uint32_t foodEaten = 0, woodUsed = 0, godsDefeated = 0;
  float alignmentChange = 0.0f;
  uint32_t peopleKilled = 0;
  float finalBelief = 0.0f, maxBelief = 0.0f, minBelief = 0.0f;
  float influenceArea = 0.0f;
  uint32_t artefacts = 0;
  float creatureGrowth = 0.0f, creatureAlignmentChange = 0.0f;
  uint32_t buildingsDestroyed = 0;
  uint32_t aggressiveSpells = 0, niceSpells = 0, creatureSpells = 0;
  uint32_t spells[kStatSpellCounters] = {};
  float chants = 0.0f;
  uint32_t sacrifices = 0;
  float influenceSamples[kStatSeriesCapacity] = {};
  uint32_t influenceCount = 0;
  float populationSamples[kStatSeriesCapacity] = {};
  uint32_t populationCount = 0;
  uint32_t creatureAge = 0;
  float creatureAlignment = 0.0f;
  uint32_t creaturePeopleKilled = 0, creatureAnimalsKilled = 0, creatureCreaturesKilled = 0;
  uint32_t creatureBattlesFought = 0, creatureBattlesWon = 0, creaturePoos = 0, creatureMushrooms = 0;
  float creatureHunger = 0.0f, creatureDamage = 0.0f, creatureTiredness = 0.0f;
};

struct GameStatsSnapshot {
  uint16_t playerCount = 0;
  GameStatsPlayerRecord players[kStatsSnapshotPlayers];
  // Load estimate, highest and lowest frame rate (float bits), object
  // allocations, game seconds, script instructions, format number, then the
  // thirteen help-profile values.
  uint32_t totals[20] = {};
};

// The statistics shared by the whole game (one copy).
struct GameStatsShared {
  uint32_t eliminationCounter = 0;
  uint32_t loadEstimate = 0;
  float highestFrameRate = 0.0f;
  float lowestFrameRate = 3.4028235e38f;
  uint32_t objectAllocations = 0;
  uint32_t startTime = 0;
  uint32_t formatNumber = kStatsFormatNumber;
  uint32_t startTownCount = 0;
};
GameStatsShared& TheGameStatsShared();

class GameStats : public GameThing {
 public:
  GameStats();

  // ---- GameThing ----
  GPlayer* GetPlayer() override { return player; }
  void SetLinkedThing(GameThing* thing) override;
  const char* GetDebugName() override { return "GameStats:"; }
  int32_t GetSaveType() override { return kGameStatsSaveType; }
  void Archive(GameArchive& ar) override;
  // The owning player's number (0 without one).
  void SaveInstanceIndex(GameOSFile* file) override;

  void Reset();
  // Every player's record reset, each given its player again.
  static void ResetAll();
  void StartForPlayer(GPlayer* owner);

  // ---- recording ----
  void RecordPopulation(uint32_t males, uint32_t females);
  void TrackPopulation(uint32_t males, uint32_t females) { RecordPopulation(males, females); }
  void RecordTotalBelief(float belief);
  // One more building, and one more of its group: the first of the abode's
  // kind flags 2 (abode), 4 (civic) or 0x100 (wonder), else none.
  void RecordBuildingBuilt(Abode* abode);
  void RecordDisciple(int32_t type);
  void RecordSpellCast(int32_t spellType);
  void CountSpellCast(int32_t spellType) { RecordSpellCast(spellType); }
  static void RecordDefeat(GPlayer* defeated, uint32_t leaving);

  // ---- town totals (refreshed once per game turn) ----
  const StatTownTotals& TownTotals();
  uint32_t GetTotalBuildings() { return TownTotals().buildings; }
  uint32_t GetTotalWonders() { return TownTotals().wonders; }

  // ---- the game's statistics step ----
  static void IntervalUpdate();
  // Every 10 turns (5 paused): the interval update and the frame rate.
  static void StatisticsStep(float frameRate);
  static int32_t CountRankedPlayers();

  // ---- the snapshot and the report ----
  static GameStatsSnapshot* TakeSnapshot();
  // The report text, owned by the caller (delete[]).
  static char* BuildReport(const GameStatsSnapshot* snapshot);
  static char* SnapshotAndReport();

  // --- the record, in saved order ---
  GPlayer* player = nullptr;
  uint32_t position = 0;
  uint32_t leaving = 0;
  StatTownTotals townTotals;
  uint32_t births = 0, deaths = 0;
  uint32_t maxPopulation = 0, maxMales = 0, maxFemales = 0;
  uint32_t minPopulation = 0, minMales = 0, minFemales = 0;
  uint32_t converted = 0;
  float satisfactionSum = 0.0f;
  uint32_t satisfactionCount = 0;
  uint32_t buildingsBuilt = 0, abodesBuilt = 0, civicBuilt = 0, wondersBuilt = 0;
  // Farmers, foresters, fishermen, builders, breeders, traders, missionaries, craftsmen.
  uint32_t disciples[kStatDisciples] = {};
  uint32_t foodEaten = 0, woodUsed = 0;
  StatSeries influenceSeries;
  StatSeries populationSeries;
  uint32_t godsDefeated = 0;
  float startAlignment = 0.0f;
  uint32_t peopleKilled = 0;
  float maxBelief = 0.0f;
  float minBelief = 3.4028235e38f;
  float creatureStartSize = 0.0f;
  float creatureStartAlignment = 0.0f;
  uint32_t buildingsDestroyed = 0;
  uint32_t spare[3] = {};
  // Spell types 1..35, then 41.
  uint32_t spells[kStatSpellCounters] = {};
  float chants = 0.0f;
  uint32_t sacrifices = 0;
};
