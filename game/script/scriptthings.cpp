/*
 * Implements the markers and timers that exist for scripts alone, along with the type lookup and
 * release step used for things that scripts name. Markers form a per-game linked list with a
 * count: Create adds at the front, Remove and the destructor unlink, and the archive function
 * saves and rebuilds it. A timer never ticks; it stores a start turn and a length and works out
 * its readings from the current game turn. ScriptReleaseThing uses ScriptObjectType, through
 * IsScriptOnlyThing, to decide whether a dropped thing is removed.
 */
#include "game/script/scriptthings.h"

#include <set>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/world/things/whale.h"
#include "game/world/weather/weatherthing.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/magic/reward.h"
#include "game/world/things/abode.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/script/scripthighlight.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/features/feature.h"
#include "game/world/features/football.h"
#include "game/world/forests/deadtree.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/scaffold.h"
#include "game/world/trees/tree.h"

namespace {
struct ScriptMarkerState {
  ScriptMarker* markers = nullptr;
  int32_t markerCount = 0;
};
const PerGame<ScriptMarkerState> kPerGame;

uint32_t CurrentTurn() {
  GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}
}  // namespace

ScriptMarker* FirstScriptMarker() { return kPerGame->markers; }
int32_t ScriptMarkerCount() { return kPerGame->markerCount; }
void ForgetScriptMarkers() {
  auto& own = *kPerGame;
  own.markers = nullptr;
  own.markerCount = 0;
}

ScriptMarker::~ScriptMarker() {
  auto& own = *kPerGame;
  // The walk holds the address of the link, not the node, so the head and a later marker are
  // unlinked by the same assignment. A marker already unlinked by Remove is not found, which keeps
  // the count from dropping twice.
  for (ScriptMarker** p = &own.markers; *p != nullptr; p = &(*p)->nextMarker) {
    if (*p == this) {
      *p = nextMarker;
      --own.markerCount;
      break;
    }
  }
}

// Ends only because ScriptMarker::Remove takes the marker off the list before it returns, which
// gives the loop a new head on each pass.
void RemoveAllScriptMarkers() {
  auto& own = *kPerGame;
  while (own.markers != nullptr) own.markers->Remove(false);
}

void ArchiveScriptMarkerList(GameArchive& ar) {
  auto& own = *kPerGame;
  int32_t count = own.markerCount;
  // A reference takes at least four bytes, so no count passes the file's size.
  ar.Count(count, ar.EntryLimit(4), "the script markers");
  if (!ar.Reading()) {
    for (ScriptMarker* m = own.markers; m != nullptr && ar.Ok(); m = m->nextMarker) ar.Thing(m);
    return;
  }
  // Entries are gathered here first and linked only after all have been read, so a failed load
  // leaves the list and its count unchanged.
  std::vector<ScriptMarker*> order;
  std::set<const ScriptMarker*> seen;
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    ScriptMarker* marker = nullptr;
    ar.Thing(marker);
    if (!ar.Ok()) break;
    if (marker == nullptr) {
      ar.Fail("a script marker entry names no marker");
      break;
    }
    // Linking one marker twice would bend the list into a loop, and every walk over it could then
    // run forever.
    if (!seen.insert(marker).second) {
      ar.Fail("a script marker is listed twice");
      break;
    }
    order.push_back(marker);
  }
  if (!ar.Ok()) return;
  // Oldest first, each to the front: the list comes back in its order.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ScriptMarker* m = *it;
    m->nextMarker = own.markers;
    own.markers = m;
    ++own.markerCount;
  }
}

void LoadScriptMarkerList(GameOSFile* file) {
  GameArchive ar(file, GameArchive::Mode::kRead);
  ArchiveScriptMarkerList(ar);
}

ScriptMarker* ScriptMarker::Create(const MapCoords& position) {
  auto& own = *kPerGame;
  auto* marker = new (__FILE__, __LINE__) ScriptMarker();
  if (marker == nullptr) return nullptr;
  marker->position = position;
  marker->nextMarker = own.markers;
  own.markers = marker;
  ++own.markerCount;
  return marker;
}

void ScriptMarker::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  for (ScriptMarker** p = &own.markers; *p != nullptr; p = &(*p)->nextMarker) {
    if (*p == this) {
      *p = nextMarker;
      // Cleared so that a removed marker no longer points into the live list.
      nextMarker = nullptr;
      --own.markerCount;
      break;
    }
  }
  GameThingWithPos::Remove(deleteNow);
}

ScriptTimer* ScriptTimer::Create(float seconds) {
  auto* timer = new (__FILE__, __LINE__) ScriptTimer();
  if (timer == nullptr) return nullptr;
  timer->SetTurns(0);
  timer->SetSeconds(seconds);
  return timer;
}

// Setting a length also restarts the timer at the current turn.
void ScriptTimer::SetTurns(int32_t turns) {
  startTurn = CurrentTurn();
  duration = turns;
}

void ScriptTimer::SetSeconds(float seconds) { SetTurns(ScriptSecondsToTurns(seconds)); }

// The subtraction is unsigned, so it stays right when the turn counter wraps: a start of
// 0xFFFFFFFE and a current turn of 3 give 5.
int32_t ScriptTimer::TurnsSinceSet() const { return static_cast<int32_t>(CurrentTurn() - startTurn); }

