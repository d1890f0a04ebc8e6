/*
 * Keeps a table of actions, each bound to a key with an optional modifier and to a mouse code, and
 * answers which actions are held, pressed or released. The table is filled from built-in defaults,
 * then overlaid with the current profile. Refresh samples keys and mouse into pressed_, and
 * IsActionActive reads that sample, so its answers are as old as the last Refresh. Actions 1 and 2
 * also have edge state, which the Poll methods advance while consuming bits of mouse.events. Keys,
 * time and texts come through devices_.
 */
#include "game/player/keybindings.h"

#include <cstdio>

#include "platform/net/profiles.h"

namespace {

// An entry's position in kDefaults is its action number, so entries cannot be reordered without
// changing what every index test below means. A key or modifier of 0 means none, and text is a
// number for TextOf.
struct ActionDefault {
  int32_t key;
  int32_t modifier;
  int32_t mouse;
  int32_t text;
};

// Wheel-dependent entries (3, 4 and 16) are settled in SetDefaults.
constexpr ActionDefault kDefaults[kBindingActionCount] = {
    {59, 0, kMouseNone, 2654},  {0, 0, kMouseLeft, 2652},   {0, 0, kMouseRight, 2653},  {0, 0, kMouseNone, 2660},
    {0, 0, kMouseNone, 2659},   {20, 0, kMouseNone, 2678},  {157, 0, kMouseNone, 2661}, {203, 0, kMouseNone, 2655},
    {205, 0, kMouseNone, 2656}, {200, 0, kMouseNone, 2657}, {208, 0, kMouseNone, 2658}, {30, 0, kMouseNone, 2662},
    {16, 0, kMouseNone, 2663},  {44, 0, kMouseNone, 2664},  {22, 0, kMouseNone, 2665},  {54, 0, kMouseNone, 2666},
    {0, 0, kMouseNone, 2667},   {57, 0, kMouseNone, 2668},  {46, 0, kMouseNone, 2669},  {61, 0, kMouseNone, 2670},
    {62, 0, kMouseNone, 2671},  {63, 0, kMouseNone, 2672},  {64, 0, kMouseNone, 2673},  {65, 0, kMouseNone, 2674},
    {66, 0, kMouseNone, 2675},  {67, 0, kMouseNone, 2676},  {38, 0, kMouseNone, 2677},  {49, 0, kMouseNone, 2679},
    {31, 0, kMouseNone, 2686},  {31, 29, kMouseNone, 6661}, {38, 29, kMouseNone, 6660}, {47, 0, kMouseNone, 6667},
    {48, 0, kMouseNone, 6666},
};
constexpr int32_t kUnnamedAction = 6793;
constexpr char16_t kNoKey[] = u"NO KEY ASSIGNED!";

// The engine mouse's bits of a button code: held, click, release, double.
struct ButtonBits {
  // held is tested against mouse.held and the other three against mouse.events, so held and click
  // can share a value. A zero means the button has no such event.
  uint8_t held, click, release, twice;
};
ButtonBits BitsOf(int32_t code) {
  switch (code) {
    case kMouseLeft: return {0x01, 0x01, 0x04, 0x10};
    case kMouseRight: return {0x02, 0x02, 0x08, 0x20};
    case kMouseMiddle: return {0x40, 0x40, 0x80, 0};
    default: return {0, 0, 0, 0};
  }
}

int32_t MouseNameText(int32_t code) {
  switch (code) {
    case kMouseLeft: return 2680;
    case kMouseRight: return 2681;
    case kMouseMiddle: return 2682;
    case kMouseWheelUp: return 2683;
    case kMouseWheelDown: return 2684;
    default: return 0;
  }
}

bool UsesTwoButtonFallback(int32_t action) { return action == 3 || action == 4 || action == 6; }

// Tests and clears in one step, so an event is reported once. With bits 0x05 and bit 0x04 it
// returns true and leaves 0x01.
bool Take(uint8_t* bits, uint8_t bit) {
  if (bit == 0 || (*bits & bit) == 0) return false;
  *bits = static_cast<uint8_t>(*bits & ~bit);
  return true;
}

// Action 3 with "Primary" gives "Key 3 Primary". The number is part of the stored name, so
// renumbering actions would hand saved bindings to the wrong ones.
std::string ValueName(int32_t action, const char* what) {
  char name[48];
  std::snprintf(name, sizeof name, "Key %i %s", static_cast<int>(action), what);
  return name;
}

}  // namespace

