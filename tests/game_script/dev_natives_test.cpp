// On the default land, the natives called through the table and a story of
// their forms compiled and run by the host: the skeleton look of a living
// and of a town's people (kept by a saved game), the developer commands on
// the story player's creature, the profile's creature record (asked and
// loaded), a self-activating highlight waiting for its id in the temple's
// lists, a creature's size following the player's creature and the sun
// switch read by the frame's sky. Missing and
// wrong things answer the defaults and change nothing; the game goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/savegame.h"
#include "game/player/player.h"
#include "game/script/natives/natives.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/temple/templedata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creatures.h"
#include "game/world/display/skydisplay.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/living.h"
#include "platform/net/profiles.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/sky/sky.h"

namespace {

class DevNatives : public testsupport::DefaultLandTest {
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
    TWNetSetProfileRoot((work_.Path() / "store").string());
  }
  void TearDown() override {
    TWNetSetProfileRoot("");
    DefaultLandTest::TearDown();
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
  static bool Skeleton(GameThingWithPos* t) {
    Thing(t);
    Call("IS_SKELETON");
    return ScriptPop() != 0;
  }
  static void SetSkeleton(GameThingWithPos* t, bool on) {
    Int(on ? 1 : 0);
    Thing(t);
    Call("SET_SKELETON");
  }
  static void Dev(int32_t command) {
    Int(command);
    Call("DEV_FUNCTION");
  }
  static int32_t SkeletonCount() {
    int32_t n = 0;
    for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving) n += l->IsSkeleton() ? 1 : 0;
    return n;
  }
  TW3DVector WorldOf(GameThingWithPos* t) const {
    TW3DVector at{};
    t->GetWorldPosition(&at);
    return at;
  }
  // A profile of the store made current, naming a creature record (none: "?").
  static void UseProfile(const std::u16string& creatureName) {
    if (!TWNetCheckProfileExists(u"Tester")) ASSERT_EQ(TWNetCreateDefaultProfile(u"Tester"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Tester", false), TW_OK);
    ASSERT_EQ(TWNetSetCurrentProfileString("creature name", creatureName), TW_OK);
  }
  void Run(const std::string& text, int turns) {
    testsupport::TempDir::Write(work_.File("scripts/Quests/dev.txt"), text);
    ASSERT_EQ(game_->script.CompileScript("dev.txt"), 0) << game_->script.LastMessage();
    RunTurns(turns);
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }

  Creature* creature_ = nullptr;
  Town* town_ = nullptr;
  Villager* villager_ = nullptr;
};

// A living and a town's people shown as skeletons; a thing that is no
// living, and none, is never one; a saved game keeps the look.
TEST_F(DevNatives, TheSkeletonLookIsAskedSetForGroupsAndSaved) {
  EXPECT_FALSE(Skeleton(villager_));
  SetSkeleton(villager_, true);
  EXPECT_TRUE(Skeleton(villager_));
  SetSkeleton(villager_, false);
  EXPECT_FALSE(Skeleton(villager_));

  std::vector<Living*> members;
  ASSERT_TRUE(ScriptGroupMembers(town_, &members));
  ASSERT_GT(members.size(), 1u);
  SetSkeleton(town_, true);
  for (Living* l : members) EXPECT_TRUE(l->IsSkeleton()) << "every member of the town";
  EXPECT_FALSE(Skeleton(town_)) << "the town itself is no living";
  SetSkeleton(nullptr, true);
  EXPECT_FALSE(Skeleton(nullptr));
  EXPECT_EQ(ScriptPop(), 0u) << "each call took its arguments and pushed its one result";

  // A reference to a thing gone from the game names nothing.
  Villager* gone = nullptr;
  for (Living* l : members)
    if (auto* v = dynamic_cast<Villager*>(l); v != nullptr && v != villager_) gone = v;
  ASSERT_NE(gone, nullptr);
  const int32_t stale = ScriptManage::GetHandle(gone, 0);
  gone->Remove(false);
  RunTurns(1);
  for (const char* name : {"SET_SKELETON", "IS_SKELETON"}) {
    if (std::string(name) == "SET_SKELETON") Int(0);
    ScriptPush(static_cast<uint32_t>(stale), VM_THING);
    Call(name);
  }
  EXPECT_EQ(ScriptPop(), 0u) << "a gone thing is no skeleton";
  EXPECT_EQ(ScriptPop(), 0u) << "and nothing else was left on the stack";
  std::vector<Living*> left;
  ASSERT_TRUE(ScriptGroupMembers(town_, &left));
  const int32_t shown = SkeletonCount();
  EXPECT_EQ(shown, static_cast<int32_t>(left.size()));
  const std::string file = work_.File("skeletons.sav");
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(SkeletonCount(), shown);
}

// Each developer command's switch on the story player's creature; the
// network command and unknown numbers change nothing.
TEST_F(DevNatives, DeveloperCommandsSetTheCreaturesSwitches) {
  creature_->mortal = 1;
  creature_->stopConfinement = 0;
  creature_->holdSwitch = 0;
  creature_->showingHelpScript = 0;
  for (int32_t command : {4, 10, 13, 99, -1}) Dev(command);
  EXPECT_EQ(creature_->mortal, 1);
  EXPECT_EQ(creature_->stopConfinement, 0);
  EXPECT_EQ(game_->flags & 0x20000u, 0u);

  Dev(2);
  EXPECT_EQ(creature_->mortal, 0) << "immortal";
  Dev(3);
  EXPECT_EQ(creature_->stopConfinement, 1);
  EXPECT_EQ(creature_->holdSwitch, 1);
  Dev(5);
  EXPECT_NE(game_->flags & 0x20000u, 0u) << "the developer toggle";
  Dev(8);
  EXPECT_EQ(creature_->showingHelpScript, 1);
  Dev(9);
  EXPECT_EQ(creature_->showingHelpScript, 0);
  creature_->mind.forced = 1;
  Dev(7);
  EXPECT_EQ(creature_->mind.forced, 0);
  creature_->help.queues[3].push_back(CreatureHelpEntry{});
  creature_->help.queues[41].push_back(CreatureHelpEntry{});
  Dev(11);
  for (const auto& queue : creature_->help.queues) EXPECT_TRUE(queue.empty());
  EXPECT_EQ(ScriptPop(), 0u) << "no command pushes a result";
}

// Command 6: the first unfinished highlight of the 9 x 9 cells round the
// creature, walked outward; a finished one and one farther away are passed.
TEST_F(DevNatives, DeveloperHighlightSearchStartsThePointingPlan) {
  const MapCoords at = creature_->position;
  auto cellsAway = [&](int32_t cells) {
    return MapCoords(at.x + cells * 65536, at.z, 0.0f);
  };
  creature_->mind.forced = 0;
  ScriptHighlight* far = ScriptHighlight::Create(cellsAway(6), 0, 5, 0.0f, 1.0f);
  ASSERT_NE(far, nullptr);
  ScriptHighlight* done = ScriptHighlight::Create(cellsAway(1), 0, 5, 0.0f, 1.0f);
  ASSERT_NE(done, nullptr);
  done->SetActive(true);
  ASSERT_TRUE(done->IsDone());
  Dev(6);
  EXPECT_EQ(creature_->mind.forced, 0) << "a finished highlight, and none within four cells";
  // (The point-out action itself waits for the owner's camera point, which
  // the headless game has not: the plan is asked for and refused.)
  ScriptHighlight* open = ScriptHighlight::Create(cellsAway(-3), 0, 6, 0.0f, 1.0f);
  ASSERT_NE(open, nullptr);
  Dev(6);
  EXPECT_EQ(creature_->mind.forced, 1);
}

// The profile's creature record names the mind the story player's creature
// is loaded from; a profile without one, or whose mind file is not there,
// has no creature, and the mind folder's "Dummy" is asked for.
TEST_F(DevNatives, TheProfilesCreatureIsAskedAndLoaded) {
  const std::string folder = BoundCreatures()->mindFolder;
  std::filesystem::create_directories(work_.File("scripts/CreatureMind"));
  Call("CURRENT_PROFILE_HAS_CREATURE");
  EXPECT_EQ(ScriptPop(), 0u) << "no profile in use";
  UseProfile(u"?");
  Call("CURRENT_PROFILE_HAS_CREATURE");
  EXPECT_EQ(ScriptPop(), 0u) << "the profile keeps no creature record";
  UseProfile(u"Gruff");
  Call("CURRENT_PROFILE_HAS_CREATURE");
  EXPECT_EQ(ScriptPop(), 0u) << "its mind file is not there yet";

  std::memset(creature_->name, 0, sizeof creature_->name);
  for (size_t i = 0; i < 5; ++i) creature_->name[i] = u"Gruff"[i];
  ASSERT_TRUE(CreatureSaveMindFile(*creature_, folder + "/Gruff"));
  Call("CURRENT_PROFILE_HAS_CREATURE");
  EXPECT_EQ(ScriptPop(), 1u);

  // While the player has its creature, none is loaded.
  const TW3DVector there{WorldOf(creature_).x + 30.0f, 0.0f, WorldOf(creature_).z + 30.0f};
  At(there);
  Call("LOAD_MY_CREATURE");
  EXPECT_EQ(game_->Context().World().PlayerCreature(&game_->players[0]), creature_);
  // Without one it is made from the profile's mind at the cell's centre.
  game_->Context().World().SetPlayerCreature(&game_->players[0], nullptr);
  At(there);
  Call("LOAD_MY_CREATURE");
  Creature* mine = game_->Context().World().PlayerCreature(&game_->players[0]);
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, creature_);
  EXPECT_EQ(std::u16string(mine->name), u"Gruff");
  EXPECT_EQ(mine->position.x >> 16, MapCoords::FromWorldWithHeight(there).x >> 16);
  EXPECT_EQ(mine->position.z >> 16, MapCoords::FromWorldWithHeight(there).z >> 16);
  // A cell off the map loads nothing.
  game_->Context().World().SetPlayerCreature(&game_->players[0], nullptr);
  At(TW3DVector{-50.0f, 0.0f, -50.0f});
  Call("LOAD_MY_CREATURE");
  EXPECT_EQ(game_->Context().World().PlayerCreature(&game_->players[0]), nullptr);
}

// A self-activating highlight becomes active once the temple's list holds
// its id: within eight turns.
TEST_F(DevNatives, SelfActivatingHighlightsWaitForTheTemplesList) {
  ScriptHighlight* highlight = ScriptHighlight::Create(villager_->position, kScriptHighlightSelfActivating, 17, 0.0f,
                                                      1.0f);
  ASSERT_NE(highlight, nullptr);
  highlight->SetProperties(17, 2);
  RunTurns(9);
  EXPECT_EQ(highlight->active, 0) << "the list does not hold the id";
  ASSERT_TRUE(TempleData().readTexts.Add(17, 1));
  RunTurns(9);
  EXPECT_EQ(highlight->active, 0) << "another list holds it";
  ASSERT_TRUE(TempleData().readTexts.Add(17, 2));
  RunTurns(9);
  EXPECT_EQ(highlight->active, 1);
}

// A creature linked by autoscale moves halfway to the factor times the
// player's creature's scale each turn, never past twice.
TEST_F(DevNatives, AutoscaleFollowsThePlayersCreatureUpToTwice) {
  Thing(creature_);
  Real(1.0f);
  const TW3DVector at = WorldOf(creature_);
  At(TW3DVector{at.x + 40.0f, 0.0f, at.z});
  Int(3);
  Int(0);  // the form's "dumb" switch
  Call("CREATURE_CREATE_RELATIVE_TO_CREATURE");
  auto* other = dynamic_cast<Creature*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
  ASSERT_NE(other, nullptr);
  creature_->physique.scale = 1.2f;
  other->physique.scale = 1.0f;
  Int(1);
  Thing(other);
  Real(1.5f);
  Call("CREATURE_AUTOSCALE");
  other->FollowLocalCreatureSize();
  EXPECT_FLOAT_EQ(other->physique.scale, 1.0f + (1.8f - 1.0f) * 0.5f);
  Int(1);
  Thing(other);
  Real(4.0f);
  Call("CREATURE_AUTOSCALE");
  for (int i = 0; i < 30; ++i) other->FollowLocalCreatureSize();
  EXPECT_NEAR(other->physique.scale, 2.0f, 1e-4f);
  Int(0);
  Thing(other);
  Real(0.1f);
  Call("CREATURE_AUTOSCALE");
  other->FollowLocalCreatureSize();
  EXPECT_NEAR(other->physique.scale, 2.0f, 1e-4f) << "switched off";
  // The player's creature follows nothing of its own.
  Int(1);
  Thing(creature_);
  Real(0.5f);
  Call("CREATURE_AUTOSCALE");
  creature_->FollowLocalCreatureSize();
  EXPECT_FLOAT_EQ(creature_->physique.scale, 1.2f);
}

// The scripts' sun switch hides the sun and its glare in this machine's
// frame, and shows them again.
TEST_F(DevNatives, TheSunSwitchHidesTheSunInTheFrame) {
  SkyDisplayState& sky = TheSkyDisplay();
  const bool wasOpen = sky.open;
  sky.open = true;
  UpdateSkyFrame();
  EXPECT_EQ(TW3DSky::State().sunHidden, 0);
  Int(0);
  Call("SET_SUN_DRAW");
  UpdateSkyFrame();
  EXPECT_EQ(TW3DSky::State().sunHidden, 1);
  Int(1);
  Call("SET_SUN_DRAW");
  UpdateSkyFrame();
  EXPECT_EQ(TW3DSky::State().sunHidden, 0);
  sky.open = wasOpen;
}

// The statements and conditions as a story writes them.
TEST_F(DevNatives, AStoryOfTheFormsRuns) {
  Run(R"(
global Bones = 0
global Profile = 9
global Done = 0
run script Story

begin script Story
	Town = get town with id 1
	Mine = 0
start
	Mine = get player 1 creature
	enable Town skeleton
	if Mine skeleton
		Bones = 2
	end if
	disable Mine skeleton
	run constant 2 developer function
	run constant 8 developer function
	if not current profile has creature
		Profile = 0
	end if
	load my_creature at [100, 0, 100]
	Done = 1
end script Story
)",
      3);
  EXPECT_EQ(Global("Done"), 1.0f) << game_->script.LastMessage();
  EXPECT_EQ(Global("Bones"), 0.0f) << "the creature is no member of the town";
  EXPECT_EQ(Global("Profile"), 0.0f);
  EXPECT_TRUE(villager_->IsSkeleton());
  EXPECT_EQ(creature_->mortal, 0);
  EXPECT_EQ(creature_->showingHelpScript, 1);
  EXPECT_EQ(game_->Context().World().PlayerCreature(&game_->players[0]), creature_);
  EXPECT_EQ(game_->script.LastMessage().find("not available"), std::string::npos) << game_->script.LastMessage();
  RunTurns(2);
}

}  // namespace
