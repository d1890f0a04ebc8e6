// The help events on a fake machine: raising an event stamps it and starts
// its row's script with the row's text ids; the rules that gate events; the
// did-you-know cycle after two idle minutes; the building in view; the help
// key's explanation of what is under the hand; and the camera's turning
// speed feeding the spoken comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/help/guidance.h"
#include "game/help/helpprofile.h"
#include "game/help/helpsystem.h"
#include "game/player/player.h"
#include "tests/support/game_context.h"
#include "tw3dlib/maths/vector.h"

namespace {

// One record for each call to RunHelpScript. The arguments are copied, so a test can still read
// them after the caller's array is gone.
struct Started {
  std::string script;
  std::vector<float> args;
};

// A thing with a help text and a place.
class Thing final : public GameThingWithPos {
 public:
  int32_t text = 0, param = 0;
  int32_t GetHelpTextId() override { return text; }
  int32_t GetHelpTextParameter() override { return param; }
};

// Stands in for the game around the help system. Tests steer it by setting turn, networked,
// taskType, ownerWord, events, places and hand, and read back what happened from started, stops
// and plain. The calls with empty bodies leave no trace, so a test cannot check them.
class Machine final : public HelpSurroundings {
 public:
  int32_t GameTurn() override { return turn; }
  bool Networked() override { return networked; }
  // Gives the same entry for every id, so the ids a test sees in a script's arguments cannot come
  // from here.
  HelpEntry Entry(int32_t) override { return {0, 1, u"text"}; }
  void PlayTextSample(int32_t, int32_t) override {}
  void PlayPlainSample(int32_t bank, int32_t sample, int32_t volume, int32_t pan) override {
    plain.push_back({bank, sample, volume, pan});
  }
  bool TextSamplePlaying(int32_t, int32_t) override { return false; }
  void StopTextSamples(int32_t) override {}
  // Ignores which script is asked about: every script has the type the test has set.
  uint32_t ScriptTaskType(uint32_t) override { return taskType; }
  void StopHelpScripts() override { ++stops; }
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = *y = 0.0f;
    return true;
  }
  // A count of zero leaves args empty, which is how a script started without text ids shows up in
  // a test.
  bool RunHelpScript(const char* name, const float* args, int32_t count) override {
    started.push_back({name, std::vector<float>(args, args + count)});
    return true;
  }
  // The count comes first because operator[] alone would insert an entry for an unknown thing.
  // Such a thing gets event 0, and every thing gets rule 3, which lets an event through only while
  // it has never been raised.
  void ThingHelpEvent(GameThing* thing, int32_t* event, int32_t* rule) override {
    *event = events.count(thing) != 0 ? events[thing] : 0;
    *rule = 3;
  }
  uint32_t ThingOwnerWord(GameThing*) override { return ownerWord; }
  // A thing without a place returns false and leaves the output untouched.
  bool ThingPosition(GameThing* thing, TW3DVector* out) override {
    if (places.count(thing) == 0) return false;
    *out = places[thing];
    return true;
  }
  // The eye sits at the origin and looks along +z, so a thing's z is its distance ahead and a
  // negative z puts it behind the camera.
  bool CameraEyeFocus(TW3DVector* eye, TW3DVector* focus) override {
    *eye = TW3DVector{0.0f, 0.0f, 0.0f};
    *focus = TW3DVector{0.0f, 0.0f, 10.0f};
    return true;
  }
  HandExplainTarget HandTarget() override { return hand; }

  // Moves only when a test moves it. ProcessTurn does not advance it, so stamps taken within one
  // test stay equal unless the test changes this value.
  int32_t turn = 1000;
  bool networked = false;
  uint32_t taskType = 0;
  int stops = 0;
  uint32_t ownerWord = 0;
  std::vector<Started> started;
  struct Plain {
    int32_t bank, sample, volume, pan;
  };
  std::vector<Plain> plain;
  std::map<GameThing*, int32_t> events;
  std::map<GameThing*, TW3DVector> places;
  HandExplainTarget hand;
};

