// Abodes: the buildings of a town. The abode itself (its destruction,
// deletion and removal from its town into a plan, joining the town, the fire
// point, the physics body, the stock, the saved record and set-up line; its
// inhabitants in abodeinhabitants.cpp; its turn, damage, repair, hits, fire,
// placement and gifts in abodelife.cpp), the building classes the abode
// factory picks by the record's abode kind, and the factory itself
// (CreateAbode).
// Contract: main (game) thread only. GAME STATE: everything here runs in the
// game turn or the set-up run, alike on every machine; the two engine objects
// an abode may own (its smoke plume and its destruction fragment set) are the
// drawing side's and reached only through the towns' provider (TownSystem).
//
// Stand-ins: TownStandIn carries only what the buildings ask of a town (its
// graveyard list and current graveyard, its place, centre, buildings, planned
// buildings and totem height) until the towns exist; the town stand-ins the
// set-up files make live on SetupTownStandIns() and go with the world's
// things. The building classes carry their factory and the few operations
// they answer differently; their own behaviour comes with the towns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/things/fixed.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/systems/towns.h"

class Abode;
class GAbodeInfo;
class GInterfaceStatus;
class GTribeInfo;
class PhysicsObject;
class Villager;
class GFieldTypeInfo;
class Graveyard;
class PlannedAbode;
class TownCentreSpellIcon;
class TotemStatue;
struct TW3DVector;

// A town is a thing with a position (the map's town searches read it).
class TownStandIn : public GameThingWithPos {
 public:
  TownStandIn() = default;
  // Its plans still waiting go with it.
  ~TownStandIn() override;
  const char* GetDebugName() override { return "Town:"; }
  void AddGraveyard(Graveyard* yard);
  void RemoveGraveyard(Graveyard* yard);
  Graveyard* currentGraveyard = nullptr;
  static constexpr int32_t kMaxGraveyards = 16;
  Graveyard* graveyards[kMaxGraveyards] = {};
  int32_t graveyardCount = 0;

  // What the footpaths ask of a town (footpath.cpp):
  // lays a footpath between the centre and every other building of the town.
  void BuildFootpaths(MultiMapFixed* centreBuilding);
  // The town's number and tribe in the land's set-up lines (-1: none given).
  int32_t number = -1;
  int32_t tribe = -1;
  MultiMapFixed* centre = nullptr;  // the town centre building
  // Its abodes, the buildings of its other lists, its worship site and its
  // tribe's two buildings, in that order.
  std::vector<MultiMapFixed*> buildings;
  std::vector<MultiMapFixed*> plannedBuildings;
  // The plans of its buildings to raise (oldest first; homes, hearts and
  // the rest alike): a plan joins and leaves once. Saved in this order; a
  // plan that joins again after a load keeps its place.
  std::vector<PlannedMultiMapFixed*> plans;
  void AddPlan(PlannedMultiMapFixed* plan);
  void RemovePlan(PlannedMultiMapFixed* plan);
  int32_t listsLocked = 0;

  // What the abodes ask of a town: a building joins or leaves its lists
  // (once each), and the totem's height.
  virtual void AddBuilding(MultiMapFixed* building);
  virtual void RemoveBuilding(MultiMapFixed* building);
  void SetTotemHeight(float height) { totemHeight = height; }
  float totemHeight = 0.0f;
  // Its totem pole (a Totem that joined it; not saved: a loaded totem
  // names itself again).
  Abode* totemPole = nullptr;
  // Its crop fields and fish farms (oldest first here; each joins on its
  // making and leaves on its removal), its current creche (null: none) and
  // the flag a field raises when it is harvested bare or grows ripe.
  std::vector<MultiMapFixed*> fields;
  std::vector<MultiMapFixed*> fishFarms;
  Abode* currentCreche = nullptr;
  int32_t fieldStateChanged = 0;
};

// The town stand-ins the set-up files made (oldest first); deleted with the
// world's things, after the buildings that name them.
std::vector<TownStandIn*>& SetupTownStandIns();
TownStandIn* MakeSetupTownStandIn(const MapCoords& at);
void DeleteSetupTownStandIns();

