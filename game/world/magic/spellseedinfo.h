// The spell-seed kinds' lookups: the 30 rows of the seed table (each a main
// miracle and up to three power-ups, one per power level) asked by level,
// by power-up value and by miracle, and the seed rules' record (the time a
// seed is held before it may be used).
// Contract: main (game) thread. GAME STATE: the rows are balance records
// filled once at start-up; every answer reads them alone.
#pragma once

#include <cstdint>

class GMagicInfo;
class GSpellSeedInfo;

namespace seedinfo {

// Levels: -1 the main miracle, 0..2 the power-ups.
int32_t GetMainSpell(const GSpellSeedInfo& row);
// The main spell for -1, else the power-up of that level (0 for none).
int32_t GetSpellAtLevel(const GSpellSeedInfo& row, int32_t level);
// The record of the level's spell, or of the main spell when the power-up
// slot is empty; null when the table holds none.
GMagicInfo* GetMagicInfoAtLevel(const GSpellSeedInfo& row, int32_t level);
// 0..2 when the type is a power-up spell of the row, else -1.
int32_t GetPowerUpIndex(const GSpellSeedInfo& row, int32_t type);
// The main spell for 0, else the power-up whose value is the value, else 0.
int32_t GetSpellForValue(const GSpellSeedInfo& row, int32_t value);
GMagicInfo* GetMagicInfoForValue(const GSpellSeedInfo& row, int32_t value);
// 0 for the main spell; the power-up's value with its index in `index`;
// 0 and -1 when the row does not have the type.
int32_t GetValueForSpell(const GSpellSeedInfo& row, int32_t type, int32_t* index);
// 1 plus the non-zero power-up values.
int32_t CountLevels(const GSpellSeedInfo& row);
bool HasSpell(const GSpellSeedInfo& row, int32_t type);
// The first row (main spell tested before the power-ups) that has the
// type: -1 (FindKindForSpell) or 30 (KindOfSpell) when none.
int32_t FindKindForSpell(int32_t type);
int32_t KindOfSpell(int32_t type);
// GetValueForSpell of the first row with the type; index -1 when none has it.
int32_t FindValueForSpell(int32_t type, int32_t* index);
// The first row whose name equals the text, case aside; 30 when none.
int32_t FindKindByName(const char* text);
// The index of a row address; -1 before the table or at or past its end.
int32_t IndexOf(const GSpellSeedInfo* row);
// The row of a kind 0..29; null otherwise.
GSpellSeedInfo* Row(int32_t kind);

// The row's flags the seed reads.
bool KeepsSpellInPlace(const GSpellSeedInfo& row);
bool KeptInHand(const GSpellSeedInfo& row);
bool AimsAtObjects(const GSpellSeedInfo& row);
bool NeedsInfluence(const GSpellSeedInfo& row);
bool VanishesWhenReleased(const GSpellSeedInfo& row);
float Scale(const GSpellSeedInfo& row);
// The seed graphic's heights above its place (map units and world units,
// per unit of scale), its effect number (0 none) and the tool tip number.
float GraphicMapHeight(const GSpellSeedInfo& row);
float GraphicDisplayHeight(const GSpellSeedInfo& row);
int32_t GraphicEffect(const GSpellSeedInfo& row);
// How the graphic pulses and glows (0..7; any other number: a plain mesh).
int32_t GraphicDisplayKind(const GSpellSeedInfo& row);
int32_t ToolTip(const GSpellSeedInfo& row);

// Seconds a seed taken from an icon is held before it may be used.
float ReadyDelay();

}  // namespace seedinfo
