// The game's record of a saved game, in the order the file holds it, and
// the autosave and the reset before a load.
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/state/camerasave.h"
#include "game/core/state/gamearea.h"
#include "game/core/state/gamestate.h"
#include "game/player/gamestats.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/core/state/savegame.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/state/turnstandins.h"
#include "game/world/features/terrainmap.h"
#include "game/player/gestureneighbours.h"
#include "game/player/handrecord.h"
#include "game/player/influencering.h"
#include "game/world/forests/bigforest.h"
#include "game/world/forests/forest.h"
#include "game/world/landload.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/worldthings.h"
#include "game/world/weather/weatherthing.h"
#include "game/particles/hooks.h"
#include "game/particles/rules/storm_rules.h"
#include "game/world/features/firefly.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/magic/seedgraphic.h"
#include "game/core/state/landscapevortex.h"
#include "game/world/magic/spell.h"
#include "game/world/streams/stream.h"
#include "game/world/trees/tree.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/temple/templedata.h"

namespace {

constexpr const char* kGameRevisionText = "$Revision: 756 $";
// The snow map's two tables (the engine's snow is not built: a fresh map's
// zeros are written and the values read are not used).
constexpr int32_t kSnowCells = 16384;
constexpr int32_t kSnowBlocks = 1024;
constexpr int32_t kAutosaveInterval = 6000;
constexpr int32_t kAutosaveSlots = 3;

// A table of the snow map, which the game does not keep: a fresh map's
// zeros are written; a read checks the size and drops the values.
void SnowTable(GameArchive& ar, int32_t expected, const char* what) {
  int32_t n = expected;
  ar.Count(n, expected, what);
  if (ar.Reading() && ar.Ok() && n != expected) ar.Fail(std::string(what) + " has the wrong size");
  for (int32_t i = 0; i < n && ar.Ok(); ++i) ar.Constant(int32_t{0});
}

// Only the paused bit of the game's flags is the same on every machine
// (the others hold this machine's settings and keys).
constexpr uint32_t kSharedGameFlags = kGamePaused;

}  // namespace

