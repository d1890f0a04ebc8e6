// The temple's interior driven through its input: entering fades in from
// dark with the hub current, Escape and the room keys move between rooms or
// leave, a visit for one room ends when another is asked for, a hub camera
// flying out through a way takes the player to its room or out of the
// temple, the fade's rules, and the haze every room is drawn in.
#include "game/temple/templemanager.h"

#include "game/temple/innercamera.h"
#include "tw3dlib/meshdraw/haze.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

struct Host final : TempleHost {
  bool over = false;
  int32_t leaves = 0;
  std::map<int32_t, int32_t> bindings;  // key -> action
  float alignment = 0.0f;
  bool GameOver() override { return over; }
  float LandAlignment() override { return alignment; }
  int32_t BoundAction(int32_t key, int32_t modifierKey) override {
    auto it = bindings.find(key * 100 + modifierKey);
    return it != bindings.end() ? it->second : 0;
  }
  void LeaveTemple() override { ++leaves; }
};

struct CountingRoom final : TempleRoom {
  bool ready = true;
  int32_t loads = 0, unloads = 0, entered = 0, ticks = 0, scenes = 0, doorLayers = 0;
  float fogStart = 30.0f, fogEnd = 80.0f;
  // A range the room takes as each scene drawing starts (none: {0, 0}).
  float sceneFog[2] = {};
  // The haze's range when the scene and the door layer were last drawn.
  float sceneHaze[2] = {}, doorHaze[2] = {};
  float FogStart() const override { return fogStart; }
  float FogEnd() const override { return fogEnd; }
  void BeginScene() override {
    if (sceneFog[1] > 0.0f) fogStart = sceneFog[0], fogEnd = sceneFog[1];
  }
  bool IsReady() override { return ready; }
  void Entered() override { ++entered; }
  void Load() override { ++loads; }
  void Unload() override { ++unloads; }
  void Tick(float) override { ++ticks; }
  int32_t DrawScene() override {
    ++scenes;
    sceneHaze[0] = TW3DHaze::Start(), sceneHaze[1] = TW3DHaze::End();
    return -1;
  }
  void DrawDoorLayer() override {
    ++doorLayers;
    doorHaze[0] = TW3DHaze::Start(), doorHaze[1] = TW3DHaze::End();
  }
  InnerCamera* camera = nullptr;
  InnerCamera* Camera() override { return camera; }
};

class TempleTest : public ::testing::Test {
 protected:
  TempleTest() {
    for (int32_t i = 0; i < kTempleRoomCount; ++i) {
      auto room = std::make_unique<CountingRoom>();
      rooms_[static_cast<size_t>(i)] = room.get();
      temple_.SetRoom(i, std::move(room));
    }
  }
  // One frame as the game runs it: the fade, then the rooms.
  void Frame(float dt = 0.05f) {
    temple_.DrawFade(dt);
    temple_.Update(dt);
  }
  Host host_;
  Temple temple_{host_};
  std::array<CountingRoom*, kTempleRoomCount> rooms_{};
};

TEST_F(TempleTest, EnteringFadesInFromDarkWithTheHubCurrent) {
  temple_.Enter(0, false);
  EXPECT_TRUE(temple_.Inside());
  EXPECT_EQ(temple_.CurrentRoom(), kTempleHub);
  EXPECT_EQ(rooms_[0]->entered, 1);
  EXPECT_EQ(rooms_[0]->loads, 2) << "entered, and loaded again as the hub behind every room";
  std::vector<float> levels;
  std::vector<int> alphas;
  for (int k = 0; k < 30; ++k) {
    Frame();
    levels.push_back(temple_.Fade().level);
    alphas.push_back(temple_.Fade().Alpha());
  }
  EXPECT_NEAR(levels[0], 1.15f, 1e-5f);
  EXPECT_NEAR(levels[3], 1.0f, 1e-5f);
  EXPECT_EQ(alphas[2], 255) << "still covered above 1";
  EXPECT_LT(alphas[4], 255);
  EXPECT_EQ(levels.back(), 0.0f);
  EXPECT_GE(temple_.Fade().finished, 1) << "each step at rest counts a finished fade";
  EXPECT_EQ(temple_.Fade().colour, 0u) << "a fade down to 0 clears its colour";
  EXPECT_EQ(rooms_[0]->ticks, 30);
  // Entering again while inside changes nothing.
  temple_.Enter(3, true);
  EXPECT_EQ(temple_.CurrentRoom(), kTempleHub);
}