// This numbering differs from BitsOf: the middle button is 4 here but 0x40 there. Left and right
// together make 3, the answer GetActionMouseButtonMask gives for the two-button fallback.
int32_t MouseCodeMask(int32_t code) {
  switch (code) {
    case kMouseLeft: return 1;
    case kMouseRight: return 2;
    case kMouseMiddle: return 4;
    case kMouseWheelDown: return 8;
    case kMouseWheelUp: return 16;
    default: return 0;
  }
}

// Used for comparing only. The table keeps the code as it was given, so a binding to 157 is stored
// as 157.
int32_t FoldSideKey(int32_t code) {
  switch (code) {
    case 54: return 42;   // right Shift
    case 184: return 56;  // right Alt
    case 157: return 29;  // right Ctrl
    default: return code;
  }
}

// Null selects the built-in defaults_. The pointer is kept, not owned, and already used here to
// fetch the placeholder names that stand until SetDefaults.
KeyBindings::KeyBindings(KeyBindingDevices* devices) : devices_(devices != nullptr ? devices : &defaults_) {
  for (Action& a : actions_) a.name = TextOf(kUnnamedAction).substr(0, 128);
}

// Names already in the table are not fetched again; action names follow the new devices only at
// the next SetDefaults.
void KeyBindings::SetDevices(KeyBindingDevices* devices) { devices_ = devices != nullptr ? devices : &defaults_; }

std::u16string KeyBindings::TextOf(int32_t number) const { return devices_->Text(number); }

std::u16string KeyBindings::KeyNameOf(int32_t code) const {
  if (code == 0) return std::u16string();
  return devices_->KeyName(code).substr(0, 16);
}

// Must run after a binding's codes change, because the text methods read these stored names and
// not the codes.
void KeyBindings::SetNames(Action& a) {
  a.key.keyName = KeyNameOf(a.key.key);
  a.key.modifierName = KeyNameOf(a.key.modifier);
  a.mouse.name = a.mouse.code != kMouseNone ? TextOf(MouseNameText(a.mouse.code)).substr(0, 128) : std::u16string();
}

// mouse.hasWheel must be settled before this call. With a wheel, action 16 gets the middle button
// and no key; without one it gets key 11 and no mouse code.
void KeyBindings::SetDefaults() {
  const bool wheel = mouse.hasWheel;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    const ActionDefault& d = kDefaults[k];
    Action& a = actions_[k];
    a.name = TextOf(d.text).substr(0, 128);
    a.key = KeyBinding{};
    a.key.key = d.key;
    a.key.modifier = d.modifier;
    a.mouse = MouseBinding{};
    a.mouse.code = d.mouse;
    if (k == 3) a.mouse.code = wheel ? kMouseWheelDown : kMouseNone;
    if (k == 4) a.mouse.code = wheel ? kMouseWheelUp : kMouseNone;
    if (k == 16) {
      a.key.key = wheel ? 0 : 11;
      a.mouse.code = wheel ? kMouseMiddle : kMouseNone;
    }
    SetNames(a);
  }
}

