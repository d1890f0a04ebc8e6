/*
 * Collects each player's game statistics and turns them into a text report. Recording calls raise
 * counters, highs and lows in a player's GameStats, while values common to all players, and the
 * latest snapshot, sit in one per-game state. TakeSnapshot copies the counters into fixed player
 * slots, adding figures read from the towns, creatures and alignment systems at that moment.
 * BuildReport then formats that snapshot as key and value text. Archive saves, loads or hashes a
 * record together with the shared values. Start values have to be taken by StartForPlayer before
 * growth or change since the start can mean anything.
 */
#include "game/player/gamestats.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/kernel/base.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/towns.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/footpath.h"

namespace {

// One instance per game, reached through kPerGame. The snapshot is kept here, so TakeSnapshot can
// return a pointer to it without allocating.
struct GameStatsState {
  GameStatsShared shared;
  GameStatsSnapshot snapshot;
};
const PerGame<GameStatsState> kPerGame;

// The largest finite float and the largest unsigned value serve as starting minima, so the first
// real sample is lower and replaces them.
constexpr float kLargestFloat = 3.4028235e38f;
constexpr uint32_t kLargestUnsigned = 0xFFFFFFFFu;
constexpr double kLoadPerTown = 10130.0;

// Writes the low byte first whatever the machine's byte order, so 0x01020304 is stored as 04 03 02
// 01. GetU32 is its exact inverse, and the saved byte blocks depend on the pair staying matched.
void PutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t GetU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
// Copies the bits with memcpy because reading a float through an integer pointer breaks C++
// aliasing rules. Nothing is rounded, so BitsFloat gives back the same value.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Gives null when there is no player world, so callers test one pointer for both a missing world
// and a missing player.
GPlayer* PlayerOf(int32_t number) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(number) : nullptr;
}

// Returns 0 without game data. TownTotals relies on this and never treats turn 0 as a valid cache
// stamp.
uint32_t GameTurnNow() {
  const GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

// The counter of a spell type: types 1..35 their own, 41 the last; -1 else.
int32_t SpellCounter(int32_t spellType) {
  if (spellType >= 1 && spellType <= 35) return spellType - 1;
  if (spellType == 41) return kStatSpellCounters - 1;
  return -1;
}

// The disciple counters by disciple type (6 and others are not counted).
int32_t DiscipleCounter(int32_t type) {
  // The order of the results differs from that of the types: 9 comes before 7 and 8. The results
  // index the disciples array, the archive and the report's key list, so renumbering them would
  // put old counts under other keys.
  switch (type) {
    case 1: return 0;  // farmers
    case 2: return 1;  // foresters
    case 3: return 2;  // fishermen
    case 4: return 3;  // builders
    case 5: return 4;  // breeders
    case 9: return 5;  // traders
    case 7: return 6;  // missionaries
    case 8: return 7;  // craftsmen
    default: return -1;
  }
}

// Callback for ForEachTownOf, run once per town; context is the StatTownTotals being filled. It
// only adds, so the totals must be zeroed first. The buildings total is left to TownTotals, which
// derives it from the finished sums.
void AddTownPart(const StatTownPart& part, void* context) {
  auto* t = static_cast<StatTownTotals*>(context);
  t->population += part.population[0] + part.population[1];
  t->males += part.males;
  t->females += part.females;
  t->capacity += part.capacity[0] + part.capacity[1];
  t->towns += 1;
  t->abodes += part.abodes;
  t->civic += part.civic;
  t->wonders += part.wonders;
}

// Ten words of four bytes fill the 40 bytes exactly. The order here must equal the one in
// TownTotalsFromBytes, or saved totals load into the wrong fields.
void TownTotalsToBytes(const StatTownTotals& t, uint8_t out[40]) {
  const uint32_t words[10] = {t.turnStamp, t.population, t.males, t.females, t.capacity,
                              t.towns,     t.buildings,  t.abodes, t.civic,  t.wonders};
  for (int i = 0; i < 10; ++i) PutU32(out + 4 * i, words[i]);
}

void TownTotalsFromBytes(const uint8_t in[40], StatTownTotals* t) {
  uint32_t* words[10] = {&t->turnStamp, &t->population, &t->males,  &t->females, &t->capacity,
                         &t->towns,     &t->buildings,  &t->abodes, &t->civic,   &t->wonders};
  for (int i = 0; i < 10; ++i) *words[i] = GetU32(in + 4 * i);
}

// Two decimals without the C library's locale (the report is read by a
// database, whatever this machine's settings); a value that is not finite
// (a belief minimum never lowered, times 1000) prints as 0.00.
std::string TwoDecimals(float value) {
  double v = static_cast<double>(value);
  if (!std::isfinite(v)) v = 0.0;
  const bool negative = v < 0.0;
  if (negative) v = -v;
  const auto cents = static_cast<unsigned long long>(v * 100.0 + 0.5);
  char text[64];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative && cents != 0 ? "-" : "", cents / 100, cents % 100);
  return text;
}

}  // namespace

GameStatsShared& TheGameStatsShared() { return kPerGame->shared; }

// ---------------------------------------------------------------- series

void StatSeries::Init() {
  for (float& s : samples) s = 0.0f;
  capacity = kStatSeriesCapacity;
  writePosition = 0;
  window = 50;
  count = 0;
}

