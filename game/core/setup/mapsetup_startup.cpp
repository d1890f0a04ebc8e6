// The start-up commands of ".\\Scripts\\Map.txt": the date and time, the
// turn rate, the land file to read, the debug switches, the first creature,
// the landscape and the key binding set.
#include <cctype>
#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/local/debuglog.h"
#include "game/core/setup/mapsetup_internal.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/keys.h"
#include "game/core/kernel/systems/loadingscreen.h"

namespace mapsetup {

namespace {

// Letters give the arguments by position: SET_DATE's NNN arrive as number[0] to number[2],
// LOAD_FEATURE_SCRIPT's A as text[0]. A change of letters here must go with the indices
// HandleStartupCommand reads.
const SetupCommand kStartupTable[kStartupCommandCount] = {
    {"SET_NO_PLAYERS", "N"},     {"LOAD_TRIBE_DANCE", "AN"}, {"SET_DATE", "NNN"},
    {"SET_TIME", "NNN"},         {"SET_TURNS_PER_YEAR", "N"}, {"SET_GAME_TICK_TIME", "N"},
    {"LOAD_FEATURE_SCRIPT", "A"}, {"PAUSE_GAME", ""},        {"CREATE_CREATURE", "NNNN"},
    {"OUTPUT_VILLAGERS", ""},    {"OUTPUT_TOWN", ""},        {"OUTPUT_CREATURES", ""},
    {"OUTPUT_COLLIDE", ""},      {"OUTPUT_ALLOC", ""},       {"SAVE_FOR_NET_DEBUG", "NN"},
    {"LOAD_FOR_NET_DEBUG", "N"}, {"LOAD_LANDSCAPE", "A"},    {"LOAD_GAME_SCRIPT", "A"},
    {"LOAD_RAW_GAME_SCRIPT", "A"}, {"LOAD_LANGUAGE", ""},    {"LOAD_CHALLENGES", "A"},
    {"OUTPUT_RAND", ""},         {"LOAD_OLD_CREATURE", ""},  {"CONFIG", ""},
    {"KEYCONFIG", "A"},
};

}  // namespace

// A case that returns has done all its work here; a case that breaks goes on to the world at the
// end. The result is 0 on each path, so a refusal shows only through line.Refuse.
int HandleStartupCommand(int command, const SetupArgs& a, SetupLine& line) {
  CurrentGame().Loading().Step();
  SetupRequest r;
  // The base sets these requests apart from land commands, which HandleLandCommand passes with
  // their bare number.
  r.command = kStartupRequestBase + command;
  r.args = a;
  switch (command) {
    // These are taken without effect: no refusal, and no request to the world.
    case kStartSetNoPlayers: case kStartLoadTribeDance: case kStartLoadChallenges: case kStartLoadOldCreature:
      return 0;
    case kStartSetDate:
      // Only month and day are checked; the year in number[0] is passed on as given.
      if (a.number[1] < 1 || a.number[1] > 12 || a.number[2] < 1 || a.number[2] > 31) {
        line.Refuse("date " + std::to_string(a.number[1]) + "/" + std::to_string(a.number[2]) + " is not a day of the year");
        return 0;
      }
      GetGameDate().SetStartDate(a.number[0], a.number[1], a.number[2]);
      return 0;
    case kStartSetTime:
      if (a.number[0] < 0 || a.number[0] > 23 || a.number[1] < 0 || a.number[1] > 59 || a.number[2] < 0 ||
          a.number[2] > 59) {
        line.Refuse("time is not an hour, minute and second of the day");
        return 0;
      }
      GetGameDate().SetStartTime(a.number[0], a.number[1], a.number[2]);
      return 0;
    case kStartSetTurnsPerYear:
    case kStartSetGameTickTime:
      // One check serves both commands, so neither value can be set to 0 or below from here.
      if (a.number[0] <= 0) {
        line.Refuse("value " + std::to_string(a.number[0]) + " is not above 0");
        return 0;
      }
      if (command == kStartSetTurnsPerYear) {
        GetGameDate().turnsPerYear = static_cast<float>(a.number[0]);
      } else {
        GetGameDate().clockUnitsPerTurn = a.number[0];
      }
      return 0;
    case kStartLoadFeatureScript:
      if (!GamePathOrRefuse(a.text[0], "land file", line)) return 0;
      if (ReadLandFile(a.text[0]) == 0) line.Refuse("land file \"" + a.text[0] + "\" cannot be read");
      return 0;
    case kStartCreateCreature:
      // The range test must come before FromCell, because the cast to uint16_t would turn a cell
      // of -1 into 65535.
      if (a.number[0] < 0 || a.number[0] >= static_cast<int32_t>(kMapSide) || a.number[1] < 0 ||
          a.number[1] >= static_cast<int32_t>(kMapSide)) {
        line.Refuse("cell " + std::to_string(a.number[0]) + ", " + std::to_string(a.number[1]) + " is not on the map");
        return 0;
      }
      // The || stops at the first failure, so the player is not tested once the record has failed.
      if (!RecordInRange(a, 2, kCreatureInfoCount, "creature", line) || !PlayerInRange(a.number[3], line)) return 0;
      r.pos = MapCoords::FromCell(static_cast<uint16_t>(a.number[0]), static_cast<uint16_t>(a.number[1]));
      r.record = a.number[2];
      r.player = a.number[3];
      break;
    case kStartOutputVillagers: SetGameLogSwitch(GameLog::Villagers, true); return 0;
    case kStartOutputTown: SetGameLogSwitch(GameLog::Town, true); return 0;
    case kStartOutputCreatures: SetGameLogSwitch(GameLog::Creatures, true); return 0;
    case kStartOutputCollide: Run().collide = true; return 0;
    case kStartOutputAlloc: SetGameLogSwitch(GameLog::Memory, true); return 0;
    case kStartOutputRand: SetGameLogSwitch(GameLog::Rand, true); return 0;
    case kStartLoadLandscape:
      if (!GamePathOrRefuse(a.text[0], "landscape", line)) return 0;
      // The land is loaded before the break, so the world gets this request with the landscape
      // already read.
      LoadLand(a.text[0].c_str());
      break;
    // Only the path is checked here; the script name reaches the world as text[0] in r.args.
    case kStartLoadGameScript: case kStartLoadRawGameScript:
      if (!GamePathOrRefuse(a.text[0], "script", line)) return 0;
      break;
    case kStartKeyConfig: {
      const char* keyChars = CurrentGame().Keys().CharacterTable();
      // An empty name has no first letter to look up, and memchr below must not be given a null
      // table.
      if (a.text[0].empty() || keyChars == nullptr) {
        line.Refuse("no key binding set for \"" + a.text[0] + "\"");
        return 0;
      }
      // The inner cast keeps a negative char out of tolower, where it would be undefined;
      // lower-casing makes "K" and "k" pick the same set.
      const unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a.text[0][0])));
      // The search covers 256 bytes whatever they hold, so a zero byte does not end it and the
      // table must be that long.
      const char* at = static_cast<const char*>(std::memchr(keyChars, c, 256));
      if (at == nullptr) {
        line.Refuse("no key binding set for \"" + a.text[0] + "\"");
        return 0;
      }
      // The set's number is the offset of the first match: a letter found at keyChars[3] gives set
      // 3.
      Run().keySet = static_cast<int32_t>(at - keyChars);
      r.record = Run().keySet;
      break;
    }
    default:
      break;  // PAUSE_GAME, the net debug commands, LOAD_LANGUAGE, CONFIG: the game's
  }
  // Without a world the settings above still hold; only the passing on is left out, whereas
  // HandleLandCommand refuses the line.
  if (Run().world != nullptr) {
    if (command == kStartCreateCreature) {
      Run().world->Create(r);
    } else {
      Run().world->Apply(r);
    }
  }
  return 0;
}

}  // namespace mapsetup

// The table has no end mark, so a caller must stop at kStartupCommandCount.
const SetupCommand* StartupCommandTable() { return mapsetup::kStartupTable; }