// Defaults go in first, so an action with no usable stored entry keeps them. All three values are
// read into locals before the table is touched: if only "Primary" is stored, the whole action
// stays at its default.
void KeyBindings::LoadFromProfile() {
  SetDefaults();
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    uint32_t key = 0, modifier = 0, code = 0;
    if (TWNetGetCurrentProfileUlong(ValueName(k, "Primary").c_str(), &key) != TW_OK) continue;
    if (TWNetGetCurrentProfileUlong(ValueName(k, "Primary Mod").c_str(), &modifier) != TW_OK) continue;
    if (TWNetGetCurrentProfileUlong(ValueName(k, "Mouse Button").c_str(), &code) != TW_OK) continue;
    // The profile is outside input: a code must name a key of the keyboard's
    // 256 entries or a mouse code, else the defaults stay.
    if (key > 255 || modifier > 255 || code >= static_cast<uint32_t>(kMouseCodeCount)) continue;
    Action& a = actions_[k];
    a.key.key = static_cast<int32_t>(key);
    a.key.modifier = static_cast<int32_t>(modifier);
    a.mouse.code = static_cast<int32_t>(code);
    SetNames(a);
  }
}

int KeyBindings::SaveToProfile() const {
  TW_RETURN last = TW_OK;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    const Action& a = actions_[k];
    // Cleared bindings are written too, as key 0, so that the next load does not bring the default
    // back.
    last = TWNetSetCurrentProfileUlong(ValueName(k, "Primary").c_str(), static_cast<uint32_t>(a.key.key));
    last = TWNetSetCurrentProfileUlong(ValueName(k, "Primary Mod").c_str(), static_cast<uint32_t>(a.key.modifier));
    last = TWNetSetCurrentProfileUlong(ValueName(k, "Mouse Button").c_str(), static_cast<uint32_t>(a.mouse.code));
  }
  return last == TW_OK ? 1 : 0;
}

// SetKeyBinding does not consult this, so a caller offering keys to the player has to ask first.
bool KeyBindings::IsKeyAssignable(int32_t code) {
  switch (code) {
    case 1: case 15: case 25: case 59: case 60: case 156: return false;
    default: return true;
  }
}

// A key and modifier pair belongs to one action, so any other holder loses it. With the defaults,
// giving 31 with modifier 157 to action 5 clears action 29 (31 with 29), since 157 folds to 29;
// action 28 (31 alone) keeps its key.
void KeyBindings::SetKeyBinding(int32_t action, int32_t key, int32_t modifier) {
  if (!Valid(action)) return;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    if (k == action) continue;
    KeyBinding& other = actions_[k].key;
    if (FoldSideKey(other.key) == FoldSideKey(key) && FoldSideKey(other.modifier) == FoldSideKey(modifier)) {
      other = KeyBinding{};
    }
  }
  actions_[action].key.key = key;
  actions_[action].key.modifier = modifier;
  SetNames(actions_[action]);
}

void KeyBindings::SetMouseBinding(int32_t action, int32_t code) {
  if (!Valid(action) || code < 0 || code >= kMouseCodeCount) return;
  // The loop may clear the target action as well, which does no harm because its code is written
  // afterwards. Keys are left alone.
  for (Action& a : actions_) {
    if (a.mouse.code == code) a.mouse = MouseBinding{};
  }
  actions_[action].mouse.code = code;
  SetNames(actions_[action]);
}

int32_t KeyBindings::FindActionByKey(int32_t key, int32_t modifier) const {
  // Without this test, key 0 would match the first action that has no key.
  if (key == 0) return -1;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    const KeyBinding& b = actions_[k].key;
    if (FoldSideKey(b.key) == FoldSideKey(key) && FoldSideKey(b.modifier) == FoldSideKey(modifier)) {
      // The first match decides: a restricted action ends the search with -1 and later entries are
      // not tried.
      return IsActionRestricted(k) ? -1 : k;
    }
  }
  return -1;
}

int32_t KeyBindings::FindActionByMouse(int32_t code) const {
  if (code == kMouseNone) return -1;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    if (actions_[k].mouse.code == code) return IsActionRestricted(k) ? -1 : k;
  }
  return -1;
}

// Unlike FindActionByKey, this compares the exact code and ignores modifier, side and
// restrictions. With the defaults, 157 finds action 6 but 29 finds nothing.
int32_t KeyBindings::FindActionByKeyOnly(int32_t key) const {
  if (key == 0) return -1;
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    if (actions_[k].key.key == key) return k;
  }
  return -1;
}