// Each sample is the mean of window values, built up by adding value / window. With window 50,
// fifty calls of 10 add 0.2 each and leave 10. When the array is full, pairs of samples are
// averaged into its first half and the window doubles, so a series of fixed size keeps covering
// the whole game at a coarser step.
void StatSeries::Add(float value) {
  // Guards the array index and the division below; a series in such a state ignores the value.
  if (writePosition < 0 || writePosition >= kStatSeriesCapacity || window == 0) return;
  samples[writePosition] += value / static_cast<float>(window);
  if (++count < window) return;
  count = 0;
  if (++writePosition < capacity) return;
  // Halving in place works because the target i / 2 is never ahead of the pair being read. With
  // 500 samples, 0 and 1 go to 0, and 498 and 499 go to 249.
  for (int32_t i = 0; i < kStatSeriesCapacity; i += 2) samples[i / 2] = (samples[i] + samples[i + 1]) * 0.5f;
  // The upper half has to be cleared since Add accumulates with +=; old samples there would be
  // added to the new ones.
  for (int32_t i = kStatSeriesCapacity / 2; i < kStatSeriesCapacity; ++i) samples[i] = 0.0f;
  // Recording goes on right after the merged samples: 500 samples of 50 values become 250 of 100,
  // and the next free index is 250.
  writePosition = kStatSeriesCapacity / 2;
  window = static_cast<uint16_t>(window * 2);
}

// Fixed layout: samples from byte 0, capacity at 2000, writePosition at 2004, then window and
// count as two bytes each, low byte first. FromBytes reads the same offsets.
void StatSeries::ToBytes(uint8_t out[kStatsSeriesBytes]) const {
  for (int32_t i = 0; i < kStatSeriesCapacity; ++i) PutU32(out + 4 * i, FloatBits(samples[i]));
  PutU32(out + 2000, static_cast<uint32_t>(capacity));
  PutU32(out + 2004, static_cast<uint32_t>(writePosition));
  out[2008] = static_cast<uint8_t>(window);
  out[2009] = static_cast<uint8_t>(window >> 8);
  out[2010] = static_cast<uint8_t>(count);
  out[2011] = static_cast<uint8_t>(count >> 8);
}

// Checks every header value before writing a member, so a refused block leaves the series as it
// was. A count equal to window is refused too, because Add closes a sample at that point and count
// never rests there.
bool StatSeries::FromBytes(const uint8_t in[kStatsSeriesBytes]) {
  const auto cap = static_cast<int32_t>(GetU32(in + 2000));
  const auto position = static_cast<int32_t>(GetU32(in + 2004));
  const auto w = static_cast<uint16_t>(in[2008] | in[2009] << 8);
  const auto c = static_cast<uint16_t>(in[2010] | in[2011] << 8);
  if (cap != kStatSeriesCapacity || position < 0 || position >= kStatSeriesCapacity || w == 0 || c >= w) return false;
  for (int32_t i = 0; i < kStatSeriesCapacity; ++i) samples[i] = BitsFloat(GetU32(in + 4 * i));
  capacity = cap;
  writePosition = position;
  window = w;
  count = c;
  return true;
}

// ---------------------------------------------------------------- the record

GameStats::GameStats() {
  influenceSeries.Init();
  populationSeries.Init();
  Reset();
}

// Passing null unlinks the record from its player.
void GameStats::SetLinkedThing(GameThing* thing) { player = thing != nullptr ? thing->AsPlayer() : nullptr; }

// Also restarts the shared values, such as the elimination counter and the frame rate extremes, so
// resetting one record affects what all players' records use. The player link is cleared as well,
// and a caller that keeps the record in use has to set it again.
void GameStats::Reset() {
  auto& own = *kPerGame;
  player = nullptr;
  own.shared.eliminationCounter = 0;
  position = leaving = 0;
  births = deaths = 0;
  maxPopulation = maxMales = maxFemales = 0;
  // Minima start at the top of the range; with 0 no sample could ever be lower. A record that
  // never gets a sample keeps this value.
  minPopulation = minMales = minFemales = kLargestUnsigned;
  converted = 0;
  satisfactionSum = 0.0f;
  satisfactionCount = 0;
  buildingsBuilt = abodesBuilt = civicBuilt = wondersBuilt = 0;
  for (uint32_t& d : disciples) d = 0;
  foodEaten = woodUsed = 0;
  godsDefeated = 0;
  startAlignment = 0.0f;
  peopleKilled = 0;
  maxBelief = 0.0f;
  minBelief = kLargestFloat;
  creatureStartSize = creatureStartAlignment = 0.0f;
  buildingsDestroyed = 0;
  own.shared.loadEstimate = 0;
  own.shared.highestFrameRate = 0.0f;
  own.shared.lowestFrameRate = kLargestFloat;
  own.shared.objectAllocations = 0;
  own.shared.startTime = 0;
  for (uint32_t& s : spells) s = 0;
  chants = 0.0f;
  sacrifices = 0;
  townTotals = StatTownTotals{};
  own.shared.startTownCount = 0;
}

// Resets the records of player numbers 0 to 7, skipping numbers without a player or statistics.
void GameStats::ResetAll() {
  for (int32_t i = 0; i < 8; ++i) {
    GPlayer* p = PlayerOf(i);
    GameStats* stats = p != nullptr ? p->GetGameStats() : nullptr;
    if (stats == nullptr) continue;
    stats->Reset();
    // Reset has just cleared the link, so it is restored here.
    stats->player = p;
  }
}

