/*
 * Reads and writes typed configuration values through the platform registry. Each call rejects
 * null arguments, picks the root from the process-wide g_keyType, calls the platform function and
 * translates its result with ToReturn. Wide strings are stored as UTF-8 text and GUIDs as 16 raw
 * bytes, so these pairs convert on the way in and out. Reads that need a size check go into a
 * local first, which keeps the caller's buffer untouched on failure.
 */
#include "platform/twlog/tw_registry.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/registry.h"
#include "platform/win/wide.h"

namespace {

// Holds whatever number was set, even one without a root of its own: after setting 7,
// TWRegistryGetCurrentKey returns 7 while CurrentRoot uses the current user.
std::atomic<int> g_keyType{0};

platform::RegRoot CurrentRoot() {
  return g_keyType.load() == 2 ? platform::RegRoot::LocalMachine : platform::RegRoot::CurrentUser;
}

// Without a default case, a compiler that checks enum switches can point out a new RegResult. The
// last return covers values outside the enumerators.
TW_RETURN ToReturn(platform::RegResult r) {
  switch (r) {
    case platform::RegResult::Ok: return TW_OK;
    case platform::RegResult::NotFound:
    case platform::RegResult::WrongType: return TW_FAIL;
    case platform::RegResult::StoreError:
    case platform::RegResult::BadArgument: return TW_ERROR;
  }
  return TW_ERROR;
}

// Only null is refused; empty names go on to the platform store.
bool BadNames(const char* keyPath, const char* valueName) { return keyPath == nullptr || valueName == nullptr; }

}  // namespace

// Affects later calls on all threads, not just the caller's. Code that switches roots for a moment
// should save TWRegistryGetCurrentKey first and set it back.
void TWRegistrySetCurrentKey(int keyType) { g_keyType.store(keyType); }

int TWRegistryGetCurrentKey() { return g_keyType.load(); }

TW_RETURN RegistryRetrieveULong(const char* keyPath, const char* valueName, std::uint32_t* value) {
  if (BadNames(keyPath, valueName) || value == nullptr) return TW_ERROR;
  return ToReturn(platform::RegistryReadDWord(CurrentRoot(), keyPath, valueName, value));
}

TW_RETURN RegistryRetrieveDouble(const char* keyPath, const char* valueName, double* value) {
  if (BadNames(keyPath, valueName) || value == nullptr) return TW_ERROR;
  return ToReturn(platform::RegistryReadDouble(CurrentRoot(), keyPath, valueName, value));
}

TW_RETURN RegistryRetrieveString(const char* keyPath, const char* valueName, char* buffer,
                                 std::uint32_t bufferSize) {
  if (BadNames(keyPath, valueName) || buffer == nullptr || bufferSize == 0) return TW_ERROR;
  std::string text;
  const platform::RegResult r = platform::RegistryReadString(CurrentRoot(), keyPath, valueName, &text);
  if (r != platform::RegResult::Ok) return ToReturn(r);
  // The terminator counts: "abc" fits a bufferSize of 4, while 3 gives TW_FAIL. There is no
  // partial copy.
  if (text.size() + 1 > bufferSize) return TW_FAIL;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return TW_OK;
}

TW_RETURN RegistryRetrieveWString(const char* keyPath, const char* valueName, char16_t* buffer,
                                  std::uint32_t bufferChars) {
  if (BadNames(keyPath, valueName) || buffer == nullptr || bufferChars == 0) return TW_ERROR;
  std::string text;
  const platform::RegResult r = platform::RegistryReadString(CurrentRoot(), keyPath, valueName, &text);
  if (r != platform::RegResult::Ok) return ToReturn(r);
  const std::u16string wide = platform::Utf8ToUtf16(text);
  // The size is compared after conversion, in UTF-16 units and not bytes. A stored "é" is two
  // UTF-8 bytes but one unit, so a bufferChars of 2 is enough.
  if (wide.size() + 1 > bufferChars) return TW_FAIL;
  platform::WideCopy(buffer, bufferChars, wide.c_str());
  return TW_OK;
}

TW_RETURN RegistryRetrieveGUID(const char* keyPath, const char* valueName, platform::Guid* value) {
  if (BadNames(keyPath, valueName) || value == nullptr) return TW_ERROR;
  std::vector<std::uint8_t> bytes;
  const platform::RegResult r = platform::RegistryReadBinary(CurrentRoot(), keyPath, valueName, &bytes);
  if (r != platform::RegResult::Ok) return ToReturn(r);
  // FromBytes gets a bare pointer with no length, so the size must be proved first. A binary value
  // of 15 or 17 bytes gives TW_FAIL, the same result as a missing one.
  if (bytes.size() != 16) return TW_FAIL;
  *value = platform::Guid::FromBytes(bytes.data());
  return TW_OK;
}

TW_RETURN RegistrySetULong(const char* keyPath, const char* valueName, std::uint32_t value) {
  if (BadNames(keyPath, valueName)) return TW_ERROR;
  return ToReturn(platform::RegistryWriteDWord(CurrentRoot(), keyPath, valueName, value));
}

TW_RETURN RegistrySetDouble(const char* keyPath, const char* valueName, double value) {
  if (BadNames(keyPath, valueName)) return TW_ERROR;
  return ToReturn(platform::RegistryWriteDouble(CurrentRoot(), keyPath, valueName, value));
}

// A null value is an error and does not delete or blank the entry; an empty string is passed on to
// be written.
TW_RETURN RegistrySetString(const char* keyPath, const char* valueName, const char* value) {
  if (BadNames(keyPath, valueName) || value == nullptr) return TW_ERROR;
  return ToReturn(platform::RegistryWriteString(CurrentRoot(), keyPath, valueName, value));
}

TW_RETURN RegistrySetWString(const char* keyPath, const char* valueName, const char16_t* value) {
  if (BadNames(keyPath, valueName) || value == nullptr) return TW_ERROR;
  // The input must be null-terminated, since its length is measured here. Stored this way, the
  // value can be read back by both RegistryRetrieveString and RegistryRetrieveWString.
  const std::string text = platform::Utf16ToUtf8(std::u16string_view(value, platform::WideLength(value)));
  return ToReturn(platform::RegistryWriteString(CurrentRoot(), keyPath, valueName, text));
}

TW_RETURN RegistrySetGUID(const char* keyPath, const char* valueName, const platform::Guid& value) {
  if (BadNames(keyPath, valueName)) return TW_ERROR;
  std::uint8_t bytes[16];
  value.ToBytes(bytes);
  // Writes exactly the 16 bytes that RegistryRetrieveGUID insists on; the two must change
  // together.
  return ToReturn(platform::RegistryWriteBinary(CurrentRoot(), keyPath, valueName, bytes, sizeof bytes));
}
