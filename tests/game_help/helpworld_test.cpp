// What the help reads of the world, on the default land: the tips'
// priorities and times come from the balance tables the land was built
// with; the tip over a hovered villager, a building, a town centre, a food
// pile and a store shows the thing's value; a building in view raises the
// help event its kind's record names, once; the guidance finds the town
// nearest the focus point with its desires and the heartbeat's towns, and
// hears of food brought to a pile and of belief gained behind the leader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/core/kernel/thingtable.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/help/guidance.h"
#include "game/help/guidanceworld.h"
#include "game/help/helpprofile.h"
#include "game/help/helpsystem.h"
#include "game/help/helptooltips.h"
#include "game/help/musicworld.h"
#include "game/help/tooltipvalues.h"
#include "game/script/scripthighlight.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/dances/dance.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/people/towndesireflags.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/pot.h"
#include "tests/support/default_land.h"

namespace {

// The machine of the tips: the table's texts, the thing under the hand.
class TipMachine final : public ToolTipSurroundings {
 public:
  // No action has a key on this machine, so the tip requested with action 2 gets none here, and
  // the tests that use this class judge the box by its text.
  bool ActionKey(int32_t, ToolTipKey*) override { return false; }
  // The count is checked first because operator[] on a map would insert an empty text for an
  // unknown id; such an id gets the stock text "A tip" instead.
  std::u16string TipText(int32_t id) override { return texts.count(id) != 0 ? texts[id] : u"A tip"; }
  int32_t ScreenHeight() override { return 600; }
  // The tips call back here during Update to learn what the hand is over. Both pointers must be
  // set by the test beforehand; while either is null no tip is requested. The request is unforced
  // and at level 2.
  void RequestTipUnderHand() override {
    if (tips != nullptr && underHand != nullptr) tips->Show(tipOfThing, 2, 0, false, 2);
  }
  // Passes the hovered thing and the readings to the function under test. A false result means the
  // tip has no value to show for that thing, and the text stays as it is.
  bool ThingValueText(int32_t id, const std::u16string& text, std::u16string* out) override {
    return ThingToolTipText(id, text, underHand, readings, out);
  }
  bool HasBox() override { return hasBox; }
  // Compares the text alone, so a changed value in the same tip counts as a different box. The
  // villager test needs this to see the life go from 50% to 25%.
  bool BoxShows(const ToolTipBox& b) override { return hasBox && b.text == box.text; }
  void FreeBox() override { hasBox = false; }
  // Keeps a copy of the box, which lets a test read what was shown after the call has returned.
  void MakeBox(const ToolTipBox& b) override {
    box = b;
    hasBox = true;
  }

  // Both pointers are borrowed. The test that sets them owns the tips, and the land owns the thing
  // under the hand.
  HelpToolTips* tips = nullptr;
  Object* underHand = nullptr;
  int32_t tipOfThing = 0;
  // Filled in by the buildings test before it asks for belief texts; the other tests use it as
  // constructed.
  ToolTipReadings readings;
  bool hasBox = false;
  ToolTipBox box;
  // The texts use printf conversions. %3.0f pads to three characters, so 50 comes out with a
  // leading space and "Life:  50%" has two spaces after the colon. Expected strings in the tests
  // must keep that padding.
  std::map<int32_t, std::u16string> texts = {{3816, u"Life: %3.0f%%"}, {3828, u"Built: %3.0f%%"},
                                             {3788, u"Belief in you: %3.0f"}, {3808, u"Belief in another god: %3.0f"},
                                             {3836, u"People here: %d of %d"}, {3837, u"Food: %d"},
                                             {3833, u"A store: food %d, wood %d"}};
};

// Runs each test on the default land, reached through game_, and adds a finder for things by class
// and a shortcut to the value texts. The machine is a member, so it outlives tips that a test body
// declares.
class HelpWorldTest : public testsupport::DefaultLandTest {
 protected:
  // Collects the listed things that are a T. Classes derived from T match as well: asking for
  // Abode also yields town centres and storage pits, so callers who want plain homes must filter
  // those out.
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> found;
    // The lambda captures nothing and gets the vector through the context pointer instead; the
    // cast inside must name exactly the type whose address is passed at the end of the call.
    ForEachListedThing(
        [](int32_t, uint32_t, GameThing* thing, void* context) {
          if (auto* t = dynamic_cast<T*>(thing)) static_cast<std::vector<T*>*>(context)->push_back(t);
        },
        &found);
    return found;
  }
  // The tip's text with the thing's value, narrowed for the messages.
  std::string Text(int32_t id, Object* thing) {
    // A false result becomes a fixed marker string, so a test can tell "no value for this thing"
    // from a formatted text. Narrowing goes character by character, which suits the plain ASCII
    // texts of this machine.
    std::u16string out;
    if (!ThingToolTipText(id, machine.TipText(id), thing, machine.readings, &out)) return "(the text as it is)";
    return std::string(out.begin(), out.end());
  }
  TipMachine machine;
};

TEST_F(HelpWorldTest, TheTipsBalanceIsTheirRecordsOfTheBalanceTables) {
  // The first and last tip ids, 3699 and 3868, are among the rows, so a table shifted by one or
  // cut short shows up here. 3746 and 3713 differ from the ordinary values in priority or display
  // time.
  const struct {
    int32_t id;
    float priority, display, linger;
  } cases[] = {{3699, 0.5f, 1.0f, 0.4f}, {3746, 0.95f, 1.0f, 0.4f}, {3713, 0.95f, 1.6f, 0.4f}, {3868, 0.5f, 1.0f, 0.4f}};
  for (const auto& c : cases) {
    // Records are numbered from zero while tips are numbered from kToolTipFirst, so the id has to
    // be reduced first: with 3699 as the first tip, 3713 is record 14.
    const ToolTipBalance b = ToolTipRecord(c.id - kToolTipFirst);
    EXPECT_FLOAT_EQ(b.priority, c.priority) << c.id;
    EXPECT_FLOAT_EQ(b.displayTime, c.display) << c.id;
    EXPECT_FLOAT_EQ(b.secondTime, c.linger) << c.id;
  }
  // An important tip stays its display time and a few linger turns more.
  HelpToolTips tips;
  tips.SetSurroundings(&machine);
  tips.Show(3713, -1, 0, false, 2);
  // Tip 3713 has display time 1.6 and linger time 0.4. The two expectations fit 25 turns to one
  // unit of time: 1.6 * 25 = 40 and 0.4 * 25 = 10.
  EXPECT_EQ(tips.DisplayTurns(), 40);
  EXPECT_EQ(tips.LingerTurns(), 10);
}

TEST_F(HelpWorldTest, TheTipOverAHoveredVillagerShowsItsLife) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_FALSE(town->Villagers().empty());
  Villager* villager = town->Villagers().front();
  // Set to a known value first, because the expected text is worked out from it: 0.5 becomes 50,
  // padded to three characters.
  villager->SetLife(0.5f);
  HelpToolTips tips;
  machine.tips = &tips;
  tips.SetSurroundings(&machine);
  // The thing and its tip id must be in place before Update, since the request for the tip under
  // the hand is made from there.
  machine.underHand = villager;
  machine.tipOfThing = 3816;
  tips.Update(2, false);
  tips.EndTurn();
  ASSERT_TRUE(machine.hasBox);
  EXPECT_TRUE(machine.box.text == u"Life:  50%") << "the villager's life, not the bare text";
  // Its life changes: the box shows the new value the next turn.
  villager->SetLife(0.25f);
  // No EndTurn comes before the check, so Update itself must have remade the box with the new
  // text. BoxShows makes that happen by reporting that " 50%" and " 25%" differ.
  tips.Update(2, false);
  EXPECT_TRUE(machine.box.text == u"Life:  25%");
  // Nothing under the hand: the tip's text as it is.
  EXPECT_EQ(Text(3816, nullptr), "(the text as it is)");
}

