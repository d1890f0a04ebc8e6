/*
 * Ties a creature kind's number, balance record and body name together through one shared table
 * index.
 */
#include "game/world/creature/creaturekind.h"

#include "game/core/balance/inforecords_creature.h"

namespace {
// Must stay in record order, since the assert below compares only the counts.
const char* const kBodyNames[kCreatureKindCount] = {
    "bape",   "bcow",  "btiger", "bleopard", "bwolf", "blion",     "bhorse", "btort",   "bzebra",
    "bbear",  "bpolarbear", "bsheep", "bchimp", "bgreek", "bmandrill", "brhino", "bgorilla"};
}  // namespace

static_assert(kCreatureKindCount == kCreatureInfoCount, "one kind a creature record");

const char* CreatureKindBodyName(int32_t kind) {
  return kind >= 0 && kind < kCreatureKindCount ? kBodyNames[kind] : "";
}

// Matches by address, not content, so a copy of a record gives -1, as null does.
int32_t CreatureKindIndex(const CreatureInfo* record) {
  const CreatureInfo* table = CreatureInfoTable();
  for (int32_t i = 0; i < kCreatureInfoCount; ++i)
    if (record == &table[i]) return i;
  return -1;
}

CreatureInfo* CreatureKindRecord(int32_t kind) {
  return kind >= 0 && kind < kCreatureInfoCount ? &CreatureInfoTable()[kind] : nullptr;
}

CreatureKindValues CreatureKindValuesOf(const CreatureInfo* record) {
  CreatureKindValues v;
  // May be -1, for which the lookups above answer "" and null.
  v.kindNumber = CreatureKindIndex(record);
  return v;
}
