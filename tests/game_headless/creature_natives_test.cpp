// The creature natives on the default land's creature, called through the
// table on the machine's stack as the machine calls them, and a story
// script that uses their script forms compiled and run by the host: desires
// clamped and their sources raised only at exactly 1, the learn-everything
// sets, the counters and words scripts keep (saved with the game), copies
// made from a model, the leash tied in either order, fights queued and the
// arena found again. A reference to no creature, or to a thing that is no
// creature, and a player out of range change nothing and answer the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/state/standins/nofrontend.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/savegame.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturescriptwords.h"
#include "game/world/features/arena.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/things/object.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests drive the natives as the script machine does: Thing, Int, Float and At push one
// native's arguments in its own order, Call runs it, and any result is popped by the test. The
// stack belongs to the machine and is shared by all the calls, so a push in the wrong order or a
// result left unpopped shifts what later calls read.
class CreatureNatives : public testsupport::DefaultLandTest {
 protected:
  // The machine is loaded before anything is pushed or compiled. Both pointers belong to the game
  // as it stands now, so a test that loads a save has to fetch them again.
  void SetUp() override {
    DefaultLandTest::SetUp();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    mine_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    ASSERT_NE(mine_, nullptr) << "the default land gives player one a creature";
    town_ = game_->people.FindTown(1);
    ASSERT_NE(town_, nullptr);
  }
  // Without a record the native is looked up by name. Where one name covers two forms, as with 78
  // and 79 below, the record picks the form and the name serves only the failure messages. An
  // ASSERT that fails here returns from this helper alone, so the calling test still runs on.
  static void Call(const char* name, int32_t record = -1) {
    const int32_t n = record >= 0 ? record : NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  // The float's bits are copied, not its value converted: 1.0f goes on as 0x3F800000 tagged
  // VM_REAL. A cast would push the integer 1 under a real's tag.
  static void Float(float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_REAL);
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  // Null is pushed as handle 0 but still tagged as a thing, which is how a script's reference to
  // nothing reaches a native.
  static void Thing(GameThingWithPos* t) {
    ScriptPush(t != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(t, 0)) : 0u, VM_THING);
  }
  static void At(const TW3DVector& p) {
    for (float v : {p.x, p.y, p.z}) Float(v);
  }
  // Offsets are taken on the ground plane from where the creature stands at the moment of the
  // call, and the height is always 0. A test that needs the same point twice keeps the result
  // instead of calling again.
  TW3DVector Near(float dx, float dz) const {
    TW3DVector at{};
    mine_->position.ToWorld(&at);
    return TW3DVector{at.x + dx, 0.0f, at.z + dz};
  }
  // The script is written into the work folder first because CompileScript is given only the bare
  // file name. The turns run only when compiling answered 0.
  void Run(const std::string& text, int turns) {
    testsupport::TempDir::Write(work_.File("scripts/Quests/lesson.txt"), text);
    ASSERT_EQ(game_->script.CompileScript("lesson.txt"), 0) << game_->script.LastMessage();
    RunTurns(turns);
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }

  Creature* mine_ = nullptr;
  Town* town_ = nullptr;
};

// The three things a creature argument may name: the creature, nothing, a
// thing that is no creature.
enum class Subject { kCreature, kNone, kTown };

