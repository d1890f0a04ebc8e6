// The game set-up boxes and the online landscapes dialog on the toolkit with
// no device: every box opens on the record above it, keeps a value set only
// when confirmed, and a cancel loses nothing above it; the set-up record's
// unusable values are refused with the defaults kept; the online map choice
// needs a complete local map and a connection; the landscapes dialog's
// downloads start, fail and stop as the dialog is shown and left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "game/boot/onlinelandscapes.h"
#include "game/boot/setupboxes.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "tests/support/temp_dir.h"

namespace {

// Every text n of the table reads "T<n>", but for two formats.
void WriteTexts(const testsupport::WorkingDir& work) {
  std::filesystem::create_directories(work.Path() / "scripts");
  // Binary mode keeps each "\r\n" exactly as written on every platform.
  std::ofstream table(work.File("scripts/InfoScript2.txt"), std::ios::binary);
  constexpr int kEntries = 7000;
  table << "NUM_ENTRIES(" << kEntries << ")\r\n";
  for (int n = 0; n < kEntries; ++n) {
    // The two formats let the tests see a filled-in label: 4327 with a count of 4 gives "Size 4",
    // and 4444 with the text of entry 4439 gives "Level T4439".
    const char* special = n == 4327 ? "Size %d" : n == 4444 ? "Level %s" : nullptr;
    table << "ADD_TEXT(" << n << ", 0, 0, \"";
    if (special != nullptr) table << special;
    else table << "T" << n;
    table << "\")\r\n";
  }
}

// Widens byte by byte, which is enough because "T<n>" is plain ASCII.
std::u16string T(int n) {
  const std::string s = "T" + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A fake download: records what it was asked and answers the queued codes.
class FakeDownload : public LandscapeDownload {
 public:
  // Fetches nothing and leaves the queued answers alone. The download then counts as active until
  // Refresh hands out a final code or Stop is called.
  int32_t DownloadFile(const std::string&, int32_t, const std::string&, const std::string& remote,
                       const std::string& local, int32_t) override {
    remoteAsked = remote;
    path = local;
    active = true;
    ++starts;
    return kDownloadRunning;
  }
  // Each call takes one answer from the front, so a test queues them in the order the dialog is to
  // see them. An empty queue answers quiet and leaves `active` as it was.
  int32_t Refresh() override {
    if (answers.empty()) return kDownloadQuiet;
    const int32_t r = answers.front();
    answers.erase(answers.begin());
    // Done, no connection and every code from 6 up end the download; the other codes leave it
    // active, so progress answers can be queued before a final one.
    if (r == kDownloadDone || r == kDownloadNoConnection || r >= 6) active = false;
    return r;
  }
  float Percentage() override { return 0.5f; }
  float SecondFigure() override { return 3.0f; }
  void Stop() override {
    active = false;
    ++stops;
  }
  bool Active() override { return active; }
  const std::string& LocalPath() const override { return path; }

  // Answers still to be given, oldest first.
  std::vector<int32_t> answers;
  std::string remoteAsked, path;
  bool active = false;
  int starts = 0, stops = 0;
};

// Edits pass through a chain of copies: the record, the multiplayer box's `local`, the landscape
// box's `local`, then the spell box. Opening a box copies downwards and OK copies one step up, so
// the tests look at each stage separately. Input is sent to the boxes as messages, without a
// pointer or a drawn frame.
class SetupBoxesTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The table has to be on disk before the load below.
    WriteTexts(work_);
    ASSERT_EQ(LoadInfoScriptTexts(), 1);
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    // Stands in for a font, which needs a device: every character is 0.4 of the text size wide, so
    // 10 characters at size 20 measure 80.
    TheSetupToolkit().metrics.width = [](const char16_t*, int32_t n, float size) {
      return 0.4f * size * static_cast<float>(n);
    };
    CreateOnlineLandscapes();
    auto fake = std::make_unique<FakeDownload>();
    // The plain pointer is taken before the move hands ownership to the dialog. It is good only
    // until DestroyOnlineLandscapes in TearDown.
    download_ = fake.get();
    TheOnlineLandscapes()->download = std::move(fake);
    // The boxes work on this fixture's own record, so a confirmed value can be read straight from
    // `record_`.
    CreateSetupBoxes(&record_);
    main_ = TheSetupMultiplayerMain();
    land_ = main_->landscape.get();
    spells_ = land_->spells.get();
    // Reads `online_` at the time of each check, so a test can drop the connection halfway. The
    // lambda holds this fixture, which is why TearDown removes it first.
    SetInternetCheck([this] { return online_; });
    // The refresh flags are global; clearing them keeps one test's lobby requests from satisfying
    // the next test's expectations.
    TheSetupLobbyRefresh() = {};
  }
  void TearDown() override {
    SetInternetCheck(nullptr);
    CloseAllSetupBoxes();
    DestroySetupBoxes();
    DestroyOnlineLandscapes();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    ClearGameTexts();
  }

