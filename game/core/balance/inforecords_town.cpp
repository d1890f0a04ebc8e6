/*
 * Keeps the town, abode, villager, temple and belief records in static arrays and hands them out
 * through typed accessor functions and the virtual GetTable of each record type. Both routes lead
 * to the same rows, so a change made through one is seen through the other. No code here fills the
 * rows; they hold their real values only after the start-up load. Beside the tables stand the
 * fixed desire names with their lookup, the step from an abode record back to its place among the
 * tribes', and two small getters for a town's colour and a job's value in the current season.
 */
#include "game/core/balance/inforecords_town.h"

#include <cstddef>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/tribes.h"

namespace {

// Each array is sized by the same constant its GetTable reports, so changing a count in the header
// changes both together. The arrays last as long as the program, so pointers to rows stay valid
// and must not be freed.
GTownInfo g_townInfoTable[kTownInfoCount];
GTownDesireInfo g_townDesireInfoTable[kTownDesireInfoCount];
GAbodeInfo g_abodeInfoTable[kAbodeInfoCount];
GJobInfo g_jobInfoTable[kJobInfoCount];
GVillagerInfo g_villagerInfoTable[kVillagerInfoCount];
GSpecialVillagerInfo g_specialVillagerInfoTable[kSpecialVillagerInfoCount];
GVillagerStateTableInfo g_villagerStateTableInfoTable[kVillagerStateTableInfoCount];
GCitadelInfo g_citadelInfoTable[kCitadelInfoCount];
GCitadelHeartInfo g_citadelHeartInfoTable[kCitadelHeartInfoCount];
GCreaturePenInfo g_creaturePenInfoTable[kCreaturePenInfoCount];
GWorshipSiteInfo g_worshipSiteInfoTable[kWorshipSiteInfoCount];
GWorshipSiteUpgradeInfo g_worshipSiteUpgradeInfoTable[kWorshipSiteUpgradeInfoCount];
GSpellIconInfo g_spellIconInfoTable[kSpellIconInfoCount];
GPrayerSiteInfo g_prayerSiteInfoTable[kPrayerSiteInfoCount];
GPrayerIconInfo g_prayerIconInfoTable[kPrayerIconInfoCount];
GShowNeedsInfo g_showNeedsInfoTable[kShowNeedsInfoCount];
GTotemStatueInfo g_totemStatueInfoTable[kTotemStatueInfoCount];
GBeliefInfo g_beliefInfoTable[kBeliefInfoCount];
GInfluenceInfo g_influenceInfoTable[kInfluenceInfoCount];
GAlignmentInfo g_alignmentInfoTable[kAlignmentInfoCount];

}  // namespace

GTownInfo* TownInfoTable() { return g_townInfoTable; }

GBaseInfo* GTownInfo::GetTable(int32_t* count) {
  *count = kTownInfoCount;
  return g_townInfoTable;
}

GTownDesireInfo* TownDesireInfoTable() { return g_townDesireInfoTable; }

GBaseInfo* GTownDesireInfo::GetTable(int32_t* count) {
  *count = kTownDesireInfoCount;
  return g_townDesireInfoTable;
}

namespace {
// The position is the desire's number and must match the row order of the desire table. The bound
// rejects a name too many, but a missing one would leave a null entry that the name search then
// dereferences. The spelling matters as well, since set-up lines find desires by these texts.
const char* const kTownDesireNames[kTownDesireInfoCount] = {
    "Food",         "Wood",     "Playtime",    "Protection",   "Mercy",           "Abodes",
    "Civic_Buildings", "Supply_Worship", "For_Children", "To_Build", "For_Rain", "For_Sun",
    "Repair_Town",  "Suppy_Workshop", "For_Wonder", "Relaxation", "Sleep"};

// Folds ASCII letters only, so the result does not depend on the locale; underscores and digits
// must match exactly. Neither pointer may be null.
bool SameTextNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
    const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
    if (x != y) return false;
  }
  // At least one text has ended here, so equality means both have. "Wood" against "Wooden"
  // compares the terminator with 'e' and fails.
  return *a == *b;
}
}  // namespace

// The text returned is a constant of the program; callers neither change nor free it.
const char* TownDesireName(int32_t index) {
  return index >= 0 && index < kTownDesireInfoCount ? kTownDesireNames[index] : nullptr;
}

int32_t FindTownDesireByName(const char* name) {
  // Must come first, because the comparison reads its arguments at once.
  if (name == nullptr) return -1;
  // The result also picks the row in TownDesireInfoTable(): "mercy" gives 4, and row 4 holds that
  // desire's tuning.
  for (int32_t i = 0; i < kTownDesireInfoCount; ++i)
    if (SameTextNoCase(name, kTownDesireNames[i])) return i;
  return -1;
}

GAbodeInfo* AbodeInfoTable() { return g_abodeInfoTable; }

int32_t TribalAbodeIndex(const GAbodeInfo* record) {
  if (record == nullptr) return -1;
  // The index comes from the record's address, not its contents, so pass a pointer into the table
  // and not a copy of a row. The difference counts records, not bytes: row 37 gives 37, which is
  // tribe 2, place 5 (2 x 16 + 5).
  const std::ptrdiff_t i = record - g_abodeInfoTable;
  // The limit is the tribes' share of the table, not kAbodeInfoCount, so the football pitch at 147
  // gives -1 although it is a real row.
  return i >= 0 && i < kTribeCount * kAbodeRecordsPerTribe ? static_cast<int32_t>(i) : -1;
}