TEST_F(CreatureNatives, DesireValuesClampAndRaiseTheSourcesOnlyAtExactlyOne) {
  CreatureDesires& desires = mine_->mind.desires;
  // A desire with a source of its own that the raise fills.
  int32_t desire = -1, source = -1;
  // Takes the first desire holding a source that FindSource leads back to. The same source number
  // may stand under several desires, and the checks below read the level through FindSource, so an
  // entry it does not return would be the wrong one to watch. Sources 9 and 33 are passed over.
  // The break leaves only the inner loop; the outer one stops because desire is no longer
  // negative.
  for (int32_t d = 0; d < kDesires && desire < 0; ++d)
    for (int32_t i = 0; i < desires.sourceCount[d]; ++i) {
      const int32_t s = desires.sources[d][i].source;
      if (s != 9 && s != 33 && desires.FindSource(s) == &desires.sources[d][i]) {
        desire = d;
        source = s;
        break;
      }
    }
  ASSERT_GE(desire, 0) << "no desire of the creature has a source";
  struct Case {
    float value;
    float stored;
    bool raised;
  };
  // The test for exactly 1 is made on the value given, not on the clamped one: 1.5 is stored as
  // 1.0 yet leaves the source's level at 0, while 1.0 is stored as 1.0 and lifts the level to 1.
  for (const Case& c : {Case{1.5f, 1.0f, false}, Case{-0.2f, 0.0f, false}, Case{0.3f, 0.3f, false},
                        Case{1.0f, 1.0f, true}}) {
    desires.FindSource(source)->level = 0.0f;
    Thing(mine_);
    Int(desire);
    Float(c.value);
    Call("CREATURE_SET_DESIRE_VALUE");
    EXPECT_FLOAT_EQ(desires.value[desire], c.stored) << "value " << c.value;
    EXPECT_FLOAT_EQ(desires.FindSource(source)->level, c.raised ? 1.0f : 0.0f) << "value " << c.value;
  }
  // The maximum is stored as given; both activation forms.
  Thing(mine_);
  // 1.7 lies above the limit that desire values are clamped to, so reading it back unchanged shows
  // that the maximum has no such clamp.
  Int(desire);
  Float(1.7f);
  Call("CREATURE_SET_DESIRE_MAXIMUM");
  EXPECT_FLOAT_EQ(desires.maximum[desire], 1.7f);
  // Record 79 takes only the creature and a switch and acts on all its desires; record 78 takes a
  // desire between the two. Switching everything off first means the single desire found active
  // afterwards was set by record 78.
  Thing(mine_);
  Int(0);
  Call("CREATURE_SET_DESIRE_ACTIVATED", 79);
  for (int32_t d = 0; d < kDesires; ++d) EXPECT_FALSE(desires.activated[d]) << d;
  Thing(mine_);
  Int(desire);
  Int(1);
  Call("CREATURE_SET_DESIRE_ACTIVATED", 78);
  EXPECT_TRUE(desires.activated[desire]);
  // Bad arguments: nothing changes, the stack is left as it was.
  const float before = desires.value[desire];
  for (Subject s : {Subject::kNone, Subject::kTown}) {
    Thing(s == Subject::kTown ? static_cast<GameThingWithPos*>(town_) : nullptr);
    Int(desire);
    Float(0.9f);
    Call("CREATURE_SET_DESIRE_VALUE");
  }
  for (int32_t bad : {-1, 40, 1000}) {
    Thing(mine_);
    Int(bad);
    Float(0.9f);
    Call("CREATURE_SET_DESIRE_VALUE");
    Thing(mine_);
    Int(bad);
    Int(1);
    Call("CREATURE_SET_DESIRE_ACTIVATED", 78);
  }
  EXPECT_FLOAT_EQ(desires.value[desire], before);
}

// The seconds are cut, not rounded: 12.7 is kept as 12. The desire's value is then set to 0.8 by
// hand, so that the 0 read after the switch-off can only come from the native.
TEST_F(CreatureNatives, OnlyDesireOffForgetsTheDesireAndClearsItsValue) {
  Thing(mine_);
  Int(5);
  Float(12.7f);
  Call("SET_CREATURE_ONLY_DESIRE");
  EXPECT_EQ(mine_->mind.onlyDesire, 5);
  EXPECT_EQ(mine_->mind.onlyDesireSeconds, 12u) << "whole seconds";
  mine_->mind.desires.value[5] = 0.8f;
  Thing(mine_);
  Call("SET_CREATURE_ONLY_DESIRE_OFF");
  EXPECT_EQ(mine_->mind.onlyDesire, 40) << "none, whatever the leash lets the mind do";
  EXPECT_FLOAT_EQ(mine_->mind.desires.value[5], 0.0f);
}

TEST_F(CreatureNatives, LearningEverythingExcludingTeachesTheOtherSet) {
  struct Case {
    int32_t exclusion;
    bool actions, magic;
  };
  // Known things are kept in two sets, 0 with 6 actions and 1 with 42 magic entries. The argument
  // names the set left out, so 0 teaches only magic, 1 only actions, and 2 matches neither set and
  // teaches both.
  for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}}) {
    // Both sets are emptied before each case; otherwise the magic learnt under exclusion 0 would
    // still be known under exclusion 1.
    for (int32_t i = 0; i < 6; ++i) CreatureScriptSetKnown(*mine_, 0, i, false);
    for (int32_t i = 0; i < 42; ++i) CreatureScriptSetKnown(*mine_, 1, i, false);
    Thing(mine_);
    Int(c.exclusion);
    Call("CREATURE_LEARN_EVERYTHING_EXCLUDING");
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(mine_->mind.learning.known.IsKnown(0, i), c.actions) << "exclusion " << c.exclusion << " action " << i;
    for (int32_t i = 0; i < 42; ++i)
      EXPECT_EQ(mine_->mind.learning.known.IsKnown(1, i), c.magic) << "exclusion " << c.exclusion << " magic " << i;
  }
}

