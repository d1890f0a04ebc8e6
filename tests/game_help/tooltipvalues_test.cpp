// The tool tips' live values and balance, and the help event a building's
// record names, on the default land: the tips' priorities and times come
// from the balance tables the land was built with; the tip over a hovered
// villager, a building, a town centre, a food pile and a store shows the
// thing's value; a building in view raises the help event its kind's record
// names, once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/kernel/thingtable.h"
#include "game/help/helpprofile.h"
#include "game/help/helpsystem.h"
#include "game/help/helptooltips.h"
#include "game/help/tooltipvalues.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "tests/support/default_land.h"

namespace {

// The machine of the tips: the table's texts, the thing under the hand.
class TipMachine final : public ToolTipSurroundings {
 public:
  bool ActionKey(int32_t, ToolTipKey*) override { return false; }
  // The count comes first because operator[] on a map would add an empty text for an unknown id;
  // such an id gets "A tip" instead.
  std::u16string TipText(int32_t id) override { return texts.count(id) != 0 ? texts[id] : u"A tip"; }
  int32_t ScreenHeight() override { return 600; }
  // The way back into the tips: the hovered villager's test never calls Show itself, so its tip
  // can come only through here. Both pointers must be set first, or the request shows nothing.
  void RequestTipUnderHand() override {
    if (tips != nullptr && underHand != nullptr) tips->Show(tipOfThing, 2, 0, false, 2);
  }
  // Hands the thing under the hand to the same function that the fixture's Text calls directly, so
  // both routes test one formatting.
  bool ThingValueText(int32_t id, const std::u16string& text, std::u16string* out) override {
    return ThingToolTipText(id, text, underHand, readings, out);
  }
  bool HasBox() override { return hasBox; }
  // Compares the text alone. A changed value gives another text, hence false, while a box that
  // differs in other fields still counts as shown.
  bool BoxShows(const ToolTipBox& b) override { return hasBox && b.text == box.text; }
  // The old contents stay in box, which is why BoxShows asks hasBox before it compares.
  void FreeBox() override { hasBox = false; }
  void MakeBox(const ToolTipBox& b) override {
    box = b;
    hasBox = true;
  }

  // Neither pointer is owned. The tests point them at a local HelpToolTips and at a thing of the
  // land.
  HelpToolTips* tips = nullptr;
  Object* underHand = nullptr;
  int32_t tipOfThing = 0;
  ToolTipReadings readings;
  bool hasBox = false;
  ToolTipBox box;
  // These are printf formats: %3.0f pads to three places and %% prints one percent sign, so 50
  // becomes "Life:  50%" with two spaces. The tests' expected strings count on that padding.
  std::map<int32_t, std::u16string> texts = {{3816, u"Life: %3.0f%%"}, {3828, u"Built: %3.0f%%"},
                                             {3788, u"Belief in you: %3.0f"}, {3808, u"Belief in another god: %3.0f"},
                                             {3836, u"People here: %d of %d"}, {3837, u"Food: %d"},
                                             {3833, u"A store: food %d, wood %d"}};
};

class ToolTipValuesTest : public testsupport::DefaultLandTest {
 protected:
  // The cast also accepts derived classes, so asking for Abode brings in the special kinds of
  // building too. The lambda captures nothing; the vector reaches it as the untyped context, so
  // the cast back must name exactly the type of found.
  template <typename T>
  std::vector<T*> All() {
    std::vector<T*> found;
    ForEachListedThing(
        [](int32_t, uint32_t, GameThing* thing, void* context) {
          if (auto* t = dynamic_cast<T*>(thing)) static_cast<std::vector<T*>*>(context)->push_back(t);
        },
        &found);
    return found;
  }
  // The tip's text with the thing's value, narrowed for the messages.
  std::string Text(int32_t id, Object* thing) {
    std::u16string out;
    // A false return means the thing has no value for this row. The fixed phrase makes that case
    // distinct from any formatted text.
    if (!ThingToolTipText(id, machine.TipText(id), thing, machine.readings, &out)) return "(the text as it is)";
    // Narrows unit by unit, which is right only for ASCII texts such as those of the machine's
    // table.
    return std::string(out.begin(), out.end());
  }
  TipMachine machine;
};

TEST_F(ToolTipValuesTest, TheTipsBalanceIsTheirRecordsOfTheBalanceTables) {
  const struct {
    int32_t id;
    float priority, display, linger;
  } cases[] = {{3699, 0.5f, 1.0f, 0.4f}, {3746, 0.95f, 1.0f, 0.4f}, {3713, 0.95f, 1.6f, 0.4f}, {3868, 0.5f, 1.0f, 0.4f}};
  for (const auto& c : cases) {
    // Records are counted from zero, so the first tip's id is taken off.
    const ToolTipBalance b = ToolTipRecord(c.id - kToolTipFirst);
    EXPECT_FLOAT_EQ(b.priority, c.priority) << c.id;
    EXPECT_FLOAT_EQ(b.displayTime, c.display) << c.id;
    EXPECT_FLOAT_EQ(b.secondTime, c.linger) << c.id;
  }
  // An important tip stays its display time and a few linger turns more.
  HelpToolTips tips;
  tips.SetSurroundings(&machine);
  tips.Show(3713, -1, 0, false, 2);
  // Tip 3713 has times 1.6 and 0.4 in the cases above; 40 and 10 turns are both 25 turns a unit.
  EXPECT_EQ(tips.DisplayTurns(), 40);
  EXPECT_EQ(tips.LingerTurns(), 10);
}

TEST_F(ToolTipValuesTest, TheTipOverAHoveredVillagerShowsItsLife) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_FALSE(town->Villagers().empty());
  Villager* villager = town->Villagers().front();
  villager->SetLife(0.5f);
  HelpToolTips tips;
  // Set before Update, since the request for a tip comes back through the machine.
  machine.tips = &tips;
  tips.SetSurroundings(&machine);
  machine.underHand = villager;
  machine.tipOfThing = 3816;
  tips.Update(2, false);
  tips.EndTurn();
  ASSERT_TRUE(machine.hasBox);
  EXPECT_TRUE(machine.box.text == u"Life:  50%") << "the villager's life, not the bare text";
  // Its life changes: the box shows the new value the next turn.
  villager->SetLife(0.25f);
  // Checked without another EndTurn: "Life:  25%" differs from the text in the box, and MakeBox is
  // the one place that replaces it, so Update itself must renew an open box.
  tips.Update(2, false);
  EXPECT_TRUE(machine.box.text == u"Life:  25%");
  // Nothing under the hand: the tip's text as it is.
  EXPECT_EQ(Text(3816, nullptr), "(the text as it is)");
}