// A modifier of 0 is not checked at all, so holding 29 and 31 makes both action 28 (31 alone) and
// action 29 (31 with 29) count as down.
bool KeyBindings::KeyBindingDown(int32_t action) const {
  const KeyBinding& b = actions_[Slot(action)].key;
  if (b.key == 0) return false;
  // Either side of Shift, Alt or Ctrl satisfies a binding to the other: one stored as 157 is also
  // down when 29 is.
  auto down = [this](int32_t code) {
    const int32_t folded = FoldSideKey(code);
    if (devices_->KeyDown(code)) return true;
    switch (folded) {
      case 42: return devices_->KeyDown(42) || devices_->KeyDown(54);
      case 56: return devices_->KeyDown(56) || devices_->KeyDown(184);
      case 29: return devices_->KeyDown(29) || devices_->KeyDown(157);
      default: return false;
    }
  };
  return down(b.key) && (b.modifier == 0 || down(b.modifier));
}

// Asking about the wheel consumes its movement. With an accumulator of -3, wheel down adds -3 to
// wheelTotal, zeroes the accumulator and returns true once; wheel up returns false and leaves it
// untouched.
bool KeyBindings::MouseCodeDown(int32_t code) {
  if (code == kMouseWheelUp || code == kMouseWheelDown) {
    const bool up = code == kMouseWheelUp;
    if ((up && mouse.wheelAccumulator > 0) || (!up && mouse.wheelAccumulator < 0)) {
      mouse.wheelTotal += mouse.wheelAccumulator;
      mouse.wheelAccumulator = 0;
      return true;
    }
    return false;
  }
  const uint8_t held = BitsOf(code).held;
  return held != 0 && (mouse.held & held) != 0;
}

void KeyBindings::Refresh() {
  for (int32_t k = 0; k < kBindingActionCount; ++k) {
    const bool key = KeyBindingDown(k);
    // Evaluated even when the key is already down, so that wheel movement is consumed in this pass
    // and does not linger into the next.
    const bool button = MouseCodeDown(actions_[k].mouse.code);
    pressed_[k] = key || button ? 1 : 0;
  }
}

// Restrictions and input blocking are tested at the time of asking, so a change in either takes
// effect without another Refresh.
bool KeyBindings::IsActionActive(int32_t action) const {
  return Valid(action) && pressed_[action] != 0 && !IsActionRestricted(action) && !devices_->InputBlocked();
}

// When actionsUnrestricted is set, only 17 to 19 can be restricted, and cameraJumpsAllowed frees
// them. Otherwise 3, 4 and 6 to 19 are restricted whatever cameraJumpsAllowed says; action 5 is
// free in both cases.
bool KeyBindings::IsActionRestricted(int32_t action) const {
  if (actionsUnrestricted != 0) return action >= 17 && action <= 19 && cameraJumpsAllowed == 0;
  return action == 3 || action == 4 || (action >= 6 && action <= 19);
}

// Holds when actions 1 and 2 have left and right between them, in either order. The defaults
// without a wheel meet this for actions 3, 4 and 6. The first test also keeps the index in range.
bool KeyBindings::TwoButtonFallback(int32_t action) const {
  if (!UsesTwoButtonFallback(action) || actions_[action].mouse.code != kMouseNone) return false;
  const int32_t a = actions_[1].mouse.code, b = actions_[2].mouse.code;
  return (a == kMouseLeft && b == kMouseRight) || (a == kMouseRight && b == kMouseLeft);
}

// No button is -1, not 0. It has every bit set, so callers must test for it before using the
// result as a mask.
int32_t KeyBindings::GetActionMouseButtonMask(int32_t action) const {
  if (!Valid(action)) return -1;
  const int32_t mask = MouseCodeMask(actions_[action].mouse.code);
  if (mask != 0) return mask;
  return TwoButtonFallback(action) ? 3 : -1;
}