TEST_F(CreatureNatives, CountersAndWordsAreTheScriptsAndSurviveASave) {
  CreatureScriptWords& w = mine_->scriptWords;
  CreatureNoteActionPerformed(*mine_, 12);
  CreatureNoteActionPerformed(*mine_, 12);
  // Counter 2 is started after two actions have been noted, so only the third counts on it. Here
  // the index is pushed before the creature, the reverse of the desire natives.
  Int(2);
  Thing(mine_);
  Call("CREATURE_INITIALISE_NUM_TIMES_PERFORMED_ACTION");
  CreatureNoteActionPerformed(*mine_, 7);
  struct Counter {
    int32_t index;
    float times;
  };
  // Counter 0 has seen all three actions and gives 3, counter 2 only the one after its start and
  // gives 1. Counter 4 was never started, and -1 is no counter; both answer 0.
  for (const Counter& c : {Counter{0, 3.0f}, Counter{2, 1.0f}, Counter{4, 0.0f}, Counter{-1, 0.0f}}) {
    Int(c.index);
    Thing(mine_);
    Call("CREATURE_GET_NUM_TIMES_ACTION_PERFORMED");
    EXPECT_FLOAT_EQ(ScriptPopFloat(), c.times) << "counter " << c.index;
  }
  Int(12);
  Thing(mine_);
  Call("GET_ACTION_COUNT");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 2.0f);
  Int(12);
  Thing(town_);
  Call("GET_ACTION_COUNT");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 0.0f) << "no creature: 0";

  // The switches: each stores its value; attack-own-town stores the negation.
  for (const char* name : {"CREATURE_REACTION", "CREATURE_IN_DEV_SCRIPT", "CREATURE_SPELL_REVERSION"}) {
    Int(1);
    Thing(mine_);
    Call(name);
  }
  EXPECT_EQ(w.reaction, 1);
  EXPECT_EQ(w.inDevelopmentScript, 1);
  EXPECT_EQ(w.spellReversion, 1);
  Int(0);
  Thing(mine_);
  Call("SET_ATTACK_OWN_TOWN");
  EXPECT_EQ(mine_->mind.spareOwnThings, 1);
  // Only 1 switches the word on: 2 stores 0, so the argument is compared with 1 and not merely
  // tested for being non-zero.
  for (int32_t v : {2, 1}) {
    Int(v);
    Thing(mine_);
    Call("SET_ANIMATION_MODIFY");
    EXPECT_EQ(w.animationModify, v == 1 ? 1 : 0) << v;
  }
  // Saved and loaded, the words are the creature's still.
  const std::string file = (work_.Path() / "words.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // The creature is looked up again because loading replaces the state that mine_, town_ and w
  // were taken from; from here on the test uses only what it fetched after the load.
  Creature* back = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->scriptWords.performed[0], 3.0f);
  EXPECT_FLOAT_EQ(back->scriptWords.performed[2], 1.0f);
  EXPECT_EQ(back->scriptWords.actionCounts[12], 2);
  EXPECT_EQ(back->scriptWords.spellReversion, 1);
  // Friends with a copy of the creature, twice: one entry on each list.
  town_ = game_->people.FindTown(1);
  ASSERT_NE(town_, nullptr);
  Creature* other = CreatureCreateScaledCopy(*back, 1.0f, town_->position, 3);
  ASSERT_NE(other, nullptr);
  // One call must enter each creature on the other's list, and the second call must add nothing to
  // either.
  for (int i = 0; i < 2; ++i) {
    Int(1);
    Thing(back);
    Thing(other);
    Call("CREATURE_FORCE_FRIENDS");
  }
  EXPECT_EQ(std::count(back->scriptWords.friends.begin(), back->scriptWords.friends.end(), other), 1);
  EXPECT_EQ(std::count(other->scriptWords.friends.begin(), other->scriptWords.friends.end(), back), 1);
}

