// The totem of a worship site: the temple part standing in the middle of
// the site's dance. It answers the site's three needs (food, rest,
// worshippers) and shapes the site's prayer ring: a band of ten points
// round the dance whose fill is the site's reserve and which pulses while
// the site is overloaded (the world display draws it). Removing the totem
// removes its site, and removing the site its totem.
// Contract: main (game) thread only. GAME STATE: made and removed with its
// site in the game turn; the need levels it answers are read by the display
// and the computer player alike on every machine. The ring is drawing
// state only: UpdateRing runs in the frame and feeds nothing back.
#pragma once

#include <cstdint>

#include "game/world/temple/citadel.h"

class WorshipSite;

// The prayer ring as the frame draws it.
struct PrayerRing {
  static constexpr int32_t kPoints = 10;
  bool built = false;  // its points are placed (the first update)
  float points[kPoints][3] = {};
  float lift = 1.5f;
  float width = 10.0f;
  uint32_t colour = 0;  // RGB, no alpha
  float fill = 0.0f;    // 0..1, fed into the band
  float scroll = 0.0f;  // the band's scroll speed
  float seconds = 0.0f; // time the band has run
};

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
  // The frame's ring step (only with a site): colour, centre, fill, the
  // pulse while overloaded, the scroll. `colour` is the site player's
  // (ARGB); the alpha byte is dropped.
  void UpdateRing(uint32_t colour, float frameSeconds);

  PrayerRing ring;

  int32_t attachedPen = 0;
  WorshipSite* site = nullptr;
};
