// The prayer site and the prayer icon: two fixed kinds that never change
// state. Nothing in the game makes them (the towns' desire flags only use
// the prayer site's record); made by hand they stand where placed, take no
// turns, cannot be removed by the generic removal and are not saved.
// Contract: main (game) thread. GAME STATE: inert.
#pragma once

#include <cstdint>

#include "game/world/things/fixed.h"

class PrayerSite : public MultiMapFixed {
 public:
  PrayerSite(const MapCoords& at, GObjectInfo* record);
  const char* GetDebugName() override { return "PrayerSite:"; }
  // The record's mesh.
  int32_t GetMeshIndex() override;
  void Remove(bool /*deleteNow*/) override {}
  GPlayer* GetPlayer() override { return nullptr; }
  Town* GetTown() override { return nullptr; }
  int ProcessTurn() override { return 3; }

  int32_t words[4] = {0, 0, 0, 0};
};

class PrayerIcon : public SingleMapFixed {
 public:
  static constexpr int32_t kKindNumber = 19;
  PrayerIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale);
  const char* GetDebugName() override { return "PrayerIcon:"; }
  int32_t GetKindNumber() override { return kKindNumber; }
  void Remove(bool /*deleteNow*/) override {}
  void UpdateDisplay() override {}
  GPlayer* GetPlayer() override { return nullptr; }
  Town* GetTown() override { return nullptr; }
  int ProcessTurn() override { return 3; }
};