TEST_F(HelpWorldTest, BuildingsTownsPilesAndStoresShowTheirValues) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  Abode* home = nullptr;
  // Town centres, storage pits and workshops are abodes too and are filtered out by cast. There is
  // no break, so the last built home of the town is the one used.
  for (Abode* a : All<Abode>())
    if (a->GetTown() == town && dynamic_cast<TownCentre*>(a) == nullptr && dynamic_cast<StoragePit*>(a) == nullptr &&
        dynamic_cast<Workshop*>(a) == nullptr && a->IsBuilt() != 0)
      home = a;
  ASSERT_NE(home, nullptr) << "a built abode of the first village";
  home->SetLife(0.75f);
  EXPECT_EQ(Text(3828, home), "Built:  75%") << "a built building shows its life";
  // Progress is set to 0.4 while life stays at 0.75. The two differ on purpose: the expected 40%
  // can come from the progress alone, and the flag in the next line decides which of them is
  // shown.
  home->SetBuildProgress(0.4f);
  home->stateFlags |= kFixedUnderConstruction;
  EXPECT_EQ(Text(3828, home), "Built:  40%") << "one under construction its progress";
  // The complement is computed as an int, hence the cast back to the flags' eight bits. Clearing
  // one bit leaves the other state flags as they were.
  home->stateFlags &= static_cast<uint8_t>(~kFixedUnderConstruction);
  home->SetBuildProgress(1.0f);

  TownCentre* centre = nullptr;
  for (TownCentre* c : All<TownCentre>())
    if (c->GetTown() == town) centre = c;
  ASSERT_NE(centre, nullptr);
  // The belief texts are told from the view of this player, so it must match the player whose
  // belief is set below.
  machine.readings.localPlayer = 0;
  // The belief tip may need the text of a different tip, which it looks up through this callback.
  // Asked for 3788 with a negative belief, it answers with the wording that the machine keeps
  // under 3808.
  machine.readings.text = [this](int32_t id) { return machine.TipText(id); };
  // Belief is shown in thousandths: 0.25 * 1000 = 250. Below, -0.125 shows as 125, the sign having
  // been spent on choosing the other text.
  town->SetPlayerBelief(0, 0.25f);
  EXPECT_EQ(Text(3788, centre), "Belief in you: 250");
  town->SetPlayerBelief(0, -0.125f);
  EXPECT_EQ(Text(3788, centre), "Belief in another god: 125") << "a negative belief is another god's";
  // Taken from the town's own figures, not written as numbers, so the test holds whatever
  // population the default land has. Adults and children are added on both sides of "of".
  const std::string people = std::to_string(town->stats.adults + town->stats.children);
  const std::string room = std::to_string(town->stats.adultCapacity + town->stats.childCapacity);
  EXPECT_EQ(Text(3836, centre), "People here: " + people + " of " + room);

  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  // Slot 0 is shown as food and slot 1 as wood. The amounts differ so that a swap of the two would
  // be seen.
  pit->stock[0] = 12.0f;
  pit->stock[1] = 30.0f;
  EXPECT_EQ(Text(3833, pit), "A store: food 12, wood 30");

  std::vector<PileFood*> piles = All<PileFood>();
  // This check is skipped on a land without food piles; the rest of the test doesn't depend on
  // them.
  if (!piles.empty()) {
    piles.front()->amount = 17;
    EXPECT_EQ(Text(3837, piles.front()), "Food: 17");
  }
  // The wrong kind of thing for a row: the text as it is.
  EXPECT_EQ(Text(3833, centre), "(the text as it is)");
}

TEST_F(HelpWorldTest, TheTipsTellThingsApartByTheirTraits) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  TownCentre* centre = nullptr;
  for (TownCentre* c : All<TownCentre>())
    if (c->GetTown() == town) centre = c;
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(town->GetStoragePit(), nullptr);
  // The bits that a finished building shares, whatever its kind; the rows add what sets the town
  // centre and the pit apart.
  const uint32_t built = kTipMultiCellFixed | kTipComplete;
  const struct {
    const char* what;
    Object* thing;
    uint32_t traits;
  } cases[] = {
      {"a town centre", centre, built | kTipTownCentre | kTipServiceBuilding},
      {"a storage pit", town->GetStoragePit(), built | kTipServiceBuilding},
      {"a villager", town->Villagers().front(), 0},
      {"nothing", nullptr, 0},
  };
  // Traits are compared whole, so a bit too many fails just as a missing one does. A villager and
  // a null thing both have none.
  for (const auto& c : cases) EXPECT_EQ(ThingTipTraits(c.thing), c.traits) << c.what;
  // A building still being built is not complete.
  centre->stateFlags |= kFixedUnderConstruction;
  // Masks out the one bit in question, because the building keeps its other traits while it is
  // under construction.
  EXPECT_EQ(ThingTipTraits(centre) & kTipComplete, 0u);
  centre->stateFlags &= static_cast<uint8_t>(~kFixedUnderConstruction);
}

// Seeds, script highlights and needs displays are told apart too: the
// interface picks a seed's tip, a lit or unlit highlight's and the tip of
// the need a display shows by them.
TEST_F(HelpWorldTest, SeedsHighlightsAndNeedsDisplaysShowTheirOwnTips) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  const MapCoords at = town->GetStoragePit()->position;
  SpellSeed* seed = SpellSeed::CreateFree(at, seedinfo::Row(0), nullptr, 0, 1.0f);
  OneOffSpellSeed* oneOff = OneOffSpellSeed::Create(at, 0, 0, 1.0f);
  ScriptHighlight* highlight = ScriptHighlight::Create(at, 0, 7, 0.0f, 1.0f);
  // Zeroed first, then filled with one display per record, so the index into the array is also the
  // record number used in the table of expected tips.
  ShowNeedsVisuals* needs[kShowNeedsInfoCount] = {};
  for (int32_t i = 0; i < kShowNeedsInfoCount; ++i) needs[i] = ShowNeedsVisuals::Create(at, nullptr, i);
  ASSERT_NE(seed, nullptr);
  ASSERT_NE(oneOff, nullptr);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(ThingTipTraits(seed), kTipSpellSeed);
  EXPECT_EQ(ThingTipTraits(oneOff), kTipOneOffSeed);
  // Tested by its bit, unlike the seeds above, so other traits on the highlight would not fail
  // this line.
  EXPECT_NE(ThingTipTraits(highlight) & kTipScriptHighlight, 0u);
  EXPECT_EQ(ThingTipTraits(needs[0]), kTipNeedsDisplay);

  // Records 1 and 2 share a tip while 0 and 3 have their own, so the tip can't be computed from
  // the record number by a plain offset.
  const struct {
    int32_t record;
    int32_t tip;
  } needTips[] = {{0, kTipNeed}, {1, kTipNeed2}, {2, kTipNeed2}, {3, kTipWorkLeft}};
  for (const auto& c : needTips) {
    ASSERT_NE(needs[c.record], nullptr);
    EXPECT_EQ(NeedToolTipText(needs[c.record]), c.tip) << "need " << c.record;
  }
  EXPECT_EQ(NeedToolTipText(seed), 0) << "only a needs display shows a need";

  // Two settings have a say: the highlight must be active and its display must not be off. The
  // steps change one at a time, ending with an active highlight that is hidden.
  highlight->SetActive(false);
  EXPECT_FALSE(HighlightsSomething(highlight));
  highlight->SetActive(true);
  EXPECT_TRUE(HighlightsSomething(highlight));
  highlight->displayOff = 1;
  EXPECT_FALSE(HighlightsSomething(highlight)) << "a hidden highlight shows nothing";
  EXPECT_FALSE(HighlightsSomething(seed));

  for (ShowNeedsVisuals* v : needs)
    if (v != nullptr) v->Remove(true);
  highlight->Remove(true);
  oneOff->Remove(true);
  seed->Remove(true);
}

