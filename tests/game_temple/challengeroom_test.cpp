// The challenge room over the default world's room files and three
// recorded snapshots: only the three slots show their pictures, frames and
// buttons; the first click on a picture flies to it, a second once the
// camera is there flashes white and, once the screen is white, leaves the
// temple and replays the snapshot; a complete challenge cannot be started;
// the overlay's elapsed time and progress; Tab stays in the room.
#include "game/temple/challengeroom.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/temple/templemanager.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs a ChallengeRoom without the game: the services answer from the fixture's own members, so a
// test sets the turn in turn_ and reads what the room asked for in leaves_ and replayed_.
class Challenges : public ::testing::Test {
 protected:
  void SetUp() override {
    templetest::WriteDefaultRoomFiles(work_.Path());
    // A fatal failure in the helper returns only from the helper, so SetUp must stop here itself
    // or the room would load without its files.
    if (HasFatalFailure()) return;
    for (int32_t id = 1; id <= 3; ++id) {
      SnapshotInput in;
      in.id = id;
      in.scriptName = "Race";
      in.titleText = 100 + id;
      in.progress = id == 3 ? 0.5f : 0.875f;
      in.gold = id == 2 ? 1 : 0;
      snapshots_.AddOrUpdate(in, 0, nullptr, nullptr, false, 100);
    }
    // The third was completed at turn 1300.
    SnapshotInput done;
    done.id = 3;
    done.progress = 1.0f;
    // Id 3 is already listed, so this updates that entry instead of adding a fourth, and its start
    // stays at turn 100.
    snapshots_.AddOrUpdate(done, 0, nullptr, nullptr, false, 1300);
    shared_.services.helpExists = [] { return true; };
    shared_.services.frameSeconds = [] { return 0.05f; };
    ChallengeRoomServices s;
    s.snapshots = [this] { return &snapshots_; };
    s.gameTurn = [this] { return turn_; };
    s.turnMs = [] { return 100; };
    s.text = [](int32_t n) -> std::u16string { return n == 5146 ? u"Time" : n == 5147 ? u"Done" : u"Race"; };
    s.leaveTemple = [this] { ++leaves_; };
    s.replay = [this](const ChallengeSnapshot& snap) { replayed_.push_back(snap.id); };
    room_ = std::make_unique<ChallengeRoom>(shared_, fade_, s);
    room_->Load();
  }
  // Runs one 0.05 s frame, with the pick noted before the mouse is handled so that a press or
  // release acts on this frame's sub-mesh.
  void Frame(int32_t subMesh = 1, int32_t kind = kTempleNoButton) {
    fade_.Advance(0.05f);
    room_->Tick(0.05f);
    room_->UpdateControlStates();
    room_->NotePicked(subMesh, {0, 0, 0});
    room_->HandleMouse(320, 240, kind);
  }
  int32_t Sub(const std::string& name) { return room_->Scene().SubMeshes().IndexOf(name); }
  // Takes three frames (pointing, press, release), so the fade and the camera also move on by 0.15
  // s.
  void Click(const std::string& name) {
    Frame(Sub(name));
    Frame(Sub(name), kTemplePress);
    Frame(Sub(name), kTempleRelease);
  }
  // Controls and draw states share one index. The -1 for a sub-mesh without a control differs from
  // hidden (0), so a missing control cannot pass as a hidden one.
  int32_t ModeOf(const std::string& name) {
    for (size_t i = 0; i < room_->Controls().size(); ++i)
      if (room_->Controls()[i]->SubMesh() == Sub(name)) return room_->DrawStates()[i].displayMode;
    return -1;
  }

  testsupport::WorkingDir work_{"veldmark-challenges"};
  ChallengeSnapshotList snapshots_;
  TempleRoomShared shared_;
  TempleFade fade_;
  // Declared after the list, shared state and fade it is built over, so it is destroyed before
  // them.
  std::unique_ptr<ChallengeRoom> room_;
  int32_t turn_ = 5000, leaves_ = 0;
  std::vector<int32_t> replayed_;
};

TEST_F(Challenges, OnlyTheRecordedSlotsShowTheirControls) {
  ASSERT_TRUE(room_->Loaded()) << room_->LastError();
  ASSERT_EQ(room_->Controls().size(), 106u);
  // No frame has run yet, so the draw states are brought up to date by hand before they are read.
  room_->UpdateControlStates();
  EXPECT_EQ(ModeOf("TW_Picture_Challenge_01"), 2);
  EXPECT_EQ(ModeOf("TW_FRAME_CHALLENGE_03"), 1);
  EXPECT_EQ(ModeOf("TW_FRAME_CHALLENGE_SILVER_01"), 1);
  EXPECT_EQ(ModeOf("TW_FRAME_CHALLENGE_GOLD_01"), 0);
  EXPECT_EQ(ModeOf("TW_FRAME_CHALLENGE_GOLD_02"), 1);
  EXPECT_EQ(ModeOf("TW_Button_Challenge_02"), 1);
  EXPECT_EQ(ModeOf("TW_Button_Challenge_03"), 0) << "a complete challenge has no start";
  for (const char* hidden : {"TW_Picture_Challenge_04", "TW_FRAME_CHALLENGE_21", "TW_Button_Challenge_04"})
    EXPECT_EQ(ModeOf(hidden), 0) << hidden;
  EXPECT_TRUE(room_->HandleKey(ChallengeRoom::kTabKey, 0));
  EXPECT_FALSE(room_->HandleKey(30, 0));
}

TEST_F(Challenges, ASecondClickOnceThereFlashesWhiteLeavesAndReplays) {
  for (int i = 0; i < 100; ++i) Frame();  // the opening flight
  Click("TW_Picture_Challenge_02");
  // Slots count from 0, so the second picture is slot 1, which holds id 2.
  EXPECT_EQ(room_->SelectedSlot(), 1);
  EXPECT_FALSE(room_->PendingStart()) << "the first click only flies there";
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_FLOAT_EQ(room_->Focus(), 1.0f);
  // From turn 100 to 5000 at 100 ms a turn is 490 s, or 8 min 10 s; progress 0.875 is cut to 87,
  // not rounded up.
  EXPECT_EQ(room_->TimeLine(), u"Time 00:08:10  Done 87%");
  Click("TW_Picture_Challenge_02");
  ASSERT_TRUE(room_->PendingStart());
  EXPECT_EQ(fade_.colour, 0xFFFFFFFFu);
  EXPECT_TRUE(replayed_.empty()) << "not before the screen is white";
  // Stops at the first replay, and after 30 frames (1.5 s) at the latest, so a replay that never
  // comes fails the checks below instead of hanging.
  for (int i = 0; i < 30 && replayed_.empty(); ++i) Frame();
  EXPECT_EQ(leaves_, 1);
  EXPECT_EQ(replayed_, std::vector<int32_t>{2});
}

TEST_F(Challenges, ACompleteChallengeShowsItsTimeAndCannotStart) {
  int32_t h = 0, m = 0, s = 0;
  // Slot 2 holds the completed id 3: its clock stopped at turn 1300, so 1200 turns of 100 ms give
  // 120 s, whatever the current turn.
  ChallengeRoom::Elapsed(*snapshots_.Get(2), 99999, 100, &h, &m, &s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 200) << "00:02:00 however long after";
  room_->Start(2);
  EXPECT_FALSE(room_->PendingStart());
  room_->Start(7);
  EXPECT_FALSE(room_->PendingStart()) << "no snapshot there";
}

}  // namespace
