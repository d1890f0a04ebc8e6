// The options, multiplayer and credits rooms over the default world's room
// files:
// the options dialog opens once the camera has settled and no front-end box
// is up, and its closing returns the player to the hub; the multiplayer
// room's message fades in to half strength once its camera has settled,
// never while a box is up; the credits room's scrolls list the texts read
// and page through the history, the front end's history box up while the
// history scroll is open, each scroll's text laid onto the page its
// sub-mesh shows; and the rooms' ready rules.
#include <gtest/gtest.h>

#include <vector>

#include "game/temple/creditsroom.h"
#include "game/temple/optionsroom.h"
#include "game/temple/universeroom.h"
#include "tests/game_temple/box_font.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Shared state for the room tests. Each test builds its rooms as locals on shared_, so the rooms
// are destroyed before the fixture's members. The service callbacks capture this and read the
// fields when called, so a test can change boxUp_ between two ticks of the same room.
class Rooms : public ::testing::Test {
 protected:
  void SetUp() override {
    templetest::WriteDefaultRoomFiles(work_.Path());
    // A fatal assertion inside a helper returns only from that helper, so without this check the
    // set-up would carry on after a failed write.
    if (HasFatalFailure()) return;
    shared_.services.modal = [this] { return boxUp_; };
    // A fixed frame time makes the fades exact: four drawn frames are one second.
    shared_.services.frameSeconds = [] { return 0.25f; };
  }
  // Declared first, so it is destroyed after the other members.
  testsupport::WorkingDir work_{"veldmark-rooms"};
  TempleRoomShared shared_;
  bool boxUp_ = false;
  std::vector<int32_t> wentTo_;
};

// Steps one room through the whole cycle by hand. The camera state and the two flags are set
// directly, and each Tick may act only on what holds at that moment.
TEST_F(Rooms, TheOptionsDialogOpensOnceTheCameraHasSettledAndItsCloseReturnsToTheHub) {
  bool active = false;
  int32_t shown = 0;
  std::vector<bool> pointer;
  OptionsRoomServices s;
  s.thisRoomCurrent = [] { return true; };
  // Sets active as a real dialog would. Otherwise the next tick would find the dialog already
  // closed and leave for the hub too early.
  s.showOptions = [&] { ++shown, active = true; };
  s.optionsActive = [&] { return active; };
  s.frontEndPointer = [&](bool on) { pointer.push_back(on); };
  s.goToRoom = [this](int32_t room) { wentTo_.push_back(room); };
  GameOptionsRoom room(shared_, s);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();
  room.Tick(0.1f);
  EXPECT_EQ(shown, 0) << "the camera is still on its flight";
  room.Camera()->state = InnerCamera::kSettled;
  boxUp_ = true;
  room.Tick(0.1f);
  EXPECT_EQ(shown, 0) << "another box has the focus";
  boxUp_ = false;
  room.Tick(0.1f);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(room.DialogOpen());
  room.Tick(0.1f);
  EXPECT_TRUE(wentTo_.empty()) << "the dialog is still open";
  // The room gets no call when the dialog closes; it notices on its next tick that optionsActive
  // has turned false.
  active = false;
  room.Tick(0.1f);
  EXPECT_EQ(wentTo_, std::vector<int32_t>{kTempleHub});
  // The front end's pointer is switched exactly twice, on with the dialog and off with its
  // closing.
  EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
  EXPECT_FALSE(room.DialogOpen());
}

// The callbacks read the locals afresh, so the same two rooms answer for each combination of
// flags. Conditions used earlier are cleared before the next one is tried, so that a true answer
// comes from the new one alone.
TEST_F(Rooms, TheRoomsReadyRules) {
  bool multiplayer = false, loaded = false, visited = false, skirmish = false;
  int32_t value = 0, mode = kTempleVisitFree;
  OptionsRoomServices o;
  o.multiplayer = [&] { return multiplayer; };
  o.startedFromSave = [&] { return loaded; };
  o.sessionValue = [&] { return value; };
  o.hubVisited = [&] { return visited; };
  GameOptionsRoom options(shared_, o);
  UniverseRoomServices u;
  u.skirmish = [&] { return skirmish; };
  u.hubVisited = [&] { return visited; };
  u.entryMode = [&] { return mode; };
  UniverseRoom universe(shared_, u);
  EXPECT_FALSE(options.IsReady());
  EXPECT_FALSE(universe.IsReady()) << "outside a skirmish, before the hub was visited";
  visited = true;
  EXPECT_FALSE(options.IsReady()) << "the session's value is not 1";
  EXPECT_TRUE(universe.IsReady());
  value = 1;
  EXPECT_TRUE(options.IsReady());
  // With the hub unvisited and the value back at 0, only the start from a save can make the
  // options room ready.
  visited = false, value = 0, loaded = true;
  EXPECT_TRUE(options.IsReady());
  loaded = false, multiplayer = true;
  EXPECT_TRUE(options.IsReady());
  mode = kTempleVisitMultiplayer;
  EXPECT_TRUE(universe.IsReady());
  mode = kTempleVisitFree, skirmish = true;
  EXPECT_TRUE(universe.IsReady());
}