TEST_F(CreatureNatives, ACopyTakesTheModelsSizeAndIsTheScriptsOwn) {
  // A negative weight is needed to show the clamp: divided by the factor 2 it becomes -0.25, which
  // is raised to 0. A positive weight such as 0.5 would give 0.25 and pass without touching the
  // limit.
  mine_->body.morphWeightC = -0.5f;
  Thing(mine_);
  Float(2.0f);
  At(Near(60.0f, 0.0f));
  Int(3);
  Int(0);  // the form's "dumb" switch
  Call("CREATURE_CREATE_RELATIVE_TO_CREATURE");
  const auto handle = static_cast<int32_t>(ScriptPop());
  ASSERT_NE(handle, 0);
  auto* copy = dynamic_cast<Creature*>(ScriptManage::GetThing(handle));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(ScriptManage::IsCreated(handle), 0u) << "made by a script";
  EXPECT_FLOAT_EQ(copy->physique.scale, 2.0f * mine_->physique.scale);
  EXPECT_FLOAT_EQ(copy->body.morphWeightC, 0.0f) << "-0.5 / 2 clamped to [0, 1]";
  EXPECT_EQ(copy->KindIndex(), 3);
  EXPECT_NE(copy->Owner(), &game_->players[0]) << "player one has a creature already";

  // No model, a model that is no creature, a type past the 17: no object.
  for (Subject s : {Subject::kNone, Subject::kTown, Subject::kCreature}) {
    Thing(s == Subject::kCreature ? static_cast<GameThingWithPos*>(mine_)
                                  : (s == Subject::kTown ? static_cast<GameThingWithPos*>(town_) : nullptr));
    Float(1.0f);
    At(Near(-60.0f, 0.0f));
    // Each case is wrong in one respect only: the missing model and the town come with the valid
    // type 2, and the real creature with type 17, one past the last index, 16.
    Int(s == Subject::kCreature ? 17 : 2);
    Int(1);
    Call("CREATURE_CREATE_RELATIVE_TO_CREATURE");
    EXPECT_EQ(ScriptPop(), 0u);
  }

  // The player's creature by number: 1 is player one; 0 the neutral player
  // (none); 9 is no player.
  struct Case {
    float number;
    Creature* expected;
  };
  // Scripts count players from 1 and pass the number as a real, so 1.0 means players[0]. The other
  // numbers must give a handle that leads to nothing.
  for (const Case& c : {Case{1.0f, mine_}, Case{0.0f, nullptr}, Case{9.0f, nullptr}, Case{-1.0f, nullptr}}) {
    Float(c.number);
    Call("CALL_PLAYER_CREATURE");
    const auto h = static_cast<int32_t>(ScriptPop());
    EXPECT_EQ(ScriptManage::GetThing(h), c.expected) << "player " << c.number;
    if (h != 0) EXPECT_EQ(ScriptManage::IsCreated(h), 0u) << "a plain reference";
  }
}

