// The challenge room in the game's frame: "veldmark -NEWGAME" on the world
// our tools write, headless; after a few turns three challenges are stored
// (as the scripts' snapshots store them: the first silver, the second gold,
// the third completed), the player sees the hub once and then enters the
// temple straight into the challenge room. After its opening flight the
// frame shows each stored challenge's frame in its metal (data/citadel/
// rooms.txt) and the start button of an unfinished one, while a completed
// challenge has no button and an empty slot shows the wall; the view is
// turned by the left arrow key until each is in front. A click on the
// second challenge's picture, through the window's own events, flies the
// camera up to it; a second click there flashes the screen white and
// leaves the temple, the camera the land's again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/temple/challengeroom.h"
#include "game/temple/innercamera.h"
#include "game/temple/templedata.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/temple_input.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFrames = 4000;
constexpr int kMostTurns = 60;
constexpr uint32_t kWall = 0x7890a8;

// What shows at a control's place, and what does not: its part colour
// and not the wall when shown, the wall and not its colour when hidden.
struct Look {
  const char* control;
  uint32_t colour, notColour;
};
constexpr Look kLooks[] = {
    {"TW_FRAME_CHALLENGE_SILVER_01", 0xc0c0c8, kWall},  // the first, silver
    {"TW_Button_Challenge_01", 0xb04830, kWall},        // unfinished: its start button
    {"TW_FRAME_CHALLENGE_GOLD_02", 0xe0b040, kWall},    // the second, gold
    {"TW_Button_Challenge_03", kWall, 0xb04830},        // completed: no button
    {"TW_FRAME_CHALLENGE_04", kWall, 0x8a7040},         // no fourth challenge
};
constexpr int kReach = 2;

struct LookSeen {
  bool onScreen = false;
  long looked = 0, coloured = 0, other = 0;
  int turns = 0;
};

