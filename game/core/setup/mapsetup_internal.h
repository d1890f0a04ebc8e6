// Internal to the map set-up files (mapsetup*.cpp): the run state, the
// checks and look-ups every command family shares, the row of the land
// command table, and the families' handlers. Nothing outside
// game/core/setup includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/setup/mapsetup.h"

namespace mapsetup {

struct RunState {
  SetupWorld* world = nullptr;
  bool hasOffset = false;
  MapCoords offset;
  SetupThing* last = nullptr;
  float version = 0.0f;
  std::string landPath;
  bool multiplayerDebug = false;
  bool footpathsLoaded = false;
  std::vector<SetupLineError> errors;
  SetupBrushExtent brush;
  bool collide = false;
  int32_t keySet = -1;
  int depth = 0;
};
// The one run state (a run is not re-entrant).
RunState& Run();

extern const char* const kPlayerNames[8];

bool SameText(const std::string& a, const char* b);
// Reads "x,z[,h]" (world units) strictly; the run's offset is added and the
// result must lie on the map.
bool ReadPosition(const std::string& text, MapCoords* out);
bool RecordInRange(const SetupArgs& a, int k, int32_t count, const char* what, SetupLine& line);
bool PlayerInRange(int32_t player, SetupLine& line);
// A file named by a set-up line must be a path inside the game's folders.
bool GamePathOrRefuse(const std::string& path, const char* what, SetupLine& line);
// Computer-player commands need the player to have one.
bool ComputerPlayerOrRefuse(bool has, int32_t player, SetupLine& line);

// Record look-ups by name: the record's index, -1 when no record has it.
int32_t AbodeByName(const std::string& name);
int32_t VillagerByName(const std::string& name);
int32_t SpellSeedByName(const std::string& name);
int32_t FeatureByName(const std::string& name);
int32_t AnimatedStaticByName(const std::string& name);
int32_t TownDesireByName(const std::string& name);
// The magic type of a name (1..41), kMagicTypeCount when none.
int32_t MagicByName(const std::string& name);

// Reads a land set-up file with the run state reset (LOAD_FEATURE_SCRIPT and
// SetupReadLandFile); 1 when it was read.
int ReadLandFile(const std::string& path);
// The land command table's dispatcher, the start-up commands' handler.
int HandleLandCommand(int command, const SetupArgs& a, SetupLine& line);
int HandleStartupCommand(int command, const SetupArgs& a, SetupLine& line);

// ---- the land command table ----

// What a land line needs looked up before its handler runs.
enum class RecordKind : uint8_t { None, Number, Abode, Villager, SpellSeed, Feature, AnimatedStatic };
struct RecordLookup {
  RecordKind kind = RecordKind::None;
  int8_t arg = -1;           // the argument that names the record
  int32_t count = 0;         // Number: the table's size
  const char* what = "";     // Number: the record's kind in a refusal
};
enum class TownRule : uint8_t {
  None,
  Named,           // the town the number names, or the line is refused
  NamedOrNearest,  // the town the number names, else the nearest to the position
  NamedOrNone,     // -1 for none, else the town the number names (or the line is refused)
};

// One land command line being handled: its values, the request built so far
// and the world it goes to.
struct LandLine {
  int command;
  const SetupArgs& a;
  SetupLine& line;
  SetupWorld& w;
  SetupRequest& r;

  // Refuses the line; answers 0 (the handlers' result).
  int Refuse(const std::string& reason) {
    line.Refuse(reason);
    return 0;
  }
  // Makes the thing; it becomes the run's last object.
  int Create();
  // Makes what the line asks without a last object (areas, climates, storms).
  int CreateUnlinked();
  int Apply() {
    w.Apply(r);
    return 0;
  }
};
using LandHandler = int (*)(LandLine&);

// One row of the land command table: the command's keyword and argument
// letters, where its positions are, which argument names its town and its
// record (and its magic type), and the handler that does the rest. The
// dispatcher reads the positions, then the record, the magic type and the
// town, refusing the line at the first that fails, before the handler runs.
struct LandCommandRow {
  const char* keyword;
  const char* letters;
  int8_t position = -1;   // the argument of the position (-1 none)
  int8_t position2 = -1;  // the argument of a second position (-1 none)
  RecordLookup record;
  int8_t magic = -1;      // the argument naming a magic type (1..41) for r.other
  int8_t town = -1;       // the argument of the town number
  TownRule townRule = TownRule::None;
  LandHandler handler = nullptr;
};
const LandCommandRow& LandRow(int32_t command);

// ---- the families' handlers ----

// Common forms.
int Accept(LandLine& l);  // accepted; the command has no effect
int Create(LandLine& l);
int CreateUnlinked(LandLine& l);
int Apply(LandLine& l);

// Towns, their buildings, villagers and temples (mapsetup_towns.cpp).
int CreateTown(LandLine& l);
int SetTownBelief(LandLine& l);
int TownDesireBoost(LandLine& l);
int CreateTownCentre(LandLine& l);
int CreateCitadel(LandLine& l);
int CreatePlannedCitadel(LandLine& l);
int CreateTempleBuilding(LandLine& l);  // creature pen, worship site
int CreatePot(LandLine& l);

// Nature and things on the land (mapsetup_nature.cpp).
int CreateMist(LandLine& l);
int CreateAnimal(LandLine& l);
int CreateFlock(LandLine& l);
int CreateTree(LandLine& l);
int CreateOnGround(LandLine& l);  // a thing that needs ground at its position
int CreateMobileStatic(LandLine& l);
int CreateWeatherStorm(LandLine& l);
int SetClimateValues(LandLine& l);
int FootpathNode(LandLine& l);
int CreateOneShotSpellFromMagic(LandLine& l);
int FireFlySpellReward(LandLine& l);

// The land itself, the game's values, players and creatures (mapsetup_land.cpp).
int LoadLandscape(LandLine& l);
int SetVersion(LandLine& l);
int SetInteractDesire(LandLine& l);
int FlyByFile(LandLine& l);
int SetNighttime(LandLine& l);
int SetGlobalBalance(LandLine& l);
int SetLandBalance(LandLine& l);
int CreateDeadTree(LandLine& l);
int CreateCreature(LandLine& l);
int CreateCreatureFromFile(LandLine& l);
int CreateInfluenceRing(LandLine& l);
int ComputerPlayerSetting(LandLine& l);
int LoadComputerPlayerPersonality(LandLine& l);
int MakeLastObjectArtifact(LandLine& l);

}  // namespace mapsetup
