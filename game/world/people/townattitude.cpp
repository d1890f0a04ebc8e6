// A town's attitude to each creature it has met: the records, the turn's
// judging of a watched creature's deed, the fade back to neutral, and the
// saved list.
//
// Game state: turns and codes only; the records are walked in list order.
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"

namespace {

constexpr int32_t kTurnsPerSecond = 10;
// The advice a creature's owner is offered when a town's attitude to it changes.
constexpr int32_t kAttitudeAdvice = 33;
// A town judges a creature standing within this many world units of it,
// when it is the nearest town to the creature.
constexpr float kWatchRange = 10.0f;

int32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// Seconds an attitude lasts before it fades to neutral (neutral never fades).
int32_t FadeSeconds(int32_t attitude) {
  switch (attitude) {
    case Town::kAttitudeNovelty: return 15;
    case Town::kAttitudeCuriosity: return 10;
    case Town::kAttitudeFear: return 30;
    case Town::kAttitudeRespect: return 10;
    default: return 0;
  }
}

bool Removed(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

}  // namespace

const char* Town::AttitudeName(int32_t attitude) {
  static const char* const kNames[] = {"Novelty", "Ignore", "Curiosity", "Fear", "Respect"};
  return attitude >= 0 && attitude <= 4 ? kNames[attitude] : "";
}

Town::CreatureRecord* Town::GetCreatureRecord(GameThing* creature) {
  if (creature == nullptr) return nullptr;
  for (CreatureRecord& r : creatureRecords)
    if (r.creature == creature) return &r;
  CreatureRecord r;
  r.creature = creature;
  r.attitude = kAttitudeNovelty;
  r.changedTurn = r.resetTurn = TurnNow();
  creatureRecords.insert(creatureRecords.begin(), r);
  return &creatureRecords.front();
}

int32_t Town::GetAttitudeToCreature(GameThing* creature) const {
  for (const CreatureRecord& r : creatureRecords)
    if (r.creature == creature) return r.attitude;
  return kAttitudeNovelty;
}

void Town::ForgetCreature(GameThing* creature) {
  for (auto it = creatureRecords.begin(); it != creatureRecords.end();) {
    if (it->creature == creature) it = creatureRecords.erase(it);
    else ++it;
  }
}

void Town::UpdateCreatureAttitudes() {
  const int32_t now = TurnNow();
  for (auto it = creatureRecords.begin(); it != creatureRecords.end();) {
    if (Removed(it->creature)) {
      it = creatureRecords.erase(it);
      continue;
    }
    CreatureRecord& r = *it;
    auto* placed = dynamic_cast<GameThingWithPos*>(r.creature);
    // The town nearest the creature judges it (the creature's own place is
    // the reference: a town judges only what happens by it).
    if (placed != nullptr && FindNearestTown(placed->position, kWatchRange, -1) == this) {
      const int32_t c = CurrentGame().Creatures().CreatureDeedAttitude(r.creature);
      if (c != kAttitudeIgnore && c >= 0 && c <= 4 && (c != r.attitude || c == kAttitudeFear)) {
        const bool differed = c != r.attitude;
        r.attitude = c;
        r.changedTurn = now;
        if (differed) CurrentGame().Creatures().CreatureAdvise(r.creature, kAttitudeAdvice, c);
      }
    }
    if (r.attitude != kAttitudeIgnore) {
      const int32_t seconds = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(r.changedTurn)) /
                              kTurnsPerSecond;
      if (seconds > FadeSeconds(r.attitude)) {
        r.attitude = kAttitudeIgnore;
        r.resetTurn = now;
      }
    }
    ++it;
  }
}

void Town::ArchiveCreatureRecords(GameArchive& ar) {
  int32_t n = static_cast<int32_t>(creatureRecords.size());
  ar.Count(n, ar.EntryLimit(16), "town creature attitudes");
  if (ar.Reading()) creatureRecords.clear();
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    CreatureRecord r = ar.Reading() ? CreatureRecord{} : creatureRecords[static_cast<std::size_t>(i)];
    ar.Thing(r.creature);
    ar.Field(r.attitude);
    ar.Field(r.changedTurn);
    ar.Field(r.resetTurn);
    if (!ar.Reading() || !ar.Ok()) continue;
    if (r.attitude < 0 || r.attitude > 4) {
      ar.Fail("a town's attitude " + std::to_string(r.attitude) + " to a creature is not one of 0 to 4");
      return;
    }
    // A record naming nothing (its creature was not saved) is dropped.
    if (r.creature != nullptr) creatureRecords.push_back(r);
  }
}
