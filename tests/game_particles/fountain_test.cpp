// The default world's fountain, run as the game runs it (synchronised, one
// step per turn): the first update's double step, conical emission, gravity,
// the bounce on the ground, the fade, removal by age, and the close-down that
// ends the effect once its last atom is gone.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/rules/motion_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

constexpr int32_t kFountain = 134;

class FountainTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    const TW3DVector at{100, 0, 120};
    effect_ = CreateParticleEffect(nullptr, kFountain, &at, nullptr, 1.0f, 1);
    ASSERT_NE(effect_, nullptr) << EffectFileError(kFountain);
    m_ = effect_->manager;
  }
  void TearDown() override {
    delete effect_;
    ParticleTest::TearDown();
  }
  RZPSysInterface* effect_ = nullptr;
  PSysManager* m_ = nullptr;
};

TEST_F(FountainTest, TheFirstUpdateRunsTwoStepsAndEmitsOneDropletEach) {
  EXPECT_EQ(RunTurns(effect_, 1), kPSysRunning);
  EXPECT_FLOAT_EQ(m_->age, 0.2f);
  EXPECT_EQ(m_->liveAtomCount, 2);
  EXPECT_EQ(RunTurns(effect_, 1), kPSysRunning);
  EXPECT_FLOAT_EQ(m_->age, 0.3f);
  EXPECT_EQ(m_->liveAtomCount, 3);
  // A second update in the same turn is refused: synchronised effects step once a turn.
  effect_->UpdateOneTurn(nullptr);
  EXPECT_FLOAT_EQ(m_->age, 0.3f);
}

TEST_F(FountainTest, DropletsLeaveInTheConeFallAndNeverOutliveTheirAge) {
  const float spread = 0.3f, speed = 10.0f;
  RunTurns(effect_, 1);
  AtomCollection* c = m_->collections;
  // The newest droplet has had one step of gravity (20 x 0.1) after leaving.
  AtomCore* newest = c->atoms;
  TW3DVector v = newest->velocity;
  v.y += 20.0f * 0.1f;
  const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  EXPECT_GE(s, 0.66f * speed - 1e-3f);
  EXPECT_LE(s, 0.99f * speed + 1e-3f);
  EXPECT_LE(std::acos(v.y / s), spread + 1e-3f) << "inside the cone about +y";
  // Over ten seconds: at most MaxAtoms + 1 alive; none has outlived DieAge by
  // more than the step it is measured after; alpha 255 before 1 s and 0 once
  // its last fade ran at 3 s; never below the ground.
  for (int turn = 0; turn < 100; ++turn) {
    RunTurns(effect_, 1);
    EXPECT_LE(m_->liveAtomCount, 61);
    psystest::ForEachAtom(m_->collections, [&](AtomCore* a) {
      const float age = a->GetAge();
      EXPECT_LE(age, 3.1f + 1e-4f);
      if (age < 1.0f) {
        EXPECT_EQ(a->Alpha(), 255);
      }
      if (age > 3.05f) {
        EXPECT_LT(a->Alpha(), 2);
      }
      EXPECT_GE(a->position.y, -1e-4f);
    });
  }
  EXPECT_GT(m_->liveAtomCount, 20);
}

TEST_F(FountainTest, ADropletHittingFlatGroundAtThreeDownTenLeavesAtOneAndAHalfUpFive) {
  RunTurns(effect_, 1);
  AtomCollection* c = m_->collections;
  auto* floor = dynamic_cast<UpdateRuleGravityWithFloor*>(m_->effectFile->Children()[2]);
  ASSERT_NE(floor, nullptr);
  AtomCore* a = c->atoms;
  // Just above the ground, moving into it: the step puts it below, the bounce
  // lifts it back and reflects the speed.
  a->position.Set(100.0f, 0.1f, 120.0f);
  a->velocity.Set(3.0f, -10.0f, 0.0f);
  AtomCore* other = a->next;
  while (other != nullptr) {  // only this atom
    AtomCore* next = other->next;
    c->RemoveAtom(other);
    other = next;
  }
  PSysRandomSource::SelectSynchronised();
  floor->ApplyToCollection(c);
  PSysRandomSource::SelectNull();
  EXPECT_FLOAT_EQ(a->velocity.x, 1.5f);
  EXPECT_FLOAT_EQ(a->velocity.y, 5.0f);
  EXPECT_FLOAT_EQ(a->velocity.z, 0.0f);
  EXPECT_GE(a->position.y, 0.0f);
  // Resting on the ground (a hair below it), nothing bounces; in the air gravity acts.
  a->position.Set(100.0f, -0.001f, 120.0f);
  a->velocity.Set(2.0f, 0.0f, 0.0f);
  floor->ApplyToCollection(c);
  EXPECT_FLOAT_EQ(a->velocity.y, 0.0f);
  a->position.Set(100.0f, 50.0f, 120.0f);
  floor->ApplyToCollection(c);
  EXPECT_FLOAT_EQ(a->velocity.y, -20.0f * 0.1f);
}

TEST_F(FountainTest, CloseDownStopsTheJetAndTheEffectEndsOnTheTurnAfterTheLastDropletDies) {
  RunTurns(effect_, 30);
  effect_->CloseDown();
  const float closedAt = m_->age;
  int turns = 0;
  int result = kPSysRunning;
  float lastAliveAge = 0.0f;
  while (result == kPSysRunning && turns < 100) {
    result = RunTurns(effect_, 1);
    ++turns;
    if (m_->liveAtomCount > 0) lastAliveAge = m_->age;
  }
  ASSERT_EQ(result, kPSysFinished);
  EXPECT_EQ(m_->liveAtomCount, 0);
  // The jet detached at its first run after close-down, so the last droplet
  // was made then; it dies once older than 3 s, and that very step ends it.
  EXPECT_GT(m_->age, closedAt + 3.0f - 0.05f);
  EXPECT_LT(m_->age, closedAt + 3.2f + 0.05f);
  EXPECT_GT(m_->age, lastAliveAge);
  EXPECT_FALSE(m_->AnyRuleWithFlags(kRuleKeepsEmptyAlive));
}

TEST_F(ParticleTest, AFileThatDeletesOnCloseDownFinishesAtTheFirstUpdateAfterIt) {
  // The beam deletes on close-down whatever atoms it has.
  const TW3DVector at{0, 0, 0};
  RZPSysInterface* beam = CreateParticleEffect(nullptr, 145, &at, nullptr, 1.0f, 1);
  ASSERT_NE(beam, nullptr) << EffectFileError(145);
  RunTurns(beam, 5);
  EXPECT_EQ(beam->manager->liveAtomCount, 8);
  beam->CloseDown();
  EXPECT_EQ(RunTurns(beam, 1), kPSysFinished);
  EXPECT_EQ(beam->manager->liveAtomCount, 8);
  delete beam;
}

}  // namespace
