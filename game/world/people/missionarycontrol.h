// MissionaryControl: the small thing a missionary carries among a foreign
// town. It holds the missionary's reaction (ReactToMissionary, kind 39, a
// belief-only kind): the town's villagers around it credit their town's
// belief in the player the missionary came from. The town that took the
// missionary in keeps the carrier on its list and steps it each turn.
//
// Contract: main (game) thread. GAME STATE: saved (save type 158) with its
// missionary, its player's number and, as the reactions are not saved, its
// reaction made again after loading. Owned by the game heap; the town lists it.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class Living;
class Villager;

class MissionaryControl final : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 158;
  static constexpr int32_t kReactionKind = 39;

  // The save-game factory's form.
  MissionaryControl() = default;
  // A carrier at the missionary with its reaction for the player (a number
  // 0..7); null when the heap is full or without a missionary.
  static MissionaryControl* Create(Villager* missionary, int32_t player);

  // The turn: without a missionary or a reaction it goes; while the
  // missionary keeps role 7 it follows it as long as the reaction lasts;
  // otherwise it goes and takes its reaction with it. 0 once it went.
  int32_t Update();
  // A missionary still in role 7 loses it.
  void Remove(bool deleteNow) override;
  // The game's missionary factor times the missionary kind's strength.
  float GetStrength();
  // The living's weight for the reaction, fallen off over its distance to
  // the carrier, times the strength and the reaction's strength for it.
  float GetReactionWeight(Living* living, GameThing* reaction);
  GPlayer* GetPlayer() override;
  const char* GetDebugName() override { return "MissionaryControl:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  Villager* missionary = nullptr;
  GameThing* reaction = nullptr;
  int32_t playerNumber = -1;

 private:
  void MakeReaction();
};