class HelpEventsTest : public ::testing::Test {
 protected:
  // The surroundings and the profile are handed over before Start. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    help.SetSurroundings(&machine);
    help.profile = &profile;
    help.Start();
    ASSERT_TRUE(help.Exists());
  }
  // The player's hands have been still for `seconds`.
  void Idle(int32_t seconds) {
    // The recorded event marks the last activity, and the quiet turns follow it, ten to a second:
    // Idle(121) runs 1210 turns, just over two minutes. Only the profile is advanced; the
    // machine's turn stays where it was.
    profile.RecordEvent(1);
    for (int32_t t = 0; t < seconds * 10; ++t) profile.ProcessTurn(HelpCameraView{});
  }

  // Members are destroyed in reverse order, so help goes before the machine and the profile it
  // points to.
  Machine machine;
  HelpProfile profile;
  GameHelpSystem help;
};

TEST_F(HelpEventsTest, RaisingAnEventStampsItAndStartsItsRowsScriptWithItsIds) {
  Thing thing;
  thing.text = 4000;
  thing.param = 7;  // below the id: the text alone
  struct Case {
    int32_t event;
    GameThing* object;
    const char* script;
    float lo, hi;  // -1: drawn from the row's range
  } cases[] = {
      {3, nullptr, "MultiBanter", 3195, 3198},                    // kind 0: the range
      {33, nullptr, "MultiHelpJustTalkWithText", -1, -1},         // kind 1: one id twice
      {50, &thing, "HelpJustTalkMaybeWithSpirits", 4000, 4000},   // kind 2: the object's text
      {50, nullptr, "HelpJustTalkMaybeWithSpirits", 0, 0},        // kind 2 without one
      {97, nullptr, "HelpJustTalkMaybeWithSpirits", 2813, 2814},  // another player's abode
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the size of 1 below counts this event's script alone.
    machine.started.clear();
    ASSERT_TRUE(help.TriggerEvent(c.event, c.object));
    ASSERT_EQ(machine.started.size(), 1u) << c.event;
    EXPECT_EQ(machine.started[0].script, c.script);
    ASSERT_EQ(machine.started[0].args.size(), 2u);
    if (c.lo < 0) {
      EXPECT_EQ(machine.started[0].args[0], machine.started[0].args[1]);
      // The id is drawn from the row's range, so only its bounds can be checked, along with both
      // arguments being the same draw.
      EXPECT_GE(machine.started[0].args[0], 2986.0f);
      EXPECT_LE(machine.started[0].args[0], 2999.0f);
    } else {
      EXPECT_EQ(machine.started[0].args[0], c.lo) << c.event;
      EXPECT_EQ(machine.started[0].args[1], c.hi) << c.event;
    }
  }
  // Kind 3: the script alone.
  machine.started.clear();
  ASSERT_TRUE(help.TriggerEvent(151, nullptr));
  ASSERT_EQ(machine.started.size(), 1u);
  EXPECT_EQ(machine.started[0].script, "CitadelGuide");
  EXPECT_TRUE(machine.started[0].args.empty());
  // The stamps: the event's turn and count, its group's turn, the last event,
  // and the help profile's help query.
  const HelpSaveRecord& r = help.Record();
  // Event 50 was raised by two cases, once with the object and once without. Both count.
  EXPECT_EQ(r.eventCounts[50], 2);
  EXPECT_EQ(r.eventTimes[33], 1000);
  EXPECT_EQ(r.groupTimes[HelpEventTableRow(33).group], 1000);
  EXPECT_EQ(r.lastEvent, 151);
  EXPECT_GT(profile.Counter(kProfileHelpQuery).total, 0);
}

