/*
 * Starts a detached thread that runs the entry with its argument, dropping the entry's result; a
 * null entry yields 0.
 */
#include "platform/twlog/tw_thread.h"

#include "platform/win/threads.h"

std::uint32_t _twbeginthread(const char* name, TWThreadEntry entry, std::uint32_t stackSize, void* argument,
                             int priority) {
  if (entry == nullptr) return 0;
  return platform::StartDetachedThread(
      name, [entry, argument] { entry(argument); }, priority, stackSize);
}