TEST_F(CreatureNatives, FightQueueAndSwitches) {
  struct Move {
    const char* native;
    int32_t value;
    int32_t queued;
  };
  // A queue entry holds its kind in the high bits: spell 3 is stored as 0x4000 + 3 = 0x4003, step
  // 3 as 0x8000 + 3 = 0x8003, and a fight move as its bare number.
  for (const Move& m : {Move{"SET_CREATURE_QUEUE_FIGHT_SPELL", 3, 0x4003}, Move{"SET_CREATURE_QUEUE_FIGHT_STEP", 3, 0x8003},
                        Move{"SET_CREATURE_QUEUE_FIGHT_MOVE", kFightMoveLow, kFightMoveLow}}) {
    const int32_t before = mine_->body.fight.queueCount;
    Thing(mine_);
    Int(m.value);
    if (std::string(m.native) == "SET_CREATURE_QUEUE_FIGHT_MOVE") Float(0.0f);  // the form's strength
    Call(m.native);
    ASSERT_EQ(mine_->body.fight.queueCount, before + 1) << m.native;
    EXPECT_EQ(mine_->body.fight.queue[static_cast<size_t>(before)], m.queued) << m.native;
  }
  // Three entries are queued by now, but the count covers strikes only, so the spell and the step
  // must not be included.
  Thing(mine_);
  Call("CREATURE_FIGHT_QUEUE_HITS");
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 1.0f) << "the low strike alone";
  for (int32_t on : {1, 0}) {
    Int(on);
    Thing(mine_);
    Call("SET_CREATURE_AUTO_FIGHTING");
    EXPECT_EQ(mine_->GetFightControl(), on != 0 ? 2 : 0);
    Thing(mine_);
    Call("IS_AUTO_FIGHTING");
    EXPECT_EQ(ScriptPop(), static_cast<uint32_t>(on));
  }
  Int(1);
  Call("SET_FIGHT_EXIT");
  EXPECT_EQ(game_->script.fightExit, 1u);

  // Home and confinement on the ground plane; radius 0 is no confinement.
  const TW3DVector home = Near(30.0f, 40.0f);
  // The height of 55 is pushed to show that it is dropped. The home is kept in whole map units,
  // 6553.6 to one world unit with the fraction cut off, so a world x of 100 becomes 655360.
  Thing(mine_);
  At(TW3DVector{home.x, 55.0f, home.z});
  Call("SET_CREATURE_HOME");
  EXPECT_EQ(mine_->homePoint.x, static_cast<int32_t>(home.x * 6553.6f));
  EXPECT_EQ(mine_->homePoint.height, 0.0f);
  for (float radius : {45.0f, 0.0f}) {
    Int(1);
    Thing(mine_);
    At(home);
    Float(radius);
    Call("CONFINED_OBJECT");
    EXPECT_FLOAT_EQ(mine_->confinementRadius, radius);
  }
  EXPECT_FALSE(mine_->IsHeldToAllowedArea()) << "radius 0 leaves it free";

  // Queries of things that are no creature answer their defaults.
  struct Query {
    const char* native;
    bool real;
  };
  // Each query must leave exactly one word even when it has no creature to ask, and it is popped
  // as the type the native answers with.
  for (Subject s : {Subject::kNone, Subject::kTown})
    for (const Query& q : {Query{"IS_FIGHTING", false}, Query{"IS_AUTO_FIGHTING", false},
                           Query{"GET_CREATURE_FIGHT_ACTION", false}, Query{"CREATURE_FIGHT_QUEUE_HITS", true},
                           Query{"GET_OBJECT_LEASH_TYPE", false}, Query{"IS_LEASHED", false},
                           Query{"GET_INTERACTION_MAGNITUDE", true}, Query{"GET_OBJECT_DROPPED", false}}) {
      Thing(s == Subject::kTown ? static_cast<GameThingWithPos*>(town_) : nullptr);
      Call(q.native);
      if (q.real) EXPECT_EQ(ScriptPopFloat(), 0.0f) << q.native;
      else EXPECT_EQ(ScriptPop(), 0u) << q.native;
    }
}

TEST_F(CreatureNatives, TheLeashTiesInEitherOrderThroughTheOwnersInterface) {
  ASSERT_NE(game_->players[0].GetActiveInterfaceStatus(), nullptr);
  GLeashStatus& leash = game_->players[0].GetActiveInterfaceStatus()->Leash();
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  auto* post = dynamic_cast<Object*>(temple->GetHeart());
  ASSERT_NE(post, nullptr);
  for (bool creatureFirst : {true, false}) {
    // The leash is let go and its tied thing cleared before each round, so the tie made in the
    // first order cannot pass for the result of the second.
    leash.AttachCreature(mine_, false);
    leash.SetLeashedThing(nullptr);
    Thing(creatureFirst ? static_cast<GameThingWithPos*>(mine_) : post);
    Thing(creatureFirst ? static_cast<GameThingWithPos*>(post) : mine_);
    Call("ATTACH_OBJECT_LEASH_TO_OBJECT");
    EXPECT_EQ(leash.leashedThing, post) << "creature first: " << creatureFirst;
    // The question has one fixed order, the post and then the creature, whichever way round the
    // tie was made.
    Thing(post);
    Thing(mine_);
    Call("IS_LEASHED_TO_OBJECT");
    EXPECT_EQ(ScriptPop(), 1u) << "creature first: " << creatureFirst;
  }
  Thing(mine_);
  Call("DETACH_OBJECT_LEASH");
  EXPECT_FALSE(leash.attached);
  Thing(mine_);
  Call("ATTACH_OBJECT_LEASH_TO_HAND");
  EXPECT_TRUE(leash.attached);
  // TOGGLE_LEASH takes a player's number as a real, not a creature. The leash was just attached to
  // the hand, so one toggle takes it off.
  Float(1.0f);
  Call("TOGGLE_LEASH");
  EXPECT_FALSE(leash.attached);
  Int(0);
  Thing(mine_);
  Call("SET_LEASH_WORKS");
  EXPECT_FALSE(leash.enabled);
  // A creature without an owner is left alone (the rival takes the first
  // copy; nobody is left for the second); a player out of range too.
  ASSERT_NE(CreatureCreateScaledCopy(*mine_, 1.0f, town_->position, 4), nullptr);
  Creature* stray = CreatureCreateScaledCopy(*mine_, 1.0f, town_->position, 5);
  ASSERT_NE(stray, nullptr);
  ASSERT_EQ(stray->Owner(), nullptr);
  Thing(stray);
  Call("ATTACH_OBJECT_LEASH_TO_HAND");
  Thing(stray);
  Call("IS_LEASHED");
  EXPECT_EQ(ScriptPop(), 0u);
  Float(12.0f);
  Call("TOGGLE_LEASH");
  EXPECT_FALSE(leash.attached);
}

