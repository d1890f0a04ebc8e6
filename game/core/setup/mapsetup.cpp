#include "game/core/setup/mapsetup.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gameservices.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/core/local/debuglog.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"
#include "twfile/tw_os_file.h"

namespace {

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

const SetupCommand kLandTable[kLandCommandCount] = {
    {"CREATE_MIST", "AFNFF"},                  // 0
    {"CREATE_PATH", "NNNN"},                   // 1
    {"CREATE_TOWN", "NALNL"},                  // 2
    {"SET_TOWN_BELIEF", "NLF"},                // 3
    {"SET_TOWN_BELIEF_CAP", "NLF"},            // 4
    {"SET_TOWN_UNINHABITABLE", "N"},           // 5
    {"SET_TOWN_CONGREGATION_POS", "NA"},       // 6
    {"CREATE_ABODE", "NALNNNN"},               // 7
    {"CREATE_PLANNED_ABODE", "NALNNNN"},       // 8
    {"CREATE_TOWN_CENTRE", "NALNNN"},          // 9
    {"CREATE_TOWN_SPELL", "NL"},               // 10
    {"CREATE_NEW_TOWN_SPELL", "NL"},           // 11
    {"CREATE_TOWN_CENTRE_SPELL_ICON", "NL"},   // 12
    {"CREATE_SPELL_ICON", "ALNNN"},            // 13
    {"CREATE_PLANNED_SPELL_ICON", "NALNNN"},   // 14
    {"CREATE_VILLAGER", "AAL"},                // 15
    {"CREATE_TOWN_VILLAGER", "NAAN"},          // 16
    {"CREATE_SPECIAL_TOWN_VILLAGER", "NANN"},  // 17
    {"CREATE_VILLAGER_POS", "AALN"},           // 18
    {"CREATE_CITADEL", "ANLNN"},               // 19
    {"CREATE_PLANNED_CITADEL", "NANLNN"},      // 20
    {"CREATE_CREATURE_PEN", "ANLNNN"},         // 21
    {"CREATE_WORSHIP_SITE", "ANLLNN"},         // 22
    {"CREATE_PLANNED_WORSHIP_SITE", "ANLLNN"}, // 23
    {"CREATE_ANIMAL", "ANNN"},                 // 24
    {"CREATE_NEW_ANIMAL", "ANNNN"},            // 25
    {"CREATE_FOREST", "NA"},                   // 26
    {"CREATE_TREE", "NANNN"},                  // 27
    {"CREATE_NEW_TREE", "NANNFFF"},            // 28
    {"CREATE_FIELD", "AN"},                    // 29
    {"CREATE_TOWN_FIELD", "NAN"},              // 30
    {"CREATE_FISH_FARM", "AN"},                // 31
    {"CREATE_TOWN_FISH_FARM", "NAN"},          // 32
    {"CREATE_FEATURE", "ANNNN"},               // 33
    {"CREATE_FLOWERS", "ANFF"},                // 34
    {"CREATE_WALL_SECTION", ""},               // 35
    {"CREATE_PLANNED_WALL_SECTION", ""},       // 36
    {"CREATE_PITCH", ""},                      // 37
    {"CREATE_POT", "ANNN"},                    // 38
    {"CREATE_TOWN_TEMPORARY_POTS", "NNN"},     // 39
    {"CREATE_MOBILEOBJECT", "ANNN"},           // 40
    {"CREATE_MOBILESTATIC", "ANFF"},           // 41
    {"CREATE_MOBILE_STATIC", "ANFFFFF"},       // 42
    {"CREATE_DEAD_TREE", "ALNFFFF"},           // 43
    {"CREATE_SCAFFOLD", "NANNN"},              // 44
    {"COUNTRY_CHANGE", "AN"},                  // 45
    {"HEIGHT_CHANGE", "AN"},                   // 46
    {"CREATE_CREATURE", "ANN"},                // 47
    {"CREATE_CREATURE_FROM_FILE", "LNAA"},     // 48
    {"CREATE_FLOCK", "NAANNN"},                // 49
    {"LOAD_LANDSCAPE", "L"},                   // 50
    {"VERSION", "F"},                          // 51
    {"CREATE_AREA", "AF"},                     // 52
    {"START_CAMERA_POS", "A"},                 // 53
    {"FLY_BY_FILE", "L"},                      // 54
    {"TOWN_NEEDS_POS", ""},                    // 55
    {"CREATE_FURNITURE", ""},                  // 56
    {"CREATE_BIG_FOREST", "ANFF"},             // 57
    {"CREATE_NEW_BIG_FOREST", "ANNFF"},        // 58
    {"CREATE_INFLUENCE_RING", "ANFN"},         // 59
    {"CREATE_WEATHER_CLIMATE", "NNAFF"},       // 60
    {"CREATE_WEATHER_CLIMATE_RAIN", "NFNNN"},  // 61
    {"CREATE_WEATHER_CLIMATE_TEMP", "NFF"},    // 62
    {"CREATE_WEATHER_CLIMATE_WIND", "NFFF"},   // 63
    {"CREATE_WEATHER_STORM", "NAFNAAAFA"},     // 64
    {"BRUSH_SIZE", "FF"},                      // 65
    {"CREATE_STREAM", "N"},                    // 66
    {"CREATE_STREAM_POINT", "NA"},             // 67
    {"CREATE_WATERFALL", "A"},                 // 68
    {"CREATE_ARENA", "AF"},                    // 69
    {"CREATE_FOOTPATH", "N"},                  // 70
    {"CREATE_FOOTPATH_NODE", "NA"},            // 71
    {"LINK_FOOTPATH", "N"},                    // 72
    {"CREATE_BONFIRE", "AFFF"},                // 73
    {"CREATE_BASE", "AN"},                     // 74
    {"CREATE_NEW_FEATURE", "ALNNN"},           // 75
    {"SET_INTERACT_DESIRE", "F"},              // 76
    {"TOGGLE_COMPUTER_PLAYER", "LN"},          // 77
    {"SET_COMPUTER_PLAYER_CREATURE_LIKE", "LL"},  // 78
    {"MULTIPLAYER_DEBUG", "NN"},               // 79
    {"CREATE_STREET_LANTERN", "AN"},           // 80
    {"CREATE_STREET_LIGHT", "A"},              // 81
    {"SET_LAND_NUMBER", "N"},                  // 82
    {"CREATE_ONE_SHOT_SPELL", "AL"},           // 83
    {"CREATE_ONE_SHOT_SPELL_PU", "AL"},        // 84
    {"CREATE_FIRE_FLY", "A"},                  // 85
    {"TOWN_DESIRE_BOOST", "NLF"},              // 86
    {"CREATE_ANIMATED_STATIC", "ALNN"},        // 87
    {"FIRE_FLY_SPELL_REWARD_PROB", "AF"},      // 88
    {"CREATE_NEW_TOWN_FIELD", "NANF"},         // 89
    {"CREATE_SPELL_DISPENSER", "NALLFFF"},     // 90
    {"LOAD_COMPUTER_PLAYER_PERSONALLTY", "NA"},  // 91
    {"SET_COMPUTER_PLAYER_PERSONALLTY", "LAF"},  // 92
    {"SET_GLOBAL_LAND_BALANCE", "NF"},         // 93
    {"SET_LAND_BALANCE", "LNF"},               // 94
    {"CREATE_DRINK_WAYPOINT", "A"},            // 95
    {"SET_TOWN_INFLUENCE_MULTIPLIER", "F"},    // 96
    {"SET_PLAYER_INFLUENCE_MULTIPLIER", "F"},  // 97
    {"SET_TOWN_BALANCE_BELIEF_SCALE", "NF"},   // 98
    {"START_GAME_MESSAGE", "AN"},              // 99
    {"ADD_GAME_MESSAGE_LINE", "AN"},           // 100
    {"EDIT_LEVEL", ""},                        // 101
    {"SET_NIGHTTIME", "FFF"},                  // 102
    {"MAKE_LAST_OBJECT_ARTIFACT", "NLF"},      // 103
    {"SET_LOST_TOWN_SCALE", "F"},              // 104
};

const char* const kPlayerNames[8] = {"PLAYER_ONE",  "PLAYER_TWO", "PLAYER_THREE", "PLAYER_FOUR",
                                     "PLAYER_FIVE", "PLAYER_SIX", "PLAYER_SEVEN", "NEUTRAL"};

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
RunState g;

bool SameText(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A path named by a set-up file: relative, inside the game's folders.
bool SafeGamePath(const std::string& path) {
  if (path.empty() || path.size() > kLandFileNameMax) return false;
  if (path[0] == '/' || path[0] == '\\') return false;
  if (path.size() > 1 && path[1] == ':') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Reads "x,z[,h]" (world units) strictly; the run's offset is added and the
// result must lie on the map.
bool ReadPosition(const std::string& text, MapCoords* out) {
  int n = 0;
  const char* p = text.c_str();
  while (true) {
    char* end = nullptr;
    while (*p == ' ') ++p;
    const double d = std::strtod(p, &end);
    if (end == p || !std::isfinite(d) || std::fabs(d) > 100000.0) return false;
    ++n;
    p = end;
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    if (*p != ',' || n == 3) return false;
    ++p;
  }
  if (n < 2) return false;
  MapCoords pos = MapCoords::FromText(text.c_str());
  // A position written with two decimals can round up onto the far edge
  // (5120.00); it stands for the last map unit, not for the cell beyond.
  constexpr int32_t kEdge = static_cast<int32_t>(kMapSide << 16);
  if (pos.x == kEdge) pos.x = kEdge - 1;
  if (pos.z == kEdge) pos.z = kEdge - 1;
  if (g.hasOffset) pos.Add(g.offset);
  if (pos.CellRow() >= kMapSide || pos.CellColumn() >= kMapSide) return false;
  *out = pos;
  return true;
}

bool RecordInRange(const SetupArgs& a, int k, int32_t count, const char* what, SetupLine& line) {
  if (a.number[k] >= 0 && a.number[k] < count) return true;
  line.Refuse(std::string(what) + " record " + std::to_string(a.number[k]) + " is not in 0.." +
              std::to_string(count - 1));
  return false;
}

bool PlayerInRange(int32_t player, SetupLine& line) {
  if (player >= 0 && player < 8) return true;
  line.Refuse("player number " + std::to_string(player) + " is not in 0..7");
  return false;
}

template <class Record>
int32_t FindByName(Record* table, int32_t count, const std::string& name) {
  if (table == nullptr) return -1;
  for (int32_t i = 0; i < count; ++i) {
    const char* own = table[i].GetName();
    if (own != nullptr && own[0] != '\0' && SameText(name, own)) return i;
  }
  return -1;
}

// "<TRIBE>_<name>" among the tribe's `perTribe` records.
template <class Record, class NameOf>
int32_t FindTribeRecord(Record* table, int32_t count, int32_t perTribe, const std::string& name, NameOf nameOf) {
  for (int32_t tribe = 0; tribe < kTribeCount; ++tribe) {
    const std::size_t length = std::strlen(kTribeNames[tribe]);
    if (name.size() <= length || name[length] != '_' || !SameText(name.substr(0, length), kTribeNames[tribe])) continue;
    const std::string rest = name.substr(length + 1);
    for (int32_t i = tribe * perTribe; i < (tribe + 1) * perTribe && i < count; ++i) {
      const char* own = nameOf(table[i]);
      if (own != nullptr && own[0] != '\0' && SameText(rest, own)) return i;
    }
  }
  return -1;
}

int32_t AbodeByName(const std::string& name) {
  return FindTribeRecord(AbodeInfoTable(), kAbodeInfoCount, 16, name,
                         [](GAbodeInfo& r) { return r.AbodeName(); });
}
int32_t VillagerByName(const std::string& name) {
  // The records' own names carry the tribe prefix; compare the whole name.
  return FindTribeRecord(VillagerInfoTable(), kVillagerInfoCount, 7, name, [](GVillagerInfo& r) {
    const char* full = r.GetName();
    const char* under = full != nullptr ? std::strchr(full, '_') : nullptr;
    return under != nullptr ? under + 1 : full;
  });
}
int32_t SpellSeedByName(const std::string& name) { return FindByName(SpellSeedInfoTable(), kSpellSeedInfoCount, name); }
int32_t MagicByName(const std::string& name) {
  const char* const* magicNames = Services().magic->Names();
  if (magicNames == nullptr) return kMagicTypeCount;
  for (int32_t i = 1; i < kMagicTypeCount; ++i) {
    if (magicNames[i] != nullptr && SameText(name, magicNames[i])) return i;
  }
  return kMagicTypeCount;
}
int32_t TownDesireByName(const std::string& name) {
  GTownDesireInfo* table = TownDesireInfoTable();
  for (int32_t i = 0; i < kTownDesireInfoCount; ++i) {
    const char* own = table[i].own.Text(0);
    if (own[0] != '\0' && SameText(name, own)) return i;
  }
  return -1;
}

void Progress() {
  Services().loading->Step();
}

SetupRunResult RunLand(const std::string& path, const SetupHandler& handler);
int ReadLandFile(const std::string& path);

// The town of a line: by number, or (when allowed) the nearest to the position.
SetupThing* TownOf(int32_t number, const MapCoords* nearest, SetupLine& line) {
  SetupThing* town = g.world->FindTown(number);
  if (town == nullptr && nearest != nullptr) town = g.world->FindNearestTown(*nearest);
  if (town == nullptr) line.Refuse("no town " + std::to_string(number));
  return town;
}

void Made(SetupThing* thing) { g.last = thing; }

// A file named by a set-up line must be a path inside the game's folders.
bool GamePathOrRefuse(const std::string& path, const char* what, SetupLine& line) {
  if (SafeGamePath(path)) return true;
  line.Refuse(std::string(what) + " \"" + path + "\" is not a path inside the game's folders");
  return false;
}

// Computer-player commands need the player to have one.
bool ComputerPlayerOrRefuse(bool has, int32_t player, SetupLine& line) {
  if (has) return true;
  line.Refuse(std::string("player ") + kPlayerNames[player] + " has no computer player");
  return false;
}

int HandleLandCommand(int command, const SetupArgs& a, SetupLine& line) {
  SetupWorld* w = g.world;
  if (w == nullptr) {
    line.Refuse("no world to set up");
    return 0;
  }
  SetupRequest r;
  r.command = command;
  r.args = a;
  // Positions first: every position argument must read and lie on the map.
  for (int which = 0; which < 2; ++which) {
    const int k = SetupPositionArg(command, which);
    if (k < 0) continue;
    MapCoords* to = which == 0 ? &r.pos : &r.pos2;
    if (!ReadPosition(a.text[k], to)) {
      line.Refuse("argument " + std::to_string(k + 1) + " \"" + a.text[k] + "\" is not a position on the map");
      return 0;
    }
  }
  switch (command) {
    case kLandCreatePath: case kLandCreateSpellIcon: case kLandCreatePlannedWorshipSite:
    case kLandCreateWallSection: case kLandCreatePlannedWallSection: case kLandCreatePitch:
    case kLandCountryChange: case kLandHeightChange: case kLandTownNeedsPos: case kLandCreateFurniture:
    case kLandBrushSize: case kLandMultiplayerDebug: case kLandEditLevel:
      return 0;  // accepted; these have no effect
    case kLandCreateMist:
      r.pos.height = a.real[1];
      Made(w->Create(r));
      return 0;
    case kLandCreateTown: {
      const int32_t owner = Services().placement->TownOwner();
      r.player = owner >= 0 && owner < 8 ? owner : SetupPlayerByName(a.text[2]);
      GTribeInfo* tribe = GetTribeInfoByName(a.text[4].c_str());
      if (tribe == nullptr) {
        line.Refuse("no tribe \"" + a.text[4] + "\"");
        return 0;
      }
      r.tribe = tribe->Kind();
      Made(w->Create(r));
      return 0;
    }
    case kLandSetTownBelief: case kLandSetTownBeliefCap: case kLandTownDesireBoost:
    case kLandSetTownUninhabitable: case kLandSetTownCongregationPos: case kLandSetTownBalanceBeliefScale: {
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      if (command == kLandSetTownBelief || command == kLandSetTownBeliefCap) r.player = SetupPlayerByName(a.text[1]);
      if (command == kLandTownDesireBoost && (r.record = TownDesireByName(a.text[1])) < 0) {
        line.Refuse("no town desire \"" + a.text[1] + "\"");
        return 0;
      }
      w->Apply(r);
      return 0;
    }
    case kLandCreateAbode: case kLandCreatePlannedAbode: case kLandCreateTownCentre: {
      if ((r.record = AbodeByName(a.text[2])) < 0) {
        line.Refuse("no abode \"" + a.text[2] + "\"");
        return 0;
      }
      if ((r.town = TownOf(a.number[0], &r.pos, line)) == nullptr) return 0;
      if (command == kLandCreateTownCentre && !w->PlacementTest(r.record, r.pos)) {
        line.Refuse("the abode does not fit at " + a.text[1]);
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateTownSpell: case kLandCreateTownCentreSpellIcon: case kLandCreatePlannedSpellIcon: {
      const int k = command == kLandCreatePlannedSpellIcon ? 2 : 1;
      if ((r.record = SpellSeedByName(a.text[k])) >= kSpellSeedInfoCount || r.record < 0) {
        line.Refuse("no spell seed \"" + a.text[k] + "\"");
        return 0;
      }
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      w->Apply(r);
      return 0;
    }
    case kLandCreateNewTownSpell: {
      r.other = MagicByName(a.text[1]);
      if (r.other < 1 || r.other > 41) {
        line.Refuse("no magic type \"" + a.text[1] + "\"");
        return 0;
      }
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      w->Apply(r);
      return 0;
    }
    case kLandCreateVillager: case kLandCreateVillagerPos: {
      const int k = command == kLandCreateVillager ? 1 : 2;
      if ((r.record = VillagerByName(a.text[k])) < 0) {
        line.Refuse("no villager \"" + a.text[k] + "\"");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateTownVillager: case kLandCreateSpecialTownVillager: {
      if (command == kLandCreateTownVillager) {
        if ((r.record = VillagerByName(a.text[2])) < 0) {
          line.Refuse("no villager \"" + a.text[2] + "\"");
          return 0;
        }
      } else {
        if (!RecordInRange(a, 2, kVillagerInfoCount, "villager", line)) return 0;
        r.record = a.number[2];
      }
      if ((r.town = TownOf(a.number[0], &r.pos, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateCitadel: {
      if (!RecordInRange(a, 1, kCitadelHeartInfoCount, "temple heart", line)) return 0;
      r.record = a.number[1];
      r.player = SetupPlayerByName(a.text[2]);
      Made(w->Create(r));
      return 0;
    }
    case kLandCreatePlannedCitadel: {
      if (!RecordInRange(a, 2, kCitadelHeartInfoCount, "temple heart", line)) return 0;
      r.record = a.number[2];
      r.player = SetupPlayerByName(a.text[3]);
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateCreaturePen: case kLandCreateWorshipSite: {
      const bool pen = command == kLandCreateCreaturePen;
      if (!RecordInRange(a, 1, pen ? kCreaturePenInfoCount : kWorshipSiteInfoCount, pen ? "pen" : "worship site",
                         line))
        return 0;
      r.record = a.number[1];
      r.player = SetupPlayerByName(a.text[2]);
      if (!pen) {
        GTribeInfo* tribe = GetTribeInfoByName(a.text[3].c_str());
        if (tribe == nullptr) {
          line.Refuse("no tribe \"" + a.text[3] + "\"");
          return 0;
        }
        r.tribe = tribe->Kind();
      }
      if ((r.target = w->FindTemple(r.player)) == nullptr) {
        line.Refuse(std::string("player ") + kPlayerNames[r.player] + " has no temple");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateAnimal: case kLandCreateNewAnimal: {
      if (!RecordInRange(a, 1, kAnimalInfoCount, "animal", line)) return 0;
      r.record = a.number[1];
      r.target = w->FindFlock(a.number[2]);
      r.town = w->FindTown(a.number[3]);
      if (command == kLandCreateNewAnimal && a.number[4] < 0) {
        line.Refuse("age " + std::to_string(a.number[4]) + " is negative");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateForest:
      Made(w->Create(r));
      return 0;
    case kLandCreateTree: case kLandCreateNewTree: {
      if (!RecordInRange(a, 2, kTreeInfoCount, "tree", line)) return 0;
      r.record = a.number[2];
      r.target = w->FindForest(a.number[0]);
      if (!w->GroundTest(r.pos)) {
        line.Refuse("no ground for a tree at " + a.text[1]);
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateField: case kLandCreateTownField: case kLandCreateNewTownField: {
      const int k = command == kLandCreateField ? 1 : 2;
      if (!RecordInRange(a, k, kFieldTypeInfoCount, "field type", line)) return 0;
      r.record = a.number[k];
      if (command != kLandCreateField && (r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateFishFarm: case kLandCreateTownFishFarm: {
      const int k = command == kLandCreateFishFarm ? 1 : 2;
      if (!RecordInRange(a, k, kFishFarmInfoCount, "fish farm", line)) return 0;
      r.record = a.number[k];
      if (command == kLandCreateTownFishFarm && (r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateFeature: case kLandCreateNewFeature: {
      if (command == kLandCreateFeature) {
        if (!RecordInRange(a, 1, kFeatureInfoCount, "feature", line)) return 0;
        r.record = a.number[1];
      } else if ((r.record = FindByName(FeatureInfoTable(), kFeatureInfoCount, a.text[1])) < 0) {
        line.Refuse("no feature \"" + a.text[1] + "\"");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateFlowers:
      if (!RecordInRange(a, 1, kFlowersInfoCount, "flowers", line)) return 0;
      r.record = a.number[1];
      Made(w->Create(r));
      return 0;
    case kLandCreatePot:
      if (!RecordInRange(a, 1, kPotInfoCount, "pot", line)) return 0;
      r.record = a.number[1];
      if (a.number[3] <= 0) {
        line.Refuse("pot amount " + std::to_string(a.number[3]) + " is not above 0");
        return 0;
      }
      if (!w->GroundTest(r.pos)) {
        line.Refuse("no ground for a pot at " + a.text[0]);
        return 0;
      }
      Made(w->Create(r));
      return 0;
    case kLandCreateTownTemporaryPots:
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      w->Apply(r);
      return 0;
    case kLandCreateMobileObject:
      if (!RecordInRange(a, 1, kMobileObjectInfoCount, "mobile object", line)) return 0;
      r.record = a.number[1];
      if (!w->GroundTest(r.pos)) {
        line.Refuse("no ground for a mobile object at " + a.text[0]);
        return 0;
      }
      Made(w->Create(r));
      return 0;
    case kLandCreateMobilestatic: case kLandCreateMobileStatic: case kLandCreateStreetLantern:
      if (!RecordInRange(a, 1, kMobileStaticInfoCount, "mobile static", line)) return 0;
      r.record = a.number[1];
      if (command == kLandCreateMobileStatic) r.pos.height = a.real[2];
      Made(w->Create(r));
      return 0;
    case kLandCreateDeadTree:
      if (!RecordInRange(a, 2, kTreeInfoCount, "tree", line)) return 0;
      r.record = a.number[2];
      r.player = SetupPlayerByName(a.text[1]);
      Made(w->Create(r));
      return 0;
    case kLandCreateScaffold:
      if (!RecordInRange(a, 2, kScaffoldInfoCount, "scaffold", line)) return 0;
      r.record = a.number[2];
      if ((r.town = TownOf(a.number[0], nullptr, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    case kLandCreateCreature:
      if (!RecordInRange(a, 1, kCreatureInfoCount, "creature", line)) return 0;
      if (!PlayerInRange(a.number[2], line)) return 0;
      r.record = a.number[1];
      r.player = a.number[2];
      Made(w->Create(r));
      return 0;
    case kLandCreateCreatureFromFile:
      r.player = SetupPlayerByName(a.text[0]);
      if (!GamePathOrRefuse(a.text[2], "file", line)) return 0;
      if (!ComputerPlayerOrRefuse(w->HasComputerPlayer(r.player), r.player, line)) return 0;
      w->Apply(r);
      return 0;
    case kLandCreateFlock: {
      if (a.number[3] < 0) {
        line.Refuse("flock size " + std::to_string(a.number[3]) + " is negative");
        return 0;
      }
      r.player = kSetupNeutralPlayer;
      r.town = w->FindTown(g.version >= 2.1f ? a.number[5] : a.number[4]);
      Made(w->Create(r));
      return 0;
    }
    case kLandLoadLandscape:
      if (!GamePathOrRefuse(a.text[0], "landscape", line)) return 0;
      LoadLand(a.text[0].c_str());
      w->Apply(r);
      return 0;
    case kLandVersion:
      g.version = a.real[0];
      return 0;
    case kLandCreateArea: case kLandCreateWeatherClimate:
      if (command == kLandCreateWeatherClimate && !RecordInRange(a, 1, kClimateInfoCount, "climate", line)) return 0;
      r.record = command == kLandCreateWeatherClimate ? a.number[1] : -1;
      w->Create(r);
      g.last = nullptr;
      return 0;
    case kLandCreateWeatherStorm:
      r.target = w->FindClimate(a.number[0]);
      w->Create(r);
      g.last = nullptr;
      return 0;
    case kLandCreateWeatherClimateRain: case kLandCreateWeatherClimateTemp: case kLandCreateWeatherClimateWind:
      if ((r.target = w->FindClimate(a.number[0])) == nullptr) {
        line.Refuse("no climate system " + std::to_string(a.number[0]));
        return 0;
      }
      w->Apply(r);
      return 0;
    case kLandStartCameraPos: case kLandSetInteractDesire: case kLandSetLandNumber:
    case kLandSetTownInfluenceMultiplier: case kLandSetPlayerInfluenceMultiplier: case kLandSetLostTownScale:
    case kLandCreateStream: case kLandCreateStreamPoint: case kLandCreateFireFly:
    case kLandStartGameMessage: case kLandAddGameMessageLine:
      if (command == kLandSetInteractDesire && GetGameData() != nullptr) GetGameData()->interactDesire = a.real[0];
      w->Apply(r);
      return 0;
    case kLandFlyByFile:
      if (!GamePathOrRefuse(a.text[0], "fly-by file", line)) return 0;
      w->Apply(r);
      return 0;
    case kLandSetNighttime:
      GetGameDate().SetDayCycle(a.real[0], a.real[1], a.real[2]);
      w->Apply(r);
      return 0;
    case kLandCreateBigForest: case kLandCreateNewBigForest:
      if (!RecordInRange(a, 1, kBigForestInfoCount, "big forest", line)) return 0;
      r.record = a.number[1];
      Made(w->Create(r));
      return 0;
    case kLandCreateInfluenceRing:
      if (!PlayerInRange(a.number[1], line)) return 0;
      r.player = a.number[1];
      Made(w->Create(r));
      return 0;
    case kLandCreateWaterfall: case kLandCreateArena: case kLandCreateBonfire: case kLandCreateStreetLight:
    case kLandCreateDrinkWaypoint:
      Made(w->Create(r));
      return 0;
    case kLandCreateBase:
      Made(w->Create(r));
      return 0;
    case kLandCreateFootpath:
      w->Apply(r);
      return 0;
    case kLandCreateFootpathNode: case kLandLinkFootpath:
      if (a.number[0] < 0 || a.number[0] >= w->FootpathCount()) {
        line.Refuse("no footpath " + std::to_string(a.number[0]));
        return 0;
      }
      if (command == kLandLinkFootpath) {
        if (g.last == nullptr) {
          line.Refuse("no last object to link");
          return 0;
        }
        r.target = g.last;
      }
      w->Apply(r);
      return 0;
    case kLandToggleComputerPlayer: case kLandSetComputerPlayerCreatureLike:
    case kLandSetComputerPlayerPersonality:
      r.player = SetupPlayerByName(a.text[0]);
      if (command == kLandSetComputerPlayerCreatureLike) r.other = SetupPlayerByName(a.text[1]);
      if (!ComputerPlayerOrRefuse(command == kLandToggleComputerPlayer ? w->ComputerPlayersAllowed()
                                                                       : w->HasComputerPlayer(r.player),
                                  r.player, line))
        return 0;
      w->Apply(r);
      return 0;
    case kLandLoadComputerPlayerPersonality:
      if (!PlayerInRange(a.number[0], line)) return 0;
      r.player = a.number[0];
      if (!GamePathOrRefuse(a.text[1], "file", line)) return 0;
      if (!ComputerPlayerOrRefuse(w->HasComputerPlayer(r.player), r.player, line)) return 0;
      w->Apply(r);
      return 0;
    case kLandCreateOneShotSpell:
      if ((r.record = SpellSeedByName(a.text[1])) < 0) {
        line.Refuse("no spell seed \"" + a.text[1] + "\"");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    case kLandCreateOneShotSpellPu: {
      r.other = MagicByName(a.text[1]);
      if (r.other < 1 || r.other > 41) {
        line.Refuse("no magic type \"" + a.text[1] + "\"");
        return 0;
      }
      GMagicInfo* magic = GetMagicInfo(r.other);
      const int32_t seed = magic != nullptr ? magic->SpellSeedIndex() : -1;
      if (seed < 0 || seed >= kSpellSeedInfoCount) {
        line.Refuse("no spell seed offers \"" + a.text[1] + "\"");
        return 0;
      }
      r.record = seed;
      Made(w->Create(r));
      return 0;
    }
    case kLandCreateAnimatedStatic:
      if ((r.record = FindByName(AnimatedStaticInfoTable(), kAnimatedStaticInfoCount, a.text[1])) < 0) {
        line.Refuse("no animated static \"" + a.text[1] + "\"");
        return 0;
      }
      Made(w->Create(r));
      return 0;
    case kLandFireFlySpellRewardProb:
      r.other = MagicByName(a.text[0]);
      if (r.other < 0 || r.other >= kMagicTypeCount) {
        line.Refuse("no magic type \"" + a.text[0] + "\"");
        return 0;
      }
      w->Apply(r);
      return 0;
    case kLandCreateSpellDispenser:
      if ((r.record = AbodeByName(a.text[2])) < 0) {
        line.Refuse("no abode \"" + a.text[2] + "\"");
        return 0;
      }
      r.other = MagicByName(a.text[3]);
      if (r.other < 1 || r.other > 41) {
        line.Refuse("no magic type \"" + a.text[3] + "\"");
        return 0;
      }
      if ((r.town = TownOf(a.number[0], &r.pos, line)) == nullptr) return 0;
      Made(w->Create(r));
      return 0;
    case kLandSetGlobalLandBalance:
      if (SetGlobalLandBalance(a.number[0], a.real[1]) == 0) {
        line.Refuse("land balance kind " + std::to_string(a.number[0]) + " is not in 0..7");
      }
      return 0;
    case kLandSetLandBalance:
      if (a.number[1] < 0 || a.number[1] >= kGlobalLandBalanceCount) {
        line.Refuse("land balance kind " + std::to_string(a.number[1]) + " is not in 0..7");
        return 0;
      }
      r.player = a.text[0].size() >= 3 && SameText(a.text[0].substr(0, 3), "ALL") ? -1 : SetupPlayerByName(a.text[0]);
      w->Apply(r);
      return 0;
    case kLandMakeLastObjectArtifact: {
      if (g.last == nullptr || !w->CanBeArtifact(g.last)) {
        line.Refuse("the last object cannot be an artifact");
        return 0;
      }
      r.target = g.last;
      r.player = SetupPlayerByName(a.text[1]);
      // No town by number: the world tries the town nearest the thing when
      // it belongs to the named player, else makes a free artifact.
      r.town = w->FindTown(a.number[0]);
      w->Apply(r);
      return 0;
    }
    default:
      line.Refuse("command " + std::to_string(command) + " is not handled");
      return 0;
  }
}

int HandleStartupCommand(int command, const SetupArgs& a, SetupLine& line) {
  Progress();
  SetupRequest r;
  r.command = kStartupRequestBase + command;
  r.args = a;
  switch (command) {
    case kStartSetNoPlayers: case kStartLoadTribeDance: case kStartLoadChallenges: case kStartLoadOldCreature:
      return 0;
    case kStartSetDate:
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
      if (a.number[0] < 0 || a.number[0] >= static_cast<int32_t>(kMapSide) || a.number[1] < 0 ||
          a.number[1] >= static_cast<int32_t>(kMapSide)) {
        line.Refuse("cell " + std::to_string(a.number[0]) + ", " + std::to_string(a.number[1]) + " is not on the map");
        return 0;
      }
      if (!RecordInRange(a, 2, kCreatureInfoCount, "creature", line) || !PlayerInRange(a.number[3], line)) return 0;
      r.pos = MapCoords::FromCell(static_cast<uint16_t>(a.number[0]), static_cast<uint16_t>(a.number[1]));
      r.record = a.number[2];
      r.player = a.number[3];
      break;
    case kStartOutputVillagers: SetGameLogSwitch(GameLog::Villagers, true); return 0;
    case kStartOutputTown: SetGameLogSwitch(GameLog::Town, true); return 0;
    case kStartOutputCreatures: SetGameLogSwitch(GameLog::Creatures, true); return 0;
    case kStartOutputCollide: g.collide = true; return 0;
    case kStartOutputAlloc: SetGameLogSwitch(GameLog::Memory, true); return 0;
    case kStartOutputRand: SetGameLogSwitch(GameLog::Rand, true); return 0;
    case kStartLoadLandscape:
      if (!GamePathOrRefuse(a.text[0], "landscape", line)) return 0;
      LoadLand(a.text[0].c_str());
      break;
    case kStartLoadGameScript: case kStartLoadRawGameScript:
      if (!GamePathOrRefuse(a.text[0], "script", line)) return 0;
      break;
    case kStartKeyConfig: {
      const char* keyChars = Services().keys->CharacterTable();
      if (a.text[0].empty() || keyChars == nullptr) {
        line.Refuse("no key binding set for \"" + a.text[0] + "\"");
        return 0;
      }
      const unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a.text[0][0])));
      const char* at = static_cast<const char*>(std::memchr(keyChars, c, 256));
      if (at == nullptr) {
        line.Refuse("no key binding set for \"" + a.text[0] + "\"");
        return 0;
      }
      g.keySet = static_cast<int32_t>(at - keyChars);
      r.record = g.keySet;
      break;
    }
    default:
      break;  // PAUSE_GAME, the net debug commands, LOAD_LANGUAGE, CONFIG: the game's
  }
  if (g.world != nullptr) {
    if (command == kStartCreateCreature) {
      g.world->Create(r);
    } else {
      g.world->Apply(r);
    }
  }
  return 0;
}

void Collect(const SetupRunResult& result) {
  g.errors.insert(g.errors.end(), result.errors.begin(), result.errors.end());
}

SetupRunResult RunLand(const std::string& path, const SetupHandler& handler) {
  return RunSetupFile(path, kLandTable, kLandCommandCount, handler);
}

int ReadLandFile(const std::string& path) {
  g.landPath = path;
  g.multiplayerDebug = false;
  g.hasOffset = false;
  g.version = 0.0f;
  g.last = nullptr;
  ResetGlobalLandBalance();
  ++g.depth;
  const SetupRunResult result = RunLand(path, HandleLandCommand);
  --g.depth;
  // A file that cannot be read is reported by whoever named it.
  if (result.opened) Collect(result);
  if (g.world != nullptr) g.world->AfterLandFile();
  const std::string footpaths = SetupFootpathFile(path);
  g.footpathsLoaded = !footpaths.empty() && TWOSFile::Exists(footpaths.c_str()) == TW_OK &&
                      Services().footpaths->Load(footpaths.c_str()) == 1;
  return result.opened ? 1 : 0;
}

}  // namespace

const SetupCommand* StartupCommandTable() { return kStartupTable; }
const SetupCommand* LandCommandTable() { return kLandTable; }

void SetSetupWorld(SetupWorld* world) { g.world = world; }
SetupWorld* GetSetupWorld() { return g.world; }

int SetupNewLand() { return SetupNewLandFrom(kSetupStartupFile); }

int SetupNewLandFrom(const std::string& path) {
  g.errors.clear();
  const SetupRunResult result = RunSetupFile(path, kStartupTable, kStartupCommandCount, HandleStartupCommand);
  Collect(result);
  return result.opened ? 1 : 0;
}

int SetupReadLandFile(const std::string& path) {
  if (g.depth == 0) g.errors.clear();
  const int read = ReadLandFile(path);
  if (read == 0) g.errors.push_back({path, 0, "cannot be read"});
  return read;
}

int SetupReadLandFileAt(const std::string& path, const MapCoords& offset, int32_t /*owner*/) {
  g.errors.clear();
  g.offset = offset;
  g.hasOffset = true;
  g.last = nullptr;
  const SetupRunResult result = RunLand(path, HandleLandCommand);
  Collect(result);
  g.hasOffset = false;
  return result.opened ? 1 : 0;
}

int SetupReadBrushSize(const std::string& path) {
  g.errors.clear();
  const SetupRunResult result = RunLand(path, [](int command, const SetupArgs& a, SetupLine&) {
    if (command != kLandBrushSize) return 0;
    g.brush.width = a.real[0];
    g.brush.depth = a.real[1];
    g.brush.radius = (a.real[0] < a.real[1] ? a.real[0] : a.real[1]) / 2.0f;
    return 2;
  });
  Collect(result);
  return result.opened ? 1 : 0;
}

SetupBrushExtent SetupBrush() { return g.brush; }

int SetupRunText(const std::string& text) {
  g.errors.clear();
  const SetupRunResult result = RunSetupText(text, "(text)", kLandTable, kLandCommandCount, HandleLandCommand);
  ReportSetupErrors(result);
  Collect(result);
  return result.errors.empty() ? 1 : 0;
}

SetupThing* SetupRunSingleLine(const std::string& line, const MapCoords& offset) {
  g.errors.clear();
  g.offset = offset;
  g.hasOffset = true;
  g.last = nullptr;
  const std::string first = line.substr(0, line.find('\n'));
  const SetupRunResult result = RunSetupText(first, "(line)", kLandTable, kLandCommandCount, HandleLandCommand);
  ReportSetupErrors(result);
  Collect(result);
  g.hasOffset = false;
  return g.last;
}

std::string GetSetupText(int32_t command) {
  if (command < 0 || command >= kLandCommandCount) return "";
  return FormatSetupSignature(kLandTable[command]);
}

std::string FormatSetupLine(int32_t command, const SetupArgs& v) {
  if (command < 0 || command >= kLandCommandCount) return "";
  const SetupCommand& row = kLandTable[command];
  std::string out = row.keyword;
  out += "(";
  char buffer[64];
  for (int k = 0; k < kSetupMaxArgs && row.letters[k] != '\0'; ++k) {
    if (k > 0) out += ", ";
    switch (row.letters[k]) {
      case 'N':
        std::snprintf(buffer, sizeof buffer, "%d", v.number[k]);
        out += buffer;
        break;
      case 'F':
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v.real[k]));
        out += buffer;
        break;
      case 'L':
        out += "\"" + v.text[k] + "\"";
        break;
      default:
        out += v.text[k];
        break;
    }
  }
  out += ")\n";
  return out;
}

int SetupPositionArg(int32_t command, int which) {
  static constexpr signed char kFirst[kLandCommandCount] = {
      0,  -1, 1,  -1, -1, -1, 1,  1,  1,  1,  -1, -1, -1, -1, 1,  0,  1,  1,  0,  0,   // 0-19
      1,  0,  0,  -1, 0,  0,  1,  1,  1,  0,  1,  0,  1,  0,  0,  -1, -1, -1, 0,  -1,  // 20-39
      0,  0,  0,  0,  1,  -1, -1, 0,  3,  1,  -1, -1, 0,  0,  -1, -1, -1, 0,  0,  0,   // 40-59
      2,  -1, -1, -1, 1,  -1, -1, 1,  0,  0,  -1, 1,  -1, 0,  0,  0,  -1, -1, -1, -1,  // 60-79
      0,  0,  -1, 0,  0,  0,  -1, 0,  -1, 1,  1,  -1, -1, -1, -1, 0,  -1, -1, -1, -1,  // 80-99
      -1, -1, -1, -1, -1};                                                                // 100-104
  if (command < 0 || command >= kLandCommandCount) return -1;
  if (which == 0) return kFirst[command];
  if (which == 1) {
    if (command == kLandCreateVillagerPos || command == kLandCreateFlock) return 1 + kFirst[command];
    return -1;
  }
  return -1;
}

const char* SetupPlayerName(int32_t player) {
  return player >= 0 && player < 8 ? kPlayerNames[player] : kPlayerNames[kSetupNeutralPlayer];
}

int32_t SetupPlayerByName(const std::string& name) {
  for (int32_t i = 0; i < 8; ++i) {
    if (SameText(name, kPlayerNames[i])) return i;
  }
  return kSetupNeutralPlayer;
}


int WriteSetupBytes(TWOSFile* file, const void* bytes, uint32_t count) {
  if (file == nullptr) return 0;
  uint32_t done = 0;
  return file->Write(bytes, count, &done) == TW_OK && done == count ? 1 : 0;
}

int SetupWriteVersion(TWOSFile* file) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "VERSION(%f)\n", static_cast<double>(kSetupWriteVersion));
  return WriteSetupBytes(file, line, static_cast<uint32_t>(n));
}

void SetupWriter::Line(int32_t command, const SetupArgs& values) {
  const std::string line = FormatSetupLine(command, values);
  if (WriteSetupBytes(file_, line.data(), static_cast<uint32_t>(line.size())) == 0) failed_ = true;
}

void SetupWriter::Text(const char* text) {
  if (WriteSetupBytes(file_, text, static_cast<uint32_t>(std::strlen(text))) == 0) failed_ = true;
}

int SetupSaveLand(const std::string& path) {
  TWOSFile file;
  if (file.Open(path.c_str(), TW_OSFILE_NEW) != TW_OK) return 0;
  g.landPath = path;
  BeginThingPass();  // every thing is written once in this pass
  SetupWriter writer(&file);
  if (SetupWriteVersion(&file) == 0) writer.MarkFailed();
  if (g.world != nullptr) g.world->WriteSetup(writer);
  const bool closed = file.Close() == TW_OK;
  return !writer.Failed() && closed ? 1 : 0;
}


SetupThing* SetupLastObject() { return g.last; }
float SetupVersion() { return g.version; }
const std::string& SetupLandPath() { return g.landPath; }

std::string SetupFootpathFile(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return "";
  std::string name = path.substr(slash + 1);
  if (name.size() > 4) name = name.substr(0, name.size() - 4) + ".fot";
  return "data\\landscape\\" + name;
}

bool SetupFootpathsLoaded() { return g.footpathsLoaded; }
const std::vector<SetupLineError>& SetupLastErrors() { return g.errors; }
bool SetupCollideOutput() { return g.collide; }
int32_t SetupKeyBindingSet() { return g.keySet; }

int WriteGlobalLandBalanceSetup(TWOSFile* file) {
  int wrote = 0;
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) {
    const float value = GetGlobalLandBalance(i);
    if (value == 1.0f) continue;
    SetupArgs values;
    values.number[0] = i;
    values.real[1] = value;
    values.count = 2;
    const std::string line = FormatSetupLine(kLandSetGlobalLandBalance, values);
    WriteSetupBytes(file, line.data(), static_cast<uint32_t>(line.size()));
    wrote = 1;
  }
  return wrote;
}
