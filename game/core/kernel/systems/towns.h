// The towns and their villagers, as every other part of the game asks them:
// the towns of a player and of the game, their buildings, fields, stores,
// piles and collectors, totems, artefacts and set-up text, and what a
// villager does when it is thrown or picked up.
// Contract: main (game) thread. GAME STATE: every answer is alike on every
// machine. The game state answers from its people (StateTowns) and leaves
// what belongs to parts not built yet to the stand-in (TownsStandIn,
// game/core/state/standins), which alone keeps no town.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/influencesource.h"
#include "tw3dlib/maths/vector.h"

class Abode;
struct EffectValues;
class FieldCrop;
class Fixed;
class GInterfaceStatus;
class GPlayer;
class GameThing;
class Living;
class MultiMapFixed;
class Object;
struct StatTownPart;
class Town;

// A town and its place: a centre building or a fallback thing.
struct TownPlace {
  int32_t id;
  bool hasPosition;
  MapCoords position;
};

class TownSystem {
 public:
  virtual ~TownSystem() = default;

  // A worship totem's two worship totals grow by an amount: false when the
  // thing is no worship totem (none exists yet).
  virtual bool AddTotemWorship(Object* totem, float amount) = 0;

  // The remembered state's row lets a landed living go back to it.
  virtual bool ReturnsAfterLanding(Living* living, int32_t remembered) = 0;

  // A villager takes up its stored role again (the villagers' SetDisciple)
  // after a drop that lands it at once or starts its own flight.
  virtual void ReapplyVillagerRole(Living* villager, GPlayer* releasedBy) = 0;

  // A villager about to fly (what it carries, the villagers' flight hook).
  virtual void VillagerFlightHook(Living* villager) = 0;

  // A released villager that flies lets go of what it carries, which flies
  // with the same velocity and spin (either may be null: zero).
  virtual void VillagerReleasesCarried(Living* villager, const float* velocity, const float* spin) = 0;

  virtual void FreeSmokePlume(void* plume) = 0;

  // Destroys and frees a destruction fragment set.
  virtual void FreeFragmentSet(void* set) = 0;

  // A world point of one of the set's fragments, chosen with `choose`
  // (the quick generator); false when the set yields none.
  virtual bool FragmentFirePoint(void* set, float (*choose)(float), TW3DVector* point) = 0;

  // Clears the set's first word before a physics body is built.
  virtual void ClearFragmentSetFirstWord(void* set) = 0;

  // A blow breaks the building (its set made from its mesh when it has
  // none, kept in `*set`, freed by FreeFragmentSet): the set is cut by the
  // plane through `point` with the normal (the blow's way, its speed the
  // pieces'), and what no longer touches the ground falls away. The
  // fragments that flew off.
  virtual int32_t BreakBuildingFragments(MultiMapFixed* building, void** set, const TW3DVector& point,
                                         const TW3DVector& normal) = 0;

  // The script highlight and street lantern at the abode's mesh points.
  virtual void AddAttachments(Abode* abode) = 0;

  virtual void RemoveAttachments(Abode* abode) = 0;

  virtual void TownNotesAttack(Town* town, const EffectValues& effect, float amount) = 0;
  // An impressive event at a place (a thrown thing landing, a miracle cast):
  // the town it lands in is impressed by the amount, credited to the
  // effect's player. GAME STATE.
  virtual void TownImpressedAt(const MapCoords& at, const EffectValues& effect, float amount) = 0;

  // ---- delivery ----
  // The store records who gave (the giver's resource); the giver's player is
  // told where the delivery went (a guidance line, local only).
  virtual void RecordGiver(Object* store, GameThing* giver) = 0;

  // The living's town's attitude to a creature (3: worshipped, 4: feared ...).
  virtual int32_t TownAttitude(Living* living, GameThing* creature) = 0;

  // Whether the collector takes pieces of this token kind.
  virtual int CollectorAcceptsKind(Object* collector, int32_t kind) = 0;

  // The collector takes the piece for the player; nonzero when it did.
  virtual int CollectorTakes(Object* collector, Object* piece, GPlayer* player) = 0;

