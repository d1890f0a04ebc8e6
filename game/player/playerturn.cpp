// The players' turn, their influence measures, defeat and its announcement,
// the statistics histories and the alignment kept in the profile.
#include <cmath>
#include <cstdio>

#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/synccounters.h"
#include "game/player/gamestats.h"
#include "game/player/influencering.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "platform/net/profiles.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/computerplayer.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/frontend.h"

namespace {

// Upper bound of the scan in ForGamePlayers, so record 7 is never visited by the defeat and
// announcement passes, though the loops up to kPlayerRecords don't use this limit.
constexpr int32_t kNeutral = 7;
// Numbers below 4 can be marked defeated and are counted in the end-of-game sums. A player in use
// at 4, 5 or 6 is left out of both, so it can't keep a decided game open.
constexpr int32_t kDefeatablePlayers = 4;
// StoreAlignmentInProfile and LoadAlignmentFromProfile share this key. With a changed key the load
// no longer finds values stored earlier and falls back to 0.
constexpr const char* kAlignmentValue = "LoveBuckets";

// Gives null both when no game is running and when the world has no such record, so callers need
// one test for the two cases.
GPlayer* Record(int32_t number) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(number) : nullptr;
}

bool InUse(const GPlayer* p) { return p != nullptr && p->type != kPlayerUnused; }

// The players in the game: numbers 0..6, stopping before a neutral record.
template <typename F>
void ForGamePlayers(F f) {
  // A missing record ends the scan just as a neutral one does, so records after a gap are not
  // reached. Unused records are still handed to f, which is why the callers test for them.
  for (int32_t n = 0; n < kNeutral; ++n) {
    GPlayer* p = Record(n);
    if (p == nullptr || p->type == kPlayerNeutral) return;
    f(*p);
  }
}

int32_t CountPlayersInGame() {
  int32_t n = 0;
  // The defeated flag is not looked at, so a beaten player whose record is still in use counts
  // here. Announce relies on this when it takes one off the result.
  ForGamePlayers([&n](GPlayer& p) { n += InUse(&p) && p.number < kDefeatablePlayers ? 1 : 0; });
  return n;
}

int32_t CountDefeatedPlayers() {
  int32_t n = 0;
  ForGamePlayers([&n](GPlayer& p) {
    n += (p.type == kPlayerHuman || p.type == kPlayerComputer) && p.defeated != 0 && p.number < kDefeatablePlayers
             ? 1
             : 0;
  });
  return n;
}

bool IsLocal(const GPlayer& p) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr && world->LocalPlayer() == p.number;
}

GInterfaceStatus* LocalStatus() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || world->LocalPlayer() < 0) return nullptr;
  GPlayer* local = world->PlayerRecord(world->LocalPlayer());
  return local != nullptr ? local->GetActiveInterfaceStatus() : nullptr;
}

// A world coordinate in map units; a hand far off the map (or not a number)
// is held at the map's range rather than overflowing the conversion.
int32_t ToMapUnits(float w) {
  // Ten world units make one step of 65536 map units: 10.0 * 6553.6 = 65536.
  const float u = w * 6553.6f;
  if (!(u == u)) return 0;
  // Floats of this size lie 128 apart, and 2147483520 is the largest one below 2^31. Converting
  // anything larger to int32_t would be undefined.
  if (u >= 2147483520.0f) return 2147483520;
  if (u <= -2147483520.0f) return -2147483520;
  return static_cast<int32_t>(u);
}

MapCoords WorldToMap(const TW3DVector& v) { return MapCoords(ToMapUnits(v.x), ToMapUnits(v.z), 0.0f); }

