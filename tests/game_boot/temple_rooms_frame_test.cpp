// The temple's other rooms in the game's frame: "veldmark -NEWGAME" on the
// world our tools write, headless; the player enters the temple at the hub,
// which these rooms open only after (before the hub has been seen they are
// not ready), and goes on into each room in turn as a player does, through
// the window's own events: the hub's view turned by the left arrow key
// until the room's way is in front, a click on the sign over it, the camera's
// flight out through the room's hub door, which opens before it. Near the
// end of the room's opening flight the frame shows that room's own mesh
// (its wall's colour over most of the screen, data/citadel/rooms.txt; each
// room's colour is its own, and its floor is its wall's colour darker), not
// another room's (the hub, drawn behind them, may show over their walls),
// seen from its camera; then the view, turned by the arrow key, shows each
// of the room's known controls in its colours at its place (a table of
// room, control, colours and place); Escape struck there goes back to the hub and struck
// again leaves the temple, and each time the camera is the land's again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/camera/gcamera.h"
#include "game/temple/hubroom.h"
#include "game/temple/innercamera.h"
#include "game/temple/templeroombase.h"
#include "game/temple/worldroomcamera.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/temple_input.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFramesInRoom = 4000;

// The rooms' "shell" lines: wall and floor colours; and the hub's sign over
// each room's way.
struct RoomLook {
  int32_t room;
  const char* name;
  uint32_t wall;
  const char* sign;
};
constexpr RoomLook kRooms[] = {
    {kTempleChallengeRoom, "challenge", 0x7890a8, "SIGN CHALLENGE"},
    {kTempleUniverseRoom, "multiplayer", 0x6a9a7a, "SIGN MULTIPLKAYER"},
    {kTempleOptionsRoom, "options", 0x9a7aa8, "SIGN OPTIONS"},
    {kTempleCreditsRoom, "credits", 0xb07878, "SIGN CREDITS"},
};
// The rooms' controls (their part lines in data/citadel/rooms.txt) as the
// frame shows them at their places: a scroll's page the parchment the world
// writer paints (its text in yellow over it), a credits sign its own colour
// with its label (in the labels' default colour), a control hidden (the
// challenge room's start button and frame of a slot without a challenge)
// the room's wall behind it (its colour dimmed by the room's light looks
// like a dark grey control's, so a hidden one is told by the wall's hue
// showing). The options and multiplayer rooms have no controls of their own
// (no options dialog, the multiplayer message unhooked).
struct ControlLook {
  int32_t room;
  const char* control;
  std::array<uint32_t, 3> colours;  // what shows at its place (0: none)
};
constexpr uint32_t kLight = 0xa88458, kDark = 0x4a3018, kTextYellow = 0xffff00, kChallengeWall = 0x7890a8;
constexpr ControlLook kControls[] = {
    {kTempleChallengeRoom, "TW_Scroll_Challenge", {kLight, kDark, kTextYellow}},
    {kTempleChallengeRoom, "TW_Button_Challenge_01", {kChallengeWall, 0, 0}},
    {kTempleChallengeRoom, "TW_FRAME_CHALLENGE_SILVER_02", {kChallengeWall, 0, 0}},
    {kTempleCreditsRoom, "TW_SCROLL_LIB01", {kLight, kDark, kTextYellow}},
    {kTempleCreditsRoom, "TW_SCROLL_LIB05", {kLight, kDark, kTextYellow}},
    {kTempleCreditsRoom, "SIGN CREDITS", {0xe8d8a0, 0xc8c832, 0}},
};
// Pixels either side of a control's place looked at.
constexpr int kControlReach = 3;

// The most turns of the hub's view before a way is in front.
constexpr int kMostTurns = 40;
// The hub's wall.
constexpr uint32_t kHubWall = 0xc8a878;