  // Lets the control change its own state first, as a check box does, and then tells the box. It
  // looks at neither the control's position nor whether `d` is the current box, so callers assert
  // the current box themselves. A missing id ends only this helper, not the test that called it.
  static void Click(DialogBoxBase* d, int32_t id) {
    SetupControl* c = d->box->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    c->OnClick(0, 0);
    d->box->Send(kSetupClick, c, 0, 0);
  }
  // Sets the value as a drag would leave it and then sends the held message, so the box's handler
  // finds the new value. The cast is unchecked: `id` must name a slider.
  static void Slide(DialogBoxBase* d, int32_t id, float value) {
    auto* s = static_cast<SetupSlider*>(d->box->FindControl(id));
    ASSERT_NE(s, nullptr) << id;
    s->value = value;
    d->box->Send(kSetupHeld, s, 0, 0);
  }
  // The selection is stored before the click is sent, because the box is told only which list was
  // clicked and has to read the item from it.
  static void Pick(DialogBoxBase* d, int32_t id, int32_t item) {
    auto* l = static_cast<SetupList*>(d->box->FindControl(id));
    ASSERT_NE(l, nullptr) << id;
    l->selection = item;
    d->box->Send(kSetupClick, l, 0, 0);
  }
  // Flips one row, so the result depends on the start: a miracle that was on goes off, and one
  // that was off comes on. `item` must lie within the list, as the index is not checked.
  static void Toggle(DialogBoxBase* d, int32_t id, int32_t item) {
    auto* l = static_cast<SetupMultiList*>(d->box->FindControl(id));
    ASSERT_NE(l, nullptr) << id;
    l->checked[static_cast<size_t>(item)] ^= 1;
    d->box->Send(kSetupClick, l, 0, 0);
  }
  // The message goes to the focused control, which may be null; Enter then has nothing to act on.
  static void Key(DialogBoxBase* d, int32_t key) { d->box->Send(kSetupKey, d->box->focus, key, 0); }

  // One complete local map: its list line, map file and thumbnail.
  void WriteLocalMap(bool thumbnail) {
    // The third field of the list line, "green", is also the stem of the map and thumbnail files,
    // and the name the record holds once the map is chosen.
    std::filesystem::create_directories(work_.Path() / "Online Maps");
    testsupport::TempDir::Write(work_.File("Online Maps/GlobalList.txt"), "7:Green Isle:green:2:\n");
    testsupport::TempDir::Write(work_.File("Online Maps/green.map"), "m");
    if (thumbnail) testsupport::TempDir::Write(work_.File("Online Maps/green.thm"), "t");
  }

  // Declared first, so the directory outlives the other members.
  testsupport::WorkingDir work_{"veldmark-setupboxes"};
  GameSetupOptions record_;
  SetupMultiplayerMain* main_ = nullptr;
  SetupLandscapeBox* land_ = nullptr;
  SpellSetupBox* spells_ = nullptr;
  FakeDownload* download_ = nullptr;
  bool online_ = true;
};

