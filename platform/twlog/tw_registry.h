// The logging library's registry helpers over the platform registry store.
//
// Contract: any thread. The current root kind is process-wide (the Windows
// library kept one too): kinds 0 and 1 both select the current user's root,
// where the game, its setup program and its audio overrides all meet; kind 2
// selects the machine root. Other kinds keep the current user's root.
// Results: TW_OK when read or written; TW_FAIL when the value is missing or
// has another type; TW_ERROR for a bad argument or a store that cannot be
// read or written (see platform/win/registry.h). A failed read leaves the
// out value unchanged. Local configuration, never game state.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "platform/win/guid.h"

void TWRegistrySetCurrentKey(int keyType);
int TWRegistryGetCurrentKey();

TW_RETURN RegistryRetrieveULong(const char* keyPath, const char* valueName, std::uint32_t* value);
TW_RETURN RegistryRetrieveDouble(const char* keyPath, const char* valueName, double* value);
// Narrow text as stored; at most bufferSize-1 bytes and a terminator
// (TW_FAIL, buffer untouched, when the text does not fit).
TW_RETURN RegistryRetrieveString(const char* keyPath, const char* valueName, char* buffer,
                                 std::uint32_t bufferSize);
// The stored UTF-8 text as UTF-16; at most bufferChars-1 units and a terminator
// (TW_FAIL, buffer untouched, when it does not fit).
TW_RETURN RegistryRetrieveWString(const char* keyPath, const char* valueName, char16_t* buffer,
                                  std::uint32_t bufferChars);
// A 16-byte binary value.
TW_RETURN RegistryRetrieveGUID(const char* keyPath, const char* valueName, platform::Guid* value);

TW_RETURN RegistrySetULong(const char* keyPath, const char* valueName, std::uint32_t value);
TW_RETURN RegistrySetDouble(const char* keyPath, const char* valueName, double value);
TW_RETURN RegistrySetString(const char* keyPath, const char* valueName, const char* value);
TW_RETURN RegistrySetWString(const char* keyPath, const char* valueName, const char16_t* value);
TW_RETURN RegistrySetGUID(const char* keyPath, const char* valueName, const platform::Guid& value);
