// The engine keyboard: key table, modifier bits, key queue and text entry.
//
// Contract: main thread (the window procedure feeds it; the game reads it).
// Local-only: key state reaches game state only through the game's own
// command queue.
#pragma once

#include <cstdint>

#include "platform/win/messages.h"

// (message, key code, modifier bits, previous key state, user data)
using TWKeyHandler = void (*)(std::uint32_t message, int code, std::uint8_t modifiers, int repeat, void* user);

class TWKeyboard {
 public:
  static constexpr std::uint8_t kShift = 0x10;
  static constexpr std::uint8_t kControl = 0x20;
  static constexpr std::uint8_t kAlt = 0x40;
  static constexpr int kQueueSlots = 29;
  static constexpr int kTextMax = 30;

  TWKeyHandler Handler = nullptr;
  void* HandlerData = nullptr;
  std::uint8_t Keys[256] = {};
  int CurrentKey = 0;
  std::uint8_t Modifiers = 0;
  // Set when a key goes down; whoever waits for "any key" reads and clears it.
  bool KeyPressed = false;

  void ClearState();
  static std::uint8_t KeyToChar(int code, bool shifted);
  void OnKeyMessage(std::uint32_t message, platform::LPARAM lParam);
  void BeginTextEntry(int limit, int endKey);
  void AddTextKey(int code);
  void PauseTextEntry() { TextActive = false; }
  void ResumeTextEntry() { TextActive = true; }
  // 0 with a key, 2 (both outputs 0) when the queue is empty.
  int PopKey(int* code, std::uint8_t* modifiers);
  void PushKey();
  // Empties the key queue.
  void ClearQueue() { ReadIndex = WriteIndex = 0; }

  const char* Text() const { return TextBuffer; }
  int TextLength() const { return TextLen; }
  bool TextEntryActive() const { return TextActive; }

 private:
  void ComputeModifiers();
  char TextBuffer[kTextMax + 1] = {};
  struct Slot {
    std::int32_t code;
    std::uint8_t modifiers;
  };
  Slot Queue[kQueueSlots] = {};
  int ReadIndex = 0;
  int WriteIndex = 0;
  int TextLimit = 0;
  int TextLen = 0;
  int EndKey = 0;
  bool TextActive = false;
};