// Abode flag 0x04: no plan is left behind when the abode goes (the stand-in
// town link check also reads it as a broken link).
inline constexpr uint8_t kAbodeUnlinked = 0x04;
// Abode flag 0x01: a water point was found near it; 0x02: it registered
// with its town's building tracker (once).
inline constexpr uint8_t kAbodeWaterFound = 0x01;
inline constexpr uint8_t kAbodeRegistered = 0x02;
// The turns an empty abode's age counts up to, and the neglect added each
// turn it stands empty (a float sum: it first reaches 1 on the 1001st turn).
inline constexpr uint8_t kAbodeSettledAge = 200;
inline constexpr float kAbodeDecayStep = 0.001f;
// The most inhabitants a saved abode may list (its counters are bytes), and
// the format its record with the inhabitant list began in.
inline constexpr int32_t kAbodeMaxSavedInhabitants = 255;
inline constexpr int32_t kAbodeRecordVersion = kSaveFormatAbodes;
// The town display's countdown after a touch of one of its buildings: 0
// becomes 8000, 1000..7000 becomes 7000, v below 1000 becomes 8000 - v, and
// one above 7000 stays.
int32_t TopUpTownDisplayCountdown(int32_t countdown);
// The values of an abode record the abodes read (our sources' layout).
int32_t AbodeMaxAdults(GObjectInfo* info);
int32_t AbodeMaxChildren(GObjectInfo* info);
float AbodeDecayDamage(GObjectInfo* info);
float AbodeDamagedThreshold(GObjectInfo* info);
float AbodeAdultQuota(GObjectInfo* info);
// The abode record of a kind number (its place among its tribe's sixteen)
// of the given tribe; null for a tribe or kind number outside the table's
// (the records after the tribes' have no kind number: they are no tribe's).
GAbodeInfo* FindAbodeInfoByType(int32_t tribe, int32_t kindNumber);

