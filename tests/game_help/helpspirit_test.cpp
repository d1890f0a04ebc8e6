// The spirits follow the things they point and look at each turn: pointing
// at a thing goes on at where the thing stands (raised by its display
// height) until the thing is removed, then stops at the next turn; looking
// at a thing that is not active changes nothing, not even the look target;
// the good spirit (kind 1) is character 0 and any other kind character 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameunits.h"
#include "game/help/helpspirit.h"
#include "tests/support/game_heap.h"

namespace {

class RecordingControl final : public AdviserControl {
 public:
  void Appear(int32_t c) override { Log("appear", c); }
  void AppearInPlace(int32_t c) override { Log("appear in place", c); }
  void Vanish(int32_t c) override { Log("vanish", c); }
  void FlyHome(int32_t c) override { Log("fly home", c); }
  bool IsAway(int32_t) const override { return false; }
  void Interject(int32_t, bool) override {}
  void GlideNear(int32_t, float, float, int32_t, float) override {}
  bool IsGesturing(int32_t) const override { return false; }
  void ClingNear(int32_t, float, float) override {}
  void MoveNear(int32_t, int32_t, int32_t) override {}
  void LookAtWorldPoint(int32_t c, const TW3DVector&) override { Log("look", c); }
  void PointAtWorldPoint(int32_t c, const TW3DVector& at, int32_t argument, float size, float height) override {
    Log("point " + std::to_string(argument), c);
    pointedAt = at;
    EXPECT_FLOAT_EQ(size, 8.0f);
    EXPECT_FLOAT_EQ(height, 5.0f);
  }
  void PointAtScreenPoint(int32_t, int32_t, int32_t) override {}
  void StopPointing(int32_t c) override { Log("stop pointing", c); }
  void StopLooking(int32_t c) override { Log("stop looking", c); }
  void Speak(int32_t, int32_t) override {}
  void StopSpeech(int32_t) override {}
  bool IsSpeakingOrJustSpoke(int32_t) override { return false; }
  bool HasLine(int32_t) const override { return false; }
  void Update(float, float) override {}
  float Visibility(int32_t) const override { return 1.0f; }
  void ScreenPoint(int32_t, float* x, float* y) const override { *x = *y = 0.0f; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }

  void Log(const std::string& what, int32_t c) { calls.push_back(what + " " + std::to_string(c)); }
  std::vector<std::string> calls;
  TW3DVector pointedAt{0.0f, 0.0f, 0.0f};
};

class HelpSpiritTest : public testsupport::GameHeapTest {
 protected:
  GameThingWithPos* MakeThing(float x, float z) {
    auto* t = new (__FILE__, __LINE__) GameThingWithPos();
    t->position = MapCoords(WorldToMapUnits(x), WorldToMapUnits(z));
    return t;
  }
  RecordingControl control;
};

TEST_F(HelpSpiritTest, PointingFollowsItsThingUntilTheThingIsRemoved) {
  HelpSpirit evil(2, &control);
  ASSERT_EQ(evil.Character(), 1);
  EXPECT_EQ(HelpSpirit(1, &control).Character(), 0);
  EXPECT_EQ(HelpSpirit(3, &control).Character(), 1) << "any kind but 1 is the evil one";
  GameThingWithPos* thing = MakeThing(20.0f, 30.0f);
  evil.PointAtThing(thing, 4);
  EXPECT_EQ(evil.PointingTarget(), thing);
  EXPECT_EQ(control.calls, (std::vector<std::string>{"appear 1", "point 4 1"}));
  EXPECT_NEAR(control.pointedAt.x, 20.0f, 0.01f);
  EXPECT_NEAR(control.pointedAt.z, 30.0f, 0.01f);
  // Each turn it points again at where the thing now stands.
  thing->position = MapCoords(WorldToMapUnits(25.0f), WorldToMapUnits(30.0f));
  control.calls.clear();
  evil.ProcessTurn();
  EXPECT_EQ(control.calls, (std::vector<std::string>{"point 4 1"}));
  EXPECT_NEAR(control.pointedAt.x, 25.0f, 0.01f);
  // Removed: the next turn stops the pointing, and the one after does nothing.
  thing->flags |= kThingRemoved;
  control.calls.clear();
  evil.ProcessTurn();
  EXPECT_EQ(control.calls, (std::vector<std::string>{"stop pointing 1"}));
  EXPECT_EQ(evil.PointingTarget(), nullptr);
  control.calls.clear();
  evil.ProcessTurn();
  EXPECT_TRUE(control.calls.empty());
  thing->flags &= static_cast<uint8_t>(~kThingRemoved);
  thing->Remove(true);
}

TEST_F(HelpSpiritTest, LookingAtAnInactiveThingChangesNothing) {
  HelpSpirit good(1, &control);
  GameThingWithPos* watched = MakeThing(5.0f, 5.0f);
  GameThingWithPos* gone = MakeThing(9.0f, 9.0f);
  good.LookAtThing(watched);
  ASSERT_EQ(good.LookTarget(), watched);
  gone->flags |= kThingRemoved;
  control.calls.clear();
  good.LookAtThing(gone);
  good.LookAtThing(nullptr);
  EXPECT_TRUE(control.calls.empty()) << "no appearing, no looking";
  EXPECT_EQ(good.LookTarget(), watched) << "the look target kept";
  good.ProcessTurn();
  EXPECT_EQ(control.calls, (std::vector<std::string>{"look 0"}));
  gone->flags &= static_cast<uint8_t>(~kThingRemoved);
  gone->Remove(true);
  watched->Remove(true);
}

}  // namespace
