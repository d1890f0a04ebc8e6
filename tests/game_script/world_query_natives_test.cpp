// The object query natives and the world and game control natives on the
// default land, called through the table as the machine calls them, and a
// story script of their forms compiled and run by the host: what a town, a
// house, a villager and the creature answer, a store given and emptied, a
// planned house hurried, the climate paused (and kept so by a saved game),
// the start-up switches, a land line run, a computer player's creature
// loaded from its mind, a scaffold re-sized. Missing things answer the
// defaults; file names that would leave the world's folders, land lines that
// name files and players that do not exist stop the calling task with a
// message, and the game goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/savegame.h"
#include "game/player/player.h"
#include "game/script/natives/natives.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creatures.h"
#include "game/world/landload.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/weather/climate.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"

namespace {

class WorldQueryNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    creature_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    ASSERT_NE(creature_, nullptr);
    town_ = game_->people.FindTown(1);
    ASSERT_NE(town_, nullptr);
    std::vector<Living*> members;
    ASSERT_TRUE(ScriptGroupMembers(town_, &members));
    for (Living* l : members)
      if (auto* v = dynamic_cast<Villager*>(l); v != nullptr && villager_ == nullptr) villager_ = v;
    ASSERT_NE(villager_, nullptr);
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Real(float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_REAL);
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Thing(GameThingWithPos* t) {
    ScriptPush(t != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(t, 0)) : 0u, VM_THING);
  }
  static void At(const TW3DVector& p) {
    for (float v : {p.x, p.y, p.z}) Real(v);
  }
  static TW3DVector PopAt() {
    TW3DVector p{};
    p.z = ScriptPopFloat();
    p.y = ScriptPopFloat();
    p.x = ScriptPopFloat();
    return p;
  }
  static float Query(const char* name, GameThingWithPos* t) {
    Thing(t);
    Call(name);
    return ScriptPopFloat();
  }
  static bool Condition(const char* name, GameThingWithPos* t) {
    Thing(t);
    Call(name);
    return ScriptPop() != 0;
  }
  static TW3DVector WorldOf(GameThingWithPos* t) {
    TW3DVector at{};
    t->GetWorldPosition(&at);
    return at;
  }
  void Run(const std::string& text, int turns) {
    testsupport::TempDir::Write(work_.File("scripts/Quests/story.txt"), text);
    ASSERT_EQ(game_->script.CompileScript("story.txt"), 0) << game_->script.LastMessage();
    RunTurns(turns);
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }

  Creature* creature_ = nullptr;
  Town* town_ = nullptr;
  Villager* villager_ = nullptr;
};

void ExpectNear(const TW3DVector& a, const TW3DVector& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
  EXPECT_NEAR(a.z, b.z, 0.01f) << what;
}