class Abode : public MultiMapFixed {
 public:
  Abode() = default;  // the save-game factory's form
  Abode(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
        float progress = 1.0f, int startAsSite = 0)
      : MultiMapFixed(at, record, newAngle, newScale, progress, startAsSite), town(home) {}
  // Frees the smoke plume and the fragment set when there are any.
  ~Abode() override;
  // Allocates a plain abode and sets up its display.
  static Abode* Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                       float progress, int startAsSite);

  Abode* AsAbode() override { return this; }
  const char* GetDebugName() override { return "Abode:"; }
  int32_t GetSaveType() override { return 7; }
  // Every building answers the abode kind number (fields and pitches their own).
  int32_t GetKindNumber() override { return 3; }
  // Not in construction and fully built.
  int32_t IsBuilt() override {
    return (stateFlags & kFixedUnderConstruction) == 0 && GetBuildProgress() >= 1.0f ? 1 : 0;
  }
  int32_t IsUndamaged() override { return GetLife() >= 1.0f ? 1 : 0; }
  // The building's mesh is its record's.
  int32_t GetMeshIndex() override;

  // Evicts, leaves its town (the link check skipped while the game resets),
  // then destroys and frees itself.
  void Delete() override;
  // Evicts and, unless the game resets, leaves its town; takes its
  // attachments away; then leaves as a multi-cell thing.
  void Remove(bool deleteNow) override;
  // Loses the whole of its life.
  virtual void Demolish();
  // A flame point for the fire: from the fragment set, turned into model
  // space (index 0), else the object's own; 0 when there is none.
  int GetFirePoint(TW3DVector* point, int32_t* index) override;
  int32_t IsPhysical() override { return 0; }
  // Mass 2000, the abodes' constants row, not dynamic, the mesh's body.
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  // The door position into `out`, which is answered.
  MapCoords* GetPositionInto(MapCoords* out) override;
  int32_t GetSortClass() override { return 5; }
  // The multi-cell placement, then the building sinks into the ground:
  // 0.2 x its radius, at least 0.8 deep, but no deeper than the lowest
  // ground under its box's corners (measured from the ground at its centre).
  void InitDisplay(const MapCoords& at) override;
  // The hand always may touch it; a touch brings the people inside out (the
  // town display's countdown is the drawing side's).
  int CanInteract(GInterfaceStatus* status) override;
  int Interact(GInterfaceStatus* status) override;

  // Its no-plan mark (flag 0x04).
  int GetMarkFlag() override { return (abodeFlags & kAbodeUnlinked) != 0 ? 1 : 0; }
  void SetMarkFlag(int value) override {
    abodeFlags = static_cast<uint8_t>(value != 0 ? abodeFlags | kAbodeUnlinked : abodeFlags & ~kAbodeUnlinked);
  }
  // Built (at creation, construction or repair done): the needs-repair flag
  // follows life, the town lists it once, a whole building's site goes, and
  // one built in play gets a footpath to the town centre.
  virtual void JoinTown(TownStandIn* home);
  // The town, set without joining its lists (the town's own bookkeeping).
  virtual void SetTown(TownStandIn* home) { town = home; }
  // The broken-town-link bit (kAbodeUnlinked), read and set.
  virtual int IsTownLinkBroken();
  virtual void SetTownLinkBroken(bool broken);
  // The destruction fragment set the drawing side gave it (null for none).
  virtual void* GetFragmentSet() { return fragmentSet; }
  // Every inhabitant leaves its home.
  virtual void EvictAllInhabitants();
  // Whether villagers may be served by it (live, work or look for a place
  // in it): active, built and in good repair.
  virtual int IsServiceable() { return IsInGoodRepair(); }
  // As the abode goes: with a town and without the no-plan flag a plan is
  // left in its place (1); otherwise its town's building site for it goes
  // (0).
  virtual int CheckTownLink();
  // Resource 1 (or -2) goes to a building site when there is one; every
  // other delivery to the abode's own store.
  virtual void AddResourceViaSite(int32_t kind, float amount, int32_t a, int32_t b);
  int AddResource(int32_t kind, float amount) override;
  // The starting stocks of a new building: food, then wood; a built abode
  // joins its town. `further` is not used.
  void AddStartingStocks(int32_t further, float food, float wood);
  void AddAttachments() { CurrentGame().Towns().AddAttachments(this); }
  void RemoveAttachments() { CurrentGame().Towns().RemoveAttachments(this); }

  void Archive(GameArchive& ar) override;
  // Once per writing pass, the CREATE_ABODE line that makes the building
  // again: its town's number (-1 without one), the position (moved back by
  // `offset` when given), the record's name after its tribe's, angle and
  // scale in thousandths and the food and wood in store (all truncated);
  // then the multi-cell thing's own lines. A building whose record is not
  // an abode record (a field) cannot be named and writes nothing. 1 when
  // it wrote.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  // The record's name as the set-up lines give it (tribe, '_', own name);
  // empty for a record outside the abode table.
  std::string SetupName();

  // ---- inhabitants (abodeinhabitants.cpp) ----
  // A villager moves in: out of its town's homeless list, else its old home,
  // else the game's homeless; at the head of the list, its home set, its
  // town joined when it came from another; then counted (an adult takes the
  // empty couple entry of its sex).
  void AddInhabitant(Villager* villager);
  // A villager moves out (one inside leaves the building first): uncounted,
  // unlinked, its home cleared and its couple entry with it.
  void RemoveInhabitant(Villager* villager);
  // A villager leaves the game: as RemoveInhabitant without leaving the
  // building; a couple member clears both entries; the town forgets it.
  void ForgetInhabitant(Villager* villager);
  // The list and the counts alone (the villagers' own home moves use these).
  void LinkInhabitant(Villager* villager);
  void UnlinkInhabitant(Villager* villager);
  // A child of this abode grows up.
  void PromoteChild(Villager* villager);
  Villager* GetPartner(Villager* villager);
  int32_t CountInhabitantsOfSex(int32_t sex);
  Villager* FindInhabitant(bool (*test)(Villager*, int32_t, void*), int32_t value, void* user);
  int32_t GetFreeAdultPlaces();
  int32_t GetFreeChildPlaces();
  bool IsAdultQuotaMet();
  // Adults and children over their maximums (1.0 when the maximum is 0).
  float GetOccupancyRatio() override;
  float GetSecondRatio() override;
  int32_t SumFoodNeed();
  bool HasFoodForInhabitants();
  // A homeless villager's wish to move in (0 when its group has no room).
  float GetDesirability(Villager* villager);
  bool MoveInAdultFrom(Abode* other, bool men);
  bool SwapCoupleWith(Abode* other);
  float GetSexBalanceGap();
  float GetHousingGap();
  float SumInhabitantLife();
  void EnterBuilding();
  void LeaveBuilding();
  // Every inhabitant that is inside comes out.
  void BringInhabitantsOut();
  // A point to wander to round the doorway direction (synchronized draws).
  MapCoords GetRandomPointNear(float spread, float baseDistance, float extraDistance);
  int32_t InhabitantCount() const { return static_cast<int32_t>(inhabitants.size()); }
  // A villager of an older saved game that names this home joins its list
  // (the older record kept the counters alone).
  void AdoptLoadedInhabitant(Villager* villager);
  // The couple entries and the adult-men count from the list (oldest first).
  void RebuildCouple();

  // ---- stock ----
  // The stock of a kind changed (a store's piles show it).
  virtual void OnStockChanged() {}
  // Takes the smaller of the amount and the stock of the kind; what it took.
  float TakeResource(int32_t kind, float amount);
  float GetResourceAmountOf(int32_t kind) const { return kind == 0 || kind == 1 ? stock[kind] : 0.0f; }
  // A gift into the stock: the town's belief in the giver's player and the
  // giver's alignment hear of the change in the town's desire.
  void StockResource(int32_t kind, float amount, GameThing* giver);
  // A withdrawal: what was taken; the town notes the taker's player.
  float UnstockResource(int32_t kind, float amount, GameThing* taker);
  // A delivery or withdrawal on behalf of another thing: wood (and -2) to
  // the building site while there is one, else the stock.
  void DeliverResource(int32_t kind, float amount, GameThing* giver);
  float WithdrawResource(int32_t kind, float amount, GameThing* taker);

  // ---- life (abodelife.cpp) ----
  GPlayer* GetPlayer() override;
  Town* GetTown() override;
  // Settled and damaged: counted for the player from the age of 200 turns.
  virtual void CountSettled(GPlayer* player);
  virtual void OnRepaired() {}
  virtual int ReportsDamage() { return 0; }
  GTribeInfo* GetTribeInfo();
  // The building site, decay of an empty abode, the age counter.
  int ProcessTurn() override;
  // Inhabitants come out of a building left below full life; the first
  // fall to the damaged threshold is counted; a repair site is asked for.
  float ReduceLife(float amount, GPlayer* player) override;
  float AddLife(float amount) override;
  // Construction done: the player's counters, then JoinTown.
  int CompleteConstruction() override;
  int CompleteRepair() override;
  // The abode's kind (its record's first word: 2 a home, 4 a civic building,
  // 256 a wonder among its bits), as the buildings' groups read it.
  int32_t GetBuildingType() override;
  // 0 above the repair threshold or for an empty dwelling, else the
  // multi-cell priority ((1 - life) x 0.5 + 0.5) x repair weight, at most 1.
  float GetRepairPriority();
  // Life x scale x built x worth weight x (adults + children + 1).
  float GetWorth();
  // 10 (may move in) for a villager of the same player with room here.
  int32_t GetInteraction(GameThing* other, Living* living) override;
  void HitBy(PhysicsObject* record, int how) override;
  void BurnOut(GPlayer* player, int flag) override;
  GameThingWithPos* ReplaceWithPlan() override;
  float GetIntegrity();
  float DropFragments();
  int IsScriptHeld() const { return (mapFlags & kMapFlagTakenByScript) != 0 ? 1 : 0; }
  // Recounts the adults, men and couple entries from the loaded list.
  void AfterLoad() override;
  // The building's marked point n of its mesh (0 the lantern, 1 the
  // highlight) in world space; false when the mesh names no such point.
  bool GetMarkedPoint(int32_t index, TW3DVector* out);
  // Whether the record's footprint fits at the place (the map's test).
  static bool CanBuildAt(GAbodeInfo* record, const MapCoords& at, float angle, float scale);
  // The nearest water cell within 200 world units (searched once, when the
  // abode is made): flag 0x01 and the water point.
  void FindWaterPoint();

  TownStandIn* town = nullptr;
  // Inhabitant counters: adults, adult men, those inside, children.
  uint8_t adults = 0;
  uint8_t adultMales = 0;
  uint8_t inside = 0;
  uint8_t children = 0;
  // Head first; a villager is in at most one abode's list.
  std::vector<Villager*> inhabitants;
  // The first adult of each sex (the villager record's sex code) to move in.
  Villager* couple[2] = {nullptr, nullptr};
  float decay = 0.0f;
  uint8_t townIndex = 0;
  uint8_t age = 0;
  MapCoords waterPoint;
  void* smokePlume = nullptr;   // the drawing side's engine objects
  void* fragmentSet = nullptr;
  int32_t spareWords[4] = {0, 0, 0, 0};
  uint8_t spareBytes[2] = {0, 0};
  uint8_t abodeFlags = 0;  // 0x01 water found, 0x02 registered, 0x04 no plan
  bool leftTown = false;   // its removal left the town (not saved)
  // Food (0) and wood (1).
  float stock[2] = {0.0f, 0.0f};
};