// The help's machine: the scripts started, the things' places, a camera that
// looks at the building.
class HelpMachine final : public HelpSurroundings {
 public:
  // The turn is a plain field that tests step by hand; the clock below stands still at 1000 ms, so
  // nothing in these tests comes about through passing time.
  int32_t GameTurn() override { return turn; }
  HelpEntry Entry(int32_t) override { return {0, 1, u"text"}; }
  void PlayTextSample(int32_t, int32_t) override {}
  bool TextSamplePlaying(int32_t, int32_t) override { return false; }
  void StopTextSamples(int32_t) override {}
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  // The point is the same for any position; the return value is what counts. Setting onScreen to
  // false puts the whole world off the screen.
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = *y = 0.0f;
    return onScreen;
  }
  bool onScreen = true;
  // Names pile up in started, so its size is the number of scripts run. The arguments are copied
  // out of the caller's array and replaced by each run, which leaves those of the latest script.
  bool RunHelpScript(const char* name, const float* args, int32_t count) override {
    started.push_back(name);
    startedArgs.assign(args, args + count);
    return true;
  }
  // The null test must come first, as the position is asked of the thing itself. A thing that
  // gives no position counts as a failure too.
  bool ThingPosition(GameThing* thing, TW3DVector* out) override {
    return thing != nullptr && thing->GetWorldPosition(out) != 0;
  }
  bool CameraEyeFocus(TW3DVector* e, TW3DVector* f) override {
    *e = eye;
    *f = focus;
    return true;
  }
  // Succeeds without condition, so the hand is somewhere in every test; a test that cares about
  // distance to the hand must place it first.
  bool LocalHandPoint(TW3DVector* out) override {
    *out = hand;
    return true;
  }
  int32_t turn = 500;
  TW3DVector hand{};
  TW3DVector eye{}, focus{};
  std::vector<std::string> started;
  std::vector<float> startedArgs;
};

TEST_F(HelpWorldTest, ABuildingInViewRaisesTheHelpEventItsRecordNamesOnce) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  Abode* building = nullptr;
  int32_t event = 0, rule = 0;
  HelpMachine machine;
  for (Abode* a : All<Abode>()) {
    // HelpMachine does not override this call, so the shared implementation answers and reads the
    // real balance records. A zero event means that the kind names none, and the search stops at
    // the first building with one.
    machine.ThingHelpEvent(a, &event, &rule);
    if (event != 0) {
      building = a;
      break;
    }
  }
  ASSERT_NE(building, nullptr) << "a building whose kind names its help event";
  // The range keeps the test from passing on a stray number read from the wrong place in the
  // record.
  EXPECT_GE(event, 48);
  EXPECT_LE(event, 106);
  EXPECT_EQ(HelpEventTableRow(event).kind, kHelpEventObject) << "an event that explains the thing by its help text";
  EXPECT_EQ(rule, 3) << "raised the first time only";
  // Started at -1 so that the zero expected below must have been written by the call.
  int32_t none = -1, noRule = -1;
  machine.ThingHelpEvent(town->Villagers().front(), &none, &noRule);
  EXPECT_EQ(none, 0) << "a villager's record names no event";

  HelpProfile profile;
  GameHelpSystem help;
  // Surroundings and profile are handed over before Start, and Exists is checked after it, since
  // the steps below need a running help.
  help.SetSurroundings(&machine);
  help.profile = &profile;
  help.Start();
  ASSERT_TRUE(help.Exists());
  TW3DVector at{};
  ASSERT_NE(building->GetWorldPosition(&at), 0);
  // The camera stands 10 above and 20 behind the building, sqrt(100 + 400) or about 22.4 away,
  // which agrees with the distance of 22 given to ConsiderObjectInView.
  machine.eye = TW3DVector{at.x, at.y + 10.0f, at.z - 20.0f};
  machine.focus = at;
  // Seeing a building just makes its event the candidate. ProcessTurn is what raises it and starts
  // the script, so the script count is checked after that call.
  help.ConsiderObjectInView(building, 22.0f);
  EXPECT_EQ(help.CandidateEvent(), event);
  help.ProcessTurn();
  ASSERT_EQ(machine.started.size(), 1u);
  EXPECT_EQ(machine.started[0], HelpEventTableRow(event).script);
  ASSERT_EQ(machine.startedArgs.size(), 2u);
  // Script arguments are floats, so the text id is converted before comparing.
  EXPECT_EQ(machine.startedArgs[0], static_cast<float>(building->GetHelpTextId())) << "the building's help text";
  // Seen again: rule 3 keeps a raised event quiet.
  ++machine.turn;
  // The turn was moved on first, so this is a fresh sighting and not a repeat within one turn.
  // With rule 3 the count of started scripts has to stay at one.
  help.ConsiderObjectInView(building, 22.0f);
  help.ProcessTurn();
  EXPECT_EQ(machine.started.size(), 1u);
}

TEST_F(HelpWorldTest, TheTownNearestTheFocusPointWithItsDesires) {
  Town* first = game_->people.FindTown(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->centre, nullptr);
  RunTurns(5);  // the towns' desires evaluated
  TW3DVector at;
  first->centre->position.ToWorld(&at);
  GuidanceTownView view;
  // The point is 3 along x and 4 along z from the centre, at the same height, which makes the
  // expected distance sqrt(9 + 16) = 5.
  ASSERT_TRUE(GuidanceNearestTown(game_->people, TW3DVector{at.x + 3.0f, at.y, at.z + 4.0f}, &view));
  // The view carries the town as a number made from its address, so comparing addresses proves
  // that it is this town and not another at a similar distance.
  EXPECT_EQ(view.thing, reinterpret_cast<uintptr_t>(first));
  EXPECT_NEAR(view.distance, 5.0f, 0.01f);
  for (int32_t d = 0; d < kTownDesires; ++d) {
    // Exact equality is meant: the view should hand on the town's figures without reckoning them
    // anew. Strength is checked against the total and level against the raw desire.
    EXPECT_EQ(view.strength[d], first->desires.Total(d)) << d;
    EXPECT_EQ(view.level[d], first->desires.desire[d]) << d;
  }
  // No town with villagers and a centre: nothing to remark on.
  People empty;
  EXPECT_FALSE(GuidanceNearestTown(empty, at, &view));
}

TEST_F(HelpWorldTest, TheHeartbeatReadsTheProtectionAndThePopulationShareOfThePlayersTowns) {
  RunTurns(5);
  float protection = 0.0f;
  int32_t own = 0, all = 0;
  for (Town* town : game_->people.towns) {
    // Added before the owner is looked at, because the share is measured against the people of all
    // towns, the player's own included. The protection desire is a plain sum over the player's
    // towns, not an average.
    all += town->Population();
    if (town->OwnerNumber() != 0) continue;
    own += town->Population();
    protection += town->desires.desire[kDesireProtection];
  }
  // Also guards the division in the expected share below.
  ASSERT_GT(all, 0);
  const HeartbeatView view = GuidanceHeartbeat(game_->people, 0);
  EXPECT_FLOAT_EQ(view.protection, protection);
  EXPECT_FLOAT_EQ(view.populationShare, static_cast<float>(own) / static_cast<float>(all));
  // This reading leaves the heart alone; GuidanceTempleHeart, tried in the next test, is what sets
  // the flag.
  EXPECT_FALSE(view.heartActive);
  // An empty world has nobody to divide by, and the share must then be zero and not a NaN.
  EXPECT_EQ(GuidanceHeartbeat(People{}, 0).populationShare, 0.0f) << "no population: no share";
}