// Takes the baselines that FillRecord later subtracts from the current values, such as the
// alignment. Start time and start town count are shared, so with several players the last call
// sets them.
void GameStats::StartForPlayer(GPlayer* owner) {
  auto& own = *kPerGame;
  player = owner;
  startAlignment = CurrentGame().Alignment().PlayerAlignment(owner);
  const StatCreatureValues creature = CurrentGame().Creatures().CreatureOf(owner);
  creatureStartAlignment = creature.exists ? creature.alignment : 0.0f;
  own.shared.startTime = CurrentGame().Front().WallClockSeconds();
  // Counts all towns in the list, not just the owner's. IntervalUpdate scales its load estimate by
  // this number.
  own.shared.startTownCount = static_cast<uint32_t>(FootpathTowns().size());
}

// Writes 0 when no player is linked.
void GameStats::SaveInstanceIndex(GameOSFile* file) {
  file->Save4(player != nullptr ? player->GetPlayerNumber() : 0);
}

namespace {

// The record's own values in file order. A read fills one and the
// statistics take it only once every field came in and passed.
struct StatsFields {
  uint32_t position = 0, leaving = 0;
  uint8_t towns[40] = {};
  // Same order as countFields in Archive: births, deaths, three maxima, three minima, converted.
  uint32_t counts[9] = {};
  float satisfaction = 0.0f;
  uint32_t samples = 0;
  // All buildings, abodes, civic buildings, wonders.
  uint32_t built[4] = {};
  uint32_t disciples[kStatDisciples] = {};
  uint32_t food = 0, wood = 0;
  // Influence first, then population, each in the layout of StatSeries::ToBytes.
  uint8_t series[2][kStatsSeriesBytes] = {};
  uint32_t gods = 0;
  float align = 0.0f;
  uint32_t killed = 0;
  float beliefMax = 0.0f, beliefMin = 0.0f, creatureSize = 0.0f, creatureAlign = 0.0f;
  uint32_t destroyed = 0;
  uint32_t spares[3] = {};
  uint32_t spells[kStatSpellCounters] = {};
  float chants = 0.0f;
  uint32_t sacrifices = 0;
};

}  // namespace

// Saving, loading and hashing share one list of field calls, so the order of those calls is the
// file format. Writing first copies the members into f. Reading fills f and a copy of the shared
// values, and commits them only after all checks pass, so a failed read leaves the statistics
// unchanged.
void GameStats::Archive(GameArchive& ar) {
  auto& own = *kPerGame;
  GameThing::Archive(ar);
  const bool reading = ar.Reading();
  GPlayer* owner = player;
  ar.Thing(owner);
  // A record already linked to a player accepts only data for that same player. An unlinked record
  // takes the owner from the archive.
  if (reading && ar.Ok() && player != nullptr && owner != player) {
    ar.Fail("a player's statistics name another player");
    return;
  }
  // Works on a copy because a read may fail halfway; the live values are replaced only at the end.
  GameStatsShared shared = own.shared;
  StatsFields f;
  // Used in both directions, to fill f.counts and to take it back, so the order stays the same for
  // both.
  uint32_t* countFields[9] = {&births,        &deaths,   &maxPopulation, &maxMales, &maxFemales,
                              &minPopulation, &minMales, &minFemales,    &converted};
  if (!reading) {
    f.position = position;
    f.leaving = leaving;
    TownTotalsToBytes(townTotals, f.towns);
    for (int i = 0; i < 9; ++i) f.counts[i] = *countFields[i];
    f.satisfaction = satisfactionSum;
    f.samples = satisfactionCount;
    f.built[0] = buildingsBuilt;
    f.built[1] = abodesBuilt;
    f.built[2] = civicBuilt;
    f.built[3] = wondersBuilt;
    std::memcpy(f.disciples, disciples, sizeof f.disciples);
    f.food = foodEaten;
    f.wood = woodUsed;
    influenceSeries.ToBytes(f.series[0]);
    populationSeries.ToBytes(f.series[1]);
    f.gods = godsDefeated;
    f.align = startAlignment;
    f.killed = peopleKilled;
    f.beliefMax = maxBelief;
    f.beliefMin = minBelief;
    f.creatureSize = creatureStartSize;
    f.creatureAlign = creatureStartAlignment;
    f.destroyed = buildingsDestroyed;
    std::memcpy(f.spares, spare, sizeof f.spares);
    std::memcpy(f.spells, spells, sizeof f.spells);
    f.chants = chants;
    f.sacrifices = sacrifices;
  }
  const bool local = !ar.Hashing();  // this machine's own measures: not hashed
  ar.Field(shared.eliminationCounter);
  ar.Field(f.position);
  ar.Field(f.leaving);
  ar.Bytes(f.towns, sizeof f.towns);
  ar.Fields(f.counts);
  ar.Field(f.satisfaction);
  ar.Field(f.samples);
  ar.Fields(f.built);
  ar.Fields(f.disciples);
  ar.Field(f.food);
  ar.Field(f.wood);
  ar.Bytes(f.series[0], kStatsSeriesBytes);
  ar.Bytes(f.series[1], kStatsSeriesBytes);
  ar.Field(f.gods);
  ar.Field(f.align);
  ar.Field(f.killed);
  ar.Field(f.beliefMax);
  ar.Field(f.beliefMin);
  ar.Field(f.creatureSize);
  ar.Field(f.creatureAlign);
  ar.Field(f.destroyed);
  ar.Fields(f.spares);
  // Frame rates, allocation counts and clock times differ between machines running the same game,
  // and would make their hashes differ. Saves and loads both include them, which keeps the file
  // layout equal in the two directions.
  if (local) {
    ar.Field(shared.loadEstimate);
    ar.Field(shared.highestFrameRate);
    ar.Field(shared.lowestFrameRate);
    ar.Field(shared.objectAllocations);
    ar.Field(shared.startTime);
  }
  ar.Field(shared.formatNumber);
  ar.Fields(f.spells);
  ar.Field(f.chants);
  ar.Field(f.sacrifices);
  ar.Field(shared.startTownCount);
  // Writing and hashing end here; everything below applies what was read.
  if (!reading || !ar.Ok()) return;
  // Tested after the whole read because the number sits late in the layout, behind the local
  // measures.
  if (shared.formatNumber != static_cast<uint32_t>(kStatsFormatNumber)) {
    ar.Fail("a player's statistics are of another format");
    return;
  }
  // Both series are decoded into locals first, so damage in the second does not leave the first
  // already replaced.
  StatSeries influence, population;
  if (!influence.FromBytes(f.series[0]) || !population.FromBytes(f.series[1])) {
    ar.Fail("a statistics series is damaged");
    return;
  }
  // Every player's record carries the shared values, so after several loads those of the last
  // record stand.
  own.shared = shared;
  // An archive without an owner leaves an existing link in place.
  if (owner != nullptr) player = owner;
  position = f.position;
  leaving = f.leaving;
  TownTotalsFromBytes(f.towns, &townTotals);
  for (int i = 0; i < 9; ++i) *countFields[i] = f.counts[i];
  satisfactionSum = f.satisfaction;
  satisfactionCount = f.samples;
  buildingsBuilt = f.built[0];
  abodesBuilt = f.built[1];
  civicBuilt = f.built[2];
  wondersBuilt = f.built[3];
  std::memcpy(disciples, f.disciples, sizeof disciples);
  foodEaten = f.food;
  woodUsed = f.wood;
  influenceSeries = influence;
  populationSeries = population;
  godsDefeated = f.gods;
  startAlignment = f.align;
  peopleKilled = f.killed;
  maxBelief = f.beliefMax;
  minBelief = f.beliefMin;
  creatureStartSize = f.creatureSize;
  creatureStartAlignment = f.creatureAlign;
  buildingsDestroyed = f.destroyed;
  std::memcpy(spare, f.spares, sizeof spare);
  std::memcpy(spells, f.spells, sizeof spells);
  chants = f.chants;
  sacrifices = f.sacrifices;
}