// What the land's things answer, and what a missing one does.
TEST_F(WorldQueryNatives, ThingsAnswerFromTheWorldAndMissingOnesTheDefaults) {
  // The town's counts and its store's (an abode of the town).
  EXPECT_EQ(Query("ID_ADULT_SIZE", town_), static_cast<float>(town_->stats.adults));
  EXPECT_GT(town_->stats.adults, 0u);
  EXPECT_EQ(Query("OBJECT_CAPACITY", town_),
            static_cast<float>(town_->stats.adultCapacity + town_->stats.childCapacity));
  EXPECT_EQ(Query("OBJECT_ADULT_CAPACITY", town_), static_cast<float>(town_->stats.adultCapacity));
  std::vector<Living*> members;
  ScriptGroupMembers(town_, &members);
  Abode* house = villager_->GetStore();
  ASSERT_NE(house, nullptr) << "the town has a store";
  EXPECT_EQ(Query("ID_ADULT_SIZE", house), static_cast<float>(house->adults));
  EXPECT_EQ(Query("OBJECT_ADULT_CAPACITY", house), static_cast<float>(AbodeMaxAdults(house->info)));
  EXPECT_EQ(Query("OBJECT_CAPACITY", house),
            static_cast<float>(AbodeMaxAdults(house->info) + AbodeMaxChildren(house->info)));

  // Poison: the villager and the count over the town's people.
  const float poisonedBefore = Query("ID_POISONED_SIZE", town_);
  EXPECT_FALSE(Condition("IS_POISONED", villager_));
  villager_->livingFlags |= kLivingPoisoned;
  EXPECT_TRUE(Condition("IS_POISONED", villager_));
  EXPECT_EQ(Query("ID_POISONED_SIZE", town_), poisonedBefore + 1.0f);
  EXPECT_EQ(Condition("SEX_IS_MALE", villager_), villager_->IsFemale() == 0);
  EXPECT_EQ(Query("GET_WALK_PATH_PERCENTAGE", villager_), 1.0f) << "no track walked";
  const float slowest = Query("GET_SLOWEST_SPEED", town_);
  for (Living* l : members) EXPECT_LE(slowest, l->GetSpeed());
  EXPECT_GT(slowest, 0.0f);

  // The creature's body points, and the temples.
  Thing(creature_);
  Call("GET_ARSE_POSITION");
  ExpectNear(PopAt(), creature_->Get3DCreature()->GetArsePosition(), "arse");
  const float played = Query("PLAYED_PERCENTAGE", creature_);
  EXPECT_GE(played, 0.0f);
  EXPECT_LE(played, 1.0f);
  Citadel* temple = BoundTemples()->Of(0);
  ASSERT_NE(temple, nullptr);
  Int(1);
  Call("GET_TEMPLE_POSITION");
  ExpectNear(PopAt(), WorldOf(temple), "player one's temple");
  Int(1);
  Real(20.0f);
  Real(3.0f);
  Call("GET_TEMPLE_ENTRANCE_POSITION");
  ExpectNear(PopAt(), WorldOf(temple), "player one's temple door");
  Int(0);
  Call("GET_TEMPLE_POSITION");
  ExpectNear(PopAt(), TW3DVector{}, "the neutral player has no temple");

  // Missing: the neutral answers (male, fully shown, walked, none).
  struct Default {
    const char* name;
    float value;
  };
  for (const Default& d : {Default{"ID_ADULT_SIZE", 0}, Default{"OBJECT_CAPACITY", 0},
                           Default{"OBJECT_ADULT_CAPACITY", 0}, Default{"ID_POISONED_SIZE", 0},
                           Default{"GET_SLOWEST_SPEED", 0}, Default{"GET_OBJECT_FADE", 1},
                           Default{"OBJECT_INFO_BITS", 0}, Default{"GET_WALK_PATH_PERCENTAGE", 1},
                           Default{"PLAYED_PERCENTAGE", 1}}) {
    EXPECT_EQ(Query(d.name, nullptr), d.value) << d.name;
    EXPECT_EQ(ScriptPop(), 0u) << d.name << " pushed one result";
  }
  for (const char* name : {"IS_POISONED", "IS_ON_FIRE", "IS_SKELETON"}) EXPECT_FALSE(Condition(name, nullptr)) << name;
  EXPECT_TRUE(Condition("SEX_IS_MALE", nullptr));
  for (const char* name : {"GET_ARSE_POSITION", "GET_BELLY_POSITION", "GET_OBJECT_DESTINATION"}) {
    Thing(nullptr);
    Call(name);
    ExpectNear(PopAt(), TW3DVector{}, name);
    EXPECT_EQ(ScriptPop(), 0u) << name;
  }
  // A villager's destination is where it was sent.
  const TW3DVector home = WorldOf(villager_);
  const TW3DVector there{home.x + 12.0f, 0.0f, home.z + 9.0f};
  Thing(villager_);
  At(there);
  Real(0.0f);
  Call("MOVE_GAME_THING");
  Thing(villager_);
  Call("GET_OBJECT_DESTINATION");
  const TW3DVector to = PopAt();
  EXPECT_NEAR(to.x, there.x, 0.01f);
  EXPECT_NEAR(to.z, there.z, 0.01f);
}

