// A miracle icon at a worship site, one for each spell-seed kind the site's
// towns know. A hand starts charging it; each turn the site shares its
// prayer among the charging icons; a fully charged icon hands its seed to
// the charger's hand. Stopping returns the stored charge to the site's
// reserve.
// Contract: main (game) thread only. GAME STATE: charged in the spells step
// (through its site's prayer step), alike on every machine; the charger is
// the hand's interface status (a saved thing). The spell
// seeds an icon makes are the spells' (not built): an icon never has a live
// seed.
#pragma once

#include <cstdint>

#include "game/world/magic/spellicon.h"

class GSpellSeedInfo;
class WorshipSite;

class WorshipSpellIcon : public SpellIcon {
 public:
  static constexpr int32_t kSaveType = 120;
  WorshipSpellIcon() = default;  // the save-game factory's form
  WorshipSpellIcon(const MapCoords& at, int32_t newSeedKind, WorshipSite* owner, int32_t newSpot, float progress,
                   int startAsSite);
  static WorshipSpellIcon* Create(const MapCoords& at, int32_t newSeedKind, WorshipSite* owner, int32_t newSpot,
                                  float progress, int startAsSite);

  const char* GetDebugName() override { return "WorshipSpellIcon:"; }
  // A type code of its own, so that the hand asks the icon's table (a click
  // takes its seed or charges it: game/core/state/statemagicseeds.cpp).
  static constexpr int32_t kObjectType = 0x5EEF;
  int32_t GetObjectType() override { return kObjectType; }
  int32_t GetSaveType() override { return kSaveType; }
  // A worship icon answers built (1) even when it was made with an
  // unfinished site; its wear is tested as any icon's.
  int32_t IsBuilt() override { return MultiMapFixed::IsBuilt(); }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int ProcessTurn() override;
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }
  int32_t GetIconIndex() const { return spot - 10; }
  int32_t GetSeedKind() const override { return seedKind; }
  int32_t IconPlayerNumber() const override { return PlayerNumber(); }
  GSpellSeedInfo* SeedInfo() const;
  int32_t PlayerNumber() const;

  // The magic type of a level (-1: the main spell; 0..2 the power-ups, the
  // main spell where a power-up is empty) and its cost.
  int32_t SpellOfLevel(int32_t forLevel) const;
  float CostOfLevel(int32_t forLevel) const;
  bool HasLiveSeed() const { return false; }
  int GetChargingFlagFor(GameThing* asker) const;
  float GetCost() const { return CostOfLevel(level); }
  float GetCostRemaining() const { return GetCost() - storedCharge; }
  // What the icon took of the amount (never past its cost).
  float Charge(float amount);
  float Withdraw(float amount);
  float UseCharge(float amount);
  bool IsReadyToCollect(GameThing* status);
  int GiveSeedToHand(GameThing* status);
  bool CanStartCharging(GameThing* status, int32_t forLevel, bool needCapacity);
  int StartCharging(GameThing* status, int32_t forLevel, bool needCapacity);
  int StopCharging(GameThing* asker);
  int Click(GameThing* status);
  float GetChargeProgress() const;
  // The progress as the asker sees it: 0 unless it is charging for the
  // asker (or no asker is named).
  float GetChargeProgressFor(GameThing* asker) const;
  // What the computer player weighs an icon by: the turns its site's prayer
  // still needs to charge the main spell (0: it has the charge at hand; -1:
  // it cannot, without a site or any prayer), and the share of that spell's
  // cost the icon and its site hold between them (0 when short with no
  // prayer coming).
  float GetTurnsToCharge() const;
  float GetChargeFraction() const;
  void StartRemoval();
  void CancelRemoval();

  int32_t seedKind = 0;
  int16_t removalCountdown = 0;
  WorshipSite* site = nullptr;
  float savedScale = 1.0f;
  uint8_t charging = 0;
  int32_t level = -1;
  GameThing* charger = nullptr;
  float storedCharge = 0.0f;
  int32_t chargeStartTurn = 0;
  int16_t spot = -1;
};
