/*
 * Keeps a fixed-capacity queue of key presses, which RunQueuedKeyCommands hands to a handler in
 * order and then empties. Create must succeed before a push can.
 */
#include "game/core/command/keybuffer.h"

#include <new>

GKeyBuffer::~GKeyBuffer() {
  delete[] entries;
  entries = nullptr;
}

bool GKeyBuffer::Create(uint16_t newCapacity) {
  // A repeated call keeps the first array and its capacity, and only empties the queue.
  if (entries == nullptr) {
    entries = new (std::nothrow) GKeyInput[newCapacity];
    capacity = entries != nullptr ? newCapacity : 0;
  }
  count = 0;
  return entries != nullptr;
}

bool GKeyBuffer::Push(int32_t keyCode, uint16_t modifiers) {
  if (entries == nullptr || count >= capacity) return false;
  entries[count].keyCode = keyCode;
  entries[count].modifiers = modifiers;
  ++count;
  return true;
}

bool GKeyBuffer::PushUnique(int32_t keyCode, uint16_t modifiers) {
  // Compares with the last entry only: A, A stores one key, while A, B, A stores three.
  if (count != 0 && entries[count - 1].keyCode == keyCode && entries[count - 1].modifiers == modifiers) return false;
  return Push(keyCode, modifiers);
}

void RunQueuedKeyCommands(GKeyBuffer* buffer, KeyCommandHandler handler, void* context) {
  if (buffer == nullptr) return;
  // Taken once, so keys queued by a handler do not lengthen this run.
  const uint16_t count = buffer->count;
  // A handler that empties the buffer (a chat line typed) ends the run.
  for (uint16_t i = 0; i < count && i < buffer->count && i < buffer->capacity; ++i) {
    if (handler != nullptr) handler(buffer->entries[i].keyCode, buffer->entries[i].modifiers, context);
  }
  buffer->count = 0;
}