TEST_F(HelpEventsTest, HelpWaitsForADialogueThatMayNotBeInterruptedAndNeverStartsInANetworkedGame) {
  ASSERT_TRUE(help.OpenDialogue(5));
  // The dialogue opened above stays open for both attempts; only the task type changes, from 0x04,
  // which refuses help, to 0x02, which lets it through.
  machine.taskType = 0x04;
  EXPECT_FALSE(help.TriggerEvent(3, nullptr));
  EXPECT_EQ(help.Record().eventCounts[3], 0) << "a refused event is not stamped";
  machine.taskType = 0x02;
  EXPECT_TRUE(help.TriggerEvent(3, nullptr));
  EXPECT_GT(machine.stops, 0) << "the running help scripts are stopped first";
  // Closed before the networked checks, so that the dialogue cannot be the reason for those
  // refusals.
  help.CloseDialogue(5);
  machine.networked = true;
  machine.started.clear();
  EXPECT_FALSE(help.TriggerEvent(3, nullptr));
  EXPECT_FALSE(help.StartHelpScript(3000, 3000, "MultiHelpJustTalkWithText"));
  EXPECT_TRUE(machine.started.empty());
  // Back to a local game, so the refusal below can only come from the reversed range, 3001 to
  // 3000.
  machine.networked = false;
  EXPECT_FALSE(help.StartHelpScript(3001, 3000, "MultiHelpJustTalkWithText")) << "highest below lowest";
}

TEST_F(HelpEventsTest, RulesGateEvents) {
  Thing thing;
  EXPECT_TRUE(help.IsEventAllowed(nullptr, 40, 3));
  // Raised once at turn 1000. Rule 3 refuses it from here on, and rule 11 further down measures
  // its time from this stamp.
  help.TriggerEvent(40, nullptr);
  EXPECT_FALSE(help.IsEventAllowed(nullptr, 40, 3)) << "rule 3: never raised";
  // Rule 9: every object the first time, then owner words that are
  // multiples of the count; rule 10 caps the count at 15.
  EXPECT_FALSE(help.IsEventAllowed(nullptr, 41, 9)) << "rule 9 needs an object";
  EXPECT_TRUE(help.IsEventAllowed(&thing, 41, 9));
  // Brings the count of event 41 to 20. Owner word 15 is no multiple of 20, so rule 9 refuses;
  // rule 10 caps the count at 15, and 15 is a multiple of that. Word 40 is twice 20, so rule 9
  // accepts it.
  for (int i = 0; i < 20; ++i) help.TriggerEvent(41, nullptr);
  machine.ownerWord = 15;
  EXPECT_FALSE(help.IsEventAllowed(&thing, 41, 9));
  EXPECT_TRUE(help.IsEventAllowed(&thing, 41, 10));
  machine.ownerWord = 40;
  EXPECT_TRUE(help.IsEventAllowed(&thing, 41, 9));
  // Rule 11: more than 5760 seconds since.
  EXPECT_FALSE(help.IsEventAllowed(nullptr, 40, 11));
  // At ten turns to a second, 5760 seconds are 57600 turns. The extra turn is needed because the
  // rule wants more than that, not exactly that.
  machine.turn += 57601;
  EXPECT_TRUE(help.IsEventAllowed(nullptr, 40, 11));
  // Flag rules: the rule's flag (5 and 6 only for an event never raised).
  EXPECT_FALSE(help.IsEventAllowed(nullptr, 42, 1));
  // Event 42 has not been raised in this test, so rule 5 does not refuse it for its count but for
  // the flag.
  EXPECT_FALSE(help.IsEventAllowed(nullptr, 42, 5));
}

TEST_F(HelpEventsTest, TheScriptsSwitchKeepsDidYouKnowQuiet) {
  EXPECT_TRUE(help.HelpSystemOn());
  help.SetHelpSystemSwitch(false);
  EXPECT_FALSE(help.HelpSystemOn());
  // The same idle time serves both halves of the test: with the switch off it starts nothing, and
  // once the switch is on the next turn speaks without any further waiting.
  Idle(121);
  help.ProcessTurn();
  EXPECT_TRUE(machine.started.empty());
  help.SetHelpSystemSwitch(true);
  help.ProcessTurn();
  EXPECT_EQ(machine.started.size(), 1u);
}

