// The building site: the bookkeeping of a multi-cell thing being built or
// repaired. It ties the building to the villagers who build it, the
// scaffolds standing on it and the wood pile builders take their wood from,
// answers the town's and the builders' questions (free places, demand, wood
// still missing, where to stand, where the wood goes, whether to fetch
// wood) and owns the ring of 128 standing points round the footprint.
// StandardBuildingSite keeps one wood pile, CitadelBuildingSite six (one per
// temple work point), WorkshopBuildingSite uses the workshop's own store.
//
// Contract: main (game) thread. GAME STATE: sites live in the game heap; a
// plan owns its site until the building takes it, then the building does.
// The ring comes from the building's display object (its mesh bounds, the
// world model's stand-in for the mesh), with the game's sine tables, so
// every machine computes the same points. Random choices (ring steps, the
// point behind the building) draw from the synchronized generator. The
// piles are the towns' provider's (TownSystem): the site never reads their
// classes. Saved as classes 92, 93 and 94.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/gamething.h"

class Living;
class MultiMapFixed;
class Object;
class PlannedMultiMapFixed;
class Town;

inline constexpr int32_t kStandardBuildingSiteSaveType = 92;
inline constexpr int32_t kCitadelBuildingSiteSaveType = 93;
inline constexpr int32_t kWorkshopBuildingSiteSaveType = 94;
// The only resource a site takes.
inline constexpr int32_t kSiteWood = 1;
// The villager state a dismissed builder goes to (stop and leave).
inline constexpr int32_t kBuilderLeaveState = 163;

class BuildingSite : public GameThing {
 public:
  static constexpr int32_t kRingPoints = 128;

  // The save-game factory's form (no building, no ring).
  BuildingSite() = default;
  // The repair form: the site of an existing building (joins the game's
  // repair sites; becomes the building's site). Null: a site of nothing.
  explicit BuildingSite(MultiMapFixed* target);
  // The plan form: the plan builds itself at once, under construction, and
  // the new building takes this site; no building when it cannot be placed.
  explicit BuildingSite(PlannedMultiMapFixed* fromPlan);
  ~BuildingSite() override;

  // What the building asks each turn, the start of its repair, whether work
  // has begun (a builder is at work), a value passed on by the building, and
  // the two job queries (free builder places; no job of its own).
  virtual void ProcessTurn() {}
  virtual float GetStartLevel() { return repairBaseline; }
  virtual int HasBegun() { return buildersAtWork > 0 ? 1 : 0; }
  virtual void Receive(int32_t value) { lastValue = value; }
  virtual int32_t JobsWanted() { return GetFreeBuilderPlaces(); }
  virtual GameThing* NextJob() { return nullptr; }

  // ---- the site's own operations, refined by the three kinds ----
  virtual void SiteHook() {}
  // Forgets piles that are no longer active.
  virtual void ValidatePiles() {}
  virtual float GetWoodOnSite();
  // The pile wood is taken from for a taker at `near` (null: no position).
  virtual Object* GetPile(const MapCoords* near);
  virtual void SetPile(Object* /*pile*/) {}
  // Makes the wood pile at the wood point when there is none (the kinds
  // with a pile of their own).
  virtual void CreatePile() {}
  // Kind 1: where the wood goes (and its angle); other kinds: the building.
  virtual void GetWorkPoint(MapCoords* out, int32_t kind, int32_t index, float* outAngle);
  virtual void OnPileGone(Object* /*pile*/) {}
  virtual int IsOwnPile(GameThing* /*thing*/) { return 0; }
  // Wood taken from, or put on, one of the site's own piles by a hand or
  // anything else that deals with that pile itself: that pile's stock, not
  // whichever pile the site would pick for a builder (a citadel site
  // emptied its first piles for a hand over its last, and gave nothing to
  // a pile wood was dropped on). 0 for a pile the site does not keep.
  float TakeFromOwnPile(Object* pile, int32_t kind, float amount);
  float AddToOwnPile(Object* pile, int32_t kind, float amount);
  // The ring point for a direction (the ignored argument kept for callers);
  // its index is passed out. Map units, height 0.
  virtual MapCoords GetRingPoint(float angle, int32_t ignored, int32_t* outIndex);
  // Moves the index by about 2 world units of the building's circle, either
  // way, and answers that point.
  virtual MapCoords StepRingPoint(int32_t* index);
  // Ring point `index` (masked to 0..127) in map units, height 0.
  MapCoords RingPointAt(int32_t index);
  // A point on the side of the building that faces the thing.
  virtual MapCoords GetRingPointFacing(GameThingWithPos* thing, int32_t* outIndex);

  // ---- GameThing ----
  // Once: the builders leave, scaffolds go, the pile is released, the
  // building forgets the site.
  void Remove(bool deleteNow) override;
  Town* GetTown() override;
  float GetRange() override;
  // Kind 1 only: stored in the pile (made first); answers 1 when any was stored.
  int AddResource(int32_t kind, float amount) override;
  const char* GetDebugName() override { return "BuildingSite:"; }
  int32_t GetSaveType() override { return 0; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  // ---- deliveries (kind 1 only; the amount stored or taken) ----
  virtual float DeliverResource(int32_t kind, float amount, GameThingWithPos* giver);
  virtual float WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker);
  // The wood of a kind held by the site's piles.
  virtual float GetResourceAmount(int32_t kind);