// A player who leaves the game takes its hand's leash with it: the creature
// on it is let go (on every machine alike, in the network's step).
TEST_F(CreatureNatives, ACreatureOnTheLeashIsLetGoWhenItsPlayersHandLeavesTheGame) {
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  GLeashStatus& leash = status->Leash();
  leash.AttachCreature(mine_, true);
  ASSERT_TRUE(leash.attached);
  ASSERT_EQ(game_->Context().Leash().LeashHolder(mine_), status);
  // PlayerLeft is called on a session that counts at least one player, so there is somebody to
  // leave.
  if (game_->sessionPlayers < 1) game_->sessionPlayers = 1;
  game_->network.PlayerLeft(u"Player", 0);
  // The tie is recorded twice, in the hand's own status and in the leash system's answer to who
  // holds the creature; both have to be cleared together.
  EXPECT_FALSE(leash.attached);
  EXPECT_EQ(game_->Context().Leash().LeashHolder(mine_), nullptr);
  EXPECT_EQ(game_->players[0].type, kPlayerComputer) << "the computer takes the player over";
}

TEST_F(CreatureNatives, TheArenaMadeForTwoIsFoundAgainAsAPlainReference) {
  Creature* other = CreatureCreateScaledCopy(*mine_, 1.0f, town_->position, 4);
  ASSERT_NE(other, nullptr);
  const TW3DVector at = Near(80.0f, 80.0f);
  int32_t handles[2] = {};
  // The same place, radius and fighters are asked for twice, so the second request has to find the
  // first arena. The things behind the handles are compared, not the handles themselves.
  for (int32_t& h : handles) {
    At(at);
    Float(150.0f);
    Thing(mine_);
    Thing(other);
    Call("GET_ARENA");
    h = static_cast<int32_t>(ScriptPop());
  }
  ASSERT_NE(handles[0], 0);
  EXPECT_NE(dynamic_cast<GArena*>(ScriptManage::GetThing(handles[0])), nullptr);
  EXPECT_EQ(ScriptManage::GetThing(handles[1]), ScriptManage::GetThing(handles[0]));
  // Either fighter missing: no object, and no arena made.
  const int32_t arenas = GArena::ListCount();
  // The place is far from the first arena, so that one cannot be found here, and an unchanged
  // count shows that no new arena was made before the second fighter was refused.
  At(Near(-200.0f, -200.0f));
  Float(10.0f);
  Thing(mine_);
  Thing(town_);
  Call("GET_ARENA");
  EXPECT_EQ(ScriptPop(), 0u);
  EXPECT_EQ(GArena::ListCount(), arenas);
}

// The game's text table and help settings as a drawn game has them.
class TextFront final : public NoFrontEnd {
 public:
  std::u16string LanguageText(int32_t number) override { return number == 7 ? u"Brighteye" : u"First"; }
};
class HelpSwitch final : public NoHelp {
 public:
  void SetCreatureHelp(int32_t on) override { creatureHelp = on; }
  // Starts at -1, so the 0 the test sends can be told from a switch that was never set.
  int32_t creatureHelp = -1;
};

