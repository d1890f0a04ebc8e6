// The physics materials: 24 rows of six constants (density, contact spring,
// contact damping, friction, rotational damping, wind resistance) that the
// bodies of thrown and falling things are built with, read once at start-up
// from "data\physicsconstants.txt".
// Contract: main (game) thread. GAME STATE: every machine reads the same
// file of the game's data with the locale-free number reader. The table
// starts all zero; a missing file leaves it as it is.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kPhysicsMaterialCount = 24;
inline constexpr int32_t kPhysicsConstantCount = 6;

// Material rows by name.
inline constexpr int32_t kMaterialDefaultUnmovable = 0;
inline constexpr int32_t kMaterialDefaultMovable = 1;
inline constexpr int32_t kMaterialRock = 3;
inline constexpr int32_t kMaterialTree = 6;
inline constexpr int32_t kMaterialVillager = 7;

using PhysicsConstantsTable = float[kPhysicsMaterialCount][kPhysicsConstantCount];

// The table's row (0..23; other numbers give row 0).
const float* PhysicsConstantsRow(int32_t row);
// Every constant 0 (the state before the file is read).
void ClearPhysicsConstants();
// The whole table at once (tests, tools).
void SetPhysicsConstants(const PhysicsConstantsTable& table);
// The values the game's data ships with (the safe table a faulty file gets).
const PhysicsConstantsTable& DefaultPhysicsConstants();

// Reads "data\physicsconstants.txt": 0 when it cannot be opened (the table
// unchanged), else 1. A file with a fault (missing numbers, words that are
// not numbers, a row count outside 1..24) is refused whole: the table gets
// the shipped values and the fault goes to the debug output and to
// PhysicsConstantsError(). Values outside a column's range are clamped into
// it, and each one is named there too.
int LoadPhysicsConstants();
int LoadPhysicsConstantsFrom(const char* path);
// The last load's complaint ("" when the file was sound).
const std::string& PhysicsConstantsError();

// The parser alone: fills `out` from the text as the load does (rows past
// the count copy row 0); false with `error` set when the text is refused,
// and then `out` is untouched. `warnings` gets the clamped values.
bool ParsePhysicsConstants(const char* text, uint32_t size, PhysicsConstantsTable& out, std::string* error,
                           std::string* warnings);
