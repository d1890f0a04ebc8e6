// Steering the world and the game as a whole: a town's planned building
// hurried, another land asked for, one land set-up line run, the climate and
// its storms paused, a landscape vortex aimed, a computer player's creature
// loaded from its mind file, the temple entered and left, the start-up
// switches read and set, and the developer commands.
// GAME STATE, except where a handler says it hands the script this
// machine's view: the temple's interior (entering, leaving, asking whether
// it is shown) and the start-up switches, which come from this machine's
// profile and are answered alike on every machine in a networked game.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/balance/inforecords_world.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturemind.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/town.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/scaffold.h"
#include "game/world/weather/climate.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The story's player: the same on every machine (the local player is not
// game state), as the creature natives choose it.
constexpr int32_t kStoryPlayer = 0;
// The development stage a computer player's loaded creature starts at.
constexpr int32_t kLoadedCreatureStage = 13;
// How far (world units) a started building may stand from the point a
// script names it by.
constexpr float kBuildingPointReach = 5.0f;
// A land or mind file name a script may give: no longer than this.
constexpr size_t kScriptFileNameMax = 63;

// The start-up switches.
constexpr uint32_t kIntroBuildingBit = 1u << 18;
constexpr uint32_t kCanSkipTutorialBit = 1u << 23;
constexpr uint32_t kCanSkipCreatureTrainingBit = 1u << 24;
constexpr uint32_t kKeepingOldCreatureBit = 1u << 25;

struct GameControlState {
  std::string landRequest;
};
const PerGame<GameControlState> kPerGame;

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

TW3DVector PopPoint() {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

void PushBool(bool on) { ScriptPush(on ? 1u : 0u, VM_BOOL); }

void StopWith(const char* native, const char* what, const char* name) {
  char text[240];
  std::snprintf(text, sizeof text, "%s: \"%.80s\" %s", native, name != nullptr ? name : "", what);
  ScriptNativeStop(text);
}

// A script's file name is outside input: a plain name only (no folder, no
// "..", no drive, nothing unprintable), so the file it names always lies in
// the world's own folder for it.
bool IsPlainFileName(const char* name) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name);
  if (n == 0 || n > kScriptFileNameMax || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return std::strstr(name, "..") == nullptr;
}

// The land set-up commands that name a file to read (the personality
// command under both its spellings): a script's line may not use them (it
// would reach outside the land it runs in).
constexpr const char* kRefusedLandCommands[] = {"CREATE_CREATURE_FROM_FILE", "LOAD_LANDSCAPE", "FLY_BY_FILE",
                                                "LOAD_COMPUTER_PLAYER_PERSONALLTY",
                                                "LOAD_COMPUTER_PLAYER_PERSONALITY"};

bool SameWord(const std::string& word, const char* keyword) {
  if (keyword == nullptr || word.size() != std::strlen(keyword)) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != std::toupper(static_cast<unsigned char>(keyword[i])))
      return false;
  return true;
}

// Whether the line's command is one that names a file.
bool NamesAFile(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])) != 0) ++i;
  size_t j = i;
  while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) != 0 || line[j] == '_')) ++j;
  const std::string word = line.substr(i, j - i);
  for (const char* command : kRefusedLandCommands)
    if (SameWord(word, command)) return true;
  return false;
}

Creature* StoryCreature() {
  GameWorld& world = CurrentGame().World();
  GPlayer* player = world.PlayerRecord(kStoryPlayer);
  return player != nullptr ? world.PlayerCreature(player) : nullptr;
}

// The game flag the developer's toggle sets (thrown things step while paused).
constexpr uint32_t kDeveloperToggleBit = 0x20000;
// The developer's highlight search: the 9 x 9 cells round the creature,
// walked outward from its own; the plan it starts (forced desire, the
// point-out-highlight action) at priority 1.
constexpr int32_t kHighlightSearchCells = 81;
constexpr int32_t kForcedDesire = 24;
constexpr int32_t kPointOutHighlightAction = 321;