TEST_F(TempleTest, EscapeLeavesTheHubAndReturnsToItFromTheRooms) {
  host_.bindings[30 * 100 + 0] = 23;  // a key bound to the saved-games room
  temple_.Enter(0, false);
  ASSERT_TRUE(temple_.HandleKey(30, 0));
  EXPECT_EQ(temple_.CurrentRoom(), kTempleSavedGamesRoom);
  EXPECT_FLOAT_EQ(temple_.Fade().level, 1.2f) << "a room key fades in from dark";
  ASSERT_TRUE(temple_.HandleKey(kTempleEscapeKey, 0));
  EXPECT_EQ(temple_.CurrentRoom(), kTempleHub);
  EXPECT_EQ(host_.leaves, 0);
  ASSERT_TRUE(temple_.HandleKey(kTempleEscapeKey, 0));
  EXPECT_EQ(host_.leaves, 1);
  // Going to the current room changes nothing, and no fade starts.
  temple_.Fade().level = 0.0f;
  EXPECT_FALSE(temple_.GoToRoom(kTempleHub));
  EXPECT_EQ(temple_.Fade().level, 0.0f);
  // A room that is not ready is not entered.
  rooms_[2]->ready = false;
  EXPECT_FALSE(temple_.GoToRoom(2));
  EXPECT_EQ(temple_.CurrentRoom(), kTempleHub);
}

TEST_F(TempleTest, FromAnotherRoomTheHubIsSeenThroughItsDoorLayer) {
  temple_.Enter(0, false);
  temple_.Render();
  EXPECT_EQ(rooms_[kTempleHub]->scenes, 1);
  EXPECT_EQ(rooms_[kTempleHub]->doorLayers, 0) << "in the hub, its own scene";
  ASSERT_TRUE(temple_.GoToRoom(kTempleCreditsRoom));
  temple_.Render();
  EXPECT_EQ(rooms_[kTempleCreditsRoom]->scenes, 1);
  EXPECT_EQ(rooms_[kTempleHub]->scenes, 1);
  EXPECT_EQ(rooms_[kTempleHub]->doorLayers, 1) << "the hub through its door";
}

// Each room is drawn in the haze of the current room's range (the hub
// through its door too), coloured by the light at two fifths and darkening
// by 100 of 256 at its end. A room that takes its own range as its scene
// drawing starts (as the creature room does) is in it from its first frame
// after another room's, and the next room has its own again.
TEST_F(TempleTest, TheRoomsAreDrawnInTheCurrentRoomsHazeInTheLightsColour) {
  for (int32_t i = 0; i < kTempleRoomCount; ++i) {
    rooms_[static_cast<size_t>(i)]->fogStart = 10.0f * static_cast<float>(i + 1);
    rooms_[static_cast<size_t>(i)]->fogEnd = 100.0f + 10.0f * static_cast<float>(i);
  }
  CountingRoom& creature = *rooms_[kTempleCreatureRoom];
  creature.fogStart = 60.0f, creature.fogEnd = 200.0f;  // the rooms' common range until its scene starts
  creature.sceneFog[0] = 40.0f, creature.sceneFog[1] = 150.0f;
  struct Case {
    int32_t room;
    float alignment;
    float start, end;  // the range the room is drawn in
    uint32_t farHaze;  // the haze colour added at its end (step 1023)
  };
  // A good or neutral land lights the interior white, an evil one red.
  const Case cases[] = {
      {kTempleHub, 0.0f, 10.0f, 100.0f, 0xFF666666u},
      {kTempleCreatureRoom, 0.0f, 40.0f, 150.0f, 0xFF666666u},
      {kTempleCreditsRoom, 2.0f, 70.0f, 160.0f, 0xFF664640u},
      {kTempleCreatureRoom, 0.0f, 40.0f, 150.0f, 0xFF666666u},
      {kTempleHub, 0.0f, 10.0f, 100.0f, 0xFF666666u},
  };
  temple_.Enter(0, false);
  for (const Case& c : cases) {
    host_.alignment = c.alignment;
    if (c.room != temple_.CurrentRoom()) ASSERT_TRUE(temple_.GoToRoom(c.room)) << c.room;
    temple_.Render();
    const CountingRoom& room = *rooms_[static_cast<size_t>(c.room)];
    EXPECT_FLOAT_EQ(TW3DHaze::Start(), c.start) << c.room;
    EXPECT_FLOAT_EQ(TW3DHaze::End(), c.end) << c.room;
    EXPECT_FLOAT_EQ(room.sceneHaze[0], c.start) << "set before the room is drawn, from its first frame: " << c.room;
    EXPECT_FLOAT_EQ(room.sceneHaze[1], c.end) << c.room;
    if (c.room != kTempleHub) {
      EXPECT_FLOAT_EQ(rooms_[kTempleHub]->doorHaze[0], c.start) << "the hub's door in the room's haze";
      EXPECT_FLOAT_EQ(rooms_[kTempleHub]->doorHaze[1], c.end);
    }
    EXPECT_EQ(TW3DHaze::Added(1023), c.farHaze) << c.room;
    EXPECT_EQ(TW3DHaze::Multiplier(1023), 0xFF9C9C9Cu) << "darkened to 156 of 255 at its end: " << c.room;
    EXPECT_EQ(TW3DHaze::Multiplier(0), 0xFFFFFFFFu) << c.room;
  }
}

