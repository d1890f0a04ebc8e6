/*
 * Keeps a table from save type to maker function and class name, and uses it to produce the object
 * for a type read from a saved game. Registration fills the table; BuildThingForLoad then calls
 * the maker or, for the types that stand for existing objects, asks the resolver kept in kPerGame.
 * Failure is a null result with a message in the caller's string.
 */
#include "game/core/kernel/savefactory.h"

#include <array>
#include <cstdio>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

struct SaveClassEntry {
  SaveClassMaker make = nullptr;
  const char* name = "";
};

// Indexed directly by save type; slot 0 is never filled, hence the + 1.
std::array<SaveClassEntry, kHighestSaveType + 1> g_classes{};
struct ThingResolverState {
  ExistingThingResolver resolver = nullptr;
};
const PerGame<ThingResolverState> kPerGame;

}  // namespace

void RegisterSaveClass(int32_t saveType, SaveClassMaker make, const char* className) {
  if (saveType <= 0 || saveType > kHighestSaveType || IsRetiredSaveType(saveType)) return;
  // Only the name's pointer is kept, so the string must outlive the table; the macro passes a
  // literal.
  g_classes[static_cast<size_t>(saveType)] = SaveClassEntry{make, className != nullptr ? className : ""};
}

void SetExistingThingResolver(ExistingThingResolver resolver) { kPerGame->resolver = resolver; }

bool IsExistingObjectType(int32_t t) {
  return t == 99 || t == 100 || t == 101 || t == 106 || t == 119 || t == 159 || t == 258;
}

bool IsRetiredSaveType(int32_t t) {
  switch (t) {
    case 11: case 33: case 34: case 51: case 52: case 74: case 75:
    case 87: case 129: case 160: case 256: case 260:
      return true;
    default:
      return false;
  }
}

const char* SaveClassName(int32_t t) {
  if (t <= 0 || t > kHighestSaveType) return "";
  return g_classes[static_cast<size_t>(t)].name;
}

int32_t RegisteredSaveClassCount() {
  int32_t n = 0;
  for (const SaveClassEntry& e : g_classes)
    if (e.make != nullptr) ++n;
  return n;
}

// Each failure writes through `why`, so it must not be null; on success it is left untouched.
GameThing* BuildThingForLoad(int32_t t, int32_t index, std::string* why) {
  auto& own = *kPerGame;
  char text[160];
  if (t <= 0 || t > kHighestSaveType || IsRetiredSaveType(t)) {
    std::snprintf(text, sizeof text, "save type %d is not a class of saved games", t);
    *why = text;
    return nullptr;
  }
  // Existing types are settled here and never reach the table, even if a maker was registered for
  // them.
  if (IsExistingObjectType(t)) {
    GameThing* found = own.resolver != nullptr ? own.resolver(t, index) : nullptr;
    if (found == nullptr) {
      std::snprintf(text, sizeof text, "save type %d instance %d names no object of this game", t, index);
      *why = text;
    }
    return found;
  }
  const SaveClassEntry& entry = g_classes[static_cast<size_t>(t)];
  if (entry.make == nullptr) {
    std::snprintf(text, sizeof text, "save type %d is a class this program does not build", t);
    *why = text;
    return nullptr;
  }
  GameThing* made = entry.make();
  if (made == nullptr) {
    std::snprintf(text, sizeof text, "no game memory for a %s", entry.name);
    *why = text;
  }
  return made;
}