class ChallengeVisit : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 30000) Finish(game);  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      const int32_t turn = static_cast<int32_t>(game.State().data.gameTurn);
      for (int32_t id = 1; id <= 3; ++id) {
        SnapshotInput in;
        in.id = id;
        in.scriptName = "Race";
        in.titleText = 100 + id;
        in.progress = 0.5f;
        in.gold = id == 2 ? 1 : 0;
        TempleData().snapshots.AddOrUpdate(in, 0, nullptr, nullptr, true, turn);
      }
      SnapshotInput done;
      done.id = 3;
      done.progress = 1.0f;
      TempleData().snapshots.AddOrUpdate(done, 0, nullptr, nullptr, false, turn + 1200);
      stored = TempleData().snapshots.Count();
      game.EnterTemple(kTempleHub, true);
      stage = 1;
    } else if (stage == 1 && ++waited == 3) {
      // The room opens once the hub has been seen.
      game.LeaveTemple();
      stage = 2;
    } else if (stage == 2) {
      game.EnterTemple(kTempleChallengeRoom, true);
      entered = game.interior.CurrentRoom() == kTempleChallengeRoom;
      stage = 3;
      waited = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage < 3 || stage >= 9) return;
    auto* room = dynamic_cast<ChallengeRoom*>(&game.interior.RoomAt(kTempleChallengeRoom));
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (room == nullptr || room->Camera() == nullptr || back == nullptr) return Finish(game);
    const int w = back->Width(), h = back->Height();
    if (stage == 3) {
      // The opening flight, then each control looked at.
      if (room->Camera()->state == InnerCamera::kPath && ++waited < kMostFrames) return;
      if (look == std::size(kLooks)) {
        stage = 4;
        return;
      }
      LookSeen& s = seen[look];
      int32_t x = 0, y = 0;
      if (s.turns > kMostTurns) {
        ++look;
        return;
      }
      if (!input.TurnUntilSeen(room->Scene().SubMeshes(), kLooks[look].control, w, h, &x, &y, &s.turns)) return;
      s.onScreen = true;
      const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
      if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
        testsupport::WritePpm(std::string(keep) + ".challenge-look" + std::to_string(look) + ".ppm", w, h, px);
      const std::array<Rgb, 1> colour = {Hex(kLooks[look].colour)}, other = {Hex(kLooks[look].notColour)};
      for (int j = y - kReach; j <= y + kReach; ++j)
        for (int i = x - kReach; i <= x + kReach; ++i) {
          ++s.looked;
          const Rgb p = Widen565(px[static_cast<size_t>(j) * w + i]);
          s.coloured += IsLit(p, colour) ? 1 : 0;
          s.other += IsLit(p, other) ? 1 : 0;
        }
      ++look;
    } else if (stage == 4 || stage == 6) {
      // A click on the second challenge's picture: the first flies to it,
      // the second (the camera there) starts it.
      if (!clicking) {
        if (turns > kMostTurns) return Finish(game);
        if (!input.TurnUntilSeen(room->Scene().SubMeshes(), "TW_Picture_Challenge_02", w, h, &clickX, &clickY, &turns))
          return;
        clicking = true;
      }
      if (!input.Click(clickX, clickY)) return;
      clicking = false;
      if (stage == 4) selected = room->SelectedSlot();
      else started = room->PendingStart(), flashColour = game.interior.Fade().colour;
      ++stage;
      waited = 0;
    } else if (stage == 5) {
      if (room->PictureCamera()->progress < 1.0f && ++waited < kMostFrames) return;
      focus = room->PictureCamera()->progress;
      stage = 6;
    } else if (stage == 7) {
      // The flash, then the temple left.
      if (game.templeState == 1 && ++waited < kMostFrames) return;
      left = game.templeState == 0;
      stage = 8;
      waited = 0;
    } else if (stage == 8 && ++waited == 5) {
      const GCamera* own = TheCamera();
      const TW3DVector a = TW3DCamera::Get().eye, b = own != nullptr ? own->EyeValue() : TW3DVector{1e9f, 0, 0};
      landAgain = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1.0f;
      stage = 9;
      TWWin::RequestClose();
    }
  }

  void Finish(GGame& game) {
    if (stage >= 9) return;
    failedAt = stage;
    stage = 10;
    if (game.templeState == 1) game.LeaveTemple();
    TWWin::RequestClose();
  }

  testsupport::TempleInput input;
  int frames = 0, stage = 0, waited = 0, turns = 0, failedAt = -1;
  size_t look = 0;
  std::array<LookSeen, std::size(kLooks)> seen{};
  int32_t stored = 0, selected = -1, clickX = 0, clickY = 0;
  uint32_t flashColour = 0;
  float focus = 0.0f;
  bool entered = false, clicking = false, started = false, left = false, landAgain = false;
};

TEST(ChallengeRoomFrame, StoredChallengesShowTheirFramesAndAClickTwiceStartsOne) {
  ChallengeVisit visit;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-challenge-room-frame", &visit));

  ASSERT_EQ(visit.stage, 9) << "the frames did not run (" << visit.frames << " frames, stopped at stage "
                            << visit.failedAt << ")";
  EXPECT_EQ(visit.stored, 3);
  EXPECT_TRUE(visit.entered);
  for (size_t k = 0; k < std::size(kLooks); ++k) {
    const LookSeen& s = visit.seen[k];
    SCOPED_TRACE(kLooks[k].control);
    std::printf("%s: %ld of %ld pixels its colour, %ld the other, %d turns\n", kLooks[k].control, s.coloured,
                s.looked, s.other, s.turns);
    ASSERT_TRUE(s.onScreen) << "turned into view";
    EXPECT_GE(s.coloured, s.looked * 2 / 3) << "what shows at its place";
    EXPECT_LE(s.other, s.looked / 3) << "what does not";
  }
  EXPECT_EQ(visit.selected, 1) << "the first click chose the second challenge";
  EXPECT_FLOAT_EQ(visit.focus, 1.0f) << "the camera flew up to it";
  EXPECT_TRUE(visit.started) << "the second click starts it";
  EXPECT_EQ(visit.flashColour, 0xFFFFFFFFu) << "with a white flash";
  EXPECT_TRUE(visit.left) << "the temple is left";
  EXPECT_TRUE(visit.landAgain) << "and the camera is the land's";
}

}  // namespace