TEST_F(TempleTest, RoomKeysFollowTheirTableAndStopWhenTheGameIsOver) {
  const int32_t rooms[6] = {0, 1, 2, 5, 4, 6};
  temple_.Enter(0, false);
  for (int32_t action = 25; action >= 20; --action) {
    EXPECT_TRUE(temple_.HandleRoomKey(action));
    EXPECT_EQ(temple_.CurrentRoom(), rooms[action - 20]) << action;
  }
  EXPECT_FALSE(temple_.HandleRoomKey(19));
  EXPECT_FALSE(temple_.HandleRoomKey(26));
  host_.over = true;
  EXPECT_FALSE(temple_.HandleRoomKey(22));
  EXPECT_EQ(temple_.CurrentRoom(), kTempleHub);
}

TEST_F(TempleTest, AVisitForOneRoomEndsWhenAnotherIsAsked) {
  temple_.SetEntryMode(kTempleVisitSavedGames);
  temple_.Enter(kTempleSavedGamesRoom, true);
  EXPECT_EQ(temple_.CurrentRoom(), kTempleSavedGamesRoom);
  // Escape in the saved-games room of a saved-games visit leaves at once.
  temple_.HandleKey(kTempleEscapeKey, 0);
  EXPECT_EQ(host_.leaves, 1);
  // Asking for the hub in this visit: the leave is requested and taken at
  // the end of the frame.
  temple_.GoToRoom(kTempleHub);
  EXPECT_TRUE(temple_.LeaveRequested());
  Frame();
  EXPECT_EQ(host_.leaves, 2);
  EXPECT_FALSE(temple_.LeaveRequested());
  temple_.Leave();
  EXPECT_FALSE(temple_.Inside());
  for (CountingRoom* room : rooms_) EXPECT_EQ(room->unloads, 1);
  EXPECT_EQ(temple_.Fade().colour, 0xFFFFFFFFu) << "the land fades in from white";
  EXPECT_FLOAT_EQ(temple_.Fade().level, 1.0f);
}

TEST_F(TempleTest, AFadeUpFallsBackAndTheCreatureRoomTimeStaysInItsRange) {
  TempleFade fade;
  fade.level = 0.0f;
  fade.target = 1.0f;
  fade.Advance(0.6f);
  EXPECT_FLOAT_EQ(fade.level, 0.6f);
  fade.Advance(0.6f);
  EXPECT_FLOAT_EQ(fade.level, 1.0f);
  EXPECT_EQ(fade.target, 0.0f) << "a fade up is followed by one down";
  fade.Advance(0.5f);
  EXPECT_FLOAT_EQ(fade.level, 0.5f);
  temple_.Enter(1, true);
  for (int i = 0; i < 100; ++i) Frame(0.1f);
  EXPECT_EQ(temple_.CreatureRoomTime(), 2032);
  temple_.GoToRoom(kTempleHub);
  for (int i = 0; i < 100; ++i) Frame(0.1f);
  EXPECT_EQ(temple_.CreatureRoomTime(), 0);
}

// The hub's camera on its way out: turned to the door the room behind it is
// shown and its leaves open; through it, that room is current; through the
// exit, the screen fades to white and the game leaves the temple.
TEST_F(TempleTest, TheHubsFlightOutTakesThePlayerToItsRoomOrOutOfTheTemple) {
  for (const int32_t target : {kTempleSavedGamesRoom, kNoTempleRoom}) {
    SCOPED_TRACE(target);
    host_.leaves = 0;
    InnerCamera camera;
    rooms_[kTempleHub]->camera = &camera;
    temple_.Enter(kTempleHub, true);
    camera.state = InnerCamera::kLeaving;
    camera.targetRoom = target;
    camera.outcome = 0;
    Frame();
    EXPECT_EQ(temple_.CurrentRoom(), kTempleHub) << "still turning to the way";
    camera.outcome = 1;
    Frame();
    EXPECT_EQ(temple_.HighlightRoom(), target == kNoTempleRoom ? kNoTempleRoom : target)
        << "the room behind the door is shown";
    camera.outcome = 2;
    if (target != kNoTempleRoom) {
      Frame();
      EXPECT_EQ(temple_.CurrentRoom(), target);
      EXPECT_EQ(host_.leaves, 0);
    } else {
      Frame();
      EXPECT_EQ(temple_.Fade().colour, 0xFFFFFFFFu) << "out into white";
      EXPECT_EQ(host_.leaves, 1) << "the temple is left";
    }
    rooms_[kTempleHub]->camera = nullptr;
    temple_.Leave();
  }
}

}  // namespace
