// The game state's towns provider (TownSystem, game/core/kernel/systems/
// towns.h): the game's people (People, Town, Villager in game/world/people)
// and its temples answer what they own: the players' towns, their
// influence, statistics step and villager counts, the game's towns in order,
// a town's number, centre, population, owner change, set-up text, its part
// of its player's statistics, the artifacts working for a player, an
// abode's kind flags, its
// attitude to a creature and the attacks it notes, the camera tour's places, the villagers' landing
// and release, a worship totem's sacrifice, and the pots and piles
// (game/world/things/pot.h). Every other answer is the stand-in's
// (TownsStandIn): those questions belong to parts of the game not built yet.
// Contract: main (game) thread. GAME STATE: every answer is read from the
// game's bound people and players alike on every machine. Made and installed
// by its game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/townsstandin.h"

class GameState;
class Town;

class StateTowns final : public TownsStandIn {
 public:
  explicit StateTowns(GameState& game) : game_(game) {}

  // A sacrifice on a worship totem adds to its site's two worship totals.
  bool AddTotemWorship(Object* totem, float amount) override;
  // A villager goes back to a remembered state whose row says so (a thrown
  // villager that lands alive); other livings always do.
  bool ReturnsAfterLanding(Living* living, int32_t remembered) override;
  // A flying villager lets go of its wood load.
  void VillagerReleasesCarried(Living* villager, const float* velocity, const float* spin) override;
  // A villager the hand let go of takes the role of what it was dropped beside.
  void ReapplyVillagerRole(Living* villager, GPlayer* releasedBy) override;
  // A villager's town's attitude to the creature (novelty without a town).
  int32_t TownAttitude(Living* living, GameThing* creature) override;
  // A store of wood or food (a storage pit, a building site, a workshop:
  // a thing that accepts the resource, the piles apart, which merge by the
  // pots' own rule) takes in what is thrown at, dropped on or given to it
  // (a tree, a log, a wood piece) by the store rule: the thing's resource
  // amount added, the thing gone.
  int CollectorAcceptsKind(Object* collector, int32_t kind) override;
  int CollectorTakes(Object* collector, Object* piece, GPlayer* player) override;
  // An attack on one of the town's things goes to its attackers' hit records.
  void TownNotesAttack(Town* town, const EffectValues& effect, float amount) override;
  // The town an event lands in: the nearest whose centre lies within its
  // radius and a margin of the place (none: no town is impressed).
  void TownImpressedAt(const MapCoords& at, const EffectValues& effect, float amount) override;
  // The town's hit record of the player: its harm as the strength, and the
  // turn of its last hit; false for a player that never hit it.
  bool TownLastAttack(Town* town, int32_t player, float* strength, int32_t* turn) override;

  // ---- the town artifacts (game/world/features/townartifact.h) ----
  Town* TownOfArtifact(GameThing* artifact) override;
  void TownAddArtifact(Town* town, Fixed* thing, GPlayer* thrower) override;
  // Detached from its town or site, the artifact works for the new holder.
  void DetachArtifact(GameThing* artifact, GPlayer* holder) override;
  float ArtifactValue(GameThing* artifact) override;
  // Not for a thing whose line the land set-up's own mark writes.
  void WriteArtifactSetupLine(GameThing* artifact, std::string* out) override;

  // ---- the player's towns, in the player's list order ----
  int32_t TownCount(const GPlayer& player) override;
  // The town's position and this turn's influence radius.
  bool TownInfluence(const GPlayer& player, int32_t town, InfluenceSource* out) override;
  // On the statistics period: the town's food and work averages.
  void TownStatisticsStep(GPlayer& player, int32_t town) override;
  // The town's villagers by sex (their sum is its population).
  void TownVillagers(const GPlayer& player, int32_t town, int32_t* first, int32_t* second) override;
  float NearestTownBuilding(const GPlayer& player, const MapCoords& from) override;