GBaseInfo* GAbodeInfo::GetTable(int32_t* count) {
  *count = kAbodeInfoCount;
  return g_abodeInfoTable;
}

GJobInfo* JobInfoTable() { return g_jobInfoTable; }

GBaseInfo* GJobInfo::GetTable(int32_t* count) {
  *count = kJobInfoCount;
  return g_jobInfoTable;
}

GVillagerInfo* VillagerInfoTable() { return g_villagerInfoTable; }

GBaseInfo* GVillagerInfo::GetTable(int32_t* count) {
  *count = kVillagerInfoCount;
  return g_villagerInfoTable;
}

GSpecialVillagerInfo* SpecialVillagerInfoTable() { return g_specialVillagerInfoTable; }

GBaseInfo* GSpecialVillagerInfo::GetTable(int32_t* count) {
  *count = kSpecialVillagerInfoCount;
  return g_specialVillagerInfoTable;
}

GVillagerStateTableInfo* VillagerStateTableInfoTable() { return g_villagerStateTableInfoTable; }

GBaseInfo* GVillagerStateTableInfo::GetTable(int32_t* count) {
  *count = kVillagerStateTableInfoCount;
  return g_villagerStateTableInfoTable;
}

// There is a single citadel row, so the pointer can be used directly as the record; only index 0
// is valid.
GCitadelInfo* CitadelInfoTable() { return g_citadelInfoTable; }

GBaseInfo* GCitadelInfo::GetTable(int32_t* count) {
  *count = kCitadelInfoCount;
  return g_citadelInfoTable;
}

GCitadelHeartInfo* CitadelHeartInfoTable() { return g_citadelHeartInfoTable; }

GBaseInfo* GCitadelHeartInfo::GetTable(int32_t* count) {
  *count = kCitadelHeartInfoCount;
  return g_citadelHeartInfoTable;
}

GCreaturePenInfo* CreaturePenInfoTable() { return g_creaturePenInfoTable; }

GBaseInfo* GCreaturePenInfo::GetTable(int32_t* count) {
  *count = kCreaturePenInfoCount;
  return g_creaturePenInfoTable;
}

GWorshipSiteInfo* WorshipSiteInfoTable() { return g_worshipSiteInfoTable; }

GBaseInfo* GWorshipSiteInfo::GetTable(int32_t* count) {
  *count = kWorshipSiteInfoCount;
  return g_worshipSiteInfoTable;
}

GWorshipSiteUpgradeInfo* WorshipSiteUpgradeInfoTable() { return g_worshipSiteUpgradeInfoTable; }

GBaseInfo* GWorshipSiteUpgradeInfo::GetTable(int32_t* count) {
  *count = kWorshipSiteUpgradeInfoCount;
  return g_worshipSiteUpgradeInfoTable;
}

GSpellIconInfo* SpellIconInfoTable() { return g_spellIconInfoTable; }

GBaseInfo* GSpellIconInfo::GetTable(int32_t* count) {
  *count = kSpellIconInfoCount;
  return g_spellIconInfoTable;
}

GPrayerSiteInfo* PrayerSiteInfoTable() { return g_prayerSiteInfoTable; }

GBaseInfo* GPrayerSiteInfo::GetTable(int32_t* count) {
  *count = kPrayerSiteInfoCount;
  return g_prayerSiteInfoTable;
}

GPrayerIconInfo* PrayerIconInfoTable() { return g_prayerIconInfoTable; }

GBaseInfo* GPrayerIconInfo::GetTable(int32_t* count) {
  *count = kPrayerIconInfoCount;
  return g_prayerIconInfoTable;
}

GShowNeedsInfo* ShowNeedsInfoTable() { return g_showNeedsInfoTable; }

GBaseInfo* GShowNeedsInfo::GetTable(int32_t* count) {
  *count = kShowNeedsInfoCount;
  return g_showNeedsInfoTable;
}

GTotemStatueInfo* TotemStatueInfoTable() { return g_totemStatueInfoTable; }

GBaseInfo* GTotemStatueInfo::GetTable(int32_t* count) {
  *count = kTotemStatueInfoCount;
  return g_totemStatueInfoTable;
}

GBeliefInfo* BeliefInfoTable() { return g_beliefInfoTable; }

GBaseInfo* GBeliefInfo::GetTable(int32_t* count) {
  *count = kBeliefInfoCount;
  return g_beliefInfoTable;
}

GInfluenceInfo* InfluenceInfoTable() { return g_influenceInfoTable; }

GBaseInfo* GInfluenceInfo::GetTable(int32_t* count) {
  *count = kInfluenceInfoCount;
  return g_influenceInfoTable;
}

// The seven rows are not the object types: a type 0..13 selects a weight inside one row, through
// TypeWeight.
GAlignmentInfo* AlignmentInfoTable() { return g_alignmentInfoTable; }

GBaseInfo* GAlignmentInfo::GetTable(int32_t* count) {
  *count = kAlignmentInfoCount;
  return g_alignmentInfoTable;
}

// The same colour for every town record, since nothing is read from the row. The caller's buffer
// must have room for all four bytes; the last, 255, is full alpha.
void GTownInfo::GetColour(uint8_t rgba[4]) {
  rgba[0] = 130;
  rgba[1] = 236;
  rgba[2] = 223;
  rgba[3] = 255;
}

// The date is read on each call, so the value shifts with the season and should not be kept across
// a change of it. SeasonValue masks the season to 0..3 and reads the word at 24 + 4 x season:
// season 2 reads byte 32.
int32_t GJobInfo::GetSeasonValue() const { return SeasonValue(GetGameDate().GetSeason()); }