// Each pixel bright enough to tell its hue (a channel of 48 or more) goes
// to the candidate colour nearest it in hue (the channels' shares of their
// sum), when that is near (0.04); the counts by candidate.
template <size_t N>
std::array<long, N> ByHue(const std::vector<uint16_t>& px, const std::array<uint32_t, N>& candidates) {
  std::array<long, N> counts{};
  for (uint16_t p : px) {
    const Rgb c = Widen565(p);
    const int sum = c.r + c.g + c.b;
    if (std::max({c.r, c.g, c.b}) < 48 || sum == 0) continue;
    size_t best = N;
    double bestD = 0.04;
    for (size_t k = 0; k < N; ++k) {
      const Rgb w = Hex(candidates[k]);
      const double ws = w.r + w.g + w.b;
      const double d = std::max({std::abs(c.r / double(sum) - w.r / ws), std::abs(c.g / double(sum) - w.g / ws),
                                 std::abs(c.b / double(sum) - w.b / ws)});
      if (d < bestD) bestD = d, best = k;
    }
    if (best < N) ++counts[best];
  }
  return counts;
}

struct Seen {
  bool entered = false;
  int32_t current = -1;
  // The flight out: the way it took, the room it made for, and how far the
  // room's hub door opened before it.
  int32_t leavingFor = -1, turns = 0, pointed = -1;
  float doorOpened = 0.0f;
  bool escapeToHub = false;
  // Pixels in each room's wall colour, by kRooms, and in the hub's.
  std::array<long, std::size(kRooms)> walls{};
  long hub = 0, total = 0;
  bool landAgain = false;
};

// A control of kControls as the frame showed it.
struct ControlSeen {
  bool onScreen = false;
  long looked = 0, coloured = 0;
  int turns = 0;
  int32_t x = 0, y = 0;
};

