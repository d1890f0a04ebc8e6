// The land commands as one table: each row names the command's keyword and
// argument letters, its positions, the argument naming its town, its record
// and its magic type, and the handler of its family that does the rest. One
// dispatcher reads and checks what the row names before the handler runs.
#include <array>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/setup/mapsetup_internal.h"

namespace mapsetup {

namespace {

using K = RecordKind;
using T = TownRule;

constexpr RecordLookup kNone{};
// For records given by number: arg is the argument's place in the line, so Number(2,
// kTreeInfoCount, "tree") reads a.number[2] and checks it against the tree count. The last word is
// handed to the range check along with the line.
constexpr RecordLookup Number(int8_t arg, int32_t count, const char* what) { return {K::Number, arg, count, what}; }
// For records given by name, read from a.text[arg]. The count and the word stay empty because
// LookUpRecord takes neither from the row for these kinds.
constexpr RecordLookup Named(RecordKind kind, int8_t arg) { return {kind, arg, 0, ""}; }

// keyword, letters, position, second position, record, magic type, town, town rule, handler
const LandCommandRow kLandRows[kLandCommandCount] = {
    {"CREATE_MIST", "AFNFF", 0, -1, kNone, -1, -1, T::None, CreateMist},
    {"CREATE_PATH", "NNNN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_TOWN", "NALNL", 1, -1, kNone, -1, -1, T::None, CreateTown},
    {"SET_TOWN_BELIEF", "NLF", -1, -1, kNone, -1, 0, T::Named, SetTownBelief},
    {"SET_TOWN_BELIEF_CAP", "NLF", -1, -1, kNone, -1, 0, T::Named, SetTownBelief},
    {"SET_TOWN_UNINHABITABLE", "N", -1, -1, kNone, -1, 0, T::Named, Apply},
    {"SET_TOWN_CONGREGATION_POS", "NA", 1, -1, kNone, -1, 0, T::Named, Apply},
    {"CREATE_ABODE", "NALNNNN", 1, -1, Named(K::Abode, 2), -1, 0, T::NamedOrNearest, Create},
    {"CREATE_PLANNED_ABODE", "NALNNNN", 1, -1, Named(K::Abode, 2), -1, 0, T::NamedOrNearest, Create},
    {"CREATE_TOWN_CENTRE", "NALNNN", 1, -1, Named(K::Abode, 2), -1, 0, T::NamedOrNearest, CreateTownCentre},
    {"CREATE_TOWN_SPELL", "NL", -1, -1, Named(K::SpellSeed, 1), -1, 0, T::Named, Apply},
    {"CREATE_NEW_TOWN_SPELL", "NL", -1, -1, kNone, 1, 0, T::Named, Apply},
    {"CREATE_TOWN_CENTRE_SPELL_ICON", "NL", -1, -1, Named(K::SpellSeed, 1), -1, 0, T::Named, Apply},
    {"CREATE_SPELL_ICON", "ALNNN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_PLANNED_SPELL_ICON", "NALNNN", 1, -1, Named(K::SpellSeed, 2), -1, 0, T::Named, Apply},
    {"CREATE_VILLAGER", "AAL", 0, -1, Named(K::Villager, 1), -1, -1, T::None, Create},
    {"CREATE_TOWN_VILLAGER", "NAAN", 1, -1, Named(K::Villager, 2), -1, 0, T::NamedOrNearest, Create},
    {"CREATE_SPECIAL_TOWN_VILLAGER", "NANN", 1, -1, Number(2, kVillagerInfoCount, "villager"), -1, 0,
     T::NamedOrNearest, Create},
    {"CREATE_VILLAGER_POS", "AALN", 0, 1, Named(K::Villager, 2), -1, -1, T::None, Create},
    {"CREATE_CITADEL", "ANLNN", 0, -1, Number(1, kCitadelHeartInfoCount, "temple heart"), -1, -1, T::None,
     CreateCitadel},
    {"CREATE_PLANNED_CITADEL", "NANLNN", 1, -1, Number(2, kCitadelHeartInfoCount, "temple heart"), -1, 0, T::Named,
     CreatePlannedCitadel},
    {"CREATE_CREATURE_PEN", "ANLNNN", 0, -1, Number(1, kCreaturePenInfoCount, "pen"), -1, -1, T::None,
     CreateTempleBuilding},
    {"CREATE_WORSHIP_SITE", "ANLLNN", 0, -1, Number(1, kWorshipSiteInfoCount, "worship site"), -1, -1, T::None,
     CreateTempleBuilding},
    {"CREATE_PLANNED_WORSHIP_SITE", "ANLLNN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_ANIMAL", "ANNN", 0, -1, Number(1, kAnimalInfoCount, "animal"), -1, -1, T::None, CreateAnimal},
    {"CREATE_NEW_ANIMAL", "ANNNN", 0, -1, Number(1, kAnimalInfoCount, "animal"), -1, -1, T::None, CreateAnimal},
    {"CREATE_FOREST", "NA", 1, -1, kNone, -1, -1, T::None, Create},
    {"CREATE_TREE", "NANNN", 1, -1, Number(2, kTreeInfoCount, "tree"), -1, -1, T::None, CreateTree},
    {"CREATE_NEW_TREE", "NANNFFF", 1, -1, Number(2, kTreeInfoCount, "tree"), -1, -1, T::None, CreateTree},
    {"CREATE_FIELD", "AN", 0, -1, Number(1, kFieldTypeInfoCount, "field type"), -1, -1, T::None, Create},
    {"CREATE_TOWN_FIELD", "NAN", 1, -1, Number(2, kFieldTypeInfoCount, "field type"), -1, 0, T::Named, Create},
    {"CREATE_FISH_FARM", "AN", 0, -1, Number(1, kFishFarmInfoCount, "fish farm"), -1, -1, T::None, Create},
    {"CREATE_TOWN_FISH_FARM", "NAN", 1, -1, Number(2, kFishFarmInfoCount, "fish farm"), -1, 0, T::Named, Create},
    {"CREATE_FEATURE", "ANNNN", 0, -1, Number(1, kFeatureInfoCount, "feature"), -1, -1, T::None, Create},
    {"CREATE_FLOWERS", "ANFF", 0, -1, Number(1, kFlowersInfoCount, "flowers"), -1, -1, T::None, Create},
    {"CREATE_WALL_SECTION", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_PLANNED_WALL_SECTION", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_PITCH", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_POT", "ANNN", 0, -1, Number(1, kPotInfoCount, "pot"), -1, -1, T::None, CreatePot},
    {"CREATE_TOWN_TEMPORARY_POTS", "NNN", -1, -1, kNone, -1, 0, T::Named, Apply},
    {"CREATE_MOBILEOBJECT", "ANNN", 0, -1, Number(1, kMobileObjectInfoCount, "mobile object"), -1, -1, T::None,
     CreateOnGround},
    {"CREATE_MOBILESTATIC", "ANFF", 0, -1, Number(1, kMobileStaticInfoCount, "mobile static"), -1, -1, T::None,
     CreateMobileStatic},
    {"CREATE_MOBILE_STATIC", "ANFFFFF", 0, -1, Number(1, kMobileStaticInfoCount, "mobile static"), -1, -1, T::None,
     CreateMobileStatic},
    {"CREATE_DEAD_TREE", "ALNFFFF", 0, -1, Number(2, kTreeInfoCount, "tree"), -1, -1, T::None, CreateDeadTree},
    {"CREATE_SCAFFOLD", "NANNN", 1, -1, Number(2, kScaffoldInfoCount, "scaffold"), -1, 0, T::NamedOrNone, Create},
    {"COUNTRY_CHANGE", "AN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"HEIGHT_CHANGE", "AN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_CREATURE", "ANN", 0, -1, Number(1, kCreatureInfoCount, "creature"), -1, -1, T::None, CreateCreature},
    {"CREATE_CREATURE_FROM_FILE", "LNAA", 3, -1, kNone, -1, -1, T::None, CreateCreatureFromFile},
    {"CREATE_FLOCK", "NAANNN", 1, 2, kNone, -1, -1, T::None, CreateFlock},
    {"LOAD_LANDSCAPE", "L", -1, -1, kNone, -1, -1, T::None, LoadLandscape},
    {"VERSION", "F", -1, -1, kNone, -1, -1, T::None, SetVersion},
    {"CREATE_AREA", "AF", 0, -1, kNone, -1, -1, T::None, CreateUnlinked},
    {"START_CAMERA_POS", "A", 0, -1, kNone, -1, -1, T::None, Apply},
    {"FLY_BY_FILE", "L", -1, -1, kNone, -1, -1, T::None, FlyByFile},
    {"TOWN_NEEDS_POS", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_FURNITURE", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_BIG_FOREST", "ANFF", 0, -1, Number(1, kBigForestInfoCount, "big forest"), -1, -1, T::None, Create},
    {"CREATE_NEW_BIG_FOREST", "ANNFF", 0, -1, Number(1, kBigForestInfoCount, "big forest"), -1, -1, T::None, Create},
    {"CREATE_INFLUENCE_RING", "ANFN", 0, -1, kNone, -1, -1, T::None, CreateInfluenceRing},
    {"CREATE_WEATHER_CLIMATE", "NNAFF", 2, -1, Number(1, kClimateInfoCount, "climate"), -1, -1, T::None,
     CreateUnlinked},
    {"CREATE_WEATHER_CLIMATE_RAIN", "NFNNN", -1, -1, kNone, -1, -1, T::None, SetClimateValues},
    {"CREATE_WEATHER_CLIMATE_TEMP", "NFF", -1, -1, kNone, -1, -1, T::None, SetClimateValues},
    {"CREATE_WEATHER_CLIMATE_WIND", "NFFF", -1, -1, kNone, -1, -1, T::None, SetClimateValues},
    {"CREATE_WEATHER_STORM", "NAFNAAAFA", 1, -1, kNone, -1, -1, T::None, CreateWeatherStorm},
    {"BRUSH_SIZE", "FF", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_STREAM", "N", -1, -1, kNone, -1, -1, T::None, Apply},
    {"CREATE_STREAM_POINT", "NA", 1, -1, kNone, -1, -1, T::None, Apply},
    {"CREATE_WATERFALL", "A", 0, -1, kNone, -1, -1, T::None, Create},
    {"CREATE_ARENA", "AF", 0, -1, kNone, -1, -1, T::None, Create},
    {"CREATE_FOOTPATH", "N", -1, -1, kNone, -1, -1, T::None, Apply},
    {"CREATE_FOOTPATH_NODE", "NA", 1, -1, kNone, -1, -1, T::None, FootpathNode},
    {"LINK_FOOTPATH", "N", -1, -1, kNone, -1, -1, T::None, FootpathNode},
    {"CREATE_BONFIRE", "AFFF", 0, -1, kNone, -1, -1, T::None, Create},
    {"CREATE_BASE", "AN", 0, -1, kNone, -1, -1, T::None, Create},
    {"CREATE_NEW_FEATURE", "ALNNN", 0, -1, Named(K::Feature, 1), -1, -1, T::None, Create},
    {"SET_INTERACT_DESIRE", "F", -1, -1, kNone, -1, -1, T::None, SetInteractDesire},
    {"TOGGLE_COMPUTER_PLAYER", "LN", -1, -1, kNone, -1, -1, T::None, ComputerPlayerSetting},
    {"SET_COMPUTER_PLAYER_CREATURE_LIKE", "LL", -1, -1, kNone, -1, -1, T::None, ComputerPlayerSetting},
    {"MULTIPLAYER_DEBUG", "NN", -1, -1, kNone, -1, -1, T::None, Accept},
    {"CREATE_STREET_LANTERN", "AN", 0, -1, Number(1, kMobileStaticInfoCount, "mobile static"), -1, -1, T::None,
     Create},
    {"CREATE_STREET_LIGHT", "A", 0, -1, kNone, -1, -1, T::None, Create},
    {"SET_LAND_NUMBER", "N", -1, -1, kNone, -1, -1, T::None, Apply},
    {"CREATE_ONE_SHOT_SPELL", "AL", 0, -1, Named(K::SpellSeed, 1), -1, -1, T::None, Create},
    {"CREATE_ONE_SHOT_SPELL_PU", "AL", 0, -1, kNone, 1, -1, T::None, CreateOneShotSpellFromMagic},
    {"CREATE_FIRE_FLY", "A", 0, -1, kNone, -1, -1, T::None, Create},
    {"TOWN_DESIRE_BOOST", "NLF", -1, -1, kNone, -1, 0, T::Named, TownDesireBoost},
    {"CREATE_ANIMATED_STATIC", "ALNN", 0, -1, Named(K::AnimatedStatic, 1), -1, -1, T::None, Create},
    {"FIRE_FLY_SPELL_REWARD_PROB", "AF", -1, -1, kNone, -1, -1, T::None, FireFlySpellReward},
    {"CREATE_NEW_TOWN_FIELD", "NANF", 1, -1, Number(2, kFieldTypeInfoCount, "field type"), -1, 0, T::Named, Create},
    {"CREATE_SPELL_DISPENSER", "NALLFFF", 1, -1, Named(K::Abode, 2), 3, 0, T::NamedOrNearest, Create},
    {"LOAD_COMPUTER_PLAYER_PERSONALLTY", "NA", -1, -1, kNone, -1, -1, T::None, LoadComputerPlayerPersonality},
    {"SET_COMPUTER_PLAYER_PERSONALLTY", "LAF", -1, -1, kNone, -1, -1, T::None, ComputerPlayerSetting},
    {"SET_GLOBAL_LAND_BALANCE", "NF", -1, -1, kNone, -1, -1, T::None, SetGlobalBalance},
    {"SET_LAND_BALANCE", "LNF", -1, -1, kNone, -1, -1, T::None, SetLandBalance},
    {"CREATE_DRINK_WAYPOINT", "A", 0, -1, kNone, -1, -1, T::None, Create},
    {"SET_TOWN_INFLUENCE_MULTIPLIER", "F", -1, -1, kNone, -1, -1, T::None, Apply},
    {"SET_PLAYER_INFLUENCE_MULTIPLIER", "F", -1, -1, kNone, -1, -1, T::None, Apply},
    {"SET_TOWN_BALANCE_BELIEF_SCALE", "NF", -1, -1, kNone, -1, 0, T::Named, Apply},
    {"START_GAME_MESSAGE", "AN", -1, -1, kNone, -1, -1, T::None, Apply},
    {"ADD_GAME_MESSAGE_LINE", "AN", -1, -1, kNone, -1, -1, T::None, Apply},
    {"EDIT_LEVEL", "", -1, -1, kNone, -1, -1, T::None, Accept},
    {"SET_NIGHTTIME", "FFF", -1, -1, kNone, -1, -1, T::None, SetNighttime},
    {"MAKE_LAST_OBJECT_ARTIFACT", "NLF", -1, -1, kNone, -1, -1, T::None, MakeLastObjectArtifact},
    {"SET_LOST_TOWN_SCALE", "F", -1, -1, kNone, -1, -1, T::None, Apply},
};

// Resolves the row's record look-up into r.record; false (the line refused) when it fails.
bool LookUpRecord(const RecordLookup& look, const SetupArgs& a, SetupRequest& r, SetupLine& line) {
  // A row without a record leaves r.record at its starting value and passes.
  if (look.kind == K::None) return true;
  if (look.kind == K::Number) {
    if (!RecordInRange(a, look.arg, look.count, look.what, line)) return false;
    // Copied only after the range check has passed, so the handlers can use r.record without
    // testing it again.
    r.record = a.number[look.arg];
    return true;
  }
  const std::string& name = a.text[look.arg];
  const char* what = "";
  // Each case sets the record and, through the comma, the word for the refusal. A new named kind
  // needs its case here, or r.record would keep the value it came in with.
  switch (look.kind) {
    case K::Abode: r.record = AbodeByName(name), what = "abode"; break;
    case K::Villager: r.record = VillagerByName(name), what = "villager"; break;
    case K::SpellSeed: r.record = SpellSeedByName(name), what = "spell seed"; break;
    case K::Feature: r.record = FeatureByName(name), what = "feature"; break;
    case K::AnimatedStatic: r.record = AnimatedStaticByName(name), what = "animated static"; break;
    // Both kinds have returned above, so these cases are not reached.
    case K::None: case K::Number: break;
  }
  // A negative result from the name look-up counts as not found; record 0 is a valid one.
  if (r.record >= 0) return true;
  line.Refuse(std::string("no ") + what + " \"" + name + "\"");
  return false;
}

}  // namespace

// The command is the row's index and is not checked, so it must lie from 0 to kLandCommandCount -
// 1. The order of kLandRows therefore has to match the kLand command numbers: a row put in the
// middle shifts those after it.
const LandCommandRow& LandRow(int32_t command) { return kLandRows[command]; }

// Makes the thing and keeps it in Run().last, so that a later line can refer to the thing made
// last. Handlers that fill in a player, tribe or target must do so before calling this, because r
// goes to the world here.
int LandLine::Create() {
  Run().last = w.Create(r);
  return 0;
}

// Makes the thing but drops the world's answer and clears Run().last. A later line that goes back
// to the last thing then finds neither this one nor the one made before it. CREATE_AREA and
// CREATE_WEATHER_CLIMATE end here.
int LandLine::CreateUnlinked() {
  w.Create(r);
  Run().last = nullptr;
  return 0;
}

// Takes the line and does nothing. The rows that use it name no position, record, magic type or
// town, so the dispatcher checks none of their arguments either; a CREATE_PATH line passes with
// whatever numbers it has.
int Accept(LandLine&) { return 0; }
// These free functions give the LandLine members the shape a row's handler needs. Rows with
// nothing left to work out name them directly; other handlers finish by calling the members.
int Create(LandLine& l) { return l.Create(); }
int CreateUnlinked(LandLine& l) { return l.CreateUnlinked(); }
int Apply(LandLine& l) { return l.Apply(); }

// Resolves in a fixed order: positions, record, magic type, town, then the handler. The first
// failure refuses the line and returns 0, so a handler only runs once everything its row names is
// resolved. For CREATE_ABODE that means text[1] has become r.pos, text[2] has become r.record and
// number[0] has become r.town. The handler's own result is passed back.
int HandleLandCommand(int command, const SetupArgs& a, SetupLine& line) {
  SetupWorld* w = Run().world;
  // Every later step may need the world, so this comes before even the commands that only get
  // accepted.
  if (w == nullptr) {
    line.Refuse("no world to set up");
    return 0;
  }
  // Guards the index into kLandRows just below.
  if (command < 0 || command >= kLandCommandCount) {
    line.Refuse("command " + std::to_string(command) + " is not handled");
    return 0;
  }
  const LandCommandRow& row = kLandRows[command];
  SetupRequest r;
  r.command = command;
  // The raw arguments travel with the resolved fields: a world can read both, and
  // RecordingSetupWorld builds its output line from them.
  r.args = a;
  // Positions first: every position argument must read and lie on the map.
  for (const auto& [k, to] : {std::pair{row.position, &r.pos}, std::pair{row.position2, &r.pos2}}) {
    // -1 in the row means that there is no such position; r.pos or r.pos2 then keeps its starting
    // value.
    if (k < 0) continue;
    if (!ReadPosition(a.text[k], to)) {
      // The message counts arguments from 1, so CREATE_ABODE's position at index 1 is reported as
      // argument 2.
      line.Refuse("argument " + std::to_string(k + 1) + " \"" + a.text[k] + "\" is not a position on the map");
      return 0;
    }
  }
  if (!LookUpRecord(row.record, a, r, line)) return 0;
  // Three rows name a magic type: CREATE_NEW_TOWN_SPELL, CREATE_ONE_SHOT_SPELL_PU and
  // CREATE_SPELL_DISPENSER. It goes into r.other, leaving r.record free for the dispenser's abode.
  if (row.magic >= 0) {
    r.other = MagicByName(a.text[row.magic]);
    // Types 1 to 41 are accepted; 0 is refused just like a negative result.
    if (r.other < 1 || r.other > 41) {
      line.Refuse("no magic type \"" + a.text[row.magic] + "\"");
      return 0;
    }
  }
  // NamedOrNone lets -1 stand for no town: CREATE_SCAFFOLD with -1 goes on with r.town null, while
  // with 7 it needs town 7 to exist. Under the other rules -1 is looked up like any number.
  if (row.townRule != T::None && !(row.townRule == T::NamedOrNone && a.number[row.town] == -1)) {
    const int32_t number = a.number[row.town];
    r.town = w->FindTown(number);
    // The nearest town is measured from r.pos, which is why positions are read first. Each row
    // with this rule has a position, and a new one must have one too. The number in the line stays
    // as it was, so r.town and number[0] can differ from here on.
    if (r.town == nullptr && row.townRule == T::NamedOrNearest) r.town = w->FindNearestTown(r.pos);
    // Also reached under NamedOrNearest when the world has no town at all, so a town must be made
    // before the things that belong to it.
    if (r.town == nullptr) {
      line.Refuse("no town " + std::to_string(number));
      return 0;
    }
  }
  // The handler gets the resolved request and may still change it, as CreateTown does with the
  // player and tribe, before it hands it to the world.
  LandLine l{command, a, line, *w, r};
  return row.handler(l);
}

}  // namespace mapsetup

// Gives the keywords and letters in the same form as the start-up table. They are copied from
// kLandRows, so that table stays the one place to edit, and an index here is the same command
// number as there.
const SetupCommand* LandCommandTable() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid and later calls cost nothing.
  static const std::array<SetupCommand, kLandCommandCount> commands = [] {
    std::array<SetupCommand, kLandCommandCount> out{};
    for (int i = 0; i < kLandCommandCount; ++i) out[i] = {mapsetup::kLandRows[i].keyword, mapsetup::kLandRows[i].letters};
    return out;
  }();
  return commands.data();
}

// Tells which argument holds a command's first (which 0) or second (which 1) position.
// CREATE_FLOCK gives 1 and 2, CREATE_TOWN gives 1 and -1. An unknown command or another value of
// which also gives -1, so a caller needs only one test.
int SetupPositionArg(int32_t command, int which) {
  if (command < 0 || command >= kLandCommandCount) return -1;
  const mapsetup::LandCommandRow& row = mapsetup::kLandRows[command];
  return which == 0 ? row.position : which == 1 ? row.position2 : -1;
}
