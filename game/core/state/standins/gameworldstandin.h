// GameWorldStandIn: the stand-in of GameWorld (game/core/kernel/systems/gameworld.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/gameworld.h"
#include "game/player/virtualinfluence.h"

// Stand-in: the game world without a game state, and the rest of a game state's own (StateWorld): no player
// factor, no hand-record link, every point inside the force field; the things as the camera reads them:
// every thing an object of radius 30 and heading 0, no mobile heading, locked heading or flock, no player's
// hand point; the hand holds every thing by its top at its display height, met at its near side, resting on
// none, facing, lifting or thrown by none. Replaced by: the player records and the interface statuses' hand records.
class GameWorldStandIn : public GameWorld {
 public:
  GPlayer* HoldingPlayer(Object* /*thing*/) override { return nullptr; }
  bool GameResetting() override { return false; }
  GPlayer* HolderPlayerOf(Object* /*thing*/) override { return nullptr; }
  GInterfaceStatus* HandStatusHolding(Object* /*thing*/) override { return nullptr; }
  void ClearHandRecordLink(Object* /*thing*/) override {}
  int HasInfluenceAt(GPlayer* /*player*/, const MapCoords& /*at*/) override { return 0; }
  int PlayersAllied(GPlayer* /*a*/, GPlayer* /*b*/) override { return 0; }
  float PlayerFactor(GPlayer* /*player*/, int32_t /*index*/) override { return 1.0f; }
  void AddHarmReceived(GPlayer* /*victim*/, GPlayer* /*by*/, float /*amount*/) override {}
  void HandPicksUp(GInterfaceStatus* /*status*/, Object* /*pile*/) override {}
  void RequestInfluenceRingUpdate() override {}
  int32_t DominantPlayerAt(const MapCoords& point) override;
  bool InsideForceField(const MapCoords& /*at*/) override { return true; }
  bool InfluenceEverywhere() override;
  bool NetworkGame() override;
  GPlayer* PlayerRecord(int32_t number) override;
  bool InExclusionRing(int32_t player, const MapCoords& at) override;
  GameThing* CreateExclusionRing(const MapCoords& at, GPlayer* player, float radius) override;
  std::vector<GameThing*>* PlayerTeleports(GPlayer* player) override;
  bool InsideRealInfluence(int32_t player, const MapCoords& at) override;
  float PlayerLimitValue(int32_t /*player*/) override { return 0.0f; }
  VirtualInfluenceTuning VirtualInfluenceTuningValues() override { return {}; }
  int32_t GameTurn() override;
  uint32_t PlayerColour(int32_t player) override;
  GPlayer* NeutralPlayer() override { return nullptr; }
  bool IsObjectThing(GameThingWithPos* /*thing*/) override { return true; }
  float ThingRadius(GameThingWithPos* /*thing*/) override { return 30.0f; }
  bool MobileHeading(GameThingWithPos* /*thing*/, int32_t* /*heading*/) override { return false; }
  float ThingHeading(GameThingWithPos* /*thing*/) override { return 0.0f; }
  bool ThingHeadingLocked(GameThingWithPos* /*thing*/) override { return false; }
  bool FlockLeader(GameThingWithPos* /*thing*/, MapCoords* /*leader*/, GameThingWithPos** /*first*/) override {
    return false;
  }
  bool VillagerStatus(GameThingWithPos* /*thing*/, float* /*life*/, float* /*first*/, float* /*second*/) override {
    return false;
  }
  bool PlayerHandPoint(int32_t /*player*/, MapCoords* /*out*/) override { return false; }
  int32_t HoldKind(Object* /*thing*/) override { return 1; }
  float HoldScale(Object* /*thing*/) override { return 1.0f; }
  bool TakesHand(Object* /*thing*/) override { return false; }
  bool MeetsAtNearSide(Object* /*thing*/) override { return true; }
  bool WantsPalmFacing(Object* /*thing*/) override { return false; }
  bool WantsExtraLift(Object* /*thing*/) override { return false; }
  bool IsBeingThrown(Object* /*thing*/) override { return false; }

  // Stand-in: the players as the villagers, towns and temples ask them, without players' records: a record's
  // number is its own (7 for anything else), no status has a player, no list of towns, a town adopted changes
  // owner at once, no spell sources; every speed, hunger and prayer factor 1, difficulty 0, map mode 0,
  // influence scale 1, no thrower, one interface, every spell usable, no
  // interface homed or locked, no charger collects. Replaced by: the player records (their factors, spells
  // and interfaces) and the thrown things' throw records.
  int32_t PlayerNumber(GPlayer* player) override;
  int32_t PlayerKind(GPlayer* player) override;
  const char16_t* PlayerName(GPlayer* player) override;
  bool PlayerHasInterface(GPlayer* player) override;
  Creature* PlayerCreature(GPlayer* player) override;
  void SetPlayerCreature(GPlayer* player, Creature* creature) override;
  GameThing* PlayerThing(int32_t number) override;
  int32_t PlayerNumberOf(GameThing* player) override;
  int32_t StatusPlayerNumber(GameThing* status) override;
  void PlayerAddsTown(GameThing* /*player*/, Town* /*town*/) override {}
  void PlayerRemovesTown(GameThing* /*player*/, Town* /*town*/) override {}
  void AdoptTown(int32_t player, Town* town) override;
  void ChangeSpellCount(GameThing* /*player*/, int32_t /*spell*/, int32_t /*delta*/) override {}
  float PlayerVillagerSpeed(GameThing* /*player*/) override { return 1.0f; }
  float GlobalVillagerSpeed() override { return 1.0f; }
  float BeliefSpeedMultiplier() override { return 1.0f; }
  float PlayerHungerFactor(GameThing* /*player*/) override { return 1.0f; }
  int32_t Difficulty() override { return 0; }
  int32_t MapMode() override { return 0; }
  float InfluenceScale() override { return 1.0f; }
  GameThing* ThrowerPlayer(Object* /*thing*/) override { return nullptr; }
  float PrayerMultiplier(int32_t /*player*/) override { return 1.0f; }
  int32_t InterfacesInUse(int32_t /*player*/) override { return 1; }
  bool PlayerMayUseSpell(int32_t /*player*/, int32_t /*magicType*/) override { return true; }
  void HomeInterfacesAtTemple(int32_t /*player*/, GameThing* /*temple*/) override {}
  void LockInterfaces(int32_t /*player*/) override {}
  bool ChargerCanCollect(GameThing* /*charger*/) override { return false; }
  int32_t PlayerViews(int32_t /*player*/, PlayerView* /*out*/, int32_t /*max*/) override { return 0; }
  void SetStatusFlags(GInterfaceStatus* /*status*/, uint16_t /*bits*/, bool /*on*/) override {}
  bool InterfaceSelects(int32_t /*player*/, GameThing* /*creature*/) override { return false; }
};
