// The animals fixture with the records filled for whole behaviours: a sheep
// herd that grazes, a lion (and a stronger tiger) that hunts, a wolf pack,
// and a turn runner that moves the game turn and steps every living in the
// game's order, recording the states each animal passes through.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/kernel/systems/animations.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/magic/reaction.h"
#include "game/world/trees/trees.h"
#include "tests/game_world_animals/animals_fixture.h"
#include "tests/support/game_context.h"

// Animations with no frames (each plays through in a turn) and one stride
// for every animation.
class StridedAnimations : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t /*animation*/) override { return 0; }
  float AnimationStride(int32_t /*animation*/) override { return stride; }
  int32_t AnimationLength(int32_t /*animation*/) override { return 0; }
  float stride = 4.0f;
};

class BehaviourTest : public AnimalsTest {
 public:
  static constexpr int32_t kTiger = 1;
  static constexpr int32_t kWolf = 2;

 protected:
  void SetUp() override {
    AnimalsTest::SetUp();
    FillKind(kTiger, kTiger, 3, 100, 200, 50, 6);
    FillKind(kWolf, kWolf, 3, 100, 200, 50, 8);
    for (int32_t r : {kLion, kTiger, kWolf, kSheep}) {
      GAnimalInfo& k = *Kind(r);
      const bool hunter = r != kSheep;
      k.GLivingInfo::own.SetF32(132, 40.0f);  // the body's food value
      k.own.SetI32(52, 3000);                 // flee speed
      k.own.SetI32(68, 2);                    // walks in WalkRoute
      k.own.SetI32(56, 1000);                 // far approach speed
      k.own.SetI32(60, 500);                  // near approach speed
      k.own.SetI32(64, 4000);                 // run speed
      k.own.SetI32(84, 512);                  // field of view
      k.own.SetI32(92, hunter ? 2 : 1);       // diet
      k.own.SetF32(100, 120.0f);              // stalk far
      k.own.SetF32(104, 40.0f);               // stalk near
      k.own.SetF32(108, 200.0f);              // give-up distance
      k.own.SetI32(116, hunter ? 400 : 0);    // hunt search cells
      k.own.SetI32(120, hunter ? 600 : 0);    // hunt time
      k.own.SetI32(128, 20);                  // roaming distance
      k.own.SetI32(144, 1000);                // dwell time
      k.own.SetF32(164, r == kTiger ? 10.0f : (hunter ? 5.0f : 1.0f));  // strength
    }
    // The predators' standing alarm, as the balance has it.
    ReactionKindRow& flee = ReactionKindRowOf(28);
    flee.priority = 120;
    flee.range = 60.0f;
    flee.nearDistance = 20.0f;
    flee.radius = 40.0f;
    flee.baseA1 = 100;  // the turns a living keeps fleeing
    CurrentGame().Sky().SetTimeOfDay(12.0f);
  }
  void TearDown() override {
    Reaction::CloseList();
    ResetReactionKindRows();
    for (int32_t r : {kTiger, kWolf}) {
      std::memset(AnimalInfoTable()[r].own.bytes, 0, sizeof AnimalInfoTable()[r].own.bytes);
      AnimalInfoTable()[r].SetObjectType(0);
    }
    for (int32_t r : {kLion, kTiger, kWolf, kSheep}) Kind(r)->GLivingInfo::own.SetF32(132, 0.0f);
    AnimalsTest::TearDown();
  }

  // The hour of the game's clock (headless lands never move it themselves).
  static void SetHour(float hour) { CurrentGame().Sky().SetTimeOfDay(hour); }

  // One game turn: the turn number moves on and every living steps; each
  // watched animal's state (the current byte) is recorded on change.
  void Turn() {
    ++data_->gameTurn;
    UpdateAllLivings();
    for (auto& [animal, trace] : traces_) {
      if ((animal->flags & kThingRemoved) != 0) continue;
      const int32_t s = animal->GetAnimState();
      if (trace.empty() || trace.back().second != s) trace.emplace_back(data_->gameTurn, s);
    }
  }
  void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Turn();
  }
  // Runs turns until the test holds (true) or the limit passes (false).
  template <class Test>
  bool RunUntil(Test test, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      Turn();
      if (test()) return true;
    }
    return false;
  }
  void Watch(Animal* a) { traces_[a].emplace_back(data_->gameTurn, a->GetAnimState()); }
  // The first turn the animal entered the state (-1: never).
  int32_t FirstTurnIn(Animal* a, int32_t state) {
    for (const auto& [turn, s] : traces_[a])
      if (s == state) return turn;
    return -1;
  }
  // The states in the order they came (repeats collapsed).
  std::vector<int32_t> States(Animal* a) {
    std::vector<int32_t> out;
    for (const auto& entry : traces_[a]) out.push_back(entry.second);
    return out;
  }

  std::map<Animal*, std::vector<std::pair<int32_t, int32_t>>> traces_;
  // The game's trees (the wolves' den looks for one).
  Trees trees_;
  testsupport::Providers<TreeSystem> treesInstalled_{&trees_};
};