float ScriptTimer::SecondsRemaining() const {
  // A timer of 50 turns read after 20 has 30 left, or 3 seconds; after 62 turns the negative rest
  // is reported as 0.
  const int32_t left = duration - TurnsSinceSet();
  return ScriptTurnsToSeconds(left > 0 ? left : 0);
}

float ScriptTimer::SecondsSinceSet() const { return ScriptTurnsToSeconds(TurnsSinceSet()); }

void ScriptTimer::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  // The start is saved as an absolute turn, so the readings carry on correctly only if the game
  // turn is restored with it.
  ar.Field(startTurn);
  ar.Field(duration);
}

// The first match wins, and dynamic_cast also accepts derived classes, so a class must be tested
// ahead of its bases. Moving the MobileObject test to the top, for instance, would claim
// everything derived from it.
int32_t ScriptObjectType(GameThing* thing) {
  if (thing == nullptr) return 0;
  if (dynamic_cast<ScriptMarker*>(thing) != nullptr) return kScriptObjectTypeMarker;
  if (dynamic_cast<ScriptTimer*>(thing) != nullptr) return kScriptObjectTypeTimer;
  if (dynamic_cast<ScriptHighlight*>(thing) != nullptr) return kScriptObjectTypeHighlight;
  if (dynamic_cast<Town*>(thing) != nullptr) return kScriptObjectTypeTown;
  if (dynamic_cast<Flock*>(thing) != nullptr) return kScriptObjectTypeFlock;
  if (dynamic_cast<Creature*>(thing) != nullptr) return kScriptObjectTypeCreature;
  if (dynamic_cast<Villager*>(thing) != nullptr) return kScriptObjectTypeVillager;
  // Animals choose their own type number, so one test serves all the animal kinds.
  if (auto* animal = dynamic_cast<Animal*>(thing)) return animal->GetScriptObjectType();
  if (dynamic_cast<AnimatedStatic*>(thing) != nullptr) return kScriptObjectTypeAnimatedStatic;
  if (dynamic_cast<Feature*>(thing) != nullptr) return kScriptObjectTypeFeature;
  if (dynamic_cast<TotemStatue*>(thing) != nullptr) return kScriptObjectTypeTotemStatue;
  if (dynamic_cast<DeadTree*>(thing) != nullptr) return kScriptObjectTypeDeadTree;
  if (dynamic_cast<Tree*>(thing) != nullptr) return kScriptObjectTypeTree;
  if (dynamic_cast<Scaffold*>(thing) != nullptr) return kScriptObjectTypeScaffold;
  if (dynamic_cast<Ball*>(thing) != nullptr) return kScriptObjectTypeBall;
  if (dynamic_cast<GroupBehaviour*>(thing) != nullptr) return kScriptObjectTypeDance;
  if (dynamic_cast<WeatherThing*>(thing) != nullptr) return kScriptObjectTypeWeatherThing;
  if (dynamic_cast<SpellDispenser*>(thing) != nullptr) return kScriptObjectTypeSpellDispenser;
  if (dynamic_cast<PuzzleGame*>(thing) != nullptr) return kScriptObjectTypePuzzleGame;
  if (dynamic_cast<PuzzleTotem*>(thing) != nullptr) return kScriptObjectTypePuzzleTotem;
  if (dynamic_cast<Abode*>(thing) != nullptr) return kScriptObjectTypeAbode;
  if (dynamic_cast<MobileStatic*>(thing) != nullptr || dynamic_cast<GBaseOnly*>(thing) != nullptr)
    return kScriptObjectTypeMobileStatic;
  if (dynamic_cast<Whale*>(thing) != nullptr) return kScriptObjectTypeWhale;
  if (dynamic_cast<Reward*>(thing) != nullptr) return kScriptObjectTypeReward;
  if (dynamic_cast<MobileObject*>(thing) != nullptr) return kScriptObjectTypeMobileObject;
  return 0;
}

// Highlights have a script type of their own but do not count here, so ScriptReleaseThing does not
// remove them.
bool IsScriptOnlyThing(GameThing* thing) {
  const int32_t type = ScriptObjectType(thing);
  return type == kScriptObjectTypeMarker || type == kScriptObjectTypeTimer;
}

int32_t ScriptSecondsToTurns(float seconds) {
  // Written as a negated comparison so that NaN gives 0 as well as zero and negative times.
  if (!(seconds > 0.0f)) return 0;
  const float turns = static_cast<float>(kScriptTurnsPerSecond) * seconds;
  // Truncated; a time beyond the counter's range holds at its largest value.
  return turns >= 2147483520.0f ? 2147483520 : static_cast<int32_t>(turns);
}

// A turn is 100 ms, so 25 turns give 2.5 seconds. The fraction lost in ScriptSecondsToTurns does
// not come back.
float ScriptTurnsToSeconds(int32_t turns) { return static_cast<float>(turns) * 100.0f * 0.001f; }

void ScriptReleaseThing(GameThingWithPos* thing, int32_t /*handle*/, int32_t keep) {
  if (thing == nullptr) return;
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kMapFlagScripted);
  // Only a drop removes markers and timers; with keep set they stay, merely no longer marked as
  // scripted.
  if (keep == 0 && IsScriptOnlyThing(thing)) {
    thing->Remove(false);
    return;
  }
  // Villagers, animals and creatures return to their own lives here once
  // those subsystems exist; every other thing needs nothing more.
}
