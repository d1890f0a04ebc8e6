// The map set-up files: the start-up file ".\Scripts\Map.txt" (25 start-up
// commands) and the land set-up files (105 land commands) that describe a
// land and everything standing on it; running them, and writing the present
// world back as a land set-up file.
// Contract: main thread; the run state is module-wide and a run is not
// re-entrant (LOAD_FEATURE_SCRIPT starts a fresh land run). GAME STATE: the
// commands change the world through the installed SetupWorld in file order.
// Set-up files are outside input: every kind, count, record, player and
// position is checked, and a line that fails a check is refused with its
// file and line (SetupLastErrors) while the rest of the file still runs.
// What the commands ask around them (the loading screen's step, footpath
// files, magic names, key bindings, building placement) comes from the
// game's context (game/core/kernel/gamecontext.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/core/setup/mapsetupworld.h"
#include "game/core/setup/setupscript.h"

inline constexpr char kSetupStartupFile[] = ".\\Scripts\\Map.txt";
inline constexpr float kSetupWriteVersion = 2.3f;
inline constexpr int kStartupCommandCount = 25;
inline constexpr int kLandCommandCount = 105;

// Start-up command numbers.
enum StartupCommand : int32_t {
  kStartSetNoPlayers = 0, kStartLoadTribeDance, kStartSetDate, kStartSetTime, kStartSetTurnsPerYear,
  kStartSetGameTickTime, kStartLoadFeatureScript, kStartPauseGame, kStartCreateCreature,
  kStartOutputVillagers, kStartOutputTown, kStartOutputCreatures, kStartOutputCollide, kStartOutputAlloc,
  kStartSaveForNetDebug, kStartLoadForNetDebug, kStartLoadLandscape, kStartLoadGameScript,
  kStartLoadRawGameScript, kStartLoadLanguage, kStartLoadChallenges, kStartOutputRand,
  kStartLoadOldCreature, kStartConfig, kStartKeyConfig
};

// Land command numbers (the numbers GetSetupText takes).
enum LandCommand : int32_t {
  kLandCreateMist = 0, kLandCreatePath, kLandCreateTown, kLandSetTownBelief, kLandSetTownBeliefCap,
  kLandSetTownUninhabitable, kLandSetTownCongregationPos, kLandCreateAbode, kLandCreatePlannedAbode,
  kLandCreateTownCentre, kLandCreateTownSpell, kLandCreateNewTownSpell, kLandCreateTownCentreSpellIcon,
  kLandCreateSpellIcon, kLandCreatePlannedSpellIcon, kLandCreateVillager, kLandCreateTownVillager,
  kLandCreateSpecialTownVillager, kLandCreateVillagerPos, kLandCreateCitadel, kLandCreatePlannedCitadel,
  kLandCreateCreaturePen, kLandCreateWorshipSite, kLandCreatePlannedWorshipSite, kLandCreateAnimal,
  kLandCreateNewAnimal, kLandCreateForest, kLandCreateTree, kLandCreateNewTree, kLandCreateField,
  kLandCreateTownField, kLandCreateFishFarm, kLandCreateTownFishFarm, kLandCreateFeature,
  kLandCreateFlowers, kLandCreateWallSection, kLandCreatePlannedWallSection, kLandCreatePitch,
  kLandCreatePot, kLandCreateTownTemporaryPots, kLandCreateMobileObject, kLandCreateMobilestatic,
  kLandCreateMobileStatic, kLandCreateDeadTree, kLandCreateScaffold, kLandCountryChange,
  kLandHeightChange, kLandCreateCreature, kLandCreateCreatureFromFile, kLandCreateFlock,
  kLandLoadLandscape, kLandVersion, kLandCreateArea, kLandStartCameraPos, kLandFlyByFile,
  kLandTownNeedsPos, kLandCreateFurniture, kLandCreateBigForest, kLandCreateNewBigForest,
  kLandCreateInfluenceRing, kLandCreateWeatherClimate, kLandCreateWeatherClimateRain,
  kLandCreateWeatherClimateTemp, kLandCreateWeatherClimateWind, kLandCreateWeatherStorm, kLandBrushSize,
  kLandCreateStream, kLandCreateStreamPoint, kLandCreateWaterfall, kLandCreateArena, kLandCreateFootpath,
  kLandCreateFootpathNode, kLandLinkFootpath, kLandCreateBonfire, kLandCreateBase, kLandCreateNewFeature,
  kLandSetInteractDesire, kLandToggleComputerPlayer, kLandSetComputerPlayerCreatureLike,
  kLandMultiplayerDebug, kLandCreateStreetLantern, kLandCreateStreetLight, kLandSetLandNumber,
  kLandCreateOneShotSpell, kLandCreateOneShotSpellPu, kLandCreateFireFly, kLandTownDesireBoost,
  kLandCreateAnimatedStatic, kLandFireFlySpellRewardProb, kLandCreateNewTownField,
  kLandCreateSpellDispenser, kLandLoadComputerPlayerPersonality, kLandSetComputerPlayerPersonality,
  kLandSetGlobalLandBalance, kLandSetLandBalance, kLandCreateDrinkWaypoint,
  kLandSetTownInfluenceMultiplier, kLandSetPlayerInfluenceMultiplier, kLandSetTownBalanceBeliefScale,
  kLandStartGameMessage, kLandAddGameMessageLine, kLandEditLevel, kLandSetNighttime,
  kLandMakeLastObjectArtifact, kLandSetLostTownScale
};