// Runs every case twice, confirmed and cancelled, from a freshly reset record. One wrong copy
// between two boxes then shows up as a lost edit or as an edit that survived its cancel.
TEST_F(SetupBoxesTest, EachBoxKeepsAValueOnlyWhenConfirmed) {
  using Edit = std::function<void(SetupBoxesTest&)>;
  using Check = std::function<bool(const GameSetupOptions&)>;
  struct Case {
    const char* name;
    int depth;  // 1 the landscape box, 2 the spell box
    Edit edit;
    // Must be false for the starting record, since the cancelled run expects exactly that. Several
    // checks also look at a neighbouring field, to catch a value stored in the wrong place.
    Check changed;
    // The bottom-end case starts from 5 because its edit gives 2: starting from the default 2, the
    // cancelled run would look changed.
    int32_t startCount = 2;
  };
  const Case cases[] = {
      {"count at the slider's top end", 1, [](SetupBoxesTest& t) { Slide(t.land_, kSetupLandCount, 1.0f); },
       [](const GameSetupOptions& o) { return o.level == 7; }},
      {"count at the slider's bottom end", 1, [](SetupBoxesTest& t) { Slide(t.land_, kSetupLandCount, 0.0f); },
       [](const GameSetupOptions& o) { return o.level == 2; }, 5},
      {"level 1 (slider 12)", 1, [](SetupBoxesTest& t) { Slide(t.land_, kSetupLandLevel1, 0.25f); },
       [](const GameSetupOptions& o) { return o.factors[1] == 0.25f && o.factors[0] == 0.75f; }},
      {"level 3 (slider 13)", 1, [](SetupBoxesTest& t) { Slide(t.land_, kSetupLandLevel3, 0.5f); },
       [](const GameSetupOptions& o) { return o.factors[2] == 0.5f; }},
      {"option A (check box 4)", 1, [](SetupBoxesTest& t) { Click(t.land_, 4); },
       [](const GameSetupOptions& o) { return o.switch1 == 0 && o.switch2 == 1; }},
      {"option G (check box 10)", 1, [](SetupBoxesTest& t) { Click(t.land_, 10); },
       [](const GameSetupOptions& o) { return o.switches3to8[4] == 0 && o.switches3to8[0] == 1; }},
      {"first choice (list 14)", 1, [](SetupBoxesTest& t) { Pick(t.land_, kSetupLandFirstChoice, 3); },
       [](const GameSetupOptions& o) { return o.counters[0] == 3; }},
      {"second choice (list 15)", 1, [](SetupBoxesTest& t) { Pick(t.land_, kSetupLandSecondChoice, 2); },
       [](const GameSetupOptions& o) { return o.counters[1] == 2; }},
      {"landscape name", 1, [](SetupBoxesTest& t) { t.land_->name->text = u"Isle"; },
       [](const GameSetupOptions& o) { return std::string(o.firstText.data()) == "Isle"; }},
      {"first miracle row (right list)", 2, [](SetupBoxesTest& t) { Toggle(t.spells_, kSetupSpellFirstRow, 10); },
       [](const GameSetupOptions& o) { return o.firstRow[10] == 0 && o.secondRow[10] == 1; }},
      {"second miracle row (left list)", 2, [](SetupBoxesTest& t) { Toggle(t.spells_, kSetupSpellSecondRow, 0); },
       [](const GameSetupOptions& o) { return o.secondRow[0] == 0 && o.firstRow[0] == 1; }},
  };
  for (const Case& c : cases) {
    for (bool confirm : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (confirm ? ", confirmed" : ", cancelled"));
      record_.Reset();
      record_.level = c.startCount;
      uint8_t before[kGameSetupOptionsBytes], after[kGameSetupOptionsBytes];
      // Comparing the whole encoded record also catches a change to a field the case does not
      // name.
      record_.Encode(before);
      // The boxes live through all the cases, so a name typed in an earlier one is removed here.
      land_->name->text.clear();
      main_->Show();
      ASSERT_EQ(GetCurrentSetupBox(), main_->box) << "opened";
      Click(main_, kSetupMainLandscapeButton);
      ASSERT_EQ(GetCurrentSetupBox(), land_->box);
      DialogBoxBase* edited = land_;
      if (c.depth == 2) {
        Click(land_, kSetupLandSpellButton);
        ASSERT_EQ(GetCurrentSetupBox(), spells_->box);
        edited = spells_;
      }
      c.edit(*this);
      // Only the edited box is cancelled. The boxes above it are confirmed in both runs, so a
      // cancelled edit has to be dropped right here and not by a later cancel.
      Click(edited, confirm ? kSetupBoxOk : kSetupBoxCancel);
      if (c.depth == 2) {
        ASSERT_EQ(GetCurrentSetupBox(), land_->box);
        Click(land_, kSetupBoxOk);
      }
      ASSERT_EQ(GetCurrentSetupBox(), main_->box);
      record_.Encode(after);
      EXPECT_EQ(std::memcmp(before, after, sizeof after), 0) << "nothing reaches the record before the last OK";
      Click(main_, kSetupBoxOk);
      EXPECT_EQ(GetCurrentSetupBox(), nullptr);
      EXPECT_EQ(c.changed(record_), confirm);
      record_.Encode(after);
      // A cancelled edit leaves the record as it was.
      if (!confirm) EXPECT_EQ(std::memcmp(before, after, sizeof after), 0);
    }
  }
}

