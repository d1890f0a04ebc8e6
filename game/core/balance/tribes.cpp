/*
 * Holds the tribe records in one static array whose index is the tribe kind, and finds them by
 * number, by name or by a name with a tribe prefix. The names stand in the same order, so one
 * index serves both arrays, except for the end marker.
 */
#include "game/core/balance/tribes.h"

#include <cstdint>
#include <cstring>

const char* const kTribeNames[kTribeCount + 1] = {"CELTIC", "AFRICAN", "AZTEC",  "JAPANESE", "INDIAN",
                                                  "EGYPTIAN", "GREEK", "NORSE", "TIBETAN", "LAST_ERROR"};

namespace {

GTribeInfo g_tribes[kTribeCount];

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares at most `length` characters without regard to ASCII letter case.
bool SameText(const char* a, const char* b, size_t length = SIZE_MAX) {
  for (size_t i = 0; i < length; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
    // Both characters are equal here, so one terminator ends both texts.
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

GBaseInfo* GTribeInfo::GetTable(int32_t* count) {
  *count = kTribeCount;
  return g_tribes;
}

int32_t GTribeInfo::Kind() const { return static_cast<int32_t>(this - g_tribes); }

GTribeInfo* TribeInfoTable() { return g_tribes; }

GTribeInfo* GetTribeInfo(int32_t kind) { return kind >= 0 && kind < kTribeCount ? &g_tribes[kind] : nullptr; }

GTribeInfo* GetTribeInfoByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (int32_t kind = 0; kind < kTribeCount; ++kind) {
    if (SameText(name, kTribeNames[kind])) return &g_tribes[kind];
  }
  return nullptr;
}

int32_t FindTribePrefixedIndex(const char* name, const char* const* entries, int32_t perTribe) {
  if (name == nullptr || entries == nullptr) return -1;
  for (int32_t kind = 0; kind < kTribeCount; ++kind) {
    const size_t length = std::strlen(kTribeNames[kind]);
    // The match covered length characters without a terminator, so name[length] is still inside
    // the string.
    if (!SameText(name, kTribeNames[kind], length) || name[length] != '_') continue;
    const char* rest = name + length + 1;
    for (int32_t i = 0; i < perTribe; ++i) {
      // With 5 entries per tribe, place 2 for GREEK (kind 6) gives 6 x 5 + 2 = 32.
      if (entries[i] != nullptr && SameText(rest, entries[i])) return kind * perTribe + i;
    }
  }
  return -1;
}