TEST_F(HelpEventsTest, AfterTwoIdleMinutesDidYouKnowRaisesEachOfItsEventsOnceThenStartsAgain) {
  help.ProcessTurn();
  EXPECT_TRUE(machine.started.empty()) << "a player who has not been idle";
  Idle(121);
  std::vector<int32_t> raised;
  // One pass more than there are events: the first passes must use each event once, and the last
  // one shows where the cycle begins again.
  for (int i = 0; i < kDidYouKnowEvents + 1; ++i) {
    help.ProcessTurn();
    ASSERT_TRUE(help.DidYouKnowIdle());
    // Read straight after the turn, because the next raise overwrites it.
    raised.push_back(help.Record().lastEvent);
    EXPECT_EQ(machine.started.back().script, "MultiBanter");
    // The remark counts as a help query; the player is idle again after it.
    Idle(121);
  }
  // The test does not fix the order within a cycle. Sorted, the events must read 1, 2, 3 and so
  // on, so a repeat or a gap shows up as a mismatch.
  std::vector<int32_t> first(raised.begin(), raised.begin() + kDidYouKnowEvents);
  std::sort(first.begin(), first.end());
  for (int32_t e = 1; e <= kDidYouKnowEvents; ++e) EXPECT_EQ(first[e - 1], e) << "every event once";
  EXPECT_EQ(raised.back(), 1) << "with all 25 used the cycle starts at event 1";
}

TEST_F(HelpEventsTest, TheNearestHelpfulBuildingInViewIsRaisedAtTheNextTurn) {
  Thing nearBuilding, farBuilding, behind, tooFar;
  // All four share event 60, so only the text id passed to the script can tell which building was
  // chosen.
  for (Thing* t : {&nearBuilding, &farBuilding, &behind, &tooFar}) machine.events[t] = 60;
  nearBuilding.text = 4100;
  farBuilding.text = 4200;
  // Slightly off the axis, about 3 degrees, and still within the view cone.
  machine.places[&nearBuilding] = TW3DVector{1.0f, 0.0f, 20.0f};
  machine.places[&farBuilding] = TW3DVector{0.0f, 0.0f, 90.0f};
  machine.places[&behind] = TW3DVector{0.0f, 0.0f, -20.0f};
  machine.places[&tooFar] = TW3DVector{0.0f, 0.0f, 400.0f};
  help.ConsiderObjectInView(&behind, 20.0f);
  EXPECT_EQ(help.CandidateEvent(), 0) << "outside the view cone";
  help.ConsiderObjectInView(&tooFar, 400.0f);
  EXPECT_EQ(help.CandidateEvent(), 0) << "beyond the help range";
  help.ConsiderObjectInView(&nearBuilding, 20.0f);
  // Offered after the nearer one, and must not replace it: a candidate at 90 loses to the one at
  // 20.
  help.ConsiderObjectInView(&farBuilding, 90.0f);
  EXPECT_EQ(help.CandidateEvent(), 60);
  // The turn raises the candidate and then clears it, so the same building is not raised again by
  // the next turn.
  help.ProcessTurn();
  ASSERT_EQ(machine.started.size(), 1u);
  EXPECT_EQ(machine.started[0].args[0], 4100.0f) << "the nearer building, not the one farther away";
  EXPECT_EQ(help.CandidateEvent(), 0);
  // The frame's lock keeps later frames of the same turn from looking.
  help.SetCandidateLock();
  help.ConsiderObjectInView(&farBuilding, 90.0f);
  EXPECT_EQ(help.CandidateEvent(), 0);
}

