#include "game/world/things/field.h"

#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/world/things/globallists.h"

Field::Field(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
             float progress, int startAsSite)
    : Abode(at, record, home, newAngle, newScale, progress, startAsSite) {
  TheGlobalLists().nodes[kGlobalListField].PushFront(this);
}

void Field::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  TheGlobalLists().nodes[kGlobalListField].RemoveAll(this);
  Abode::Remove(deleteNow);
}

Field* Field::Create(const MapCoords& at, GFieldTypeInfo* record, TownStandIn* home, float angle, float progress,
                     int startAsSite) {
  auto* field = new (__FILE__, __LINE__) Field(at, record, home, angle, 1.0f, progress, startAsSite);
  if (field == nullptr) return nullptr;
  field->InitDisplay(at);
  return field;
}

int Field::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (town == nullptr || town->tribe < 0 || town->tribe >= kTribeCount) return 0;
  const char* own = nullptr;
  for (int32_t i = town->tribe * kAbodeRecordsPerTribe; i < (town->tribe + 1) * kAbodeRecordsPerTribe && i < kAbodeInfoCount;
       ++i) {
    GAbodeInfo& record = AbodeInfoTable()[i];
    if (record.AbodeKind() == kAbodeKindField && record.AbodeName() != nullptr && record.AbodeName()[0] != '\0') {
      own = record.AbodeName();
      break;
    }
  }
  if (own == nullptr || MarkVisited() == 0) return 0;
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_ABODE(%d, %s, \"%s_%s\", %d, 1000, 0, 0)\n", town->number,
                SetupPositionText(position, offset).c_str(), kTribeNames[town->tribe], own, SetupThousandths(GetAngle()));
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}
