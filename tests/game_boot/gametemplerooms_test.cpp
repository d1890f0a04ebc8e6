// The game's temple rooms over its interior: shown while the temple state is
// 1, the door's and a script's entering reach the game (the door at the hub,
// room 0), leaving too, and the current room's tool tip is read only inside.
#include "game/boot/gametemplerooms.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/temple/templemanager.h"

namespace {

struct Host final : TempleHost {
  bool GameOver() override { return false; }
  int32_t BoundAction(int32_t, int32_t) override { return 0; }
  void LeaveTemple() override {}
};

struct TipRoom final : TempleRoom {
  void GetToolTip(int32_t* kind, int32_t* text, int32_t* parameter) override {
    *kind = 2;
    *text = 3733;
    *parameter = 7;
  }
};

TEST(GameTempleRooms, EnteringLeavingAndTheRoomsTipGoThroughTheGame) {
  Host host;
  Temple interior(host);
  interior.SetRoom(kTempleHub, std::make_unique<TipRoom>());
  int32_t state = 0;
  std::vector<std::pair<int32_t, int32_t>> entered;
  int32_t left = 0;
  GameTempleRooms rooms(
      interior, state, [&](int32_t room, int32_t value) { entered.emplace_back(room, value); }, [&] { ++left; });
  rooms.Start();
  EXPECT_TRUE(rooms.Exists());
  EXPECT_FALSE(rooms.TempleShown());
  // Outside, no tip is read.
  rooms.ShowTempleRoomTip();
  EXPECT_EQ(rooms.ShownTip()[1], 0);
  // The door takes this machine's view in at the hub; a script at its room.
  TempleRooms& asked = rooms;
  asked.EnterByDoor();
  asked.ScriptEnterTemple(5, 1);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[0], std::make_pair(0, 0));
  EXPECT_EQ(entered[1], std::make_pair(5, 1));
  state = 1;
  EXPECT_TRUE(rooms.TempleShown());
  EXPECT_EQ(rooms.TempleState(), 1);
  rooms.ShowTempleRoomTip();
  EXPECT_EQ(rooms.ShownTip()[0], 2);
  EXPECT_EQ(rooms.ShownTip()[1], 3733);
  EXPECT_EQ(rooms.ShownTip()[2], 7);
  asked.ScriptLeaveTemple();
  EXPECT_EQ(left, 1);
  rooms.Tick();
  rooms.Tick();
  EXPECT_EQ(rooms.Ticks(), 2);
  rooms.Stop();
  EXPECT_FALSE(rooms.Exists());
}

}  // namespace