  // ---- the game's towns ----
  // The people's list order (newest first).
  GameThing* NextGameTown(GameThing* previous) override;
  int32_t TownPopulationOf(GameThing* town) override;
  GameThing* TownCentreBuilding(GameThing* town) override;
  // The worship level (the statue's height) the town is sent to.
  void SetTownTotemTargetHeight(GameThing* town, float height) override;
  // The town leaves its owner and joins the new one (lists and spell sources).
  void MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) override;
  int32_t TownNumber(GameThing* town) override;
  // LOCAL: the town's desire flags by this frame's time, facing this
  // machine's camera.
  void DrawTown(GameThing* town) override;
  // The town's statue shows its player's creature kind's totem mesh.
  void RefreshTownTotem(GameThing* town) override;
  // ---- totems (TotemStatue, Totem) ----
  bool IsTotem(GameThing* thing) override;
  // The "RaiseTotem" action: a statue's town takes the height as its
  // worship level (a raise boosts its creature's first desire), a statue
  // without a town eases there; a pole's town takes it as its level.
  void SetTotemHeight(GPlayer& player, GameThing* totem, GInterfaceStatus* status, int32_t height,
                      bool boostDesire) override;
  // A statue or pole its owner's hand may take (the pole: active, complete).
  bool TotemCanBeRaised(Object* totem) override;
  // The abodes' fragment sets (FragmentSet, made and freed here).
  void FreeFragmentSet(void* set) override;
  bool FragmentFirePoint(void* set, float (*choose)(float), TW3DVector* point) override;
  void ClearFragmentSetFirstWord(void* set) override;
  int32_t BreakBuildingFragments(MultiMapFixed* building, void** set, const TW3DVector& point,
                                 const TW3DVector& normal) override;
  // A workshop's finished scaffold at its spot: of the workshop's town, the
  // workshop its owner, at the scale of a new one.
  Object* MakeScaffold(const MapCoords& at, float angle, Abode* workshop) override;
  // The player record's base multiplier of the tribe.
  float AddTribeMultiplier(int32_t player, int32_t tribe, float amount) override;
  // The town's set-up lines, its buildings' and its villagers'.
  void WriteTownSetupText(GameThing* town, std::FILE* file) override;
  // The villagers made so far in this game.
  int32_t VillagersCreated() override;
  // The sum of every town's belief in the player.
  float TotalBeliefIn(const GPlayer* player) override;
  // The statistics' part of each of the player's towns: its two population
  // counts (adults, children), its villagers by sex, its two capacities, its
  // civic buildings (the civic bit of their kind flags), the other buildings
  // that house people as its abodes, and its wonders.
  void ForEachTownOf(const GPlayer* player, void (*add)(const StatTownPart&, void*), void* context) override;
  // The artifacts of every town's list that work for the player.
  uint32_t ArtefactsOf(const GPlayer* player) override;
  // The kind flags of the abode's record (0 for a thing of no abode record).
  uint32_t AbodeKindFlags(Abode* abode) override;
  // Each town at its centre building, else at its own position.
  std::vector<TownPlace> TownPlaces(int32_t player) override;

  // ---- pots and piles (Pot, game/world/things/pot.h; statepiles.cpp) ----
  // A pile's resource (0 food, 1 wood); -1 for anything that is not one.
  int32_t PileResource(Object* thing) override;
  // A pot's amount, or a building's stock, of the resource.
  int32_t ResourceAmount(Object* thing, int32_t resource) override;
  void TakeResource(Object* thing, int32_t resource, int32_t amount) override;
  // A carried pile (the food or wood pile kind) at the point.
  Object* CreatePile(int32_t resource, int32_t amount, const MapCoords& at) override;
  // The free wood pile kind, empty, standing at the building.
  Object* CreateSiteWoodPile(const MapCoords& at, float angle, GameThing* owner) override;
  // The site's own pile: amounts go straight to the pile (cut to its
  // capacity; a take gives at most what is there).
  float PileAmount(Object* pile, int32_t resource) override;
  float PileAdd(Object* pile, int32_t resource, float amount) override;
  float PileTake(Object* pile, int32_t resource, float amount) override;
  // A site's pile left when the site goes stands alone and calls villagers.
  void PilePostReaction(Object* pile) override;
  // The food pile kind's portion, hand portion and scoop amount.
  float FoodPotPortion() override;
  float FoodPotHandPortion() override;
  float FoodPotScoopAmount(int32_t turnsHeld) override;
  float PotRoomLeft(Object* pot) override;
  void CreditPot(Object* pot, GPlayer* player) override;
  // A food pile of the food pile kind's portion where the crop stood.
  Object* MakeCropFoodPile(FieldCrop* crop) override;
  bool IsPileResource(Object* thing) override;
  // The crop fields: the food a field holds and its whole units given up
  // (Field::TakeCrop).
  bool IsField(Object* thing) override;
  float FieldCropAmount(Object* field) override;
  int32_t FieldTakeCrop(Object* field, int32_t amount) override;

 private:
  static Town* TownOf(GameThing* thing);
  static Town* TownAt(const GPlayer& player, int32_t index);

  GameState& game_;
};
