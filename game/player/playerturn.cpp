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
#include "game/player/playerneighbours.h"
#include "game/player/playerworld.h"
#include "platform/net/profiles.h"

namespace {

constexpr int32_t kNeutral = 7;
constexpr int32_t kDefeatablePlayers = 4;
constexpr const char* kAlignmentValue = "LoveBuckets";

GPlayer* Record(int32_t number) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(number) : nullptr;
}

bool InUse(const GPlayer* p) { return p != nullptr && p->type != kPlayerUnused; }

// The players in the game: numbers 0..6, stopping before a neutral record.
template <typename F>
void ForGamePlayers(F f) {
  for (int32_t n = 0; n < kNeutral; ++n) {
    GPlayer* p = Record(n);
    if (p == nullptr || p->type == kPlayerNeutral) return;
    f(*p);
  }
}

int32_t CountPlayersInGame() {
  int32_t n = 0;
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

MapCoords WorldToMap(const TW3DVector& v) {
  return MapCoords(static_cast<int32_t>(v.x * 6553.6f), static_cast<int32_t>(v.z * 6553.6f), 0.0f);
}

void Announce(GPlayer& defeated) {
  PlayerNeighbours& n = ThePlayerNeighbours();
  PlayerWorld* world = ThePlayerWorld();
  n.RecordPlayerOut(defeated);
  const int32_t remaining = CountPlayersInGame() - 1;
  const int32_t out = CountDefeatedPlayers();
  EndGameBoxFields box;
  box.localPlayer = world != nullptr ? world->LocalPlayer() : -1;
  // The box shows the statistics as they stand now.
  const auto fill = [&n, &box]() {
    box.snapshot = GameStats::TakeSnapshot();
    box.internetGame = n.IsInternetGame() ? 1 : 0;
    n.PopSetupBox();
    box.localNetworkFlag = n.LocalNetworkEndFlag();
  };
  if (IsLocal(defeated)) {
    world->SetLocalPlayerFinished();
    if (out < remaining) {
      box.outcome = 1;
      box.othersStillPlaying = 1;
    } else {
      world->SetGameOver();
      box.outcome = 3;
    }
    fill();
    n.ShowEndGameBox(box);
  } else if (out < remaining) {
    if (!n.EndGameBoxShown()) n.ShowPlayerDefeatedMessage(defeated);
  } else {
    if (world != nullptr) {
      world->SetGameOver();
      world->SetLocalPlayerFinished();
    }
    box.outcome = 2;
    fill();
    n.ShowEndGameBox(box);
  }
  defeated.defeatHandled = 1;
  n.SwitchOffComputerPlayer(defeated);
}

}  // namespace

void StatsHistory::Add(float value) {
  if (used <= 0 || used > kStatsHistoryBuckets || samplesPerBucket == 0) return;
  if (current < 0 || current >= used) current = 0;
  buckets[current] += value / static_cast<float>(samplesPerBucket);
  if (++samples >= samplesPerBucket) {
    if (++current >= used) {
      current = 0;
      for (int32_t i = 0; i + 1 < used; i += 2) buckets[current++] = (buckets[i] + buckets[i + 1]) * 0.5f;
      for (int32_t i = current; i < used; ++i) buckets[i] = 0.0f;
      samplesPerBucket = static_cast<uint16_t>(samplesPerBucket * 2);
    }
    samples = 0;
  }
}

void GPlayer::ProcessAllPlayers() {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    if (GPlayer* p = world->PlayerRecord(n)) {
      CountSync(kSyncPlayers);
      p->ProcessTurn();
    }
  }

  if (world->NetworkGameKind() != 0 || world->IsSkirmish()) {
    PlayerNeighbours& n = ThePlayerNeighbours();
    ForGamePlayers([&n](GPlayer& p) {
      if (!InUse(&p) || p.number >= kDefeatablePlayers || p.defeated != 0 || n.HasTemple(p)) return;
      p.defeated = 1;
      if (p.creature != nullptr) n.RemoveCreature(p);
    });
    ForGamePlayers([](GPlayer& p) {
      if (InUse(&p) && p.defeated != 0 && p.defeatHandled == 0) Announce(p);
    });
  }

  // LOCAL: the land's mood follows the god whose influence holds the hand.
  if (GInterfaceStatus* status = LocalStatus()) {
    PlayerNeighbours& n = ThePlayerNeighbours();
    const int32_t dominant = n.DominantPlayerAt(WorldToMap(status->HandPosition()));
    GPlayer* p = world->PlayerRecord(dominant);
    if (p != nullptr) n.SetLandAlignmentMood((p->alignment + 1.0f) * 0.5f);
  }
}