TEST_F(HelpEventsTest, TheHelpKeyExplainsWhatIsUnderTheHand) {
  struct Case {
    const char* what;
    HandExplainTarget target;
    const char* script;
    float lo;  // the first id (0: check the event instead)
    int32_t event;
  };
  // Each target starts from the defaults and sets only the fields its case is about.
  HandExplainTarget ground, taken, outOfPlay, homeless, foreign, abode, centre, plain, flag;
  ground.terrainText = 2700;
  taken.kind = outOfPlay.kind = homeless.kind = foreign.kind = HandExplainTarget::kVillager;
  taken.takenByScript = true;
  outOfPlay.outOfPlay = true;
  homeless.homeless = true;
  foreign.otherPlayers = true;
  abode.kind = centre.kind = plain.kind = flag.kind = HandExplainTarget::kThing;
  // Both fields are set, and the result is the abode's own event rather than the general one for
  // another player's thing.
  abode.ownedAbode = abode.otherPlayers = true;
  centre.townCentreOrTotem = true;
  centre.helpText = plain.helpText = flag.helpText = 3900;
  flag.townDesireFlag = true;
  // Differs from the help text of 3900 set above, so the expected 3910 proves that the flag's own
  // value is used first.
  flag.flagValue = 3910;
  const Case cases[] = {
      {"nothing", HandExplainTarget{}, "MultiHelpJustTalkWithText", 0, kEventNothingToExplain},
      {"the terrain", ground, "MultiHelpJustTalkWithText", 2700, 0},
      {"a villager a script holds", taken, "MultiHelpJustTalkWithText", kTextTakenVillager, 0},
      {"a villager out of play", outOfPlay, "MultiHelpJustTalkWithText", kTextOutOfPlay, 0},
      {"a homeless villager", homeless, "MultiHelpJustTalkWithText", 0, kEventHomelessVillager},
      {"another god's villager", foreign, "MultiHelpJustTalkWithText", 0, kEventOtherPlayersThing},
      {"another god's abode", abode, "HelpJustTalkMaybeWithSpirits", 2813, kEventOtherPlayersAbode},
      {"a town centre", centre, "HelpTown", 3900, 0},
      {"a town's flag without a town", flag, "MultiHelpJustTalkWithText", 3910, 0},
      {"a thing", plain, "MultiHelpJustTalkWithText", 3900, 0},
  };
  for (const Case& c : cases) {
    machine.hand = c.target;
    machine.started.clear();
    // Counts add up over the whole test, so each case compares with the count just before it.
    // Cases without an event skip the lookup.
    const int32_t before = c.event != 0 ? help.Record().eventCounts[c.event] : 0;
    help.ExplainHandTarget();
    ASSERT_EQ(machine.started.size(), 1u) << c.what;
    EXPECT_EQ(machine.started[0].script, c.script) << c.what;
    if (c.lo != 0) {
      EXPECT_EQ(machine.started[0].args[0], c.lo) << c.what;
    }
    if (c.event != 0) {
      EXPECT_EQ(help.Record().eventCounts[c.event], before + 1) << c.what;
    }
  }
}

TEST_F(HelpEventsTest, TheCameraTurningSpeedEasesTowardsTheRateAndFiresTheFullComment) {
  help.StartAngleSound(0, true);
  // Each call moves the value 40 % of the remaining way to the rate. Towards 10 that gives 4, then
  // 4 + 0.4 * 6 = 6.4, then 6.4 + 0.4 * 3.6 = 7.84.
  help.CameraAngleRate(0, 10.0f);
  EXPECT_FLOAT_EQ(*help.AngleSoundValue(0), 4.0f) << "40 % of the way";
  help.CameraAngleRate(0, 10.0f);
  EXPECT_FLOAT_EQ(*help.AngleSoundValue(0), 6.4f);
  // Index 1 starts from zero, whatever index 0 has reached: 0.4 * 2 = 0.8.
  help.CameraAngleRate(1, 2.0f);
  EXPECT_FLOAT_EQ(*help.AngleSoundValue(1), 0.8f) << "the tilt keeps its own value";
  help.CameraAngleRate(0, 10.0f);
  // The third call takes the value past 7, and by then the confirmation is running.
  EXPECT_GE(*help.AngleSoundValue(0), 7.0f);
  EXPECT_TRUE(help.Confirmation().Running());
  // The confirmations' turn speaks the full comment: a plain line of the
  // advisers' bank at volume 100, in the middle.
  help.ConfirmationTurn();
  ASSERT_EQ(machine.plain.size(), 1u);
  EXPECT_EQ(machine.plain[0].sample, kConfirmationFull);
  EXPECT_EQ(machine.plain[0].bank, kBankHelpSprites);
  EXPECT_EQ(machine.plain[0].volume, 100);
  EXPECT_EQ(machine.plain[0].pan, 90);
}