class RoomVisits : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 20000) TWWin::RequestClose();  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      // Straight into the room before the hub was ever seen: not ready.
      if (visit == 0) {
        game.EnterTemple(kRooms[visit].room, true);
        refusedBeforeTheHub = game.interior.CurrentRoom() != kRooms[visit].room || !game.interior.RoomAt(kRooms[visit].room).IsReady();
        game.LeaveTemple();
      }
      game.EnterTemple(kTempleHub, true);
      stage = 10;
      waited = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage >= 10 && stage < 20) {
      ThroughTheHub(game);
      return;
    }
    if (stage == 1) {
      InnerCamera* camera = game.interior.RoomAt(kRooms[visit].room).Camera();
      // Near the end of the opening flight (4 s), the room seen from close
      // to its last key, before any room's own step takes the camera on.
      if (camera != nullptr && camera->state == InnerCamera::kPath && camera->time < 3.6f &&
          ++waited < kMostFramesInRoom)
        return;
      Seen& s = seen[visit];
      s.current = game.interior.CurrentRoom();
      const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
      if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
        testsupport::WritePpm(std::string(keep) + "." + kRooms[visit].name + ".ppm", TWWin::Screen().BackSurface()->Width(),
                              TWWin::Screen().BackSurface()->Height(), px);
      std::array<uint32_t, std::size(kRooms) + 1> candidates{};
      for (size_t k = 0; k < std::size(kRooms); ++k) candidates[k] = kRooms[k].wall;
      candidates[std::size(kRooms)] = kHubWall;
      const auto counts = ByHue(px, candidates);
      for (size_t k = 0; k < std::size(kRooms); ++k) s.walls[k] = counts[k];
      s.hub = counts[std::size(kRooms)];
      s.total = static_cast<long>(px.size());
      stage = 6;
      waited = 0;
      control = 0;
    } else if (stage == 6) {
      if (!LookAtControls(game)) return;
      stage = 4;
      waited = 0;
    } else if (stage == 4) {
      // Escape in the room goes back to the hub (the options room, which
      // has no dialog, may have sent the player there already).
      if (game.interior.CurrentRoom() != kTempleHub && !input.Key(testsupport::TempleInput::kEscape)) return;
      seen[visit].escapeToHub = game.templeState == 1 && game.interior.CurrentRoom() == kTempleHub;
      stage = 5;
    } else if (stage == 5) {
      // Escape in the hub leaves the temple.
      if (game.templeState == 1 && !input.Key(testsupport::TempleInput::kEscape)) return;
      if (game.templeState == 1) return;
      stage = 2;
      waited = 0;
    } else if (stage == 2 && ++waited == 5) {
      const GCamera* own = TheCamera();
      const TW3DVector a = TW3DCamera::Get().eye, b = own != nullptr ? own->EyeValue() : TW3DVector{1e9f, 0, 0};
      seen[visit].landAgain = game.templeState == 0 && std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1.0f;
      if (++visit == std::size(kRooms)) {
        stage = 3;
        TWWin::RequestClose();
      } else {
        stage = 0;
      }
    }
  }

  // Each of this room's controls of kControls: the view turned by the arrow
  // key until it is in front, then its place looked at; true once done.
  bool LookAtControls(GGame& game) {
    auto* room = dynamic_cast<TempleRoomBase*>(&game.interior.RoomAt(kRooms[visit].room));
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (room == nullptr || room->Camera() == nullptr || back == nullptr) return true;
    while (control < std::size(kControls) && kControls[control].room != kRooms[visit].room) ++control;
    if (control == std::size(kControls) || game.interior.CurrentRoom() != kRooms[visit].room) return true;
    // The opening flight over: the view turns only once the camera looks
    // about.
    if (room->Camera()->state == InnerCamera::kPath && ++waited < kMostFramesInRoom) return false;
    ControlSeen& c = controls[control];
    const int w = back->Width(), h = back->Height();
    int32_t x = 0, y = 0;
    if (c.turns <= kMostTurns && !input.TurnUntilSeen(room->Scene().SubMeshes(), kControls[control].control, w, h, &x, &y, &c.turns))
      return false;
    if (c.turns <= kMostTurns) {
      c.onScreen = true;
      c.x = x, c.y = y;
      const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
      if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
        testsupport::WritePpm(std::string(keep) + "." + kRooms[visit].name + "-control" + std::to_string(control) + ".ppm", w, h, px);
      std::array<Rgb, 3> colours{};
      size_t n = 0;
      for (uint32_t rgb : kControls[control].colours)
        if (rgb != 0) colours[n++] = Hex(rgb);
      for (size_t k = n; k < colours.size(); ++k) colours[k] = colours[0];
      for (int j = y - kControlReach; j <= y + kControlReach; ++j)
        for (int i = x - kControlReach; i <= x + kControlReach; ++i) {
          ++c.looked;
          c.coloured += IsLit(Widen565(px[static_cast<size_t>(j) * w + i]), colours) ? 1 : 0;
        }
    }
    ++control;
    waited = 0;
    return false;
  }

  // In the hub: its view turned by the arrow key until the room's way is in
  // front, a click on its sign, and the flight out through its door.
  void ThroughTheHub(GGame& game) {
    auto* hub = dynamic_cast<TempleHubRoom*>(&game.interior.RoomAt(kTempleHub));
    WorldRoomCamera* camera = hub != nullptr ? hub->HubCamera() : nullptr;
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (camera == nullptr || back == nullptr) {
      stage = 3;
      TWWin::RequestClose();
      return;
    }
    const int w = back->Width(), h = back->Height();
    Seen& s = seen[visit];
    if (stage == 10) {
      // The opening flight over, the pointer put by the screen's left side,
      // clear of the model and of the edges that tilt the view.
      if (camera->state != InnerCamera::kSettled && ++waited < kMostFramesInRoom) return;
      if (!input.MoveTo(w / 12, h / 2)) return;
      stage = 11;
      return;
    }
    if (stage == 11 || stage == 12) {
      if (stage == 11) {
        // The room's sign, over its way (the ways are picked on the wall
        // between heights 7 and 23): its box's middle in the hub's mesh.
        const TempleSubMeshTable& table = hub->Scene().SubMeshes();
        const TempleSubMeshEntry* e = table.Find(table.IndexOf(kRooms[visit].sign));
        if (e == nullptr) {
          stage = 3;
          TWWin::RequestClose();
          return;
        }
        TW3DVector c = e->BoxCentre();
        e->matrix.TransformPoint(c);
        float fx = 0, fy = 0, depth = 0;
        const bool inFront = TW3DCamera::ProjectToScreenF(c, &fx, &fy, &depth) == 2 && fx > w * 0.3f &&
                             fx < w * 0.7f && fy > h * 0.05f && fy < h * 0.95f;
        if (inFront) {
          wayX = static_cast<int32_t>(std::lround(fx)), wayY = static_cast<int32_t>(std::lround(fy));
          stage = 15;
          return;
        }
        if (s.turns >= kMostTurns) {
          stage = 3;
          TWWin::RequestClose();
          return;
        }
        ++s.turns;
        stage = 12;
      }
      // The left arrow, held a little, turns the room's view.
      if (!input.Hold(testsupport::TempleInput::kLeftArrow, 3)) return;
      stage = 11;
      return;
    }
    if (stage == 15) {
      // The pointer onto the sign: the hub reads it as the way under the
      // pointer.
      if (!input.MoveTo(wayX, wayY)) return;
      s.pointed = camera->pointedSector;
      stage = 13;
      return;
    }
    if (stage == 13) {
      if (!input.Click(wayX, wayY)) {
        if (camera->state == InnerCamera::kLeaving) s.leavingFor = camera->targetRoom;
        return;
      }
      if (camera->state == InnerCamera::kLeaving) s.leavingFor = camera->targetRoom;
      stage = 14;
      waited = 0;
      return;
    }
    // The flight out: the door opens before it, and the room is entered.
    s.doorOpened = std::max(s.doorOpened, game.interior.Doors().Parameter());
    if (game.interior.CurrentRoom() != kRooms[visit].room && ++waited < 300) return;
    s.entered = game.templeState == 1 && game.interior.CurrentRoom() == kRooms[visit].room;
    stage = 1;
    waited = 0;
  }

  testsupport::TempleInput input;
  int frames = 0, stage = 0, waited = 0;
  int32_t wayX = 0, wayY = 0;
  bool refusedBeforeTheHub = false;
  size_t visit = 0;
  std::array<Seen, std::size(kRooms)> seen{};
  size_t control = 0;
  std::array<ControlSeen, std::size(kControls)> controls{};
};