void GPlayer::ProcessTurn() {
  PlayerWorld* world = ThePlayerWorld();
  PlayerNeighbours& n = ThePlayerNeighbours();
  const bool local = IsLocal(*this);
  if (hasCitadel) {
    if (local) world->SetLocalTemple();
    n.TempleTurn(*this);
  }
  population = 0;
  int32_t first = 0, second = 0;
  for (int32_t t = 0; t < n.TownCount(*this); ++t) {
    int32_t a = 0, b = 0;
    n.TownStatisticsStep(*this, t);
    n.TownVillagers(*this, t, &a, &b);
    population += a + b;
    first += a;
    second += b;
  }
  if (statistics != nullptr) {
    n.TrackPopulation(*this, first, second);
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
    n.DebugPage(0, line);
  }
  n.UpdateTeleports(*this);
  n.AlignmentTurn(*this);
  if (IsNeutral())
    alignment = 0.0f;
  else
    n.ComputerPlayerThink(*this);
  for (int i = 0; i < kPlayerMultipliers; ++i) {
    if (baseMultipliers[i] <= 1.0f) baseMultipliers[i] = 1.0f;
    actionMultipliers[i] = baseMultipliers[i];
  }
  UpdateInfluence();
  if (type != kPlayerUnused) ++turnsProcessed;
  if (world != nullptr && world->GameTurn() % 10000 == 0) n.NotePlayerToGuidance(*this);
  if (local) {
    std::snprintf(line, sizeof line, "Population: %.2f", static_cast<double>(GetPopulationRate()));
    n.DebugPage(4, line);
    const char* labels[4] = {"Births: %d", "Deaths: %d", "Abodes: %d", "Wonders: %d"};
    const int32_t values[4] = {GetBirths(), GetDeaths(), GetAbodes(), GetWonders()};
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, labels[i], values[i]);
      n.DebugPage(4, line);
    }
  }
}

float GPlayer::UpdateInfluence() {
  PlayerNeighbours& n = ThePlayerNeighbours();
  InfluenceSource source;
  float total = n.TempleInfluence(*this, &source) ? source.radius : 0.0f;
  for (int32_t t = 0; t < n.TownCount(*this); ++t)
    if (n.TownInfluence(*this, t, &source)) total += source.radius;
  total += n.OwnedThingsInfluence(*this);
  influence = total;
  smoothedInfluence = (smoothedInfluence + influence) * 0.5f;
  if (statistics != nullptr) statistics->influence.Add(influence);
  if (stats != nullptr) stats->influenceSeries.Add(influence);
  return influence;
}

float GPlayer::GetTotalInfluence() {
  float total = 0.0f;
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (const GPlayer* p = Record(n)) total += p->influence;
  return total;
}

float GPlayer::GetInfluenceShare() const {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->LandNumber() == 1) return 0.01f;
  const float total = GetTotalInfluence();
  return total != 0.0f ? influence / total : 0.01f;
}

float GPlayer::GetInfluenceRatio() const {
  if (influence == 0.0f) return 0.0f;
  float sum = 0.0f;
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    const GPlayer* p = Record(n);
    if (InUse(p)) sum += p->influence;
  }
  return sum / influence;
}

float GPlayer::GetPopulationRate() const {
  PlayerNeighbours& n = ThePlayerNeighbours();
  int32_t villagers = 0;
  for (int32_t t = 0; t < n.TownCount(*this); ++t) {
    int32_t a = 0, b = 0;
    n.TownVillagers(*this, t, &a, &b);
    villagers += a + b;
  }
  const int32_t created = n.VillagersCreated();
  if (villagers == 0 || created == 0) return 0.0f;
  return static_cast<float>(villagers) / static_cast<float>(created);
}

