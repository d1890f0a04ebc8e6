// The interface's drop-at-point event: the held thing is asked whether it
// may be dropped straight down at the land point, and only a yes sends
// command 20 with the point.
#include "tests/game_player/hand_fixture.h"

namespace handtest {
namespace {

class InterfaceDrop : public HandSession {};

int DropsAnywhere(Object*, GInterfaceStatus*, const MapCoords&) { return 1; }

}  // namespace

TEST_F(InterfaceDrop, TheHeldThingIsAskedBeforeTheDropIsSent) {
  MakeLocal();
  rock->RemoveFromMap();
  ASSERT_TRUE(face->Status()->PushHeld(rock));
  struct Case {
    const char* what;
    bool drops;
    int32_t x, y;  // the land point (0, 0: none)
    bool sent;
  };
  for (const Case& c : {Case{"a plain thing", false, 240, 260, false}, Case{"a thing that drops", true, 240, 260, true},
                        Case{"no land point", true, 0, 0, false}}) {
    rockOps_.canDropAtPoint = c.drops ? &DropsAnywhere : nullptr;
    recorder.sent.clear();
    face->UpdateLandPoint(c.x, c.y);
    face->events = kEventDropAtPoint;
    face->ProcessInput();
    recorder.TakeNew(game->packet.Bytes(), game->packet.WritePosition());
    EXPECT_EQ(LastSent(20) != nullptr, c.sent) << c.what;
  }
}

}  // namespace handtest
