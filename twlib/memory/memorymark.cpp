/*
 * Each entry holds an absolute working set between Begin and End, then the growth, which is
 * negative if the set shrank. Both work on the entry at g_next, so calls must alternate and not
 * nest. Numbering starts at 1 because the first successful query fills entry 0.
 */
#include "twlib/memory/memorymark.h"

#include <cstdio>

#include "platform/win/procmem.h"

namespace {

struct Mark {
  char label[64];
  std::int64_t value;
};

Mark g_marks[kTWMemoryMarkCount] = {};
int g_next = 1;
bool g_firstQuery = true;

std::int64_t QueryWorkingSet() {
  const auto bytes = static_cast<std::int64_t>(platform::ProcessWorkingSetBytes());
  // A zero reading leaves the flag set, so a later query fills entry 0.
  if (bytes != 0 && g_firstQuery) {
    g_firstQuery = false;
    std::snprintf(g_marks[0].label, sizeof g_marks[0].label, "%s", "Code Image");
    g_marks[0].value = bytes;
  }
  return bytes;
}

}  // namespace

void TWMemoryMarkBegin(const char* label) {
  Mark& mark = g_marks[g_next];
  std::snprintf(mark.label, sizeof mark.label, "%s", label ? label : "");
  mark.value = QueryWorkingSet();
}

void TWMemoryMarkEnd() {
  Mark& mark = g_marks[g_next];
  mark.value = QueryWorkingSet() - mark.value;
  if (g_next < kTWMemoryMarkCount - 1) ++g_next;
}

bool TWMemoryMarkGet(int index, const char** label, std::int64_t* value) {
  if (index < 0 || index >= kTWMemoryMarkCount) return false;
  if (label) *label = g_marks[index].label;
  if (value) *value = g_marks[index].value;
  return true;
}