TEST_F(SetupBoxesTest, TheBoxesOpenOnTheirRecordAndTheLabelsFollowTheSliders) {
  record_.level = 5;
  record_.switch2 = 0;
  record_.factors = {0.1f, 0.9f, 0.45f};
  record_.counters = {4, 9};  // the second beyond its list: nothing chosen
  record_.secondRow[3] = 0;
  main_->Show();
  EXPECT_TRUE(main_->generatedCheck->checked);
  EXPECT_FALSE(main_->onlineCheck->checked);
  EXPECT_TRUE(main_->onlineButton->hidden);
  EXPECT_FALSE(main_->landscapeButton->hidden);
  Click(main_, kSetupMainLandscapeButton);
  // Counts run from 2 to 7 along the slider, so 5 stands at (5 - 2) / 5 = 0.6.
  EXPECT_FLOAT_EQ(land_->count->value, 0.6f);
  EXPECT_TRUE(land_->checks[0]->checked);
  EXPECT_FALSE(land_->checks[1]->checked);
  EXPECT_FLOAT_EQ(land_->levels[0]->value, 0.9f) << "level 1 is stored second";
  EXPECT_FLOAT_EQ(land_->levels[1]->value, 0.1f);
  EXPECT_EQ(land_->firstChoice->Count(), 5);
  EXPECT_EQ(land_->secondChoice->Count(), 4);
  EXPECT_EQ(land_->firstChoice->selection, 4);
  EXPECT_EQ(land_->secondChoice->selection, -1);
  // 2 + 0.41 * 5 = 4.05, which is shown and stored as 4.
  Slide(land_, kSetupLandCount, 0.41f);
  EXPECT_EQ(land_->countLabel->text, u"Size 4");
  Slide(land_, kSetupLandLevel2, 0.6f);
  EXPECT_EQ(land_->levelLabels[1]->text, u"Level " + T(4439));
  // The box's own copy follows the slider at once; OK decides only whether it goes further up.
  EXPECT_EQ(land_->local.level, 4);
  Click(land_, kSetupLandSpellButton);
  EXPECT_EQ(spells_->secondRow->Count(), 10);
  EXPECT_EQ(spells_->firstRow->Count(), 11);
  EXPECT_FALSE(spells_->secondRow->IsSelected(3));
  EXPECT_TRUE(spells_->secondRow->IsSelected(4));
  EXPECT_TRUE(spells_->firstRow->IsSelected(10));
}

// The cases sit on the edges of the bands: below 0.3 is the first text, 0.3 to 0.6 with both ends
// is the second, and anything above 0.6 is the third.
TEST_F(SetupBoxesTest, LevelsAreDescribedByTheirBand) {
  struct Case {
    float level;
    int text;
  };
  for (const Case& c : {Case{0.0f, 4438}, Case{0.29f, 4438}, Case{0.3f, 4439}, Case{0.45f, 4439}, Case{0.6f, 4439},
                        Case{0.61f, 4440}, Case{1.0f, 4440}})
    EXPECT_EQ(DescribeLevel(c.level), T(c.text)) << c.level;
  // Every count must survive the trip to a slider position and back. A conversion that merely cut
  // off the fraction could turn a position just under 0.6 into 4 instead of 5.
  for (int count = kSetupCountLeast; count <= kSetupCountMost; ++count)
    EXPECT_EQ(SetupCountFromPosition(SetupCountPosition(count)), count) << "a count shown is the count stored";
}

TEST_F(SetupBoxesTest, ACancelledLandscapeBoxKeepsTheMultiplayerBoxsUnconfirmedEdits) {
  main_->Show();
  Click(main_, kSetupMainLandscapeButton);
  Slide(land_, kSetupLandCount, 1.0f);
  Click(land_, kSetupBoxOk);  // into the multiplayer box's copy only
  ASSERT_EQ(main_->local.level, 7);
  Click(main_, kSetupMainLandscapeButton);
  EXPECT_FLOAT_EQ(land_->count->value, 1.0f) << "the landscape box opens on the multiplayer box's copy";
  Slide(land_, kSetupLandCount, 0.0f);
  Click(land_, kSetupBoxCancel);
  EXPECT_EQ(main_->local.level, 7) << "the earlier unconfirmed edit survives";
  EXPECT_TRUE(TheSetupLobbyRefresh().channel);
  Key(main_, kSetupKeyEscape);  // Escape is OK in the multiplayer box
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  EXPECT_EQ(record_.level, 7);
  EXPECT_TRUE(TheSetupLobbyRefresh().gameListing);
}

