// The key and mouse bindings: defaults with and without a wheel, rebinding
// that moves a key from one action to another, left and right modifier keys
// alike, the restriction sets the scripts switch, the mouse and key edges of
// the hand's two buttons, the wheel, the texts, and the profile's values
// (a round trip; a missing or out-of-range value keeps the defaults).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "game/player/keybindings.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

class FakeDevices : public KeyBindingDevices {
 public:
  bool KeyDown(int32_t code) override { return down.count(code) != 0; }
  uint32_t Milliseconds() override { return ms; }
  bool InputBlocked() override { return blocked; }
  std::u16string KeyName(int32_t code) override {
    switch (code) {
      case 29: case 157: return u"Ctrl";
      case 31: return u"S";
      case 42: case 54: return u"Shift";
      default: return u"K" + std::u16string(1, static_cast<char16_t>(u'0' + code % 10));
    }
  }
  std::u16string Text(int32_t number) override {
    switch (number) {
      case 2680: return u"Left Button";
      case 2681: return u"Right Button";
      case 2678: return u"Chat";
      case 6661: return u"Quick Save";
      default: return u"Text";
    }
  }
  std::set<int32_t> down;
  uint32_t ms = 1000;
  bool blocked = false;
};

class Bindings : public ::testing::Test {
 protected:
  void SetUp() override { b.SetDefaults(); }
  FakeDevices dev;
  KeyBindings b{&dev};
};

TEST_F(Bindings, DefaultsFollowTheWheel) {
  EXPECT_EQ(b.Mouse(1).code, kMouseLeft);
  EXPECT_EQ(b.Mouse(2).code, kMouseRight);
  EXPECT_EQ(b.Mouse(3).code, kMouseWheelDown);
  EXPECT_EQ(b.Mouse(4).code, kMouseWheelUp);
  EXPECT_EQ(b.Mouse(16).code, kMouseMiddle);
  EXPECT_EQ(b.Key(16).key, 0);
  EXPECT_EQ(b.Key(29).key, 31);
  EXPECT_EQ(b.Key(29).modifier, 29);
  EXPECT_EQ(b.GetActionMouseButtonMask(3), 8);
  EXPECT_EQ(b.GetActionMouseButtonMask(2), 2);

  b.mouse.hasWheel = false;
  b.SetDefaults();
  EXPECT_EQ(b.Key(16).key, 11);
  EXPECT_EQ(b.Mouse(16).code, kMouseNone);
  EXPECT_FALSE(b.HasKeyBinding(3));
  // Without bindings of their own, 3, 4 and 6 fall back to both hand buttons.
  for (int32_t action : {3, 4, 6}) {
    EXPECT_EQ(b.GetActionMouseButtonMask(action), 3) << action;
    EXPECT_TRUE(b.HasMouseBinding(action)) << action;
  }
  EXPECT_EQ(b.GetActionMouseButtonMask(7), -1);
  b.SetMouseBinding(2, kMouseMiddle);  // the hand's buttons no longer left and right
  EXPECT_EQ(b.GetActionMouseButtonMask(3), -1);
  EXPECT_FALSE(b.HasMouseBinding(-1));
}

TEST_F(Bindings, RebindingAKeyTakesItFromTheOtherAction) {
  EXPECT_EQ(b.GetBindingText(29), u"Ctrl + S");
  b.SetKeyBinding(5, 31, 29);
  EXPECT_EQ(b.FindActionByKey(31, 29), 5);
  EXPECT_FALSE(b.HasKeyBinding(29));
  EXPECT_EQ(b.GetBindingText(29), u"NO KEY ASSIGNED!");
  EXPECT_EQ(b.FormatAction(5), u"Chat : Ctrl + S ");
  // With a mouse binding the action shows it instead.
  b.SetMouseBinding(29, kMouseLeft);
  EXPECT_EQ(b.Mouse(1).code, kMouseNone) << "a mouse code has one action";
  EXPECT_EQ(b.GetBindingText(29), u"     (Left Button)");
  EXPECT_EQ(b.FormatAction(29), u"Quick Save :  " + b.GetMouseText(29));
  // Plain S still belongs to action 28: a modifier of 0 matches only 0.
  EXPECT_EQ(b.FindActionByKey(31, 0), 28);
  EXPECT_EQ(b.FindActionByKeyOnly(31), 5);
}

