// GData::SetupDataTables lives with the object records it numbers: the
// kernel declares it, the balance layer (which holds the records) defines it.
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"

void GData::SetupDataTables() {
  GObjectInfo* records = ObjectInfoTable();
  for (int32_t i = 0; i < kObjectInfoCount; ++i) records[i].SetObjectType(i);
}
