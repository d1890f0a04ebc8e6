/*
 * Takes the window layer's key and mouse call-backs and acts on them through one shared
 * InputHookState. Keys go to the key buffer, wheel turns into running sums and morph steps.
 */
#include "game/core/command/inputhooks.h"

#include "game/core/command/keybuffer.h"

InputHookState& TheInputHookState() {
  static InputHookState state;
  return state;
}

void GameKeyHook(uint32_t message, int code, uint8_t modifiers, int, void*) {
  if ((message != kMessageKeyDown && message != kMessageSysKeyDown) || code == 0) return;
  InputHookState& state = TheInputHookState();
  // While the assertion screen is up it takes the key, and nothing reaches the buffer.
  if (state.assertionScreenUp) {
    state.assertionKeySlot = code;
    return;
  }
  // Auto-repeat enters a key once until another key is queued or the buffer
  // is emptied; a full buffer drops further keys.
  if (state.keyBuffer != nullptr && state.gameActive) state.keyBuffer->PushUnique(code, modifiers);
}

int GameMouseHook(const void*, int32_t kind, int32_t amount) {
  InputHookState& state = TheInputHookState();
  if (kind == kMouseEventWheel) {
    state.wheelSum += amount;
    // Only positive turns count towards a step. The accumulator keeps growing while a step is
    // blocked, so one large enough fires on the next positive turn after that.
    if (amount > 0) {
      state.wheelAccumulator += amount;
      if (state.interfaceExists && !state.interfaceHasLockedTarget && state.wheelAccumulator > kWheelStepThreshold &&
          state.gameActive) {
        state.wheelAccumulator = 0;
        if (state.morphWheelStep != nullptr) state.morphWheelStep(state.morphContext);
      }
    }
    return 0;
  }
  if ((kind & 0x3BD) != 0) return 0;
  if ((kind & 0x2) != 0 && state.captureWord != 0) return 0;
  return 1;
}
