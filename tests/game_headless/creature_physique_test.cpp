// The creature's physique over its life on the default land, headless: player
// one's creature past its second stage stands still for a few thousand
// turns, and its age, strength, energy, thirst and size follow the
// physique's formulas worked out here turn by turn; saved mid-life with its
// attitudes and explored regions, the loaded game goes on with the same
// saved state as the run that was never interrupted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureattitude.h"
#include "tests/support/default_land.h"

namespace {

class CreaturePhysiqueLife : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  // Still and grown past its second stage.
  Creature* Grown() {
    Creature* c = PlayerCreature();
    EXPECT_NE(c, nullptr);
    if (c == nullptr) return nullptr;
    game_->creatures.deliberation = false;
    c->StopAction(1, 1);
    c->stopConfinement = 1;
    c->developmentStage = 3;
    return c;
  }
};

// The physique's turn as the formulas give it, for a creature standing
// still, holding nothing, at rest (no sleeping action).
struct Expected {
  int32_t turns = 0, age = 0;
  float strength = 0.0f, energy = 0.0f, fatness = 0.0f, dehydration = 0.0f, size = 0.0f;

  void Turn(const CreaturePhysiqueKind& k, float bodyHeight) {
    ++turns;
    if (turns % static_cast<int32_t>(10.0f * k.agePeriod) == 0) ++age;
    const float period = k.growthPeriod, c = period / 60.0f;
    const float a = static_cast<float>(age);
    const float d = std::clamp((1.0f - std::min(a, c) / c) * 8.0f, 0.0f, 2.0f);
    const float e = std::clamp(energy, 0.0f, 1.0f);  // no exhaustion while still
    const float g = std::max(d * e / (period * 600.0f), 2.7e-7f);
    size = std::clamp(size + g, 0.0f, 2.0f);
    strength = std::clamp(strength * k.strengthDecay, 0.0f, 1.0f);
    const float f = std::clamp(1.0f + 0.5f * std::clamp(bodyHeight, 0.0f, 2.0f), 1.0f, 2.0f);
    energy = std::clamp(energy - k.energyDrain / f, 0.0f, 1.0f);
    if (energy < 0.5f) fatness = std::clamp(fatness - k.fatnessLoss, 0.0f, 1.0f);
    dehydration = std::clamp(dehydration + 1.0f / static_cast<float>(static_cast<int32_t>(10.0f * k.dehydrationTime)),
                             0.0f, 1.0f);
  }
};

}  // namespace

TEST_F(CreaturePhysiqueLife, TheLevelsFollowTheFormulasOverThousandsOfTurns) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  const CreaturePhysiqueKind kind = CreaturePhysiqueKindOf(c->Kind());
  const CreaturePhysique& p = c->physique;
  ASSERT_EQ(p.exhaustion, 0.0f);
  Expected x;
  x.turns = p.turnsUpdated;
  x.age = p.age;
  x.strength = p.strength;
  x.energy = p.energy;
  x.fatness = p.fatness;
  x.dehydration = p.dehydration;
  x.size = p.scale;
  constexpr int32_t kTurns = 3000;
  for (int32_t t = 0; t < kTurns; ++t) {
    const float height = c->GetDisplayHeight();
    RunTurns(1);
    ASSERT_NE(c->body.moveState, kBodyMoving) << "turn " << t;
    for (const int32_t resting : {17, 59, 78}) ASSERT_NE(c->CurrentAction(), resting) << "turn " << t;
    x.Turn(kind, height);
  }
  EXPECT_EQ(p.turnsUpdated, x.turns);
  EXPECT_EQ(p.age, x.age);
  EXPECT_GE(p.age, 5) << "one year a minute";
  EXPECT_NEAR(p.strength, x.strength, 1e-5f);
  EXPECT_NEAR(p.energy, x.energy, 1e-5f);
  EXPECT_NEAR(p.fatness, x.fatness, 1e-6f);
  EXPECT_NEAR(p.dehydration, x.dehydration, 1e-5f);
  EXPECT_NEAR(p.scale, x.size, 1e-5f);
  EXPECT_GT(p.scale, 1.0f) << "it grew";
  EXPECT_GE(p.temperature, -1.0f);
  EXPECT_LE(p.temperature, 1.0f);
  // The body's scale follows the size (away from the pen's mouth).
  EXPECT_NEAR(c->body.userSize, p.scale, 1e-5f);
}

TEST_F(CreaturePhysiqueLife, ASaveMidLifeGoesOnAlikeAfterALoad) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  game_->creatures.deliberation = true;
  RunTurns(300);
  c = PlayerCreature();
  c->mind.attitude.AddDesireBoost(9, 0.75f);
  c->mind.attitude.AddOpinionBoost(4, 0.5f);
  c->mind.attitude.TakeFeedback(0.4f, 10);
  CreatureAdjustRegard(*c, c, 0.3f);
  c->alignment.pending = 0.5f;
  RunTurns(11);
  ASSERT_GT(c->mind.exploration.GetVisitCount(c->position), 0);
  const std::string file = (work_.Path() / "physique.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 60; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const CreaturePhysique after = PlayerCreature()->physique;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  run(&again);
  ASSERT_EQ(whole.size(), again.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
  c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->physique.scale, after.scale);
  EXPECT_EQ(c->physique.energy, after.energy);
  ASSERT_EQ(c->mind.attitudes.records.size(), 1u);
  EXPECT_EQ(c->mind.attitudes.records[0].creature, c);
}