TEST(BindingKeys, FixedKeysAreNotAssignable) {
  for (int32_t code : {1, 15, 25, 59, 60, 156}) EXPECT_FALSE(KeyBindings::IsKeyAssignable(code)) << code;
  for (int32_t code : {2, 16, 57, 157, 200}) EXPECT_TRUE(KeyBindings::IsKeyAssignable(code)) << code;
}

TEST_F(Bindings, LeftAndRightModifiersAreOneKey) {
  dev.down = {42};  // left Shift; the binding is right Shift
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(15));
  EXPECT_EQ(b.FindActionByKey(42, 0), 15);
  dev.down = {157};  // right Ctrl; the binding is right Ctrl
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(6));
  EXPECT_EQ(b.FindActionByKey(31, 157), 29) << "Ctrl + S with the right Ctrl";
  dev.down = {157, 31};
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(29));
  dev.blocked = true;  // an open front-end box holds the input
  EXPECT_FALSE(b.IsActionActive(29));
}

TEST_F(Bindings, RestrictionsFollowTheScriptFlags) {
  dev.down = {203, 20, 57};  // Left arrow (7), T (5), Space (17)
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(7));
  EXPECT_TRUE(b.IsActionActive(17));

  b.cameraJumpsAllowed = 0;
  for (int32_t a = 0; a < kBindingActionCount; ++a) EXPECT_EQ(b.IsActionRestricted(a), a >= 17 && a <= 19) << a;
  EXPECT_FALSE(b.IsActionActive(17));
  EXPECT_TRUE(b.IsActionActive(7));

  b.actionsUnrestricted = 0;
  b.cameraJumpsAllowed = 1;
  for (int32_t a = 0; a < kBindingActionCount; ++a) {
    const bool restricted = a == 3 || a == 4 || (a >= 6 && a <= 19);
    EXPECT_EQ(b.IsActionRestricted(a), restricted) << a;
  }
  EXPECT_FALSE(b.IsActionActive(7));
  EXPECT_EQ(b.FindActionByKey(203, 0), -1);
  EXPECT_TRUE(b.IsActionActive(5));
  EXPECT_EQ(b.FindActionByKey(20, 0), 5);
  EXPECT_EQ(b.FindActionByKey(62, 0), 20);
  EXPECT_EQ(b.FindActionByKey(48, 0), 32);
  EXPECT_EQ(b.FindActionByMouse(kMouseLeft), 1);
  EXPECT_EQ(b.FindActionByMouse(kMouseWheelDown), -1);
}

TEST_F(Bindings, MouseEdgesOfTheHandButtons) {
  // Right press and release in one frame: one press, one release of action 2.
  b.mouse.events = 0x02 | 0x08;
  EXPECT_FALSE(b.PollPress(1));
  EXPECT_TRUE(b.PollPress(2));
  EXPECT_FALSE(b.PollPress(2)) << "latched";
  EXPECT_TRUE(b.PollRelease(2));
  EXPECT_FALSE(b.PollRelease(2));
  EXPECT_EQ(b.mouse.events, 0);

  // Left press; a double click latches without a second press; the release
  // comes once.
  b.mouse.events = 0x01;
  EXPECT_TRUE(b.PollPress(1));
  b.mouse.events = 0x04;
  EXPECT_TRUE(b.PollRelease(1));
  b.mouse.events = 0x10 | 0x01;
  EXPECT_TRUE(b.PollDoublePress(1));
  EXPECT_FALSE(b.PollDoublePress(1));
  EXPECT_FALSE(b.PollPress(1));
  b.mouse.events = 0x04;
  EXPECT_TRUE(b.PollRelease(1));
  // Other actions have no edges.
  b.mouse.events = 0xFF;
  EXPECT_FALSE(b.PollPress(16));
  EXPECT_FALSE(b.PollDoublePress(0));
}