// The temple's readings: the worship site nearest the focus point with its
// totem's highest need and the heart's damage, the heart that beats, and a
// rival's creature standing in one of the player's towns.
TEST_F(HelpWorldTest, TheTempleSiteNearestTheFocusTheHeartAndARivalsCreatureNearATown) {
  RunTurns(5);
  const Temples* temples = BoundTemples();
  ASSERT_NE(temples, nullptr);
  Citadel* temple = temples->Of(0);
  ASSERT_NE(temple, nullptr) << "the default land gives the first player a temple";
  WorshipSite* site = nullptr;
  // Sites may be null, and one without towns would not do here. With no break, the last linked
  // site is taken.
  for (WorshipSite* s : temple->worshipSites)
    if (s != nullptr && !s->towns.empty()) site = s;
  ASSERT_NE(site, nullptr) << "a worship site linked to a town";
  TW3DVector at{};
  site->position.ToWorld(&at);
  // Measured from the site's own position, so the distance must be zero up to rounding.
  GuidanceTempleView view = GuidanceTempleSite(temple, at);
  ASSERT_TRUE(view.present);
  EXPECT_NEAR(view.distance, 0.0f, 1e-3f);
  EXPECT_GE(view.siteNeed, 0.0f);
  EXPECT_LE(view.siteNeed, 1.0f);
  CitadelHeart* heart = temple->GetHeart();
  ASSERT_NE(heart, nullptr);
  const float life = heart->GetLife();
  // The need is what is missing from full life: 1 - 0.25 = 0.75. The old life is kept above and
  // put back further down.
  heart->SetLife(0.25f);
  EXPECT_FLOAT_EQ(GuidanceTempleSite(temple, at).templeNeed, 0.75f) << "the heart's damage is the temple's need";
  const float worship = temple->worshipLevel;
  HeartbeatView beat;
  // Worship alone changes between the two calls. The same beat is passed both times, so the second
  // call must turn the flag on, not merely leave it.
  temple->worshipLevel = 0.0f;
  GuidanceTempleHeart(temple, &beat);
  EXPECT_FALSE(beat.heartActive) << "no worship: no beat";
  temple->worshipLevel = 0.5f;
  GuidanceTempleHeart(temple, &beat);
  EXPECT_TRUE(beat.heartActive);
  // The beat is placed at the heart, not at the temple's own position.
  EXPECT_EQ(beat.temple.x, heart->position.x);
  temple->worshipLevel = worship;
  heart->SetLife(life);
  EXPECT_FALSE(GuidanceTempleSite(nullptr, at).present) << "no temple, no site";

  // A thing standing at a town centre stands for a rival's creature there.
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->centre, nullptr);
  Villager* visitor = town->Villagers().front();
  const MapCoords home = visitor->position;
  // The threat is worked out from where a thing stands, so a villager moved to the centre does as
  // well as a creature. The old position is restored at the end.
  visitor->position = town->centre->position;
  EXPECT_FLOAT_EQ(GuidanceCreatureThreat(town->OwnerNumber(), visitor), 1.0f) << "in the town: full threat";
  // Picks a player who surely does not own this town: 2 if the owner is 1, otherwise 1. The same
  // visitor at the same place must then be no threat.
  EXPECT_FLOAT_EQ(GuidanceCreatureThreat(town->OwnerNumber() == 1 ? 2 : 1, visitor), 0.0f) << "another's town";
  EXPECT_FLOAT_EQ(GuidanceCreatureThreat(town->OwnerNumber(), nullptr), 0.0f) << "no creature";
  visitor->position = home;
}

// The worship chant is heard at a site of the temple by the camera that has
// worshippers, from near it and not from high above it.
TEST_F(HelpWorldTest, TheWorshipChantIsHeardNearASiteWithWorshippers) {
  RunTurns(5);
  Citadel* temple = BoundTemples()->Of(0);
  ASSERT_NE(temple, nullptr);
  WorshipSite* site = nullptr;
  for (WorshipSite* s : temple->worshipSites)
    if (s != nullptr && site == nullptr) site = s;
  ASSERT_NE(site, nullptr);
  std::vector<Villager*> villagers = All<Villager>();
  ASSERT_GE(villagers.size(), 2u);
  // The site's real worshippers are saved and replaced by two villagers, which gives the chant a
  // known number of voices. They are put back at the end of the test.
  const std::vector<Villager*> worshippers = site->worshippers;
  site->worshippers = {villagers[0], villagers[1]};
  const MapCoords totem = site->GetTotemPos();
  // Camera heights in the table are absolute, so they are built from the ground under the totem.
  // Heights written as plain numbers would depend on the land.
  const float ground = LandscapeHeightAt(totem.x, totem.z);
  TW3DVector over{};
  totem.ToWorld(&over);
  // The rows close in on the limits from both sides: 99 above the ground is heard and 100.5 is
  // not, and as much below the ground is silent as well. Sideways, 120 is already too far.
  const struct {
    const char* what;
    float dx, y;  // from the totem, world units
    bool heard;
  } cases[] = {
      {"by the totem", 0.0f, ground + 20.0f, true},
      {"just inside the height", 0.0f, ground + 99.0f, true},
      {"high over it", 0.0f, ground + 100.5f, false},
      {"under it by as much", 0.0f, ground - 100.5f, false},
      {"beyond the site's range", 120.0f, ground + 20.0f, false},
  };
  for (const auto& c : cases) {
    // A fresh situation for each row, so a worship flag left by the row before can't pass for an
    // answer.
    MusicSituation s;
    const TW3DVector eye{over.x + c.dx, c.y, over.z};
    EXPECT_EQ(MusicTempleChant(temple, eye, &s), c.heard) << c.what;
    EXPECT_EQ(s.worship, c.heard) << c.what;
    if (!c.heard) continue;
    EXPECT_EQ(s.worshipTribe, site->tribe);
    EXPECT_EQ(s.worshipCount, 2) << "its worshippers are the chant's voices";
    EXPECT_FLOAT_EQ(s.worshipAt.x, over.x);
    // The sound is placed at the totem, not at the camera, even when the camera is 99 above it.
    EXPECT_FLOAT_EQ(s.worshipAt.y, over.y);
  }
  const TW3DVector eye{over.x, ground + 20.0f, over.z};
  MusicSituation found;
  // MusicWorshipChant has to find the temple by itself from the camera's position. This checks
  // that the camera is near enough for that, so a failure below is not down to the layout of the
  // land.
  ASSERT_LT(MapCoords::FromWorldWithHeight(eye).Distance(temple->position), kWorshipChantTempleRange);
  EXPECT_TRUE(MusicWorshipChant(eye, &found)) << "the temple by the camera is found";
  EXPECT_EQ(found.worshipCount, 2);
  MusicSituation far;
  EXPECT_FALSE(MusicWorshipChant(TW3DVector{over.x + 400.0f, ground + 20.0f, over.z}, &far)) << "no temple near";
  // With the list emptied and the camera still in a place where the chant was heard, the missing
  // worshippers are the one reason for silence.
  site->worshippers.clear();
  MusicSituation none;
  EXPECT_FALSE(MusicTempleChant(temple, eye, &none)) << "no one worships: no chant";
  EXPECT_FALSE(MusicTempleChant(nullptr, eye, &none));
  site->worshippers = worshippers;
}

