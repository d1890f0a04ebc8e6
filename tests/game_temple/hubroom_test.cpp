// The hub's five check boxes over the default world's room files: each
// flag's checked box shows while it is on and its unchecked box while it is
// off; a click on the shown box switches the flag with its sound (62 on, 63
// off, at the box's pitch), influence also telling the game's copy; the
// hidden box of a pair takes no click; the shown box's tool tip; and a hub
// without the game's flags shows its boxes checked and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/temple/hubroom.h"
#include "tests/game_temple/room_files.h"
#include "tests/support/temp_dir.h"

namespace {

struct Played {
  int32_t sample, pitch;
  bool operator==(const Played&) const = default;
};

class HubBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    templetest::WriteDefaultRoomFiles(work_.Path());
    if (HasFatalFailure()) return;
    shared_.services.helpExists = [] { return true; };
    shared_.services.frameSeconds = [] { return 0.05f; };
  }
  std::unique_ptr<TempleHubRoom> MakeRoom(bool withFlags) {
    TempleHubServices s;
    if (withFlags) s.displayFlags = [this] { return &flags_; };
    s.playSample = [this](int32_t sample, int32_t pitch) { played_.push_back({sample, pitch}); };
    s.influenceShown = [this](bool on) { influence_.push_back(on); };
    auto room = std::make_unique<TempleHubRoom>("World Room", "main", shared_, TW3DVector{0, 0, 0}, 45.0f, std::move(s));
    room->Load();
    EXPECT_TRUE(room->Loaded()) << room->LastError();
    return room;
  }
  void Frame(TempleHubRoom& room, int32_t subMesh, int32_t kind = kTempleNoButton) {
    room.Tick(0.05f);
    room.UpdateControlStates();
    room.NotePicked(subMesh, {0, 0, 0});
    room.HandleMouse(320, 240, kind);
  }
  int32_t SubMesh(TempleHubRoom& room, const std::string& name) { return room.Scene().SubMeshes().IndexOf(name); }
  void Click(TempleHubRoom& room, const std::string& name) {
    const int32_t subMesh = SubMesh(room, name);
    ASSERT_GE(subMesh, 0) << name;
    Frame(room, subMesh);
    Frame(room, subMesh, kTemplePress);
    Frame(room, subMesh, kTempleRelease);
  }
  // The shown mode of a box this frame (-1: no such control).
  int32_t Shown(TempleHubRoom& room, const std::string& name) {
    room.UpdateControlStates();
    const int32_t subMesh = SubMesh(room, name);
    for (const TempleControlDrawState& s : room.DrawStates())
      if (s.subMesh == subMesh) return s.displayMode;
    return -1;
  }

  testsupport::WorkingDir work_{"veldmark-hub-boxes"};
  TempleRoomShared shared_;
  WorldRoomDisplayFlags flags_;
  std::vector<Played> played_;
  std::vector<bool> influence_;
};

struct Box {
  int32_t flag;
  const char* name;
  int32_t pitch;
  int32_t toolTip;
};

const Box kBoxes[] = {
    {WorldRoomDisplayFlags::kTemples, "Citadel", 100, 3729},
    {WorldRoomDisplayFlags::kCreatures, "Creature", 110, 3727},
    {WorldRoomDisplayFlags::kMagicActivity, "MagicActivity", 95, 3731},
    {WorldRoomDisplayFlags::kInfluence, "Influence", 105, 3730},
    {WorldRoomDisplayFlags::kChallenges, "Challenges", 108, 3728},
};

TEST_F(HubBoxes, EachBoxSwitchesOnlyItsFlagWithItsSoundAndShowsItsState) {
  auto room = MakeRoom(true);
  ASSERT_TRUE(room->Loaded());
  for (const Box& box : kBoxes) {
    SCOPED_TRACE(box.name);
    const std::string checked = std::string("TW_CheckBox_Display") + box.name + "_Checked";
    const std::string unchecked = std::string("TW_CheckBox_Display") + box.name + "_Unchecked";
    played_.clear();
    influence_.clear();
    EXPECT_EQ(Shown(*room, checked), 1);
    EXPECT_EQ(Shown(*room, unchecked), 0);
    // The shown box's tool tip.
    shared_.toolTip = {};
    Frame(*room, SubMesh(*room, checked));
    room->UpdateControlStates();
    EXPECT_EQ(shared_.toolTip.text, box.toolTip);
    // The hidden box of the pair takes no click.
    Click(*room, unchecked);
    EXPECT_EQ(flags_.flags[box.flag], 1);
    EXPECT_TRUE(played_.empty());

    Click(*room, checked);
    WorldRoomDisplayFlags expected;
    expected.flags[box.flag] = 0;
    EXPECT_EQ(flags_.flags, expected.flags) << "only its own flag";
    EXPECT_EQ(Shown(*room, checked), 0);
    EXPECT_EQ(Shown(*room, unchecked), 1);
    Click(*room, unchecked);
    EXPECT_EQ(flags_.flags[box.flag], 1);
    EXPECT_EQ(played_, (std::vector<Played>{{63, box.pitch}, {62, box.pitch}}));
    const std::vector<bool> told =
        box.flag == WorldRoomDisplayFlags::kInfluence ? std::vector<bool>{false, true} : std::vector<bool>{};
    EXPECT_EQ(influence_, told) << "the game's influence copy";
    EXPECT_EQ(Shown(*room, checked), 1);
  }
}

TEST_F(HubBoxes, WithoutTheGamesFlagsTheBoxesShowCheckedAndChangeNothing) {
  auto room = MakeRoom(false);
  ASSERT_TRUE(room->Loaded());
  EXPECT_EQ(Shown(*room, "TW_CheckBox_DisplayInfluence_Checked"), 1);
  Click(*room, "TW_CheckBox_DisplayInfluence_Checked");
  EXPECT_TRUE(played_.empty());
  EXPECT_TRUE(influence_.empty());
  EXPECT_EQ(Shown(*room, "TW_CheckBox_DisplayInfluence_Checked"), 1);
  // A flag out of range is no box's.
  room->SwitchDisplay(WorldRoomDisplayFlags::kCount, false);
  EXPECT_EQ(TempleHubRoom::SwitchPitch(-1), 0);
}

}  // namespace