// Announces one defeat and decides whether it ends the game. The game goes on while fewer are out
// than all players but one. With four players and one out, 1 < 3, so play continues; with two
// players and one out, 1 < 1 fails and the game is over.
void Announce(GPlayer& defeated) {
  PlayerWorld* world = ThePlayerWorld();
  CurrentGame().Statistics().RecordPlayerOut(defeated);
  const int32_t remaining = CountPlayersInGame() - 1;
  const int32_t out = CountDefeatedPlayers();
  EndGameBoxFields box;
  box.localPlayer = world != nullptr ? world->LocalPlayer() : -1;
  // The box shows the statistics as they stand now.
  const auto fill = [&box]() {
    box.snapshot = GameStats::TakeSnapshot();
    box.internetGame = CurrentGame().Front().IsInternetGame() ? 1 : 0;
    CurrentGame().Front().PopSetupBox();
    box.localNetworkFlag = CurrentGame().Front().LocalNetworkEndFlag();
  };
  if (IsLocal(defeated)) {
    // IsLocal answers true only when a world exists, so world needs no test in this branch. The
    // other branch has no such guarantee and tests it.
    world->SetLocalPlayerFinished();
    if (out < remaining) {
      box.outcome = 1;
      box.othersStillPlaying = 1;
    } else {
      world->SetGameOver();
      box.outcome = 3;
    }
    fill();
    CurrentGame().Front().ShowEndGameBox(box);
  } else if (out < remaining) {
    // A box that already shows the end of the game takes precedence, so later defeats of other
    // players bring up no message over it.
    if (!CurrentGame().Front().EndGameBoxShown()) CurrentGame().Front().ShowPlayerDefeatedMessage(defeated);
  } else {
    if (world != nullptr) {
      world->SetGameOver();
      world->SetLocalPlayerFinished();
    }
    box.outcome = 2;
    fill();
    CurrentGame().Front().ShowEndGameBox(box);
  }
  // ProcessAllPlayers announces players whose flag is still 0, so setting it here keeps the box
  // and the recorded defeat from repeating on the next turn.
  defeated.defeatHandled = 1;
  CurrentGame().ComputerPlayers().SwitchOffComputerPlayer(defeated);
}

}  // namespace

// Keeps a whole game's history in a fixed number of buckets, each the mean of samplesPerBucket
// values. When the last bucket fills, neighbours are averaged in pairs into the front half and
// each bucket covers twice as many samples from then on. With 4 buckets of 2 samples, the 8th
// sample leaves two means of 4 samples each, and filling goes on at bucket 2.
void StatsHistory::Add(float value) {
  if (used <= 0 || used > kStatsHistoryBuckets || samplesPerBucket == 0) return;
  if (current < 0 || current >= used) current = 0;
  // Each sample adds its share at once, so a bucket still being filled reads low: one sample of 10
  // out of 2 gives 5 until the second arrives.
  buckets[current] += value / static_cast<float>(samplesPerBucket);
  if (++samples >= samplesPerBucket) {
    if (++current >= used) {
      current = 0;
      // The pairs are merged in place. The write index never passes the read index, so no bucket
      // is overwritten before it has been averaged.
      for (int32_t i = 0; i + 1 < used; i += 2) buckets[current++] = (buckets[i] + buckets[i + 1]) * 0.5f;
      // The freed buckets must be zero, because new samples are added to what they hold.
      for (int32_t i = current; i < used; ++i) buckets[i] = 0.0f;
      samplesPerBucket = static_cast<uint16_t>(samplesPerBucket * 2);
    }
    samples = 0;
  }
}

// Runs every record's turn first and looks for lost temples afterwards, so the defeat test sees
// the temples as the whole turn left them.
void GPlayer::ProcessAllPlayers() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    if (GPlayer* p = world->PlayerRecord(n)) {
      CountSync(kSyncPlayers);
      p->ProcessTurn();
    }
  }

  // Whether each temple still stands. A player is defeated for losing its
  // temple: one that never had a temple (a land that gives it none, or one
  // founding its temple in play) is not.
  bool lost[kPlayerRecords] = {};
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    if (GPlayer* p = world->PlayerRecord(n)) {
      const bool stands = CurrentGame().Temple().HasTemple(*p);
      // hasCitadel still holds the answer of the previous check, and comparing before overwriting
      // it is what detects the loss. The entry is therefore true for a single turn: on the next
      // one hasCitadel is already false.
      lost[n] = p->hasCitadel && !stands;
      p->hasCitadel = stands;
    }
  }
  // In a single-player game that is no skirmish, losing the temple updates hasCitadel but defeats
  // nobody here.
  if (world->NetworkGameKind() != 0 || world->IsSkirmish()) {
    ForGamePlayers([&lost](GPlayer& p) {
      if (!InUse(&p) || p.number >= kDefeatablePlayers || p.defeated != 0 || !lost[p.number]) return;
      p.defeated = 1;
      if (p.creature != nullptr) CurrentGame().Creatures().RemoveCreature(p);
    });
    // All defeats of the turn are marked before the first is announced. If two players fall
    // together, both announcements count two out, and the outcome does not depend on record order.
    ForGamePlayers([](GPlayer& p) {
      if (InUse(&p) && p.defeated != 0 && p.defeatHandled == 0) Announce(p);
    });
  }

  // LOCAL: the land's mood follows the god whose influence holds the hand.
  if (GInterfaceStatus* status = LocalStatus()) {
    const int32_t dominant = CurrentGame().World().DominantPlayerAt(WorldToMap(status->HandPosition()));
    GPlayer* p = world->PlayerRecord(dominant);
    // Maps the alignment from -1..1 to a mood in 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    // Where the dominant number has no record, the mood stays as it was.
    if (p != nullptr) CurrentGame().Display().SetLandAlignmentMood((p->alignment + 1.0f) * 0.5f);
  }
}