// A mist's fade runs from 0 to 1; an empty group is no slowest member.
TEST_F(WorldQueryNatives, FadesRunAndEmptyGroupsHaveNoSlowestSpeed) {
  Mist* mist = Mist::Create(villager_->position, 10.0f, 0xFFFFFFFFu, 1.0f);
  ASSERT_NE(mist, nullptr);
  EXPECT_EQ(Query("GET_OBJECT_FADE", mist), 1.0f) << "not fading";
  mist->StartFade(1.0f, 2.0f, 255.0f, 0.0f, 1.0f);
  EXPECT_EQ(Query("GET_OBJECT_FADE", mist), 0.0f);
  for (int i = 0; i < 5; ++i) mist->UpdateFade();
  EXPECT_FLOAT_EQ(Query("GET_OBJECT_FADE", mist), 0.5f);
  for (int i = 0; i < 10; ++i) mist->UpdateFade();
  EXPECT_EQ(Query("GET_OBJECT_FADE", mist), 1.0f);
  // A flock of no members has no slowest member: 0, never the largest float.
  Flock* flock = Flock::Create(villager_->position, 7, 0);
  ASSERT_NE(flock, nullptr);
  EXPECT_EQ(Query("GET_SLOWEST_SPEED", flock), 0.0f);
  EXPECT_EQ(Query("ID_POISONED_SIZE", flock), 0.0f);
}

// A store's contents given and taken; a negative amount changes nothing.
TEST_F(WorldQueryNatives, ResourcesAreGivenAndTakenOnlyInWholePositiveAmounts) {
  Pot* pot = Pot::Create(villager_->position, 0, 5.0f, nullptr, town_, -1, 0.0f, 1.0f, true);
  ASSERT_NE(pot, nullptr);
  const int32_t kind = pot->GetResourceKind();
  auto get = [&]() {
    Int(kind);
    Thing(pot);
    Call("GET_RESOURCE");
    return ScriptPopFloat();
  };
  auto change = [&](const char* name, float amount) {
    Int(kind);
    Real(amount);
    Thing(pot);
    Call(name);
    return ScriptPopFloat();
  };
  EXPECT_EQ(get(), 5.0f);
  EXPECT_GT(change("ADD_RESOURCE", 3.7f), 0.0f);
  EXPECT_EQ(get(), 8.0f) << "three whole units added";
  EXPECT_EQ(change("REMOVE_RESOURCE", 2.0f), 2.0f);
  EXPECT_EQ(get(), 6.0f);
  EXPECT_EQ(change("ADD_RESOURCE", -4.0f), 0.0f);
  EXPECT_EQ(change("REMOVE_RESOURCE", -4.0f), 0.0f);
  EXPECT_EQ(get(), 6.0f) << "negative amounts move nothing";
  Int(kind);
  Thing(nullptr);
  Call("GET_RESOURCE");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  EXPECT_EQ(ScriptPop(), 0u);
}

// A planned house with its site: hurried by the desire times five.
TEST_F(WorldQueryNatives, BuildBuildingRaisesThePlannedSitesDemand) {
  Town* two = dynamic_cast<Town*>(game_->players[1].townList[0]);
  ASSERT_NE(two, nullptr);
  ASSERT_FALSE(two->plans.empty());
  PlannedMultiMapFixed* plan = two->plans[0];
  BuildingSite* site = two->StartBuildingSiteFor(plan);
  ASSERT_NE(site, nullptr);
  At(WorldOf(plan));
  Real(0.8f);
  Call("BUILD_BUILDING");
  EXPECT_FLOAT_EQ(site->urgencyBonus, 4.0f);
  // A point with no plan changes nothing.
  At(TW3DVector{1.0f, 0.0f, 1.0f});
  Real(3.0f);
  Call("BUILD_BUILDING");
  EXPECT_FLOAT_EQ(site->urgencyBonus, 4.0f);
  EXPECT_EQ(ScriptPop(), 0u);
}

