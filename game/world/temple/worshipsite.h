// A worship site: the temple part that serves the towns of one tribe. Their
// villagers register as worshippers and join its dance; the dancers' count
// is the prayer rate, shared each turn among the miracle icons being charged
// and drawn by the player's influence, the rest kept in a reserve. It keeps
// a food store for its worshippers (the pile beside it), their tired queue,
// and one spell icon for each spell kind its linked towns know.
// Contract: main (game) thread only. GAME STATE: the prayer step runs in the
// game turn's spells step (through Citadel::ProcessWorshipSites); the pulse
// (UpdatePulse) is LOCAL display state read by no rule. The site owns its
// icons, its totem, its dance and its pile (it removes them when it goes).
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/temple/citadel.h"

class Dance;
class GWorshipSiteInfo;
class Living;
class Town;
class Villager;
class WorshipTotem;
class ShowNeeds;

// The site's mesh points (arrival, dance and totem, centre, reference, the
// first of the six icon spots).
inline constexpr int32_t kSiteArrivalPoint = 7;
inline constexpr int32_t kSiteDancePoint = 8;
inline constexpr int32_t kSiteCentrePoint = 9;
inline constexpr int32_t kSiteReferencePoint = 10;
inline constexpr int32_t kSiteFirstIconSpot = 10;
inline constexpr int32_t kSiteIconSpots = 6;
// The pot record of the food pile and its scale.
inline constexpr int32_t kSiteFoodPileRecord = 2;
inline constexpr float kSiteFoodPileScale = 0.7f;
// The first of the six worship dances' rows (one a slot).
inline constexpr int32_t kSiteFirstDanceRow = 19;

class WorshipSiteUpgrade;

class WorshipSite : public CitadelPart {
 public:
  static constexpr int32_t kSaveType = 60;
  WorshipSite() = default;  // the save-game factory's form
  WorshipSite(const MapCoords& at, GWorshipSiteInfo* record, Citadel* temple, uint8_t newSlot, int32_t newTribe,
              float newAngle, float newScale, float progress, int startAsSite);
  // Its towns forget it.
  ~WorshipSite() override;
  // A site of the tribe in the temple's free slot nearest the position (with
  // its totem, dance and food pile); null when every slot is taken.
  static WorshipSite* Create(const MapCoords& at, Citadel* temple, int32_t newTribe, float newAngle, float newScale,
                             float progress, int startAsSite);