// The command tables (keyword and argument letters).
const SetupCommand* StartupCommandTable();
const SetupCommand* LandCommandTable();

// Installs the world the commands act on (null: none; land commands are
// then refused). The caller keeps ownership.
void SetSetupWorld(SetupWorld* world);
SetupWorld* GetSetupWorld();

// Runs the start-up file (".\Scripts\Map.txt" or another path); 1 when the
// file was read, else 0.
int SetupNewLand();
int SetupNewLandFrom(const std::string& path);
// A multiplayer start on the online map N (".\Online Maps\N.map"): the map
// is unpacked into the current folder as N.dat and N.txt, N.txt runs as the
// land set-up file, and both files are deleted again. 1 when the map's
// script ran; 0 (with the reason in `error`, nothing run) when N is not a
// plain name or the map is missing or refused.
int SetupOnlineMapLand(const std::string& name, std::string* error);
// Runs a land set-up file with the run state reset; 1 when it was read.
int SetupReadLandFile(const std::string& path);
// The same with a position offset (the owner changes nothing the commands do).
int SetupReadLandFileAt(const std::string& path, const MapCoords& offset, int32_t owner);
// Reads BRUSH_SIZE alone; 1 when the file was read (extents via SetupBrush).
int SetupReadBrushSize(const std::string& path);
struct SetupBrushExtent {
  float width = 0, depth = 0, radius = 0;
};
SetupBrushExtent SetupBrush();
// Runs land commands from a text without resetting the run state; 1 when
// no line was refused.
int SetupRunText(const std::string& text);
// Runs one land command line with a position offset and answers the thing
// it made (the last object), for the vortex files.
SetupThing* SetupRunSingleLine(const std::string& line, const MapCoords& offset);

// The printf format of land command `command`; "" outside 0..104.
std::string GetSetupText(int32_t command);
// One land command line from its values (for each letter the value of that
// slot: A and L the text, F the float, N the integer); "" outside 0..104.
std::string FormatSetupLine(int32_t command, const SetupArgs& values);
// The argument slots of a land command that hold positions (`which` 0 or 1);
// -1 when there is none.
int SetupPositionArg(int32_t command, int which);
// The player names as set-up files write them (0..7) and the look-up by name
// (any case; a name no player has gives the neutral player, 7).
const char* SetupPlayerName(int32_t player);
int32_t SetupPlayerByName(const std::string& name);
inline constexpr int32_t kSetupNeutralPlayer = 7;
class TWOSFile;
int SetupWriteVersion(TWOSFile* file);
int WriteSetupBytes(TWOSFile* file, const void* bytes, uint32_t count);
// Writes the whole present world as a land set-up file (a new visiting
// pass, so each thing is written once); 0 when the file cannot be created
// or a write fails, else 1.
int SetupSaveLand(const std::string& path);
// One SET_GLOBAL_LAND_BALANCE line for each global land-balance value not
// equal to 1.0; 1 when it wrote any.
int WriteGlobalLandBalanceSetup(TWOSFile* file);


// Run state, for callers and tests.
SetupThing* SetupLastObject();
// The run forgets its last object (its world is clearing its things).
void SetupForgetLastObject();
float SetupVersion();
const std::string& SetupLandPath();
// The footpath file of a land set-up path ("data\landscape\<name>.fot"), ""
// when the path has no folder separator.
std::string SetupFootpathFile(const std::string& path);
bool SetupFootpathsLoaded();
// Every line refused by the last top-level run (file, line, reason).
const std::vector<SetupLineError>& SetupLastErrors();

// The game-wide switches of the start-up set (OUTPUT_COLLIDE has no log).
bool SetupCollideOutput();
// The key binding set chosen by KEYCONFIG (-1 until then).
int32_t SetupKeyBindingSet();

