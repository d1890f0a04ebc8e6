// The land and start-up command sets: every command's arguments reach the
// world, out-of-range and malformed lines are refused with their line and
// change nothing else, the run state (towns by number, flock versions, the
// position offset, the last object), and the writer's round trip.
#include <cmath>
#include <cstring>

#include "game/core/balance/gamedate.h"
#include "game/core/local/debuglog.h"
#include "tests/game_setup/setup_fixture.h"

namespace setuptest {
namespace {

// Things later lines refer to: town 3 of PLAYER_TWO, that player's temple,
// climate system 0, forest 1, flock 0 (joined to town 3) and footpath 0.
const char kPrefix[] =
    "CREATE_TOWN(3, \"1000.00,1000.00\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"
    "CREATE_CITADEL(\"1100.00,1100.00\", 0, \"PLAYER_TWO\", 0, 0)\n"
    "CREATE_WEATHER_CLIMATE(0, 0, \"2000.00,2000.00\", 1.000000, 2.000000)\n"
    "CREATE_FOREST(1, \"1200.00,1200.00\")\n"
    "CREATE_FOOTPATH(0)\n"
    "CREATE_FLOCK(0, \"1300.00,1300.00\", \"1310.00,1310.00\", 10, 3, 0)\n";
// One thing for each line of kPrefix. The tests also count file lines with it, so a line added
// above that makes no thing would break both uses.
constexpr int kPrefixThings = 6;

// One land command with a line that must be accepted. The test runs it after kPrefix, so the line
// may name town 3, forest 1, climate system 0 or footpath 0.
struct CommandCase {
  int command;
  const char* line;
  bool records;  // the world receives a request
};

// One case for each command, by its index in LandCommandTable, except 84. A false marks a line
// that is read without error but sends no request: either it changes set-up state, as VERSION and
// BRUSH_SIZE do, or it leaves nothing in the world. Case 103 holds two lines because its command
// works on the last object made, and the feature just before it supplies one. The round-trip test
// below runs the same table.
const CommandCase kCommands[] = {
    {0, "CREATE_MIST(\"500.00,600.00\", 12.500000, 3, 4.000000, 0.500000)", true},
    {1, "CREATE_PATH(1, 2, 3, 4)", false},
    {2, "CREATE_TOWN(4, \"1500.00,1500.00\", \"player_one\", 0, \"AZTEC\")", true},
    {3, "SET_TOWN_BELIEF(3, \"PLAYER_ONE\", 0.500000)", true},
    {4, "SET_TOWN_BELIEF_CAP(3, \"PLAYER_ONE\", 0.900000)", true},
    {5, "SET_TOWN_UNINHABITABLE(3)", true},
    {6, "SET_TOWN_CONGREGATION_POS(3, \"1010.00,1010.00\")", true},
    {7, "CREATE_ABODE(3, \"1020.00,1020.00\", \"CELTIC_HUT\", 1500, 1000, 10, 20)", true},
    {8, "CREATE_PLANNED_ABODE(3, \"1030.00,1030.00\", \"CELTIC_HUT\", 0, 1000, 0, 0)", true},
    {9, "CREATE_TOWN_CENTRE(3, \"1040.00,1040.00\", \"CELTIC_TOWN_CENTRE\", 0, 1000, 2500)", true},
    {10, "CREATE_TOWN_SPELL(3, \"SEED_HEAL\")", true},
    {11, "CREATE_NEW_TOWN_SPELL(3, \"FIREBALL\")", true},
    {12, "CREATE_TOWN_CENTRE_SPELL_ICON(3, \"SEED_HEAL\")", true},
    {13, "CREATE_SPELL_ICON(\"1.00,1.00\", \"X\", 1, 2, 3)", false},
    {14, "CREATE_PLANNED_SPELL_ICON(3, \"1050.00,1050.00\", \"SEED_HEAL\", 0, 0, 0)", true},
    {15, "CREATE_VILLAGER(\"1060.00,1060.00\", CELTIC_FARMER, \"x\")", true},
    {16, "CREATE_TOWN_VILLAGER(3, \"1070.00,1070.00\", \"CELTIC_FARMER\", 25)", true},
    {17, "CREATE_SPECIAL_TOWN_VILLAGER(3, \"1080.00,1080.00\", 2, 30)", true},
    {18, "CREATE_VILLAGER_POS(\"1090.00,1090.00\", \"1020.00,1020.00\", \"CELTIC_FARMER\", 40)", true},
    {19, "CREATE_CITADEL(\"3000.00,3000.00\", 0, \"PLAYER_THREE\", 500, 0)", true},
    {20, "CREATE_PLANNED_CITADEL(3, \"1150.00,1150.00\", 0, \"PLAYER_TWO\", 0, 1000)", true},
    {21, "CREATE_CREATURE_PEN(\"1120.00,1120.00\", 1, \"PLAYER_TWO\", 0, 1000, 1)", true},
    {22, "CREATE_WORSHIP_SITE(\"1130.00,1130.00\", 2, \"PLAYER_TWO\", \"CELTIC\", 0, 0)", true},
    {23, "CREATE_PLANNED_WORSHIP_SITE(\"1.00,1.00\", 0, \"A\", \"B\", 0, 0)", false},
    {24, "CREATE_ANIMAL(\"1320.00,1320.00\", 4, 0, 3)", true},
    {25, "CREATE_NEW_ANIMAL(\"1330.00,1330.00\", 4, 0, 3, 2)", true},
    {26, "CREATE_FOREST(2, \"1400.00,1400.00\")", true},
    {27, "CREATE_TREE(1, \"1210.00,1210.00\", 3, 500, 1200)", true},
    {28, "CREATE_NEW_TREE(1, \"1220.00,1220.00\", 3, 1, 0.500000, 1.100000, 1.200000)", true},
    {29, "CREATE_FIELD(\"1500.00,1600.00\", 2)", true},
    {30, "CREATE_TOWN_FIELD(3, \"1510.00,1600.00\", 2)", true},
    {31, "CREATE_FISH_FARM(\"1520.00,1600.00\", 0)", true},
    {32, "CREATE_TOWN_FISH_FARM(3, \"1530.00,1600.00\", 0)", true},
    {33, "CREATE_FEATURE(\"1540.00,1600.00\", 5, 100, 1000, 0)", true},
    {34, "CREATE_FLOWERS(\"1550.00,1600.00\", 1, 0.500000, 0.700000)", true},
    {35, "CREATE_WALL_SECTION()", false},
    {36, "CREATE_PLANNED_WALL_SECTION()", false},
    {37, "CREATE_PITCH()", false},
    {38, "CREATE_POT(\"1560.00,1600.00\", 3, 0, 50)", true},
    {39, "CREATE_TOWN_TEMPORARY_POTS(3, 10, 20)", true},
    {40, "CREATE_MOBILEOBJECT(\"1570.00,1600.00\", 4, 0, 1000)", true},
    {41, "CREATE_MOBILESTATIC(\"1580.00,1600.00\", 6, 0.100000, 1.000000)", true},
    {42, "CREATE_MOBILE_STATIC(\"1590.00,1600.00\", 6, 3.000000, 0.100000, 0.200000, 0.300000, 1.000000)", true},
    {43, "CREATE_DEAD_TREE(\"1600.00,1600.00\", \"NEUTRAL\", 2, 1.000000, 0.000000, 0.500000, 1.000000)", true},
    {44, "CREATE_SCAFFOLD(3, \"1610.00,1600.00\", 0, 0, 1000)", true},
    {45, "COUNTRY_CHANGE(\"x\", 1)", false},
    {46, "HEIGHT_CHANGE(\"x\", 1)", false},
    {47, "CREATE_CREATURE(\"1620.00,1600.00\", 2, 1)", true},
    {48, "CREATE_CREATURE_FROM_FILE(\"PLAYER_TWO\", 1, \"Scripts\\c.txt\", \"1630.00,1600.00\")", true},
    {49, "CREATE_FLOCK(1, \"1640.00,1600.00\", \"1650.00,1600.00\", 0, 40, 3)", true},
    {50, "LOAD_LANDSCAPE(\"Data\\Landscape\\none.lnd\")", true},
    {51, "VERSION(2.300000)", false},
    {52, "CREATE_AREA(\"1660.00,1600.00\", 25.000000)", true},
    {53, "START_CAMERA_POS(\"2560.00,2560.00\")", true},
    {54, "FLY_BY_FILE(\"Data\\flyby.txt\")", true},
    {55, "TOWN_NEEDS_POS()", false},
    {56, "CREATE_FURNITURE()", false},
    {57, "CREATE_BIG_FOREST(\"1670.00,1600.00\", 1, 1.000000, 2.000000)", true},
    {58, "CREATE_NEW_BIG_FOREST(\"1680.00,1600.00\", 2, 7, 1.000000, 2.000000)", true},
    {59, "CREATE_INFLUENCE_RING(\"1690.00,1600.00\", 1, 5.000000, 3)", true},
    {60, "CREATE_WEATHER_CLIMATE(1, 2, \"1700.00,1600.00\", 1.000000, 2.000000)", true},
    {61, "CREATE_WEATHER_CLIMATE_RAIN(0, 0.500000, 1, 2, 3)", true},
    {62, "CREATE_WEATHER_CLIMATE_TEMP(0, 10.000000, 20.000000)", true},
    {63, "CREATE_WEATHER_CLIMATE_WIND(0, 1.000000, 2.000000, 3.000000)", true},
    {64, "CREATE_WEATHER_STORM(0, \"1710.00,1600.00\", 1.000000, 2, \"1,2,3,4,5,6\", \"1,2,3,4,5,6\", "
         "\"1,2,3,4,5,6\", 3.000000, \"a\")",
     true},
    {65, "BRUSH_SIZE(10.000000, 20.000000)", false},
    {66, "CREATE_STREAM(5)", true},
    {67, "CREATE_STREAM_POINT(5, \"1720.00,1600.00\")", true},
    {68, "CREATE_WATERFALL(\"1730.00,1600.00\")", true},
    {69, "CREATE_ARENA(\"1740.00,1600.00\", 4.000000)", true},
    {70, "CREATE_FOOTPATH(1)", true},
    {71, "CREATE_FOOTPATH_NODE(0, \"1750.00,1600.00\")", true},
    {72, "LINK_FOOTPATH(0)", true},
    {73, "CREATE_BONFIRE(\"1760.00,1600.00\", 1.000000, 2.000000, 3.000000)", true},
    {74, "CREATE_BASE(\"1770.00,1600.00\", 0)", true},
    {75, "CREATE_NEW_FEATURE(\"1780.00,1600.00\", \"ROCK\", 0, 1000, 0)", true},
    {76, "SET_INTERACT_DESIRE(0.250000)", true},
    {77, "TOGGLE_COMPUTER_PLAYER(\"PLAYER_TWO\", 1)", true},
    {78, "SET_COMPUTER_PLAYER_CREATURE_LIKE(\"PLAYER_TWO\", \"PLAYER_ONE\")", true},
    {79, "MULTIPLAYER_DEBUG(1, 2)", false},
    {80, "CREATE_STREET_LANTERN(\"1790.00,1600.00\", 7)", true},
    {81, "CREATE_STREET_LIGHT(\"1800.00,1600.00\")", true},
    {82, "SET_LAND_NUMBER(2)", true},
    {83, "CREATE_ONE_SHOT_SPELL(\"1810.00,1600.00\", \"SEED_HEAL\")", true},
    {85, "CREATE_FIRE_FLY(\"1830.00,1600.00\")", true},
    {86, "TOWN_DESIRE_BOOST(3, \"FOOD\", 1.500000)", true},
    {87, "CREATE_ANIMATED_STATIC(\"1840.00,1600.00\", \"WINDMILL\", 0, 1000)", true},
    {88, "FIRE_FLY_SPELL_REWARD_PROB(FIREBALL, 0.100000)", true},
    {89, "CREATE_NEW_TOWN_FIELD(3, \"1850.00,1600.00\", 1, 0.500000)", true},
    {90, "CREATE_SPELL_DISPENSER(3, \"1860.00,1600.00\", \"CELTIC_HUT\", \"FIREBALL\", 1.000000, 2.000000, 3.000000)",
     true},
    {91, "LOAD_COMPUTER_PLAYER_PERSONALLTY(1, \"Scripts\\p.txt\")", true},
    {92, "SET_COMPUTER_PLAYER_PERSONALLTY(\"PLAYER_TWO\", \"AGGRESSION\", 0.500000)", true},
    {93, "SET_GLOBAL_LAND_BALANCE(3, 1.500000)", false},
    {94, "SET_LAND_BALANCE(\"ALL\", 2, 0.500000)", true},
    {95, "CREATE_DRINK_WAYPOINT(\"1870.00,1600.00\")", true},
    {96, "SET_TOWN_INFLUENCE_MULTIPLIER(1.200000)", true},
    {97, "SET_PLAYER_INFLUENCE_MULTIPLIER(0.800000)", true},
    {98, "SET_TOWN_BALANCE_BELIEF_SCALE(3, 1.100000)", true},
    {99, "START_GAME_MESSAGE(\"Welcome\", 0)", true},
    {100, "ADD_GAME_MESSAGE_LINE(\"Line\", 3)", true},
    {101, "EDIT_LEVEL()", false},
    {102, "SET_NIGHTTIME(1700.000000, 0.083000, 0.070000)", true},
    {103, "CREATE_FEATURE(\"1880.00,1600.00\", 5, 0, 1000, 0)\nMAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 5.000000)",
     true},
    {104, "SET_LOST_TOWN_SCALE(0.500000)", true},
};

// Runs each case in a land file of its own and looks at the last request the world received. The
// `seen` list then makes a command added to the table without a case here fail the test.
TEST_F(SetupTest, EveryLandCommandReadsItsArgumentsAndReachesTheWorld) {
  world.computerPlayers = true;
  std::vector<bool> seen(kLandCommandCount, false);
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.line);
    seen[static_cast<size_t>(c.command)] = true;
    // RunLand keeps what the world already holds, so without this the counts below would grow from
    // case to case.
    world.Clear();
    ASSERT_EQ(RunLand(std::string(kPrefix) + c.line + "\n"), 1);
    EXPECT_EQ(Errors(), "");
    const auto& things = world.Recorded();
    if (!c.records) {
      // No error and no seventh thing: the line was understood, but the world was not asked for
      // anything.
      EXPECT_EQ(things.size(), static_cast<size_t>(kPrefixThings));
      continue;
    }
    ASSERT_GT(things.size(), static_cast<size_t>(kPrefixThings));
    // The case's own line comes last in the file, so its request is the last one recorded. For
    // case 103 that is the artifact request, not the feature before it.
    const SetupRequest& r = things.back()->request;
    EXPECT_EQ(r.command, c.command);
    // The table holds one letter for each argument, so the length of the string is the number of
    // arguments: five for CREATE_MIST.
    EXPECT_EQ(r.args.count, static_cast<int>(std::strlen(LandCommandTable()[c.command].letters)));
  }
  // Command 84 needs the magic records' seed links, checked apart below.
  seen[84] = true;
  // Walks the table's own count rather than the cases, so a missing case is named by its number.
  for (int c = 0; c < kLandCommandCount; ++c) EXPECT_TRUE(seen[static_cast<size_t>(c)]) << "command " << c;
}

