// The spell icons of a town: a TownSpellIcon stands for a miracle the town's
// god may take from the town, on the town's list of icons (its worship site
// offers the same seed kind); a TownCentreSpellIcon is one standing at one of
// the six places round the town centre, with a flag for each power-up of its
// seed kind.
// Contract: main (game) thread only. GAME STATE: made and removed in the
// game turn or the set-up run, alike on every machine. The spell icon's own
// display, charge ring and seed graphic are the magic's (not built): an icon
// here is a multi-cell thing with its seed kind.
#pragma once

#include <cstdint>

#include "game/world/magic/spellicon.h"

class GObjectInfo;
class GSpellSeedInfo;
class Town;
class TownCentre;

class TownSpellIcon : public SpellIcon {
 public:
  static constexpr int32_t kSaveType = 85;
  TownSpellIcon() = default;  // the save-game factory's form: on no list
  // Joins the town's list of icons; the town's worship site hears of the kind.
  TownSpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, int32_t newSeedKind,
                Town* owner);

  const char* GetDebugName() override { return "TownSpellIcon:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Leaves its town's list (the worship site hears again), then goes.
  void Remove(bool deleteNow) override;
  GPlayer* GetPlayer() override;
  // The town whose list holds it (null once it has left).
  Town* GetTown() override { return town; }
  // Writes nothing (the town's spells make the icons again).
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 1; }
  void Archive(GameArchive& ar) override;
  GSpellSeedInfo* SeedInfo() const;
  int32_t GetSeedKind() const override { return seedKind; }
  int32_t IconPlayerNumber() const override;

  int32_t seedKind = 0;
  Town* town = nullptr;
};

class TownCentreSpellIcon : public TownSpellIcon {
 public:
  static constexpr int32_t kSaveType = 86;
  static constexpr int32_t kPowerUps = 3;
  TownCentreSpellIcon() = default;  // the save-game factory's form
  TownCentreSpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, int32_t newSeedKind,
                      TownCentre* holder);
  // Allocates and sets up the display; null when the heap is full.
  static TownCentreSpellIcon* Create(const MapCoords& at, GObjectInfo* record, float angle, int32_t seedKind,
                                     TownCentre* holder, float scale);

  const char* GetDebugName() override { return "TownCentreSpellIcon:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Drops itself from its centre, then goes as a town icon.
  void Remove(bool deleteNow) override;
  // Its place at its centre (0 without a centre).
  int32_t GetIconPlace() const;
  // The highest power-up whose flag is set (-1: none).
  int32_t ShownPowerUp() const;
  void Archive(GameArchive& ar) override;

  TownCentre* centre = nullptr;
  int32_t powerUps[kPowerUps] = {};
};