TEST_F(Bindings, AKeyPressedTwiceWithinTheDoublePressTimeIsADoublePress) {
  b.SetKeyBinding(1, 57, 0);  // Space presses the first hand button
  struct Case {
    uint32_t gap;
    bool twice;
  };
  for (const Case c : {Case{249, true}, Case{250, false}, Case{600, false}}) {
    dev.down = {57};
    ASSERT_TRUE(b.PollPress(1));
    dev.down.clear();
    ASSERT_TRUE(b.PollRelease(1));
    dev.ms += c.gap;
    dev.down = {57};
    ASSERT_TRUE(b.PollPress(1));
    EXPECT_EQ(b.PollDoublePress(1), c.twice) << c.gap;
    EXPECT_FALSE(b.PollDoublePress(1)) << "reported once";
    EXPECT_FALSE(b.PollRelease(1)) << "still held";
    dev.down.clear();
    ASSERT_TRUE(b.PollRelease(1));
    dev.ms += 1000;
  }
}

TEST_F(Bindings, TheWheelGoesToTheZoomActionsTotal) {
  b.mouse.wheelAccumulator = -240;
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(3));
  EXPECT_FALSE(b.IsActionActive(4));
  EXPECT_EQ(b.mouse.wheelTotal, -240);
  EXPECT_EQ(b.mouse.wheelAccumulator, 0);
  b.mouse.wheelAccumulator = 120;
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(4));
  EXPECT_EQ(b.mouse.wheelTotal, -120);
  b.Refresh();
  EXPECT_FALSE(b.IsActionActive(4)) << "a notch counts once";
  b.mouse.held = 0x40;  // the middle button is the turn key
  b.Refresh();
  EXPECT_TRUE(b.IsActionActive(16));
}

class BindingProfiles : public Bindings {
 protected:
  void SetUp() override {
    Bindings::SetUp();
    setenv("VELDMARK_REGISTRY", (dir_.Path() / "registry").string().c_str(), 1);
    TWNetSetProfileRoot((dir_.Path() / "profiles").string());
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Binder"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Binder", false), TW_OK);
  }
  void TearDown() override { TWNetSetProfileRoot(""); }
  testsupport::TempDir dir_{"veldmark-bindings"};
};

TEST_F(BindingProfiles, BindingsRoundTripAndFaultyValuesKeepTheDefaults) {
  // A fresh profile has no values: every action keeps its defaults.
  b.SetKeyBinding(7, 30, 0);
  b.LoadFromProfile();
  EXPECT_EQ(b.Key(7).key, 203);

  b.SetKeyBinding(5, 31, 29);
  b.SetMouseBinding(0, kMouseMiddle);
  ASSERT_EQ(b.SaveToProfile(), 1);
  KeyBindings other(&dev);
  other.LoadFromProfile();
  for (int32_t a = 0; a < kBindingActionCount; ++a) {
    EXPECT_EQ(other.Key(a).key, b.Key(a).key) << a;
    EXPECT_EQ(other.Key(a).modifier, b.Key(a).modifier) << a;
    EXPECT_EQ(other.Mouse(a).code, b.Mouse(a).code) << a;
  }
  EXPECT_EQ(other.GetKeyText(5), u"Ctrl + S");

  // Out of range values (outside input) leave that action's defaults.
  ASSERT_EQ(TWNetSetCurrentProfileUlong("Key 5 Primary", 999), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("Key 0 Mouse Button", 6), TW_OK);
  other.LoadFromProfile();
  EXPECT_EQ(other.Key(5).key, 20);
  EXPECT_EQ(other.Key(5).modifier, 0);
  EXPECT_EQ(other.Mouse(0).code, kMouseNone);
  EXPECT_EQ(other.Key(0).key, 59);
  EXPECT_EQ(other.Mouse(16).code, kMouseNone) << "the middle button went to action 0";
  EXPECT_EQ(other.Mouse(2).code, kMouseRight) << "the others as saved";
}

}  // namespace
