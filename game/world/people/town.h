// Town: one settlement. It gathers the buildings, villagers, fields and
// other things of one place, keeps its statistics (TownStats), its belief in
// each player (TownBelief) and its owner, the spells it offers, and steps
// once a turn in its owner's turn.
// The buildings still name their town through the town stand-in's lists
// (abode.h), which a Town extends: the graveyards, centre and building
// lists are the stand-in's.
// Contract: main (game) thread only. GAME STATE: chance draws are the
// synchronized generator's; towns are listed on the people's record
// (people.h) newest first and stepped in their owner's list order; the
// players are reached through the game world's provider; its desires
// (TownDesire) are evaluated in its turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/people/towndesires.h"
#include "game/world/people/townstats.h"
#include "game/world/things/abode.h"

class GTownInfo;
class GameArchive;
struct EffectValues;
class TownSpellIcon;
class Villager;
class TownDesireFlags;
struct TW3DVector;
class WorshipSite;

// The belief record of a town: each player's belief, its cap and the gains
// still to come in, with the rest of the record (townbelief.cpp): each
// player's recent gains and last change, the gains since the ten-turn tally,
// the losses gathered, the 41 reaction kinds' weights and the 17 desires'
// patience. Game state, main thread; the town owns it. Pending gains enter
// scaled by the town's balance scale, the neutral player's belief is the
// town's neutral belief, and the highest belief leads (ties to the later
// slot). Losses have no lower bound.
struct TownBelief {
  static constexpr float kDefaultCap = 10.0f;
  static constexpr int32_t kReactionKinds = 41;
  float belief[kPeoplePlayers] = {};
  float cap[kPeoplePlayers] = {kDefaultCap, kDefaultCap, kDefaultCap, kDefaultCap,
                               kDefaultCap, kDefaultCap, kDefaultCap, kDefaultCap};
  float pending[kPeoplePlayers] = {};
  int32_t leader = kPeopleNeutralPlayer;

  void Init();
  float Get(int32_t player) const { return player >= 0 && player < kPeoplePlayers ? belief[player] : 0.0f; }
  // Sets a belief, capped at the player's cap (no floor).
  void Set(int32_t player, float value);
  // A gain to enter at the next update; it counts in the recent gains at once
  // and a non-zero one marks the turn.
  void Add(int32_t player, float amount);
  // The highest belief's player, ties to the higher number.
  int32_t Leader() const;
  void Archive(GameArchive& ar);

  // ---- the rest of the record (townbelief.cpp; saved from format 250) ----
  // The later values at their start: no recent gains, changes, gains or
  // losses, every reaction weight 1, every desire's patience its start.
  void InitLater();
  // Belief lost, with no lower bound; a town with a centre gathers it until
  // it passes 0.005.
  void Lose(int32_t player, bool hasCentre, float amount);
  // A reaction kind's weight moves by the amount, never below 0.
  void ReduceReactionWeight(int32_t kind, float amount);
  // The highest belief of the players other than the number (0 when none is
  // positive).
  float HighestOther(int32_t number) const;
  // For a player not owning the town (owner given) the owner's belief, else
  // the highest of the others'.
  float RivalBelief(int32_t owner, int32_t player) const;
  void ArchiveLater(GameArchive& ar);

  float recent[kPeoplePlayers] = {};
  int32_t lastChangeTurn[kPeoplePlayers] = {};
  float gained[kPeoplePlayers] = {};
  float lost[kPeoplePlayers] = {};
  float reactionWeight[kReactionKinds] = {};
  float patience[kTownDesires] = {};
};

