// The totem of a worship site: the temple part standing in the middle of
// the site's dance. It answers the site's three needs (food, rest,
// worshippers) and draws the site's prayer ring (the ring's drawing is the
// renderer's, not built). Removing the totem removes its site, and removing
// the site its totem.
// Contract: main (game) thread only. GAME STATE: made and removed with its
// site in the game turn; the need levels it answers are read by the display
// and the computer player alike on every machine.
#pragma once

#include <cstdint>

#include "game/world/temple/citadel.h"

class WorshipSite;

class WorshipTotem : public CitadelPart {
 public:
  static constexpr int32_t kSaveType = 152;
  WorshipTotem() = default;  // the save-game factory's form
  WorshipTotem(WorshipSite* owner, const MapCoords& at);
  // At the site's dance point, with the site's record, temple, angle and
  // scale, unbuilt (the site passes its building work on).
  static WorshipTotem* Create(WorshipSite* owner);

  const char* GetDebugName() override { return "WorshipTotem:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetMeshIndex() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // The site's prayer reserve / 11000.
  float GetEffectStrength() const;
  // The site's needs, each 0..1 (0 without a site or a dance).
  float GetFoodNeed() const;
  float GetRestNeed() const;
  float GetWorshipperNeed() const;
  // The ring's fill: the reserve over the site's largest reserve, 0..1.
  float GetRingFill() const;

  int32_t attachedPen = 0;
  WorshipSite* site = nullptr;
};