// The dance chant is heard about a creature whose current step dances with
// a villager, near it and with the ground under it not far below the camera.
TEST_F(HelpWorldTest, TheDanceChantIsHeardAboutACreatureDancingWithAVillager) {
  RunTurns(2);
  std::vector<Villager*> villagers = All<Villager>();
  ASSERT_FALSE(villagers.empty());
  Villager* dancer = villagers.front();
  // The creature is made where the villager stands, so the dance, the creature and its partner
  // share one spot and the offsets in the table can be read from the creature.
  Creature* creature = Creature::CreateForPlayer(dancer->position, CreatureKindRecord(5), &game_->players[1]);
  ASSERT_NE(creature, nullptr);
  Dance* dance = Dance::Make(creature->position, 0, creature, 0, false);
  ASSERT_NE(dance, nullptr);
  creature->danceGroup = dance;
  DanceGroup* ring = dance->Group(0);
  ASSERT_NE(ring, nullptr);
  ring->members = {creature, dancer};
  // Group 0 must lie within the counted groups to be looked at. The count is raised to one if it
  // is lower and otherwise kept.
  dance->groupCount = std::max(dance->groupCount, 1);
  // Nine on purpose, while the ring holds two members: the voices checked below can then be seen
  // to come from the dance's participants and not from the ring.
  dance->participants = 9;
  CreatureSubAction step;
  step.kind = kDanceChantSubAction;
  // The agenda is cleared first so that the dance step lands in slot 0, the slot that the rows
  // below rewrite.
  creature->agenda.Clear();
  creature->agenda.Add(step);
  creature->agenda.part = 1;
  const float ground = LandscapeHeightAt(creature->position.x, creature->position.z);
  TW3DVector by{};
  creature->position.ToWorld(&by);
  const std::vector<Creature*> creatures{creature};
  // The first row is heard, and the silent rows each change one thing from it: distance, height,
  // part of the step or kind of step. Distance has a heard row at 74 and a silent one at 75.5.
  const struct {
    const char* what;
    float dx, y;  // from the creature, world units
    int32_t part, kind;
    bool heard;
  } cases[] = {
      {"by the dance", 0.0f, ground + 30.0f, 1, kDanceChantSubAction, true},
      {"just inside the range", 74.0f, ground + 30.0f, 1, kDanceChantSubAction, true},
      {"beyond the range", 75.5f, ground + 30.0f, 1, kDanceChantSubAction, false},
      {"high above it", 0.0f, ground + 60.5f, 1, kDanceChantSubAction, false},
      {"the step finishing", 0.0f, ground + 30.0f, 3, kDanceChantSubAction, false},
      {"another step", 0.0f, ground + 30.0f, 1, kDanceChantSubAction + 1, false},
  };
  for (const auto& c : cases) {
    // Part and kind are written anew for each row, as an earlier row may have left the creature
    // finishing its step or doing another.
    creature->agenda.part = c.part;
    creature->agenda.slots[0].kind = c.kind;
    MusicSituation s;
    EXPECT_EQ(MusicDanceChant(creatures, TW3DVector{by.x + c.dx, c.y, by.z}, &s), c.heard) << c.what;
    EXPECT_EQ(s.dance, c.heard) << c.what;
    if (!c.heard) continue;
    // The creature is in the ring too, and first in it, so this shows that the tribe is taken from
    // the villager.
    EXPECT_EQ(s.danceTribe, dancer->Kind()->Tribe()) << "the villager's tribe sings";
    EXPECT_EQ(s.danceCount, 9) << "as many voices as dancers";
    EXPECT_FLOAT_EQ(s.danceAt.x, by.x);
    EXPECT_FLOAT_EQ(s.danceAt.y, by.y);
  }
  // The last row left another kind of step behind. The heard state is set up again here, so each
  // silence below has a single cause.
  creature->agenda.part = 1;
  creature->agenda.slots[0].kind = kDanceChantSubAction;
  const TW3DVector eye{by.x, ground + 30.0f, by.z};
  MusicSituation alone;
  ring->members = {creature};
  EXPECT_FALSE(MusicDanceChant(creatures, eye, &alone)) << "no villager dances with it";
  // Two members are not enough if both are the creature itself; a villager has to be among them.
  ring->members = {creature, creature};
  EXPECT_FALSE(MusicDanceChant(creatures, eye, &alone)) << "only itself";
  // The villager returns to the ring before the agenda is emptied, so that the silence can't come
  // from the ring.
  ring->members = {creature, dancer};
  creature->agenda.Clear();
  EXPECT_FALSE(MusicDanceChant(creatures, eye, &alone)) << "an empty agenda";
  EXPECT_FALSE(MusicDanceChant({}, eye, &alone));
  // The links between the dance and the creature are cut before either is removed, so neither is
  // left pointing at the other.
  ring->members.clear();
  creature->danceGroup = nullptr;
  dance->Remove(false);
  creature->Remove(false);
}

// The local creature's fight plays its music while the camera is near the
// fight, which stands halfway between the two creatures.
TEST_F(HelpWorldTest, ACreaturesFightIsHeardNearTheFight) {
  RunTurns(2);
  const MapCoords here = All<Villager>().front()->position;
  Creature* mine = Creature::Create(here, CreatureKindRecord(5), nullptr);
  // The offset is in map units. The gap matters to the last row of the table: from 75 beside the
  // first creature, half the gap more must reach past the range. Moving the two much closer would
  // bring that row within hearing.
  Creature* theirs = Creature::Create(MapCoords(here.x + 6 * 65536, here.z, 0.0f), CreatureKindRecord(5), nullptr);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  TW3DVector a{}, b{};
  mine->position.ToWorld(&a);
  theirs->position.ToWorld(&b);
  const TW3DVector middle{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  // Asked before an opponent is set, at the very spot where the fight will be, so place alone must
  // not be enough.
  EXPECT_FALSE(MusicCreatureFightNear(mine, middle)) << "no fight";
  // The fight is known from the body of the creature asked about; the other creature's body gets
  // no opponent here.
  mine->body.fightOpponent = &theirs->body;
  const struct {
    const char* what;
    TW3DVector eye;
    bool heard;
  } cases[] = {
      {"over the fight", TW3DVector{middle.x, middle.y + 50.0f, middle.z}, true},
      {"just inside the range", TW3DVector{middle.x, middle.y, middle.z + 99.0f}, true},
      {"beyond it", TW3DVector{middle.x, middle.y, middle.z + 100.5f}, false},
      {"near the creature, the fight measured from its middle", TW3DVector{a.x - 75.0f, a.y, a.z}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(MusicCreatureFightNear(mine, c.eye), c.heard) << c.what;
  EXPECT_FALSE(MusicCreatureFightNear(nullptr, middle)) << "no creature";
  // Cleared before the other creature is removed, as the pointer leads into that creature's body.
  mine->body.fightOpponent = nullptr;
  mine->Remove(false);
  theirs->Remove(false);
}

// The guidance counts the phase half a turn away from the sky: pi is added and the sum wrapped at
// 2 pi. For 1.0 that gives 4.14; for 4.0 it gives 7.14 - 6.28 = 0.86, which is the 4 - pi of the
// table.
TEST(GuidanceMoon, ThePhaseIsPiAtFullMoon) {
  const struct {
    float sky, guidance;
  } cases[] = {{0.0f, 3.1415927f}, {3.1415927f, 0.0f}, {4.0f, 4.0f - 3.1415927f}, {1.0f, 4.1415927f}};
  for (const auto& c : cases) EXPECT_NEAR(GuidanceMoonPhase(c.sky), c.guidance, 1e-4f) << c.sky;
}

// The guidance's machine: its lines recorded, the lowest draws.
class GuidanceMachine final : public GuidanceSurroundings {
 public:
  uint32_t GameTurn() override { return turn; }
  int32_t HelpLevel() override { return 3; }
  // Both draws give zero, so choices and waits come out the same on each run.
  uint32_t QuickRand(uint32_t) override { return 0; }
  float QuickFloat(float) override { return 0.0f; }
  // Gives back the text id as the sample, which lets the played list be compared with plain
  // numbers.
  int32_t SpokenSample(int32_t textId) override { return textId; }
  void PlaySample(const GuidanceRequest& r) override { played.push_back(r.sample); }
  void SayHelp(int32_t, const char*) override {}
  uint32_t turn = 500;
  std::vector<int32_t> played;
};

// A hand of a player.
class Giver final : public GameThing {
 public:
  // The player is borrowed and must outlive this object; a delivery is judged by whose hand
  // brought it.
  explicit Giver(GPlayer* p) : player(p) {}
  GPlayer* GetPlayer() override { return player; }
  GPlayer* player;
};

TEST_F(HelpWorldTest, FoodBroughtToAPileAndBeliefGainedBehindTheLeaderReachTheLocalGuidance) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->centre, nullptr);
  PileFood* pile = nullptr;
  for (PileFood* p : All<PileFood>()) {
    TW3DVector a, b;
    p->position.ToWorld(&a);
    town->centre->position.ToWorld(&b);
    // The distance is taken flat, over x and z, so a slope between pile and centre does not count.
    // The last pile within range is used.
    if (std::hypot(a.x - b.x, a.z - b.z) < kGuidanceResourceRange) pile = p;
  }
  ASSERT_NE(pile, nullptr) << "a food pile by the first village's centre";
  // Set high by hand so that the town wants food whatever the land's stores hold; the remark
  // expected below is the one for a wanted delivery.
  town->desires.desire[kDesireFood] = 0.9f;

  GuidanceMachine voice;
  GGuidance guidance;
  guidance.Init(&voice);
  // A stamp holds the turn on which a kind last spoke. Zero puts that far enough back for the
  // machine's turn 500, given the lowest draws, and the kinds are free to speak.
  for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, 0);
  HelpMachine machine;
  HelpProfile profile;
  GameHelpSystem help;
  const uint8_t local = 0;
  help.SetSurroundings(&machine);
  help.profile = &profile;
  // The help keeps the address and not the number, so local must stay in place as long as the help
  // uses it.
  help.localPlayer = &local;
  help.guidance = &guidance;
  help.Start();

  Giver mine(&game_->players[0]), theirs(&game_->players[1]);
  // The other player's hand goes first, while nothing has been played. In the opposite order,
  // silence could also mean that the remark had just been made.
  help.DeliveryGuidance(pile, &theirs);
  EXPECT_TRUE(voice.played.empty()) << "another player's hand: nothing to say";
  help.DeliveryGuidance(pile, &mine);
  ASSERT_EQ(voice.played.size(), 1u);
  EXPECT_EQ(voice.played[0], 4946) << "food brought to a town that wants it";

  // Belief behind the leader, at the hand: the strongest of the rivalry lines.
  town->centre->position.ToWorld(&machine.hand);
  // As with the delivery, the other player is tried first; the count must stay at the one line
  // already played.
  help.BeliefGuidance(1, 0.9f, town->centre->position, 1);
  EXPECT_EQ(voice.played.size(), 1u) << "another player's belief";
  help.BeliefGuidance(0, 0.9f, town->centre->position, 1);
  ASSERT_EQ(voice.played.size(), 2u);
  EXPECT_EQ(voice.played[1], 4940);
}