void GameState::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  const bool reading = ar.Reading();
  const bool local = !ar.Hashing();  // this machine's own values: not hashed
  if (local) {
    // The game's revision text: written, read past (the file's version is
    // its header's).
    char revision[64];
    std::snprintf(revision, sizeof revision, "%s", kGameRevisionText);
    ar.Text(revision, sizeof revision, "the game's revision text");
    if (!ar.Ok()) return;
    ar.Field(flags);
  } else {
    uint32_t shared = flags & kSharedGameFlags;
    ar.Field(shared);
  }
  ar.Field(landNumber);
  // The eight players are references: each record is written by the
  // player's own body the first time it is met, here.
  for (int32_t i = 0; i < kPlayerCount && ar.Ok(); ++i) {
    GPlayer* player = &players[i];
    ar.Thing(player);
    if (reading && ar.Ok() && player != &players[i]) {
      ar.Fail("a player record is not where the game's record has it");
      return;
    }
  }
  ar.Field(data.syncSeed);
  if (local) ar.Field(data.quickSeed);
  ar.Field(data.gameTurn);
  ar.Field(data.turnSteps);
  ar.Field(data.nextObjectId);
  if (local) ar.Field(data.frameCounter);
  ar.Field(data.interactDesire);
  ar.Field(data.villagerCount);
  if (local) {
    uint8_t localPlayer = LocalPlayerNumber();
    ar.Field(localPlayer);
    if (reading) loadedLocalPlayer = localPlayer;
    uint8_t creatureBits = 0;  // the local creature's settings: no creatures yet
    ar.Field(creatureBits);
    if (reading) loadedCreatureBits = creatureBits;
  }
  ar.Field(sessionPlayers);
  ar.Field(tutorial);
  if (!ar.Ok()) return;
  if (reading && loadedLocalPlayer >= kPlayerCount) {
    ar.Fail("the local player's number is outside 0..7");
    return;
  }
  lists.Archive(ar);
  ar.Field(fireflyParameter);
  // The frame clock: what loading sets it to (the turn's start); a load
  // restarts the clock from the turn (OnGameLoaded).
  ar.Constant(data.gameTurn * kTurnLength);
  ar.Constant(int32_t{0});
  ar.Field(playerInfluenceMultiplier);
  ar.Field(townInfluenceMultiplier);
  float hour = reading ? 0.0f : Context().Sky().GetTimeOfDay();
  ar.Field(hour);
  GGameInfo& date = GetGameDate();
  float length = date.dayLength, second = date.secondLightFraction, first = date.firstLightFraction,
        rate = date.timeOfDayRate;
  ar.Field(length);
  ar.Field(second);
  ar.Field(first);
  ar.Field(rate);
  if (!ar.Ok()) return;
  if (reading) {
    Context().Sky().SetTimeOfDay(hour);
    date.timeOfDayRate = rate;
    date.SetDayCycle(length, first, second);
    // What the land's look and sound took from the old day: the terrain
    // materials, the ambient sounds and a gesture half drawn start afresh.
    GTerrainMap::Rebuild();
    turnstandin::RestartAmbientSoundMap();
    TheGestureRecogniser().Reset();
  }
  // The help system and advisers keep nothing yet. The script host's record
  // is marked, so a file is never read against a missing script machine.
  int32_t scripts = script.HasMachine() ? 1 : 0;
  ar.Field(scripts);
  if (!ar.Ok()) return;
  if (reading && scripts != 0 && scripts != 1) {
    ar.Fail("the script host's mark is neither 0 nor 1");
    return;
  }
  if (scripts == 1) {
    if (reading && !script.HasMachine()) {
      ar.Fail("the saved game holds scripts, and the script machine is not loaded");
      return;
    }
    if (script.ArchiveGameScripts(ar, scriptStatePath.c_str()) == 0 && ar.Writing()) GameOSFile::writeOk = 0;
  }
  ar.Field(cameraStart.x);
  ar.Field(cameraStart.z);
  ar.Field(cameraStartHeight);
  if (local) {
    // The camera (local: its record and data come through the camera link,
    // and nothing loaded from them changes the game), a further held thing
    // (none), the hand's timing value, the camera's settings and a value.
    CameraSaveLink& camera = CameraSaveLinkInForce();
    if (!ArchiveCameraItem(ar)) return;
    GameThing* held = nullptr;
    ar.Thing(held);
    if (reading && ar.Ok() && held != nullptr) {
      ar.Fail("the game's held-thing reference names a thing");
      return;
    }
    if (!camera.ArchiveCameraData(ar)) return;
    ar.Constant(int32_t{447});
    if (!camera.ArchiveCameraSettings(ar)) return;
    ar.Constant(int32_t{0});
    if (reading) turnstandin::ResetLandscapeCaches();
    // The snow map's two tables and two words (the engine's snow is not
    // built: a fresh map's zeros are written and the values read are not
    // used), and the weather state, which starts afresh.
    SnowTable(ar, kSnowCells, "the snow map");
    SnowTable(ar, kSnowBlocks, "the snow map's blocks");
    for (int i = 0; i < 4; ++i) ar.Constant(int32_t{0});
    int32_t startKind = StartKindValue();
    ar.Field(startKind);
    if (reading) loadedStartKind = startKind;
  }
  ar.Field(influenceUpdate);
  ar.Field(skirmish);
  ar.Field(gameOver);
  ar.Field(citadelSeen);
  if (local) {
    ar.Field(lastAutosaveTurn);
    if (reading) lastAutosaveTurn = data.gameTurn;
    ar.Constant(data.gameTurn);
    if (!ar.Ok() || !CameraSaveLinkInForce().ArchiveBookmarks(ar)) return;
    // The sky and audio keep nothing in game state yet. The local hand's
    // record is marked, so a game without a hand reads past it.
    const bool hand = localHand_ != nullptr && localHand_->HasHand();
    int32_t handMark = hand ? 1 : 0;
    ar.Field(handMark);
    if (reading && ar.Ok() && handMark != 0 && handMark != 1) {
      ar.Fail("the local hand's mark is neither 0 nor 1");
      return;
    }
    if (handMark == 1) {
      if (hand) {
        if (!localHand_->Archive(ar)) {
          if (!reading) GameOSFile::writeOk = 0;
          return;
        }
      } else {
        HandSaveRecord past;
        if (!past.Archive(ar)) return;
      }
    }
    ar.Constant(int32_t{0});  // the temple-room value
    if (!reading) script.RecordCreatureValues(creatureCurse);
    ar.Fields(creatureCurse);  // the creature-curse record
  }
  // The fires in their list's order (the order they burn in) and the pass
  // markers; the fires themselves came with their things.
  if (ar.Since(kSaveFormatFires)) {
    fires.Archive(ar);
    if (!ar.Ok()) return;
  }
  // The climates in their list's order and the game-wide one.
  if (ar.Since(kSaveFormatClimates)) {
    GClimate::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The trees in their list's order (the trees themselves are saved here).
  if (ar.Since(kSaveFormatTrees)) {
    Tree::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The forests and big forests in their lists' order (the forests
  // themselves are saved here; the big forests came with the map's things).
  if (ar.Since(kSaveFormatForests)) {
    Forest::ArchiveList(ar);
    if (!ar.Ok()) return;
    BigForest::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The streams in their list's order (the streams themselves are saved here).
  if (ar.Since(kSaveFormatStreams)) {
    GStream::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The waterfalls in their list's order (met here first unless a record
  // above names one).
  if (ar.Since(kSaveFormatWaterfalls)) {
    GWaterfall::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The spells in their list's order (the spells themselves are saved here).
  if (ar.Since(kSaveFormatSpells)) {
    Spell::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The things the players' leashes hold, after every thing of the world
  // (met first in its leash's record, a thing would load ahead of its town).
  if (ar.Since(kSaveFormatCreatureHand)) {
    for (int32_t i = 0; i < kPlayerCount && ar.Ok(); ++i) {
      GInterfaceStatus* status = players[i].GetFirstInterfaceStatus();
      GLeashStatus* leash = status != nullptr ? &status->Leash() : nullptr;
      Object* thing = leash != nullptr && leash->LeashedThingLive() ? leash->leashedThing : nullptr;
      ar.Thing(thing);
      if (reading && leash != nullptr) leash->SetLeashedThing(thing);
    }
  }
  // The fireflies in their list's order (the fireflies themselves are saved here).
  if (ar.Since(kSaveFormatFireflies)) {
    FireFly::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The puzzle games in their list's order (the puzzles themselves are saved here).
  if (ar.Since(kSaveFormatPuzzles)) {
    PuzzleGame::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The seed graphics in their list's order (the graphics themselves are
  // saved here; each names the icon that holds it).
  if (ar.Since(kSaveFormatSeedGraphics)) {
    SpellSeedGraphic::ArchiveList(ar);
    if (!ar.Ok()) return;
    // The vortices in their list's order (they came with the map's things).
    LandscapeVortex::ArchiveList(ar);
    if (!ar.Ok()) return;
  }
  // The players' computer players (each with its records and its hand's
  // queue), after every thing of the world they name.
  if (ar.Since(kSaveFormatComputerPlayers)) {
    computerPlayers.Archive(ar);
    if (!ar.Ok()) return;
  }
  // After the record the land's values that no item above carries: the
  // global land balance, the running sync check, the areas and the storms.
  for (int32_t i = 0; i < kGlobalLandBalanceCount; ++i) {
    float value = reading ? 0.0f : GetGlobalLandBalance(i);
    ar.Field(value);
    if (reading && ar.Ok()) SetGlobalLandBalance(i, value);
  }
  ar.Field(syncCheck);
  int32_t count = areaCount;
  ar.Count(count, ar.EntryLimit(16), "the areas");
  struct Saved {
    MapCoords at;
    float radius;
  };
  std::vector<Saved> saved;
  if (!reading) {
    for (const GameArea* a = areas; a != nullptr; a = a->next) saved.push_back(Saved{a->position, a->radius});
  } else {
    saved.resize(static_cast<size_t>(count));
  }
  for (size_t i = 0; i < saved.size() && ar.Ok(); ++i) {
    ar.Coords(saved[i].at);
    ar.Field(saved[i].radius);
  }
  if (!ar.Ok()) return;
  // Made oldest first, each joins the front: the list comes back in its order.
  if (reading)
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) new (__FILE__, __LINE__) GameArea(it->at, it->radius);
  // The storms: the weather cells are made from them.
  if (!TW3DStorm::ArchiveAll(ar) && reading) return;
  // The climates' clouds are storms of that list.
  if (!GClimate::ResolveLoadedClouds(ar)) return;
  // So are the weather things' clouds.
  if (!WeatherThing::ResolveLoadedClouds(ar)) return;
  // And the storm clouds' weather.
  if (reading && !ResolveLoadedCloudWeather(ar)) return;
  // The hands' throw records (the throwers the physics records name), then
  // the physics records as they stand, so bodies in flight and the resting
  // bodies about them go on as they would have.
  if (!handFlight_.Archive(ar) && reading) return;
  PhysicsObject::ArchiveAll(ar);
  // The sound manager's music state (local: never hashed).
  if (ar.Since(kSaveFormatGameSound) && ar.Ok()) Context().Sound().ArchiveMusicState(ar);
  // The temple's records: what the scripts and the help system noted for
  // the rooms, kept with the game and never part of the simulation.
  if (local && ar.Ok() && ar.Since(kSaveFormatTempleData)) ArchiveTempleData(ar);
  // The help system's record (local: never hashed).
  if (local && ar.Ok() && ar.Since(kSaveFormatHelpSystem)) Context().Help().Archive(ar);
}

void GameState::AfterLoad() {
  // After every thing's AfterLoad: the things in flight have their records.
  PhysicsObject::ApplyLoaded();
  RestoreLoadedCellOrder();
  AfterWorldLoaded();
  GetGameDate().SetCurrentYear(data.gameTurn);
  lastAutosaveTurn = data.gameTurn;
  script.RestoreCreatureValues(creatureCurse);
  // The camera first: the hand goes on from the loaded view.
  CameraSaveLinkInForce().AfterLoad();
  if (localHand_ != nullptr && localHand_->HasHand()) localHand_->AfterLoad();
  // The frame clock restarts at the loaded turn and the drawn sky takes the
  // loaded hour when the local game is told (OnGameLoaded); the help system
  // takes its after-load step.
  Context().Help().AfterLoad();
}

void GameState::ResetForLoad() {
  if (localHooks_ != nullptr) localHooks_->ResetForLoad();
  else ResetStateForLoad();
}

void GameState::ResetStateForLoad() {
  // The drawn game's reset runs this inside its own (its display and hand
  // go around it), so the resetting flag stays as the caller had it.
  const bool outerReset = (flags & kGameResetting) != 0;
  flags |= kGameResetting;
  flags &= ~(kGameFlag20000 | kGameFlag200000);
  gameOver = 0;
  citadelSeen = 0;
  // The commands made for the game that goes and not yet run: no save holds
  // them and they name its things by heap offset, which the loaded world
  // gives to others. A loaded game starts with none pending, as on a
  // machine that only reads the save (a networked session's turns come from
  // its server, alike for every machine, and are left to it).
  packet.Clear();
  if (session != nullptr && session->IsSinglePlayer()) session->DropPending();
  Context().Scripts().Reset();
  // The computer players go first (their records name the world's things,
  // and a loaded game brings its own); the hands let go of what they hold,
  // so that no hand names a thing freed with the world.
  computerPlayers.Forget();
  // The particle system's queues and fireballs, as the drawn game's reset
  // clears them, before the things they name go.
  PSysResetGameState();
  for (GPlayer& p : players)
    for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot)
      if (GInterface* face = p.GetInterface(slot); face != nullptr && face->Status() != nullptr)
        face->Status()->ForgetThingsForLoad();
  InfluenceRing::RemoveAll();
  // The vortices (and their stores) before the things they carry.
  LandscapeVortex::RemoveAll();
  DeleteAllWorldThings();
  // The storms after the things (a storm cloud names its storm).
  TW3DStorm::DeleteAll();
  ProcessDeferredDeletions(true);
  fires.Reset();
  GameStats::ResetAll();
  // The hand's effect set is no part of a save: its synchronised effects
  // (stepped once a turn, by the turn they last took) start afresh, as a
  // machine that only loads the game has them, and take the loaded game's
  // first turn.
  PSysClearHandEffects();
  while (areas != nullptr) areas->Delete();
  ResetTempleDataForLoad();
  if (!outerReset) flags &= ~kGameResetting;
}

bool GameState::Autosave(bool force) {
  // Never while a scripted scene holds the screen (both widescreen flags),
  // in a networked game or on land 6.
  if (Context().Widescreen().FullyOn() || IsMultiplayer() || landNumber == 6) return false;
  const uint32_t since = static_cast<uint32_t>(data.gameTurn) - static_cast<uint32_t>(lastAutosaveTurn);
  if (!force && (since <= static_cast<uint32_t>(kAutosaveInterval) || IsPaused())) return false;
  lastAutosaveTurn = data.gameTurn;
  // The land's circle of three autosave slots (a profile value per land).
  char name[32];
  std::snprintf(name, sizeof name, "CircleSlot(%d)", landNumber);
  uint32_t circle = 0;
  if (TWNetGetCurrentProfileUlong(name, &circle) != TW_OK) circle = 0;
  const SaveGameResult saved = SaveToSlot(*this, kFirstAutosaveSlot + static_cast<int32_t>(circle % kAutosaveSlots));
  if (!saved.ok) return false;
  TWNetSetCurrentProfileUlong(name, circle + 1);
  return true;
}