ScriptHighlight* FindUnfinishedHighlightNear(const MapCoords& at) {
  GMap* map = TheGameMap();
  MapCoords cell = at;
  int32_t turn = 1, leg = 1;
  for (int32_t visited = 0; visited < kHighlightSearchCells && map != nullptr; ++visited) {
    if (MapCell* here = cell.IsOnMap() != 0 ? map->GetCell(cell) : nullptr)
      for (Object* o = here->fixedHead; o != nullptr; o = o->GetNextInCell(here))
        if (auto* highlight = dynamic_cast<ScriptHighlight*>(o); highlight != nullptr && !highlight->IsDone())
          return highlight;
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
  return nullptr;
}

void PointOutNearbyHighlight(Creature* c) {
  ScriptHighlight* highlight = FindUnfinishedHighlightNear(c->position);
  if (highlight == nullptr) return;
  const CreaturePlan plan(kForcedDesire, kPointOutHighlightAction, highlight, highlight, nullptr, 1.0f);
  c->StartPlan(plan, 0, 0);
  c->mind.forced = 1;
}

// The start-up switches are this machine's (its profile and its skip box):
// in a networked game no machine's own answer is shared, so every machine
// answers "no".
bool StartupSwitch(uint32_t bit) {
  GScript* host = TheScriptHost();
  if (host == nullptr || host->IsMultiplayer()) return false;
  return (host->GameFlags() & bit) != 0;
}

}  // namespace

std::string ScriptLandRequest() { return kPerGame->landRequest; }

// ---- land and buildings ----

void Native_BUILD_BUILDING() {
  const float desire = ScriptPopFloat();
  const TW3DVector point = PopPoint();
  const MapCoords at = MapCoords::FromWorldWithHeight(TW3DVector{point.x, 0.0f, point.z});
  TownSystem& towns = CurrentGame().Towns();
  for (GameThing* g = towns.NextGameTown(nullptr); g != nullptr; g = towns.NextGameTown(g)) {
    auto* town = dynamic_cast<Town*>(g);
    if (town == nullptr) continue;
    // A plan at the point that has its site; a started plan is its
    // half-built building, which keeps the site.
    BuildingSite* site = nullptr;
    if (PlannedMultiMapFixed* plan = town->FindPlanNear(at, 1.0f, false); plan != nullptr) site = plan->site;
    float nearest = kBuildingPointReach;
    for (GameThing* entry : town->buildingSites) {
      auto* started = dynamic_cast<BuildingSite*>(entry);
      GameThingWithPos* building = started != nullptr ? started->GetBuilding() : nullptr;
      if (site != nullptr || building == nullptr) continue;
      TW3DVector where{};
      building->GetWorldPosition(&where);
      const float dx = where.x - point.x;
      const float dz = where.z - point.z;
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d <= nearest) {
        nearest = d;
        site = started;
      }
    }
    if (site != nullptr) site->urgencyBonus = desire * 5.0f;
  }
}

// Stand-in: loading another land in the middle of a game is not built; a
// plain land name is kept as the game's request for another land (and
// written to the debug output). Replaced by: the game's loading of a land by
// name, at the turn's end (the machine is rebooted by it, so never inside
// the scripts' step).
void Native_LOAD_MAP() {
  const char* name = ScriptString(ScriptPop());
  if (!IsPlainFileName(name)) {
    StopWith("LOAD_MAP", "is not a plain land name: nothing is loaded", name);
    return;
  }
  kPerGame->landRequest = name;
  DebugPrintf("A script asked for the land \"%s\"\n", name);
}

void Native_MAP_SCRIPT_FUNCTION() {
  const char* text = ScriptString(ScriptPop());
  const std::string line = text != nullptr ? text : "";
  // One line of the land set-up language, and none that reads a file.
  if (line.find_first_of("\r\n") != std::string::npos) {
    StopWith("MAP_SCRIPT_FUNCTION", "holds more than one line: nothing is run", text);
    return;
  }
  if (NamesAFile(line)) {
    StopWith("MAP_SCRIPT_FUNCTION", "names a file, which a script's line may not: nothing is run", text);
    return;
  }
  GScript* host = TheScriptHost();
  if (host == nullptr || !host->RunLandLine(line.c_str()))
    DebugPrintf("A script's land line was refused: %s\n", line.c_str());
}