class People;
class Object;
// Every tenth turn the gains applied in every town since the last tally are
// taken and each player's total belief over all towns goes to its
// statistics; the local player is shown its gains and warned of its first
// threatened town (land 1 excepted). Once a turn, from the world turn.
void TallyTownBeliefs(People& people, int32_t gameTurn, int32_t landNumber);
// How much a rival worries the player: among the players 0 to 5 other than
// it and not allied with it, the one with the largest recent gain above
// 0.008 in the town; min(1, (2 x its belief / the player's) squared), 0 when
// none or the player believes nothing.
float TownBeliefRivalry(const TownBelief& b, int32_t player);
// The highest belief of the players in use that are neither the player nor
// its allies, over the player's own (0 when that is 0).
float TownBeliefThreatRatio(const TownBelief& b, int32_t player);
// A reaction's weight by distance: the response curve about -0.9 at
// -(distance / radius); 0 for no radius.
float ReactionFalloff(float distance, float radius);
// A change of belief shown at a thing for a player (LOCAL: the display's
// belief sprite, and its floating number while the debug display is on);
// the amount x 10000, nothing when that is not positive.
void ShowBeliefChange(Object* at, int32_t player, float amount);

// A player's record of impressive events in a town.
struct TownPlayerRecord {
  float impression = 0.0f;
  int32_t lastEventTurn = 0;
  float recovery = 1.0f;
  float categories[10] = {};
  // The last event's values (the effect record's words, kept as read).
  int32_t lastEvent[16] = {};
  int32_t lastArtifactTurn = 0;
  void Archive(GameArchive& ar);
};

// What one player's attacks did to a town: the harm they did in all, the
// turn of the last one and its two parts (its burn, and its crush and hit
// together), which tell the town's defender which shield it needs.
struct TownHitRecord {
  float harm = 0.0f;
  int32_t lastHitTurn = 0;
  float burn = 0.0f;
  float physical = 0.0f;
  // A read record whose harm or parts are negative or not numbers, or whose
  // turn is negative, fails the load.
  void Archive(GameArchive& ar);
};

class PlannedMultiMapFixed;
class MissionaryControl;
class Pot;
class Field;
class BuildingSite;
class GAbodeInfo;

// A building the town chose for a place: its kind, angle and size.
struct BuildingPlan {
  GAbodeInfo* kind = nullptr;
  float angle = 0.0f;
  float size = 1.0f;
};

class Town : public TownStandIn {
 public:
  // The save-game factory's form (reset; the record fills it).
  Town();
  // A town of the land set-up: at a position, of a kind, an owner (-1: the
  // neutral player), a tribe (0..8), a name (may be null) and its set-up number.
  Town(const MapCoords& at, GTownInfo* kind, int32_t ownerNumber, int32_t newTribe, const char* name,
       int32_t setupNumber, bool noInfluenceFlag);
  ~Town() override;

