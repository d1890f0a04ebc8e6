// The game's record of a saved game, in the order the file holds it, and
// the autosave and the reset before a load.
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/state/camerasave.h"
#include "game/core/state/gamearea.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/turnstandins.h"
#include "game/player/gestureneighbours.h"
#include "game/player/handrecord.h"
#include "game/player/influencering.h"
#include "game/world/landload.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/worldthings.h"
#include "game/world/weather/storm.h"
#include "platform/net/profiles.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/systems/widescreen.h"

namespace {

constexpr const char* kGameRevisionText = "$Revision: 756 $";
// The snow map's two tables (the engine's snow is not built: a fresh map's
// zeros are written and the values read are not used).
constexpr int32_t kSnowCells = 16384;
constexpr int32_t kSnowBlocks = 1024;
constexpr int32_t kAutosaveInterval = 6000;
constexpr int32_t kAutosaveSlots = 3;

void SkipCount(GameOSFile* file, int32_t expected, const char* what) {
  const int32_t n = file->LoadCount(expected, what);
  if (GameOSFile::readOk != 0 && n != expected) file->Fail(std::string(what) + " has the wrong size");
  for (int32_t i = 0; i < n && GameOSFile::readOk != 0; ++i) {
    int32_t v = 0;
    file->Load4(&v);
  }
}

}  // namespace

int GameState::Save(GameOSFile* file) {
  if (GameThing::Save(file) == 0) return 0;
  file->SaveCountedText(kGameRevisionText);
  file->Save4(flags);
  file->Save4(landNumber);
  // The eight players are references: each record is written by the
  // player's own Save the first time it is met, here.
  for (int32_t i = 0; i < kPlayerCount; ++i) file->WriteThingRef(&players[i]);
  file->Save4(data.syncSeed);
  file->Save4(data.quickSeed);
  file->Save4(data.gameTurn);
  file->Save4(data.turnSteps);
  file->Save4(data.nextObjectId);
  file->Save4(data.frameCounter);
  file->SaveFloat(data.interactDesire);
  file->Save4(data.villagerCount);
  file->Save1(LocalPlayerNumber());
  file->Save1(0);  // the local creature's settings: no creatures yet
  file->Save1(sessionPlayers);
  file->Save4(tutorial);
  lists.SaveAll(file);
  file->Save4(fireflyParameter);
  // The frame clock: what loading sets it to (the turn's start).
  file->Save4(data.gameTurn * kTurnLength);
  file->Save4(int32_t{0});
  file->SaveFloat(playerInfluenceMultiplier);
  file->SaveFloat(townInfluenceMultiplier);
  file->SaveFloat(Context().Sky().GetTimeOfDay());
  const GGameInfo& date = GetGameDate();
  file->SaveFloat(date.dayLength);
  file->SaveFloat(date.secondLightFraction);
  file->SaveFloat(date.firstLightFraction);
  file->SaveFloat(date.timeOfDayRate);
  // The help system and advisers keep nothing yet. The script host's record
  // is marked, so a file is never read against a missing script machine.
  file->Save4(script.HasMachine() ? 1 : 0);
  if (script.HasMachine() && script.SaveGameScripts(file, scriptStatePath.c_str()) == 0) GameOSFile::writeOk = 0;
  file->Save4(cameraStart.x);
  file->Save4(cameraStart.z);
  file->SaveFloat(cameraStartHeight);
  // The camera (local: its record and data come through the camera link,
  // and nothing loaded from them changes the game).
  SaveCameraItem(file);
  file->WriteThingRef(nullptr);
  CameraSaveLinkInForce().SaveCameraData(file);
  file->Save4(int32_t{447});
  CameraSaveLinkInForce().SaveCameraSettings(file);
  file->Save4(int32_t{0});
  std::vector<int32_t> snow(kSnowCells, 0);
  file->SaveArray4(snow.data(), kSnowCells);
  file->SaveArray4(snow.data(), kSnowBlocks);
  file->Save4(int32_t{0});
  file->Save4(int32_t{0});
  file->Save4(int32_t{0});  // weather state (8 bytes)
  file->Save4(int32_t{0});
  file->Save4(StartKindValue());
  file->Save1(influenceUpdate);
  file->Save4(skirmish);
  file->Save4(gameOver);
  file->Save4(citadelSeen);
  file->Save4(lastAutosaveTurn);
  file->Save4(data.gameTurn);
  CameraSaveLinkInForce().SaveBookmarks(file);
  // The sky and audio keep nothing in game state yet. The local
  // hand's record is marked, so a game without a hand reads past it.
  const bool hand = localHand_ != nullptr && localHand_->HasHand();
  file->Save4(hand ? 1 : 0);
  if (hand && localHand_->Save(file) == 0) GameOSFile::writeOk = 0;
  file->Save4(int32_t{0});  // the temple-room value
  script.RecordCreatureValues(creatureCurse);
  for (float v : creatureCurse) file->SaveFloat(v);  // the creature-curse record
  // After the record the land's values that no item above carries: the
  // global land balance, the running sync check, the areas and the storms.
  for (int32_t i = 0; i < kGlobalLandBalanceCount; ++i) file->SaveFloat(GetGlobalLandBalance(i));
  file->Save4(syncCheck);
  file->Save4(areaCount);
  std::vector<const GameArea*> order;
  for (const GameArea* a = areas; a != nullptr; a = a->next) order.push_back(a);
  for (const GameArea* a : order) {
    file->Save4(a->position.x);
    file->Save4(a->position.z);
    file->SaveFloat(a->position.height);
    file->SaveFloat(a->radius);
  }
  // The storms: the weather cells are made from them.
  TW3DStorm::SaveAll(file);
  // The hands' throw records (the throwers the physics records name), then
  // the physics records as they stand, so bodies in flight and the resting
  // bodies about them go on as they would have.
  handFlight_.Save(file);
  PhysicsObject::SaveAll(file);
  return GameOSFile::writeOk != 0 ? 1 : 0;
}