TEST_F(ToolTipValuesTest, BuildingsTownsPilesAndStoresShowTheirValues) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  Abode* home = nullptr;
  // No break, so the last match is kept. Town centres, storage pits and workshops are passed over
  // because All returns them as abodes as well.
  for (Abode* a : All<Abode>())
    if (a->GetTown() == town && dynamic_cast<TownCentre*>(a) == nullptr && dynamic_cast<StoragePit*>(a) == nullptr &&
        dynamic_cast<Workshop*>(a) == nullptr && a->IsBuilt() != 0)
      home = a;
  ASSERT_NE(home, nullptr) << "a built abode of the first village";
  home->SetLife(0.75f);
  EXPECT_EQ(Text(3828, home), "Built:  75%") << "a built building shows its life";
  // The life stays at 0.75, so an answer of 40 can come only from the progress.
  home->SetBuildProgress(0.4f);
  home->stateFlags |= kFixedUnderConstruction;
  EXPECT_EQ(Text(3828, home), "Built:  40%") << "one under construction its progress";
  // Flag and progress are put back so that the home is a finished building again; its life stays
  // at 0.75.
  home->stateFlags &= static_cast<uint8_t>(~kFixedUnderConstruction);
  home->SetBuildProgress(1.0f);

  TownCentre* centre = nullptr;
  for (TownCentre* c : All<TownCentre>())
    if (c->GetTown() == town) centre = c;
  ASSERT_NE(centre, nullptr);
  machine.readings.localPlayer = 0;
  // A row may need another row's text: the negative belief below is asked for as 3788 but answered
  // with the text of 3808, which has to be looked up here.
  machine.readings.text = [this](int32_t id) { return machine.TipText(id); };
  // Belief is shown in thousandths: 0.25 gives 250, and -0.125 gives 125 with its sign dropped.
  town->SetPlayerBelief(0, 0.25f);
  EXPECT_EQ(Text(3788, centre), "Belief in you: 250");
  town->SetPlayerBelief(0, -0.125f);
  EXPECT_EQ(Text(3788, centre), "Belief in another god: 125") << "a negative belief is another god's";
  // Taken from the town's live counts, so the check holds however many people the land starts
  // with.
  const std::string people = std::to_string(town->stats.adults + town->stats.children);
  const std::string room = std::to_string(town->stats.adultCapacity + town->stats.childCapacity);
  EXPECT_EQ(Text(3836, centre), "People here: " + people + " of " + room);

  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  // Slot 0 is food and slot 1 wood. The amounts are floats, but the row prints them with %d as
  // whole numbers.
  pit->stock[0] = 12.0f;
  pit->stock[1] = 30.0f;
  EXPECT_EQ(Text(3833, pit), "A store: food 12, wood 30");

  std::vector<PileFood*> piles = All<PileFood>();
  // A land without food piles skips this check rather than failing.
  if (!piles.empty()) {
    piles.front()->amount = 17;
    EXPECT_EQ(Text(3837, piles.front()), "Food: 17");
  }
  // The wrong kind of thing for a row: the text as it is.
  EXPECT_EQ(Text(3833, centre), "(the text as it is)");
}