// Each argument keeps its place in the line whatever its kind: whole numbers are found in
// args.number and fractions in args.real, both under the same index, while positions, players,
// towns and records arrive resolved in the request.
TEST_F(SetupTest, ArgumentsArriveByKindAndNamesResolve) {
  ASSERT_EQ(RunLand(std::string(kPrefix) +
                    "CREATE_MIST(\"500.00,600.00\", 12.500000, 3, 4.000000, 0.500000)\n"
                    "CREATE_ABODE(3, \"1020.00,1020.00\", \"african_hut\", 1500, 750, 10, 20)\n"
                    "CREATE_ABODE(9, \"1700.00,1700.00\", \"CELTIC_HUT\", 0, 1000, 0, 0)\n"
                    "CREATE_TOWN_VILLAGER(3, \"1070.00,1070.00\", \"AFRICAN_FARMER\", 25)\n"
                    "SET_TOWN_BELIEF(3, \"player_two\", 0.500000)\n"
                    "SET_TOWN_BELIEF(3, \"NOBODY\", 0.250000)\n"),
            1);
  EXPECT_EQ(Errors(), "");
  const auto mist = world.OfCommand(kLandCreateMist);
  ASSERT_EQ(mist.size(), 1u);
  char text[64];
  EXPECT_STREQ(mist[0]->request.pos.ToText(text, sizeof text), "\"500.00,600.00\"");
  // The mist's second argument ends up as the height of its position.
  EXPECT_EQ(mist[0]->request.pos.height, 12.5f);
  // Index 2 is the third argument, as the position counts as index 0 and the height as 1.
  EXPECT_EQ(mist[0]->request.args.number[2], 3);
  EXPECT_EQ(mist[0]->request.args.real[3], 4.0f);
  EXPECT_EQ(mist[0]->request.args.real[4], 0.5f);

  const auto abodes = world.OfCommand(kLandCreateAbode);
  ASSERT_EQ(abodes.size(), 2u);
  // Each tribe has 16 abode records: African is tribe 1 and HUT its record 1, giving 17.
  // CELTIC_HUT below gives 1, as Celtic is tribe 0. The name was written in small letters, so case
  // does not matter.
  EXPECT_EQ(abodes[0]->request.record, 1 * 16 + 1);  // the African tribe's HUT
  EXPECT_EQ(abodes[0]->request.args.number[3], 1500);
  EXPECT_EQ(abodes[0]->request.args.number[4], 750);
  EXPECT_EQ(abodes[0]->request.town, world.FindTown(3));
  // Town 9 does not exist: the nearest town takes the abode.
  EXPECT_EQ(abodes[1]->request.record, 1);
  // Town 3 is the one town there is. Falling back to a near town is the abode's own rule:
  // SET_TOWN_BELIEF with an unknown town number is refused.
  EXPECT_EQ(abodes[1]->request.town, world.FindTown(3));

  EXPECT_EQ(world.OfCommand(kLandCreateTownVillager)[0]->request.record, 7);
  const auto beliefs = world.OfCommand(kLandSetTownBelief);
  ASSERT_EQ(beliefs.size(), 2u);
  // Players count from 0, so PLAYER_TWO is 1. An unknown name is no error: it gives the neutral
  // player.
  EXPECT_EQ(beliefs[0]->request.player, 1);
  EXPECT_EQ(beliefs[1]->request.player, kSetupNeutralPlayer);
}

