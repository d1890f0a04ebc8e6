// The temple: a player's Citadel, the container of its parts (the heart, up
// to six worship sites in the slots round the heart, their totems, the
// pens), the influence radius, the choice of worship site for each town;
// and CitadelPart / PlannedCitadelPart, the base of every temple building
// and of its plan.
// Contract: main (game) thread only. GAME STATE: the temple steps in the
// players' step (ProcessTurn) and the spells' step (ProcessWorshipSites),
// alike on every machine. The temple owns none of its parts' memory (they
// are game-heap things, removed with it); the player is named by number
// through the bound Temples record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/balance/containers.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedmultimapfixed.h"

class CitadelHeart;
class GCitadelHeartInfo;
class GCitadelPartInfo;
class GTribeInfo;
class GameArchive;
class PhysicsObject;
class Town;
class WorshipSite;
class WorshipSpellIcon;

inline constexpr int32_t kWorshipSlots = 6;
// 2 pi / 7: the slots lie at seven-part spacing round the heart (the
// seventh place is never used).
inline constexpr float kSlotSpacing = 0.8975979f;

class Citadel : public Container {
 public:
  static constexpr int32_t kSaveType = 53;
  // The save-game factory's form.
  Citadel();
  Citadel(const MapCoords& at, int32_t player);
  ~Citadel() override;

  // A temple for the player at the position, with its finished heart; 1, or
  // 0 when the heart's footprint does not fit or the heart cannot be made.
  static int Create(const MapCoords& at, GCitadelHeartInfo* heartRecord, int32_t player, float angle);
  // Whether a heart of the record fits at the position: its footprint is
  // clear and no other temple's heart lies within reach.
  static bool CanPlace(const MapCoords& at, GCitadelHeartInfo* heartRecord);

  const char* GetDebugName() override { return "Citadel:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  CitadelHeart* GetHeart() const { return heart; }
  int32_t Player() const { return player; }
  MapCoords GetHeartPosition();
  float GetInfluenceRadius() const;
  void SetInfluenceRadius(float radius) { influenceRadius = radius; }
  float GetInfluenceAt(const MapCoords& at) const;

  // ---- worship sites ----
  WorshipSite* FindWorshipSite(int32_t tribe) const;
  WorshipSite* FindOrCreateWorshipSite(int32_t tribe);
  WorshipSite* FindOrCreateWorshipSiteForTown(Town* town);
  // The site for the town, linked to it; the heart's life back to 1.
  WorshipSite* GetWorshipSiteForTown(Town* town);
  WorshipSite* CreateWorshipSite(int32_t tribe);
  // The free slot whose place (the heart's point 9 turned to the slot's
  // angle) is nearest the target, the lower slot on ties; 0 when all six
  // are taken.
  int FindFreeSiteSlot(const MapCoords& target, MapCoords* point, float* slotAngle, int32_t* slot);
  float GetSiteSlotAngle(uint32_t slot) const;
  void RegisterWorshipSite(WorshipSite* site);
  void UnregisterWorshipSite(WorshipSite* site);
  WorshipSpellIcon* FindSpellIcon(int32_t magicType) const;
  WorshipSite* FindNearestActiveWorshipSite(const MapCoords& at, float limit) const;
  int ContainsThing(GameThing* thing) const;
  int ResetWorshipSpells(int flag);

  // ---- the turn ----
  int ProcessTurn();
  void ProcessWorshipSites();
  void EaseWorshipLevel(float target);

  // ---- the parts' lists (newest first) ----
  void AddPart(GameThing* part) { parts.insert(parts.begin(), part); }
  void RemovePart(GameThing* part);
  void AddPlanned(GameThing* plan) { planned.insert(planned.begin(), plan); }
  // The creature pens (newest first; each is on the parts' list too).
  void AddPen(GameThing* pen) { pens.insert(pens.begin(), pen); }
  void RemovePen(GameThing* pen);
  void RemovePlanned(GameThing* plan);

  CitadelHeart* heart = nullptr;
  WorshipSite* worshipSites[kWorshipSlots] = {};
  std::vector<GameThing*> parts;
  std::vector<GameThing*> pens;
  std::vector<GameThing*> planned;
  std::vector<GameThing*> extra;
  float influenceRadius = 0.0f;
  float worshipLevel = 0.0f;
  int32_t worshipSitesDisabled = 0;
  float drawnRadius = 0.0f;  // LOCAL: the ring's last drawn radius (not saved)
  int32_t player = 7;

 private:
  bool removing_ = false;
};

// The base of every temple building.
class CitadelPart : public MultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 54;
  CitadelPart() = default;  // the save-game factory's form
  CitadelPart(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale,
              float progress, int startAsSite);
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  const char* GetDebugName() override { return "CitadelPart:"; }
  int32_t GetSaveType() override { return kSaveType; }
  GPlayer* GetPlayer() override { return nullptr; }
  int ProcessTurn() override { return 1; }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }

  Citadel* GetCitadel() const { return citadel; }
  // The temple's player number (7, the neutral one, without a temple).
  int32_t PlayerNumber() const { return citadel != nullptr ? citadel->player : 7; }
  virtual bool IsReady();
  bool IsFullyRepaired() { return life >= 1.0f; }
  // Built once ready (building work raises its progress until then), whole
  // at full life.
  int32_t IsBuilt() override { return IsReady() ? 1 : 0; }
  int32_t IsUndamaged() override { return life >= 1.0f ? 1 : 0; }
  // Who suffers a hit on this part: the heart's choice, this part itself
  // when the heart chose itself and this part still has life.
  virtual Object* GetDamageTarget(int32_t attacker, bool draw);
  // A thrown thing hit the part: the heart takes it as passed on.
  void HitBy(PhysicsObject* record, int how) override;

  float influenceFactor = 0.0f;
  Citadel* citadel = nullptr;
  GameThing* attachedThing = nullptr;
};

// A temple building's plan (it builds nothing itself).
class PlannedCitadelPart : public PlannedMultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 55;
  PlannedCitadelPart() = default;
  PlannedCitadelPart(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale);
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  const char* GetDebugName() override { return "PlannedCitadelPart:"; }
  int32_t GetSaveType() override { return kSaveType; }

  Citadel* citadel = nullptr;
};

// Whether the record's mesh fits at the position (the temple parts' test
// before they build).
bool CitadelPartCanPlaceAt(GObjectInfo* record, const MapCoords& at);