void GPlayer::ProcessTurn() {
  PlayerWorld* world = ThePlayerWorld();
  const bool local = IsLocal(*this);
  if (CurrentGame().Temple().HasTemple(*this)) {
    if (local) world->SetLocalTemple();
    CurrentGame().Temple().TempleTurn(*this);
  }
  // The population is rebuilt from the towns each turn. Each town's statistics step runs before
  // its villagers are counted, and the two counts are also summed apart for the population
  // tracking.
  population = 0;
  int32_t first = 0, second = 0;
  for (int32_t t = 0; t < CurrentGame().Towns().TownCount(*this); ++t) {
    int32_t a = 0, b = 0;
    CurrentGame().Towns().TownStatisticsStep(*this, t);
    CurrentGame().Towns().TownVillagers(*this, t, &a, &b);
    population += a + b;
    first += a;
    second += b;
  }
  if (statistics != nullptr) {
    CurrentGame().Statistics().TrackPopulation(*this, first, second);
    statistics->population.Add(static_cast<float>(population));
  }
  if (stats != nullptr) {
    // The towns' two villager counts (the towns' own step sums them).
    const StatTownTotals& towns = stats->TownTotals();
    stats->TrackPopulation(towns.males, towns.females);
    stats->populationSeries.Add(static_cast<float>(population));
  }
  char line[96];
  if (type == kPlayerHuman) {
    std::snprintf(line, sizeof line, "Player[%d] is %.2f", number, static_cast<double>(alignment));
    CurrentGame().Display().DebugPage(0, line);
  }
  CurrentGame().Magic().UpdateTeleports(*this);
  CurrentGame().Alignment().AlignmentTurn(*this);
  // The neutral player's alignment is put back to 0 after AlignmentTurn, whatever that step made
  // of it, and no computer player thinks for it.
  if (IsNeutral())
    alignment = 0.0f;
  else
    CurrentGame().ComputerPlayers().ComputerPlayerThink(*this);
  for (int i = 0; i < kPlayerMultipliers; ++i) {
    // A base multiplier can raise but not lower: 0.5 becomes 1, while 1.5 stays. The action
    // multipliers start again from the base, so a boost given earlier does not last past this
    // point.
    if (baseMultipliers[i] <= 1.0f) baseMultipliers[i] = 1.0f;
    actionMultipliers[i] = baseMultipliers[i];
  }
  UpdateInfluence();
  if (type != kPlayerUnused) ++turnsProcessed;
  // Turn 0 passes the test too, so guidance is told at the start and then every 10000 turns.
  if (world != nullptr && world->GameTurn() % 10000 == 0) CurrentGame().Help().NotePlayerToGuidance(*this);
  if (local) {
    std::snprintf(line, sizeof line, "Population: %.2f", static_cast<double>(GetPopulationRate()));
    CurrentGame().Display().DebugPage(4, line);
    const char* labels[4] = {"Births: %d", "Deaths: %d", "Abodes: %d", "Wonders: %d"};
    const int32_t values[4] = {GetBirths(), GetDeaths(), GetAbodes(), GetWonders()};
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, labels[i], values[i]);
      CurrentGame().Display().DebugPage(4, line);
    }
  }
}

// Influence is the sum of radii: the temple's, each town's and what the owned things add. The
// smoothed value moves halfway to the new sum per call, so from 10 with a steady 20 it goes to 15,
// then 17.5. Each call also adds a history sample, so an extra call shifts both.
float GPlayer::UpdateInfluence() {
  InfluenceSource source;
  float total = CurrentGame().Temple().TempleInfluence(*this, &source) ? source.radius : 0.0f;
  for (int32_t t = 0; t < CurrentGame().Towns().TownCount(*this); ++t)
    if (CurrentGame().Towns().TownInfluence(*this, t, &source)) total += source.radius;
  total += CurrentGame().Towns().OwnedThingsInfluence(*this);
  influence = total;
  smoothedInfluence = (smoothedInfluence + influence) * 0.5f;
  if (statistics != nullptr) statistics->influence.Add(influence);
  if (stats != nullptr) stats->influenceSeries.Add(influence);
  return influence;
}