// A line that must be refused, with a part of the message expected. The line runs after kPrefix
// and one CREATE_AREA, which decides what it can refer to.
struct BadLine {
  const char* line;
  const char* why;  // words the message holds
};

// Many rows fail for what kPrefix lacks: it has no town 4, no climate system 4, no footpath 5 and
// no temple for PLAYER_SIX. Words outside quotes are turned to capitals before they are read, so
// "1x" is reported as "1X". A command name in quotes does not count as a command. The two rows
// about the last object rely on the CREATE_AREA line just before them.
const BadLine kBadLines[] = {
    {"CREATE_FEATURE(\"10.00,10.00\", 76, 0, 1000, 0)", "feature record 76"},
    {"CREATE_FEATURE(\"10.00,10.00\", -1, 0, 1000, 0)", "feature record -1"},
    {"CREATE_FEATURE(\"6000.00,10.00\", 1, 0, 1000, 0)", "not a position on the map"},
    {"CREATE_FEATURE(\"-5.00,10.00\", 1, 0, 1000, 0)", "not a position on the map"},
    {"CREATE_FEATURE(\"10.00\", 1, 0, 1000, 0)", "not a position"},
    {"CREATE_FEATURE(\"10.00,abc\", 1, 0, 1000, 0)", "not a position"},
    {"CREATE_FEATURE(\"10.00,10.00\", 1, 0, 1000)", "5 arguments expected, 4 given"},
    {"CREATE_FEATURE(\"10.00,10.00\", 1, 0, 1000, 0, 7)", "unexpected \"7\""},
    {"CREATE_FEATURE(\"10.00,10.00\", 1, 0, 1000, 0) trailing", "unexpected \"TRAILING\""},
    {"CREATE_FEATURE(\"10.00,10.00\", 1x, 0, 1000, 0)", "\"1X\" is not a whole number"},
    {"CREATE_FEATURE(\"10.00,10.00\", 99999999999, 0, 1000, 0)", "not a whole number"},
    {"CREATE_FEATURE(\"10.00,10.00, 1, 0, 1000, 0)", "unclosed quote"},
    {"CREATE_MIST(\"1.00,1.00\", nan, 1, 1.000000, 1.000000)", "is not a number"},
    {"MAKE_WORLD(1)", "unknown command \"MAKE_WORLD\""},
    {"\"CREATE_STREET_LIGHT\"(\"10.00,10.00\")", "unknown command"},
    {"CREATE_CREATURE(\"10.00,10.00\", 1, 8)", "player number 8"},
    {"CREATE_CREATURE(\"10.00,10.00\", 17, 1)", "creature record 17"},
    {"CREATE_TOWN(5, \"10.00,10.00\", \"PLAYER_ONE\", 0, \"MARTIAN\")", "no tribe"},
    {"CREATE_TOWN(5, \"10.00,10.00\", PLAYER_ONE, 0, \"CELTIC\")", "must be quoted"},
    {"SET_GLOBAL_LAND_BALANCE(8, 1.500000)", "kind 8"},
    {"SET_LAND_BALANCE(\"ALL\", -1, 1.500000)", "kind -1"},
    {"CREATE_FLOCK(0, \"1.00,1.00\", \"1.00,1.00\", -4, 0, 0)", "flock size -4"},
    {"CREATE_POT(\"10.00,10.00\", 19, 0, 5)", "pot record 19"},
    {"CREATE_POT(\"10.00,10.00\", 1, 0, 0)", "amount 0"},
    {"CREATE_TREE(1, \"10.00,10.00\", 23, 0, 1000)", "tree record 23"},
    {"CREATE_WEATHER_CLIMATE(0, 7, \"1.00,1.00\", 1.000000, 1.000000)", "climate record 7"},
    {"CREATE_WEATHER_CLIMATE_WIND(4, 1.000000, 2.000000, 3.000000)", "no climate system 4"},
    {"CREATE_FOOTPATH_NODE(5, \"1.00,1.00\")", "no footpath 5"},
    {"SET_TOWN_BELIEF(4, \"PLAYER_ONE\", 0.500000)", "no town 4"},
    {"CREATE_ABODE(3, \"10.00,10.00\", \"CELTIC_PALACE\", 0, 1000, 0, 0)", "no abode"},
    {"CREATE_ONE_SHOT_SPELL(\"10.00,10.00\", \"SEED_NONE\")", "no spell seed"},
    {"CREATE_ONE_SHOT_SPELL_PU(\"10.00,10.00\", \"FIREBALL\")", "no spell seed offers"},
    {"CREATE_NEW_TOWN_SPELL(3, \"NONE\")", "no magic type"},
    {"CREATE_CREATURE_PEN(\"10.00,10.00\", 0, \"PLAYER_SIX\", 0, 1000, 0)", "has no temple"},
    {"LOAD_LANDSCAPE(\"..\\..\\etc\\passwd\")", "not a path inside"},
    {"LOAD_LANDSCAPE(\"/etc/passwd\")", "not a path inside"},
    {"LINK_FOOTPATH(0)", "no last object"},
    {"MAKE_LAST_OBJECT_ARTIFACT(3, \"PLAYER_TWO\", 1.000000)", "cannot be an artifact"},
};

