// The game's keyboard and mouse hooks for the window layer, and their
// install and removal for a session.
// Contract: main thread; the hooks run inside the window procedure. Local
// input only.
#pragma once

#include <cstdint>

class GKeyBuffer;

// Messages the key hook counts.
inline constexpr uint32_t kMessageKeyDown = 256;
inline constexpr uint32_t kMessageSysKeyDown = 260;
// The mouse hook's wheel event kind and the accumulated amount that turns
// the morph object one step.
inline constexpr int32_t kMouseEventWheel = 4;
inline constexpr int32_t kWheelStepThreshold = 28;

// What the hooks ask of the game object, the assertion screen and the local
// interface. Stand-in: the game object, the assertion screen and the
// interface will answer these themselves; until they exist the owner of the
// session fills this record.
struct InputHookState {
  GKeyBuffer* keyBuffer = nullptr;  // null: no game object
  bool gameActive = false;
  bool assertionScreenUp = false;
  int32_t assertionKeySlot = 0;
  bool interfaceExists = false;
  bool interfaceHasLockedTarget = false;
  uint32_t captureWord = 0;           // the window layer's mouse capture word
  void (*morphWheelStep)(void* context) = nullptr;
  void* morphContext = nullptr;
  int32_t wheelAccumulator = 0;
  // Every wheel turn (120 a notch, either way) since the camera last took it.
  int32_t wheelSum = 0;
};
InputHookState& TheInputHookState();

// The window layer's key call-back (message, key code, modifiers, repeat bit, user data).
void GameKeyHook(uint32_t message, int code, uint8_t modifiers, int repeat, void* user);
// The window layer's mouse call-back; 0 for the wheel, else whether the
// event may pass (see the source).
int GameMouseHook(const void* mouseEvent, int32_t kind, int32_t amount);