// ---- the climate ----

// The statements are "enable/disable climate weather" and "... climate
// create storms", which push 1 for enable: a non-zero value lets the
// climate (or its storm making) run, 0 pauses it.
void Native_PAUSE_UNPAUSE_CLIMATE_SYSTEM() {
  const bool running = ScriptPopWhole() != 0;
  GClimate::SetSystemRunning(running);
}

void Native_PAUSE_UNPAUSE_STORM_CREATION_IN_CLIMATE_SYSTEM() {
  const bool allowed = ScriptPopWhole() != 0;
  GClimate::SetCloudCreationAllowed(allowed);
}

void Native_VORTEX_PARAMETERS() {
  GameThingWithPos* flock = PopThing();
  const float radius = ScriptPopFloat();
  const float distance = ScriptPopFloat();
  const TW3DVector flockAt = PopPoint();
  GameThingWithPos* town = PopThing();
  GameThingWithPos* vortex = PopThing();
  if (vortex == nullptr) return;
  CurrentGame().Magic().SetVortexParameters(vortex, dynamic_cast<Town*>(town), MapCoords::FromWorldWithHeight(flockAt),
                                            distance, radius, flock);
}

// ---- creatures ----

void Native_LOAD_CREATURE() {
  const TW3DVector point = PopPoint();
  GPlayer* player = ScriptPopPlayerNumber();
  const char* name = ScriptString(ScriptPop());
  (void)ScriptPopWhole();  // the kind: the mind file carries its creature's own
  if (!IsPlainFileName(name) || !MindFileNameIsSafe(name)) {
    StopWith("LOAD_CREATURE", "is not a plain creature mind name: nothing is loaded", name);
    return;
  }
  // Only a player the computer plays takes a creature this way.
  if (player == nullptr || player->type != kPlayerComputer) return;
  const MapCoords at = MapCoords::FromWorldWithHeight(TW3DVector{point.x, 0.0f, point.z});
  std::string why;
  Creature* creature = CreatureLoadFromMindFile(name, at, player, &why);
  if (creature == nullptr) {
    DebugPrintf("LOAD_CREATURE: no creature from \"%s\": %s\n", name, why.c_str());
    return;
  }
  std::memset(creature->name, 0, sizeof creature->name);
  for (size_t i = 0; name[i] != '\0' && i + 1 < static_cast<size_t>(kCreatureNameSize); ++i)
    creature->name[i] = static_cast<char16_t>(static_cast<unsigned char>(name[i]));
  creature->SetDevelopmentStage(kLoadedCreatureStage);
}

// The developer commands, on the story player's creature (the same on every
// machine). What each switch is: 2 makes the creature immortal (its death
// keeps its life), 3 stops its confinement and holds its forced flags
// (the release check no longer lets them go), 5 is the game's developer
// toggle (thrown things step while paused), 6 sends it to point out the
// first unfinished script highlight of the 9 x 9 cells round it (walked
// outward from its own) and marks the plan forced, 7 clears that mark, 8 and 9 set and clear its showing a
// development help script, 11 clears its 42 rows of waiting advice.
void Native_DEV_FUNCTION() {
  const int32_t command = ScriptPopWhole();
  Creature* c = StoryCreature();
  switch (command) {
    case 1:
      if (c != nullptr) c->SetDevelopmentStage(0);
      break;
    case 2:
      if (c != nullptr) c->mortal = 0;
      break;
    case 3:
      if (c != nullptr) {
        c->stopConfinement = 1;
        c->holdSwitch = 1;
      }
      break;
    case 4:
      // A network command sent by every machine running the script would
      // reach the turn once per machine: a script never sends one.
      DebugPrintf("DEV_FUNCTION 4 sends a network command, which scripts may not: nothing is sent\n");
      break;
    case 5:
      if (GScript* host = TheScriptHost()) host->SetGameFlag(kDeveloperToggleBit, true);
      break;
    case 6:
      if (c != nullptr) PointOutNearbyHighlight(c);
      break;
    case 7:
      if (c != nullptr) c->mind.forced = 0;
      break;
    case 8:
    case 9:
      if (c != nullptr) c->showingHelpScript = command == 8 ? 1 : 0;
      break;
    case 11:
      if (c != nullptr)
        for (int32_t row = 0; row < kCreatureHelpRows; ++row) creaturehelp::ClearHelpQueue(*c, row);
      break;
    case 12:
      // This machine's view into the temple's room 5.
      CurrentGame().Rooms().ScriptEnterTemple(5, 0);
      break;
    default:
      break;
  }
}

