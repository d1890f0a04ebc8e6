/*
 * Defines the storage for the creature record tables and the two routes to it. The plain functions
 * return the first row of a table with its own type, for code that indexes rows directly. The
 * GetTable overrides return a first row as GBaseInfo and write the row count, so a caller that
 * holds just one record can find the table its class answers with. The arrays sit in an unnamed
 * namespace, so other files reach them through these functions. Two row types back more than one
 * table, and their GetTable can name just one of them.
 */
#include "game/core/balance/inforecords_creature.h"

namespace {

// The sizes come from the header constants that the GetTable overrides also report, so an array
// and its reported count change together.
CreatureInfo g_creatureInfoTable[kCreatureInfoCount];
DifferentCreatureInfo g_differentCreatureInfoTable[kDifferentCreatureInfoCount];
CreatureActionInfo g_creatureActionInfoTable[kCreatureActionInfoCount];
CreatureDesireActionEntry g_creatureDesireActionTable[kCreatureDesireActionCount];
CreatureDesireDependency g_creatureDesireDependencyTable[kCreatureDesireDependencyCount];
CreatureInitialDesireInfo g_creatureInitialDesireInfoTable[kCreatureInitialDesireInfoCount];
CreatureDesireForType g_creatureDesireForTypeTable[kCreatureDesireForTypeCount];
CreatureDesireSourceTable g_creatureDesireSources[kCreatureDesireSourceTableCount];
CreatureInitialSourceInfo g_creatureInitialSourceValueTable[kCreatureInitialSourceValueCount];
CreatureSourceBoundsInfo g_creatureSourceBoundsInfoTable[kCreatureSourceBoundsInfoCount];
CreatureDesireAttributeEntry g_creatureDesireAttributeTable[kCreatureDesireAttributeCount];
CreatureActionKnownAboutEntry g_creatureNormalActionKnownAboutTable[kCreatureNormalActionKnownAboutCount];
CreatureMagicActionKnownAboutEntry g_creatureMagicActionKnownAboutTable[kCreatureMagicActionKnownAboutCount];
CreatureMimicInfo g_creatureMimicInfoTable[kCreatureMimicInfoCount];
CreatureDevelopmentPhaseEntry g_creatureDevelopmentPhaseTable[kCreatureDevelopmentPhaseCount];
CreatureDevelopmentDurationEntry g_creatureDevelopmentDurationTable[kCreatureDevelopmentDurationCount];
GScriptOpposingCreature g_scriptOpposingCreatureTable[kScriptOpposingCreatureCount];
// Same row type as the desire action table but 17 rows against its 40, so a loop bound must not be
// carried from one to the other.
CreatureDesireActionEntry g_creatureCompassionForTownActionTable[kCreatureCompassionForTownActionCount];
CreatureDesireActionEntry g_creatureCompassionForCreatureActionTable[kCreatureCompassionForCreatureActionCount];
CreatureInitialSourceInfo g_creatureInitialSourceThresholdTable[kCreatureInitialSourceThresholdCount];

}  // namespace

CreatureInfo* CreatureInfoTable() { return g_creatureInfoTable; }

// The result points at GBaseInfo, whose size is not that of a row: a caller must cast back to
// CreatureInfo before stepping to row 1. The count is written without a test, so the pointer must
// not be null. The same holds for the other overrides below.
GBaseInfo* CreatureInfo::GetTable(int32_t* count) {
  *count = kCreatureInfoCount;
  return g_creatureInfoTable;
}

DifferentCreatureInfo* DifferentCreatureInfoTable() { return g_differentCreatureInfoTable; }

GBaseInfo* DifferentCreatureInfo::GetTable(int32_t* count) {
  *count = kDifferentCreatureInfoCount;
  return g_differentCreatureInfoTable;
}

CreatureActionInfo* CreatureActionInfoTable() { return g_creatureActionInfoTable; }

GBaseInfo* CreatureActionInfo::GetTable(int32_t* count) {
  *count = kCreatureActionInfoCount;
  return g_creatureActionInfoTable;
}

CreatureDesireActionEntry* CreatureDesireActionTable() { return g_creatureDesireActionTable; }

// The two compassion tables hold this row type as well, yet a record from any of the three gets
// the 40-row desire action table here: the answer depends on the class, not on the array the
// record lies in.
GBaseInfo* CreatureDesireActionEntry::GetTable(int32_t* count) {
  *count = kCreatureDesireActionCount;
  return g_creatureDesireActionTable;
}

CreatureDesireDependency* CreatureDesireDependencyTable() { return g_creatureDesireDependencyTable; }