  // ---- queries ----
  MultiMapFixed* GetBuilding();
  int32_t GetMaxBuilders();
  int32_t GetFreeBuilderPlaces();
  int NeedsBuilders() { return GetFreeBuilderPlaces() > 0 ? 1 : 0; }
  // The builder demand, 0..1.
  float GetProgress();
  // The demand weighted by the building's repair priority (the town ranks
  // its sites by it).
  float GetBuiltAmount();
  float GetCompletion();
  float GetWorkRadius();
  float GetWoodNeeded();
  float GetOutstandingWork();
  int ShouldFetchWood(Living* villager);
  // For eight directions round the building: no wood lies in that point's
  // cell; the last on-map point is passed out.
  int IsClearAround(MapCoords* lastOnMap);
  void GetBuildingWorkPoint(MapCoords* out);

  // ---- changes ----
  void AddBuilder(Living* villager);
  void RemoveBuilder(Living* villager);
  void AddScaffold(GameThing* scaffold);
  void RemoveScaffold(GameThing* scaffold);
  void AddWork(float fraction);
  void DismissTownBuilders(Town* town);
  static void PruneSites(std::vector<BuildingSite*>* sites);
  // Fills the ring from the building's display object.
  void ComputeRing();
  int IsRepairSite();

  MultiMapFixed* building = nullptr;
  // The plan the site was made for, until a building takes it.
  PlannedMultiMapFixed* plan = nullptr;
  std::vector<Living*> builders;  // newest first
  std::vector<GameThing*> scaffolds;
  int32_t reservedCount = 0;
  float ring[kRingPoints][3] = {};
  int32_t buildersAtWork = 0;
  int32_t rebuildFlag = 0;
  float urgencyBonus = 0.0f;
  float repairBaseline = 0.0f;
  // The last value the building passed on (not saved).
  int32_t lastValue = 0;
  // Non-zero when the town chose to start this site itself (a marked plan
  // or a repair); the town's repair work looks among these.
  int32_t startMark = 0;

 protected:
  // The piles the site releases on removal (the kinds that hold piles).
  virtual void ReleasePiles(bool tearingDown);
  // Makes a wood pile at a work point; null when the provider makes none.
  Object* MakePileAt(int32_t index);
  // A pile leaves the site: one that holds wood stays in the world and
  // posts its reaction (removed when the game is torn down), an empty one
  // is removed.
  static void ReleasePile(Object* pile, bool tearingDown);
  static int PileIsActive(Object* pile);
  void JoinRepairList();
  void LeaveRepairList();
};

class StandardBuildingSite : public BuildingSite {
 public:
  StandardBuildingSite() = default;
  explicit StandardBuildingSite(MultiMapFixed* target) : BuildingSite(target) {}
  explicit StandardBuildingSite(PlannedMultiMapFixed* fromPlan) : BuildingSite(fromPlan) {}

  void ValidatePiles() override;
  Object* GetPile(const MapCoords* /*near*/) override { return pile; }
  void SetPile(Object* newPile) override { pile = newPile; }
  void CreatePile() override;
  void OnPileGone(Object* gone) override {
    if (gone == pile) pile = nullptr;
  }
  int IsOwnPile(GameThing* thing) override;
  const char* GetDebugName() override { return "StandardBuildingSite:"; }
  int32_t GetSaveType() override { return kStandardBuildingSiteSaveType; }
  void Archive(GameArchive& ar) override;

  Object* pile = nullptr;

 protected:
  void ReleasePiles(bool tearingDown) override;
};

class CitadelBuildingSite : public BuildingSite {
 public:
  static constexpr int32_t kPiles = 6;
  CitadelBuildingSite() = default;
  explicit CitadelBuildingSite(MultiMapFixed* target);
  explicit CitadelBuildingSite(PlannedMultiMapFixed* fromPlan);

  void ValidatePiles() override;
  float GetWoodOnSite() override { return GetResourceAmount(kSiteWood); }
  // The nearest of the six to the position; null without a position.
  Object* GetPile(const MapCoords* near) override;
  void GetWorkPoint(MapCoords* out, int32_t kind, int32_t index, float* outAngle) override;
  void OnPileGone(Object* gone) override;
  int IsOwnPile(GameThing* thing) override;
  float GetResourceAmount(int32_t kind) override;
  float DeliverResource(int32_t kind, float amount, GameThingWithPos* giver) override;
  float WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker) override;
  const char* GetDebugName() override { return "CitadelBuildingSite:"; }
  int32_t GetSaveType() override { return kCitadelBuildingSiteSaveType; }
  void Archive(GameArchive& ar) override;
  // A new pile at each of the six work points whose pile is missing.
  void CreatePiles();

  Object* piles[kPiles] = {};

 protected:
  void ReleasePiles(bool tearingDown) override;
};

class WorkshopBuildingSite : public BuildingSite {
 public:
  WorkshopBuildingSite() = default;
  explicit WorkshopBuildingSite(MultiMapFixed* target) : BuildingSite(target) {}

  float GetWoodOnSite() override { return 0.0f; }
  // The workshop's own store when the building is a workshop, else null.
  Object* GetPile(const MapCoords* near) override;
  void GetWorkPoint(MapCoords* out, int32_t kind, int32_t index, float* outAngle) override;
  float DeliverResource(int32_t kind, float amount, GameThingWithPos* giver) override;
  float WithdrawResource(int32_t kind, float amount, GameThingWithPos* taker) override;
  const char* GetDebugName() override { return "WorkshopBuildingSite:"; }
  int32_t GetSaveType() override { return kWorkshopBuildingSiteSaveType; }
};

// The game's repair sites (sites made from an existing building), oldest first.
const std::vector<BuildingSite*>& RepairSites();