bool KeyBindings::HasKeyBinding(int32_t action) const { return Valid(action) && actions_[action].key.key != 0; }
bool KeyBindings::HasModifier(int32_t action) const { return Valid(action) && actions_[action].key.modifier != 0; }
// Counts the two-button fallback as a binding, while GetMouseText looks only at the action's own
// code.
bool KeyBindings::HasMouseBinding(int32_t action) const {
  return Valid(action) && (actions_[action].mouse.code != kMouseNone || TwoButtonFallback(action));
}

std::u16string KeyBindings::GetActionName(int32_t action) const { return Valid(action) ? actions_[action].name : u""; }

std::u16string KeyBindings::GetKeyText(int32_t action) const {
  if (!HasKeyBinding(action)) return kNoKey;
  const KeyBinding& b = actions_[action].key;
  if (b.modifier != 0) return b.modifierName + u" + " + b.keyName;
  return b.keyName;
}

std::u16string KeyBindings::GetMouseText(int32_t action) const {
  if (!Valid(action) || actions_[action].mouse.code == kMouseNone) return kNoKey;
  return u"     (" + actions_[action].mouse.name + u")";
}

// The key wins when an action has both; FormatAction shows the two side by side.
std::u16string KeyBindings::GetBindingText(int32_t action) const {
  if (HasKeyBinding(action)) return GetKeyText(action);
  if (Valid(action) && actions_[action].mouse.code != kMouseNone) return GetMouseText(action);
  return kNoKey;
}

std::u16string KeyBindings::FormatAction(int32_t action) const {
  if (!Valid(action)) return u"";
  std::u16string out = actions_[action].name + u" : ";
  if (HasKeyBinding(action)) out += GetKeyText(action);
  out += u" ";
  if (actions_[action].mouse.code != kMouseNone) out += GetMouseText(action);
  return out;
}

// Null for other actions makes the Poll methods return false before they index actions_.
KeyBindings::Edge* KeyBindings::EdgeOf(int32_t action) {
  if (action == 1) return &edges_[0];
  if (action == 2) return &edges_[1];
  return nullptr;
}

// The latch allows one press per hold: nothing more is reported until PollRelease clears it.
// byClick records whether mouse or key began the press, so that the release is awaited from the
// same source.
bool KeyBindings::PollPress(int32_t action) {
  Edge* e = EdgeOf(action);
  if (e == nullptr || e->latch != 0) return false;
  if (Take(&mouse.events, BitsOf(actions_[action].mouse.code).click)) {
    e->byClick = 1;
    e->latch = 1;
    return true;
  }
  if (KeyBindingDown(action)) {
    const uint32_t now = devices_->Milliseconds();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // pressedBefore keeps the first press from being measured against a time that was never set.
    if (e->pressedBefore && now - e->lastPress < doublePressTime) e->doublePress = 1;
    e->lastPress = now;
    e->pressedBefore = true;
    e->byClick = 0;
    e->latch = 1;
    return true;
  }
  return false;
}

// A double press by key was noted by PollPress and waits here until taken; one by mouse arrives as
// its own event bit. The middle button has no such bit.
bool KeyBindings::PollDoublePress(int32_t action) {
  Edge* e = EdgeOf(action);
  if (e == nullptr) return false;
  if (e->doublePress != 0) {
    e->doublePress = 0;
    return true;
  }
  if (Take(&mouse.events, BitsOf(actions_[action].mouse.code).twice)) {
    e->latch = 1;
    return true;
  }
  return false;
}

bool KeyBindings::PollRelease(int32_t action) {
  Edge* e = EdgeOf(action);
  if (e == nullptr || e->latch == 0) return false;
  if (e->byClick != 0) {
    if (!Take(&mouse.events, BitsOf(actions_[action].mouse.code).release)) return false;
  } else if (KeyBindingDown(action)) {
    // For a chord, letting go of either the key or the modifier ends the press.
    return false;
  }
  e->latch = 0;
  return true;
}