// A spell's seed and a town's desire flag name the events of their own
// records (the spell kind's, the desire's); a record naming none raises none.
TEST_F(HelpWorldTest, SeedsAndDesireFlagsNameTheEventsOfTheirOwnRecords) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  SpellSeed* seed = SpellSeed::CreateFree(town->GetStoragePit()->position, seedinfo::Row(0), nullptr, 0, 1.0f);
  TownDesireFlags* flag = TownDesireFlags::Create(town, 1, 0);
  ASSERT_NE(seed, nullptr);
  ASSERT_NE(flag, nullptr);
  // This is the row that the seed reads: its own record names a main spell, and the event is found
  // in that spell's record. The flag made above uses desire 1, hence row 1 in the next line.
  GMagicEffectInfo& spell = MagicEffectInfoTable()[seedinfo::GetMainSpell(*seedinfo::Row(0))];
  GTownDesireInfo& desire = TownDesireInfoTable()[1];
  // The tables are reached through free functions and not through the fixture, so the old values
  // are kept here and written back at the end.
  const int32_t spellBefore[2] = {spell.InViewHelpEvent(), spell.InViewHelpRule()};
  const int32_t desireBefore[2] = {desire.FlagInViewHelpEvent(), desire.FlagInViewHelpRule()};
  HelpMachine helpMachine;
  const auto named = [&helpMachine](GameThing* thing) {
    // Started at -1, so that a pair of zeros proves that both were written.
    int32_t event = -1, rule = -1;
    helpMachine.ThingHelpEvent(thing, &event, &rule);
    return std::make_pair(event, rule);
  };
  EXPECT_EQ(named(seed), std::make_pair(0, 0)) << "the default world's spells name none";
  // The numbers 212 and 216 are the places in a spell's record from which its event and rule are
  // read; 116 and 120 are those in a desire's record. Four different values are written, so a
  // mix-up between them would show.
  spell.own.SetI32(212, 70);
  spell.own.SetI32(216, 4);
  desire.own.SetI32(116, 99);
  desire.own.SetI32(120, 3);
  // Seed and flag were made before the change, so they must look the event up when asked and not
  // keep what held at their creation.
  EXPECT_EQ(named(seed), std::make_pair(70, 4));
  EXPECT_EQ(named(flag), std::make_pair(99, 3));
  EXPECT_EQ(spell.InViewHelpEvent(), 70);
  EXPECT_EQ(desire.FlagInViewHelpEvent(), 99);
  spell.own.SetI32(212, spellBefore[0]);
  spell.own.SetI32(216, spellBefore[1]);
  desire.own.SetI32(116, desireBefore[0]);
  desire.own.SetI32(120, desireBefore[1]);
  flag->Remove(true);
  seed->Remove(true);
}

// The spoken guidance of the default world, read through the records the
// drawn game's link hands it: a drift of the alignment speaks one of its
// record's remarks, and every remark of every record is a help text an
// adviser speaks.
class RecordedVoice final : public GuidanceSurroundings {
 public:
  uint32_t GameTurn() override { return turn; }
  int32_t HelpLevel() override { return 3; }
  // Takes the highest draw, n - 1. For n = 0 the subtraction would wrap round to the largest
  // unsigned value, so zero is returned instead.
  uint32_t QuickRand(uint32_t n) override { return n > 0 ? n - 1 : 0; }
  float QuickFloat(float) override { return 0.0f; }
  float Alignment() override { return alignment; }
  int32_t SpokenSample(int32_t) override { return 0; }
  void PlaySample(const GuidanceRequest&) override {}
  void SayHelp(int32_t textId, const char*) override { said.push_back(textId); }
  // Copies the record into ids and hands out that buffer. The pointer stays good, but the next
  // call overwrites what it shows. An unknown record gives null.
  const int32_t* Record(int32_t record) override { return GuidanceRecord(record, ids) ? ids : nullptr; }
  uint32_t turn = 100000;  // past the longest wait the draws give (kinds 28, 29: 59999)
  float alignment = 0.0f;
  int32_t ids[kGuidanceRecordIds] = {};
  std::vector<int32_t> said;
};