// ---------------------------------------------------------------- recording

void GameStats::RecordPopulation(uint32_t males, uint32_t females) {
  const uint32_t total = males + females;
  const uint32_t samples[3] = {total, males, females};
  uint32_t* highs[3] = {&maxPopulation, &maxMales, &maxFemales};
  uint32_t* lows[3] = {&minPopulation, &minMales, &minFemales};
  for (int i = 0; i < 3; ++i) {
    if (samples[i] > *highs[i]) *highs[i] = samples[i];
    if (samples[i] < *lows[i]) *lows[i] = samples[i];
  }
}

void GameStats::RecordTotalBelief(float belief) {
  if (belief > maxBelief) maxBelief = belief;
  // A separate test and not an else, because the first sample may have to set both ends. Belief is
  // stored unscaled; FillRecord multiplies it by 1000.
  if (belief < minBelief) minBelief = belief;
}

// The flags are tested in order and one match ends the search, so a kind of 6 counts as an abode
// and not as civic. A kind with none of the three flags raises the total alone, which can
// therefore exceed the sum of the others.
void GameStats::RecordBuildingBuilt(Abode* abode) {
  const uint32_t kind = CurrentGame().Towns().AbodeKindFlags(abode);
  ++buildingsBuilt;
  if ((kind & 2u) != 0) {
    ++abodesBuilt;
  } else if ((kind & 4u) != 0) {
    ++civicBuilt;
  } else if ((kind & 0x100u) != 0) {
    ++wondersBuilt;
  }
}

void GameStats::RecordDisciple(int32_t type) {
  const int32_t k = DiscipleCounter(type);
  if (k >= 0) ++disciples[k];
}

void GameStats::RecordSpellCast(int32_t spellType) {
  const int32_t k = SpellCounter(spellType);
  if (k >= 0) ++spells[k];
}