float GPlayer::GetTotalInfluence() {
  float total = 0.0f;
  // Unused and neutral records count in this total, whereas GetInfluenceRatio leaves the unused
  // ones out.
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (const GPlayer* p = Record(n)) total += p->influence;
  return total;
}

float GPlayer::GetInfluenceShare() const {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->LandNumber() == 1) return 0.01f;
  const float total = GetTotalInfluence();
  // An influence of 30 in a total of 120 gives 0.25. A total of 0 answers 0.01 instead of dividing
  // by zero.
  return total != 0.0f ? influence / total : 0.01f;
}

// Answers how many times the player's own influence fits into that of all players in use: 30 out
// of 120 gives 4. A player without influence gets 0, which avoids the division.
float GPlayer::GetInfluenceRatio() const {
  if (influence == 0.0f) return 0.0f;
  float sum = 0.0f;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    const GPlayer* p = Record(n);
    if (InUse(p)) sum += p->influence;
  }
  return sum / influence;
}

// The player's living villagers as a part of all villagers created: 50 of 200 gives 0.25. They are
// counted afresh, so the answer does not depend on when population was last updated.
float GPlayer::GetPopulationRate() const {
  int32_t villagers = 0;
  for (int32_t t = 0; t < CurrentGame().Towns().TownCount(*this); ++t) {
    int32_t a = 0, b = 0;
    CurrentGame().Towns().TownVillagers(*this, t, &a, &b);
    villagers += a + b;
  }
  const int32_t created = CurrentGame().Towns().VillagersCreated();
  if (villagers == 0 || created == 0) return 0.0f;
  return static_cast<float>(villagers) / static_cast<float>(created);
}

int32_t GPlayer::GetBirths() const {
  // The statistics record takes precedence, and stats answers only when there is none. The three
  // getters below choose in the same way.
  if (statistics != nullptr) return statistics->births;
  return stats != nullptr ? static_cast<int32_t>(stats->births) : 0;
}

int32_t GPlayer::GetDeaths() const {
  if (statistics != nullptr) return statistics->deaths;
  return stats != nullptr ? static_cast<int32_t>(stats->deaths) : 0;
}

int32_t GPlayer::GetAbodes() const {
  if (statistics != nullptr) return statistics->abodes;
  return stats != nullptr ? static_cast<int32_t>(stats->abodesBuilt) : 0;
}

int32_t GPlayer::GetWonders() const {
  if (statistics != nullptr) return statistics->wonders;
  return stats != nullptr ? static_cast<int32_t>(stats->wondersBuilt) : 0;
}

// Takes the first position available: the temple, then an active computer player's hand, then the
// interface's hand, and last a default point.
MapCoords GPlayer::GetHomePosition() const {
  InfluenceSource temple;
  if (CurrentGame().Temple().TempleInfluence(*this, &temple)) return temple.position;
  if (CurrentGame().ComputerPlayers().ComputerPlayerActive(*this)) return WorldToMap(CurrentGame().ComputerPlayers().ComputerPlayerHand(*this));
  const GInterfaceStatus* status = GetActiveInterfaceStatus();
  return status != nullptr ? WorldToMap(status->HandPosition()) : MapCoords();
}