TEST_F(CreatureNatives, IdentityHandAndSwitchesAreTheScriptsToSet) {
  TextFront front;
  HelpSwitch help;
  // Install hands back the system that was there before. Both must be put back before front and
  // help go out of scope, so no ASSERT may stand between here and the restoring calls: its early
  // return would leave the game pointing at destroyed objects.
  FrontEnd* oldFront = game_->Context().Install(&front);
  HelpSystem* oldHelp = game_->Context().Install(&help);
  Thing(mine_);
  Int(7);
  Call("SET_CREATURE_NAME");
  EXPECT_EQ(std::u16string(mine_->name), u"Brighteye");
  Thing(town_);
  Int(7);
  Call("SET_CREATURE_NAME");
  Int(0);
  Call("SET_CREATURE_HELP");
  EXPECT_EQ(help.creatureHelp, 0);
  game_->Context().Install(oldFront);
  game_->Context().Install(oldHelp);

  // Given to player one, a copy leaves the rival who took it.
  Creature* copy = CreatureCreateScaledCopy(*mine_, 1.0f, town_->position, 2);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Owner(), &game_->players[1]);
  Float(1.0f);  // the form's order: the player, then the creature
  Thing(copy);
  Call("CREATURE_SET_PLAYER");
  EXPECT_EQ(copy->Owner(), &game_->players[0]);
  // Player one's creature is now the copy, and the rival is left with none. mine_ still names
  // player one as its owner, which the last check of this test relies on.
  EXPECT_EQ(game_->players[0].creature, copy);
  EXPECT_EQ(game_->players[1].creature, nullptr);
  Float(9.0f);  // no such player
  Thing(mine_);
  Call("CREATURE_SET_PLAYER");
  EXPECT_EQ(game_->players[0].creature, copy);

  // What it holds, dropped and deals with.
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  auto* post = dynamic_cast<Object*>(temple->GetHeart());
  ASSERT_NE(post, nullptr);
  // The held object is set directly rather than picked up, and is cleared again below, before the
  // queries that follow.
  mine_->physique.held = post;
  Thing(post);
  Thing(mine_);
  Call("IN_CREATURE_HAND");
  EXPECT_EQ(ScriptPop(), 1u);
  Thing(mine_);
  Call("GET_OBJECT_HELD", 273);
  EXPECT_EQ(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())), post);
  mine_->physique.held = nullptr;
  Thing(post);
  Thing(town_);
  Call("IN_CREATURE_HAND");
  EXPECT_EQ(ScriptPop(), 0u);
  mine_->sub.lastReleased = post;
  Thing(mine_);
  Call("GET_OBJECT_DROPPED");
  EXPECT_EQ(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())), post);
  Thing(mine_);
  Call("CLEAR_DROPPED_BY_OBJECT");
  EXPECT_EQ(mine_->sub.lastReleased, nullptr);
  mine_->mind.plan.target = post;
  Thing(post);
  Thing(mine_);
  Call("CREATURE_INTERACTING_WITH");
  EXPECT_EQ(ScriptPop(), 1u);
  mine_->mind.plan.target = nullptr;

  // The leash type of the owner's temple heart.
  const int32_t mode = temple->GetHeart()->GetLeashMode();
  Thing(mine_);
  Call("GET_OBJECT_LEASH_TYPE");
  // The heart's modes 0 and 1 are answered as 1 and 2, -1 stays -1 and any other mode gives 3. The
  // popped word is unsigned, so it is cast back before it is compared with -1.
  EXPECT_EQ(static_cast<int32_t>(ScriptPop()), mode == -1 ? -1 : (mode == 0 ? 1 : (mode == 1 ? 2 : 3)));

  // The last interaction's strength, the focus let go, autoscale, creed.
  mine_->mind.attitude.RecordFeedback(-0.4f, 0);
  Thing(mine_);
  Call("GET_INTERACTION_MAGNITUDE");
  // The feedback was recorded as -0.4; the query gives its size without the sign.
  EXPECT_FLOAT_EQ(ScriptPopFloat(), 0.4f);
  mine_->script.targetObject = post;
  Thing(mine_);
  Call("RELEASE_OBJECT_FOCUS");
  EXPECT_EQ(mine_->script.targetObject, nullptr);
  Int(1);
  Thing(mine_);
  Float(0.5f);
  Call("CREATURE_AUTOSCALE");
  EXPECT_EQ(mine_->checks.sizeLinkOn, 1);
  EXPECT_FLOAT_EQ(mine_->checks.sizeLinkFactor, 0.5f);
  // The creed counts as on only while its power is above 0, but the hand kind is stored in either
  // case.
  for (float power : {0.8f, 0.0f}) {
    Thing(mine_);
    Int(2);
    Float(1.5f);
    Float(power);
    Float(10.0f);
    Call("SET_CREATURE_CREED_PROPERTIES");
    EXPECT_EQ(mine_->scriptWords.creed.On(), power > 0.0f);
    EXPECT_EQ(mine_->scriptWords.creed.handKind, 2);
  }
  // Off the map nowhere is valid; a story player with a creature loads none.
  At(TW3DVector{-100.0f, 0.0f, -100.0f});
  Call("POS_VALID_FOR_CREATURE");
  EXPECT_EQ(ScriptPop(), 0u);
  At(Near(20.0f, 20.0f));
  Call("LOAD_MY_CREATURE");
  EXPECT_EQ(game_->players[0].creature, copy);
  Thing(mine_);
  Call("CREATURE_FORCE_FINISH");
  Thing(town_);
  Call("CREATURE_FORCE_FINISH");
  Thing(town_);
  Thing(mine_);
  Call("SWAP_CREATURE");
  EXPECT_EQ(mine_->Owner(), &game_->players[0]) << "a swap with a town changes nothing";
}