int32_t GPlayer::GetBirths() const {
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

MapCoords GPlayer::GetHomePosition() const {
  PlayerNeighbours& n = ThePlayerNeighbours();
  InfluenceSource temple;
  if (n.TempleInfluence(*this, &temple)) return temple.position;
  if (n.ComputerPlayerActive(*this)) return WorldToMap(n.ComputerPlayerHand(*this));
  const GInterfaceStatus* status = GetActiveInterfaceStatus();
  return status != nullptr ? WorldToMap(status->HandPosition()) : MapCoords();
}

float GPlayer::RateRival(const GPlayer& other) const {
  PlayerNeighbours& n = ThePlayerNeighbours();
  const MapCoords home = GetHomePosition();
  float gap = MapDistance(home, other.GetHomePosition()) - (influence + other.influence);
  if (!(gap > 0.0f)) gap = 0.0f;
  const float falloff = ResponseCurveFalloff(gap, 5120.0f);
  const float a = influence + 0.0001f;
  const float b = other.influence + 0.0001f;
  const float as = smoothedInfluence + 0.0001f;
  const float bs = other.smoothedInfluence + 0.0001f;
  const float growth = std::fmax(0.0f, b / bs - a / as);
  const float size = falloff * std::fmax(0.0f, b / a - 1.0f);
  const float balance = (1.0f - b / a) * (1.0f - b / a);
  const float harm = std::fmax(
      0.0f, 1.0f - (other.damageReceived[number & 7] + 0.001f) / (damageReceived[other.number & 7] + 0.001f));
  const MapCoords hand = n.ComputerPlayerActive(*this) ? WorldToMap(n.ComputerPlayerHand(*this))
                                                        : (GetActiveInterfaceStatus() != nullptr
                                                               ? WorldToMap(GetActiveInterfaceStatus()->HandPosition())
                                                               : MapCoords());
  float nearest = n.NearestTownBuilding(*this, hand);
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
  PlayerNeighbours& n = ThePlayerNeighbours();
  float best = 9999999.0f;
  bool found = false;
  const auto consider = [&](const InfluenceSource& s) {
    const float d = MapDistance(s.position, position) - s.radius;
    if (d < best) {
      *out = s.position.Plus(MapOffsetByAngle(MapAngleRadians(s.position, position), s.radius));
      best = d;
      found = true;
    }
  };
  InfluenceSource s;
  if (n.TempleInfluence(*this, &s)) consider(s);
  for (int32_t t = 0; t < n.TownCount(*this); ++t)
    if (n.TownInfluence(*this, t, &s)) consider(s);
  return found;
}

void GPlayer::LinkTownsToTemples() {
  for (int32_t n = 0; n < kPlayerRecords; ++n) {
    GPlayer* p = Record(n);
    if (!InUse(p) || !p->hasCitadel) continue;
    ThePlayerNeighbours().AttachUnlinkedTowns(*p);
    p->UpdateInfluence();
  }
}

void GPlayer::UpdateTemplesWorship() {
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (GPlayer* p = Record(n); p != nullptr && p->hasCitadel) ThePlayerNeighbours().UpdateTempleWorship(*p);
}

void GPlayer::UpdateTemplesSites() {
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (GPlayer* p = Record(n); p != nullptr && p->hasCitadel) ThePlayerNeighbours().UpdateTempleSites(*p);
}

void GPlayer::StoreAlignmentInProfile(uint32_t turn) {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->NetworkGameKind() != 0) return;
  if (turn - lastAlignmentStore < kAlignmentStoreTurns) return;
  ThePlayerNeighbours().WriteProfileDouble(kAlignmentValue, static_cast<double>(alignment));
  lastAlignmentStore = turn;
}

void GPlayer::LoadAlignmentFromProfile() {
  PlayerWorld* world = ThePlayerWorld();
  if (world != nullptr && world->NetworkGameKind() != 0) return;
  double value = 0.0;
  if (!ThePlayerNeighbours().ReadProfileDouble(kAlignmentValue, &value) || !(value == value)) value = 0.0;
  if (value < -1.0) value = -1.0;
  if (value > 1.0) value = 1.0;
  alignment = static_cast<float>(value);
}

// ---- the neighbours in force ----

void PlayerNeighbours::RecordPlayerOut(GPlayer& player) { GameStats::RecordDefeat(&player, 0); }

void PlayerNeighbours::MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) {
  if (oldOwner != nullptr) oldOwner->RemoveTown(town);
  newOwner.AddTown(town);
}


int32_t PlayerNeighbours::DominantPlayerAt(const MapCoords& point) {
  GPlayer* dominant = GetDominantPlayer(point, nullptr);
  return dominant != nullptr ? dominant->GetPlayerNumber() : 7;
}

bool PlayerNeighbours::ReadProfileDouble(const char* name, double* value) {
  return TWNetGetCurrentProfileDouble(name, value) == TW_OK;
}

void PlayerNeighbours::WriteProfileDouble(const char* name, double value) {
  TWNetSetCurrentProfileDouble(name, value);
}

namespace {
PlayerNeighbours g_defaultNeighbours;
PlayerNeighbours* g_neighbours = nullptr;
}  // namespace

PlayerNeighbours& ThePlayerNeighbours() { return g_neighbours != nullptr ? *g_neighbours : g_defaultNeighbours; }

void SetPlayerNeighbours(PlayerNeighbours* neighbours) { g_neighbours = neighbours; }