// The scripts' climate pauses are the climate's, and a saved game keeps them.
TEST_F(WorldQueryNatives, ClimatePausesAreKeptByASavedGame) {
  // "disable" pushes 0: paused.
  Int(0);
  Call("PAUSE_UNPAUSE_CLIMATE_SYSTEM");
  Int(0);
  Call("PAUSE_UNPAUSE_STORM_CREATION_IN_CLIMATE_SYSTEM");
  EXPECT_FALSE(GClimate::SystemRunning());
  EXPECT_FALSE(GClimate::CloudCreationAllowed());
  Int(1);
  Call("PAUSE_UNPAUSE_CLIMATE_SYSTEM");
  EXPECT_TRUE(GClimate::SystemRunning());
  EXPECT_FALSE(GClimate::CloudCreationAllowed());

  Int(1);
  Call("SET_CREATURE_IN_TEMPLE");
  const std::string file = work_.File("paused.sav");
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  GClimate::SetCloudCreationAllowed(true);
  GClimate::SetSystemRunning(false);
  game_->script.creatureInTemple = 0;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(GClimate::SystemRunning());
  EXPECT_FALSE(GClimate::CloudCreationAllowed());
  EXPECT_EQ(game_->script.creatureInTemple, 1u);
}

// The start-up switches: this machine's, answered in a single-player game.
TEST_F(WorldQueryNatives, StartupSwitchesAreReadAndSet) {
  game_->flags |= (1u << 23) | (1u << 25);
  Call("CAN_SKIP_TUTORIAL");
  EXPECT_EQ(ScriptPop(), 1u);
  Call("CAN_SKIP_CREATURE_TRAINING");
  EXPECT_EQ(ScriptPop(), 0u);
  Call("IS_KEEPING_OLD_CREATURE");
  EXPECT_EQ(ScriptPop(), 1u);
  Call("CURRENT_PROFILE_HAS_CREATURE");
  EXPECT_EQ(ScriptPop(), 0u);
  Int(1);
  Call("SET_INTRO_BUILDING");
  EXPECT_NE(game_->flags & (1u << 18), 0u);
  Int(2);  // bit 0 decides
  Call("SET_INTRO_BUILDING");
  EXPECT_EQ(game_->flags & (1u << 18), 0u);
  Call("INSIDE_TEMPLE");
  EXPECT_EQ(ScriptPop(), 0u) << "headless: never inside";
  // The developer commands act on the story player's creature; the network
  // command and unknown ones change nothing.
  creature_->SetDevelopmentStage(5);
  for (int32_t command : {4, 99, -1}) {
    Int(command);
    Call("DEV_FUNCTION");
  }
  EXPECT_EQ(creature_->developmentStage, 5);
  Int(1);
  Call("DEV_FUNCTION");
  EXPECT_EQ(creature_->developmentStage, 0);
  EXPECT_EQ(ScriptPop(), 0u);
}

// A computer player's creature from a mind file of the mind folder; a human
// player takes none.
TEST_F(WorldQueryNatives, LoadCreatureMakesTheComputerPlayersCreature) {
  const std::string folder = BoundCreatures()->mindFolder;
  // The land's own scripts folder ("scripts", which the game's names find
  // whatever their case).
  std::filesystem::create_directories(work_.File("scripts/CreatureMind"));
  ASSERT_TRUE(CreatureSaveMindFile(*creature_, folder + "/RivalMind"));
  const TW3DVector at = WorldOf(creature_);
  const TW3DVector there{at.x + 30.0f, 0.0f, at.z + 30.0f};
  Creature* before = game_->Context().World().PlayerCreature(&game_->players[1]);
  Run(R"(
run script LoadRival
begin script LoadRival
start
	load creature constant 0 "RivalMind" player 2 at [)" +
          std::to_string(there.x) + ", 0, " + std::to_string(there.z) + R"(]
	load creature constant 0 "RivalMind" player 1 at [)" +
          std::to_string(there.x) + ", 0, " + std::to_string(there.z) + R"(]
end script LoadRival
)",
      3);
  Creature* rival = game_->Context().World().PlayerCreature(&game_->players[1]);
  ASSERT_NE(rival, nullptr) << game_->script.LastMessage();
  EXPECT_NE(rival, creature_);
  EXPECT_NE(rival, before) << "a new creature";
  EXPECT_EQ(rival->name[0], u'R');
  EXPECT_EQ(rival->developmentStage, 13);
  EXPECT_EQ(game_->Context().World().PlayerCreature(&game_->players[0]), creature_) << "a human player takes none";
}