// The building classes the abode factory makes. Each Create answers the new
// building with its display set up, or null when the heap is full.
#define VELDMARK_ABODE_CLASS_BODY(Name, SaveType)                                                            \
 public:                                                                                                    \
  using Abode::Abode;                                                                                       \
  static Name* Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale, \
                      float progress, int startAsSite);                                                     \
  int32_t GetSaveType() override { return SaveType; }

// A windmill: an abode with a looping sound tag (kind 13) and the shared
// sails the drawing side turns each frame (objectdisplay.h, TurnSails).
class Windmill : public Abode {
  VELDMARK_ABODE_CLASS_BODY(Windmill, 248)
  const char* GetDebugName() override { return "Windmill:"; }
  // The abode's placement, then its sound tag unless the game is loading.
  void InitDisplay(const MapCoords& at) override;
};
// A town's store: its food and wood stand in its abode stock and show as
// the piles beside it (a food pot and five wood piles, game/world/things/
// storagepit.cpp), through which the hand and spills reach the stock.
class Pot;
class StoragePit : public Abode {
  VELDMARK_ABODE_CLASS_BODY(StoragePit, 8)
  static constexpr int32_t kWoodPiles = 5;
  const char* GetDebugName() override { return "StoragePit:"; }
  // Food and wood go into the store.
  bool AcceptsResource(int32_t kind) override { return kind == 0 || kind == 1; }
  // While it is still being built its wood (and -2) goes to its building
  // site; else into the store (the piles show it at once).
  int AddResource(int32_t kind, float amount) override;
  // The piles follow every change of the stock: wood leaves the last pile first.
  void OnStockChanged() override { RefreshPiles(); }
  // The food pot (kind 0, n 0) or wood pile n; null when missing or no longer active.
  Pot* GetPile(int32_t kind, int32_t n);
  // Makes the missing piles at their places and shows the stock on them.
  void CreatePiles();
  void RefreshPiles();
  int ProcessTurn() override;
  // A pile that goes is forgotten.
  void OnAttachedRemoved(GameThing* thing) override;
  // Its piles go with it.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  Pot* foodPot = nullptr;
  Pot* woodPiles[kWoodPiles] = {};
};
// A town's creche, where its children are looked after (creche.cpp). The
// town keeps one creche as its current one: the first to join a town
// without one; when it goes, the next serviceable creche of the town's
// buildings takes its place, else none.
class Creche : public Abode {
  VELDMARK_ABODE_CLASS_BODY(Creche, 80)
  const char* GetDebugName() override { return "Creche:"; }
  void JoinTown(TownStandIn* home) override;
  // Hands the town's current creche on when it is this one, then evicts.
  void EvictAllInhabitants() override;
  void Remove(bool deleteNow) override;
  // Its doorway is its own position.
  void GetAccessPosition(MapCoords* out) override { *out = position; }
  // Always the static display kind.
  int32_t GetDisplayKind() override { return 1; }
};
// The first building of the town's list, other than `leaving`, whose kind
// has both creche bits (4 and 64) and that is serviceable; null for none.
Abode* NextCurrentCreche(TownStandIn* town, Abode* leaving);
// A workshop turns wood into scaffolds (game/world/things/workshop.cpp):
// villagers bring wood, which it keeps as its stock (the wood store beside
// it shows it); whenever it holds one scaffold's wood and has room it takes
// that wood and works for its record's build time, then puts a scaffold on
// the first of its three spots. A needs indicator shows how far its store
// is from the next scaffold's wood.
class ShowNeedsVisuals;
class Workshop : public Abode {
  VELDMARK_ABODE_CLASS_BODY(Workshop, 82)
  static constexpr int32_t kSpots = 3;
  // Spot states: free, claimed by a scaffold on its way, holding one.
  static constexpr uint8_t kSpotFree = 0, kSpotClaimed = 1, kSpotHeld = 2;
  const char* GetDebugName() override { return "WorkShop:"; }
  // Its needs indicator (on no list of the game's) goes with it.
  ~Workshop() override;
  int IsWorkshopFor(GameThing* /*thing*/) override { return 1; }
  // Wood (and -2) goes to its building site while it has one, else its
  // stock; a delivery into an empty stock tells its town; what it took.
  int AddResource(int32_t kind, float amount) override;
  bool AcceptsResource(int32_t kind) override { return kind == 1 || kind == -2; }
  // 3 - scaffolds - (1 while one is being made).
  int32_t GetFreeCapacity() const;
  // The wood its free capacity still takes (0 at none).
  float GetWoodWanted() const;
  // 1 - min(1, (wood + 0.0001) / (cost + 0.0001)).
  float GetWoodNeed() const;
  // Room for work or a need of wood: the town weighs its deliveries by it.
  bool WantsWood() const;
  // Its needs indicator shows while it works (active, built, its life above
  // its repair threshold) and is not burning past its fire's burn level.
  bool ShowsNeeds();
  float GetWood() const { return stock[1]; }
  // The scaffold record's wood and the record's build time in turns.
  static float ScaffoldWoodCost();
  int32_t BuildTurns();
  // Within 50 of it: closer than 10 to its work point or 5 to a spot.
  bool IsAtWorkshop(const MapCoords& at);
  // A spot's place and angle (round the workshop, turned with it).
  MapCoords SpotPosition(int32_t spot, float* spotAngle);
  int32_t FirstFreeSpot() const;
  void FreeSpot(int32_t spot);
  void ClaimScaffoldSpot(Object* scaffold);
  // A scaffold dropped closer than 2 to a spot: one of another workshop
  // (or none) comes over while there is room; then it stands on its spot.
  bool TakeBackScaffold(Object* scaffold);
  // A scaffold leaves: off the list, its spot freed; a full workshop tells
  // its town.
  void RemoveScaffold(Object* scaffold);
  int32_t SpotOf(const Object* scaffold) const;
  void StartScaffold();
  void FinishScaffold();
  // The wood store beside it, made when missing; it shows the stock.
  void CreateWoodStore();
  void OnStockChanged() override;
  // The work, the scaffolds that left, the needs indicator, the abode's step.
  int ProcessTurn() override;
  void InitDisplay(const MapCoords& at) override;
  void JoinTown(TownStandIn* home) override;
  // Leaving its town: off the town's list, its scaffolds let go.
  void EvictAllInhabitants() override;
  void OnAttachedRemoved(GameThing* thing) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  int32_t buildCountdown = 0;
  int32_t scaffoldCount = 0;
  Pot* woodStore = nullptr;
  ShowNeedsVisuals* woodNeedDisplay = nullptr;
  uint8_t spotState[kSpots] = {kSpotFree, kSpotFree, kSpotFree};
  // Newest first; each one's spot (not saved: a loaded scaffold takes the
  // spot it stands nearest).
  std::vector<Object*> scaffolds;
  std::vector<int32_t> scaffoldSpots;