TEST_F(HelpWorldTest, TheDefaultWorldsGuidanceRecordsGiveTheAlignmentDriftItsRemarks) {
  // The advisers' help texts by number, with their speaker.
  std::map<int32_t, std::string> speakers;
  // The test needs this variable to name the source folder, as the help texts are read from there;
  // without it the test fails at the next line.
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream help(std::filesystem::path(source) / "data" / "text" / "help.txt");
  for (std::string line; std::getline(help, line);) {
    // A line holds the number, the speaker and the text, parted by tabs. Empty lines, those
    // starting with # and those with fewer than two tabs are passed over.
    const size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    if (line.empty() || line[0] == '#' || tab2 == std::string::npos) continue;
    speakers[std::stoi(line.substr(0, tab))] = line.substr(tab + 1, tab2 - tab - 1);
  }
  // A file that can't be opened gives no lines and ends up here, before the records are blamed for
  // naming unwritten texts.
  ASSERT_FALSE(speakers.empty());

  int32_t ids[kGuidanceRecordIds];
  // The record numbers run from 0 to kGuidanceRecords - 1; the numbers just outside on both sides
  // must be refused.
  EXPECT_FALSE(GuidanceRecord(-1, ids));
  EXPECT_FALSE(GuidanceRecord(kGuidanceRecords, ids));
  for (int32_t r = 0; r < kGuidanceRecords; ++r) {
    ASSERT_TRUE(GuidanceRecord(r, ids));
    EXPECT_NE(ids[0], 0) << "record " << r << " holds no remark";
    bool ended = false;
    for (const int32_t id : ids) {
      // A record ends at its first zero. Once that has been seen the flag stays set, so an id
      // after a gap, such as 5, 0, 7, is reported.
      ended = ended || id == 0;
      if (ended) {
        EXPECT_EQ(id, 0) << "record " << r << " goes on past its end";
        continue;
      }
      const auto s = speakers.find(id);
      // Must stop the test on failure, as the next line reads through the iterator.
      ASSERT_NE(s, speakers.end()) << "record " << r << " names text " << id << ", which is not written";
      EXPECT_TRUE(s->second == "good" || s->second == "evil") << id << " has no adviser";
    }
  }

  // Alignment, change, the kind that speaks and its record; the draw takes
  // the record's last remark.
  const struct {
    float alignment, change;
    int32_t kind, record;
  } cases[] = {{0.9f, -0.5f, 25, 16}, {-0.9f, 0.5f, 26, 17}, {-0.9f, -0.5f, 28, 19}, {0.9f, 0.5f, 29, 20}};
  for (const auto& c : cases) {
    RecordedVoice voice;
    voice.alignment = c.alignment;
    GGuidance guidance;
    guidance.Init(&voice);
    for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, 0);
    guidance.OnAlignmentChange(c.change);
    ASSERT_TRUE(GuidanceRecord(c.record, ids));
    // Counts the ids before the closing zero, stopping at the buffer's end for a full record. The
    // highest draw then picks index count - 1.
    int32_t count = 0;
    while (count < kGuidanceRecordIds && ids[count] != 0) ++count;
    ASSERT_GT(count, 0) << c.kind;
    // Compares the whole list, so a second remark from another kind would fail as well.
    EXPECT_EQ(voice.said, std::vector<int32_t>{ids[count - 1]}) << "kind " << c.kind;
    EXPECT_EQ(guidance.Stamp(c.kind), voice.turn) << c.kind;
  }
}

// The remarks the world's events give the local player's guidance, kind by
// kind, through the help system the drawn game installs: each event speaks
// its kind's remark (the first of its record, or its line of the guidance
// bank) and stamps the kind; what a remark is meant for keeps it quiet
// elsewhere.
class TableVoice final : public GuidanceSurroundings {
 public:
  uint32_t GameTurn() override { return turn; }
  int32_t HelpLevel() override { return 3; }
  // The lowest draw picks the first remark of a record, which is why the expected ids below come
  // from first().
  uint32_t QuickRand(uint32_t) override { return 0; }
  float QuickFloat(float) override { return 0.0f; }
  int32_t SpokenSample(int32_t textId) override { return textId; }
  void PlaySample(const GuidanceRequest& r) override { played.push_back(r.sample); }
  void SayHelp(int32_t textId, const char*) override { said.push_back(textId); }
  const int32_t* Record(int32_t record) override { return GuidanceRecord(record, ids) ? ids : nullptr; }
  uint32_t turn = 100000;
  int32_t ids[kGuidanceRecordIds] = {};
  std::vector<int32_t> said, played;
};

class Hand final : public PhysicsThrower {
 public:
  explicit Hand(GPlayer* p) : player(p) {}
  GPlayer* GetThrowerPlayer() override { return player; }
  GPlayer* player;
};

// This machine's player is player 0.
class LocalZero final : public NoLocalControl {
 public:
  // The tally asks for the local player's number; player 0 makes it the same player as in the help
  // above.
  int32_t LocalPlayerNumber() override { return 0; }
};

