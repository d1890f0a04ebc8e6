/*
 * Keeps the static arrays behind the shared record families and hands them out in two ways: free
 * functions return the typed first row, and the GetTable overrides return a first record as
 * GBaseInfo together with the table's count. The magic table differs from the others in holding
 * pointers to separately created records.
 */
#include "game/core/balance/inforecords.h"

namespace {

GObjectInfo g_objects[kObjectInfoCount];
GObjectInfo g_defaultObject;
GSingleMapFixedInfo g_singleMapFixed[kSingleMapFixedInfoCount];
GMobileObjectInfo g_mobileObjects[kMobileObjectInfoCount];
GFeatureInfo g_features[kFeatureInfoCount];
GEffectInfo g_effects[kEffectInfoCount];
// Pointers and not rows, since magic records come in classes with different block sizes; a slot
// stays null until the loader creates its record.
GMagicInfo* g_magic[kMagicTypeCount] = {};

}  // namespace

GObjectInfo* ObjectInfoTable() { return g_objects; }
GObjectInfo* DefaultObjectInfo() { return &g_defaultObject; }
GSingleMapFixedInfo* SingleMapFixedInfoTable() { return g_singleMapFixed; }
GMobileObjectInfo* MobileObjectInfoTable() { return g_mobileObjects; }
GFeatureInfo* FeatureInfoTable() { return g_features; }
GEffectInfo* EffectInfoTable() { return g_effects; }
GMagicInfo** MagicInfoTable() { return g_magic; }

// Types 0 to 41 index the table, while -1 or 42 gives null; a type in range also gives null while
// its slot is empty.
GMagicInfo* GetMagicInfo(int32_t magicType) {
  return magicType >= 0 && magicType < kMagicTypeCount ? g_magic[magicType] : nullptr;
}

GBaseInfo* GObjectInfo::GetTable(int32_t* count) {
  *count = kObjectInfoCount;
  return g_objects;
}

GBaseInfo* GSingleMapFixedInfo::GetTable(int32_t* count) {
  *count = kSingleMapFixedInfoCount;
  return g_singleMapFixed;
}

GBaseInfo* GMobileObjectInfo::GetTable(int32_t* count) {
  *count = kMobileObjectInfoCount;
  return g_mobileObjects;
}

GBaseInfo* GFeatureInfo::GetTable(int32_t* count) {
  *count = kFeatureInfoCount;
  return g_features;
}

GBaseInfo* GEffectInfo::GetTable(int32_t* count) {
  *count = kEffectInfoCount;
  return g_effects;
}

// The magic records are reached by type through MagicInfoTable(); the table
// answer is the record of type 0.
GBaseInfo* GMagicInfo::GetTable(int32_t* count) {
  *count = kMagicTypeCount;
  return g_magic[0];
}