// Each bad line sits in the middle of a file: it is refused with its line
// number and the world holds exactly what the good lines made.
TEST_F(SetupTest, BadLinesAreRefusedWithTheirLineAndChangeNothingElse) {
  const std::string before = std::string(kPrefix) + "CREATE_AREA(\"100.00,100.00\", 5.000000)\n";
  const std::string after = "CREATE_STREET_LIGHT(\"20.00,20.00\")\n";
  // Runs the good lines alone first: they must give no error, and the number of things they make
  // is what each later run is measured against.
  ASSERT_EQ(RunLand(before + after), 1);
  ASSERT_EQ(Errors(), "");
  const size_t good = world.Recorded().size();
  const int badLine = kPrefixThings + 2;
  for (const BadLine& b : kBadLines) {
    SCOPED_TRACE(b.line);
    world.Clear();
    // The run still returns 1: a refused line is reported and passed over, and does not fail the
    // file.
    ASSERT_EQ(RunLand(before + b.line + "\n" + after), 1);
    // Exactly one error, so a bad line is not reported twice and does not upset the line after it.
    ASSERT_EQ(SetupLastErrors().size(), 1u) << Errors();
    const SetupLineError& e = SetupLastErrors()[0];
    EXPECT_EQ(e.file, "land.txt");
    EXPECT_EQ(e.line, badLine);
    EXPECT_NE(e.message.find(b.why), std::string::npos) << e.message;
    EXPECT_EQ(world.Recorded().size(), good);
    // The street light comes after the bad line, so finding it last shows that the reading went
    // on.
    EXPECT_EQ(world.Recorded().back()->request.command, kLandCreateStreetLight);
  }
  // Too long a line, and one holding a zero byte.
  world.Clear();
  // The length 19 is given because a string built from the literal alone would end at the zero
  // byte. The overlong line is a REM line: length is checked even where the text would be ignored.
  ASSERT_EQ(RunLand(before + "REM " + std::string(3000, 'x') + "\n" + std::string("SET_LAND_NUMBER(\0)\n", 19) + after),
            1);
  ASSERT_EQ(SetupLastErrors().size(), 2u) << Errors();
  EXPECT_EQ(SetupLastErrors()[0].line, badLine);
  EXPECT_EQ(SetupLastErrors()[1].line, badLine + 1);
  EXPECT_EQ(world.Recorded().size(), good);
  // Every global land-balance value stayed at its reset value.
  for (int i = 0; i < kGlobalLandBalanceCount; ++i) EXPECT_EQ(GetGlobalLandBalance(i), 1.0f);
}