TEST_F(Rooms, TheMultiplayerRoomsMessageFadesInToHalfOnceSettled) {
  std::vector<int32_t> alphas;
  int32_t drawn = 0;
  UniverseRoomServices u;
  u.thisRoomCurrent = [] { return true; };
  u.interfaceAlpha = [&](int32_t a) { alphas.push_back(a); };
  u.drawMessage = [&] { ++drawn; };
  u.goToRoom = [this](int32_t room) { wentTo_.push_back(room); };
  UniverseRoom room(shared_, u);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();
  room.Camera()->state = InnerCamera::kSettled;
  boxUp_ = true;
  room.Tick(0.25f);
  EXPECT_FALSE(room.Waiting()) << "never while a box is up";
  boxUp_ = false;
  room.Tick(0.25f);
  ASSERT_TRUE(room.Waiting());
  // Each draw adds 0.25 s of a two-second fade to 128, which is 16 a draw. The eighth draw reaches
  // 128 and the last four show that it stays there.
  for (int i = 0; i < 12; ++i) room.DrawScene();
  ASSERT_EQ(alphas.size(), 12u);
  EXPECT_EQ(alphas[0], 16);
  EXPECT_EQ(alphas[3], 64);
  EXPECT_EQ(alphas.back(), 128) << "half strength after two seconds";
  EXPECT_EQ(drawn, 12);
  // Hosted by the front end, which has stopped: back to the hub.
  room.SetHosted(true);
  room.Tick(0.25f);
  EXPECT_EQ(wentTo_, std::vector<int32_t>{kTempleHub});
  EXPECT_FALSE(room.Hosted());
}

TEST_F(Rooms, TheCreditsScrollsListTheTextsReadAndPageThroughTheHistory) {
  ReadTextRegistry read;
  read.Add(4100, 2);
  read.Add(4101, 2);
  std::vector<CreditsHistoryEntry> history;
  // Types alternate, so even entries have type 2 and odd ones type 11; the texts run from 5000 to
  // 5006.
  for (int32_t i = 0; i < 7; ++i) history.push_back({i % 2 == 0 ? 2 : 11, 5000 + i});
  CreditsRoomServices c;
  c.people = [] { return std::vector<std::u16string>{u"Ada", u"Ben"}; };
  c.readTexts = [&] { return &read; };
  c.history = [&] { return history; };
  c.text = [](int32_t n) -> std::u16string {
    // Text 6696 is the format of an entry's heading, so it needs a real %d. Any other number comes
    // back as its own name, which lets the checks look for T followed by the number.
    const std::string s = n == 6696 ? "Entry %d" : "T" + std::to_string(n);
    return std::u16string(s.begin(), s.end());
  };
  CreditsRoom room(shared_, c);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();
  ASSERT_EQ(room.Controls().size(), 7u);
  EXPECT_NE(room.ScrollText(1).find(u"Ben"), std::u16string::npos);
  const std::u16string& category2 = room.ScrollText(4);
  EXPECT_NE(category2.find(u"T6492"), std::u16string::npos) << "the category's heading";
  EXPECT_NE(category2.find(u"T4101"), std::u16string::npos);
  EXPECT_EQ(room.ScrollText(3).find(u"T4100"), std::u16string::npos) << "another category's text";
  // Five entries a page, from the page start; the start stays on the list.
  EXPECT_NE(room.ScrollText(7).find(u"T5004"), std::u16string::npos);
  // The first page holds entries 0 to 4, so 5004 is the last text on it and 5005 has to wait.
  EXPECT_EQ(room.ScrollText(7).find(u"T5005"), std::u16string::npos);
  // Seven entries have indices 0 to 6, so a start of 99 is held at 6.
  room.SetHistoryPage(99);
  EXPECT_EQ(room.HistoryPage(), 6);
  // The scroll texts are built again here so that scroll 7 is read from the new page start. It
  // then begins with entry 6, whose even index gives it type 2.
  room.BuildAll(false);
  EXPECT_NE(room.ScrollText(7).find(u"Entry 6"), std::u16string::npos);
  EXPECT_NE(room.ScrollText(7).find(u"T6821"), std::u16string::npos) << "entry type 2's text";
  EXPECT_EQ(CreditsRoom::HistoryTypeText(11), 6705);
  EXPECT_EQ(CreditsRoom::HistoryTypeText(13), 0);
  // Scrolls count from 1 but the controls from 0, so scroll 3 is control 2.
  room.ScrollClick(3, room.Controls()[2]->SubMesh());
  EXPECT_EQ(room.SelectedScroll(), 3);
  EXPECT_GE(room.Camera()->focusedSubMesh, 0);
}