TEST_F(SetupBoxesTest, ConfirmedMiraclesAreStillSetWhenTheLandscapeBoxReappears) {
  // With the row all off, the toggle below turns a miracle on, the opposite direction to the cases
  // above.
  record_.firstRow.fill(0);
  main_->Show();
  Click(main_, kSetupMainLandscapeButton);
  Click(land_, kSetupLandSpellButton);
  Toggle(spells_, kSetupSpellFirstRow, 2);
  Key(spells_, kSetupKeyEnter);  // on the focused control: none, nothing happens
  ASSERT_EQ(GetCurrentSetupBox(), spells_->box);
  Click(spells_, kSetupBoxOk);
  ASSERT_EQ(GetCurrentSetupBox(), land_->box);
  // Closing the spell box brings the landscape box back. If that reloaded its copy from the
  // multiplayer box, the miracle just confirmed would be lost.
  EXPECT_EQ(land_->local.firstRow[2], 1) << "kept over the landscape box's reopening";
  Click(land_, kSetupLandSpellButton);
  EXPECT_TRUE(spells_->firstRow->IsSelected(2));
  Key(spells_, kSetupKeyEscape);  // cancel
  Click(land_, kSetupBoxOk);
  EXPECT_EQ(main_->local.firstRow[2], 1);
  EXPECT_EQ(record_.firstRow[2], 0) << "not before the multiplayer box's OK";
  Click(main_, kSetupBoxOk);
  EXPECT_EQ(record_.firstRow[2], 1);
}