TEST(TempleRoomsFrame, EachRoomIsDrawnFromItsOwnMeshAndLeavingGivesTheLandBack) {
  RoomVisits visits;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-temple-rooms-frame", &visits));

  ASSERT_EQ(visits.stage, 3) << "the frames did not run (" << visits.frames << " frames, visit " << visits.visit << ")";
  EXPECT_TRUE(visits.refusedBeforeTheHub) << "the challenge room opens only once the hub has been seen";
  for (size_t k = 0; k < std::size(kRooms); ++k) {
    const RoomLook& room = kRooms[k];
    const Seen& s = visits.seen[k];
    SCOPED_TRACE(room.name);
    std::printf("%s: %d turns to its way; the door opened to %.2f; its colour %ld, the hub's %ld of %ld pixels\n",
                room.name, s.turns, s.doorOpened, s.walls[k], s.hub, s.total);
    EXPECT_EQ(WorldRoomCamera::SectorRoom(s.pointed), room.room) << "the pointer on its way";
    EXPECT_EQ(s.leavingFor, room.room) << "the click on its way flies out to it";
    EXPECT_GT(s.doorOpened, 0.5f) << "its hub door opens before the flight";
    EXPECT_TRUE(s.entered);
    EXPECT_EQ(s.current, room.room) << "the room entered is current";
    EXPECT_GE(s.walls[k], s.total / 5) << "its own mesh";
    // The hub, drawn behind the other rooms, may show over a room's wall.
    EXPECT_GT(s.walls[k], 2 * s.hub) << "its own mesh, not the hub's";
    for (size_t other = 0; other < std::size(kRooms); ++other)
      if (other != k) EXPECT_LT(s.walls[other], s.walls[k] / 4) << "not the " << kRooms[other].name << " room's";
    EXPECT_TRUE(s.escapeToHub) << "Escape in the room goes back to the hub";
    EXPECT_TRUE(s.landAgain) << "left, the camera is the land's";
  }
  for (size_t k = 0; k < std::size(kControls); ++k) {
    const ControlLook& look = kControls[k];
    const ControlSeen& c = visits.controls[k];
    SCOPED_TRACE(look.control);
    std::printf("%s: %ld of %ld pixels its colour at %d %d, %d turns\n", look.control, c.coloured, c.looked, c.x, c.y,
                c.turns);
    ASSERT_TRUE(c.onScreen) << "turned into view";
    EXPECT_GE(c.coloured, c.looked * 2 / 3) << "its colours at its place";
  }
}

}  // namespace
