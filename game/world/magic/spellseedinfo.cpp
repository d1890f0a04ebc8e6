/*
 * Answers questions about spell-seed rows by reading the balance tables afresh on each call, with
 * no state of its own. Lookups that take a row scan its main miracle and three power-up slots;
 * those that take only a miracle or a name first walk the table from kind 0 and stop at the first
 * match, so table order decides ties. The rest turn rows into kinds and back, or read single
 * fields of a row.
 */
#include "game/world/magic/spellseedinfo.h"

#include <cctype>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"

namespace seedinfo {

namespace {

// A null on either side never matches, not even another null.
bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  // The cast keeps characters above 127 from reaching tolower as negative numbers, which it does
  // not accept.
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  // The loop stops at the shorter text's end, so this holds only if both ended together: "fire"
  // against "Fireball" compares 0 with 'b' and fails.
  return *a == *b;
}

}  // namespace

int32_t GetMainSpell(const GSpellSeedInfo& row) { return row.MainMagicType(); }

int32_t GetSpellAtLevel(const GSpellSeedInfo& row, int32_t level) {
  // Any level out of range, such as 3, falls back to the main miracle, while an empty slot within
  // 0..2 still answers 0.
  if (level < 0 || level > 2) return row.MainMagicType();
  return row.PowerUpMagicType(level);
}

GMagicInfo* GetMagicInfoAtLevel(const GSpellSeedInfo& row, int32_t level) {
  const int32_t type = GetSpellAtLevel(row, level);
  return GetMagicInfo(type != 0 ? type : row.MainMagicType());
}

int32_t GetPowerUpIndex(const GSpellSeedInfo& row, int32_t type) {
  // Tested first, so a miracle that is both main and power-up answers -1, the same as one the row
  // lacks.
  if (type == row.MainMagicType()) return -1;
  for (int slot = 0; slot < 3; ++slot)
    if (row.PowerUpMagicType(slot) == type) return slot;
  return -1;
}

int32_t GetSpellForValue(const GSpellSeedInfo& row, int32_t value) {
  // Zero must be settled before the scan, or it would match an unused slot whose value is 0.
  if (value == 0) return row.MainMagicType();
  for (int slot = 0; slot < 3; ++slot)
    if (row.PowerUpValue(slot) == value) return row.PowerUpMagicType(slot);
  return 0;
}

GMagicInfo* GetMagicInfoForValue(const GSpellSeedInfo& row, int32_t value) {
  return GetMagicInfo(GetSpellForValue(row, value));
}

// The main miracle and an absent one both give 0 with index -1; HasSpell tells them apart.
int32_t GetValueForSpell(const GSpellSeedInfo& row, int32_t type, int32_t* index) {
  if (index != nullptr) *index = -1;
  if (type == row.MainMagicType()) return 0;
  for (int slot = 0; slot < 3; ++slot) {
    if (row.PowerUpMagicType(slot) != type) continue;
    if (index != nullptr) *index = slot;
    return row.PowerUpValue(slot);
  }
  return 0;
}

// Counts values, not miracles, so the answer runs from 1 to 4.
int32_t CountLevels(const GSpellSeedInfo& row) {
  int32_t n = 1;
  for (int slot = 0; slot < 3; ++slot)
    if (row.PowerUpValue(slot) != 0) ++n;
  return n;
}

bool HasSpell(const GSpellSeedInfo& row, int32_t type) {
  if (row.MainMagicType() == type) return true;
  for (int slot = 0; slot < 3; ++slot)
    if (row.PowerUpMagicType(slot) == type) return true;
  return false;
}

int32_t FindKindForSpell(int32_t type) {
  for (int32_t kind = 0; kind < kSpellSeedInfoCount; ++kind)
    if (HasSpell(SpellSeedInfoTable()[kind], type)) return kind;
  return -1;
}

// The miss becomes one past the last kind, which Row turns into null.
int32_t KindOfSpell(int32_t type) {
  const int32_t kind = FindKindForSpell(type);
  return kind < 0 ? kSpellSeedInfoCount : kind;
}

int32_t FindValueForSpell(int32_t type, int32_t* index) {
  const int32_t kind = FindKindForSpell(type);
  if (kind < 0) {
    if (index != nullptr) *index = -1;
    return 0;
  }
  return GetValueForSpell(SpellSeedInfoTable()[kind], type, index);
}

int32_t FindKindByName(const char* text) {
  for (int32_t kind = 0; kind < kSpellSeedInfoCount; ++kind)
    if (SameText(SpellSeedInfoTable()[kind].GetName(), text)) return kind;
  return kSpellSeedInfoCount;
}

int32_t IndexOf(const GSpellSeedInfo* row) {
  const GSpellSeedInfo* first = SpellSeedInfoTable();
  // Compared as addresses of one array: a row's own address, or any address
  // inside it, names it.
  const auto at = reinterpret_cast<uintptr_t>(row);
  const auto begin = reinterpret_cast<uintptr_t>(first);
  const auto end = reinterpret_cast<uintptr_t>(first + kSpellSeedInfoCount);
  if (row == nullptr || at < begin || at >= end) return -1;
  // The division rounds down, so an address 4 bytes into row 2 still gives 2.
  return static_cast<int32_t>((at - begin) / sizeof(GSpellSeedInfo));
}

GSpellSeedInfo* Row(int32_t kind) {
  return kind >= 0 && kind < kSpellSeedInfoCount ? &SpellSeedInfoTable()[kind] : nullptr;
}

bool KeepsSpellInPlace(const GSpellSeedInfo& row) { return row.KeepsSpellInPlace() != 0; }
bool KeptInHand(const GSpellSeedInfo& row) { return row.own.I32(20) != 0; }
bool AimsAtObjects(const GSpellSeedInfo& row) { return row.AimsAtObjects() != 0; }
bool NeedsInfluence(const GSpellSeedInfo& row) { return row.own.I32(32) != 0; }
bool VanishesWhenReleased(const GSpellSeedInfo& row) { return row.own.I32(104) != 0; }
float Scale(const GSpellSeedInfo& row) {
  const float s = row.own.F32(68);
  // A zero or negative scale counts as 1, so the result is always above zero.
  return s > 0.0f ? s : 1.0f;
}
float GraphicMapHeight(const GSpellSeedInfo& row) { return row.own.F32(96); }
float GraphicDisplayHeight(const GSpellSeedInfo& row) { return row.own.F32(100); }
int32_t GraphicEffect(const GSpellSeedInfo& row) { return row.own.I32(116); }
int32_t GraphicDisplayKind(const GSpellSeedInfo& row) { return row.own.I32(120); }
int32_t ToolTip(const GSpellSeedInfo& row) { return row.own.I32(132); }

float ReadyDelay() { return SpellSystemInfoTable()[0].ReadyDelay(); }

}  // namespace seedinfo
