// KeyBindings: the game's 33 rebindable control actions. Each action has a
// key binding (a set-1 scan code, +128 for extended keys, with an optional
// modifier) and a mouse binding (a button or a wheel direction). Once a frame
// `Refresh` takes every action's pressed state; the camera, the interface and
// the game's key-action handler ask `IsActionActive`; the mouse dispatcher
// takes the press, release and double-press edges of actions 1 and 2 (the
// hand's two buttons); the profile keeps the bindings.
//
// Contract: main (game) thread; one object, owned by the game. Local-only:
// what it reports reaches the world only through the commands the interface
// and the key actions send. The devices (keys, the frame's mouse record, the
// clock, names and texts) come through `KeyBindingDevices`, which the game
// fills over the engine's keyboard and mouse.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kBindingActionCount = 33;
inline constexpr uint32_t kDoublePressTime = 250;  // ms

// Mouse codes.
enum MouseCode : int32_t {
  kMouseNone = 0,
  kMouseLeft = 1,
  kMouseMiddle = 2,  // the physical middle button (the turn key with a wheel)
  kMouseWheelUp = 3,
  kMouseWheelDown = 4,
  kMouseRight = 5,  // the physical right button (the hand's action button)
  kMouseCodeCount = 6,
};

// The frame's mouse as the bindings see it: held buttons (1 left, 2 right,
// 0x40 middle), the button events not yet taken (the engine mouse's event
// bits: down 1 left, 2 right, 0x40 middle; up 4 left, 8 right, 0x80 middle;
// double 0x10 left, 0x20 right) and the wheel (the accumulator of turns not
// yet taken, and the total the camera reads).
struct BindingMouseState {
  uint8_t held = 0;
  uint8_t events = 0;
  int32_t wheelAccumulator = 0;
  int32_t wheelTotal = 0;
  bool hasWheel = true;
};

class KeyBindingDevices {
 public:
  virtual ~KeyBindingDevices() = default;
  virtual bool KeyDown(int32_t /*code*/) { return false; }
  virtual uint32_t Milliseconds() { return 0; }
  // An open front-end box holds the game's input.
  virtual bool InputBlocked() { return false; }
  // The system's name of a key (without the left-right distinction).
  virtual std::u16string KeyName(int32_t /*code*/) { return u"?"; }
  // Entry `number` of the game's text table (its first entry beyond its end).
  virtual std::u16string Text(int32_t /*number*/) { return std::u16string(); }
};

struct KeyBinding {
  int32_t key = 0;
  std::u16string keyName;  // at most 64 units
  int32_t modifier = 0;
  std::u16string modifierName;
};

struct MouseBinding {
  int32_t code = kMouseNone;
  std::u16string name;  // at most 128 units
};

class KeyBindings {
 public:
  explicit KeyBindings(KeyBindingDevices* devices = nullptr);
  void SetDevices(KeyBindingDevices* devices);

  void SetDefaults();
  // The profile values "Key %i Primary", "Key %i Primary Mod" and
  // "Key %i Mouse Button" of the current profile; an action keeps its
  // defaults unless all three read and are in range.
  void LoadFromProfile();
  // Writes the three values of every action; the last write's result (1 ok).
  int SaveToProfile() const;

  static bool IsKeyAssignable(int32_t code);
  void SetKeyBinding(int32_t action, int32_t key, int32_t modifier);
  void SetMouseBinding(int32_t action, int32_t code);
  int32_t FindActionByKey(int32_t key, int32_t modifier) const;
  int32_t FindActionByMouse(int32_t code) const;
  int32_t FindActionByKeyOnly(int32_t key) const;

  // Once a frame: pressed = key binding down or mouse binding down.
  void Refresh();
  bool IsActionActive(int32_t action) const;
  bool IsActionRestricted(int32_t action) const;
  int32_t GetActionMouseButtonMask(int32_t action) const;
  bool HasKeyBinding(int32_t action) const;
  bool HasModifier(int32_t action) const;
  bool HasMouseBinding(int32_t action) const;

  std::u16string GetActionName(int32_t action) const;
  std::u16string GetKeyText(int32_t action) const;
  std::u16string GetMouseText(int32_t action) const;
  std::u16string GetBindingText(int32_t action) const;
  std::u16string FormatAction(int32_t action) const;

  // The edges of actions 1 and 2 (any other action answers false).
  bool PollPress(int32_t action);
  bool PollDoublePress(int32_t action);
  bool PollRelease(int32_t action);

  const KeyBinding& Key(int32_t action) const { return actions_[Slot(action)].key; }
  const MouseBinding& Mouse(int32_t action) const { return actions_[Slot(action)].mouse; }
  bool Pressed(int32_t action) const { return pressed_[Slot(action)] != 0; }

  // The frame's mouse; the game fills it before `Refresh` and the edges.
  BindingMouseState mouse;
  uint32_t doublePressTime = kDoublePressTime;
  // Set by the script host.
  int32_t actionsUnrestricted = 1;
  int32_t cameraJumpsAllowed = 1;

 private:
  struct Action {
    std::u16string name;
    KeyBinding key;
    MouseBinding mouse;
  };
  struct Edge {
    int32_t latch = 0;
    int32_t byClick = 0;
    int32_t doublePress = 0;
    uint32_t lastPress = 0;
    bool pressedBefore = false;
  };
  static int32_t Slot(int32_t action) { return action >= 0 && action < kBindingActionCount ? action : 0; }
  static bool Valid(int32_t action) { return action >= 0 && action < kBindingActionCount; }
  Edge* EdgeOf(int32_t action);
  bool KeyBindingDown(int32_t action) const;
  bool MouseCodeDown(int32_t code);
  bool TwoButtonFallback(int32_t action) const;
  void SetNames(Action& a);
  std::u16string TextOf(int32_t number) const;
  std::u16string KeyNameOf(int32_t code) const;

  KeyBindingDevices defaults_;
  KeyBindingDevices* devices_;
  Action actions_[kBindingActionCount];
  int32_t pressed_[kBindingActionCount] = {};
  Edge edges_[2];  // action 1, action 2
};

// The mask of a mouse code: 1 -> 1, 5 -> 2, 2 -> 4, 4 -> 8, 3 -> 16; 0 otherwise.
int32_t MouseCodeMask(int32_t code);
// Left and right Shift, Ctrl and Alt as one key (the left one's code).
int32_t FoldSideKey(int32_t code);