  const char* GetDebugName() override { return "Town:"; }
  int32_t GetSaveType() override { return kSaveType; }
  static constexpr int32_t kSaveType = 40;
  GPlayer* GetPlayer() override;
  Town* GetTown() override { return this; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // A loaded town joins the game's list and its owner's (in load order).
  void AfterLoad() override;

  void Reset();
  GTownInfo* Kind() { return info; }

  // ---- membership (each keeps the statistics in step) ----
  // Refused (0) by an uninhabitable town; else the villager is counted, keeps
  // a home of this town or moves into the town's best home for it, else goes
  // homeless in it; 1.
  int AddVillager(Villager* villager);
  void RemoveVillager(Villager* villager);
  void VillagerGrewUp(Villager* villager);
  void AddWorshipWalker(Villager* villager);
  void RemoveWorshipWalker(Villager* villager);
  void AddWorshipper() { ++worshippers; }
  void RemoveWorshipper() {
    if (worshippers > 0) --worshippers;
  }
  void AddBuildingSite(GameThing* site);
  void RemoveBuildingSite(GameThing* site);
  // The wood lying at the town's building sites (their piles' wood, read
  // from the sites themselves so that it never drifts from them).
  float WoodAtBuildingSites();
  // A building joins (an abode counts its places and kind) or leaves (a
  // built one is uncounted); the extent follows.
  void AddBuilding(MultiMapFixed* building) override;
  void RemoveBuilding(MultiMapFixed* building) override;
  // The rectangle of the buildings, each widened by its radius.
  void UpdateExtent();
  // Half the larger side of the extent (world units, whole) and its middle.
  int32_t GetRadius() const;
  MapCoords GetCentreMapCoords() const;
  // The town centre, else the newest building; null with none.
  MultiMapFixed* GetMainBuilding() const;
  // The sum of the buildings' life and of the villagers'.
  float GetTotalLife() const;
  void AddWorkshop(GameThing* workshop);
  void RemoveWorkshop(GameThing* workshop);
  bool IsHomeless(Villager* villager) const;
  // The homeless list (newest first): linked through the villagers.
  void LinkHomeless(Villager* villager);
  void UnlinkHomeless(Villager* villager);
  void RecordDeath(Villager* villager, int32_t reason, GameThing* killer);
  void AddCarried(int32_t kind, float amount);
  // Food eaten and building work (wood) done this period; the owner's
  // statistics count them too.
  void AddFoodEaten(float amount);
  void AddBuildingWork(float amount);
  void IllCountChanged(int32_t delta) { illVillagers += delta; }
  int32_t Population() const { return static_cast<int32_t>(stats.adults + stats.children); }

  // ---- attitudes to creatures (townattitude.cpp) ----
  // How the town feels about a creature it has met: 0 novelty, 1 ignore
  // (neutral), 2 curiosity, 3 fear, 4 respect; the turn of the last change
  // and of the last return to neutral.
  struct CreatureRecord {
    GameThing* creature = nullptr;
    int32_t attitude = 0;
    int32_t changedTurn = 0;
    int32_t resetTurn = 0;
  };
  static constexpr int32_t kAttitudeNovelty = 0;
  static constexpr int32_t kAttitudeIgnore = 1;
  static constexpr int32_t kAttitudeCuriosity = 2;
  static constexpr int32_t kAttitudeFear = 3;
  static constexpr int32_t kAttitudeRespect = 4;
  static const char* AttitudeName(int32_t attitude);
  // The creature's record, made (novelty, both turns now) at the head of
  // the list when there is none; null without a creature. Valid until the
  // next record is made.
  CreatureRecord* GetCreatureRecord(GameThing* creature);
  // The attitude to a creature, novelty when the town has not met it.
  int32_t GetAttitudeToCreature(GameThing* creature) const;
  // The turn's step: records of removed creatures go; a watched creature's
  // deed sets the attitude; an attitude past its fade time turns neutral.
  void UpdateCreatureAttitudes();
  // Drops the creature's record (the creature's removal).
  void ForgetCreature(GameThing* creature);
  void ArchiveCreatureRecords(GameArchive& ar);
  // Newest first.
  std::vector<CreatureRecord> creatureRecords;

  // ---- missionaries (villagerdisciple.cpp) ----
  // The carriers of the foreign missionaries it took in, stepped each turn
  // (a carrier that went leaves the list).
  void AddMissionary(MissionaryControl* carrier);
  void ProcessMissionaries();
  std::vector<MissionaryControl*> missionaries;
  int32_t GetDeathsByReason(int32_t reason) const;
  // The villagers of the town (in the game's list of livings, its order).
  std::vector<Villager*> Villagers() const;
  Villager* GetHomelessHead() const { return homeless; }
  int32_t HomelessCount() const { return homelessCount; }

  // ---- belief, owner and spells ----
  float GetBeliefIn(int32_t player) const { return belief.Get(player); }
  void SetPlayerBelief(int32_t player, float value);
  void SetBeliefCap(int32_t player, float cap);
  float GetBeliefCap(int32_t player) const { return player >= 0 && player < kPeoplePlayers ? belief.cap[player] : 0.0f; }
  // Belief to enter at the next update. With a source thing the change may
  // be shown there, and a player behind the town's leader hears the spoken
  // guidance of the cue (its share of the leader's belief).
  void AddBelief(int32_t player, float amount, Object* source = nullptr, bool show = false, int32_t cue = 0);
  // Belief taken at once, with no lower bound.
  void LoseBelief(int32_t player, float amount) { belief.Lose(player, centre != nullptr, amount); }
  void GiveBeliefLead(int32_t player, float margin);
  int32_t CountBelievers() const;
  int32_t GetBeliefRank(int32_t player) const;
  float GetBeliefMargin(int32_t player) const;
  float GetArtifactBeliefFactor() const;
  // The belief's turn: pending gains in, the neutral belief, the leader;
  // a leader other than the owner takes the town.
  void UpdateBelief();
  void LeaveOwner();
  void JoinOwner(int32_t player);
  // The town's side of a change of owner: the old owner left and the new
  // one joined (nothing for the owner it has or a bad number). The player's
  // adoption (GPlayer::TakeOverTown) sets the worship level to 0 first and
  // does the rest: the statistics, reaction, visuals and sound.
  void ChangeOwner(int32_t player);
  void ResetToNeutral();
  int32_t OwnerNumber() const { return ownerNumber; }
  int AddSpell(int32_t type);
  void RemoveSpell(int32_t type);
  bool IsSpellOffered(int32_t type) const { return type >= 0 && type < kSpellTypes && spells[type] != 0; }
  void StampPlayerEvent(int32_t player, int32_t index);
  float GetPlayerEventRecovery(int32_t player, int32_t index) const;
  void UpdateImpressions();
  // An impressive event at the town (a thing thrown into it, a miracle cast
  // in it): the effect's credited player (the neutral player when none)
  // gains amount x the novelty it meets, which falls by a tenth with each
  // event (a player's first event earns the first-impression bonus too).
  // An amount that is not a positive number is no event.
  void Impress(const EffectValues& effect, float amount);
  // What the player's next impressive event here is worth (1 fresh, less
  // after each): the owner's novelty for the owner, the others' for anyone.
  float GetImpressionNovelty(int32_t player) const;
  // The player's impression (0 for a number outside 0..7), fading by 0.999
  // a turn.
  float GetImpression(int32_t player) const;
  int32_t LastImpressingPlayer() const { return lastImpressingPlayer; }
  int32_t LastImpressionTurn() const { return lastImpressionTurn; }

  // ---- worship (townworship.cpp) ----
  // The owner's share of the population that should worship (0..1); none
  // without a worship site. Sends or calls back villagers to match.
  void SetWorshipLevel(float level);
  // The worshippers still wanted: the level's target (at least one above
  // level 0) less those worshipping (and walking there, when asked), plus
  // the site's tired worshippers when asked. `onlyTired` (may be null) is 1
  // when the tired ones alone ask for more.
  int32_t GetWantedWorshippers(bool countWalkers, bool addSiteNeed, int32_t* onlyTired);
  // Sends n villagers to worship (n > 0), best placed first, or calls -n
  // back, worst placed first; disciples only in a second pass.
  void AssignWorshippers(int32_t n, bool force, bool allow);
  float GetWorshipScore(Villager* villager);
  void FitWorshipLevel();
  bool QualifiesForWorshipSite();
  void RequestWorshipSite();
  void SetWorshipSite(WorshipSite* site);
  float GetWorshipShortfall();
  int32_t GetWorshipSiteFoodNeed();
  // The food the town's carriers should still bring to its site: the site's
  // shortfall when the town's spare food covers it, else 0.
  int32_t GetWorshipFoodToSupply();
  // The first active storage pit among the town's buildings; null for none.
  StoragePit* GetStoragePit();
  void UpdateCitadelDistance();
  // Every 10 turns: the villagers the level still wants go to worship.
  void CallWorshippers();

  // ---- the turn ----
  void ProcessTurn();
  float GetBaseInfluence();
  // ---- the upkeep (townupkeep.cpp) ----
  // True while an alarm is set and fewer turns than the kind's alarm time
  // have passed since it.
  bool IsAlarmed();
  // On the kind's building period: every building's step; answers the
  // influence the buildings add (none while founding).
  float ProcessBuildings();
  void ProcessSpellIcons();
  void ProcessArtifacts();
  // A dance at one of its artifacts runs with dancers this turn: an artifact
  // of another player's impresses the town, at most about once an artifact
  // period of its record for that player (its belief in the player grows
  // by the artifact's impression).
  void OnArtifactDance(GameThing* artifact);
  // The town's pastimes for one of its villagers: its Relaxation total, and
  // the pitch or artifact that attracts the villager most (the earlier on
  // ties: the pitch, then the artifacts in the list's order) asked to take
  // it in; 0 when nothing attracts it or the one asked refuses.
  float GetRelaxationValue(Villager* villager) const;
  int32_t SendToRelaxation(Villager* villager);
  void PruneVillagerList();
  // The alarm: raised while the storage pit or the centre burns or the town
  // was hit this turn; the worship level held at 0 while it lasts.
  void CheckForDamage();
  void RaiseAlarm();
  // The town was hit (the last-hit turn the alarm reads).
  void NoteHit() { lastHitTurn = PeopleTurn(); }
  // An attack on one of its things (the effect and the harm it did, scaled
  // by the thing): the record of the player it counts for takes the harm,
  // the turn and the attack's parts. An attack counted for nobody, or a
  // harm that is not a positive number, is not kept.
  void NoteAttack(const EffectValues& effect, float amount);
  // Over players 0..6 the most recent attack by strength 1 - min(1, age /
  // 600)^3: that strength and the attack's burn and physical parts; 1 when
  // either part is above 0.
  int GetThreat(float* value, float* burn, float* physical) const;
  // The hit record of a player (an empty one for a number out of range).
  const TownHitRecord& HitRecord(int32_t player) const;
  void StartBestPlannedBuilding();
  int32_t GetBuildingCount() const { return static_cast<int32_t>(buildings.size()); }
  int32_t GetLargerBuildingCount();
  GameThing* FindRepairSite();
  // ---- growth and building sites (towngrowth.cpp) ----
  // The need for one more building of the abode kind at a level (0 when
  // none is wanted): the kind's base need by its kind's rule, shared among
  // the sites of that kind, lowered for levels past the kind's minimum.
  float GetBuildingNeed(GAbodeInfo* kind, int32_t level);
  // The plan of the mask's kinds with the highest need at level 0 (the
  // first of equals, only needs above 0); null for none.
  PlannedMultiMapFixed* FindMostNeededPlan(float* need, uint32_t kindMask);
  // The most needed plan of the mask becomes a building site; 1 when one
  // was started.
  int StartMostNeededPlan(uint32_t kindMask);
  // The plan's building goes up under construction with its site, or a
  // standing building gets a repair site; the site joins the town. Null
  // when nothing could be placed.
  BuildingSite* StartBuildingSiteFor(PlannedMultiMapFixed* plan);
  BuildingSite* StartBuildingSiteFor(MultiMapFixed* building);
  // Eight angles from a random one, a quarter of pi apart: the first for
  // which a kind with a positive need fits. 1 and the plan written, else 0
  // with nothing written.
  int FindBuildingPlace(BuildingPlan* out, const MapCoords& at, int32_t level, uint32_t footprintFlags,
                        int32_t tribeOverride, int32_t abodeType, bool ignoreFootprint);
  // The kind of the tribe (or the one type) with the highest need that may
  // stand there; its need (0: none, and nothing written).
  float ChooseBuildingForPlace(BuildingPlan* out, const MapCoords& at, float angle, float size, int32_t level,
                               uint32_t footprintFlags, int32_t tribeOverride, int32_t abodeType,
                               bool ignoreFootprint);
  float GetWonderSize(const MapCoords& at);
  float GetWonderSupport(const MapCoords& at);
  // The plan whose footprint edge lies within the margin of the position
  // (later plans win ties); only start-marked ones when asked.
  PlannedMultiMapFixed* FindPlanNear(const MapCoords& at, float margin, bool onlyMarked);
  // Every town's plan within 1.0 of the position becomes a site marked to
  // be started with the value.
  static void StartPlanAt(const MapCoords& at, int32_t value);
  void RefreshPlans();
  void CheckPlannedBuildings();
  int CancelBuildingSiteOf(MultiMapFixed* building);
  bool IsBeingBuilt(MultiMapFixed* building) { return FindBuildingSiteOf(building) != nullptr; }
  BuildingSite* FindBuildingSiteOf(MultiMapFixed* building);
  bool HasBuildingSites() const { return !buildingSites.empty(); }
  // Listed, and its building stands and is not both built and whole.
  bool IsUnfinishedSite(GameThing* site);
  // The site with the smallest distance to its building's edge x (0.9 x
  // the building's progress + 0.1), from 99999; only open sites unless
  // asked. Ties keep the first.
  BuildingSite* FindNearestSite(const MapCoords& from, bool includeUnready);
  // One villager moves (or a pair of each sex swaps) between two abodes
  // whose sex and fullness imbalances best cancel; at most one move.
  void BalanceHouseholds();

  // ---- forests (townforests.cpp) ----
  // The forests that serve the town, rebuilt by RefreshForests: every forest
  // with wood whose centre lies within the town's forest search radius of its
  // storage pit (the town's centre without one). A forest's removal takes it
  // off every town's list.
  void AddForest(GameThing* forest);
  void RemoveForest(GameThing* forest);
  void RefreshForests();
  static void RefreshAllForests();
  // The listed forest with wood nearest the position within the forest
  // search radius (null: none).
  GameThing* FindNearestForest(const MapCoords& from);

  // ---- searches and questions (townqueries.cpp) ----
  // The field (falloff over 300 x its worth), fish farm (over 500 x its
  // worth) and flock without a herder (over 300) best for a villager at the
  // point; the first of equals; `score` (may be null) the best score, 0
  // with none.
  GameThing* FindBestField(const MapCoords& from, float* score);
  GameThing* FindBestFishFarm(const MapCoords& from, float* score);
  GameThing* FindFreeFlock(const MapCoords& from, float* score);
  // The first flock with a first animal of the species (-1: any), flocks
  // with a herder only when asked.
  GameThing* FindFlock(int32_t species, bool includeHerded);
  // The field with work to do (its work value not 0) with the highest work
  // value over (distance + 0.1); a later field wins a tie.
  Field* FindMostNeededField(const MapCoords& from);
  // The land's season table gives the fields' season now.
  bool IsFieldSeason() const;
  // The computer player's target: the building with the highest fill x
  // life x kind worth, or field with food x kind worth (each x falloff over
  // 1000 from the point when one is given).
  GameThing* FindBestTarget(const MapCoords* from);
  // 0 while the town wants sleep above 0.5; else the best by nearness
  // (falloff over 1000) of the pit's door, the congregation, the centre and
  // each field (by its size), written to `point`.
  float FindGatherPoint(const MapCoords& from, MapCoords* point);
  // The first building of the abode kind built at least that much (and
  // serviceable when asked); null for none.
  MultiMapFixed* FindBuildingOfKind(int32_t kind, float minimumBuilt, bool onlyUsable);
  // No building but fields with life that is built or more than a tenth built.
  bool HasNoStandingBuilding();
  // A building of a civic kind, or a plan of kind code 12.
  bool HasCivicBuilding();
  // Over players 0..6 the most recent event by strength 1 - min(1, age /
  // 600)^3: its first effect value and the sum of its second and third; 1
  // when either is above 0.
  int GetRecentImpression(float* strength, float* first, float* second);
  // The mood step the villager's disciple role gives the desire it serves.
  float GetDiscipleDesireEffect(const Villager* villager);
  // No workshop of the town has the scaffold at its place; any workshop
  // takes it back (each is asked).
  bool CheckWorkshopPlace(Object* scaffold);
  bool OfferScaffoldToWorkshops(Object* scaffold);
  // The lone trees about the town (and those of a town forest farther from
  // them than the town's middle) join its own forest, made on first need.
  void GatherTownForest();

  // ---- places (townplaces.cpp) ----
  // The workshop with the highest nearness (falloff over 500), times its
  // need for wood when asked, ready ones only when asked; null when none
  // scores above 0. `score` (may be null) is the best score.
  Abode* FindBestWorkshop(const MapCoords& from, bool weighByNeed, bool onlyReady, float* score = nullptr);
  // The serviceable abode whose desirability for the villager is highest and
  // above `worth` (the first in the list, newest first, on a tie); null when
  // none beats it.
  Abode* FindBestHome(Villager* villager, float worth);
  // With abodes that have places: a free adult place is left; without: the
  // population is below the town kind's limit for a town without homes.
  bool HasRoomFor() const;
  int32_t GetSpareFood();
  float GetInfluenceAt(const MapCoords& at) const;
  void UpdateArtifactDisplays() {}
  // The desires' turn and their work pressure (0..1).
  void UpdateDesires() { desires.Update(); }
  // A flag for every desire whose record gives it a place (0 or more) and
  // whose slot is empty; a flag no longer active leaves its slot.
  void CreateDesireFlags();
  // Each flag's step, then its wanted value: its desire's raw total.
  void UpdateDesireFlags();
  // LOCAL: the flags' display update (the frame's seconds, the camera).
  void DrawDesireFlags(float seconds, const TW3DVector* camera);
  float GetWorkPressure() { return desires.GetWorkPressure(); }
  // ---- piles and the gathering place (townpiles.cpp) ----
  // The town's pile of a kind (0 food, 1 wood) and its point nearest
  // `from`; made at a free spot near the congregation (the wood pile 5
  // world units further along angle 0) when it has none active. Null only
  // when no pile can be made.
  Pot* GetPile(const MapCoords& from, MapCoords* point, int32_t index);
  // The storage pit, else the town's pile of the kind.
  Object* GetMainStore(int32_t index);
  // A pit registered: each pile empties into the pit's store of its kind
  // (or goes), and both are forgotten.
  void SetStoragePit(StoragePit* pit);
  // A pile that goes leaves every town's slot.
  static void ForgetPile(GameThing* pile);
  // The kept congregation position, else one computed from the buildings
  // (a free spot near their middle, or 10 to 20 world units from the first
  // building by the synchronized generator) and kept.
  MapCoords GetCongregationPosition();
  // The kept position goes when the thing stands within 7.5 world units of
  // it (its distance less its radius).
  void ForgetCongregationNear(Object* thing);
  // A thing a spot test counts (null: every thing).
  using SpotTest = bool (*)(Object* thing);
  // No thing but the excluded one, passing the test, comes nearer the
  // position than the clear radius (its distance less its own radius); the
  // cells of a square spiral as wide as the radius are searched.
  bool IsSpotClear(const MapCoords& at, float clearRadius, SpotTest test, Object* excluded) const;
  // The first clear spot on a square spiral from the start in steps of
  // `step` world units, as many as the range allows; 0 with the start
  // written out when none is clear.
  int FindFreeSpot(MapCoords* out, const MapCoords& start, float range, float step, float clearRadius,
                   SpotTest test, Object* excluded) const;
  // A desire's raw total (the shepherds' slaughter test reads Food's).
  float GetDesireRawTotal(int32_t desire) const { return desires.RawTotal(desire); }
  // The desire first in the order by total.
  int32_t FirstDesireKind() const { return desires.byTotal[0].index; }

  // ---- set-up text ----
  // The town's own lines (once a writing pass); then, from WriteSetupAll,
  // its buildings, each followed by its inhabitants, and its homeless.
  int WriteSetup(std::string* out, const MapCoords* origin);
  int WriteSetupAll(std::string* out, const MapCoords* origin);
  // The lines after CREATE_TOWN: each player's belief and cap that are not
  // the defaults, uninhabitable, the balance scale, the congregation place.
  void WriteSetupValues(std::string* out, const MapCoords* origin);
  // Its villagers' lines, oldest first (homeless ones CREATE_TOWN_VILLAGER,
  // those with a home CREATE_VILLAGER_POS).
  void WriteVillagerLines(std::string* out, const MapCoords* origin);

  static constexpr int32_t kSpellTypes = 42;
  static constexpr int32_t kEmptyTurns = 50;

  GTownInfo* info = nullptr;
  GameThing* owner = nullptr;
  uint8_t ownerNumber = kPeopleNeutralPlayer;
  std::string name;
  float view[6] = {};
  float worshipLevel = 0.0f;
  int32_t worshippers = 0;
  float influence = 0.0f;
  int32_t worshipWalkerCount = 0;
  int32_t citadelDistance = 0;
  float homeChance = 0.0f;
  float neutralBelief = 0.0f;
  float balanceBeliefScale = 1.0f;
  uint32_t climateFlag = 0;
  int32_t planStarted = 0;
  int32_t changed = 0;
  int32_t changedLastTurn = 0;
  int32_t noWorshipSite = 0;
  int32_t uninhabitable = 0;
  int32_t noInfluence = 0;
  int32_t illVillagers = 0;
  // Per town activity 0..16: the summed amounts and the number of villagers
  // whose dominant states serve it (the desires read them). Not saved: the
  // loaded villagers count themselves in again.
  static constexpr int32_t kActivities = 17;
  float activityAmount[kActivities] = {};
  float activityCount[kActivities] = {};
  TownStats stats;
  TownDesire desires;
  MapCoords extentMin;
  MapCoords extentMax;
  TownBelief belief;
  TownPlayerRecord players[kPeoplePlayers];
  int32_t spells[kSpellTypes] = {};
  int32_t lastImpressingPlayer = -1;  // a player number, -1 none
  int32_t lastImpressionTurn = 0;
  float noveltyForOthers = 1.0f;
  float noveltyForOwner = 1.0f;
  float ownerImpressions = 0.0f;
  float othersImpressions = 0.0f;
  float savedWorshipLevel = 0.0f;
  // The alarm's turn (0: none) and the turn the town was last hit.
  int32_t alarmTurn = 0;
  int32_t lastHitTurn = 0;
  int32_t playerStamps[kPeoplePlayers][2] = {};
  // Set by the land's line or computed on first need; saved.
  MapCoords congregation;
  // The town's own food and wood piles (null: none).
  GameThing* piles[2] = {};
  int32_t emptyCountdown = 0;
  float drawnInfluence = 0.0f;
  // The order it joined its owner (the owner's list order; not saved: a
  // loaded game's towns join in load order).
  int32_t joinOrder = 0;
  // The worship site of its owner's temple for its tribe (null: none).
  WorshipSite* worshipSite = nullptr;
  // Its football pitch (the pitch sets it on joining; saved in the town's slot for it).
  GameThing* footballPitch = nullptr;
  // Each player's attacks on it (saved from the hit records' format).
  TownHitRecord hits[kPeoplePlayers];
  // The lists the record keeps (oldest first here; written head first).
  std::vector<GameThing*> workshops;
  std::vector<GameThing*> forests;
  // Its desire flags, one slot per desire (null: none).
  TownDesireFlags* desireFlags[kActivities] = {};
  // Its spell icons, newest first (each joins on its making, leaves on its removal).
  std::vector<TownSpellIcon*> spellIcons;
  std::vector<GameThing*> buildingSites;
  // Its artifacts (TownArtifact), newest first.
  std::vector<GameThing*> artifacts;
  std::vector<Villager*> worshipWalkers;
  Villager* homeless = nullptr;  // newest first
  int32_t homelessCount = 0;

 private:
  void TakeSpellsFromOwner(int32_t delta);
};

// The town of the game nearest a position and nearer than `limit` (world
// units, strictly), of a tribe (-1: any); the first found of equals.
Town* FindNearestTown(const MapCoords& at, float limit, int32_t tribe);

// A town the land set-up makes (the town kind's one record): listed with
// the set-up's towns, which go with the world's things.
Town* MakeSetupTown(const MapCoords& at, int32_t owner, int32_t tribe, int32_t setupNumber);