GBaseInfo* CreatureDesireDependency::GetTable(int32_t* count) {
  *count = kCreatureDesireDependencyCount;
  return g_creatureDesireDependencyTable;
}

CreatureInitialDesireInfo* CreatureInitialDesireInfoTable() { return g_creatureInitialDesireInfoTable; }

GBaseInfo* CreatureInitialDesireInfo::GetTable(int32_t* count) {
  *count = kCreatureInitialDesireInfoCount;
  return g_creatureInitialDesireInfoTable;
}

CreatureDesireForType* CreatureDesireForTypeTable() { return g_creatureDesireForTypeTable; }

GBaseInfo* CreatureDesireForType::GetTable(int32_t* count) {
  *count = kCreatureDesireForTypeCount;
  return g_creatureDesireForTypeTable;
}

CreatureDesireSourceTable* CreatureDesireSourcesTable() { return g_creatureDesireSources; }

GBaseInfo* CreatureDesireSourceTable::GetTable(int32_t* count) {
  *count = kCreatureDesireSourceTableCount;
  return g_creatureDesireSources;
}

CreatureInitialSourceInfo* CreatureInitialSourceValueTable() { return g_creatureInitialSourceValueTable; }

// Answers with the initial values even when asked through a threshold row; both tables have 61
// rows, so the count alone does not show which one came back.
GBaseInfo* CreatureInitialSourceInfo::GetTable(int32_t* count) {
  *count = kCreatureInitialSourceValueCount;
  return g_creatureInitialSourceValueTable;
}

CreatureSourceBoundsInfo* CreatureSourceBoundsInfoTable() { return g_creatureSourceBoundsInfoTable; }

GBaseInfo* CreatureSourceBoundsInfo::GetTable(int32_t* count) {
  *count = kCreatureSourceBoundsInfoCount;
  return g_creatureSourceBoundsInfoTable;
}

CreatureDesireAttributeEntry* CreatureDesireAttributeTable() { return g_creatureDesireAttributeTable; }

GBaseInfo* CreatureDesireAttributeEntry::GetTable(int32_t* count) {
  *count = kCreatureDesireAttributeCount;
  return g_creatureDesireAttributeTable;
}

CreatureActionKnownAboutEntry* CreatureNormalActionKnownAboutTable() { return g_creatureNormalActionKnownAboutTable; }

// CreatureMagicActionKnownAboutEntry inherits this answer, so a magic row asked for its table also
// gets the 6 normal rows.
GBaseInfo* CreatureActionKnownAboutEntry::GetTable(int32_t* count) {
  *count = kCreatureNormalActionKnownAboutCount;
  return g_creatureNormalActionKnownAboutTable;
}

// The way to the 42 magic rows, whose class has no GetTable of its own.
CreatureMagicActionKnownAboutEntry* CreatureMagicActionKnownAboutTable() { return g_creatureMagicActionKnownAboutTable; }

CreatureMimicInfo* CreatureMimicInfoTable() { return g_creatureMimicInfoTable; }

GBaseInfo* CreatureMimicInfo::GetTable(int32_t* count) {
  *count = kCreatureMimicInfoCount;
  return g_creatureMimicInfoTable;
}

CreatureDevelopmentPhaseEntry* CreatureDevelopmentPhaseTable() { return g_creatureDevelopmentPhaseTable; }

GBaseInfo* CreatureDevelopmentPhaseEntry::GetTable(int32_t* count) {
  *count = kCreatureDevelopmentPhaseCount;
  return g_creatureDevelopmentPhaseTable;
}

CreatureDevelopmentDurationEntry* CreatureDevelopmentDurationTable() { return g_creatureDevelopmentDurationTable; }

GBaseInfo* CreatureDevelopmentDurationEntry::GetTable(int32_t* count) {
  *count = kCreatureDevelopmentDurationCount;
  return g_creatureDevelopmentDurationTable;
}

GScriptOpposingCreature* ScriptOpposingCreatureTable() { return g_scriptOpposingCreatureTable; }

GBaseInfo* GScriptOpposingCreature::GetTable(int32_t* count) {
  *count = kScriptOpposingCreatureCount;
  return g_scriptOpposingCreatureTable;
}

// Code that wants the compassion rows must ask by name, since GetTable on such a row leads to the
// desire action table.
CreatureDesireActionEntry* CreatureCompassionForTownActionTable() { return g_creatureCompassionForTownActionTable; }

CreatureDesireActionEntry* CreatureCompassionForCreatureActionTable() { return g_creatureCompassionForCreatureActionTable; }

CreatureInitialSourceInfo* CreatureInitialSourceThresholdTable() { return g_creatureInitialSourceThresholdTable; }
