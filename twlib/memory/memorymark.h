// Memory marks: how much the process's working set grows across a stretch
// of code, kept in a table for inspection.
//
// Contract: main thread only. Local diagnostics; never game state.
#pragma once

#include <cstdint>

inline constexpr int kTWMemoryMarkCount = 299;

// Stores the label (copied, cut to 63 characters) and the current working
// set in the next entry.
void TWMemoryMarkBegin(const char* label);
// Turns that entry's value into the growth since TWMemoryMarkBegin and moves
// to the next entry (the number stops at the last one).
void TWMemoryMarkEnd();

// Entry `index` (0 .. kTWMemoryMarkCount - 1): its label ("" when unused)
// and value; false for an index outside the table. Entry 0 is "Code Image",
// the working set at the first query.
bool TWMemoryMarkGet(int index, const char** label, std::int64_t* value);
