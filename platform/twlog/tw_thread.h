// Thread start through the logging library.
//
// Contract: any thread may start one; the new thread runs `entry(argument)`
// and is never joined (callers agree their own shut-down handshake).
#pragma once

#include <cstdint>

using TWThreadEntry = unsigned (*)(void* argument);

// `name` is cut to 15 characters; stackSize 0 takes the default; `priority`
// is a hint in the Windows scale (see platform/win/threads.h; -255 and other
// unknown values leave the priority as it is). Returns the thread's
// identifier, or 0 when it could not start.
std::uint32_t _twbeginthread(const char* name, TWThreadEntry entry, std::uint32_t stackSize, void* argument,
                             int priority);