// The number in CREATE_TOWN is a key, not a place in a list: the first town made is found as 3. A
// number that no town has refuses the belief line instead of giving it to another town.
TEST_F(SetupTest, TownsAreFoundByTheirNumber) {
  ASSERT_EQ(RunLand("CREATE_TOWN(3, \"1000.00,1000.00\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"
                    "SET_TOWN_BELIEF(3, \"PLAYER_ONE\", 0.500000)\n"
                    "SET_TOWN_BELIEF(4, \"PLAYER_ONE\", 0.700000)\n"),
            1);
  const auto beliefs = world.OfCommand(kLandSetTownBelief);
  // The 0.7 line for town 4 left no request behind, so 0.5 is the one belief here.
  ASSERT_EQ(beliefs.size(), 1u);
  EXPECT_EQ(beliefs[0]->request.town, world.FindTown(3));
  EXPECT_EQ(beliefs[0]->request.args.real[2], 0.5f);
  ASSERT_EQ(SetupLastErrors().size(), 1u);
  EXPECT_EQ(SetupLastErrors()[0].line, 3);
}

// Without a VERSION line the version is 0 and the fifth argument of CREATE_FLOCK is the town; from
// the 2.1 file on show here, it is the last one. The same line is run under both to show the
// difference.
TEST_F(SetupTest, FlockArgumentOrderFollowsTheVersion) {
  const char* town = "CREATE_TOWN(3, \"1000.00,1000.00\", \"PLAYER_TWO\", 0, \"CELTIC\")\n";
  // Read the old way, the 3 names the town and the 9 does not.
  ASSERT_EQ(RunLand(std::string(town) + "CREATE_FLOCK(0, \"1.00,1.00\", \"2.00,2.00\", 0, 3, 9)\n"), 1);
  EXPECT_EQ(world.OfCommand(kLandCreateFlock)[0]->request.town, world.FindTown(3));
  EXPECT_EQ(SetupVersion(), 0.0f);
  world.Clear();
  ASSERT_EQ(RunLand(std::string("VERSION(2.100000)\n") + town +
                    "CREATE_FLOCK(0, \"1.00,1.00\", \"2.00,2.00\", 0, 3, 9)\n"
                    "CREATE_FLOCK(0, \"1.00,1.00\", \"2.00,2.00\", 0, 12, 3)\n"),
            1);
  const auto flocks = world.OfCommand(kLandCreateFlock);
  ASSERT_EQ(flocks.size(), 2u);
  // Read the new way, the same line names town 9, which does not exist, so the flock has no town.
  // The second line ends in 3 and gets town 3.
  EXPECT_EQ(flocks[0]->request.town, nullptr);
  EXPECT_EQ(flocks[1]->request.town, world.FindTown(3));
  EXPECT_EQ(SetupVersion(), 2.1f);
}