// The help's machine: the scripts started, the things' places, a camera that
// looks at the building.
class HelpMachine final : public HelpSurroundings {
 public:
  int32_t GameTurn() override { return turn; }
  // Every id gets the same entry, so the outcome does not hang on real help texts.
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
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = *y = 0.0f;
    return true;
  }
  // Names pile up, so the size of started counts the scripts run; the arguments are copied and
  // hold the latest call's alone.
  bool RunHelpScript(const char* name, const float* args, int32_t count) override {
    started.push_back(name);
    startedArgs.assign(args, args + count);
    return true;
  }
  bool ThingPosition(GameThing* thing, TW3DVector* out) override {
    return thing != nullptr && thing->GetWorldPosition(out) != 0;
  }
  bool CameraEyeFocus(TW3DVector* e, TW3DVector* f) override {
    *e = eye;
    *f = focus;
    return true;
  }
  int32_t turn = 500;
  TW3DVector eye{}, focus{};
  std::vector<std::string> started;
  std::vector<float> startedArgs;
};

TEST_F(ToolTipValuesTest, ABuildingInViewRaisesTheHelpEventItsRecordNamesOnce) {
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  Abode* building = nullptr;
  int32_t event = 0, rule = 0;
  HelpMachine machine;
  for (Abode* a : All<Abode>()) {
    // HelpMachine does not override ThingHelpEvent, so the lookup tested is the base class's own.
    // The loop stops at the first event found, or later buildings would overwrite event and rule.
    machine.ThingHelpEvent(a, &event, &rule);
    if (event != 0) {
      building = a;
      break;
    }
  }
  ASSERT_NE(building, nullptr) << "a building whose kind names its help event";
  EXPECT_GE(event, 48);
  EXPECT_LE(event, 106);
  EXPECT_EQ(HelpEventTableRow(event).kind, kHelpEventObject) << "an event that explains the thing by its help text";
  EXPECT_EQ(rule, 3) << "raised the first time only";
  // Starts at -1 so that a 0 afterwards shows the call wrote it.
  int32_t none = -1, noRule = -1;
  machine.ThingHelpEvent(town->Villagers().front(), &none, &noRule);
  EXPECT_EQ(none, 0) << "a villager's record names no event";

  // Declared before help, as the machine is, so both outlive the system that points at them.
  HelpProfile profile;
  GameHelpSystem help;
  help.SetSurroundings(&machine);
  help.profile = &profile;
  help.Start();
  ASSERT_TRUE(help.Exists());
  TW3DVector at{};
  ASSERT_NE(building->GetWorldPosition(&at), 0);
  // The eye is 10 up and 20 back, about 22.4 units from the building (the root of 500), and looks
  // straight at it.
  machine.eye = TW3DVector{at.x, at.y + 10.0f, at.z - 20.0f};
  machine.focus = at;
  // Considering the building makes its event the candidate; the script's start is checked after
  // ProcessTurn.
  help.ConsiderObjectInView(building, 22.0f);
  EXPECT_EQ(help.CandidateEvent(), event);
  help.ProcessTurn();
  ASSERT_EQ(machine.started.size(), 1u);
  EXPECT_EQ(machine.started[0], HelpEventTableRow(event).script);
  ASSERT_EQ(machine.startedArgs.size(), 2u);
  EXPECT_EQ(machine.startedArgs[0], static_cast<float>(building->GetHelpTextId())) << "the building's help text";
  // Seen again: rule 3 keeps a raised event quiet.
  ++machine.turn;
  help.ConsiderObjectInView(building, 22.0f);
  help.ProcessTurn();
  // The list is never cleared, so a size still at 1 means that the second sighting started
  // nothing.
  EXPECT_EQ(machine.started.size(), 1u);
}

}  // namespace
