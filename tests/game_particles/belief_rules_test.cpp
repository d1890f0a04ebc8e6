// Belief sprites. Every queued change becomes one mote, the newest first, in
// the player's colour, as opaque as its size says (the least at or below the
// lower value, with no sound; the most at or above the upper; a step between
// equal values); it rises at its speed, fades out from its fade start and
// goes a little after its fade end. The default world's effect makes motes of
// the queue, and the particle system's reset empties it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/valuenoise.h"
#include "game/particles/hand_effects.h"
#include "game/particles/hooks.h"
#include "game/particles/rules/belief_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class BeliefSpriteTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    ValueNoise::Init();
    ClearBeliefSpriteQueue();
  }
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    ClearBeliefSpriteQueue();
    ParticleTest::TearDown();
  }
  void Build(const std::string& properties) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "belief.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticleSpriteCreator Mote BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS UR_BeliefSprite B BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                "PROPERTY PCreator PERSIS_PNTR Mote " +
                                    properties + " ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      manager_->Step(PSysUpdateParams(), 100);
      PSysRandomSource::SelectNull();
    }
  }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = manager_->FindCollection(0))
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

}  // namespace

TEST_F(BeliefSpriteTest, TheOpacityFollowsTheSizeOfTheChange) {
  struct Case {
    int32_t low, high;
    int32_t amount;
    int opacity;
  };
  const Case cases[] = {
      {10, 100, 0, 20},   {10, 100, 10, 20},  {10, 100, 55, 85},  {10, 100, 100, 150},
      {10, 100, 400, 150}, {40, 40, 40, 20},   {40, 40, 41, 150},  {40, 40, 39, 20},
  };
  for (const Case& c : cases) {
    Build("PROPERTY ValueAlphaMin INTEGER " + std::to_string(c.low) + " PROPERTY ValueAlphaMax INTEGER " +
          std::to_string(c.high));
    auto* rule = dynamic_cast<UR_BeliefSprite*>(file_->Children()[1]);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->OpacityOf(c.amount), c.opacity) << c.amount << " in " << c.low << ".." << c.high;
  }
}

TEST_F(BeliefSpriteTest, EveryQueuedChangeRisesInItsColourFadesAndGoes) {
  Build("PROPERTY SoundOfBelief SOUND_ACTION SA_FIZZ LOOPING 0 ONLYONE 0 SOFTRELEASE 0 USESURFACE 0 "
        "PROPERTY RiseSpeed FLOAT 10");
  Step();
  EXPECT_EQ(QueueBeliefSprite({100, 20, 100}, 5, 0xFF112233u), 1);
  EXPECT_EQ(QueueBeliefSprite({200, 30, 200}, 100, 0xFF445566u), 2);
  Step();
  EXPECT_EQ(QueuedBeliefSprites(), 0) << "all taken in one update";
  std::vector<AtomCore*> motes = Atoms();
  ASSERT_EQ(motes.size(), 2u);
  // The collection holds the newest first: the large change was made first.
  AtomCore* small = nullptr;
  AtomCore* large = nullptr;
  for (AtomCore* a : motes) ((a->colour & 0xFFFFFFu) == 0x112233u ? small : large) = a;
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->colour & 0xFFFFFFu, 0x445566u);
  EXPECT_EQ(large->soundCount, 1) << "a sound for the change above the lower value";
  EXPECT_EQ(small->soundCount, 0) << "none at or below it";
  float lastY = small->position.y;
  for (int turn = 0; turn < 10; ++turn) {
    Step();
    EXPECT_GT(small->position.y, lastY) << "rising";
    lastY = small->position.y;
    EXPECT_EQ(small->Alpha(), 20) << "before the fade, the least opacity";
    EXPECT_EQ(large->Alpha(), 150);
  }
  // By age, run once at each: rising at 10 to 13 a second from where the
  // change was, faded from 1.5 s to 2.5 s, gone after 2.8 s.
  auto* rule = dynamic_cast<UR_BeliefSprite*>(file_->Children()[1]);
  ASSERT_NE(rule, nullptr);
  AtomCollection* c = manager_->FindCollection(0);
  auto at = [&](float age) {
    for (AtomCore* a : Atoms()) a->SetAge(age);
    rule->ApplyToCollection(c);
  };
  at(1.0f);
  EXPECT_GE(small->position.y, 30.0f - 1e-3f);
  EXPECT_LE(small->position.y, 33.0f);
  EXPECT_EQ(large->Alpha(), 150);
  at(2.0f);
  EXPECT_EQ(large->Alpha(), 75) << "half faded";
  EXPECT_EQ(small->Alpha(), 10);
  at(2.5f);
  ASSERT_EQ(Atoms().size(), 2u);
  EXPECT_EQ(large->Alpha(), 0);
  at(2.9f);
  EXPECT_TRUE(Atoms().empty());
}

TEST_F(BeliefSpriteTest, TheWorldsBeliefEffectShowsTheQueueAndTheResetEmptiesIt) {
  PSysCreateHandEffects();
  LocalHandEffectSet* set = PSysHandEffects();
  QueueBeliefSprite({300, 0, 300}, 50, 0xFF00FF00u);
  ++data_.gameTurn;
  set->UpdateTurn();
  ASSERT_NE(set->beliefSprites, nullptr) << "the default world's file runs";
  EXPECT_EQ(QueuedBeliefSprites(), 0);
  EXPECT_EQ(set->beliefSprites->manager->liveAtomCount, 1);
  QueueBeliefSprite({300, 0, 300}, 50, 0xFF00FF00u);
  PSysReset();
  EXPECT_EQ(QueuedBeliefSprites(), 0);
  PSysDeleteHandEffects();
}