TEST_F(SetupTest, FootpathFileFollowsTheLandFileName) {
  // The folder is replaced by data\landscape and the extension by .fot, with either kind of slash
  // accepted. A name without a folder gives an empty result.
  EXPECT_EQ(SetupFootpathFile("scripts\\land2.txt"), "data\\landscape\\land2.fot");
  EXPECT_EQ(SetupFootpathFile("a/b/x.txt"), "data\\landscape\\x.fot");
  EXPECT_EQ(SetupFootpathFile("land2.txt"), "");
  // With the file present and a loader installed, the footpaths count as loaded.
  WriteFile("data/landscape/land2.fot", "x");
  WriteFile("scripts/land2.txt", "EDIT_LEVEL()\n");
  // Sets the answer the fixture's footpath loader gives, so that a file that is present counts as
  // loaded.
  neighbours.footpathsLoad = 1;
  EXPECT_EQ(SetupReadLandFile("scripts\\land2.txt"), 1);
  EXPECT_TRUE(SetupFootpathsLoaded());
  WriteFile("scripts/land3.txt", "EDIT_LEVEL()\n");
  EXPECT_EQ(SetupReadLandFile("scripts\\land3.txt"), 1);
  // land3 has no .fot file. The loader would still answer 1, so the result must be worked out anew
  // for each land file and not carried over from land2.
  EXPECT_FALSE(SetupFootpathsLoaded());
  neighbours.footpathsLoad = 0;
  // Counted before the missing file is tried: two land files were read, and the world was told
  // after each.
  EXPECT_EQ(world.afterLandFiles, 2);
  EXPECT_EQ(SetupReadLandFile("scripts\\missing.txt"), 0);
}

// The offset is added as each position is read, so a small file of things can be placed anywhere:
// (10, 20) moved by (100, 50) becomes (110, 70).
TEST_F(SetupTest, PositionOffsetMovesEveryPosition) {
  WriteFile("brush.txt", "BRUSH_SIZE(30.000000, 20.000000)\nCREATE_FEATURE(\"10.00,20.00\", 1, 0, 1000, 0)\n");
  ASSERT_EQ(SetupReadLandFileAt("brush.txt", MapCoords::FromText("100,50"), 2), 1);
  const auto features = world.OfCommand(kLandCreateFeature);
  ASSERT_EQ(features.size(), 1u);
  char text[64];
  EXPECT_STREQ(features[0]->request.pos.ToText(text, sizeof text), "\"110.00,70.00\"");
  EXPECT_EQ(features[0]->request.args.number[3], 1000);  // scale in thousandths: 1.0
  // A feature becomes the last object, which commands such as LINK_FOOTPATH work on.
  EXPECT_EQ(SetupLastObject(), features[0]);
  // The brush reader takes BRUSH_SIZE alone.
  ASSERT_EQ(SetupReadBrushSize("brush.txt"), 1);
  EXPECT_EQ(SetupBrush().width, 30.0f);
  EXPECT_EQ(SetupBrush().depth, 20.0f);
  // The radius is worked out, not read: 10 is half of the 20 given as depth.
  EXPECT_EQ(SetupBrush().radius, 10.0f);
  // Still the one feature from the first reading: reading the brush does not run the file's
  // CREATE_FEATURE line.
  EXPECT_EQ(world.OfCommand(kLandCreateFeature).size(), 1u);
  // A single line for the vortex: its thing comes back.
  SetupThing* made = SetupRunSingleLine("CREATE_STREET_LIGHT(\"5.00,5.00\")\nCREATE_FIRE_FLY(\"1.00,1.00\")",
                                        MapCoords::FromText("10,10"));
  ASSERT_NE(made, nullptr);
  // The cast relies on the fixture's world making its things as RecordedThing.
  EXPECT_STREQ(static_cast<RecordedThing*>(made)->request.pos.ToText(text, sizeof text), "\"15.00,15.00\"");
  EXPECT_TRUE(world.OfCommand(kLandCreateFireFly).empty());
}

// The names PLAYER_ONE to PLAYER_SEVEN stand for 0 to 6 and Neutral for 7. PLAYER_EIGHT is
// therefore an unknown name, which also gives neutral.
TEST_F(SetupTest, PlayerNamesIgnoreCaseAndUnknownNamesGiveNeutral) {
  EXPECT_EQ(SetupPlayerByName("PLAYER_TWO"), 1);
  EXPECT_EQ(SetupPlayerByName("player_two"), 1);
  EXPECT_EQ(SetupPlayerByName("Neutral"), 7);
  EXPECT_EQ(SetupPlayerByName("PLAYER_EIGHT"), kSetupNeutralPlayer);
  EXPECT_STREQ(SetupPlayerName(6), "PLAYER_SEVEN");
  // Random building placement's own owner takes the towns it sets up.
  neighbours.townOwner = 4;
  ASSERT_EQ(RunLand("CREATE_TOWN(3, \"1000.00,1000.00\", \"PLAYER_TWO\", 0, \"CELTIC\")\n"), 1);
  // -1 takes the override away, so the next town follows its own line again: player_three is 2.
  neighbours.townOwner = -1;
  ASSERT_EQ(RunLand("CREATE_TOWN(4, \"1000.00,1000.00\", \"player_three\", 0, \"celtic\")\n"), 1);
  const auto towns = world.OfCommand(kLandCreateTown);
  // The world was not cleared between the two runs, so both towns are here in the order they were
  // made.
  ASSERT_EQ(towns.size(), 2u);
  EXPECT_EQ(towns[0]->request.player, 4);
  EXPECT_EQ(towns[1]->request.player, 2);
  EXPECT_EQ(towns[1]->request.tribe, 0);
}

