// CreatureStandIn: the stand-in of CreatureSystem (game/core/kernel/systems/creatures.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "game/core/kernel/systems/creatures.h"
#include "game/player/gamestats.h"
#include "game/player/gestureneighbours.h"

// Stand-in: no creature (the game state's StateCreatures answers for the creatures it has), no mind, fight or
// command (a creature's status is full life, 0, 0); a thing
// accepts creature attention as it answers itself; no creature takes what the hand holds, no extra body
// updates; no creature is held, fights,
// has an action in hand or a deed that impresses a town, and none takes advice; the creatures' follower lists
// are kept here in enlisting order (nothing saves them). Replaced by: the creature module.
class CreatureStandIn : public CreatureSystem {
 public:
  void CreatureDesire(GPlayer* /*player*/, int32_t /*kind*/, float /*amount*/, const MapCoords& /*at*/) override {}
  void CreatureSeesAction(GPlayer* /*player*/, int32_t /*action*/, Object* /*thing*/) override {}
  int32_t CreaturePlannerState(Object* /*creature*/) override { return 0; }
  void SetCreaturePlannerBudget(Object* /*creature*/, int32_t /*steps*/) override {}
  float CreatureSizeFactor(Object* /*creature*/) override { return 1.0f; }
  int CreatureMindSwitch() override { return 0; }
  int MindAcceptsObject(Object* /*creature*/, Object* /*object*/) override { return 1; }
  uint8_t CreatureNoGo(int32_t /*row*/, int32_t /*column*/) override { return 0; }
  int32_t CreatureCount() override { return 0; }
  Object* CreatureAt(int32_t /*index*/) override { return nullptr; }
  void AddFollower(Object* creature, GameThing* villager) override { followers_.emplace_back(creature, villager); }
  int32_t RemoveFollower(GameThing* villager) override {
    for (int32_t i = 0; i < CreatureCount(); ++i) {
      Object* creature = CreatureAt(i);
      const auto mine = [&](const std::pair<Object*, GameThing*>& f) { return f.first == creature && f.second == villager; };
      const auto before = followers_.size();
      followers_.erase(std::remove_if(followers_.begin(), followers_.end(), mine), followers_.end());
      if (followers_.size() != before) return static_cast<int32_t>(before - followers_.size());
    }
    return 0;
  }
  int32_t FollowerCount(Object* creature) override {
    return static_cast<int32_t>(
        std::count_if(followers_.begin(), followers_.end(), [&](const auto& f) { return f.first == creature; }));
  }
  GameThing* FollowerAt(Object* creature, int32_t index) override {
    for (const auto& f : followers_)
      if (f.first == creature && index-- == 0) return f.second;
    return nullptr;
  }
  int32_t CreaturePlanningStage(Object* /*creature*/) override { return 0; }
  void TellCreatureOfObstacle(Object* /*creature*/, Object* /*obstacle*/) override {}
  void CountKill(GameThing* /*creature*/) override {}
  void NoticeAction(GPlayer* /*player*/, PhysicsThrower* /*thrower*/, int32_t /*action*/,
                            Object* /*thing*/) override {}
  void TellCreaturesFlying(Object* /*thing*/) override {}
  GPlayer* HandStatusPlayer(GInterfaceStatus* /*status*/) override { return nullptr; }
  Object* HandStatusHeld(GInterfaceStatus* /*status*/) override { return nullptr; }
  int32_t CreatureKindCode(GameThing* /*thing*/) override { return 0; }
  bool CreatureActionRepels(GameThing* /*creature*/) override { return true; }
  void RemoveCreature(GPlayer& /*player*/) override {}
  int32_t CreatureTotemMesh(Creature* /*creature*/) override { return 250; }
  void CreatureHearsChat(GPlayer& /*player*/, const char16_t* /*text*/, int32_t /*phrase*/,
                                 const char16_t* /*speaker*/, int32_t /*flags*/) override {}
  bool IsCreature(GameThing* /*thing*/) override { return false; }
  GPlayer* CreaturePlayer(GameThing* /*creature*/) override { return nullptr; }
  void CreatureFeedback(GameThing* /*creature*/, float /*value*/) override {}
  bool ForceCreatureAction(GameThing* /*creature*/, int32_t /*action*/, GameThing* /*object*/) override { return false; }
  bool CreatureStillForced(GameThing* /*creature*/) override { return false; }
  void ForceDominantDesire(GameThing* /*creature*/, int32_t /*desire*/, float /*strength*/) override {}
  bool CreatureAffectedBySpells(GameThing* /*creature*/) override { return false; }
  bool CreatureInvisible(GameThing* /*creature*/) override { return false; }
  bool CreatureLevels(GameThing* /*creature*/, float* /*first*/, float* /*second*/) override { return false; }
  void SetCreatureBodyLevel(GameThing* /*creature*/, float /*level*/) override {}
  bool CreatureHeld(GameThing* /*creature*/) override { return false; }
  GameThing* CreatureFightArena(GameThing* /*creature*/) override { return nullptr; }
  bool CreatureHasActionInHand(GameThing* /*creature*/) override { return false; }
  int32_t CreatureDeedAttitude(GameThing* /*creature*/) override { return 1; }
  void CreatureAdvise(GameThing* /*creature*/, int32_t /*advice*/, int32_t /*value*/) override {}
  Object* PlayerCreature(int32_t /*player*/) override { return nullptr; }
  int32_t CreatureGrowthStage(Object* /*creature*/) override { return 0; }
  bool IsOpponentOfCreature(int32_t /*player*/, Object* /*creature*/) override { return false; }
  void QueueFightMove(Object* /*creature*/, int32_t /*zone*/, int32_t /*hand*/) override {}
  bool CanFightMoveTo(Object* /*creature*/, GInterfaceStatus& /*status*/, const MapCoords& /*point*/,
                              int32_t /*hand*/) override {
    return false;
  }
  int FightMoveTo(Object* /*creature*/, GInterfaceStatus& /*status*/, const MapCoords& /*point*/,
                          int32_t /*hand*/) override {
    return 0;
  }
  void EndFightMove(Object* /*creature*/, int32_t /*duration*/) override {}
  void ShowRefusedFightMove(const MapCoords& /*point*/, int32_t /*kind*/) override {}
  StatCreatureValues CreatureOf(const GPlayer* /*player*/) override { return {}; }
  void RecordCreatureStartSize(GPlayer& /*owner*/, float /*size*/) override {}
  bool HasCreature(int32_t /*player*/) override { return false; }
  int32_t CreatureThing(int32_t /*player*/) override { return 0; }
  bool CreatureFighting(int32_t /*player*/) override { return false; }
  int32_t CreatureOwner(int32_t /*player*/) override { return -1; }
  int32_t CreatureCommandCount(int32_t /*player*/) override { return 0; }
  int32_t CreatureQueuedFightMoves(int32_t /*player*/) override { return 0; }
  bool CreatureHasOpponent(int32_t /*player*/) override { return false; }
  int32_t CreatureCurrentAction(int32_t /*player*/) override { return 0; }
  int32_t FightZone(int32_t /*player*/, Object* /*thing*/, const TW3DVector& /*point*/) override { return -1; }
  void MarkFightMoveAt(int32_t /*player*/, const TW3DVector& /*point*/, bool /*own*/) override {}
  bool MarkLandFightMove(int32_t /*player*/, const MapCoords& /*point*/) override { return false; }
  bool AcceptsCreatureAttention(Object* thing) override;
  int32_t CreatureSpellRows(int32_t /*player*/, int32_t* /*rows*/, int32_t* /*gestures*/, int32_t* /*spells*/,
                                    int32_t /*room*/) override {
    return 0;
  }
  bool AimFightMove(int32_t /*player*/, int32_t /*row*/) override { return false; }
  void CreatureStatus(GameThingWithPos* /*creature*/, float* life, float* first, float* second) override {
    *life = 1.0f;
    *first = 0.0f;
    *second = 0.0f;
  }
  HandCreatureBody* CreatureBody(GameThing* /*thing*/) override { return nullptr; }
  bool CreatureAllowsHand(GameThing* /*creature*/) override { return false; }
  bool CreatureBodySettled(GameThing* /*creature*/) override { return true; }
  bool CreatureIsLocalPlayers(GameThing* /*creature*/) override { return false; }
  bool CreatureAccepts(GameThing* /*creature*/, Object* /*held*/) override { return false; }
  bool ExtraBodyUpdates() override { return false; }
 private:
  std::vector<std::pair<Object*, GameThing*>> followers_;
};
