// TownsStandIn: the stand-in of TownSystem (game/core/kernel/systems/towns.h): the answers of the
// parts of the towns not built yet, which the game state's own provider (StateTowns, game/core/state/
// statetowns.h) derives and leaves to it; installed alone, without a game state (tests of one module), it
// also answers for the people and the pots: no town, villager, pile or pot (its portions are 0, no pot
// has room).
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/towns.h"

// Stand-in: no field (the game state's towns answer the fields) or artefact, and no collector but
// the game state's towns' (a store, building site or workshop that accepts the resource takes in a
// tree, log or wood piece thrown at, dropped on or given to it by its resource amount; the piles merge by their own rule); every town's attitude to
// a creature is novelty (0); no abode attachment, smoke plume or destruction fragment set; no town notes an attack (the game
// state's towns do), has an actor to clear, records a giver, registers a plan's building, is closed
// or counts its buildings by kind, dwellers or kind-seven things; a
// villager let go of takes up no role (the game state's towns give it one) and has no flight hook or cry; no
// town is refreshed or drawn, no influence-giving thing (the game state's towns answer the totem statues and
// poles) and no town's part for the statistics, artifact count or abode kind flags (the game state's towns
// answer them). Replaced by: the abodes' attachments and fragments, collectors, artefacts,
// the disciples, the people's towns (their attitudes to creatures), the towns' displays.
class TownsStandIn : public TownSystem {
 public:
  bool AddTotemWorship(Object* /*totem*/, float /*amount*/) override { return false; }
  bool ReturnsAfterLanding(Living* /*living*/, int32_t /*remembered*/) override { return true; }
  void ReapplyVillagerRole(Living* /*villager*/, GPlayer* /*releasedBy*/) override {}
  void VillagerFlightHook(Living* /*villager*/) override {}
  void VillagerReleasesCarried(Living* /*villager*/, const float* /*velocity*/, const float* /*spin*/) override {}
  void FreeSmokePlume(void* /*plume*/) override {}
  void FreeFragmentSet(void* /*set*/) override {}
  bool FragmentFirePoint(void* /*set*/, float (*/*choose*/)(float), TW3DVector* /*point*/) override { return false; }
  void ClearFragmentSetFirstWord(void* /*set*/) override {}
  int32_t BreakBuildingFragments(MultiMapFixed* /*building*/, void** /*set*/, const TW3DVector& /*point*/,
                                 const TW3DVector& /*normal*/) override {
    return 0;
  }
  void AddAttachments(Abode* /*abode*/) override {}
  void RemoveAttachments(Abode* /*abode*/) override {}
  void TownNotesAttack(Town* /*town*/, const EffectValues& /*effect*/, float /*amount*/) override {}
  void TownImpressedAt(const MapCoords& /*at*/, const EffectValues& /*effect*/, float /*amount*/) override {}
  void RecordGiver(Object* /*store*/, GameThing* /*giver*/) override {}
  int32_t TownAttitude(Living* /*living*/, GameThing* /*creature*/) override { return 0; }
  int CollectorAcceptsKind(Object* /*collector*/, int32_t /*kind*/) override { return 0; }
  int CollectorTakes(Object* /*collector*/, Object* /*piece*/, GPlayer* /*player*/) override { return 0; }
  int32_t AnimatedStaticRecord(Object* /*collector*/) override { return -1; }
  void CollectorTakesPart(Object* /*collector*/, int32_t /*mesh*/) override {}
  Object* MakeCropFoodPile(FieldCrop* /*crop*/) override { return nullptr; }
  void TownRegistersBuilding(Town* /*town*/, MultiMapFixed* /*building*/) override {}
  Town* TownOfArtifact(GameThing* /*artifact*/) override { return nullptr; }
  void TownAddArtifact(Town* /*town*/, Fixed* /*thing*/, GPlayer* /*thrower*/) override {}
  void DetachArtifact(GameThing* /*artifact*/, GPlayer* /*holder*/) override {}
  float ArtifactValue(GameThing* /*artifact*/) override { return 0.0f; }
  void WriteArtifactSetupLine(GameThing* /*artifact*/, std::string* /*out*/) override {}
  int TownClosed(Town* /*town*/) override { return 0; }
  int32_t TownCount(const GPlayer& /*player*/) override { return 0; }
  bool TownInfluence(const GPlayer& /*player*/, int32_t /*town*/, InfluenceSource* /*out*/) override { return false; }
  void TownStatisticsStep(GPlayer& /*player*/, int32_t /*town*/) override {}
  void TownVillagers(const GPlayer& /*player*/, int32_t /*town*/, int32_t* first, int32_t* second) override {
    *first = *second = 0;
  }
  float NearestTownBuilding(const GPlayer& /*player*/, const MapCoords& /*from*/) override { return -1.0f; }
  GameThing* NextGameTown(GameThing* /*previous*/) override { return nullptr; }
  int32_t TownBuildingCount(GameThing* /*town*/, int32_t /*kind*/) override { return 0; }
  int32_t TownKindSevenOwnedBy(GameThing* /*town*/, const GPlayer& /*player*/) override { return 0; }
  void TownDwellers(GameThing* /*town*/, int32_t* all, int32_t* notKindOne) override { *all = *notKindOne = 0; }
  int32_t TownPopulationOf(GameThing* /*town*/) override { return 0; }
  GameThing* TownCentreBuilding(GameThing* /*town*/) override { return nullptr; }
  void SetTownTotemTargetHeight(GameThing* /*town*/, float /*height*/) override {}
  void MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) override;
  int32_t TownNumber(GameThing* /*town*/) override { return 0; }
  void WriteTownSetupText(GameThing* /*town*/, std::FILE* /*file*/) override {}
  int32_t VillagerCryVoice(Object* /*villager*/) override { return -1; }
  void RefreshTown(GameThing* /*town*/) override {}
  void DrawTown(GameThing* /*town*/) override {}
  void RefreshTownTotem(GameThing* /*town*/) override {}
  float OwnedThingsInfluence(const GPlayer& /*player*/) override { return 0.0f; }
  int32_t VillagersCreated() override { return 0; }
  bool IsField(Object* /*thing*/) override { return false; }
  float FieldCropAmount(Object* /*field*/) override { return 0.0f; }
  int32_t FieldTakeCrop(Object* /*field*/, int32_t /*amount*/) override { return 0; }
  int32_t PileResource(Object* /*thing*/) override { return -1; }
  int32_t ResourceAmount(Object* /*thing*/, int32_t /*resource*/) override { return 0; }
  void TakeResource(Object* /*thing*/, int32_t /*resource*/, int32_t /*amount*/) override {}
  Object* CreatePile(int32_t /*resource*/, int32_t /*amount*/, const MapCoords& /*at*/) override { return nullptr; }
  Object* CreateSiteWoodPile(const MapCoords& /*at*/, float /*angle*/, GameThing* /*owner*/) override { return nullptr; }
  float PileAmount(Object* /*pile*/, int32_t /*resource*/) override { return 0.0f; }
  float PileAdd(Object* /*pile*/, int32_t /*resource*/, float /*amount*/) override { return 0.0f; }
  float PileTake(Object* /*pile*/, int32_t /*resource*/, float /*amount*/) override { return 0.0f; }
  void PilePostReaction(Object* /*pile*/) override {}
  float FoodPotPortion() override { return 0.0f; }
  float FoodPotHandPortion() override { return 0.0f; }
  float FoodPotScoopAmount(int32_t /*turnsHeld*/) override { return 0.0f; }
  float PotRoomLeft(Object* /*pot*/) override { return 0.0f; }
  void CreditPot(Object* /*pot*/, GPlayer* /*player*/) override {}
  bool IsTotem(GameThing* /*thing*/) override { return false; }
  void SetTotemHeight(GPlayer& /*player*/, GameThing* /*totem*/, GInterfaceStatus* /*status*/,
                              int32_t /*height*/, bool /*boostDesire*/) override {}
  void ForEachTownOf(const GPlayer* /*player*/, void (*/*add*/)(const StatTownPart&, void*), void* /*context*/) override {}
  float TotalBeliefIn(const GPlayer* /*player*/) override { return 0.0f; }
  uint32_t ArtefactsOf(const GPlayer* /*player*/) override { return 0; }
  uint32_t AbodeKindFlags(Abode* /*abode*/) override { return 0; }
  int32_t PlacementTownOwner() override { return -1; }
  std::vector<TownPlace> TownPlaces(int32_t /*player*/) override { return {}; }
  bool IsPileResource(Object* /*thing*/) override { return false; }
  bool TotemCanBeRaised(Object* /*totem*/) override { return false; }
  // Without a game's towns no scaffold is made (a workshop's finished work leaves its spot free).
  Object* MakeScaffold(const MapCoords& /*at*/, float /*angle*/, Abode* /*workshop*/) override { return nullptr; }
  // Stand-in: without the players no tribe multiplier moves (every one stays 1). Replaced by: the players'
  // per-tribe multipliers (the game state's towns).
  float AddTribeMultiplier(int32_t /*player*/, int32_t /*tribe*/, float /*amount*/) override { return 1.0f; }
  bool TownLastAttack(Town* /*town*/, int32_t /*player*/, float* /*strength*/, int32_t* /*turn*/) override {
    return false;
  }
  void ClearTownActor(Town* /*town*/) override {}
};