TEST_F(CreatureNatives, AStoryScriptDirectsTheCreature) {
  // Most globals start at a value the finished script cannot leave, so a script that stops early
  // is noticed. Held starts at 1 and ends at 2 if something is held or 0 if nothing is; Performed
  // and Opposite start at 9, which neither may keep.
  Run(R"(global Auto = 0
global Held = 1
global Performed = 9
global Available = 0
global Opposite = 9
global Valid = 0
run script Lesson

begin script Lesson
	Mine = 0
start
	Mine = get player 1 creature
	set Mine constant 6 development
	set Mine only desire constant 6 time 20
	set Mine desire maximum constant 3 to 0.75
	set Mine desire constant 3 to 1.5
	teach Mine all excluding constant 1
	enable Mine anim time modify
	disable Mine attack own town
	enable Mine spell reversion
	queue Mine fight spell constant 3
	queue Mine fight move constant 1
	enable Mine auto fighting
	set Mine home position [2500, 10, 2600]
	enable Mine confined to [2500, 0, 2600] radius 40
	initialise number of constant 1 for Mine
	Performed = get number of constant 1 for Mine
	if Mine is auto fighting
		Auto = 1
	end if
	if get held by Mine exists
		Held = 2
	else
		Held = 0
	end if
	if creature constant 4 is available
		Available = 1
	end if
	Opposite = variable get constant 1 opposite creature type
	if [2500, 0, 2600] valid for creature
		Valid = 1
	end if
end script Lesson
)",
      3);
  EXPECT_EQ(mine_->developmentStage, 6);
  EXPECT_FLOAT_EQ(mine_->mind.desires.maximum[3], 0.75f);
  EXPECT_GT(mine_->mind.desires.value[3], 0.5f) << "set to 1, then held under its maximum by the creature's turns";
  EXPECT_EQ(mine_->mind.onlyDesire, 6);
  // Leaving out set 1 teaches the six actions of set 0.
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(mine_->mind.learning.known.IsKnown(0, i)) << i;
  EXPECT_EQ(mine_->scriptWords.animationModify, 1);
  EXPECT_EQ(mine_->mind.spareOwnThings, 1);
  EXPECT_EQ(mine_->scriptWords.spellReversion, 1);
  EXPECT_EQ(mine_->GetFightControl(), 2);
  EXPECT_EQ(Global("Auto"), 1.0f);
  EXPECT_EQ(Global("Performed"), 0.0f);
  EXPECT_EQ(Global("Held"), 0.0f) << "the creature holds nothing";
  EXPECT_EQ(Global("Available"), 1.0f);
  // The answer lies between 1 and 3: kind 4, for example, gives 1 + 4 % 3 = 2.
  EXPECT_EQ(Global("Opposite"), 1.0f + static_cast<float>(mine_->KindIndex() % 3)) << "the row's player field";
  EXPECT_FLOAT_EQ(mine_->confinementRadius, 40.0f) << "past the nursery the confinement is the script's";
  // The spell was queued first and must still head the queue after the move was added and auto
  // fighting switched on.
  EXPECT_EQ(mine_->body.fight.queue[0], 0x4003);
  EXPECT_TRUE(game_->script.LastMessage().find("not available") == std::string::npos) << game_->script.LastMessage();
}

}  // namespace