  const char* GetDebugName() override { return "WorshipSite:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetBuildingType() override { return 2052; }
  int IsWorshipSite() override { return 1; }
  int IsWorshipSiteFor(GameThing*) override { return 1; }
  MapCoords GetTotemPosition() override { return GetTotemPos(); }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int ProcessTurn() override;
  void AddBuildWork(float amount) override;
  int CompleteConstruction() override;
  int GetAttachmentPoint(int32_t part, MapCoords* out) override;
  // Its food pile went: the site forgets it (and makes a new one for food).
  void OnAttachedRemoved(GameThing* thing) override {
    if (thing == foodPile) foodPile = nullptr;
  }
  // Writes CREATE_WORSHIP_SITE once a pass when built.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GWorshipSiteInfo* SiteInfo() const;
  int32_t GetDancerCount() const;
  MapCoords GetTotemPos();
  MapCoords GetArrivalPoint();
  MapCoords GetCentrePoint();
  MapCoords GetFrontPoint();
  MapCoords GetFoodPoint();
  // The point the worshippers wait at while the dance is full.
  MapCoords GetWaitingPoint();

  // ---- towns and spells ----
  bool IsLinked(Town* town) const;
  void LinkTownsOfTribe();
  void LinkTown(Town* town);
  void UnlinkTown(Town* town);
  void AddTownSpells(Town* town);
  void RemoveSpellIfUnused(int32_t seedKind);
  void AddSpellIcon(int32_t seedKind);
  WorshipSpellIcon* FindSpellIconOfSeed(int32_t seedKind) const;
  WorshipSpellIcon* FindSpellIcon(int32_t magicType) const;
  int FindIconSpot(MapCoords* out);
  int ResetSpells(int flag);

  // ---- worshippers ----
  void AddWorshipper(Villager* villager);
  void RemoveWorshipper(Villager* villager);
  bool IsWorshipper(Villager* villager) const;
  void QueueTiredWorshipper(Living* living);
  void UnqueueTiredWorshipper(Living* living);
  int32_t GetTiredCount() const { return static_cast<int32_t>(tiredQueue.size()); }
  bool IsFirstTired(Living* living) const;
  void PromiseFood(int32_t n) { foodPromised[0] += n; }
  void CancelFoodPromise(int32_t n) { foodPromised[0] -= n; }
  float GetFoodAvailable() const { return foodPile != nullptr ? food : 0.0f; }
  // The dancers' food need (truncated) less the food promised and held; never below 0.
  int32_t GetFoodShortfall() const;
  float GetDanceFoodNeed() const;
  float StoreFood(float amount);
  float TakeFood(float amount);

  // ---- prayer ----
  float GetPrayerRate() const;
  float GetMaxReserve() const;
  float GetPrayerRoom() const;
  float GetPrayerCapacity() const;
  float GetPrayerAvailable(bool holdBack) const;
  float UsePrayer(float amount);
  float UsePrayerUnlessFree(float amount);
  float UsePrayerUnlessUnlimited(float amount);
  float GetInfluencePrayer() const;
  void ProcessPrayer();
  void UpdatePrayer();
  // On every thousandth game turn the artifacts kept at the site grow by
  // t = the land balance's artifact pace x the record's artifact growth x
  // the dancers' share of the player's people (nothing while that is 0).
  void GrowArtifacts();
  float ArtifactGrowthNow() const;
  void SetChantIntensity(float f);
  float GetChantIntensity() const { return dance != nullptr ? chantIntensity : 0.0f; }
  void UpdatePulse(float frameMilliseconds);
  void ClearIconCharges();

  int32_t tribe = 0;
  Dance* dance = nullptr;
  std::vector<Town*> towns;            // newest first
  Object* foodPile = nullptr;
  float food = 0.0f;                   // what the pile holds
  // The two worship totals a sacrifice on the site's totem adds to (nothing
  // spends them yet).
  float worshipTotals[2] = {};
  int32_t reserved = 0;
  uint8_t reservedByte = 0;
  int32_t worshipperCount = 0;
  int32_t nextSeedKind = 0;
  std::vector<Villager*> worshippers;  // newest first
  WorshipTotem* totem = nullptr;
  // Its upgrades, newest first (not saved: a saved upgrade comes back a plain feature).
  WorshipSiteUpgrade* upgrades = nullptr;
  int32_t upgradeCount = 0;
  // The needs display its totem made (null: none; cleared when it goes).
  ShowNeeds* needs = nullptr;
  std::vector<WorshipSpellIcon*> icons;  // newest first
  int32_t foodPromised[2] = {};
  float prayerReserve = 0.0f;
  float reservedFloat = 0.0f;
  float prayerAvailable = 0.0f;
  float prayerUsed = 0.0f;
  float prayerRequested = 0.0f;
  float prayerPerDancer = 0.0f;
  int32_t unlimitedPrayer = 0;
  int32_t freePrayer = 0;
  uint8_t slot = 0;
  uint8_t chargedThisTurn = 0;
  float overload = 0.0f;
  float pulseAngle = 0.0f;
  float pulseLevel = 0.0f;
  float chantIntensity = 0.0f;
  std::vector<Living*> tiredQueue;  // most tired first

 private:
  void CreateDance();
  void CreateFoodPile();
  MapCoords FramePoint(float x, float z);
};

// The first spell-seed row that holds a magic type as its main spell; -1 for none.
int32_t SpellSeedKindOf(int32_t magicType);
// The spell-seed row that holds a magic type as its main spell or as one of
// its power-ups (-1: none); `powerUp` (may be null) gets the power-up's slot
// 0..2, or -1 for the main spell.
int32_t SeedKindOfSpell(int32_t magicType, int32_t* powerUp);
// The spell-seed kinds of the spells a town offers, in magic-type order.
std::vector<int32_t> TownSeedKinds(Town* town);