// A player's own doings (a seed taken, a miracle cast) count in the help
// profile only when that player is this machine's.
TEST_F(HelpEventsTest, APlayersHelpEventsCountOnlyForTheLocalPlayer) {
  testsupport::ScopedGameContext game;  // a player is made in a game
  const uint8_t local = 2;
  // Help keeps a pointer to the number, not a copy, so the variable has to live as long as help
  // may read it.
  help.localPlayer = &local;
  GPlayer mine, theirs;
  mine.number = 2;
  theirs.number = 3;
  help.CountPlayerHelpEvent(&theirs, 12);
  EXPECT_EQ(profile.Counter(12).total, 0) << "another player's seed";
  help.CountPlayerHelpEvent(&mine, 12);
  EXPECT_EQ(profile.Counter(12).total, 1);
  // A call without a player counts nothing; counter 9 is used here alone, so its total of 0 shows
  // just that.
  help.CountPlayerHelpEvent(nullptr, 9);
  help.CountPlayerHelpEvent(&mine, kHelpEventCount);  // no such counter: nothing
  EXPECT_EQ(profile.Counter(9).total, 0);
}

// The alignment's change of a player's turn reaches the spoken guidance
// only when that player is this machine's.
TEST_F(HelpEventsTest, APlayersAlignmentDriftSpeaksOnlyForTheLocalPlayer) {
  // Fixes what the guidance would otherwise draw or ask for: random picks are zero, the alignment
  // stays at 0.9, and the spoken text ids are collected in said.
  class Quiet final : public GuidanceSurroundings {
   public:
    uint32_t GameTurn() override { return turn; }
    int32_t HelpLevel() override { return 3; }
    uint32_t QuickRand(uint32_t) override { return 0; }
    float QuickFloat(float) override { return 0.0f; }
    float Alignment() override { return 0.9f; }
    int32_t SpokenSample(int32_t) override { return 0; }
    void PlaySample(const GuidanceRequest&) override {}
    void SayHelp(int32_t textId, const char*) override { said.push_back(textId); }
    // Only record 20 has ids. Text 3600 in said therefore means that the guidance chose that
    // record.
    const int32_t* Record(int32_t r) override { return r == 20 ? ids : nullptr; }
    uint32_t turn = 1000;
    int32_t ids[kGuidanceRecordIds] = {3600, 0};
    std::vector<int32_t> said;
  } quiet;
  testsupport::ScopedGameContext game;  // a player is made in a game
  GGuidance guidance;
  guidance.Init(&quiet);
  // Init ran at turn 1000, so the guidance is asked to speak 20000 turns later.
  quiet.turn += 20000;
  const uint8_t local = 2;
  help.localPlayer = &local;
  help.guidance = &guidance;
  GPlayer mine, theirs;
  mine.number = 2;
  theirs.number = 3;
  help.AlignmentGuidance(theirs, 0.5f);
  EXPECT_TRUE(quiet.said.empty()) << "another player's drift";
  // Uses the local player, so the silence comes from the value and not from the player check.
  help.AlignmentGuidance(mine, std::nanf(""));
  EXPECT_TRUE(quiet.said.empty()) << "a change that is not a number";
  help.AlignmentGuidance(mine, 0.5f);
  // The list is never cleared, so a single entry also confirms that the two earlier calls added
  // nothing.
  EXPECT_EQ(quiet.said, std::vector<int32_t>{3600});
  // The guidance is a local of this test and is destroyed before the fixture's help, which must
  // not be left pointing at it.
  help.guidance = nullptr;
}

}  // namespace