// Scores another player as a rival, higher meaning more pressing: its growth, its size, the
// imbalance, the harm it did and how near this player's hand is to its own buildings. The falloff
// over the gap between the two weighs the whole sum.
float GPlayer::RateRival(const GPlayer& other) const {
  const MapCoords home = GetHomePosition();
  float gap = MapDistance(home, other.GetHomePosition()) - (influence + other.influence);
  // The gap lies between the edges of the two influences: 500 apart with 100 and 150 leaves 250.
  // Overlap counts as 0, and so does a gap that is not a number.
  if (!(gap > 0.0f)) gap = 0.0f;
  const float falloff = ResponseCurveFalloff(gap, 5120.0f);
  // The small additions keep the divisions below defined for a player with no influence.
  const float a = influence + 0.0001f;
  const float b = other.influence + 0.0001f;
  const float as = smoothedInfluence + 0.0001f;
  const float bs = other.smoothedInfluence + 0.0001f;
  const float growth = std::fmax(0.0f, b / bs - a / as);
  const float size = falloff * std::fmax(0.0f, b / a - 1.0f);
  // Squaring counts a difference either way. A rival twice as large gives 1 here and adds to size
  // as well; one half as large gives 0.25 and no size.
  const float balance = (1.0f - b / a) * (1.0f - b / a);
  // Compares the damage done to the rival with the damage taken from it. Taking 10 and dealing 5
  // gives about 0.5; dealing as much or more gives 0. The mask keeps the index within 0..7.
  const float harm = std::fmax(
      0.0f, 1.0f - (other.damageReceived[number & 7] + 0.001f) / (damageReceived[other.number & 7] + 0.001f));
  const MapCoords hand = CurrentGame().ComputerPlayers().ComputerPlayerActive(*this) ? WorldToMap(CurrentGame().ComputerPlayers().ComputerPlayerHand(*this))
                                                        : (GetActiveInterfaceStatus() != nullptr
                                                               ? WorldToMap(GetActiveInterfaceStatus()->HandPosition())
                                                               : MapCoords());
  float nearest = CurrentGame().Towns().NearestTownBuilding(*this, hand);
  // A negative answer is treated like a far one. At 100 or beyond the home term is 0, and at 25 it
  // is 0.75.
  if (nearest < 0.0f || nearest > 100.0f) nearest = 100.0f;
  const float homeTerm = 1.0f - 0.01f * nearest;
  // The alignment difference, whole-numbered and quartered, is 0 for every
  // pair of alignments in -1..1: it adds nothing.
  const float alignmentTerm = static_cast<float>(std::abs(static_cast<int32_t>(alignment - other.alignment)) / 4);
  return (homeTerm + alignmentTerm + harm + balance + size + growth) * falloff;
}

bool GPlayer::FindNearestInfluencePoint(const MapCoords& position, MapCoords* out) const {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->InfluenceAt(number, position) > 0.0f) {
    *out = position;
    return true;
  }
  float best = 9999999.0f;
  bool found = false;
  const auto consider = [&](const InfluenceSource& s) {
    // Measures to the edge of the circle, not its centre: a source 80 away with radius 50 counts
    // as 30, and the point offered lies 50 from the centre towards the position. out is written
    // while later sources still read position, so the two must be different objects.
    const float d = MapDistance(s.position, position) - s.radius;
    if (d < best) {
      *out = s.position.Plus(MapOffsetByAngle(MapAngleRadians(s.position, position), s.radius));
      best = d;
      found = true;
    }
  };
  InfluenceSource s;
  if (CurrentGame().Temple().TempleInfluence(*this, &s)) consider(s);
  for (int32_t t = 0; t < CurrentGame().Towns().TownCount(*this); ++t)
    if (CurrentGame().Towns().TownInfluence(*this, t, &s)) consider(s);
  return found;
}

void GPlayer::LinkTownsToTemples() {
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* p = Record(n);
    if (!InUse(p)) continue;
    // Sets the starting value that ProcessAllPlayers later compares with to detect a lost temple.
    // Towns are attached before the influence is summed.
    p->hasCitadel = CurrentGame().Temple().HasTemple(*p);
    if (!p->hasCitadel) continue;
    CurrentGame().Temple().AttachUnlinkedTowns(*p);
    p->UpdateInfluence();
  }
}

void GPlayer::UpdateTemplesWorship() {
  // Trusts hasCitadel as last recorded instead of asking the temple again, so it follows
  // LinkTownsToTemples or the last ProcessAllPlayers.
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (GPlayer* p = Record(n); p != nullptr && p->hasCitadel) CurrentGame().Temple().UpdateTempleWorship(*p);
}

void GPlayer::UpdateTemplesSites() {
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (GPlayer* p = Record(n); p != nullptr && p->hasCitadel) CurrentGame().Temple().UpdateTempleSites(*p);
}

void GPlayer::StoreAlignmentInProfile(uint32_t turn) {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->NetworkGameKind() != 0) return;
  // Limits profile writes to one per kAlignmentStoreTurns. The stored turn moves on only after a
  // write.
  if (turn - lastAlignmentStore < kAlignmentStoreTurns) return;
  CurrentGame().Front().WriteProfileDouble(kAlignmentValue, static_cast<double>(alignment));
  lastAlignmentStore = turn;
}

void GPlayer::LoadAlignmentFromProfile() {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->NetworkGameKind() != 0) return;
  double value = 0.0;
  // A missing value or one that is not a number starts the player at 0. The clamps below then hold
  // whatever was read to -1..1.
  if (!CurrentGame().Front().ReadProfileDouble(kAlignmentValue, &value) || !(value == value)) value = 0.0;
  if (value < -1.0) value = -1.0;
  if (value > 1.0) value = 1.0;
  alignment = static_cast<float>(value);
}

// ---- the neighbours in force ----

namespace {
}  // namespace