  // The animated-static record the collector was made from, -1 when it is
  // not an animated static.
  virtual int32_t AnimatedStaticRecord(Object* collector) = 0;

  // An animated static takes the piece's mesh as one of its parts.
  virtual void CollectorTakesPart(Object* collector, int32_t mesh) = 0;

  // A food pile at the crop's position from the crop food pot record, with
  // that record's quantity, the crop's town and scale 1; null when none.
  virtual Object* MakeCropFoodPile(FieldCrop* crop) = 0;

  virtual void TownRegistersBuilding(Town* town, MultiMapFixed* building) = 0;

  // The town an artifact belongs to (null: a worship site's or none).
  virtual Town* TownOfArtifact(GameThing* artifact) = 0;

  // The town or worship site takes the thing as its artifact (makes or
  // re-homes the artifact record and stores it in the thing).
  virtual void TownAddArtifact(Town* town, Fixed* thing, GPlayer* thrower) = 0;

  // The artifact leaves its town or worship site; the new holder is told.
  virtual void DetachArtifact(GameThing* artifact, GPlayer* holder) = 0;

  virtual float ArtifactValue(GameThing* artifact) = 0;

  // The artifact's own line of a written land (after its thing's line).
  virtual void WriteArtifactSetupLine(GameThing* artifact, std::string* out) = 0;

  // The town's closed flag (a closed town takes no work on its buildings).
  virtual int TownClosed(Town* town) = 0;

  // ---- the player's towns, in list order (none yet) ----
  virtual int32_t TownCount(const GPlayer& player) = 0;

  virtual bool TownInfluence(const GPlayer& player, int32_t town, InfluenceSource* out) = 0;

  virtual void TownStatisticsStep(GPlayer& player, int32_t town) = 0;

  // The town's two villager counts.
  virtual void TownVillagers(const GPlayer& player, int32_t town, int32_t* first, int32_t* second) = 0;

  // The smallest distance from the point to any building of the player's
  // towns; a negative value when there is none.
  virtual float NearestTownBuilding(const GPlayer& player, const MapCoords& from) = 0;

  // ---- the game's towns (towns not built: none) ----
  // The towns of the whole game, in the game's order; null at the end.
  virtual GameThing* NextGameTown(GameThing* previous) = 0;

  // The town's count of one building kind (0..12).
  virtual int32_t TownBuildingCount(GameThing* town, int32_t kind) = 0;

  // The town's things of building kind 7 that belong to the player.
  virtual int32_t TownKindSevenOwnedBy(GameThing* town, const GPlayer& player) = 0;

  // The villagers of the town's buildings and its own list: all of them, and
  // those whose villager record's kind code is not 1.
  virtual void TownDwellers(GameThing* town, int32_t* all, int32_t* notKindOne) = 0;

  virtual int32_t TownPopulationOf(GameThing* town) = 0;

  virtual GameThing* TownCentreBuilding(GameThing* town) = 0;

  virtual void SetTownTotemTargetHeight(GameThing* town, float height) = 0;

