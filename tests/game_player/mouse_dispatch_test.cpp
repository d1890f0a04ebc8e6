// The frame's mouse dispatch: a press a key binding takes goes no further
// (neither the interface nor the temple's rooms see it, and the rest of the
// frame's events wait); a wheel turn no binding takes stays counted; in the
// temple's rooms the events become the room's messages and with no button
// event a pointer move goes to the room every frame; presses and releases
// are counted; the middle button's bits outlast the frame.
#include <vector>

#include "game/boot/interfacelink.h"
#include "tests/game_player/hand_fixture.h"
#include "twlib/input/tw_mouse.h"

namespace handtest {
namespace {

class MouseDispatch : public HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    MakeLocal();
    Point(200, 200);
    hooks.presses = &presses;
    hooks.releases = &releases;
    hooks.temple = [this](int32_t, int32_t, int32_t kind) { roomKinds.push_back(kind); };
  }
  int32_t Dispatch() { return DispatchMouseEvents(mouse, bindings, face, hooks); }

  MouseDispatchHooks hooks;
  std::vector<int32_t> offered;
  std::vector<int32_t> roomKinds;
  int32_t presses = 0, releases = 0;
};

TEST_F(MouseDispatch, ALeftPressTheBindingsTakeReachesNeitherTheInterfaceNorTheRoom) {
  hooks.takeBound = [this](int32_t code) {
    offered.push_back(code);
    return code == kMouseLeft;
  };
  Press(TWMouseLeftDown);
  Press(TWMouseRightDown);
  EXPECT_EQ(Dispatch(), 0) << "no message, not even the pointer's";
  EXPECT_EQ(offered, std::vector<int32_t>{kMouseLeft}) << "the right press waits for the next frame";
  EXPECT_EQ(presses, 1);
  // The next frame the right press (not taken) goes on to the interface:
  // the pointer message and the action button's press.
  offered.clear();
  EXPECT_EQ(Dispatch(), 2);
  EXPECT_EQ(offered, std::vector<int32_t>{kMouseRight});
  EXPECT_EQ(presses, 2);
  // The same press in the temple's rooms, untaken, is the room's click (3);
  // a taken one is not.
  hooks.frontEnd = true;
  Press(TWMouseRightUp);
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(roomKinds, std::vector<int32_t>{4}) << "the action button's release";
  roomKinds.clear();
  Press(TWMouseLeftDown);
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_TRUE(roomKinds.empty());
  // With no button event the room gets a pointer move every frame.
  for (int i = 0; i < 3; ++i) Dispatch();
  EXPECT_EQ(roomKinds, (std::vector<int32_t>{kMouseMessagePointerMove, kMouseMessagePointerMove,
                                             kMouseMessagePointerMove}));
}

TEST_F(MouseDispatch, AWheelTurnNoBindingTakesStaysAndATakenOneJoinsTheTotal) {
  bool takeWheel = false;
  hooks.takeBound = [&](int32_t code) {
    offered.push_back(code);
    return takeWheel && (code == kMouseWheelDown || code == kMouseWheelUp);
  };
  bindings.mouse.wheelAccumulator = -2;
  Dispatch();
  EXPECT_EQ(offered, std::vector<int32_t>{kMouseWheelDown});
  EXPECT_EQ(bindings.mouse.wheelAccumulator, -2);
  EXPECT_EQ(bindings.mouse.wheelTotal, 0);
  takeWheel = true;
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(bindings.mouse.wheelAccumulator, 0);
  EXPECT_EQ(bindings.mouse.wheelTotal, -2);
}

TEST_F(MouseDispatch, ModalInputTakesADoubleClickAndTheMiddleButtonsBitsStay) {
  hooks.takeBound = [](int32_t) { return false; };
  hooks.modal = true;
  Press(TWMouseLeftDouble);
  Press(TWMouseRightDouble);
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(bindings.mouse.events & TWMouseLeftDouble, 0);
  EXPECT_NE(bindings.mouse.events & TWMouseRightDouble, 0) << "one double click a frame";
  Dispatch();
  EXPECT_EQ(bindings.mouse.events & TWMouseRightDouble, 0);
  // Out of the modal input, every bit but the middle button's goes.
  hooks.modal = false;
  Press(TWMouseMiddleDown);
  Press(TWMouseLeftUp);
  Dispatch();
  EXPECT_EQ(bindings.mouse.events, TWMouseMiddleDown);
  // While the input is locked nothing is taken from the mouse.
  hooks.inputLocked = true;
  Press(TWMouseLeftDown);
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(mouse.Events & TWMouseLeftDown, TWMouseLeftDown);
}

}  // namespace
}  // namespace handtest