// Numbers players in the order they go out, so the survivor gets the highest position. With humans
// A, B and C, C's defeat gives C position 1 and one defeated god each to A and B. B's defeat then
// gives B position 2, A a second defeated god and, as the last one left, position 3.
void GameStats::RecordDefeat(GPlayer* defeated, uint32_t leavingFlag) {
  auto& own = *kPerGame;
  if (defeated == nullptr) return;
  GameStats* mine = defeated->GetGameStats();
  GameStats* last = nullptr;
  int32_t inGame = 0, out = 0;
  for (int32_t i = 0; i < 8; ++i) {
    GPlayer* p = PlayerOf(i);
    if (p == nullptr || p->type == kPlayerUnused) continue;
    ++inGame;
    // The player going out now is counted whether or not its defeated flag has been set yet.
    if (p->defeated != 0 || p == defeated) ++out;
    // Only humans still in the game are credited, and only they can become the last survivor.
    if (p == defeated || p->defeated != 0 || p->type != kPlayerHuman) continue;
    GameStats* theirs = p->GetGameStats();
    if (theirs == nullptr) continue;
    if (defeated->type == kPlayerHuman) ++theirs->godsDefeated;
    last = theirs;
  }
  // Must come before the survivor's position below, since both take the next number of the same
  // counter.
  if (defeated->type == kPlayerHuman && mine != nullptr) {
    mine->position = ++own.shared.eliminationCounter;
    mine->leaving = leavingFlag;
  }
  // All but one being out means that last, if set, is that one player. When the survivor is not
  // human, last stays null and no position is given.
  if (out == inGame - 1 && last != nullptr) last->position = ++own.shared.eliminationCounter;
}

// Recounts the towns at most once per turn and returns the stored totals otherwise, so a change
// within the turn shows up in the next one. Turn 0 is recounted on each call, because 0 is also
// the turn given without game data.
const StatTownTotals& GameStats::TownTotals() {
  const uint32_t turn = GameTurnNow();
  if (townTotals.turnStamp == turn && turn != 0) return townTotals;
  townTotals = StatTownTotals{};
  CurrentGame().Towns().ForEachTownOf(player, &AddTownPart, &townTotals);
  townTotals.buildings = townTotals.abodes + townTotals.civic;
  townTotals.turnStamp = turn;
  return townTotals;
}

// ---------------------------------------------------------------- the statistics step

void GameStats::IntervalUpdate() {
  auto& own = *kPerGame;
  const double perTowns = static_cast<double>(own.shared.startTownCount) * kLoadPerTown;
  const auto bound = static_cast<uint32_t>(0.2 * perTowns);
  const uint32_t r = bound != 0 && GetGameData() != nullptr ? GameQuickRand(bound) : 0u;
  own.shared.loadEstimate += static_cast<uint32_t>(perTowns + static_cast<double>(r));
}

// The first frame rate after a reset normally sets both extremes, since they start at 0 and the
// largest float.
void GameStats::StatisticsStep(float frameRate) {
  auto& own = *kPerGame;
  IntervalUpdate();
  if (frameRate > own.shared.highestFrameRate) own.shared.highestFrameRate = frameRate;
  if (frameRate < own.shared.lowestFrameRate) own.shared.lowestFrameRate = frameRate;
}