  // The town drops its old player and joins the new one (lists and spell
  // sources). Towns not built: only the two lists change.
  virtual void MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) = 0;

  virtual int32_t TownNumber(GameThing* town) = 0;

  virtual void WriteTownSetupText(GameThing* town, std::FILE* file) = 0;

  // A villager's cry when picked up: -1 when it cannot cry out, 0 for the
  // first voice, 1 for the second, 2 for any other (villagers not built: -1).
  virtual int32_t VillagerCryVoice(Object* villager) = 0;

  // ---- a town of the player's lists (towns not built: nothing) ----
  virtual void RefreshTown(GameThing* town) = 0;

  virtual void DrawTown(GameThing* town) = 0;

  virtual void RefreshTownTotem(GameThing* town) = 0;

  // The summed strength of the influence-giving things the player owns.
  virtual float OwnedThingsInfluence(const GPlayer& player) = 0;

  virtual int32_t VillagersCreated() = 0;

  // ---- things ----
  // Whether the thing is a town's crop field; the food its crop holds (0
  // for anything else); the field gives up that many whole units of it
  // (at most what it holds), the units given.
  virtual bool IsField(Object* thing) = 0;

  virtual float FieldCropAmount(Object* field) = 0;

  virtual int32_t FieldTakeCrop(Object* field, int32_t amount) = 0;

  // A resource pile's resource (0 food, 1 wood), -1 for anything else.
  virtual int32_t PileResource(Object* thing) = 0;

  virtual int32_t ResourceAmount(Object* thing, int32_t resource) = 0;

  virtual void TakeResource(Object* thing, int32_t resource, int32_t amount) = 0;

  virtual Object* CreatePile(int32_t resource, int32_t amount, const MapCoords& at) = 0;

  // ---- building-site wood piles ----
  // A free wood pile at a point, facing an angle, owned by the thing (the
  // building); null when none is made.
  virtual Object* CreateSiteWoodPile(const MapCoords& at, float angle, GameThing* owner) = 0;
  // A pile's amount of a resource kind; the amount actually added (cut to
  // the pile's capacity) or taken.
  virtual float PileAmount(Object* pile, int32_t resource) = 0;
  virtual float PileAdd(Object* pile, int32_t resource, float amount) = 0;
  virtual float PileTake(Object* pile, int32_t resource, float amount) = 0;
  // A pile left in the world calls villagers to it.
  virtual void PilePostReaction(Object* pile) = 0;
  // ---- the food pot the hand fills at a field or fish farm (the food-pile pot record) ----
  // Its portion (a pick-up), its hand portion (a handful) and the scoop
  // amount after a pot was held over the thing for some turns.
  virtual float FoodPotPortion() = 0;
  virtual float FoodPotHandPortion() = 0;
  virtual float FoodPotScoopAmount(int32_t turnsHeld) = 0;
  // The room left in a held pot.
  virtual float PotRoomLeft(Object* pot) = 0;
  // The pot is the player's (a handful is credited to its taker).
  virtual void CreditPot(Object* pot, GPlayer* player) = 0;

  // ---- totems ----
  virtual bool IsTotem(GameThing* thing) = 0;

  virtual void SetTotemHeight(GPlayer& player, GameThing* totem, GInterfaceStatus* status,
                              int32_t height, bool boostDesire) = 0;

  // Calls `add` once per town of the player, in the player's list order.
  virtual void ForEachTownOf(const GPlayer* player, void (*add)(const StatTownPart&, void*), void* context) = 0;

  // The sum over all towns of each town's belief in the player.
  virtual float TotalBeliefIn(const GPlayer* player) = 0;

  virtual uint32_t ArtefactsOf(const GPlayer* player) = 0;

  // The abode's kind flags (2 abode, 4 civic, 0x100 wonder).
  virtual uint32_t AbodeKindFlags(Abode* abode) = 0;

  virtual int32_t PlacementTownOwner() = 0;

  // A player's towns in the town list's order, each with its place.
  virtual std::vector<TownPlace> TownPlaces(int32_t player) = 0;

  // ---- workshops ----
  // A scaffold a workshop finished, standing at the point with the angle
  // (its town the workshop's, the workshop its owner); null when none is made.
  virtual Object* MakeScaffold(const MapCoords& at, float angle, Abode* workshop) = 0;
  // ---- wonders ----
  // A player's multiplier for a tribe (0..8) grows by the amount (a wonder
  // applies its strength, or withdraws it with a negative amount); the
  // multiplier afterwards (1 for no such player or tribe).
  virtual float AddTribeMultiplier(int32_t player, int32_t tribe, float amount) = 0;

  // ---- what the local hand asks of a thing ----
  // A resource of a pile (the hand keeps holding over it).
  virtual bool IsPileResource(Object* thing) = 0;
  virtual bool TotemCanBeRaised(Object* totem) = 0;

  // ---- what the scripts ask of a town ----
  // The town's record of attacks by a player (index 0..7): the strength and
  // game turn of that player's last attack; false when none is kept.
  virtual bool TownLastAttack(Town* town, int32_t player, float* strength, int32_t* turn) = 0;
  // The thing the town's actor link names is removed and the link cleared.
  virtual void ClearTownActor(Town* town) = 0;
};