// A scaffold takes its kind, its wood and its clear-the-ground switch.
TEST_F(WorldQueryNatives, ScaffoldPropertiesSetWoodAndTheClearingSwitch) {
  Scaffold* scaffold = Scaffold::Create(villager_->position, &ScaffoldInfoTable()[0], town_, nullptr, 0.0f, 1.0f);
  ASSERT_NE(scaffold, nullptr);
  Thing(scaffold);
  Int(0);
  Real(4.0f);
  ScriptPush(1, VM_BOOL);
  Call("SET_SCAFFOLD_PROPERTIES");
  EXPECT_EQ(scaffold->GetWoodUnits(), 4);
  EXPECT_NE(scaffold->scaffoldFlags & Scaffold::kClearGround, 0);
  // Size 0 keeps the wood; a kind outside the table keeps the record.
  Thing(scaffold);
  Int(7);
  Real(0.0f);
  ScriptPush(0, VM_BOOL);
  Call("SET_SCAFFOLD_PROPERTIES");
  EXPECT_EQ(scaffold->GetWoodUnits(), 4);
  EXPECT_EQ(scaffold->info, &ScaffoldInfoTable()[0]);
  EXPECT_EQ(scaffold->scaffoldFlags & Scaffold::kClearGround, 0);
  EXPECT_EQ(ScriptPop(), 0u);
}

// The statements and conditions as a story writes them: a land line makes
// the land balance; bad names, refused lines and unknown players stop only their own
// task, with a message, and the rest of the story goes on.
TEST_F(WorldQueryNatives, AStoryOfTheFormsRunsAndBadCallsStopOnlyTheirTask) {
  Run(R"S(
global Done = 0
global Fade = 0
global Adults = 0
global Bad = 0
run script Story
run script BadLand
run script UpLand
run script FileLine
run script NoPlayer
run script BadMind

begin script Story
	Town = get town with id 1
start
	disable climate weather
	disable climate create storms
	enable intro building
	enable creature in temple
	build building at [100, 0, 100] desire 1
	run constant 3 developer function
	run map script line "SET_GLOBAL_LAND_BALANCE(2, 1.5)"
	Adults = adult size of Town
	Fade = get Town fade
	if not Town poisoned and not inside temple and not can skip tutorial
		Done = 1
	end if
end script Story

begin script BadLand
start
	load map "../elsewhere"
	Bad = Bad + 1
end script BadLand

begin script UpLand
start
	load map "Scripts/Map"
	Bad = Bad + 1
end script UpLand

begin script FileLine
start
	run map script line "load_landscape(secret)"
	Bad = Bad + 1
end script FileLine

begin script NoPlayer
	Where = marker at [0, 0, 0]
start
	Where = marker at player 12 temple position
	Bad = Bad + 1
end script NoPlayer

begin script BadMind
start
	load creature constant 0 "../../Rival" player 2 at [100, 0, 100]
	Bad = Bad + 1
end script BadMind
)S",
      4);
  EXPECT_EQ(Global("Done"), 1.0f) << game_->script.LastMessage();
  EXPECT_EQ(Global("Bad"), 0.0f) << "every bad call stopped its task";
  EXPECT_EQ(Global("Adults"), static_cast<float>(town_->stats.adults));
  EXPECT_EQ(Global("Fade"), 1.0f);
  EXPECT_FALSE(GClimate::SystemRunning());
  EXPECT_FALSE(GClimate::CloudCreationAllowed());
  EXPECT_NE(game_->flags & (1u << 18), 0u);
  EXPECT_EQ(game_->script.creatureInTemple, 1u);
  EXPECT_FLOAT_EQ(GetGlobalLandBalance(2), 1.5f) << "the land line ran";
  EXPECT_EQ(ScriptLandRequest(), "") << "no bad land name was kept";
  EXPECT_EQ(game_->script.LastMessage().find("not available"), std::string::npos) << game_->script.LastMessage();
  // The game goes on.
  RunTurns(2);
}

}  // namespace