TEST_F(SetupTest, StormClearsTheLastObjectSoALinkLinksNothing) {
  ASSERT_EQ(RunLand("CREATE_FOOTPATH(0)\n"
                    "CREATE_STREET_LIGHT(\"5.00,5.00\")\n"
                    "CREATE_WEATHER_CLIMATE(0, 0, \"2000.00,2000.00\", 1.000000, 2.000000)\n"
                    "CREATE_WEATHER_STORM(0, \"1710.00,1600.00\", 1.000000, 2, \"1,2,3,4,5,6\", \"1,2,3,4,5,6\", "
                    "\"1,2,3,4,5,6\", 3.000000, \"a\")\n"
                    "LINK_FOOTPATH(0)\n"),
            1);
  EXPECT_EQ(SetupLastObject(), nullptr);
  EXPECT_TRUE(world.OfCommand(kLandLinkFootpath).empty());
  ASSERT_EQ(SetupLastErrors().size(), 1u);
  EXPECT_EQ(SetupLastErrors()[0].line, 5);
}

// A land written out, read back and written again gives the same bytes.
TEST_F(SetupTest, SavedLandReadBackAndSavedAgainIsByteIdentical) {
  world.computerPlayers = true;
  // A value other than 1, so the writer has to put out a line for it.
  std::string land = "SET_GLOBAL_LAND_BALANCE(2, 1.250000)\n";
  for (const CommandCase& c : kCommands) {
    if (c.command == kLandLoadLandscape) continue;
    land += std::string(c.line) + "\n";
  }
  // A second fish farm at a smaller position than the one in the table, to tell creation order
  // from position order in the saved file.
  land += "CREATE_FISH_FARM(\"20.00,20.00\", 0)\n";
  land += "CREATE_FLOCK(0, \"30.00,30.00\", \"31.00,31.00\", 5, 8, 3)\n";
  land += "CREATE_ANIMAL(\"32.00,32.00\", 2, 2, 3)\n";
  // The link line must follow its feature directly, as it joins whichever object was made last.
  land += "CREATE_FEATURE(\"40.00,40.00\", 5, 0, 1000, 0)\nLINK_FOOTPATH(0)\n";
  // The prefix goes first because the lines after it name its town, forest, climate system and
  // footpath.
  ASSERT_EQ(RunLand(std::string(kPrefix) + land), 1);
  ASSERT_EQ(Errors(), "");
  ASSERT_EQ(SetupSaveLand("first.txt"), 1);
  const std::string first = ReadFile("first.txt");

  // Empties the world, so the second save can hold nothing but what was read from first.txt.
  world.Clear();
  ASSERT_EQ(SetupReadLandFile("first.txt"), 1);
  ASSERT_EQ(Errors(), "");
  ASSERT_EQ(SetupSaveLand("second.txt"), 1);
  const std::string second = ReadFile("second.txt");
  // Equal files show that reading loses nothing the writer puts out. They cannot show what the
  // writer leaves out, so the checks below look at the text itself.
  EXPECT_EQ(first, second);

  // What the writer's order promises.
  EXPECT_EQ(first.rfind("VERSION(2.300000)\n", 0), 0u);
  // Things are grouped under a rem heading for their player and then for their town. As rem lines
  // they are passed over when the file is read.
  EXPECT_NE(first.find("\nrem *********************** PLAYER_TWO ***********************\n"), std::string::npos);
  EXPECT_NE(first.find("rem ---------------- Town: 3 ----------------\n"), std::string::npos);
  EXPECT_NE(first.find("SET_GLOBAL_LAND_BALANCE(2, 1.250000)\n"), std::string::npos);
  // The table did create a waterfall, but the writer puts out no line for it.
  EXPECT_EQ(first.find("CREATE_WATERFALL"), std::string::npos);
  const size_t farm1 = first.find("CREATE_FISH_FARM(\"1520.00,1600.00\", 0)");
  const size_t farm2 = first.find("CREATE_FISH_FARM(\"20.00,20.00\", 0)");
  ASSERT_NE(farm1, std::string::npos);
  ASSERT_NE(farm2, std::string::npos);
  // The farm at 1520 was made first and stays first, although 20 is the smaller position.
  EXPECT_LT(farm1, farm2);
  // The flock's member follows its flock and names it by its writing number.
  const size_t flock = first.find("CREATE_FLOCK(0, \"30.00,30.00\"");
  const size_t member = first.find("CREATE_ANIMAL(\"32.00,32.00\", 2, 2, 3)");
  ASSERT_NE(flock, std::string::npos);
  // The flock has to be read before a member can join it.
  EXPECT_GT(member, flock);
  // Searched as one piece of text, since any object written between the two lines would take the
  // link instead.
  EXPECT_NE(first.find("CREATE_FEATURE(\"40.00,40.00\", 5, 0, 1000, 0)\nLINK_FOOTPATH(0)\n"), std::string::npos);
}

// A thing in the last fraction of the map is written as 5120.00 and must
// still read back onto the map.
TEST_F(SetupTest, PositionOnTheFarEdgeSurvivesTheRoundTrip) {
  ASSERT_EQ(RunLand("CREATE_STREET_LIGHT(\"5119.999,100.00\")\nCREATE_STREET_LIGHT(\"5120.01,100.00\")\n"), 1);
  ASSERT_EQ(SetupLastErrors().size(), 1u);
  EXPECT_EQ(SetupLastErrors()[0].line, 2);
  ASSERT_EQ(SetupSaveLand("edge.txt"), 1);
  // Two decimals round 5119.999 up to 5120.00, which lies exactly on the edge.
  EXPECT_NE(ReadFile("edge.txt").find("CREATE_STREET_LIGHT(\"5120.00,100.00\")"), std::string::npos);
  world.Clear();
  ASSERT_EQ(SetupReadLandFile("edge.txt"), 1);
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(world.OfCommand(kLandCreateStreetLight).size(), 1u);
  // 5120 / 10 would be row 512, one past the end, so the reader has to bring the edge back to the
  // last row, 511.
  EXPECT_EQ(world.OfCommand(kLandCreateStreetLight)[0]->request.pos.CellRow(), 511);
}

// The writer does not make missing folders: it returns 0 and the caller has to see to them.
TEST_F(SetupTest, SaveLandFailsWhenTheFileCannotBeCreated) {
  EXPECT_EQ(SetupSaveLand("no/such/folder/land.txt"), 0);
}