TEST_F(Rooms, EachCreditsScrollShowsItsOwnPageWithItsText) {
  CreditsRoomServices c;
  c.people = [] { return std::vector<std::u16string>{u"Ada"}; };
  c.text = [](int32_t n) -> std::u16string {
    const std::string s = "T" + std::to_string(n);
    return std::u16string(s.begin(), s.end());
  };
  // Declared before the room, which is given its address, so the font outlives the room.
  BoxFont font;
  CreditsRoom room(shared_, c);
  room.SetScrollFont(&font);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();
  // Brings the control states up to date before DrawStates is searched for each scroll's texture.
  room.UpdateControlStates();
  for (int32_t k = 1; k <= CreditsRoom::kScrolls; ++k) {
    const int32_t subMesh = room.Scene().SubMeshes().IndexOf("TW_SCROLL_LIB0" + std::to_string(k));
    ASSERT_GE(subMesh, 0) << k;
    // Only the address is compared, to tell whether the sub-mesh draws with this very page's
    // material.
    const void* shown = nullptr;
    for (const TempleControlDrawState& d : room.DrawStates())
      if (d.subMesh == subMesh) shown = d.texture;
    const TempleScrollPage& page = room.ScrollPage(k);
    ASSERT_NE(page.Material(), nullptr) << k;
    EXPECT_EQ(shown, page.Material()) << "scroll " << k << " shows its own page";
    int yellow = 0;
    // Counts text-coloured pixels along the top row only, so the text must start at the page's
    // upper edge.
    for (int32_t x = 0; x < kScrollSize; ++x) yellow += page.PixelAt(x, 0) == kScrollTextColour ? 1 : 0;
    EXPECT_GT(yellow, 0) << "scroll " << k << "'s first line";
    // The page is as tall as its wrapped text: three lines would give three times
    // kScrollLineHeight.
    EXPECT_EQ(page.Height(), static_cast<int32_t>(ScrollLines(room.ScrollText(k)).size()) * kScrollLineHeight) << k;
  }
  EXPECT_NE(room.ScrollPage(1).Material(), room.ScrollPage(2).Material());
  room.Unload();
  EXPECT_EQ(room.ScrollPage(1).Material(), nullptr) << "the pages go with the room";
}

TEST_F(Rooms, TheHistoryBoxIsUpWhileTheHistoryScrollIsOpen) {
  std::vector<CreditsHistoryEntry> history(3, CreditsHistoryEntry{2, 5000});
  std::vector<bool> shown;
  CreditsRoomServices c;
  c.history = [&] { return history; };
  c.text = [](int32_t) { return std::u16string(u"t"); };
  c.historyBox = [&](bool up) { shown.push_back(up); };
  CreditsRoom room(shared_, c);
  room.Load();
  ASSERT_TRUE(room.Loaded()) << room.LastError();
  // Clicks a scroll and sets the camera's progress to 1 in place of running its flight. The draw
  // that follows is where the room reports a change of the history box.
  const auto openScroll = [&](int32_t scroll) {
    room.ScrollClick(scroll, room.Controls()[static_cast<size_t>(scroll - 1)]->SubMesh());
    room.Camera()->progress = 1.0f;
    room.DrawScene();
  };
  openScroll(7);
  room.DrawScene();
  EXPECT_EQ(shown, std::vector<bool>{true}) << "once while it stays open";
  openScroll(3);
  EXPECT_EQ(shown, (std::vector<bool>{true, false})) << "another scroll";
  openScroll(7);
  // Progress back at 0 closes the box although scroll 7 is still the one last clicked.
  room.Camera()->progress = 0.0f;
  room.DrawScene();
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false})) << "the camera flew back";
  openScroll(7);
  // No draw follows, so ResetPointer itself has to take the box away. That makes six reports:
  // three openings, each with its closing.
  room.ResetPointer();
  EXPECT_EQ(shown.size(), 6u);
  EXPECT_FALSE(shown.back()) << "the room left";
  room.Unload();
  EXPECT_EQ(shown.size(), 6u) << "already taken away";
}

}  // namespace
