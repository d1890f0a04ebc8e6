// Letting a charge go with the drop gesture in a running game: "veldmark
// -NEWGAME" on the world our tools write. The scribble (the drop gesture's
// own shape, drawn point by point into the game's gesture trail as a pointer
// would leave it) is drawn twice over the first town's worship icon: first
// while the icon charges for the rival's hand, when the local hand has no
// charge to let go and the icon charges on; then while it charges for the
// local hand, when the game's gesture sends the release and the icon stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/boot/game.h"
#include "game/core/state/gamestate.h"
#include "game/player/gestureneighbours.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/support/frame_test_observer.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kFirstTurn = 20;
constexpr int32_t kWaitTurns = 4;  // for the gesture's command to come back and run

// The drop gesture's shape as data/world/gestures.txt draws it.
const std::vector<std::pair<float, float>> kScribble = {{0.0f, 0.10f}, {1.0f, 0.25f}, {0.0f, 0.40f},
                                                         {1.0f, 0.55f}, {0.0f, 0.70f}, {1.0f, 0.85f}};

class ReleaseFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;  // a turn a frame
    if (++frames > 3000) TWWin::RequestClose();  // never hang
    TWWin::Mouse().SetPosition(TWWin::Screen().Width / 2, TWWin::Screen().Height / 2);
    GameState& state = game.State();
    const int32_t turn = state.data.gameTurn;
    if (turn < kFirstTurn || stage >= 4) return;
    GInterfaceStatus* mine = state.players[0].GetFirstInterfaceStatus();
    // Another player's hand: the first other player that has one.
    GInterfaceStatus* rivals = nullptr;
    for (int32_t p = 1; p <= kNeutralPlayer && rivals == nullptr; ++p) rivals = state.players[p].GetFirstInterfaceStatus();
    if (icon == nullptr) {
      Town* town = state.people.FindTown(1);
      WorshipSite* site = town != nullptr ? town->worshipSite : nullptr;
      if (site == nullptr || site->icons.empty() || mine == nullptr || rivals == nullptr) return;
      icon = site->icons.front();
    }
    // A drawing stays on the trail for the game's next look at it; it is
    // drawn again each frame while its answer is awaited (a frame whose
    // camera moved empties the trail).
    switch (stage) {
      case 0:  // charging for the rival's hand: the local drop gesture has nothing to let go
        Charge(rivals);
        drawnTurn = turn;
        stage = 1;
        [[fallthrough]];
      case 1:
        if (turn < drawnTurn + kWaitTurns) {
          recognised[0] = Draw() || recognised[0];
          return;
        }
        keptForRival = icon->charging == 1 && icon->charger == rivals;
        TheGestureRecogniser().Reset();  // the first drawing is not drawn again
        Charge(mine);
        drawnTurn = turn;
        stage = 2;
        break;
      case 2:  // the trail's rest after the first drawing is over
        if (turn < drawnTurn + 2) return;
        stoppedBefore = icon->charging == 0;
        drawnTurn = turn;
        stage = 3;
        [[fallthrough]];
      case 3:
        if (icon->charging != 0 && turn < drawnTurn + kWaitTurns) {
          recognised[1] = Draw() || recognised[1];
          return;
        }
        released = icon->charging == 0 && icon->charger == nullptr;
        stage = 4;
        TWWin::RequestClose();
        break;
      default:
        break;
    }
  }

  void Charge(GInterfaceStatus* by) {
    icon->charging = 1;
    icon->charger = by;
    icon->level = -1;
    icon->storedCharge = 0.3f * icon->GetCost();
  }

  // The scribble 240 pixels across in the middle of the screen, about 60
  // samples, into the game's own trail; whether the trail recognises it.
  static bool Draw() {
    GestureRecogniser& trail = TheGestureRecogniser();
    trail.Reset();
    const float size = 240.0f;
    const float ox = static_cast<float>(TWWin::Screen().Width) / 2.0f - size / 2.0f;
    const float oy = static_cast<float>(TWWin::Screen().Height) / 2.0f - size / 2.0f;
    const TW3DVector world{2560.0f, 0.0f, 2140.0f};
    auto at = [&](std::size_t i) { return std::pair<float, float>{ox + kScribble[i].first * size, oy + kScribble[i].second * size}; };
    trail.AddPoint(world, static_cast<int32_t>(std::lround(at(0).first)), static_cast<int32_t>(std::lround(at(0).second)));
    for (std::size_t i = 1; i < kScribble.size(); ++i) {
      const auto a = at(i - 1), b = at(i);
      const int n = std::max(1, static_cast<int>(std::hypot(b.first - a.first, b.second - a.second) / 12.0f));
      for (int k = 1; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        trail.AddPoint(world, static_cast<int32_t>(std::lround(a.first + (b.first - a.first) * t)),
                       static_cast<int32_t>(std::lround(a.second + (b.second - a.second) * t)));
      }
    }
    return trail.IsRecognised(kGestureDropCancel);
  }

  WorshipSpellIcon* icon = nullptr;
  int frames = 0, stage = 0;
  int32_t drawnTurn = 0;
  bool recognised[2] = {false, false};
  bool keptForRival = false, stoppedBefore = true, released = false;
};

}  // namespace

TEST(GestureReleaseFrame, TheDropGestureLetsTheHandsChargeGoAndNoOtherHands) {
  ReleaseFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-gesture-release-frame", &shot));

  ASSERT_NE(shot.icon, nullptr) << "no worship icon on the land (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 4) << "the game ended before both drawings";
  EXPECT_TRUE(shot.recognised[0] && shot.recognised[1]) << "the trail took the scribble for the drop gesture";
  EXPECT_TRUE(shot.keptForRival) << "the rival's charge is not the local hand's to let go";
  EXPECT_FALSE(shot.stoppedBefore) << "the local charge ran on until the gesture";
  EXPECT_TRUE(shot.released) << "the drop gesture let the local hand's charge go";
}
