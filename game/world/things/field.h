// The crop field of a town (see the class comment).
// Contract: main (game) thread only; GAME STATE, as the abodes (abode.h).
#pragma once

#include <string>

#include "game/world/things/abode.h"

class GFieldTypeInfo;

// A field: made from a field-type record (no scale), never given stocks.
// It sits on the fields' list (12), whose per-turn step runs its turn, as
// the town centres sit on theirs; walkers cross it (never an obstacle).
class Field : public Abode {
 public:
  Field() = default;  // the save-game factory's form: on no list
  Field(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
        float progress = 1.0f, int startAsSite = 0);
  void Remove(bool deleteNow) override;
  static Field* Create(const MapCoords& at, GFieldTypeInfo* record, TownStandIn* home, float angle, float progress,
                       int startAsSite);
  const char* GetDebugName() override { return "Field:"; }
  int32_t GetSaveType() override { return 50; }
  int32_t GetKindNumber() override { return 11; }
  // Made by the abode factory from its town's tribe's field record: writes
  // the CREATE_ABODE line of that record (no stocks), once per pass; nothing
  // without a town whose tribe has one.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
};
