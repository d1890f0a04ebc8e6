/*
 * Loads shared objects and finds their symbols through the dl* functions. Each load, lookup and
 * close records its outcome in one text per thread: a failure stores a message and a success
 * clears it, so the text describes the latest such call on that thread.
 */
#include "platform/win/dynlib.h"

#include <dlfcn.h>

#include <cstdio>

namespace platform {
namespace {

thread_local std::string t_lastError;

// dlerror hands out its text once and then resets it, so it is called a single time here. The
// fallback covers a failure for which it has no text.
void Remember(const char* fallback) {
  const char* text = dlerror();
  t_lastError = text != nullptr ? text : fallback;
}

}  // namespace

DynLibHandle DynLibOpen(const char* path) {
  if (path == nullptr || *path == '\0') {
    t_lastError = "no library path";
    return nullptr;
  }
  // Drops any text left by earlier dl* calls, so that Remember can only pick up one from this
  // dlopen.
  dlerror();
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    Remember("cannot load library");
    return nullptr;
  }
  t_lastError.clear();
  return static_cast<DynLibHandle>(handle);
}

void* DynLibSymbol(DynLibHandle lib, const char* name) {
  if (lib == nullptr || name == nullptr) {
    t_lastError = "no library or no symbol name";
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(static_cast<void*>(lib), name);
  // A symbol that exists with a null address also ends here; dlerror then has no text and the
  // fallback is stored.
  if (symbol == nullptr) {
    Remember("symbol not found");
    return nullptr;
  }
  t_lastError.clear();
  return symbol;
}

void* DynLibSymbolByOrdinal(DynLibHandle lib, unsigned ordinal) {
  if (ordinal == 0) {
    t_lastError = "ordinal 0 does not exist";
    return nullptr;
  }
  // The longest name is 7 letters, 10 digits and the NUL, 18 bytes in all. Ordinal 12 gives
  // "Ordinal12".
  char name[32];
  std::snprintf(name, sizeof name, "Ordinal%u", ordinal);
  return DynLibSymbol(lib, name);
}

bool DynLibClose(DynLibHandle lib) {
  if (lib == nullptr) {
    t_lastError = "no library";
    return false;
  }
  dlerror();
  if (dlclose(static_cast<void*>(lib)) != 0) {
    Remember("cannot free library");
    return false;
  }
  t_lastError.clear();
  return true;
}

std::string DynLibLastError() { return t_lastError; }

}  // namespace platform