 private:
  void PlaceScaffold(Object* scaffold, int32_t spot);
  void TellTown();
};
// The football pitch (69) is game/world/features/football.h.
// A town centre sits on the multi-cell list (34) and the town centres' list
// (43): a new one joins both at the front, a loaded one the lists' load
// appends; Remove takes it off both. Its town's spells stand round it as up
// to six spell icons (game/world/people/towncentre.cpp, with its joining and
// leaving of the town, its life and its saved record).
class TownCentre : public Abode {
  VELDMARK_ABODE_CLASS_BODY(TownCentre, 96)
  static constexpr int32_t kIconPlaces = 6;
  TownCentre() = default;  // the save-game factory's form: on no list
  TownCentre(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
             float progress = 1.0f, int startAsSite = 0);
  // Evicts, removes its statue, leaves the list and goes as an abode (the
  // drawing's belief display over it goes when it leaves the list).
  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "TownCentre:"; }
  int IsTownCentre() override { return 1; }

  // ---- its spell icons ----
  // An icon of the seed kind at the first free place: 0 when one of that kind
  // stands there already or no place is free.
  int AddSpellIcon(int32_t seedKind);
  // Power-up flag n (0..2) of the kind's icon, when there is one.
  void SetPowerUp(int32_t seedKind, int32_t n);
  void ClearPowerUp(int32_t seedKind, int32_t n);
  // Every icon of the kind is taken off its place and removed.
  void RemoveSpellIcon(int32_t seedKind);
  int32_t CountSpellIcons() const;
  // The place of an icon; 0 when it is not at the centre (as for place 0).
  int32_t GetIconPlace(const TownCentreSpellIcon* icon) const;
  // Clears every place that holds the icon.
  void DropIcon(const TownCentreSpellIcon* icon);
  TownCentreSpellIcon* IconOfSeed(int32_t seedKind) const;
  // The totem statue of an active, complete centre joined to an active
  // town (made when missing); whether the centre has one.
  bool EnsureTotemStatue();
  void RefreshStatueMesh();

  // ---- as an abode ----
  // Joins the town: its statue, the town's active centre when it has none,
  // the icons of the town's spells (and their power-ups), its worship site.
  void JoinTown(TownStandIn* home) override;
  // Leaving the town: another complete centre of it becomes the active one,
  // each icon is dropped.
  void EvictAllInhabitants() override;
  int ProcessTurn() override;
  // The abode's rule, then the statue's life follows.
  float ReduceLife(float amount, GPlayer* player) override;
  float AddLife(float amount) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  TotemStatue* statue = nullptr;  // the town's totem statue
  TownCentreSpellIcon* icons[kIconPlaces] = {};
  // An unfinished centre writes the abode's line; a built one, once per
  // pass, CREATE_TOWN_CENTRE: town number, position, name, and angle, scale
  // and its town's statue height in thousandths (truncated).
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
};
// A wonder of a tribe (game/world/things/wonder.cpp): while it stands
// complete its strength (the scale it was made with) adds to its owner's
// multiplier for its tribe. The player it credited is remembered (and
// saved), so the strength comes off that player's multiplier even when the
// town has changed hands since; an owner change moves it to the new owner.
class Wonder : public Abode {
  VELDMARK_ABODE_CLASS_BODY(Wonder, 128)
  const char* GetDebugName() override { return "Wonder:"; }
  // Its own position, not the door's.
  MapCoords* GetPositionInto(MapCoords* out) override {
    *out = position;
    return out;
  }
  // 0 for the tribes 1, 2, 5 and 6; 1 for the others.
  int32_t GetDisplayKind() override;
  // Its record's tribe (records come sixteen to a tribe); -1 for none.
  int32_t GetTribe();
  void SetStrength(float value) { strength = value; }
  // Built, with an owner and a tribe, and crediting no one yet: the owner's
  // tribe multiplier grows by the strength.
  void ApplyStrength();
  // The credited player's multiplier shrinks by the strength again.
  void WithdrawStrength();
  int CompleteConstruction() override;
  void EvictAllInhabitants() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  float strength = 0.0f;
  int32_t creditedPlayer = -1;  // the player whose multiplier holds its strength
};
// A totem pole of its town (game/world/things/totem.cpp): it sinks into the
// ground as its town's worship level falls, and its owner's hand pushes it
// down (the release sends command 40 with the grab position).
class Totem : public Abode {
  VELDMARK_ABODE_CLASS_BODY(Totem, 43)
  const char* GetDebugName() override { return "Totem: "; }
  int32_t GetKindValueB() override { return 1; }
  // Its town's totem height (a totem without a town has none: 0, and setting
  // one changes nothing).
  float GetTownTotemHeight() { return town != nullptr ? town->totemHeight : 0.0f; }
  void SetTownTotemHeight(float height) {
    if (town != nullptr) town->SetTotemHeight(height);
  }
  // The level is its town's worship level; setting it sets the town's.
  float GetLevel();
  void SetLevel(float level);
  // The depth it sinks: 2 x 0.65 x the mesh's height x its scale.
  float GetDepth();
  // The height (map units' height) that shows a level, and the level that
  // a height shows (0..1).
  float HeightForLevel(float level);
  float LevelForHeight(float height);
  // Joining its town makes it the town's totem; leaving clears that.
  void JoinTown(TownStandIn* home) override;
  void EvictAllInhabitants() override;
  // The hand: its owner's, while active and complete; a drag moves it down
  // by at most the depth and never above its home height.
  bool MayGrab(int32_t handPlayer);
  void StartDrag() { grabPosition = position; }
  void Drag(float delta);
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  MapCoords grabPosition;
  MapCoords homePosition;  // where it was made
};
// A building that puts one-off seeds of one miracle on top of itself, one
// at a time, a set number of turns after the last one was taken (its
// behaviour: game/world/magic/spelldispenser.cpp).
class GMagicInfo;
class SpellDispenser : public Abode {
  VELDMARK_ABODE_CLASS_BODY(SpellDispenser, 267)
  SpellDispenser() = default;  // the save-game factory's form
  // The abode, with the record's default interval (0: off).
  SpellDispenser(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float newAngle, float newScale,
                 float progress, int startAsSite);
  // The name text of its record.
  const char* GetDebugName() override;
  // The abode's step, then the seed watch and the count; 1.
  int ProcessTurn() override;
  void Archive(GameArchive& ar) override;
  void InitDisplay(const MapCoords& at) override;
  void Remove(bool deleteNow) override;
  int32_t GetHelpTextId() override { return 36; }
  // On: a seed is made at once (even with one waiting) and the count restarts.
  void SetOn(uint32_t flag);
  // A one-off seed of the miracle on top; nothing when none can be made.
  void Dispense();
  // Seconds above 0: that many seconds in turns; else the record's default;
  // an interval of 0 switches the dispenser off.
  void SetIntervalSeconds(float seconds);
  // The record's default interval in turns (truncated).
  uint32_t DefaultInterval();
  GMagicInfo* GetMagicInfo();