int GameState::Load(GameOSFile* file) {
  if (GameThing::Load(file) == 0) return 0;
  char revision[64];
  if (!file->LoadCountedText(revision, sizeof revision, "the game's revision text")) return 0;
  file->Load4(&flags);
  file->Load4(&landNumber);
  for (int32_t i = 0; i < kPlayerCount && GameOSFile::readOk != 0; ++i) {
    if (file->ReadThingRef() != &players[i] && GameOSFile::readOk != 0) {
      file->Fail("a player record is not where the game's record has it");
      return 0;
    }
  }
  file->Load4(&data.syncSeed);
  file->Load4(&data.quickSeed);
  file->Load4(&data.gameTurn);
  file->Load4(&data.turnSteps);
  file->Load4(&data.nextObjectId);
  file->Load4(&data.frameCounter);
  file->LoadFloat(&data.interactDesire);
  file->Load4(&data.villagerCount);
  file->Load1(&loadedLocalPlayer);
  file->Load1(&loadedCreatureBits);
  file->Load1(&sessionPlayers);
  file->Load4(&tutorial);
  if (GameOSFile::readOk == 0) return 0;
  if (loadedLocalPlayer >= kPlayerCount) {
    file->Fail("the local player's number is outside 0..7");
    return 0;
  }
  lists.LoadAll(file);
  file->Load4(&fireflyParameter);
  int32_t clockWord = 0;
  file->Load4(&clockWord);
  file->Load4(&clockWord);
  file->LoadFloat(&playerInfluenceMultiplier);
  file->LoadFloat(&townInfluenceMultiplier);
  float hour = 0.0f;
  file->LoadFloat(&hour);
  float length = 0.0f, second = 0.0f, first = 0.0f, rate = 0.0f;
  file->LoadFloat(&length);
  file->LoadFloat(&second);
  file->LoadFloat(&first);
  file->LoadFloat(&rate);
  if (GameOSFile::readOk == 0) return 0;
  Context().Sky().SetTimeOfDay(hour);
  GGameInfo& date = GetGameDate();
  date.timeOfDayRate = rate;
  date.SetDayCycle(length, first, second);
  // What the land's look and sound took from the old day: the terrain
  // materials, the ambient sounds and a gesture half drawn start afresh.
  turnstandin::RefreshTerrainMaterialMap();
  turnstandin::RestartAmbientSoundMap();
  TheGestureRecogniser().Reset();
  int32_t scripts = 0;
  file->Load4(&scripts);
  if (GameOSFile::readOk == 0) return 0;
  if (scripts != 0 && scripts != 1) {
    file->Fail("the script host's mark is neither 0 nor 1");
    return 0;
  }
  if (scripts == 1) {
    if (!script.HasMachine()) {
      file->Fail("the saved game holds scripts, and the script machine is not loaded");
      return 0;
    }
    script.LoadGameScripts(file, scriptStatePath.c_str());
  }
  file->Load4(&cameraStart.x);
  file->Load4(&cameraStart.z);
  file->LoadFloat(&cameraStartHeight);
  if (!LoadCameraItem(file)) return 0;
  if (file->ReadThingRef() != nullptr) {
    file->Fail("the game's held-thing reference names a thing");
    return 0;
  }
  if (!CameraSaveLinkInForce().LoadCameraData(file)) return 0;
  int32_t word = 0;
  float value = 0.0f;
  file->Load4(&word);
  if (GameOSFile::readOk == 0 || !CameraSaveLinkInForce().LoadCameraSettings(file)) return 0;
  file->Load4(&word);
  turnstandin::ResetLandscapeCaches();
  SkipCount(file, kSnowCells, "the snow map");
  SkipCount(file, kSnowBlocks, "the snow map's blocks");
  file->Load4(&word);
  file->Load4(&word);
  file->Load4(&word);  // weather state: starts afresh
  file->Load4(&word);
  file->Load4(&word);  // start kind: the machine's own
  file->Load1(&influenceUpdate);
  file->Load4(&skirmish);
  file->Load4(&gameOver);
  file->Load4(&citadelSeen);
  file->Load4(&lastAutosaveTurn);
  lastAutosaveTurn = data.gameTurn;
  file->Load4(&word);
  if (GameOSFile::readOk == 0 || !CameraSaveLinkInForce().LoadBookmarks(file)) return 0;
  int32_t handMark = 0;
  file->Load4(&handMark);
  if (GameOSFile::readOk != 0 && handMark != 0 && handMark != 1) {
    file->Fail("the local hand's mark is neither 0 nor 1");
    return 0;
  }
  if (handMark == 1) {
    if (localHand_ != nullptr && localHand_->HasHand()) {
      if (localHand_->Load(file) == 0) return 0;
    } else {
      HandSaveRecord past;
      if (!past.Load(file)) return 0;
    }
  }
  file->Load4(&word);  // the temple-room value
  for (float& v : creatureCurse) file->LoadFloat(&v);
  for (int32_t i = 0; i < kGlobalLandBalanceCount; ++i) {
    file->LoadFloat(&value);
    if (GameOSFile::readOk != 0) SetGlobalLandBalance(i, value);
  }
  file->Load4(&syncCheck);
  const int32_t count = file->LoadCount(static_cast<int32_t>(file->ImageSize() / 16), "the areas");
  struct Saved {
    MapCoords at;
    float radius;
  };
  std::vector<Saved> saved;
  for (int32_t i = 0; i < count && GameOSFile::readOk != 0; ++i) {
    Saved s{};
    file->Load4(&s.at.x);
    file->Load4(&s.at.z);
    file->LoadFloat(&s.at.height);
    file->LoadFloat(&s.radius);
    saved.push_back(s);
  }
  if (GameOSFile::readOk == 0) return 0;
  // Made oldest first, each joins the front: the list comes back in its order.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) new (__FILE__, __LINE__) GameArea(it->at, it->radius);
  if (!TW3DStorm::LoadAll(file)) return 0;
  if (!handFlight_.Load(file)) return 0;
  return PhysicsObject::LoadAll(file) ? 1 : 0;
}

void GameState::AfterLoad() {
  // After every thing's AfterLoad: the things in flight have their records.
  PhysicsObject::ApplyLoaded();
  AfterWorldLoaded();
  GetGameDate().SetCurrentYear(data.gameTurn);
  lastAutosaveTurn = data.gameTurn;
  script.RestoreCreatureValues(creatureCurse);
  if (localHand_ != nullptr && localHand_->HasHand()) localHand_->AfterLoad();
  CameraSaveLinkInForce().AfterLoad();
  // The frame clock restarts at the loaded turn when the local game is told
  // (OnGameLoaded); the sky and the help system take their after-load steps.
  turnstandin::RefreshSkyAfterLoad();
  turnstandin::HelpAfterLoad();
}

void GameState::ResetForLoad() {
  flags |= kGameResetting;
  Context().Scripts().Reset();
  InfluenceRing::RemoveAll();
  DeleteAllWorldThings();
  ProcessDeferredDeletions(true);
  while (areas != nullptr) areas->Delete();
  flags &= ~kGameResetting;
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