TEST_F(SetupTest, LandBalanceIsResetForEveryLandFileAndWrittenWhenNotOne) {
  ASSERT_EQ(RunLand("SET_GLOBAL_LAND_BALANCE(5, 2.000000)\n"), 1);
  EXPECT_EQ(GetGlobalLandBalance(5), 2.0f);
  // This file sets no balance, so the 2.0 of the file before must be gone: each land starts from
  // 1.
  ASSERT_EQ(RunLand("EDIT_LEVEL()\n"), 1);
  EXPECT_EQ(GetGlobalLandBalance(5), 1.0f);
  // The text is a printf format for the writer, line end included. %f prints six decimals, which
  // is why saved lines read 2.000000.
  EXPECT_EQ(GetSetupText(kLandSetGlobalLandBalance), "SET_GLOBAL_LAND_BALANCE(%d, %f)\n");
  // The position is a bare %s while the names have quotes around theirs, because ToText puts the
  // quotes round a position itself.
  EXPECT_EQ(GetSetupText(kLandCreateTown), "CREATE_TOWN(%d, %s, \"%s\", %d, \"%s\")\n");
  EXPECT_EQ(GetSetupText(kLandEditLevel), "EDIT_LEVEL()\n");
  // The highest command is 104, so 105 names none and gives an empty text.
  EXPECT_EQ(GetSetupText(105), "");
}

// ---- start-up commands ----

TEST_F(SetupTest, StartupCommandsSetTheDateSwitchesAndKeyBindings) {
  // KEYCONFIG looks its letter up in this table and keeps the index: B is found as the 'b' at 5,
  // whatever its case.
  static char keys[256] = {};
  keys[5] = 'b';
  neighbours.keys = keys;
  WriteFile("Scripts/Map.txt",
            "SET_DATE(1999, 3, 14)\nSET_TIME(6, 30, 15)\nSET_TURNS_PER_YEAR(20000)\nSET_GAME_TICK_TIME(90)\n"
            "OUTPUT_RAND()\nOUTPUT_COLLIDE()\nKEYCONFIG(B)\nPAUSE_GAME()\nCREATE_CREATURE(10, 20, 2, 1)\n"
            "LOAD_OLD_CREATURE()\n");
  // Every line of the start-up file must be accepted, LOAD_OLD_CREATURE included, for the error
  // list to stay empty.
  ASSERT_EQ(SetupNewLandFrom("Scripts\\Map.txt"), 1);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(GetGameDate().startYear, 1999);
  EXPECT_EQ(GetGameDate().startMonth, 3);
  EXPECT_EQ(GetGameDate().startDay, 14);
  EXPECT_EQ(GetGameDate().startMinute, 30);
  EXPECT_EQ(GetGameDate().turnsPerYear, 20000.0f);
  EXPECT_EQ(GetGameDate().clockUnitsPerTurn, 90);
  EXPECT_TRUE(GameLogSwitch(GameLog::Rand));
  EXPECT_TRUE(SetupCollideOutput());
  EXPECT_EQ(SetupKeyBindingSet(), 5);
  // Start-up requests are numbered from a base of their own, so they do not mix with land commands
  // of the same number.
  const auto creature = world.OfCommand(kStartupRequestBase + kStartCreateCreature);
  ASSERT_EQ(creature.size(), 1u);
  // Here the position is given as a cell, row 10 and column 20, and not as a quoted pair of world
  // units.
  EXPECT_TRUE(creature[0]->request.pos.Equals(MapCoords::FromCell(10, 20)));
  EXPECT_EQ(creature[0]->request.player, 1);
  EXPECT_EQ(world.OfCommand(kStartupRequestBase + kStartPauseGame).size(), 1u);
  // The log switch and the key table belong to the process and not to this test, so both are put
  // back. The keys pointer must not lead later tests to this table.
  SetGameLogSwitch(GameLog::Rand, false);
  neighbours.keys = nullptr;
  // A start-up file that does not exist gives 0, unlike one with refused lines, which still gives
  // 1.
  EXPECT_EQ(SetupNewLandFrom("Scripts\\Nothing.txt"), 0);
}

TEST_F(SetupTest, StartupLinesOutOfRangeAreRefused) {
  // Mostly values past a limit: month 13, hour 25, no turns in a year, row 512 on a map that ends
  // at 511, creature record 17, player 8. The key \xff is in no binding, and the script paths are
  // refused before any file is opened.
  const char* bad[] = {"SET_DATE(2000, 13, 1)", "SET_TIME(25, 0, 0)", "SET_TURNS_PER_YEAR(0)",
                       "CREATE_CREATURE(512, 0, 0, 0)", "CREATE_CREATURE(1, 1, 17, 0)", "CREATE_CREATURE(1, 1, 0, 8)",
                       "KEYCONFIG(\"\xff\")", "LOAD_FEATURE_SCRIPT(\"..\\x.txt\")", "LOAD_FEATURE_SCRIPT(\"x.txt\")",
                       "SET_GAME_TICK_TIME(-3)"};
  // A good line first, so that there is a date which the refused SET_DATE could have changed.
  std::string text = "SET_DATE(1990, 1, 1)\n";
  for (const char* b : bad) text += std::string(b) + "\n";
  WriteFile("map.txt", text);
  ASSERT_EQ(SetupNewLandFrom("map.txt"), 1);
  ASSERT_EQ(SetupLastErrors().size(), std::size(bad)) << Errors();
  for (size_t i = 0; i < std::size(bad); ++i) EXPECT_EQ(SetupLastErrors()[i].line, static_cast<int32_t>(i + 2));
  // The year 2000 in the refused line is valid by itself, but month 13 refuses the line as a whole
  // and no part of it is kept.
  EXPECT_EQ(GetGameDate().startYear, 1990);
  EXPECT_TRUE(world.Recorded().empty());
}

}  // namespace
}  // namespace setuptest