TEST_F(HelpWorldTest, EachWorldEventSpeaksItsGuidanceKindsRemark) {
  // The local player's town with people and a built centre, another's
  // town with people, and one of the local town's villagers.
  Town* mine = nullptr;
  Town* theirs = nullptr;
  for (Town* t : game_->people.towns) {
    // Both towns need people and a built centre, so that an event at them is not passed over for
    // want of either. The first match of each sort is kept.
    if (t == nullptr || t->Population() <= 0 || t->centre == nullptr || t->centre->IsBuilt() == 0) continue;
    if (t->OwnerNumber() == 0 && mine == nullptr) mine = t;
    if (t->OwnerNumber() != 0 && theirs == nullptr) theirs = t;
  }
  ASSERT_NE(mine, nullptr) << "a town of the local player";
  ASSERT_NE(theirs, nullptr) << "a town of another";
  Villager* villager = nullptr;
  for (Villager* v : All<Villager>())
    if (villager == nullptr && v->GetTown() == mine) villager = v;
  ASSERT_NE(villager, nullptr) << "a villager of the local player's town";
  Abode* home = nullptr;
  for (Abode* a : All<Abode>())
    if (home == nullptr && a->GetSaveType() == 7) home = a;
  ASSERT_NE(home, nullptr) << "a home";
  TW3DVector villagerAt{}, mineAt{}, far{};
  villager->position.ToWorld(&villagerAt);
  mine->position.ToWorld(&mineAt);
  // Far enough on both axes that the hand is near neither the town nor the villager; the rows with
  // a far hand use it.
  far = {mineAt.x + 5000.0f, mineAt.y, mineAt.z + 5000.0f};

  HelpMachine machine;
  HelpProfile profile;
  GameHelpSystem help;
  const uint8_t local = 0;
  help.SetSurroundings(&machine);
  help.profile = &profile;
  help.localPlayer = &local;
  help.Start();
  // World code such as Impress and the belief tally is given no help, so this one is installed for
  // it to find. What was there before is kept and put back at the end.
  HelpSystem* before = CurrentGame().Install(&help);

  Hand localHand(&game_->players[0]), otherHand(&game_->players[1]);
  GameThing creature;
  // A deed of a player: a blow (its main impression 1) or a fire (0).
  const auto deed = [this](int32_t player, int32_t value, float amount) {
    // A negative player stands for a deed that belongs to no one.
    EffectValues e(value, amount, nullptr, 0.0f, player >= 0 ? &game_->players[player] : nullptr);
    return e;
  };
  const auto first = [](int32_t record) {
    int32_t ids[kGuidanceRecordIds];
    // An unknown record gives -1, which no voice will have said, so a wrong record number fails
    // the row.
    return GuidanceRecord(record, ids) ? ids[0] : -1;
  };
  struct Case {
    const char* event;
    int32_t kind;
    int32_t said;    // the record's remark (0: none spoken)
    int32_t played;  // the guidance bank's line (0: none played)
    // Kinds that would otherwise take the event first. Stamping them with the present turn keeps
    // them waiting and lets the kind under test have its say.
    std::vector<int32_t> quiet;  // kinds stamped just before, so another speaks
    std::function<void()> happen;
    bool handFar = false;  // the local hand far from the town and the villager
  };
  const std::vector<Case> cases = {
      {"a rival's blow at the local player's town", 2, 0, 4890, {}, [&] { mine->Impress(deed(1, kEffectDamage, 5.0f), 5.0f); }},
      {"a fire at a town", 2, 0, 4890, {}, [&] { theirs->Impress(deed(1, kEffectHeat, 900.0f), 5.0f); }},
      {"a rival impressing the local player's town", 9, first(0), 0, {2},
       [&] {
         mine->Impress(deed(1, kEffectDamage, 5.0f), 5.0f);
         mine->Impress(deed(1, kEffectDamage, 5.0f), 5.0f);
       }},
      {"a creature's deed at a town", 11, first(2), 0, {2},
       [&] { help.TownImpressed(theirs, deed(1, kEffectDamage, 5.0f), 1, &creature); }},
      {"the local player's deed in another's town", 13, first(4), 0, {2},
       [&] { theirs->Impress(deed(0, kEffectDamage, 5.0f), 5.0f); }},
      {"the local town short of food", 14, first(5), 0, {}, [&] { help.TownNeedGuidance(mine, kTownNeedFood, 0.5f); }},
      {"the local town short of wood", 15, first(6), 0, {}, [&] { help.TownNeedGuidance(mine, kTownNeedWood, 0.5f); }},
      {"the local town unhappy", 18, first(9), 0, {}, [&] { help.TownNeedGuidance(mine, kTownNeedHappiness, 0.5f); }},
      {"a villager set down by the local hand", 7, first(3), 5720, {},
       [&] { help.VillagerRestGuidance(villager, &localHand); }},
      {"the villager near the hand", 12, first(3), 5720, {}, [&] { help.VillagerRestGuidance(villager, &localHand); }},
      {"its town near the hand", 17, first(8), 5720, {12}, [&] { help.VillagerRestGuidance(villager, &localHand); }},
      {"the villager on the screen", 24, first(15), 5720, {12, 17},
       [&] { help.VillagerRestGuidance(villager, &localHand); }},
      {"the villager on the screen, far from the hand", 24, first(15), 5720, {},
       [&] { help.VillagerRestGuidance(villager, &localHand); }, true},
      {"any villager set down", 27, first(18), 5720, {12, 17, 24},
       [&] { help.VillagerRestGuidance(villager, &localHand); }},
      {"the camera following a heading", 21, first(12), 0, {}, [&] { help.FollowHeadingGuidance(); }},
      {"a home in view", 30, first(21), 0, {}, [&] { help.ConsiderObjectInView(home, 10.0f); }},
      // Other things seen first in the turn do not use up the turn's remark.
      {"a home in view after a town centre and a villager in the same turn", 30, first(21), 0, {},
       [&] {
         help.ConsiderObjectInView(mine->centre, 10.0f);
         help.ConsiderObjectInView(villager, 10.0f);
         help.ConsiderObjectInView(home, 10.0f);
       }},
      {"belief the local player gained in a town, at the tally", 19, first(10), 0, {},
       [&] {
         theirs->belief.gained[0] = 0.5f;
         LocalZero zero;
         LocalControl* kept = CurrentGame().Install(&zero);
         TallyTownBeliefs(game_->people, 10, 2);
         CurrentGame().Install(kept);
       }},
      {"belief gained in a town on the screen", 22, first(13), 0, {19}, [&] { help.BeliefGainedIn(theirs); }},
      {"the local creature's step at a place on the screen", 23, first(14), 0, {},
       [&] { help.CreatureStepGuidance(&game_->players[0], mineAt); }},
      {"a thing of the local hand landing in the water", 4, 0, 4863, {},
       [&] { help.ObjectLandedGuidance(&game_->players[0], kLandingWater); }},
  };
  for (const Case& c : cases) {
    // Voice and guidance are new for each row, so nothing said or stamped earlier carries over.
    // The help is shared, and what it remembers does carry over.
    TableVoice voice;
    GGuidance guidance;
    guidance.Init(&voice);
    for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, 0);
    // Must follow the loop that zeroes the stamps, which would otherwise wipe these out.
    for (int32_t k : c.quiet) guidance.SetStamp(k, voice.turn);
    help.guidance = &guidance;
    machine.hand = c.handFar ? far : villagerAt;
    // The help takes remarks turn by turn; moving on keeps the row before from having used up this
    // one's.
    machine.turn += 1;
    c.happen();
    // The stamp is the proof that the intended kind spoke, since two kinds may share a line or
    // speak on the same event.
    EXPECT_EQ(guidance.Stamp(c.kind), voice.turn) << c.event << ": kind " << c.kind << " not stamped";
    // Looks for the remark anywhere in the list, as an event may bring more than one. A row that
    // expects no text demands an empty list, while a line played beside a text is not held against
    // it.
    if (c.said != 0) EXPECT_NE(std::find(voice.said.begin(), voice.said.end(), c.said), voice.said.end()) << c.event;
    else EXPECT_TRUE(voice.said.empty()) << c.event;
    if (c.played != 0)
      EXPECT_NE(std::find(voice.played.begin(), voice.played.end(), c.played), voice.played.end()) << c.event;
  }

  // Where the remarks are not meant for, they keep quiet.
  const struct {
    // These rows run after the table above and lean on it: the repeated landing is quiet because
    // the help remembers the landing that ended the first table. Stamps and voice are new here, so
    // the memory is not theirs. Keep that row last there.
    const char* event;
    std::function<void()> happen;
  } silent[] = {
      {"a throw's deed, no main impression", [&] { help.TownImpressed(theirs, EffectValues(kEffectBelief, 0.0f, nullptr, 0.0f, &game_->players[1]), 1, nullptr); }},
      {"a creature's deed with the creature in the temple switched off",
       [&] {
         // The switch is not turned back on, so the rows after this one run with the creature in
         // the temple off.
         help.SetCreatureInTemple(false);
         help.TownImpressed(theirs, EffectValues(), 1, &creature);
       }},
      {"another player's town short of food", [&] { help.TownNeedGuidance(theirs, kTownNeedFood, 0.5f); }},
      {"the local town short of food, the hand far away",
       [&] {
         // Needs no undoing, as the loop below sets the hand back by the villager before each row.
         machine.hand = far;
         help.TownNeedGuidance(mine, kTownNeedFood, 0.5f);
       }},
      {"a villager set down by another's hand", [&] { help.VillagerRestGuidance(villager, &otherHand); }},
      {"a town centre in view", [&] { help.ConsiderObjectInView(mine->centre, 10.0f); }},
      {"the local hand's next landing of the same kind",
       [&] { help.ObjectLandedGuidance(&game_->players[0], kLandingWater); }},
      {"another player's thing landing on the coast",
       [&] { help.ObjectLandedGuidance(&game_->players[1], kLandingCoast); }},
      {"another player's creature's step", [&] { help.CreatureStepGuidance(&game_->players[1], mineAt); }},
      {"the local creature's step off the screen",
       [&] {
         // Unlike the hand, this is not reset by the loop, so the row has to turn it back on
         // itself.
         machine.onScreen = false;
         help.CreatureStepGuidance(&game_->players[0], mineAt);
         machine.onScreen = true;
       }},
  };
  for (const auto& c : silent) {
    TableVoice voice;
    GGuidance guidance;
    guidance.Init(&voice);
    for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, 0);
    help.guidance = &guidance;
    machine.hand = villagerAt;
    machine.turn += 1;
    c.happen();
    // Neither list may hold anything, whatever kind it would have come from.
    EXPECT_TRUE(voice.said.empty() && voice.played.empty()) << c.event;
  }
  // The guidance it points to belonged to the last pass of the loop and is gone.
  help.guidance = nullptr;
  // The help is local to this test, so the earlier system goes back in before it is stopped and
  // destroyed.
  CurrentGame().Install(before);
  help.Stop();
}

}  // namespace