// ---- the temple (this machine's view of it) ----

// LOCAL: entering and leaving the temple changes what this machine shows.
void Native_ENTER_EXIT_CITADEL() {
  const bool enter = ScriptPopWhole() != 0;
  if (enter)
    CurrentGame().Rooms().ScriptEnterTemple(0, 1);
  else
    CurrentGame().Rooms().ScriptLeaveTemple();
}

// LOCAL: whether this machine shows the temple's interior (its temple state 1).
void Native_INSIDE_TEMPLE() { PushBool(CurrentGame().Rooms().TempleState() == 1); }

// The switch is saved with the game's scripts (the profile editor reads it
// through the creature's mind files too).
void Native_SET_CREATURE_IN_TEMPLE() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost()) host->creatureInTemple = on != 0 ? 1u : 0u;
  SetLoadedInTemple(on != 0 ? 1u : 0u);
  CurrentGame().Help().SetCreatureInTemple(on != 0);
}

// ---- the start-up switches ----

void Native_SET_INTRO_BUILDING() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost()) host->SetGameFlag(kIntroBuildingBit, (on & 1) != 0);
}

void Native_CAN_SKIP_TUTORIAL() { PushBool(StartupSwitch(kCanSkipTutorialBit)); }
void Native_CAN_SKIP_CREATURE_TRAINING() { PushBool(StartupSwitch(kCanSkipCreatureTrainingBit)); }
void Native_IS_KEEPING_OLD_CREATURE() { PushBool(StartupSwitch(kKeepingOldCreatureBit)); }

// LOCAL: whether this machine's profile keeps a creature record whose mind
// file the mind folder holds; in a networked game no machine's profile is
// shared, so every machine answers "no" there.
void Native_CURRENT_PROFILE_HAS_CREATURE() {
  const std::string mind = ProfileCreatureMind();
  PushBool(!mind.empty() && CreatureMindFileExists(mind));
}

// ---- scaffolds ----

void Native_SET_SCAFFOLD_PROPERTIES() {
  const int32_t destroys = ScriptPopWhole();
  const int32_t size = ScriptPopWhole();
  const int32_t kind = ScriptPopWhole();
  Scaffold* scaffold = AsScaffold(PopThing());
  if (scaffold == nullptr) return;
  // A kind outside the scaffolds' table would leave it with no record.
  if (kind >= 0 && kind < kScaffoldInfoCount) scaffold->info = &ScaffoldInfoTable()[kind];
  // A scaffold of no wood or less is no scaffold: the size is kept then.
  if (size > 0) scaffold->SetSizeForWood(static_cast<uint32_t>(size));
  // Placed, it clears the plan's ground of what stands there.
  if ((destroys & 1) != 0)
    scaffold->scaffoldFlags = static_cast<uint16_t>(scaffold->scaffoldFlags | Scaffold::kClearGround);
  else
    scaffold->scaffoldFlags = static_cast<uint16_t>(scaffold->scaffoldFlags & ~Scaffold::kClearGround);
}