  uint32_t count = 0;
  uint32_t interval = 0;
  GameThing* seed = nullptr;
  uint32_t on = 1;
  int32_t magicType = 0;
  GameThing* effect = nullptr;  // LOCAL drawing: the dispenser's particle effect
};

#undef VELDMARK_ABODE_CLASS_BODY

// The abode kinds (own block offset 0 of the abode record) with a class of
// their own.
inline constexpr int32_t kAbodeKindWindmill = 10;
inline constexpr int32_t kAbodeKindTotem = 20;
inline constexpr int32_t kAbodeKindStoragePit = 36;
inline constexpr int32_t kAbodeKindCreche = 68;
inline constexpr int32_t kAbodeKindWorkshop = 132;
inline constexpr int32_t kAbodeKindWonder = 256;
inline constexpr int32_t kAbodeKindGraveyard = 516;
inline constexpr int32_t kAbodeKindTownCentre = 1028;
inline constexpr int32_t kAbodeKindFootball = 4100;
inline constexpr int32_t kAbodeKindSpellDispenser = 8196;
inline constexpr int32_t kAbodeKindField = 16388;

// The building lines' values: a position (moved back by `offset` when given)
// as the set-up text writes it, and a value in thousandths (truncated).
std::string SetupPositionText(const MapCoords& position, const MapCoords* offset);
// An abode record's name as the set-up lines give it (tribe, '_', own
// name); empty for a record outside the abode table.
std::string AbodeSetupName(GAbodeInfo* record);
int32_t SetupThousandths(float value);

// The abode factory: the class by the record's abode kind, made with the
// position, record, town, angle, scale, build progress and start-as-site
// flag; then the starting stocks (food, wood; a built abode joins its town)
// and the attachments. A field (kind 16388) is made from the second field
// type and answered at once. Null when nothing was made.
Abode* CreateAbode(const MapCoords& at, GAbodeInfo* record, TownStandIn* town, float angle, float scale, float food,
                   float wood, float progress, int startAsSite, int32_t further);
