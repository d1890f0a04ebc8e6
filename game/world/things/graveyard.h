// Graveyards: a town building whose graves grow with its burials (up to 50),
// and the town's current graveyard that passes on when one leaves.
// Contract: main (game) thread only. GAME STATE: a town's graveyard list
// keeps the order graveyards joined it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/things/abode.h"

inline constexpr uint32_t kMaxBurials = 50;

class Graveyard : public Abode {
 public:
  Graveyard() = default;
  // The town is joined by Create, after the display set-up.
  Graveyard(const MapCoords& at, GObjectInfo* record, TownStandIn*, float newAngle, float newScale,
            float progress = 1.0f, int startAsSite = 0)
      : Abode(at, record, nullptr, newAngle, newScale, progress, startAsSite) {}
  // Allocates, constructs and sets up the display; joins the town when given.
  static Graveyard* Create(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float angle, float scale,
                           float progress = 1.0f, int startAsSite = 0);

  const char* GetDebugName() override { return "GraveYard:"; }
  int32_t GetSaveType() override { return 81; }
  void InitDisplay(const MapCoords& at) override;
  // Joining the town it is already in changes nothing (the abode factory
  // joins a built graveyard again).
  void JoinTown(TownStandIn* home) override;
  // One more grave (not beyond 50) for a graveyard of a town that is alive;
  // the display shows round(count x 0.18), at least 1.
  void AddBurial();
  // Leaves the town: the current-graveyard role passes to the first other
  // live graveyard of the town whose record has flag 0x004 or 0x200.
  void Evict();
  void Remove(bool deleteNow) override;
  MapCoords GetPosition() override { return position; }
  // The dead rest there: no villager is ever served by a graveyard.
  int IsServiceable() override { return 0; }
  void Archive(GameArchive& ar) override;

  uint32_t burialCount = 0;
};

// The record flags a graveyard must carry to take over (first object value).
int32_t GraveyardRecordFlags(GObjectInfo* record);