// Counts human and computer players whose state is below 4, over player numbers 0 to 7.
int32_t GameStats::CountRankedPlayers() {
  int32_t n = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const GPlayer* p = PlayerOf(i);
    if (p != nullptr && (p->type == kPlayerHuman || p->type == kPlayerComputer) && p->state < 4) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- the snapshot

namespace {

// Copies the whole array, but count covers finished samples only: at writePosition 3, samples 0 to
// 2 are complete. The series is taken as non-const because its open sample is cleared before the
// copy.
void CopySeries(StatSeries& live, float out[kStatSeriesCapacity], uint32_t* count) {
  // The turns already added to the current sample are dropped.
  if (live.writePosition >= 0 && live.writePosition < kStatSeriesCapacity) live.samples[live.writePosition] = 0.0f;
  std::memcpy(out, live.samples, sizeof live.samples);
  *count = static_cast<uint32_t>(live.writePosition);
}

// Ranges are spell types, both ends included. They must stay within 1 to 35 or be 41, because
// SpellCounter gives -1 for other types and that would index before the array.
uint32_t SumSpells(const uint32_t spells[kStatSpellCounters], std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  uint32_t sum = 0;
  for (const auto& [first, last] : ranges)
    for (int32_t t = first; t <= last; ++t) sum += spells[SpellCounter(t)];
  return sum;
}

// Fills one player's slot of the snapshot. Without statistics just the colour is set and the rest
// keeps its cleared value.
void FillRecord(GPlayer* p, GameStatsPlayerRecord* r) {
  PlayerWorld* world = ThePlayerWorld();
  r->colour = p->GetColour(world != nullptr ? world->LandNumber() : 0);
  GameStats* s = p->GetGameStats();
  if (s == nullptr) return;
  // May recount the towns, so the final figures belong to the current turn.
  const StatTownTotals& t = s->TownTotals();
  r->position = s->position;
  r->leaving = s->leaving;
  r->births = s->births;
  r->deaths = s->deaths;
  r->finalPopulation = t.population;
  r->finalMales = t.males;
  r->finalFemales = t.females;
  r->finalCapacity = t.capacity;
  r->maxPopulation = s->maxPopulation;
  r->maxMales = s->maxMales;
  r->maxFemales = s->maxFemales;
  r->minPopulation = s->minPopulation;
  r->minMales = s->minMales;
  r->minFemales = s->minFemales;
  r->converted = s->converted;
  // No samples gives 0 instead of a division by zero.
  r->averageSatisfaction =
      s->satisfactionCount != 0 ? s->satisfactionSum / static_cast<float>(s->satisfactionCount) : 0.0f;
  r->towns = t.towns;
  r->buildings = t.buildings;
  r->abodes = t.abodes;
  r->civic = t.civic;
  r->wonders = t.wonders;
  r->buildingsBuilt = s->buildingsBuilt;
  r->abodesBuilt = s->abodesBuilt;
  r->civicBuilt = s->civicBuilt;
  r->wondersBuilt = s->wondersBuilt;
  std::memcpy(r->disciples, s->disciples, sizeof r->disciples);
  r->foodEaten = s->foodEaten;
  r->woodUsed = s->woodUsed;
  r->godsDefeated = s->godsDefeated;
  r->alignmentChange = CurrentGame().Alignment().PlayerAlignment(p) - s->startAlignment;
  r->peopleKilled = s->peopleKilled;
  r->finalBelief = CurrentGame().Towns().TotalBeliefIn(p) * 1000.0f;
  r->maxBelief = s->maxBelief * 1000.0f;
  r->minBelief = s->minBelief * 1000.0f;
  r->influenceArea = p->influence;
  r->artefacts = CurrentGame().Towns().ArtefactsOf(p);
  const StatCreatureValues c = CurrentGame().Creatures().CreatureOf(p);
  if (c.exists) {
    // Growth is relative to the start size: from 2.0 to 3.0 gives 0.5. A start size of 0 has no
    // ratio and yields 0.
    r->creatureGrowth = s->creatureStartSize != 0.0f ? c.size / s->creatureStartSize - 1.0f : 0.0f;
    r->creatureAlignmentChange = c.alignment - s->creatureStartAlignment;
    r->creatureAge = c.age;
    r->creatureAlignment = c.alignment;
    r->creaturePeopleKilled = c.peopleKilled;
    r->creatureAnimalsKilled = c.animalsKilled;
    r->creatureCreaturesKilled = c.creaturesKilled;
    r->creatureBattlesFought = c.battlesFought;
    r->creatureBattlesWon = c.battlesWon;
    r->creaturePoos = c.poos;
    r->creatureMushrooms = c.mushrooms;
    // Turns the share that is left into a percentage of what is missing: nourishment 0.25 gives
    // hunger 75. Tiredness already rises with the condition and is only scaled.
    r->creatureHunger = 100.0f * (1.0f - c.nourishment);
    r->creatureDamage = 100.0f * (1.0f - c.life);
    r->creatureTiredness = 100.0f * c.tiredness;
  }
  r->buildingsDestroyed = s->buildingsDestroyed;
  // The three groups together cover types 1 to 35 and 41 once each, so no cast is counted in two
  // groups.
  r->aggressiveSpells = SumSpells(s->spells, {{1, 9}, {16, 18}, {25, 25}});
  r->niceSpells = SumSpells(s->spells, {{10, 15}, {19, 24}});
  r->creatureSpells = SumSpells(s->spells, {{26, 35}, {41, 41}});
  std::memcpy(r->spells, s->spells, sizeof r->spells);
  r->chants = s->chants;
  r->sacrifices = s->sacrifices;
  CopySeries(s->influenceSeries, r->influenceSamples, &r->influenceCount);
  CopySeries(s->populationSeries, r->populationSamples, &r->populationCount);
}

}  // namespace

// Rebuilds the per-game snapshot and returns a pointer to it. The caller must not free it, and the
// next call overwrites its contents.
GameStatsSnapshot* GameStats::TakeSnapshot() {
  auto& own = *kPerGame;
  own.snapshot = GameStatsSnapshot{};
  const int32_t ranked = CountRankedPlayers();
  // The count is limited to the slots the snapshot has. It does not say which slots are used: the
  // loop below puts each player in the slot of its own number, leaving gaps where a player is
  // missing.
  own.snapshot.playerCount = static_cast<uint16_t>(ranked < kStatsSnapshotPlayers ? ranked : kStatsSnapshotPlayers);
  for (int32_t slot = 0; slot < kStatsSnapshotPlayers; ++slot)
    if (GPlayer* p = PlayerOf(slot)) FillRecord(p, &own.snapshot.players[slot]);
  // Runs before totals[0] is read, so the estimate includes this step. Each snapshot therefore
  // raises the load estimate.
  IntervalUpdate();
  // The game heap's object count at the time of the snapshot.
  own.shared.objectAllocations = BaseAllocationCount();
  uint32_t* totals = own.snapshot.totals;
  totals[0] = own.shared.loadEstimate;
  // The totals are unsigned words, so the two frame rates are stored as their float bits and need
  // BitsFloat to be read back.
  totals[1] = FloatBits(own.shared.highestFrameRate);
  totals[2] = FloatBits(own.shared.lowestFrameRate);
  totals[3] = own.shared.objectAllocations;
  // Tens of turns, rounded down: turn 1234 gives 123. BuildReport passes this entry on as
  // TimePlayed.
  totals[4] = GameTurnNow() / 10u;
  totals[5] = CurrentGame().Front().ScriptInstructionCount();
  totals[6] = own.shared.formatNumber;
  totals[7] = CurrentGame().Help().HelpProfileCounter(33) * 3u;
  totals[8] = CurrentGame().Help().HelpProfileCounter(46);
  totals[9] = CurrentGame().Help().HelpProfileCounter(44);
  totals[10] = CurrentGame().Help().HelpProfileCounter(24);
  totals[11] = CurrentGame().Help().HelpProfileCounter(29) * 9u;
  // Counter numbers for totals 12 to 19, in that order: 25 goes to totals[12] and 39 to
  // totals[19].
  const int32_t rest[8] = {25, 28, 43, 4, 2, 37, 36, 39};
  for (int i = 0; i < 8; ++i) totals[12 + i] = CurrentGame().Help().HelpProfileCounter(rest[i]);
  return &own.snapshot;
}

// ---------------------------------------------------------------- the report

namespace {

// Indexed by counter, not by spell type: the key at index 0 belongs to type 1, and type 41 uses
// the last one. The order must follow SpellCounter.
constexpr const char* kSpellKeys[kStatSpellCounters] = {
    "NumFireballCast",         "NumFireballPU1Cast",          "NumFireballPU2Cast",       "NumLightningCast",
    "NumLightningPU1Cast",     "NumLightningPU2Cast",         "NumExplosionCast",         "NumExplosionPU1Cast",
    "NumExplosionPU2Cast",     "NumHealCast",                 "NumHealPU1Cast",           "NumTeleportCast",
    "NumMagicForestCast",      "NumMagicFoodCast",            "NumMagicFoodPU1Cast",      "NumStormWindRainCast",
    "NumStormWindRainLightningCast", "NumTornadoCast",        "NumMagicShieldCast",       "NumPhysicalShieldCast",
    "NumMagicWoodCast",        "NumMagicWaterCast",           "NumMagicWaterPU1Cast",     "NumFlockFlyingCast",
    "NumFlockGroundCast",      "NumCreatureFreezeCast",       "NumCreatureSmallCast",     "NumCreatureBigCast",
    "NumCreatureWeakCast",     "NumCreatureStrongCast",       "NumCreatureFatCast",       "NumCreatureThinCast",
    "NumCreatureInvisibleCast", "NumCreatureCompassionCast",  "NumCreatureAngryCast",     "NumCreatureItchyCast"};

// The report's pieces: each at most 127 characters.
class Pieces {
 public:
  // Goes through "%s" so a percent sign in the text, for instance from a map name, is not taken as
  // a format. The length is measured after cutting, so Total matches what List really holds.
  void Add(const char* text) {
    char piece[128];
    std::snprintf(piece, sizeof piece, "%s", text);
    total_ += std::strlen(piece);
    list_.emplace_back(piece);
  }
  void Int(const char* key, long value) {
    char piece[128];
    std::snprintf(piece, sizeof piece, "%s=%ld;", key, value);
    Add(piece);
  }
  void Float(const char* key, float value) {
    char piece[128];
    std::snprintf(piece, sizeof piece, "%s=%s;", key, TwoDecimals(value).c_str());
    Add(piece);
  }
  const std::vector<std::string>& List() const { return list_; }
  size_t Total() const { return total_; }

 private:
  std::vector<std::string> list_;
  size_t total_ = 0;
};

long L(uint32_t v) { return static_cast<long>(v); }

// Writes one slot: session members, position and leaving flag, then the key and value pairs
// between DATA: and EODP:. A slot without a player is written too, with the values of its cleared
// record. The keys are output text, so a change in spelling changes the report.
void AddPlayerPieces(Pieces& p, int32_t slot, const GameStatsPlayerRecord& r, uint32_t timePlayed) {
  int32_t users[4] = {}, clans[4] = {};
  CurrentGame().Front().SessionSlotMembers(slot, users, clans);
  long clan = 0;
  // The last member with a user number decides the clan: users 5, 0, 7, 0 with clans 1, 0, 2, 0
  // give clan 2. With no users it stays 0.
  for (int i = 0; i < 4; ++i)
    if (users[i] != 0) clan = clans[i];
  char piece[128];
  std::snprintf(piece, sizeof piece, "CLAN_%ld:", clan);
  p.Add(piece);
  std::snprintf(piece, sizeof piece, "USERS_%ld_%ld_%ld_%ld:", static_cast<long>(users[0]), static_cast<long>(users[1]),
                static_cast<long>(users[2]), static_cast<long>(users[3]));
  p.Add(piece);
  std::snprintf(piece, sizeof piece, "POSITION_%ld:", L(r.position));
  p.Add(piece);
  std::snprintf(piece, sizeof piece, "LOHOA_%ld:", L(r.leaving));
  p.Add(piece);
  p.Add("DATA:");
  p.Int("TotalBirths", L(r.births));
  p.Int("TotalDeaths", L(r.deaths));
  p.Int("FinalTotalPopulation", L(r.finalPopulation));
  p.Int("FinalMalePopulation", L(r.finalMales));
  p.Int("FinalFemalePopulation", L(r.finalFemales));
  p.Int("FinalTotalPopulationCapacity", L(r.finalCapacity));
  p.Int("MaxTotalPopulation", L(r.maxPopulation));
  p.Int("MaxMalePopulation", L(r.maxMales));
  p.Int("MaxFemalePopulation", L(r.maxFemales));
  p.Int("MinTotalPopulation", L(r.minPopulation));
  p.Int("MinMalePopulation", L(r.minMales));
  p.Int("MinFemalePopulation", L(r.minFemales));
  p.Int("TotalPeopleConverted", L(r.converted));
  p.Float("AverageSatisfactionOfVillagers", r.averageSatisfaction);
  p.Int("TownsOwned", L(r.towns));
  p.Int("TotalBuildings", L(r.buildings));
  p.Int("TotalAbodes", L(r.abodes));
  p.Int("TotalCivicBuildings", L(r.civic));
  p.Int("TotalWonders", L(r.wonders));
  p.Int("TotalBuildingsBuilt", L(r.buildingsBuilt));
  p.Int("TotalAbodesBuilt", L(r.abodesBuilt));
  p.Int("TotalCivicBuildingsBuilt", L(r.civicBuilt));
  p.Int("TotalWondersBuilt", L(r.wondersBuilt));
  const char* disciples[kStatDisciples] = {"NumDiscipleFarmers",  "NumDiscipleForesters", "NumDiscipleFishermen",
                                           "NumDiscipleBuilders", "NumDiscipleBreeders",  "NumDiscipleTraders",
                                           "NumDiscipleMissionaries", "NumDiscipleCraftsmen"};
  for (int i = 0; i < kStatDisciples; ++i) p.Int(disciples[i], L(r.disciples[i]));
  p.Int("TotalFoodEaten", L(r.foodEaten));
  p.Int("WoodUsed", L(r.woodUsed));
  p.Int("NumGodsDefeated", L(r.godsDefeated));
  p.Float("AligmentChange", r.alignmentChange);
  p.Int("TotalPeopleKilled", L(r.peopleKilled));
  p.Float("FinalTotalBelief", r.finalBelief);
  p.Float("MaxTotalBelief", r.maxBelief);
  p.Float("MinTotalBelief", r.minBelief);
  p.Float("FinalAreaOfInfluence", r.influenceArea);
  p.Int("NumOfArtifacts", L(r.artefacts));
  p.Float("CreatureGrowth", r.creatureGrowth);
  p.Float("CreatureAlignmentChange", r.creatureAlignmentChange);
  p.Int("BuildingsDestroyed", L(r.buildingsDestroyed));
  p.Int("TotalAgressiveSpellsCast", L(r.aggressiveSpells));
  p.Int("TotalNiceSpellsCast", L(r.niceSpells));
  p.Int("TotalCreatureSpellsCast", L(r.creatureSpells));
  for (int i = 0; i < kStatSpellCounters; ++i) p.Int(kSpellKeys[i], L(r.spells[i]));
  p.Float("TotalChantsUsed", r.chants);
  p.Int("TotalNumSacrifices", L(r.sacrifices));
  p.Int("CreatureAge", L(r.creatureAge));
  p.Float("CreatureAlignment", r.creatureAlignment);
  p.Int("CreatureNumPeopleKilled", L(r.creaturePeopleKilled));
  p.Int("CreatureNumAnimalsKilled", L(r.creatureAnimalsKilled));
  p.Int("CreatureNumCreaturesKilled", L(r.creatureCreaturesKilled));
  p.Int("CreatureNumBattlesFought", L(r.creatureBattlesFought));
  p.Int("CreatureNumBattlesWon", L(r.creatureBattlesWon));
  p.Int("CreatureNumPoos", L(r.creaturePoos));
  p.Float("CreatureDamage", r.creatureDamage);
  p.Float("CreatureTiredness", r.creatureTiredness);
  p.Float("CreatureHunger", r.creatureHunger);
  p.Int("CreatureNumMushroomsEaten", L(r.creatureMushrooms));
  p.Int("TimePlayed", L(timePlayed));
  p.Add("EODP:");
}

}  // namespace

// Formats a snapshot without changing it. The text comes from new char[], so the caller owns it
// and must release it with delete[]. A null snapshot gives null.
char* GameStats::BuildReport(const GameStatsSnapshot* snapshot) {
  if (snapshot == nullptr) return nullptr;
  Pieces pieces;
  char piece[128];
  const char* data = CurrentGame().Front().SessionGameData();
  // A missing or empty session name is written as the word NULL, so the field is never blank.
  std::snprintf(piece, sizeof piece, "MAPNAME_%s:", data != nullptr && data[0] != 0 ? data : "NULL");
  pieces.Add(piece);
  int32_t major = 0, minor = 0, checksum = 0;
  if (!CurrentGame().Front().ProgramVersion(&major, &minor, &checksum)) major = minor = 0;
  std::snprintf(piece, sizeof piece, "VERSION_%d_%d_%d:", major, minor, checksum);
  pieces.Add(piece);
  // Player sections appear only in a network session; otherwise the report holds just the map name
  // and version.
  if (CurrentGame().Front().HasNetworkSession())
    for (int32_t slot = 0; slot < kStatsSnapshotPlayers; ++slot)
      AddPlayerPieces(pieces, slot, snapshot->players[slot], snapshot->totals[4]);
  const char* kHead = "!!STATSCALC:";
  // The extra 1000 bytes hold the 12 characters of the head, the closing EOQ and the terminating
  // zero, none of which Total counts.
  const size_t size = pieces.Total() + 1000;
  char* text = new char[size];
  std::string joined = kHead;
  for (const std::string& s : pieces.List()) joined += s;
  joined += "EOQ";
  std::snprintf(text, size, "%s", joined.c_str());
  return text;
}

// Takes a new snapshot first, with that call's effect on the load estimate and the stored
// snapshot. The returned text is the caller's to delete[].
char* GameStats::SnapshotAndReport() {
  GameStatsSnapshot* snapshot = TakeSnapshot();
  return snapshot != nullptr ? BuildReport(snapshot) : nullptr;
}