TEST_F(SetupBoxesTest, AnUnusableRecordIsRefusedAndTheDefaultsKept) {
  // Every ordered comparison with NaN is false, so a test for "below 0 or above 1" alone would let
  // it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(GameSetupOptions&)> damage;
  };
  const Case cases[] = {
      {"count above 7", [](GameSetupOptions& o) { o.level = 99; }},
      {"count below 2", [](GameSetupOptions& o) { o.level = -5; }},
      {"level not a number", [nan](GameSetupOptions& o) { o.factors[1] = nan; }},
      {"level above 1", [](GameSetupOptions& o) { o.factors[2] = 4.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record_.Reset();
    c.damage(record_);
    // A usable value beside the damaged one: finding switch1 at 1 later shows that the record was
    // refused as a whole.
    record_.switch1 = 0;
    std::string why;
    EXPECT_FALSE(SetupOptionsUsable(record_, &why));
    EXPECT_FALSE(why.empty());
    main_->Show();
    EXPECT_EQ(main_->refusal, why) << "the reason is kept for the player's log";
    Click(main_, kSetupMainLandscapeButton);
    EXPECT_EQ(land_->local.level, 2);
    EXPECT_EQ(land_->local.switch1, 1) << "the defaults, not a part of the damaged record";
    for (SetupSlider* s : land_->levels) EXPECT_FLOAT_EQ(s->value, 0.75f);
    Click(land_, kSetupBoxCancel);
    // Confirming writes the defaults over the damaged record, which is therefore usable
    // afterwards.
    Click(main_, kSetupBoxOk);
    EXPECT_TRUE(SetupOptionsUsable(record_, nullptr));
  }
  // A usable record must also clear the reason left by the last refusal.
  record_.Reset();
  main_->Show();
  EXPECT_TRUE(main_->refusal.empty());
  CloseAllSetupBoxes();
}

TEST_F(SetupBoxesTest, AnOverLongLandscapeNameIsCutToTheRecordsField) {
  main_->Show();
  Click(main_, kSetupMainLandscapeButton);
  // Byte 199 is the terminator, leaving 199 bytes for text. At two bytes a character that holds 99
  // whole characters, 198 bytes.
  land_->name->text = std::u16string(150, u'\u00e9');  // two bytes each: 300 bytes
  Click(land_, kSetupBoxOk);
  Click(main_, kSetupBoxOk);
  const std::string stored(record_.firstText.data());
  EXPECT_EQ(stored.size(), 198u) << "199 bytes would split a character";
  EXPECT_EQ(record_.firstText[199], '\0');
}

TEST_F(SetupBoxesTest, TheOnlineMapNeedsACompleteLocalMapAndAConnection) {
  // No local map: the message, and the generated landscape stays chosen.
  main_->Show();
  Click(main_, kSetupMainOnlineCheck);
  EXPECT_TRUE(main_->box->messageOpen);
  EXPECT_EQ(main_->box->messageText->text, T(kTextNoLocalMaps));
  EXPECT_TRUE(main_->generatedCheck->checked);
  EXPECT_FALSE(main_->onlineCheck->checked);
  EXPECT_EQ(main_->local.onlineMap, 0);
  CloseAllSetupBoxes();

  // A map without its thumbnail is here, but not complete.
  WriteLocalMap(false);
  uint8_t description[kMapDescriptionBytes] = {};
  // The map's file name stands at byte 200 of the description; the zeroed buffer ends the string.
  std::memcpy(description + 200, "green", 5);
  EXPECT_TRUE(SetupOnlineLandscapes::IsMapAvailable(description));
  EXPECT_FALSE(SetupOnlineLandscapes::HasLocalMaps());
  EXPECT_FALSE(SetupOnlineLandscapes::IsMapAvailable(nullptr));
  WriteLocalMap(true);
  EXPECT_TRUE(SetupOnlineLandscapes::HasLocalMaps());

  // No connection: the box says so and does not open the dialog.
  online_ = false;
  main_->Show();
  Click(main_, kSetupMainOnlineCheck);
  EXPECT_EQ(main_->box->messageText->text, T(kTextNoInternet));
  EXPECT_EQ(main_->local.onlineMap, 1) << "the choice is made; only the map is not chosen yet";
  CloseAllSetupBoxes();

  online_ = true;
  record_.Reset();
  main_->Show();
  Click(main_, kSetupMainOnlineCheck);
  SetupOnlineLandscapes* maps = TheOnlineLandscapes();
  ASSERT_EQ(GetCurrentSetupBox(), maps->box) << "no map named yet: the dialog opens choosing";
  EXPECT_EQ(maps->mode, kLandscapesChoosing);
  EXPECT_EQ(download_->starts, 0) << "choosing fetches nothing";
  ASSERT_EQ(maps->list->Count(), 1);
  Click(maps, kLandscapesClose);
  EXPECT_EQ(maps->box->messageText->text, T(kTextLandscapesChooseFirst));
  maps->box->Close();
  Pick(maps, kLandscapesList, 0);
  Click(maps, kLandscapesClose);
  ASSERT_EQ(GetCurrentSetupBox(), main_->box);
  EXPECT_STREQ(main_->local.OnlineMapName(), "green");
  EXPECT_FALSE(main_->onlineButton->hidden);
  EXPECT_TRUE(main_->landscapeButton->hidden);
  Click(main_, kSetupBoxOk);
  EXPECT_EQ(record_.onlineMap, 1);
  EXPECT_STREQ(record_.OnlineMapName(), "green");
}

TEST_F(SetupBoxesTest, BrowsingFetchesTheMapListAndLeavingStopsIt) {
  SetupOnlineLandscapes* maps = TheOnlineLandscapes();
  // Set before Show, which goes by the mode: browsing starts the list download, choosing starts
  // none.
  maps->mode = kLandscapesBrowsing;
  maps->Show();
  EXPECT_EQ(download_->starts, 1);
  EXPECT_EQ(download_->remoteAsked, "GlobalList.txt");
  EXPECT_EQ(maps->state, kLandscapesMapList);
  EXPECT_FALSE(maps->downloadButton->hidden) << "shown with the dialog";
  download_->answers = {kDownloadRunning};
  maps->box->Send(kSetupFrame, nullptr, 0, 0);
  EXPECT_EQ(maps->status->text, T(4822));
  PopSetupBox();
  EXPECT_FALSE(download_->active) << "leaving the dialog stops the download";

  // A failed map list: its message, and the dialog closes with it.
  maps->Show();
  EXPECT_EQ(download_->starts, 2) << "every opening starts a new download";
  download_->answers = {kDownloadNoConnection};
  maps->box->Send(kSetupFrame, nullptr, 0, 0);
  ASSERT_TRUE(maps->box->messageOpen);
  EXPECT_EQ(maps->box->messageText->text, T(4827));
  EXPECT_EQ(maps->state, kLandscapesIdle);
  // Enter dismisses the message and the dialog goes with it. No box lies beneath, as the dialog
  // was opened by itself, so none is current afterwards.
  maps->box->HandleDefaultKeys(kSetupKey, maps->box, nullptr, kSetupKeyEnter, 0);
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  EXPECT_FALSE(maps->closeAfterMessage);
}

}  // namespace
